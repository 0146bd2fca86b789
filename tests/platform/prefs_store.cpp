#include "platform/prefs_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "platform/log.h"

namespace {

namespace fs = std::filesystem;
using eng::PrefsStore;
using Kind = PrefsStore::Entry::Kind;
using Value = std::variant<int, float, std::string>;

class PrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::set_log_quiet(true);
    std::string pattern = (fs::temp_directory_path() / "prefs_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  fs::path db_path() const { return dir / PrefsStore::file_name; }

  void clear_dir() const {
    std::vector<fs::path> all;
    for (const auto& e : fs::directory_iterator(dir)) all.push_back(e.path());
    for (const auto& p : all) fs::remove_all(p);
  }

  static std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  // Runs SQL on the file through a connection of its own.
  static void run_sql(const fs::path& p, const std::string& sql, bool keep_wal = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    if (keep_wal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
  }

  // Files in the save folder whose name starts with `prefix`.
  std::vector<fs::path> files_starting_with(const std::string& prefix) const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path dir;
};

void set_value(PrefsStore& store, const std::string& key, const Value& v) {
  if (const int* i = std::get_if<int>(&v))
    store.set_int(key, *i);
  else if (const float* f = std::get_if<float>(&v))
    store.set_float(key, *f);
  else
    store.set_string(key, std::get<std::string>(v));
}

void expect_value(const PrefsStore& store, const std::string& key, const Value& v) {
  ASSERT_TRUE(store.kind_of(key).has_value()) << key;
  EXPECT_EQ(*store.kind_of(key), Kind(v.index())) << key;
  if (const int* i = std::get_if<int>(&v)) {
    EXPECT_EQ(store.get_int(key, *i == 7 ? 8 : 7), *i) << key;
  } else if (const float* f = std::get_if<float>(&v)) {
    // Bit for bit: -0 stays -0, the smallest subnormal stays itself.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store.get_float(key, 12345.f)), std::bit_cast<std::uint32_t>(*f)) << key;
  } else {
    EXPECT_EQ(store.get_string(key, "<default>"), std::get<std::string>(v)) << key;
  }
}

struct RoundTripCase {
  const char* key;
  Value value;
};

const std::vector<RoundTripCase>& round_trip_cases() {
  static const std::vector<RoundTripCase> cases = {
      {"int_zero", 0},
      {"int_max", std::numeric_limits<int>::max()},
      {"int_min", std::numeric_limits<int>::min()},
      {"int_minus_one", -1},
      {"float_tenth", 0.1f},
      {"float_third", 1.0f / 3.0f},
      {"float_negative", -2.5f},
      {"float_negative_fraction", -123.456f},
      {"float_minus_zero", -0.0f},
      {"float_max", std::numeric_limits<float>::max()},
      {"float_lowest", std::numeric_limits<float>::lowest()},
      {"float_subnormal", std::numeric_limits<float>::denorm_min()},
      {"float_infinity", std::numeric_limits<float>::infinity()},
      {"string_empty", std::string()},
      {"string_japanese", std::string("リュウグウノツカイが寂しそうです。")},
      {"string_emoji", std::string("\xf0\x9f\x90\x9f fish")},
      {"string_quotes", std::string("it's \"quoted\" `x`")},
      {"string_injection", std::string("'; DROP TABLE prefs; --")},
      {"string_newlines", std::string("line1\nline2\r\n\ttab")},
      {"string_nul", std::string("a\0b", 3)},
      {"string_digits", std::string("638397614450000000")},
      {"key with 'quote'; DROP TABLE prefs; --", 5},
      {"名前", std::string("ニョロ")},
  };
  return cases;
}

TEST_F(PrefsStoreTest, EveryTypeSurvivesCloseAndReopen) {
  {
    auto store = PrefsStore::open(dir);
    ASSERT_EQ(store->file_path(), db_path());
    for (const auto& c : round_trip_cases()) set_value(*store, c.key, c.value);
    // Reads come from memory at once, before any commit.
    for (const auto& c : round_trip_cases()) expect_value(*store, c.key, c.value);
    store->commit();
    EXPECT_EQ(store->uncommitted_count(), 0u);
  }
  auto store = PrefsStore::open(dir);
  EXPECT_FALSE(store->recovered_from_damage());
  EXPECT_EQ(store->entries().size(), round_trip_cases().size());
  for (const auto& c : round_trip_cases()) expect_value(*store, c.key, c.value);
}

TEST_F(PrefsStoreTest, FileHasTheAgreedSchemaAndStorageClasses) {
  {
    auto store = PrefsStore::open(dir);
    store->set_int("i", 3);
    store->set_float("f", 0.5f);
    store->set_string("s", "x");
    store->commit();
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(db_path().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, kind, typeof(value) FROM prefs ORDER BY key", -1, &st, nullptr),
            SQLITE_OK);
  std::vector<std::string> rows;
  while (sqlite3_step(st) == SQLITE_ROW)
    rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "|" +
                   reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + "|" +
                   reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
  sqlite3_finalize(st);
  EXPECT_EQ(rows, (std::vector<std::string>{"f|float|real", "i|int|integer", "s|string|text"}));
  // The CHECK on kind is part of the table: a foreign kind is refused by the database itself.
  EXPECT_NE(sqlite3_exec(db, "INSERT INTO prefs VALUES('x', 'double', 1.0)", nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST_F(PrefsStoreTest, AWriteChangesTheKindOfTheKey) {
  {
    auto store = PrefsStore::open(dir);
    store->set_int("k", 5);
    store->commit();
    store->set_string("k", "five");
    EXPECT_EQ(store->get_int("k", -1), -1);
    EXPECT_EQ(store->get_string("k"), "five");
    store->commit();
    store->set_float("m", 1.5f);
    store->commit();
    store->set_int("m", 2);
    store->commit();
  }
  auto store = PrefsStore::open(dir);
  EXPECT_EQ(store->kind_of("k"), Kind::String);
  EXPECT_EQ(store->get_string("k"), "five");
  EXPECT_EQ(store->get_int("k", 9), 9);
  EXPECT_EQ(store->kind_of("m"), Kind::Int);
  EXPECT_EQ(store->get_int("m"), 2);
  EXPECT_EQ(store->get_float("m", 0.25f), 0.25f);
}

TEST_F(PrefsStoreTest, MissingOrOtherKindGivesTheDefault) {
  auto store = PrefsStore::in_memory();
  store->set_int("an_int", 4);
  store->set_float("a_float", 4.5f);
  store->set_string("a_string", "4");
  EXPECT_EQ(store->get_int("missing"), 0);
  EXPECT_EQ(store->get_int("missing", 42), 42);
  EXPECT_EQ(store->get_float("missing"), 0.0f);
  EXPECT_EQ(store->get_float("missing", -1.5f), -1.5f);
  EXPECT_EQ(store->get_string("missing"), "");
  EXPECT_EQ(store->get_string("missing", "def"), "def");
  // No conversions between kinds: "4" is not 4, 4.5 is not 4.
  EXPECT_EQ(store->get_int("a_string", -1), -1);
  EXPECT_EQ(store->get_int("a_float", -1), -1);
  EXPECT_EQ(store->get_float("an_int", -1), -1);
  EXPECT_EQ(store->get_string("an_int", "def"), "def");
  EXPECT_FALSE(store->has_key("missing"));
  EXPECT_FALSE(store->kind_of("missing").has_value());
}

// PRAGMA data_version, read from a second connection, changes when another connection commits.
class DataVersion {
 public:
  explicit DataVersion(const fs::path& p) { sqlite3_open(p.c_str(), &db_); }
  ~DataVersion() { sqlite3_close(db_); }
  std::int64_t read() {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &st, nullptr);
    sqlite3_step(st);
    const std::int64_t v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
  }
  sqlite3* db() { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

TEST_F(PrefsStoreTest, CommitWithoutChangesWritesNothing) {
  auto store = PrefsStore::open(dir);
  store->set_int("a", 1);
  store->commit();
  DataVersion other(db_path());
  const auto v0 = other.read();
  store->commit();
  EXPECT_EQ(other.read(), v0);
  // Writing the value a key already holds is no change either.
  store->set_int("a", 1);
  EXPECT_EQ(store->uncommitted_count(), 0u);
  store->commit();
  EXPECT_EQ(other.read(), v0);
  store->set_int("a", 2);
  store->commit();
  EXPECT_NE(other.read(), v0);
}

TEST_F(PrefsStoreTest, FailedCommitKeepsItsChangesForTheNextTry) {
  auto store = PrefsStore::open(dir);
  store->set_int("a", 1);
  store->commit();
  DataVersion other(db_path());
  // Another writer holds the write lock: the commit cannot get it and must keep its keys.
  ASSERT_EQ(sqlite3_exec(other.db(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->set_int("a", 2);
  store->set_string("b", "kept");
  store->commit();
  EXPECT_EQ(store->uncommitted_count(), 2u);
  store->commit();
  EXPECT_EQ(store->uncommitted_count(), 2u);
  ASSERT_EQ(sqlite3_exec(other.db(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  store->commit();
  EXPECT_EQ(store->uncommitted_count(), 0u);
  store.reset();
  auto reopened = PrefsStore::open(dir);
  EXPECT_EQ(reopened->get_int("a"), 2);
  EXPECT_EQ(reopened->get_string("b"), "kept");
}

TEST_F(PrefsStoreTest, CommitFailingHalfwayWritesNoneOfItsKeys) {
  auto store = PrefsStore::open(dir);
  store->set_int("a", 1);
  store->commit();
  // A trigger refuses one row in the middle of the transaction.
  run_sql(db_path(),
          "CREATE TRIGGER refuse BEFORE UPDATE ON prefs WHEN NEW.key = 'b' BEGIN SELECT RAISE(ABORT, 'no'); END;"
          "CREATE TRIGGER refuse_new BEFORE INSERT ON prefs WHEN NEW.key = 'b' BEGIN SELECT RAISE(ABORT, 'no'); END;");
  store->set_int("a", 2);  // written before 'b' (keys go in order)
  store->set_int("b", 3);
  store->set_int("c", 4);
  store->commit();
  EXPECT_EQ(store->uncommitted_count(), 3u);
  {
    auto other = PrefsStore::open(dir);
    EXPECT_EQ(other->get_int("a"), 1);
    EXPECT_FALSE(other->has_key("b"));
    EXPECT_FALSE(other->has_key("c"));
  }
  run_sql(db_path(), "DROP TRIGGER refuse; DROP TRIGGER refuse_new;");
  store->commit();
  EXPECT_EQ(store->uncommitted_count(), 0u);
  store.reset();
  auto reopened = PrefsStore::open(dir);
  EXPECT_EQ(reopened->get_int("a"), 2);
  EXPECT_EQ(reopened->get_int("b"), 3);
  EXPECT_EQ(reopened->get_int("c"), 4);
}

TEST_F(PrefsStoreTest, NanIsRefusedAndTheKeyKeepsItsValue) {
  auto store = PrefsStore::open(dir);
  store->set_float("f", 2.0f);
  store->commit();
  store->set_float("f", std::numeric_limits<float>::quiet_NaN());
  store->set_float("g", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(store->get_float("f"), 2.0f);
  EXPECT_FALSE(store->has_key("g"));
  EXPECT_EQ(store->uncommitted_count(), 0u);
}

struct DamageCase {
  const char* name;
  std::function<void(const fs::path&)> make;
};

std::string random_bytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = char(rng() & 0xff);
  return s;
}

TEST_F(PrefsStoreTest, DamagedOrForeignFileIsKeptAsideAndTheStoreStartsEmpty) {
  const auto sql = [this](const std::string& text) { return [this, text](const fs::path& p) { run_sql(p, text); }; };
  const DamageCase cases[] = {
      {"random bytes", [](const fs::path& p) { write_file(p, random_bytes(8192, 7)); }},
      {"short text", [](const fs::path& p) { write_file(p, "score_point=100\n"); }},
      {"sqlite header then garbage",
       [](const fs::path& p) { write_file(p, std::string("SQLite format 3\0", 16) + random_bytes(4080, 3)); }},
      {"another table", sql("CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);")},
      {"prefs of another shape", sql("CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT); "
                                     "INSERT INTO prefs VALUES('score_point', '5');")},
      {"prefs is a view", sql("CREATE TABLE t(key, kind, value); CREATE VIEW prefs AS SELECT * FROM t;")},
      {"row of unknown kind", sql("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, "
                                  "value NOT NULL); INSERT INTO prefs VALUES('score_point', 'int', 5), "
                                  "('odd', 'double', 1.5);")},
      {"int row holding text", sql("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL "
                                   "CHECK (kind IN ('int','float','string')), value NOT NULL); "
                                   "INSERT INTO prefs VALUES('score_point', 'int', 'lots');")},
      {"int row out of 32-bit range", sql("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL "
                                          "CHECK (kind IN ('int','float','string')), value NOT NULL); "
                                          "INSERT INTO prefs VALUES('score_point', 'int', 4294967296);")},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    c.make(db_path());
    const std::string original = read_file(db_path());
    auto store = PrefsStore::open(dir);
    EXPECT_TRUE(store->recovered_from_damage());
    EXPECT_TRUE(store->entries().empty());
    const auto aside = files_starting_with("prefs.sqlite3.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(store->moved_aside_to(), aside[0]);
    EXPECT_EQ(read_file(aside[0]), original);  // kept exactly as found
    // The fresh store works and stays healthy.
    store->set_int("score_point", 9);
    store->commit();
    store.reset();
    auto again = PrefsStore::open(dir);
    EXPECT_FALSE(again->recovered_from_damage());
    EXPECT_EQ(again->get_int("score_point"), 9);
    EXPECT_EQ(files_starting_with("prefs.sqlite3.damaged-").size(), 1u);
  }
}

TEST_F(PrefsStoreTest, WriteAheadLogOfAForeignFileMovesAlongWithIt) {
  run_sql(db_path(), "PRAGMA journal_mode=WAL; CREATE TABLE other(x); INSERT INTO other VALUES(42);",
          /*keep_wal=*/true);
  ASSERT_TRUE(fs::exists(dir / "prefs.sqlite3-wal"));
  auto store = PrefsStore::open(dir);
  ASSERT_TRUE(store->recovered_from_damage());
  const fs::path aside = store->moved_aside_to();
  EXPECT_TRUE(fs::exists(aside.string() + "-wal"));
  store.reset();
  // The moved pair still opens as the foreign database with its row, which lived in the log.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(aside.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT x FROM other", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 42);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST_F(PrefsStoreTest, SecondDamagedFileDoesNotReplaceTheFirstOneKeptAside) {
  write_file(db_path(), "first damaged file");
  auto first = PrefsStore::open(dir);
  ASSERT_TRUE(first->recovered_from_damage());
  first.reset();
  write_file(db_path(), "second damaged file");
  auto second = PrefsStore::open(dir);
  ASSERT_TRUE(second->recovered_from_damage());
  const auto aside = files_starting_with("prefs.sqlite3.damaged-");
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> contents{read_file(aside[0]), read_file(aside[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first damaged file", "second damaged file"}));
}

TEST_F(PrefsStoreTest, UnreachableFileIsNotTreatedAsDamage) {
  // A folder where the file should be: cannot be opened, but nothing about it is damaged.
  fs::create_directory(db_path());
  auto store = PrefsStore::open(dir);
  EXPECT_FALSE(store->recovered_from_damage());
  EXPECT_TRUE(store->file_path().empty());
  EXPECT_TRUE(fs::is_directory(db_path()));
  EXPECT_TRUE(files_starting_with("prefs.sqlite3.damaged-").empty());
  // It still works for this run, from memory.
  store->set_int("a", 3);
  store->commit();
  EXPECT_EQ(store->get_int("a"), 3);
}

TEST_F(PrefsStoreTest, OpenMakesTheSaveFolder) {
  const fs::path nested = dir / "a" / "b";
  auto store = PrefsStore::open(nested);
  EXPECT_EQ(store->file_path(), nested / PrefsStore::file_name);
  store->set_int("x", 1);
  store->commit();
  EXPECT_TRUE(fs::exists(nested / PrefsStore::file_name));
}

TEST_F(PrefsStoreTest, TicksTellUnreadableFromZero) {
  auto store = PrefsStore::open(dir);
  store->set_ticks("saved_stamp", 638397614450000000);
  store->set_ticks("zero_stamp", 0);
  store->set_string("garbage", "yesterday");
  store->set_string("empty", "");
  store->set_string("fraction", "1.5");
  store->set_string("too_big", "99999999999999999999");
  store->set_string("spaced", " 12 ");
  store->set_int("an_int", 12);
  store->commit();
  store.reset();
  store = PrefsStore::open(dir);
  struct Case {
    const char* key;
    std::optional<eng::Ticks> expected;
  };
  const Case cases[] = {
      {"saved_stamp", 638397614450000000}, {"zero_stamp", 0},       {"missing", std::nullopt},
      {"garbage", std::nullopt},           {"empty", std::nullopt}, {"fraction", std::nullopt},
      {"too_big", std::nullopt},           {"spaced", 12},          {"an_int", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(store->get_ticks(c.key), c.expected) << c.key;
  EXPECT_EQ(store->get_string("saved_stamp"), "638397614450000000");
}

TEST_F(PrefsStoreTest, EntriesAndDumpAreSortedByKey) {
  auto store = PrefsStore::in_memory();
  store->set_string("b", "x");
  store->set_int("c", 1);
  store->set_float("a", 0.5f);
  const auto entries = store->entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].key, "a");
  EXPECT_EQ(entries[0].kind, Kind::Float);
  EXPECT_EQ(std::get<float>(entries[0].value), 0.5f);
  EXPECT_EQ(entries[1].key, "b");
  EXPECT_EQ(entries[1].kind, Kind::String);
  EXPECT_EQ(entries[2].key, "c");
  EXPECT_EQ(entries[2].kind, Kind::Int);
}

TEST_F(PrefsStoreTest, DumpLinesHaveTheAgreedForm) {
  auto store = PrefsStore::in_memory();
  store->set_int("score_point", 0);
  store->set_float("size", 0.1f);
  store->set_string("name", "リュウ \"グウ\"");
  EXPECT_EQ(store->dump_json_lines(),
            "{\"key\":\"name\",\"kind\":\"string\",\"value\":\"リュウ \\\"グウ\\\"\"}\n"
            "{\"key\":\"score_point\",\"kind\":\"int\",\"value\":0}\n"
            "{\"key\":\"size\",\"kind\":\"float\",\"value\":0.1}\n");
}

TEST_F(PrefsStoreTest, DumpedFloatsReadBackAsTheSameFloat) {
  const float values[] = {0.1f,    1.0f / 3.0f, -123.456f, 30.0f, 1e-30f, std::numeric_limits<float>::denorm_min(),
                          3.4e38f, 16777217.0f, 0.3f};
  auto store = PrefsStore::in_memory();
  for (std::size_t i = 0; i < std::size(values); ++i) store->set_float("f" + std::to_string(i), values[i]);
  std::istringstream lines(store->dump_json_lines());
  std::string line;
  while (std::getline(lines, line)) {
    const auto j = nlohmann::json::parse(line);
    const std::size_t i = std::stoul(j["key"].get<std::string>().substr(1));
    EXPECT_EQ(j["kind"], "float");
    EXPECT_EQ(float(j["value"].get<double>()), values[i]) << line;
  }
}

TEST_F(PrefsStoreTest, InMemoryStoreWritesNoFile) {
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  {
    auto store = PrefsStore::in_memory();
    store->set_int("a", 1);
    store->commit();
    EXPECT_EQ(store->get_int("a"), 1);
    EXPECT_EQ(store->uncommitted_count(), 0u);
  }
  fs::current_path(before);
  EXPECT_TRUE(fs::is_empty(dir));
}

// A process killed in the middle of writing must leave a file that opens with every commit it
// finished. The child commits in a tight loop and reports each finished commit through a pipe;
// the parent kills it at different moments and checks what the file holds.
TEST_F(PrefsStoreTest, KilledWriterLosesNoFinishedCommit) {
  constexpr int keys = 20;
  for (int kill_after : {1, 40, 400, 1500}) {
    SCOPED_TRACE("killed after " + std::to_string(kill_after) + " commits");
    clear_dir();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      auto store = PrefsStore::open(dir);
      for (int counter = 1;; ++counter) {
        for (int k = 0; k < keys; ++k) {
          store->set_int("counter_" + std::to_string(k), counter);
          store->set_string("text_" + std::to_string(k), std::string(k * 10, 'x') + std::to_string(counter));
        }
        store->commit();
        if (store->uncommitted_count() == 0 && write(fds[1], &counter, sizeof counter) != sizeof counter) _exit(1);
      }
    }
    close(fds[1]);
    int last = 0, got = 0;
    while (got < kill_after) {
      int v = 0;
      if (read(fds[0], &v, sizeof v) != sizeof v) break;
      last = v;
      ++got;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own";
    // Reports written before the kill are still in the pipe.
    for (int v = 0; read(fds[0], &v, sizeof v) == sizeof v;) last = v;
    close(fds[0]);
    ASSERT_GE(last, kill_after);

    auto store = PrefsStore::open(dir);
    EXPECT_FALSE(store->recovered_from_damage());
    EXPECT_TRUE(files_starting_with("prefs.sqlite3.damaged-").empty());
    // One commit is one transaction: every key holds the same counter, the last reported one
    // or the one after it (committed, but killed before it was reported).
    const int found = store->get_int("counter_0", -1);
    EXPECT_GE(found, last);
    EXPECT_LE(found, last + 1);
    for (int k = 0; k < keys; ++k) {
      EXPECT_EQ(store->get_int("counter_" + std::to_string(k), -1), found) << k;
      EXPECT_EQ(store->get_string("text_" + std::to_string(k)), std::string(k * 10, 'x') + std::to_string(found)) << k;
    }
  }
}

}  // namespace
