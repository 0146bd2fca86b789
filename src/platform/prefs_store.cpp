#include "platform/prefs_store.h"

#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Codes that say the bytes on disk are not a usable database, as opposed to trouble reaching
// them (permissions, locks, I/O), which must never make us move the file aside.
bool is_damage_code(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

bool is_busy_code(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// A text from the file, fit for one log line: control characters as \xNN.
std::string shown(const std::string& text) {
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f)
      out += fmt::format("\\x{:02x}", u);
    else
      out.push_back(c);
  }
  return out;
}

enum class Verdict { Ok, Damaged, Unusable };

struct Inspection {
  Verdict verdict = Verdict::Ok;
  int rc = SQLITE_OK;  // what made it unusable
  std::string reason;
  bool has_table = false;
  std::map<std::string, std::variant<int, float, std::string>> rows;
  // Rows left out, each with its key and why (the key alone in `skipped_keys`).
  std::vector<std::string> skipped_keys;
  std::vector<std::string> skipped_why;
};

Inspection failed(sqlite3* db, int rc, const std::string& what) {
  Inspection r;
  r.verdict = is_damage_code(rc) ? Verdict::Damaged : Verdict::Unusable;
  r.rc = rc;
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

// What a value column holds, for a log line.
std::string describe_value(sqlite3_stmt* s, int col) {
  switch (sqlite3_column_type(s, col)) {
    case SQLITE_INTEGER:
      return fmt::format("the whole number {}", sqlite3_column_int64(s, col));
    case SQLITE_FLOAT:
      return fmt::format("the number {}", sqlite3_column_double(s, col));
    case SQLITE_TEXT: {
      std::string t = column_text(s, col);
      if (t.size() > 40) t = t.substr(0, 40) + "...";
      return "the text '" + shown(t) + "'";
    }
    case SQLITE_BLOB:
      return fmt::format("{} bytes of binary data", sqlite3_column_bytes(s, col));
    default:
      return "nothing";
  }
}

// Reads the whole file and decides whether it is a healthy store of ours.
Inspection inspect(sqlite3* db, const fs::path& path) {
  {
    // The full check: unlike the quick one it also compares every index with its table, so a
    // damaged key index (which would let a write add a second row for a key) is caught.
    Statement st;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(5)", -1, &st.s, nullptr);
    if (rc != SQLITE_OK) return failed(db, rc, "integrity check");
    std::string problems;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
      const std::string line = column_text(st.s, 0);
      if (line == "ok") continue;
      problems += (problems.empty() ? "" : "; ") + shown(line);
    }
    if (rc != SQLITE_DONE) return failed(db, rc, "integrity check");
    if (!problems.empty()) return damaged("integrity check reports: " + problems);
  }
  {
    // A file cut short (or added to) by less than a page still passes the check above when
    // the lost bytes were free space, but a database file is always a whole number of pages.
    Statement st;
    int rc = sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st.s, nullptr);
    if (rc != SQLITE_OK) return failed(db, rc, "reading the page size");
    rc = sqlite3_step(st.s);
    if (rc != SQLITE_ROW) return failed(db, rc, "reading the page size");
    const auto page = std::uintmax_t(sqlite3_column_int64(st.s, 0));
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && page > 0 && size % page != 0)
      return damaged(fmt::format("it is {} bytes long, not a whole number of its {}-byte pages", size, page));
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
    // Storage classes first: reading a column as text converts it, and its type is lost then.
    const bool text_key = sqlite3_column_type(st.s, 0) == SQLITE_TEXT;
    const int type = sqlite3_column_type(st.s, 2);
    std::string key = column_text(st.s, 0);
    const std::string kind = column_text(st.s, 1);
    // Judged one row at a time: a value that does not fit its kind costs that key, not the file.
    const auto skip = [&](std::string why) {
      result.skipped_keys.push_back(key);
      result.skipped_why.push_back(std::move(why));
    };
    if (kind != "int" && kind != "float" && kind != "string") {
      // Our table's CHECK refuses such a row, but a table made without it (by hand, or by a
      // tool) can hold one: like any row that fits no kind, it costs that key, not the file.
      skip("its kind '" + shown(kind) + "' is none of int, float and string");
      continue;
    }
    if (!text_key) {
      skip("its key is not text");
      continue;
    }
    if (kind == "int") {
      const sqlite3_int64 v = sqlite3_column_int64(st.s, 2);
      if (type != SQLITE_INTEGER || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        skip("of kind int, it holds " + describe_value(st.s, 2) + ", not a 32-bit whole number");
        continue;
      }
      result.rows.emplace(std::move(key), int(v));
    } else if (kind == "float") {
      const double v = sqlite3_column_double(st.s, 2);
      if ((type != SQLITE_FLOAT && type != SQLITE_INTEGER) ||
          (std::isfinite(v) && std::fabs(v) > double(std::numeric_limits<float>::max()))) {
        skip("of kind float, it holds " + describe_value(st.s, 2) + ", not a 32-bit float");
        continue;
      }
      result.rows.emplace(std::move(key), float(v));
    } else {
      if (type != SQLITE_TEXT) {
        skip("of kind string, it holds " + describe_value(st.s, 2) + ", not text");
        continue;
      }
      result.rows.emplace(std::move(key), column_text(st.s, 2));
    }
  }
  if (rc != SQLITE_DONE) return failed(db, rc, "reading the prefs rows");
  return result;
}

