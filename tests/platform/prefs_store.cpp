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
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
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

 public:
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

 protected:
  void clear_dir() const {
    std::vector<fs::path> all;
    for (const auto& e : fs::directory_iterator(dir)) all.push_back(e.path());
    for (const auto& p : all) fs::remove_all(p);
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

// A file as the store leaves it after an orderly close, holding a few keys of each kind.
void make_healthy_file(const fs::path& p) {
  auto store = PrefsStore::open(p.parent_path());
  store->set_int("score_point", 500);
  store->set_int("red_s", 3);
  store->set_float("taicyou", 1.5f);
  store->set_string("k_name1_1", "Ryu");
  store->set_ticks("startDateTime_c", 638397614450000000);
  store->commit();
}

// Flips one bit of `key` where the primary-key index holds it (the table row stays as it is).
void flip_bit_in_key_index(const fs::path& p, const std::string& key) {
  make_healthy_file(p);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'prefs'", -1,
                               &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  const std::size_t page = std::size_t(sqlite3_column_int(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);
  std::string bytes = PrefsStoreTest::read_file(p);
  const std::size_t at = bytes.find(key, (page - 1) * 4096);
  ASSERT_NE(at, std::string::npos);
  ASSERT_LT(at, page * 4096);
  bytes[at + 2] = char(bytes[at + 2] ^ 0x01);
  PrefsStoreTest::write_file(p, bytes);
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
      // Damage that the quick check lets through: the index is only compared with its table
      // by the full check, and a byte cut off the end may fall in free space.
      {"a bit flipped in the key index", [](const fs::path& p) { flip_bit_in_key_index(p, "score_point"); }},
      {"cut short by one byte",
       [](const fs::path& p) {
         make_healthy_file(p);
         fs::resize_file(p, fs::file_size(p) - 1);
       }},
      {"cut short by one page",
       [](const fs::path& p) {
         make_healthy_file(p);
         fs::resize_file(p, fs::file_size(p) - 4096);
       }},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    c.make(db_path());
    const std::string original = read_file(db_path());
    auto store = PrefsStore::open(dir);
    EXPECT_TRUE(store->recovered_from_damage());
    EXPECT_TRUE(store->entries().empty());
    // The file itself (its journal files, if it had any, go along under the same name).
    std::vector<fs::path> aside;
    for (const fs::path& f : files_starting_with("prefs.sqlite3.damaged-"))
      if (!f.string().ends_with("-wal") && !f.string().ends_with("-shm")) aside.push_back(f);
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
    for (const fs::path& f : files_starting_with("prefs.sqlite3.damaged-"))  // nothing more moved aside
      EXPECT_EQ(f.string().rfind(aside[0].string(), 0), 0u) << f;
  }
}

// A row whose value does not fit its kind (typed by hand with the sqlite3 tool) costs that key
// alone: it reads as missing, is logged with its key, and the rest of the save loads.
// A table made without the CHECK on its kinds (by hand, or by another tool) can hold a row of
// a kind that is none of ours: that row costs its key, as a value that does not fit its kind
// does, and the rest of the save is kept.
TEST_F(PrefsStoreTest, ARowOfAnUnknownKindCostsOnlyThatKey) {
  run_sql(db_path(),
          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL); "
          "INSERT INTO prefs VALUES('score_point', 'int', 5), ('odd', 'double', 1.5), ('name', 'string', 'Ryu');");
  auto store = PrefsStore::open(dir);
  EXPECT_FALSE(store->recovered_from_damage());
  EXPECT_TRUE(files_starting_with("prefs.sqlite3.damaged-").empty());
  EXPECT_EQ(store->get_int("score_point"), 5);
  EXPECT_EQ(store->get_string("name"), "Ryu");
  EXPECT_FALSE(store->has_key("odd"));
  EXPECT_EQ(store->unreadable_keys(), std::vector<std::string>{"odd"});
  // Written again by the game, the key is mended in place.
  store->set_float("odd", 2.5f);
  store->commit();
  store.reset();
  EXPECT_EQ(PrefsStore::open(dir)->get_float("odd"), 2.5f);
}

