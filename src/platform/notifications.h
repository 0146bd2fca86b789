// Local notifications ("reminders") as the desktop does them: the schedule is kept in
// `notifications.json` in the save folder so it outlives the process, and a reminder that has
// come due is shown with `notify-send` when a desktop session is there (otherwise logged).
// Added to the engine as a frame service, it delivers what has come due once a frame.
#pragma once
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/timestamp.h"

namespace eng {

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

  bool recovered_from_damage() const { return !moved_aside_to_.empty(); }
  const std::filesystem::path& moved_aside_to() const { return moved_aside_to_; }

 private:
  void load();
  void save();

  std::filesystem::path path_;  // empty: memory only
  std::filesystem::path moved_aside_to_;
  std::vector<Pending> pending_;
  std::vector<std::string> launcher_{"notify-send", "--"};
};

// Whether a desktop notification can be shown: a display (DISPLAY or WAYLAND_DISPLAY) and a
// session bus (DBUS_SESSION_BUS_ADDRESS) are both set.
bool desktop_session_available();

}  // namespace eng
