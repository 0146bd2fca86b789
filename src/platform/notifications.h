// Local notifications ("reminders") as the desktop does them: the schedule is kept in
// `notifications.json` in the save folder so it outlives the process, and a reminder that has
// come due is shown with `notify-send` when a desktop session is there (otherwise logged).
// Added to the engine as a frame service, it delivers what has come due once a frame.
//
// With a desktop scheduler attached (see user_scheduler.h), the reminders still pending when
// the game ends are handed over to it so that they appear while the game is closed; the names
// of the units handed over are kept in the same file, and the next cancel_all() (the game's
// start) takes them back.
#pragma once
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/timestamp.h"

namespace eng {

class UserScheduler;

struct NotificationRequest {
  int id = 0;
  double delay_seconds = 0;
  std::string title, text, ticker;
  bool sound = true, vibrate = true, lights = true;
  std::string small_icon;
  std::array<float, 4> small_icon_color{};
  std::string large_icon;
};

class NotificationService final : public FrameService {
 public:
  struct Pending {
    int id = 0;
    Ticks due = 0;  // local time stamp at which it fires
    std::string title, text, ticker;
    bool sound = true, vibrate = true, lights = true;
    std::string small_icon;
    std::array<float, 4> small_icon_color{};
    std::string large_icon;
  };

  static constexpr const char* file_name = "notifications.json";

  // Loads the schedule kept in `save_dir` (created if needed). An empty path keeps everything
  // in memory. A damaged file is moved aside with a log line and the schedule starts empty.
  explicit NotificationService(std::filesystem::path save_dir);

  // Due = now + delay (a negative delay counts as 0). A request with the id of a pending one
  // replaces it, as a phone does.
  void schedule(const NotificationRequest& request, Ticks now);
  // Drops every pending reminder, and takes back those handed to the desktop scheduler. With
  // no scheduler attached (a headless or scripted run) the handed-over ones are left for the
  // next run that has one: nothing else can reach them.
  void cancel_all();
  // Sorted by due time; equal times in the order they were scheduled.
  std::vector<Pending> pending() const { return pending_; }
  // Removes every reminder due at `now` or earlier and shows it.
  void deliver_due(Ticks now);
  // Delivers what is due at the engine's wall clock (nothing when the engine has no device).
  void end_of_frame(Engine& e) override;

  // One JSON object a line: {"id":N,"due":TICKS,"title":"...","text":"..."}
  std::string dump_json_lines() const;

  // The command that shows a reminder; title and text are appended (default
  // {"notify-send", "--"}). Tests put a script here.
  void set_launcher(std::vector<std::string> argv_prefix);

  // The desktop scheduler that reminders are handed to when the game ends (none: they stay
  // in the file only). It must outlive this service's use of it.
  void set_user_scheduler(UserScheduler* scheduler);
  // Hands every pending reminder to the scheduler, due at the same time as here (measured
  // from `now`). They stay pending here too, so a later cancel_all() finds them.
  void hand_over_pending(Ticks now);
  // The unit names handed over and not taken back yet.
  const std::vector<std::string>& handed_over() const { return handed_over_; }
  // The desktop unit name of a reminder: "oarfish-reminder-<folder>-<id>", the folder part a
  // short hash of the save folder, so that two save folders never take back each other's.
  std::string unit_name(int id) const;

  bool recovered_from_damage() const { return !moved_aside_to_.empty(); }
  const std::filesystem::path& moved_aside_to() const { return moved_aside_to_; }

 private:
  void load();
  void save();

  std::filesystem::path path_;  // empty: memory only
  std::filesystem::path moved_aside_to_;
  std::vector<Pending> pending_;
  std::vector<std::string> launcher_{"notify-send", "--"};
  UserScheduler* scheduler_ = nullptr;
  std::vector<std::string> handed_over_;
  std::string unit_prefix_;
  bool told_left_over_ = false;
};

// Whether a desktop notification can be shown: a display (DISPLAY or WAYLAND_DISPLAY) and a
// session bus (DBUS_SESSION_BUS_ADDRESS) are both set.
bool desktop_session_available();

}  // namespace eng
