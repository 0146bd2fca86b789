// Saved key/value data of the game, kept in SQLite (`prefs.sqlite3` in the save folder).
//
// Reads come from memory: every row is loaded when the store opens. Writes change memory at
// once and are written by commit(), which the frame loop calls once a frame and on suspend and
// close; one commit is one transaction holding every key changed since the last one. A commit
// that fails is logged and its keys stay changed, so the next commit writes them again.
//
// A file that is not a healthy store of ours (not SQLite, fails the integrity check, is not a
// whole number of pages, no `prefs` table of the right shape) is moved aside next to itself,
// with one log line naming both paths, and the game starts with an empty store. A single row
// whose value does not fit its kind (text in an int row, a whole number beyond 32 bits, a kind
// that is none of ours in a table made without the CHECK, ...) costs only that key: it is
// logged with its key and reads as missing.
//
// With OARFISH_TRACE_COMMITS=1 in the environment, every commit of a store opened from a file
// writes a line to standard error before it starts, `prefs-trace {"commit":N,"state":"begin",
// "set":{KEY:[KIND,VALUE],...}}`, and one when it ends ("done" or "failed"): the kill check
// under tests/long knows from them what the file must hold after a crash.
//
// A file that can be read but not written (read-only file, folder or disk, a file marked
// read-only, a rule in the file that refuses changes, another program holding the write lock,
// a full disk) is still loaded; save_status() says that progress is not being saved and why.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/timestamp.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class PrefsStore {
 public:
  struct Entry {
    enum class Kind { Int, Float, String };
    std::string key;
    Kind kind = Kind::Int;
    std::variant<int, float, std::string> value;
  };

  static constexpr const char* file_name = "prefs.sqlite3";

  // Why changes are not reaching the disk.
  enum class SaveProblem {
    none,         // saving works
    read_only,    // the file, its folder or its disk can only be read, or the file is marked so
    locked,       // another program holds the saved game's write lock; retried every commit
    disk_full,    // no room left on the disk; retried every commit
    refused,      // something inside the file (a trigger, a constraint) refuses the change; retried
    write_error,  // the disk reports another error when writing; retried every commit
    unavailable,  // no saved game could be opened or made: this run lives in memory only
  };
  struct SaveStatus {
    SaveProblem problem = SaveProblem::none;
    std::string reason;  // one short English line; empty while saving works
    bool can_save() const { return problem == SaveProblem::none; }
  };

  // Opens (or creates) `save_dir`/prefs.sqlite3, creating the folder if needed. Never fails: a
  // file that can only be read is loaded read-only; if it cannot be opened at all the error is
  // logged and the store keeps its data in memory only for this run. save_status() tells which.
  static std::unique_ptr<PrefsStore> open(const std::filesystem::path& save_dir);
  // A store without a file (tests, --help paths); commit() only clears the changed set, and
  // its status says saving works (there is nothing to save to, by design).
  static std::unique_ptr<PrefsStore> in_memory();

  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // A missing key, or a key saved under another kind, gives the default.
  int get_int(const std::string& key, int def = 0) const;
  float get_float(const std::string& key, float def = 0) const;
  std::string get_string(const std::string& key, const std::string& def = "") const;
  bool has_key(const std::string& key) const;
  std::optional<Entry::Kind> kind_of(const std::string& key) const;

  // Each write replaces the key's value and, if it differs, its kind. A NaN float cannot be
  // saved (SQLite turns it into NULL); it is refused with a log line and the key is unchanged.
  void set_int(const std::string& key, int value);
  void set_float(const std::string& key, float value);
  void set_string(const std::string& key, const std::string& value);

  // Time stamps kept as digit strings. nullopt when the key is missing, is not a string, is
  // not readable digits or lies outside the years 1 to 9999 (min_ticks..max_ticks), so a caller
  // can tell "unreadable" from a stamp of 0.
  std::optional<Ticks> get_ticks(const std::string& key) const;
  void set_ticks(const std::string& key, Ticks value);

  // Writes every key changed since the last commit in one transaction; does nothing (not even
  // a transaction) when nothing changed. A failed commit keeps its keys and updates
  // save_status(); a later successful one sets it back to none.
  void commit();
  // Number of keys changed since the last successful commit.
  std::size_t uncommitted_count() const { return dirty_.size(); }

  // Whether progress is being saved, and if not, why. Known from the open (which tries a write
  // and takes it back) and kept up to date by every commit.
  const SaveStatus& save_status() const { return status_; }
  // Keys whose saved row did not fit its kind when the file was opened; they read as missing
  // until the game writes them again (the row stays in the file until then).
  const std::vector<std::string>& unreadable_keys() const { return unreadable_keys_; }

  // All keys, sorted.
  std::vector<Entry> entries() const;
  // One JSON object a line, sorted by key: {"key":"score_point","kind":"int","value":0}
  std::string dump_json_lines() const;

  // True when the file found at open was damaged or foreign and was moved aside.
  bool recovered_from_damage() const { return !moved_aside_to_.empty(); }
  // Where it went (empty when nothing was moved).
  const std::filesystem::path& moved_aside_to() const { return moved_aside_to_; }
  // The database file in use; empty for an in-memory store or after falling back to memory.
  const std::filesystem::path& file_path() const { return path_; }

 private:
  using Value = std::variant<int, float, std::string>;

  PrefsStore() = default;
  bool open_file(const std::filesystem::path& path);
  void prepare_for_writing(const std::filesystem::path& path, bool has_table);
  bool prepare_upsert();
  void close_db();
  void set_value(const std::string& key, Value value);
  bool write_dirty();
  void set_status(SaveStatus status);
  void trace_commit(const char* what) const;

  std::map<std::string, Value> values_;
  std::set<std::string> dirty_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::filesystem::path path_;
  std::filesystem::path moved_aside_to_;
  std::uint64_t failed_commits_in_a_row_ = 0;
  std::string last_error_;
  int last_rc_ = 0;
  bool by_design_in_memory_ = false;
  bool read_only_ = false;      // loaded from a file that this run cannot write
  bool table_missing_ = false;  // a new file whose table could not be made yet
  SaveStatus status_;
  std::vector<std::string> unreadable_keys_;
  bool trace_commits_ = false;
  std::uint64_t trace_count_ = 0;
};

}  // namespace eng
