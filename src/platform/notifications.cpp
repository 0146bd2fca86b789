/*
 * Keeps reminders in a list ordered by due time, mirrors that list to a JSON file and shows
 * entries once their time has come. The constructor reads the file through load(); schedule(),
 * cancel_all(), deliver_due() and hand_over_pending() change the lists in memory and then have
 * save() rewrite the whole file. An empty path_ means memory only, and save() then returns at
 * once. The unit names that hand_over_pending() records come back through load(), so cancel_all()
 * can withdraw those units even in a later run.
 */
#include "platform/notifications.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/user_scheduler.h"

namespace eng {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* tag = "notifications";

json to_json(const NotificationService::Pending& p) {
  json j = json::object();
  j["id"] = p.id;
  j["due"] = p.due;
  j["title"] = p.title;
  j["text"] = p.text;
  j["ticker"] = p.ticker;
  j["sound"] = p.sound;
  j["vibrate"] = p.vibrate;
  j["lights"] = p.lights;
  j["small_icon"] = p.small_icon;
  j["small_icon_color"] = json::array();
  for (float c : p.small_icon_color) j["small_icon_color"].push_back(double(c));
  j["large_icon"] = p.large_icon;
  return j;
}

// Reads one entry; false when a field is missing or of the wrong type. The four fields the
// schedule cannot do without are required; the rest fall back to the request's defaults.
bool from_json(const json& j, NotificationService::Pending& p) {
  if (!j.is_object()) return false;
  const auto id = j.find("id");
  const auto due = j.find("due");
  const auto title = j.find("title");
  const auto text = j.find("text");
  if (id == j.end() || !id->is_number_integer() || due == j.end() || !due->is_number_integer() || title == j.end() ||
      !title->is_string() || text == j.end() || !text->is_string())
    return false;
  const auto id_value = id->get<std::int64_t>();
  // Checked in 64 bits before narrowing: an id of 4294967297 would otherwise turn into 1 and pass
  // for another reminder's.
  if (id_value < std::numeric_limits<int>::min() || id_value > std::numeric_limits<int>::max()) return false;
  // The parser stores non-negative integers as unsigned, so a due time above what Ticks can hold
  // would wrap on conversion; such an entry is refused.
  if (due->is_number_unsigned() && due->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<Ticks>::max()))
    return false;
  p.id = int(id_value);
  p.due = due->get<Ticks>();
  p.title = title->get<std::string>();
  p.text = text->get<std::string>();
  // A missing key counts as success and leaves the default in place; only a present key of the
  // wrong type fails the entry.
  const auto optional_string = [&](const char* name, std::string& out) {
    const auto it = j.find(name);
    if (it == j.end()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
  };
  const auto optional_bool = [&](const char* name, bool& out) {
    const auto it = j.find(name);
    if (it == j.end()) return true;
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
  };
  if (!optional_string("ticker", p.ticker) || !optional_string("small_icon", p.small_icon) ||
      !optional_string("large_icon", p.large_icon) || !optional_bool("sound", p.sound) ||
      !optional_bool("vibrate", p.vibrate) || !optional_bool("lights", p.lights))
    return false;
  if (const auto c = j.find("small_icon_color"); c != j.end()) {
    if (!c->is_array() || c->size() != 4) return false;
    for (std::size_t i = 0; i < 4; ++i) {
      if (!(*c)[i].is_number()) return false;
      p.small_icon_color[i] = float((*c)[i].get<double>());
    }
  }
  return true;
}

// Picks a free name beside the damaged file: the path plus ".damaged-" and the local time to the
// second, then "-1", "-2" and so on while the name is taken. symlink_status() does not follow
// links, so even a dangling link counts as taken.
fs::path aside_name(const fs::path& path) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::array<char, 32> stamp{};
  std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &tm);
  const std::string base = path.string() + ".damaged-" + stamp.data();
  fs::path target = base;
  std::error_code ec;
  for (int n = 1; fs::exists(fs::symlink_status(target, ec)); ++n) target = base + "-" + std::to_string(n);
  return target;
}

