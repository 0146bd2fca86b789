// The desktop's own scheduler for the current user, which shows a reminder at its time while
// the game is not running (as a phone's notification service does). The reminders still
// pending when the game ends are handed over to it; the next start takes them back.
//
// SystemdUserScheduler is the real one: a transient per-user systemd timer for each reminder
// (`systemd-run --user --on-active=...`) whose service runs `notify-send`, and
// `systemctl --user stop` to take one back. Every command is an argument vector started
// without a shell. RecordingUserScheduler only writes down what it was asked, for tests.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class UserScheduler {
 public:
  virtual ~UserScheduler() = default;

  // Whether there is a scheduler to hand reminders to. The first call that finds none says so
  // in the log, once.
  virtual bool available() = 0;
  // Shows `title` and `text` in `delay_seconds` (at least one second) as the unit named
  // `unit`, replacing one of that name. False (logged) when the scheduler refused it.
  virtual bool schedule(const std::string& unit, double delay_seconds, const std::string& title,
                        const std::string& text) = 0;
  // Takes back units handed over earlier; a unit that has fired already is no error.
  virtual void cancel(const std::vector<std::string>& units) = 0;
};

class SystemdUserScheduler final : public UserScheduler {
 public:
  // Runs one command to its end and gives its exit status (-1: it could not be started or did
  // not finish in time). The default spawns it with posix_spawnp, waits at most a few seconds
  // and kills it if it hangs.
  using Runner = std::function<int(const std::vector<std::string>& argv)>;
  // Finds a program on PATH: its full path, or nullopt.
  using Finder = std::function<std::optional<std::string>(const std::string& program)>;
  // Whether this user has a running systemd instance (a manager socket in XDG_RUNTIME_DIR).
  using InstanceProbe = std::function<bool()>;

  SystemdUserScheduler();
  SystemdUserScheduler(Runner runner, Finder finder, InstanceProbe probe);

  bool available() override;
  bool schedule(const std::string& unit, double delay_seconds, const std::string& title,
                const std::string& text) override;
  void cancel(const std::vector<std::string>& units) override;

 private:
  Runner run_;
  Finder find_;
  InstanceProbe probe_;
  std::optional<bool> available_;  // known after the first look
  std::string systemd_run_, systemctl_, notify_send_;
};

// Keeps every request, and never runs anything.
class RecordingUserScheduler final : public UserScheduler {
 public:
  struct Scheduled {
    std::string unit;
    double delay_seconds = 0;
    std::string title, text;
  };
  bool is_available = true;
  std::vector<Scheduled> scheduled;  // every schedule() call, in order
  std::vector<std::string> cancelled;

  bool available() override { return is_available; }
  bool schedule(const std::string& unit, double delay_seconds, const std::string& title,
                const std::string& text) override {
    if (!is_available) return false;
    scheduled.push_back({unit, delay_seconds, title, text});
    return true;
  }
  void cancel(const std::vector<std::string>& units) override {
    cancelled.insert(cancelled.end(), units.begin(), units.end());
  }
};

// Runs argv (no shell) and waits for it, at most `timeout_seconds`; its output is discarded.
// The exit status, or -1 when it could not start, was killed or did not finish in time.
int run_and_wait(const std::vector<std::string>& argv, double timeout_seconds);
// The full path of `program` on PATH (or `program` itself when it holds a '/' and can be
// run), nullopt when none.
std::optional<std::string> find_on_path(const std::string& program);

}  // namespace eng