// The first 100 bytes of a database file say whether it may be written: byte 18 is the
// version needed to write it, and SQLite opens a file whose version it does not know read-only.
int header_write_version(const fs::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  std::array<unsigned char, 19> head{};
  const std::size_t n = std::fread(head.data(), 1, head.size(), f);
  std::fclose(f);
  return n == head.size() ? head[18] : 0;
}

// Why a file we could open cannot be written, as best we can tell.
std::string read_only_reason(const fs::path& path) {
  const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  struct statvfs fsinfo {};
  if (statvfs(dir.c_str(), &fsinfo) == 0 && (fsinfo.f_flag & ST_RDONLY) != 0)
    return "the disk holding the saved game is read-only";
  if (const int v = header_write_version(path); v > 2)
    return fmt::format("the saved game file is marked read-only (format write version {})", v);
  if (access(path.c_str(), W_OK) != 0) return "the saved game file is read-only (no permission to write it)";
  if (access(dir.c_str(), W_OK) != 0) return "the save folder is read-only (no permission to write in it)";
  return "the saved game can only be read";
}

PrefsStore::SaveStatus status_for_failed_write(int rc, const std::string& message, const fs::path& path) {
  using P = PrefsStore::SaveProblem;
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return {P::locked, "another program is using the saved game (" + message + ")"};
    case SQLITE_FULL:
      return {P::disk_full, "the disk holding the saved game is full"};
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return {P::read_only, read_only_reason(path)};
    case SQLITE_CONSTRAINT:
      return {P::refused, "the saved game refuses changes (" + message + ")"};
    default:
      return {P::write_error, "writing the saved game fails (" + message + ")"};
  }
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

std::unique_ptr<PrefsStore> PrefsStore::in_memory() {
  auto store = std::unique_ptr<PrefsStore>(new PrefsStore());
  store->by_design_in_memory_ = true;
  return store;
}

std::unique_ptr<PrefsStore> PrefsStore::open(const fs::path& save_dir) {
  configure_sqlite_once();
  auto store = std::unique_ptr<PrefsStore>(new PrefsStore());
  if (const char* t = std::getenv("OARFISH_TRACE_COMMITS"); t && *t && std::string_view(t) != "0")
    store->trace_commits_ = true;
  std::error_code ec;
  fs::create_directories(save_dir, ec);
  if (ec) {
    log_error(tag, "cannot create the save folder {}: {}; saved data lives in memory only for this run",
              save_dir.string(), ec.message());
    store->status_ = {SaveProblem::unavailable, "the save folder cannot be made (" + ec.message() + ")"};
    return store;
  }
  const fs::path path = save_dir / file_name;
  if (!store->open_file(path)) {
    store->close_db();
    store->values_.clear();
    store->unreadable_keys_.clear();
    store->path_.clear();
    store->read_only_ = false;
    if (store->status_.can_save())
      store->status_ = {SaveProblem::unavailable, "the saved game cannot be opened; this run is not saved"};
  }
  return store;
}