// A unit name this game made: our prefix, then letters, digits and dashes only (the file could
// have been edited; nothing else is ever passed on to the desktop's scheduler).
bool is_our_unit_name(const std::string& name) {
  constexpr std::string_view prefix = "oarfish-reminder-";
  // The prefix alone is refused, as is a name over 96 characters in all. Names from unit_name()
  // must keep passing this test, or load() would drop them; with a hash the longest has 37
  // characters.
  if (name.size() <= prefix.size() || name.size() > 96 || name.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
  });
}

// FNV-1a of the folder's text, eight hex digits.
std::string folder_hash(const fs::path& folder) {
  std::uint32_t h = 2166136261u;
  for (const unsigned char c : folder.string()) {
    h ^= c;
    h *= 16777619u;
  }
  return fmt::format("{:08x}", h);
}

// Stable, so reminders with equal due times keep the order in which save() wrote them.
void sort_by_due(std::vector<NotificationService::Pending>& list) {
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.due < b.due; });
}

}  // namespace

bool desktop_session_available() {
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
  };
  return (set("DISPLAY") || set("WAYLAND_DISPLAY")) && set("DBUS_SESSION_BUS_ADDRESS");
}

NotificationService::NotificationService(fs::path save_dir) {
  if (save_dir.empty()) return;
  std::error_code ec;
  fs::create_directories(save_dir, ec);
  if (ec) {
    log_error(tag, "cannot create the save folder {}: {}; reminders are kept in memory only", save_dir.string(),
              ec.message());
    return;
  }
  // Set only once the folder exists; after either early return above it stays empty, which turns
  // save() off.
  path_ = save_dir / file_name;
  load();
}

// With a folder hash of 0a1b2c3d, id 7 gives "oarfish-reminder-0a1b2c3d-7" and id -5 gives
// "oarfish-reminder-0a1b2c3d-m5". The id is negated as a 64-bit number because the lowest int has
// no positive counterpart in int.
std::string NotificationService::unit_name(int id) const {
  // The folder as given and as it really is name the same save: the real one is hashed.
  std::error_code ec;
  const fs::path folder = path_.empty() ? fs::path() : fs::weakly_canonical(path_.parent_path(), ec);
  const std::string where = path_.empty() ? "memory" : folder_hash(ec ? path_.parent_path() : folder);
  // A negative id keeps its sign as an "m", so that every name is letters, digits and dashes.
  return fmt::format("oarfish-reminder-{}-{}{}", where, id < 0 ? "m" : "", id < 0 ? -std::int64_t(id) : id);
}

// Takes the pending list whole or not at all: entries gather in a local list, and pending_ is
// filled only if none of them failed. A missing file is no error and leaves everything empty.
void NotificationService::load() {
  std::error_code ec;
  if (!fs::exists(path_, ec)) return;
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    log_error(tag, "cannot read {}; starting with no reminders", path_.string());
    return;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  in.close();

  std::string problem;
  std::vector<Pending> loaded;
  const json doc = json::parse(buffer.str(), nullptr, false);
  if (doc.is_discarded()) {
    problem = "not valid JSON";
  } else if (!doc.is_object() || !doc.contains("pending") || !doc["pending"].is_array()) {
    problem = "no list of pending reminders";
  } else {
    for (const json& entry : doc["pending"]) {
      Pending p;
      if (!from_json(entry, p)) {
        problem = "a reminder with missing or wrong fields";
        break;
      }
      loaded.push_back(std::move(p));
    }
  }
  if (problem.empty()) {
    pending_ = std::move(loaded);
    sort_by_due(pending_);
    // The units handed to the desktop: a name that is not one of ours is dropped (logged), the
    // rest of the file holds.
    if (const auto h = doc.find("handed_over"); h != doc.end()) {
      if (!h->is_array()) {
        log_warn(tag, "{}: the list of reminders handed to the desktop is not a list; ignoring it", path_.string());
      } else {
        for (const json& u : *h) {
          if (u.is_string() && is_our_unit_name(u.get<std::string>())) {
            handed_over_.push_back(u.get<std::string>());
          } else {
            log_warn(tag, "{}: ignoring a handed-over reminder that is not one of ours: {}", path_.string(),
                     u.dump(-1, ' ', false, json::error_handler_t::replace));  // JSON escapes control bytes
          }
        }
      }
    }
    return;
  }
  // Reached only when a problem was found. Moving the file away keeps its content, which the next
  // save() would otherwise replace.
  const fs::path target = aside_name(path_);
  fs::rename(path_, target, ec);
  if (ec) {
    log_error(tag,
              "reminder file {} is damaged ({}) and could not be moved aside to {}: {}; leaving it untouched "
              "and keeping reminders in memory only",
              path_.string(), problem, target.string(), ec.message());
    // With the path cleared, no later save() can overwrite the file that stayed behind.
    path_.clear();
    return;
  }
  moved_aside_to_ = target;
  log_warn(tag, "reminder file {} is damaged ({}); moved it aside to {} and starting with no reminders", path_.string(),
           problem, target.string());
}

