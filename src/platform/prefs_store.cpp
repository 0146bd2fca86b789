#include "platform/prefs_store.h"

#include <sqlite3.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

constexpr const char* tag = "prefs";

constexpr const char* create_table_sql =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, "
    "kind TEXT NOT NULL CHECK (kind IN ('int','float','string')), value NOT NULL)";

constexpr const char* upsert_sql =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

const char* kind_name(PrefsStore::Entry::Kind k) {
  switch (k) {
    case PrefsStore::Entry::Kind::Int:
      return "int";
    case PrefsStore::Entry::Kind::Float:
      return "float";
    case PrefsStore::Entry::Kind::String:
      return "string";
  }
  return "int";
}

PrefsStore::Entry::Kind kind_of_value(const std::variant<int, float, std::string>& v) {
  return static_cast<PrefsStore::Entry::Kind>(v.index());
}

// Finalises a statement when it goes out of scope.
struct Statement {
  sqlite3_stmt* s = nullptr;
  ~Statement() { sqlite3_finalize(s); }
};

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Codes that say the bytes on disk are not a usable database, as opposed to trouble reaching
// them (permissions, locks, I/O), which must never make us move the file aside.
bool is_damage_code(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

enum class Verdict { Ok, Damaged, Unusable };

struct Inspection {
  Verdict verdict = Verdict::Ok;
  std::string reason;
  bool has_table = false;
  std::map<std::string, std::variant<int, float, std::string>> rows;
};

Inspection failed(sqlite3* db, int rc, const std::string& what) {
  Inspection r;
  r.verdict = is_damage_code(rc) ? Verdict::Damaged : Verdict::Unusable;
  r.reason = what + ": " + sqlite3_errmsg(db);
  return r;
}

Inspection damaged(std::string reason) {
  Inspection r;
  r.verdict = Verdict::Damaged;
  r.reason = std::move(reason);
  return r;
}

std::string column_text(sqlite3_stmt* s, int col) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
  return p ? std::string(p, std::size_t(sqlite3_column_bytes(s, col))) : std::string();
}

bool iequals(const std::string& a, const char* b) {
  const std::string_view bv(b);
  if (a.size() != bv.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(bv[i])) return false;
  }
  return true;
}