TEST_F(PrefsStoreTest, ARowThatDoesNotFitItsKindCostsOnlyThatKey) {
  struct Case {
    const char* sql;
    const char* key;
  };
  const Case cases[] = {
      {"UPDATE prefs SET value = '500' WHERE key = 'red_s'", "red_s"},                   // int row holding text
      {"UPDATE prefs SET value = 2.5 WHERE key = 'red_s'", "red_s"},                     // int row holding a fraction
      {"UPDATE prefs SET value = 4294967296 WHERE key = 'score_point'", "score_point"},  // beyond 32 bits
      {"UPDATE prefs SET value = '1.5' WHERE key = 'taicyou'", "taicyou"},               // float row holding text
      {"UPDATE prefs SET value = 1e39 WHERE key = 'taicyou'", "taicyou"},                // beyond a float
      {"UPDATE prefs SET value = 638397614450000000 WHERE key = 'startDateTime_c'",      // stamp without quotes
       "startDateTime_c"},
      {"UPDATE prefs SET value = x'00ff' WHERE key = 'k_name1_1'", "k_name1_1"},  // string row holding bytes
  };
  const std::vector<std::string> all{"k_name1_1", "red_s", "score_point", "startDateTime_c", "taicyou"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    clear_dir();
    make_healthy_file(db_path());
    run_sql(db_path(), c.sql);
    testing::internal::CaptureStderr();
    auto store = PrefsStore::open(dir);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(store->recovered_from_damage());
    EXPECT_TRUE(files_starting_with("prefs.sqlite3.damaged-").empty());
    EXPECT_TRUE(store->save_status().can_save());
    EXPECT_FALSE(store->has_key(c.key));
    EXPECT_EQ(store->unreadable_keys(), std::vector<std::string>{c.key});
    EXPECT_NE(log.find(std::string("'") + c.key + "'"), std::string::npos) << log;
    for (const std::string& k : all) EXPECT_TRUE(k == c.key || store->has_key(k)) << k;
    EXPECT_EQ(store->get_float("taicyou", -1), std::string(c.key) == "taicyou" ? -1 : 1.5f);
    EXPECT_EQ(store->get_int("red_s", -1), std::string(c.key) == "red_s" ? -1 : 3);
    // The row stays as found until the game writes the key again, which mends it.
    store.reset();
    EXPECT_FALSE(PrefsStore::open(dir)->has_key(c.key));
    store = PrefsStore::open(dir);
    store->set_int(c.key, 7);
    store->commit();
    store.reset();
    store = PrefsStore::open(dir);
    EXPECT_EQ(store->get_int(c.key), 7);
    EXPECT_TRUE(store->unreadable_keys().empty());
  }
}

// The saved data as a second program sees it (what really reached the disk).
// (In a read-only folder it can only be read as an unchanging file.)
std::map<std::string, std::string> rows_on_disk(const fs::path& p) {
  std::map<std::string, std::string> rows;
  for (const std::string& name : {p.string(), "file:" + p.string() + "?immutable=1"}) {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (!rows.empty()) break;
  }
  return rows;
}

// A save that can be read but not written: how it is made unwritable, what the store must
// report, and (where the cause can go away while the game runs) how it is mended.
struct UnwritableCase {
  const char* name;
  std::function<void(const fs::path& dir, std::optional<DataVersion>& other)> make;
  PrefsStore::SaveProblem problem;
  const char* reason_has;
  std::function<void(const fs::path& dir, std::optional<DataVersion>& other)> mend;  // empty: stays
};

// The save is loaded, the store says at once that (and why) progress is not being saved, and
// nothing reaches the disk; where the cause goes away, saving comes back by itself.
void check_unwritable(const fs::path& dir, const UnwritableCase& c) {
  SCOPED_TRACE(c.name);
  const fs::path file = dir / PrefsStore::file_name;
  fs::permissions(dir, fs::perms::owner_all);
  for (const auto& e : std::vector<fs::directory_entry>(fs::directory_iterator(dir), {})) fs::remove_all(e.path());
  make_healthy_file(file);
  std::optional<DataVersion> other;
  c.make(dir, other);
  auto store = PrefsStore::open(dir);
  EXPECT_FALSE(store->recovered_from_damage());
  EXPECT_EQ(store->get_int("score_point"), 500);
  EXPECT_EQ(store->get_string("k_name1_1"), "Ryu");
  // Known before the game changes anything.
  EXPECT_FALSE(store->save_status().can_save());
  EXPECT_EQ(store->save_status().problem, c.problem);
  EXPECT_NE(store->save_status().reason.find(c.reason_has), std::string::npos) << store->save_status().reason;
  store->set_int("score_point", 501);
  store->commit();
  EXPECT_EQ(store->uncommitted_count(), 1u);  // kept for a later try
  EXPECT_EQ(store->save_status().problem, c.problem);
  EXPECT_EQ(rows_on_disk(file)["score_point"], "500");
  if (c.mend) {
    c.mend(dir, other);
    store->commit();
    EXPECT_TRUE(store->save_status().can_save()) << store->save_status().reason;
    EXPECT_EQ(store->uncommitted_count(), 0u);
    EXPECT_EQ(rows_on_disk(file)["score_point"], "501");
  }
  other.reset();
  store.reset();
  fs::permissions(dir, fs::perms::owner_all);
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".damaged-"), std::string::npos) << e.path();
}