void NotificationService::save() {
  if (path_.empty()) return;
  json doc = json::object();
  doc["version"] = 1;
  doc["pending"] = json::array();
  for (const Pending& p : pending_) doc["pending"].push_back(to_json(p));
  if (!handed_over_.empty()) doc["handed_over"] = handed_over_;
  // Text that is not valid UTF-8 gets replacement characters here; the default handler would throw
  // instead.
  const std::string text = doc.dump(1, ' ', false, json::error_handler_t::replace) + "\n";

  // Write a temporary file next to it and rename it over the old one, so a crash leaves either
  // the old schedule or the new one, never half a file.
  const fs::path temp = path_.string() + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  bool ok = f != nullptr;
  if (ok) {
    ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // These calls stand before ok in the condition, so they run even after an earlier failure;
    // without that, a short write would leave the file open. The fsync() comes before the rename
    // so that the final name does not point at data not yet on disk.
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
  }
  const int err = errno;
  std::error_code ec;
  if (ok) fs::rename(temp, path_, ec);
  if (!ok || ec) {
    log_error(tag, "cannot save the reminders to {}: {}", path_.string(), ok ? ec.message() : std::strerror(err));
    fs::remove(temp, ec);
  }
}

void NotificationService::schedule(const NotificationRequest& r, Ticks now) {
  Pending p;
  p.id = r.id;
  // max() returns its first argument unless the second is greater, so a NaN delay also counts as
  // 0.
  p.due = now + ticks_from_seconds(std::max(0.0, r.delay_seconds));
  p.title = r.title;
  p.text = r.text;
  p.ticker = r.ticker;
  p.sound = r.sound;
  p.vibrate = r.vibrate;
  p.lights = r.lights;
  p.small_icon = r.small_icon;
  p.small_icon_color = r.small_icon_color;
  p.large_icon = r.large_icon;
  // The old entry must go before the search below, since erasing would invalidate the position
  // found.
  std::erase_if(pending_, [&](const Pending& q) { return q.id == r.id; });
  // After every earlier-or-equal due time, so equal times keep the order they came in.
  const auto at = std::upper_bound(pending_.begin(), pending_.end(), p.due,
                                   [](Ticks due, const Pending& q) { return due < q.due; });
  // With due times 10, 20, 20 and 30, a new 20 lands just before the 30.
  pending_.insert(at, std::move(p));
  log_info(tag, "reminder {} scheduled in {} s: {}", r.id, r.delay_seconds, r.title);
  save();
}

