#include "platform/user_scheduler.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "platform/device.h"
#include "platform/log.h"

extern char** environ;

namespace eng {

namespace {

constexpr const char* tag = "reminders";
// systemd-run and systemctl talk to the user's manager and return at once; one that hangs
// (a manager that does not answer) is not waited for longer than this when the game ends.
constexpr double command_timeout = 5;

bool user_instance_running() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return false;
  struct stat st {};
  const std::string socket = std::string(runtime) + "/systemd/private";
  return ::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

std::optional<std::string> find_on_path(const std::string& program) {
  if (program.empty()) return std::nullopt;
  if (program.find('/') != std::string::npos) {
    if (::access(program.c_str(), X_OK) == 0) return program;
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;  // an empty entry would mean the current folder: never trusted
    const std::string candidate = dir + "/" + program;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return std::nullopt;
}

int run_and_wait(const std::vector<std::string>& argv, double timeout_seconds) {
  if (argv.empty()) return -1;
  int pid = 0;
  if (spawn_program(argv, true, pid) != 0) return -1;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);  // our own child, by its id
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

SystemdUserScheduler::SystemdUserScheduler()
    : SystemdUserScheduler([](const std::vector<std::string>& argv) { return run_and_wait(argv, command_timeout); },
                           find_on_path, user_instance_running) {}

SystemdUserScheduler::SystemdUserScheduler(Runner runner, Finder finder, InstanceProbe probe)
    : run_(std::move(runner)), find_(std::move(finder)), probe_(std::move(probe)) {}

bool SystemdUserScheduler::available() {
  if (available_) return *available_;
  std::string missing;
  const auto need = [&](const char* program, std::string& out) {
    if (auto p = find_(program)) {
      out = *p;
    } else {
      missing += std::string(missing.empty() ? "" : ", ") + "no " + program + " program";
    }
  };
  need("systemd-run", systemd_run_);
  need("systemctl", systemctl_);
  need("notify-send", notify_send_);
  if (missing.empty() && !probe_()) missing = "no systemd user instance is running";
  available_ = missing.empty();
  if (!*available_)
    log_info(tag,
             "the desktop has no user scheduler ({}): reminders still pending when the game ends are not shown "
             "while it is closed",
             missing);
  return *available_;
}

bool SystemdUserScheduler::schedule(const std::string& unit, double delay_seconds, const std::string& title,
                                    const std::string& text) {
  if (!available()) return false;
  // Whole seconds, at least one: a timer due at once still fires after the game has gone.
  const double whole = std::isfinite(delay_seconds) ? std::ceil(std::max(1.0, delay_seconds)) : 1.0;
  const long long seconds = whole > 3.0e9 ? 3000000000LL : static_cast<long long>(whole);
  std::vector<std::string> argv{systemd_run_,
                                "--user",
                                "--quiet",
                                "--collect",
                                "--unit=" + unit,
                                "--description=Oarfish reminder",
                                "--on-active=" + std::to_string(seconds) + "s",
                                "--timer-property=AccuracySec=1s"};
  // The notifier needs the session bus; the user's manager may not have been told of it.
  if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS"); bus && *bus)
    argv.push_back(std::string("--setenv=DBUS_SESSION_BUS_ADDRESS=") + bus);
  for (const std::string& a : {std::string("--"), notify_send_, std::string("--"), title, text}) argv.push_back(a);

  int status = run_(argv);
  if (status != 0) {
    // A unit of that name left from an earlier hand-over: take it back and try once more.
    cancel({unit});
    status = run_(argv);
  }
  if (status != 0) {
    log_warn(tag, "the desktop scheduler refused reminder {} (systemd-run exit status {})", unit, status);
    return false;
  }
  log_info(tag, "reminder handed to the desktop scheduler as {}, due in {} s: {}", unit, seconds, title);
  return true;
}

void SystemdUserScheduler::cancel(const std::vector<std::string>& units) {
  if (units.empty() || !available()) return;
  std::vector<std::string> argv{systemctl_, "--user", "--quiet", "stop", "--"};
  for (const std::string& u : units) argv.push_back(u + ".timer");
  // Exit status 5 is "not loaded": the timer fired and was collected already.
  const int status = run_(argv);
  if (status != 0 && status != 5)
    log_warn(tag, "taking back {} reminder(s) from the desktop scheduler failed (systemctl exit status {})",
             units.size(), status);
}

}  // namespace eng