TEST_F(PrefsStoreTest, ASaveThatCannotBeWrittenIsLoadedAndSaysSo) {
  using P = PrefsStore::SaveProblem;
  const UnwritableCase cases[] = {
      {"write version byte 3",
       [](const fs::path& d, auto&) {
         std::string bytes = read_file(d / PrefsStore::file_name);
         bytes[18] = 3;  // written by a format this SQLite does not know: read-only to it
         write_file(d / PrefsStore::file_name, bytes);
       },
       P::read_only,
       "marked read-only",
       {}},
      {"a trigger refusing writes",
       [](const fs::path& d, auto&) {
         run_sql(d / PrefsStore::file_name,
                 "CREATE TRIGGER no_insert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'frozen'); END;"
                 "CREATE TRIGGER no_update BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'frozen'); END;");
       },
       P::refused, "frozen",
       [](const fs::path& d, auto&) {
         run_sql(d / PrefsStore::file_name, "DROP TRIGGER no_insert; DROP TRIGGER no_update;");
       }},
      {"a write lock held by another connection",
       [](const fs::path& d, std::optional<DataVersion>& other) {
         other.emplace(d / PrefsStore::file_name);
         ASSERT_EQ(sqlite3_exec(other->db(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
       },
       P::locked, "another program",
       [](const fs::path&, std::optional<DataVersion>& other) {
         ASSERT_EQ(sqlite3_exec(other->db(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
       }},
  };
  for (const UnwritableCase& c : cases) check_unwritable(dir, c);
}

TEST_F(PrefsStoreTest, ASaveWithoutWritePermissionIsLoadedAndSaysSo) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes through file permissions";
  using P = PrefsStore::SaveProblem;
  const auto read_only = [](const fs::path& p) { fs::permissions(p, fs::perms::owner_read | fs::perms::owner_exec); };
  const UnwritableCase cases[] = {
      {"a read-only file",
       [read_only](const fs::path& d, auto&) { read_only(d / PrefsStore::file_name); },
       P::read_only,
       "file is read-only",
       {}},
      // No journal files can be made: the file is read without them.
      {"a read-only folder and file",
       [read_only](const fs::path& d, auto&) {
         read_only(d / PrefsStore::file_name);
         read_only(d);
       },
       P::read_only,
       "read-only",
       {}},
  };
  for (const UnwritableCase& c : cases) check_unwritable(dir, c);
}

TEST_F(PrefsStoreTest, SaveStatusOfHealthyAndMissingFiles) {
  auto fresh = PrefsStore::open(dir);
  EXPECT_TRUE(fresh->save_status().can_save());
  EXPECT_TRUE(fresh->save_status().reason.empty());
  EXPECT_TRUE(PrefsStore::in_memory()->save_status().can_save());
  fresh.reset();
  // Nothing can be opened where the file should be: the run lives in memory and says so.
  clear_dir();
  fs::create_directory(db_path());
  auto none = PrefsStore::open(dir);
  EXPECT_EQ(none->save_status().problem, PrefsStore::SaveProblem::unavailable);
  EXPECT_FALSE(none->save_status().reason.empty());
  none->set_int("a", 1);
  none->commit();
  EXPECT_EQ(none->uncommitted_count(), 1u);  // not saved, and the store does not pretend it was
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
  store->set_string("int64_max", "9223372036854775807");
  store->set_string("int64_min", "-9223372036854775808");
  store->set_string("negative", "-1");
  store->set_string("last_tick", "3155378975999999999");  // 9999-12-31 23:59:59.9999999
  store->set_string("after_it", "3155378976000000000");
  store->commit();
  store.reset();
  store = PrefsStore::open(dir);
  struct Case {
    const char* key;
    std::optional<eng::Ticks> expected;
  };
  const Case cases[] = {
      {"saved_stamp", 638397614450000000},
      {"zero_stamp", 0},
      {"missing", std::nullopt},
      {"garbage", std::nullopt},
      {"empty", std::nullopt},
      {"fraction", std::nullopt},
      {"too_big", std::nullopt},
      {"spaced", 12},
      {"an_int", std::nullopt},
      // Readable numbers, but no time a stamp can hold: the clock arithmetic would overflow.
      {"int64_max", std::nullopt},
      {"int64_min", std::nullopt},
      {"negative", std::nullopt},
      {"last_tick", eng::max_ticks},
      {"after_it", std::nullopt},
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