void NotificationService::cancel_all() {
  bool changed = !pending_.empty();
  pending_.clear();
  if (!handed_over_.empty()) {
    // The names are dropped only when a scheduler is there to cancel them. Otherwise they stay in
    // handed_over_, and the save() below writes them again for a later run.
    if (scheduler_ && scheduler_->available()) {
      scheduler_->cancel(handed_over_);
      log_info(tag, "took back {} reminder(s) from the desktop scheduler", handed_over_.size());
      handed_over_.clear();
      changed = true;
    } else if (!told_left_over_) {
      told_left_over_ = true;
      log_info(tag,
               "{} reminder(s) handed to the desktop scheduler are left there: this run has no scheduler; the next "
               "run with one takes them back",
               handed_over_.size());
    }
  }
  // Every change is saved at once, so an unchanged list means the file holds the same.
  if (changed) save();
}

void NotificationService::set_user_scheduler(UserScheduler* scheduler) { scheduler_ = scheduler; }

void NotificationService::hand_over_pending(Ticks now) {
  if (!scheduler_ || pending_.empty() || !scheduler_->available()) return;
  // What was handed over before and is still there goes first, so no reminder shows twice.
  if (!handed_over_.empty()) {
    scheduler_->cancel(handed_over_);
    handed_over_.clear();
  }
  for (const Pending& p : pending_) {
    const std::string unit = unit_name(p.id);
    Ticks left = 0;
    // The difference can overflow only when the signs differ: a far future due time then means the
    // longest wait, a far past one none. Without overflow, due 500 at now 800 leaves -300, which
    // the max() below turns into 0, so an overdue reminder is handed over with no delay.
    if (__builtin_sub_overflow(p.due, now, &left)) left = p.due > now ? max_ticks : 0;
    if (scheduler_->schedule(unit, seconds_from_ticks(std::max<Ticks>(left, 0)), p.title, p.text))
      handed_over_.push_back(unit);
  }
  save();
}

void NotificationService::end_of_frame(Engine& e) {
  if (e.services().device) deliver_due(e.device().now());
}

void NotificationService::deliver_due(Ticks now) {
  std::vector<Pending> due;
  // The list is sorted, so looking at the front is enough: the loop stops at the first entry still
  // in the future.
  while (!pending_.empty() && pending_.front().due <= now) {
    due.push_back(std::move(pending_.front()));
    pending_.erase(pending_.begin());
  }
  if (due.empty()) return;
  // Saved before anything is shown: should the process die while showing, a reminder may be lost,
  // but once the save has succeeded it does not come up again at the next start.
  save();
  const bool desktop = desktop_session_available();
  for (const Pending& p : due) {
    if (desktop) {
      // Title and text go in as two separate arguments. With the default launcher the "--" before
      // them ends option parsing, so a title starting with a dash is still taken as text.
      std::vector<std::string> argv = launcher_;
      argv.push_back(p.title);
      argv.push_back(p.text);
      if (spawn_detached(argv)) {
        log_info(tag, "reminder shown: {} (#{}: {})", p.title, p.id, p.text);
        continue;
      }
    }
    log_info(tag, "reminder shown: {} (#{}: {}; no desktop to show it on, so only here)", p.title, p.id, p.text);
  }
}

std::string NotificationService::dump_json_lines() const {
  std::string out;
  for (const Pending& p : pending_) {
    // ordered_json keeps the keys in the order they are added; plain json would sort them and put
    // "due" before "id".
    nlohmann::ordered_json line;
    line["id"] = p.id;
    line["due"] = p.due;
    line["title"] = p.title;
    line["text"] = p.text;
    out += line.dump(-1, ' ', false, json::error_handler_t::replace);
    out += '\n';
  }
  return out;
}

void NotificationService::set_launcher(std::vector<std::string> argv_prefix) {
  // An empty command is refused so that launcher_ keeps at least a program name, which
  // deliver_due() needs in front of the title.
  if (argv_prefix.empty()) {
    log_warn(tag, "an empty reminder launcher was given; keeping {}", launcher_.front());
    return;
  }
  launcher_ = std::move(argv_prefix);
}

}  // namespace eng