// Reads the whole file and decides whether it is a healthy store of ours.
Inspection inspect(sqlite3* db) {
  {
    Statement st;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st.s, nullptr);
    if (rc != SQLITE_OK) return failed(db, rc, "quick check");
    rc = sqlite3_step(st.s);
    if (rc != SQLITE_ROW) return failed(db, rc, "quick check");
    const std::string result = column_text(st.s, 0);
    if (result != "ok") return damaged("quick check reports: " + result);
  }
  int schema_objects = 0;
  std::string prefs_type;
  {
    Statement st;
    int rc = sqlite3_prepare_v2(db, "SELECT name, type FROM sqlite_schema", -1, &st.s, nullptr);
    if (rc != SQLITE_OK) return failed(db, rc, "reading the schema");
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
      ++schema_objects;
      if (column_text(st.s, 0) == "prefs") prefs_type = column_text(st.s, 1);
    }
    if (rc != SQLITE_DONE) return failed(db, rc, "reading the schema");
  }
  Inspection result;
  if (prefs_type.empty()) {
    // A brand-new (empty) file gets its table made; a database holding other things is foreign.
    if (schema_objects == 0) return result;
    return damaged("it is an SQLite database without a prefs table");
  }
  if (prefs_type != "table") return damaged("its prefs is a " + prefs_type + ", not a table");
  {
    struct Column {
      const char* name;
      const char* type;
      int pk;
    };
    static constexpr std::array<Column, 3> expected{{{"key", "TEXT", 1}, {"kind", "TEXT", 0}, {"value", "", 0}}};
    Statement st;
    int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &st.s, nullptr);
    if (rc != SQLITE_OK) return failed(db, rc, "reading the prefs columns");
    std::size_t n = 0;
    bool same = true;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
      if (n < expected.size()) {
        const Column& c = expected[n];
        same = same && column_text(st.s, 1) == c.name && iequals(column_text(st.s, 2), c.type) &&
               sqlite3_column_int(st.s, 3) == 1 && sqlite3_column_int(st.s, 5) == c.pk;
      }
      ++n;
    }
    if (rc != SQLITE_DONE) return failed(db, rc, "reading the prefs columns");
    if (!same || n != expected.size()) return damaged("its prefs table has another shape");
  }
  result.has_table = true;
  Statement st;
  int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &st.s, nullptr);
  if (rc != SQLITE_OK) return failed(db, rc, "reading the prefs rows");
  while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
    if (sqlite3_column_type(st.s, 0) != SQLITE_TEXT) return damaged("a prefs row has a key that is not text");
    std::string key = column_text(st.s, 0);
    const std::string kind = column_text(st.s, 1);
    const int type = sqlite3_column_type(st.s, 2);
    if (kind == "int") {
      const sqlite3_int64 v = sqlite3_column_int64(st.s, 2);
      if (type != SQLITE_INTEGER || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return damaged("key '" + key + "' of kind int holds no 32-bit whole number");
      result.rows.emplace(std::move(key), int(v));
    } else if (kind == "float") {
      const double v = sqlite3_column_double(st.s, 2);
      if ((type != SQLITE_FLOAT && type != SQLITE_INTEGER) ||
          (std::isfinite(v) && std::fabs(v) > double(std::numeric_limits<float>::max())))
        return damaged("key '" + key + "' of kind float holds no 32-bit float");
      result.rows.emplace(std::move(key), float(v));
    } else if (kind == "string") {
      if (type != SQLITE_TEXT) return damaged("key '" + key + "' of kind string holds no text");
      result.rows.emplace(std::move(key), column_text(st.s, 2));
    } else {
      return damaged("key '" + key + "' has the unknown kind '" + kind + "'");
    }
  }
  if (rc != SQLITE_DONE) return failed(db, rc, "reading the prefs rows");
  return result;
}

std::string local_time_suffix() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::array<char, 32> buf{};
  std::strftime(buf.data(), buf.size(), "%Y%m%d-%H%M%S", &tm);
  return buf.data();
}

constexpr std::array<const char*, 3> side_files{"-wal", "-shm", "-journal"};

fs::path with_suffix(const fs::path& p, const char* suffix) { return fs::path(p.string() + suffix); }

bool taken(const fs::path& p) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(p, ec))) return true;
  for (const char* s : side_files)
    if (fs::exists(fs::symlink_status(with_suffix(p, s), ec))) return true;
  return false;
}

// SQLite gives each page cache a first bulk allocation (20 pages, ~87 KB) whenever the cache
// starts from empty, which it does at the start of every write transaction here. Freed at the end
// of the commit, that block sits at the top of the heap, so malloc hands it back to the system
// and faults it in again on the next frame: four times the cost of the writes themselves. Pages
// allocated one by one are reused from malloc's free lists instead. (Has to happen before SQLite
// initialises; later it is refused and changes nothing.)
void configure_sqlite_once() {
  static const bool done = [] {
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    return true;
  }();
  (void)done;
}

}  // namespace

// Moves `path` and its journal files to a fresh name next to it. Returns the new name, or an
// empty path if the main file could not be moved (then nothing may be written over it).
static fs::path move_aside(const fs::path& path, const std::string& reason) {
  const std::string base = path.string() + ".damaged-" + local_time_suffix();
  fs::path target = base;
  for (int n = 1; taken(target); ++n) target = base + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    log_error(tag,
              "saved data file {} is damaged ({}) and could not be moved aside to {}: {}; keeping it untouched "
              "and running without saved data",
              path.string(), reason, target.string(), ec.message());
    return {};
  }
  std::string side_trouble;
  for (const char* s : side_files) {
    const fs::path from = with_suffix(path, s);
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    fs::rename(from, with_suffix(target, s), ec);
    if (ec) side_trouble += fmt::format(" (could not move {}: {})", from.string(), ec.message());
  }
  log_warn(tag, "saved data file {} is damaged ({}); moved it aside to {} and starting with empty saved data{}",
           path.string(), reason, target.string(), side_trouble);
  return target;
}