namespace {

// How the file is opened: for writing (the normal case), then, if that cannot even read it
// (no permission to make the journal files in a read-only folder), read-only, and last as an
// immutable file, which needs no journal files and no locks at all.
enum class OpenMode { read_write, read_only, immutable };

const char* mode_name(OpenMode m) {
  return m == OpenMode::read_write ? "for writing" : m == OpenMode::read_only ? "read-only" : "as an unchanging file";
}

// A file: URI for the path (percent-escaped), with immutable=1.
std::string immutable_uri(const fs::path& path) {
  std::string uri = "file:";
  for (const char c : fs::absolute(path).string()) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || std::strchr("/-._~", c))
      uri.push_back(c);
    else
      uri += fmt::format("%{:02X}", u);
  }
  return uri + "?immutable=1";
}

}  // namespace

bool PrefsStore::open_file(const fs::path& path) {
  OpenMode mode = OpenMode::read_write;
  std::string read_trouble;  // why opening for writing could not read the file
  for (int attempt = 0; attempt < 4; ++attempt) {
    int rc = SQLITE_OK;
    if (mode == OpenMode::read_write)
      rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    else if (mode == OpenMode::read_only)
      rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    else
      rc = sqlite3_open_v2(immutable_uri(path).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    Inspection found;
    if (rc != SQLITE_OK) {
      found.verdict = Verdict::Unusable;
      found.rc = rc;
      found.reason =
          fmt::format("cannot open it {}: {}", mode_name(mode), db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    } else {
      sqlite3_extended_result_codes(db_, 1);
      // Opening may wait for another process that holds the file for a moment; giving up here
      // would leave the whole run without saved data.
      sqlite3_busy_timeout(db_, 3000);
      // While judging the file, closing must not fold a write-ahead log into it: a damaged file
      // is moved aside exactly as found.
      sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      found = inspect(db_, path);
    }
    if (found.verdict == Verdict::Unusable) {
      close_db();
      std::error_code ec;
      const bool exists = fs::exists(path, ec);
      // Another program holding the file is no reason to read it without locks.
      const bool can_fall_back =
          exists && (mode == OpenMode::read_write || (mode == OpenMode::read_only && !is_busy_code(found.rc)));
      if (read_trouble.empty()) read_trouble = found.reason;
      if (can_fall_back) {
        mode = mode == OpenMode::read_write ? OpenMode::read_only : OpenMode::immutable;
        continue;
      }
      log_error(tag, "cannot read {} ({}); saved data lives in memory only for this run", path.string(), read_trouble);
      status_ = is_busy_code(found.rc)
                    ? SaveStatus{SaveProblem::unavailable, "another program holds the saved game; it was not loaded"}
                    : SaveStatus{SaveProblem::unavailable, "the saved game cannot be read (" + read_trouble + ")"};
      return false;
    }
    if (found.verdict == Verdict::Damaged) {
      close_db();
      if (mode != OpenMode::read_write) {
        // Only read-only opens could read it, so its folder cannot take a new name either.
        log_error(tag,
                  "saved data file {} is damaged ({}) and cannot be moved aside ({}); keeping it untouched "
                  "and running without saved data",
                  path.string(), found.reason, read_trouble);
        status_ = {SaveProblem::unavailable, "the saved game is damaged and its folder is read-only"};
        return false;
      }
      if (!moved_aside_to_.empty()) {
        log_error(tag, "a fresh {} still looks damaged ({}); saved data lives in memory only for this run",
                  path.string(), found.reason);
        status_ = {SaveProblem::unavailable, "a fresh saved game cannot be made (" + found.reason + ")"};
        return false;
      }
      moved_aside_to_ = move_aside(path, found.reason);
      if (moved_aside_to_.empty()) {
        status_ = {SaveProblem::unavailable, "the saved game is damaged and cannot be moved aside"};
        return false;
      }
      continue;
    }

    values_ = std::move(found.rows);
    unreadable_keys_ = found.skipped_keys;
    for (std::size_t i = 0; i < found.skipped_keys.size(); ++i)
      log_warn(tag, "saved key '{}' in {} is left out and reads as missing: {}", shown(found.skipped_keys[i]),
               path.string(), found.skipped_why[i]);
    path_ = path;
    if (mode != OpenMode::read_write || sqlite3_db_readonly(db_, "main") == 1) {
      // Loaded; nothing this run changes can reach the file. The connection is not needed
      // any more (reads come from memory), so it holds no lock on the file.
      close_db();
      read_only_ = true;
      std::string why = read_only_reason(path);
      if (mode == OpenMode::immutable) {
        std::error_code ec;
        if (fs::file_size(with_suffix(path, "-wal"), ec) > 0 && !ec)
          why += "; changes still in its write-ahead log could not be read";
      }
      log_warn(tag, "{} was loaded {}: {}; progress of this run will not be saved", path.string(),
               mode_name(mode == OpenMode::read_write ? OpenMode::read_only : mode), why);
      status_ = {SaveProblem::read_only, why};
      return true;
    }
    prepare_for_writing(path, found.has_table);
    return true;
  }
  return false;
}

void PrefsStore::prepare_for_writing(const fs::path& path, bool has_table) {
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
  if (exec(db_, "PRAGMA synchronous=NORMAL") != SQLITE_OK)
    log_warn(tag, "cannot set synchronous mode on {}: {}", path.string(), sqlite3_errmsg(db_));
  // A frame's commit must not stall for long; one that times out is retried next frame.
  sqlite3_busy_timeout(db_, 50);
  const auto refused = [&](int rc, std::string message) {
    set_status(status_for_failed_write(rc, message, path));
    log_warn(tag, "{} was loaded, but writing to it fails ({}): {}; trying again at every save", path.string(), message,
             status_.reason);
  };
  if (!has_table) {
    if (const int rc = exec(db_, create_table_sql); rc != SQLITE_OK) {
      table_missing_ = true;  // the first commit makes it
      refused(rc, sqlite3_errmsg(db_));
      return;
    }
  }
  if (!prepare_upsert()) {
    refused(last_rc_, last_error_);
    return;
  }
  // Try a write and take it back, so that a file that refuses writes is known now and not at
  // the first change (the title screen of a returning player changes nothing): a new key
  // (insert triggers) and an existing row rewritten as it is (update triggers).
  int rc = exec(db_, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(upsert_, 1, "", 0, SQLITE_STATIC);
    sqlite3_bind_text(upsert_, 2, "int", -1, SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 3, 0);
    rc = sqlite3_step(upsert_) == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
  }
  if (rc == SQLITE_OK) rc = exec(db_, "UPDATE prefs SET value = value WHERE rowid = (SELECT min(rowid) FROM prefs)");
  const std::string message = sqlite3_errmsg(db_);
  if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
  if (rc != SQLITE_OK) refused(rc, message);
}

bool PrefsStore::prepare_upsert() {
  if (upsert_) return true;
  const int rc = sqlite3_prepare_v3(db_, upsert_sql, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (rc == SQLITE_OK) return true;
  last_rc_ = rc;
  last_error_ = sqlite3_errmsg(db_);
  return false;
}

void PrefsStore::set_status(SaveStatus status) { status_ = std::move(status); }

void PrefsStore::close_db() {
  if (upsert_) sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

PrefsStore::~PrefsStore() {
  // The last chance to save this run: wait longer for another program's lock than a frame may.
  if (db_) sqlite3_busy_timeout(db_, 2000);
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
  return parse_stamp(*v);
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
  // The code and message are taken before any ROLLBACK, which would replace them.
  const auto fail = [this](int rc) {
    last_rc_ = rc;
    last_error_ = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    return false;
  };
  if (const int rc = exec(db_, "BEGIN IMMEDIATE"); rc != SQLITE_OK) return fail(rc);
  if (table_missing_) {
    if (const int rc = exec(db_, create_table_sql); rc != SQLITE_OK) return fail(rc);
  }
  if (!prepare_upsert()) return fail(last_rc_);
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
    if (rc != SQLITE_DONE) return fail(sqlite3_extended_errcode(db_));
  }
  if (const int rc = exec(db_, "COMMIT"); rc != SQLITE_OK) return fail(rc);
  table_missing_ = false;
  return true;
}

void PrefsStore::commit() {
  if (dirty_.empty()) return;
  if (!db_) {
    // Only a store meant to live in memory forgets what changed; one that lost its file (or
    // can only read it) keeps counting what this run has not saved.
    if (by_design_in_memory_) dirty_.clear();
    return;
  }
  ++trace_count_;
  trace_commit("begin");
  if (write_dirty()) {
    trace_commit("done");
    if (failed_commits_in_a_row_ > 0)
      log_info(tag, "saved data written again after {} failed attempt(s)", failed_commits_in_a_row_);
    if (!status_.can_save()) log_warn(tag, "saving works again ({} had: {})", path_.string(), status_.reason);
    failed_commits_in_a_row_ = 0;
    set_status({});
    dirty_.clear();
    return;
  }
  trace_commit("failed");
  ++failed_commits_in_a_row_;
  const SaveProblem before = status_.problem;
  set_status(status_for_failed_write(last_rc_, last_error_, path_));
  // A commit is tried every frame: report the first failure and then every tenfold more, and
  // whenever the reason changes.
  std::uint64_t n = failed_commits_in_a_row_;
  while (n % 10 == 0) n /= 10;
  if (n == 1 || status_.problem != before)
    log_error(tag,
              "could not write {} changed key(s) to {} ({}; failure {} in a row): {}; keeping them for the next try",
              dirty_.size(), path_.string(), last_error_, failed_commits_in_a_row_, status_.reason);
}

std::vector<PrefsStore::Entry> PrefsStore::entries() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back(Entry{key, kind_of_value(value), value});
  return out;
}

namespace {

// A value as JSON; a float as the shortest text that reads back as it ("0.1", not
// 0.100000001490116).
nlohmann::ordered_json value_json(const std::variant<int, float, std::string>& value) {
  if (const int* i = std::get_if<int>(&value)) return *i;
  if (const float* f = std::get_if<float>(&value)) {
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), *f);
    double shortest = 0;
    std::from_chars(buf.data(), res.ptr, shortest);
    return shortest;
  }
  return std::get<std::string>(value);
}

}  // namespace

void PrefsStore::trace_commit(const char* what) const {
  if (!trace_commits_) return;
  nlohmann::ordered_json line;
  line["commit"] = trace_count_;
  line["state"] = what;
  if (std::string_view(what) == "begin") {
    line["set"] = nlohmann::ordered_json::object();
    for (const std::string& key : dirty_) {
      const Value& v = values_.at(key);
      line["set"][key] = {kind_name(kind_of_value(v)), value_json(v)};
    }
  }
  // One write of the whole line, straight to the unbuffered standard error.
  const std::string text = "prefs-trace " + line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
}

std::string PrefsStore::dump_json_lines() const {
  std::string out;
  for (const auto& [key, value] : values_) {
    nlohmann::ordered_json line;
    line["key"] = key;
    line["kind"] = kind_name(kind_of_value(value));
    line["value"] = value_json(value);
    out += line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out += '\n';
  }
  return out;
}

}  // namespace eng