std::unique_ptr<PrefsStore> PrefsStore::in_memory() { return std::unique_ptr<PrefsStore>(new PrefsStore()); }

std::unique_ptr<PrefsStore> PrefsStore::open(const fs::path& save_dir) {
  configure_sqlite_once();
  auto store = std::unique_ptr<PrefsStore>(new PrefsStore());
  std::error_code ec;
  fs::create_directories(save_dir, ec);
  if (ec) {
    log_error(tag, "cannot create the save folder {}: {}; saved data lives in memory only for this run",
              save_dir.string(), ec.message());
    return store;
  }
  const fs::path path = save_dir / file_name;
  if (!store->open_file(path)) {
    store->close_db();
    store->values_.clear();
    store->path_.clear();
  }
  return store;
}

bool PrefsStore::open_file(const fs::path& path) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      log_error(tag, "cannot open {}: {}; saved data lives in memory only for this run", path.string(),
                db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
      return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Opening may wait for another process that holds the file for a moment; giving up here
    // would leave the whole run without saved data.
    sqlite3_busy_timeout(db_, 3000);
    // While judging the file, closing must not fold a write-ahead log into it: a damaged file
    // is moved aside exactly as found.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Inspection found = inspect(db_);
    if (found.verdict == Verdict::Unusable) {
      log_error(tag, "cannot read {} ({}); saved data lives in memory only for this run", path.string(), found.reason);
      return false;
    }
    if (found.verdict == Verdict::Damaged) {
      close_db();
      if (attempt > 0 || !moved_aside_to_.empty()) {
        log_error(tag, "a fresh {} still looks damaged ({}); saved data lives in memory only for this run",
                  path.string(), found.reason);
        return false;
      }
      moved_aside_to_ = move_aside(path, found.reason);
      if (moved_aside_to_.empty()) return false;
      continue;
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // Write-ahead logging with NORMAL sync: a killed process never loses a finished commit
    // (it is in the log before COMMIT returns); only a power cut may drop the last ones.
    {
      Statement st;
      std::string mode;
      if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &st.s, nullptr) == SQLITE_OK &&
          sqlite3_step(st.s) == SQLITE_ROW)
        mode = column_text(st.s, 0);
      if (mode != "wal") log_warn(tag, "{} cannot use write-ahead logging (journal mode '{}')", path.string(), mode);
    }
    if (!exec(db_, "PRAGMA synchronous=NORMAL"))
      log_warn(tag, "cannot set synchronous mode on {}: {}", path.string(), sqlite3_errmsg(db_));
    if (!found.has_table && !exec(db_, create_table_sql)) {
      log_error(tag, "cannot create the prefs table in {}: {}; saved data lives in memory only for this run",
                path.string(), sqlite3_errmsg(db_));
      return false;
    }
    rc = sqlite3_prepare_v3(db_, upsert_sql, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) {
      log_error(tag, "cannot prepare the prefs writer for {}: {}; saved data lives in memory only for this run",
                path.string(), sqlite3_errmsg(db_));
      return false;
    }
    // A frame's commit must not stall for long; one that times out is retried next frame.
    sqlite3_busy_timeout(db_, 50);
    values_ = std::move(found.rows);
    path_ = path;
    return true;
  }
  return false;
}

void PrefsStore::close_db() {
  if (upsert_) sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

PrefsStore::~PrefsStore() {
  commit();
  close_db();
}

int PrefsStore::get_int(const std::string& key, int def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : def;
}

float PrefsStore::get_float(const std::string& key, float def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string PrefsStore::get_string(const std::string& key, const std::string& def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : def;
}

bool PrefsStore::has_key(const std::string& key) const { return values_.count(key) != 0; }

std::optional<PrefsStore::Entry::Kind> PrefsStore::kind_of(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return kind_of_value(it->second);
}

std::optional<Ticks> PrefsStore::get_ticks(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  const std::string* v = std::get_if<std::string>(&it->second);
  if (!v) return std::nullopt;
  return parse_ticks(*v);
}

void PrefsStore::set_ticks(const std::string& key, Ticks value) { set_string(key, format_ticks(value)); }

void PrefsStore::set_int(const std::string& key, int value) { set_value(key, value); }

void PrefsStore::set_float(const std::string& key, float value) {
  if (std::isnan(value)) {
    log_error(tag, "refusing to save NaN under '{}'; it keeps its previous value", key);
    return;
  }
  set_value(key, value);
}

void PrefsStore::set_string(const std::string& key, const std::string& value) { set_value(key, value); }

void PrefsStore::set_value(const std::string& key, Value value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second.index() == value.index()) {
    // Writing what is already there changes nothing on disk. Floats compare by their bits so
    // that -0 replaces 0.
    const bool same = std::holds_alternative<float>(value)
                          ? std::bit_cast<std::uint32_t>(std::get<float>(value)) ==
                                std::bit_cast<std::uint32_t>(std::get<float>(it->second))
                          : value == it->second;
    if (same) return;
  }
  if (it == values_.end())
    values_.emplace(key, std::move(value));
  else
    it->second = std::move(value);
  dirty_.insert(key);
}

bool PrefsStore::write_dirty() {
  // The message is taken before any ROLLBACK, which would replace it.
  const auto fail = [this] {
    last_error_ = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    return false;
  };
  if (!exec(db_, "BEGIN IMMEDIATE")) return fail();
  for (const std::string& key : dirty_) {
    const Value& v = values_.at(key);
    sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(upsert_, 2, kind_name(kind_of_value(v)), -1, SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&v))
      sqlite3_bind_int(upsert_, 3, *i);
    else if (const float* f = std::get_if<float>(&v))
      sqlite3_bind_double(upsert_, 3, double(*f));  // float -> double -> float is exact
    else {
      const std::string& s = std::get<std::string>(v);
      sqlite3_bind_text(upsert_, 3, s.data(), int(s.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_DONE) return fail();
  }
  if (!exec(db_, "COMMIT")) return fail();
  return true;
}

void PrefsStore::commit() {
  if (dirty_.empty()) return;
  if (!db_) {
    dirty_.clear();
    return;
  }
  if (write_dirty()) {
    if (failed_commits_in_a_row_ > 0)
      log_info(tag, "saved data written again after {} failed attempt(s)", failed_commits_in_a_row_);
    failed_commits_in_a_row_ = 0;
    dirty_.clear();
    return;
  }
  ++failed_commits_in_a_row_;
  // A commit is tried every frame: report the first failure and then every tenfold more.
  std::uint64_t n = failed_commits_in_a_row_;
  while (n % 10 == 0) n /= 10;
  if (n == 1)
    log_error(tag, "could not write {} changed key(s) to {} ({}; failure {} in a row); keeping them for the next try",
              dirty_.size(), path_.string(), last_error_, failed_commits_in_a_row_);
}

std::vector<PrefsStore::Entry> PrefsStore::entries() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back(Entry{key, kind_of_value(value), value});
  return out;
}

std::string PrefsStore::dump_json_lines() const {
  std::string out;
  for (const auto& [key, value] : values_) {
    nlohmann::ordered_json line;
    line["key"] = key;
    line["kind"] = kind_name(kind_of_value(value));
    if (const int* i = std::get_if<int>(&value)) {
      line["value"] = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      // Print the shortest text that reads back as this float ("0.1", not 0.100000001490116).
      std::array<char, 64> buf{};
      const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), *f);
      double shortest = 0;
      std::from_chars(buf.data(), res.ptr, shortest);
      line["value"] = shortest;
    } else {
      line["value"] = std::get<std::string>(value);
    }
    out += line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out += '\n';
  }
  return out;
}

}  // namespace eng
