/*
 * Answers questions about the host machine and opens web addresses. The clock is a base reading
 * plus an offset: every change of the offset goes through set_offset, which bounds it, and now()
 * bounds the sum. Language and reachability look at an override first, then at the environment or
 * the network, the latter through a short cache. Outside the browser build an address passes
 * is_openable_url, spawn_detached and spawn_program in turn; the child's id then waits in a list
 * shared by the whole process until reap_detached_children finds that it has ended.
 */
#include "platform/device.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/log.h"

extern char** environ;

namespace eng {

namespace {

constexpr const char* tag = "device";
constexpr auto reachability_cache_time = std::chrono::seconds(3);

// Folds ASCII letters only, so the result does not depend on the C locale.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Only `s` is folded, so `prefix` must be given in lower case.
bool starts_with_nocase(const std::string& s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (lower(s[i]) != prefix[i]) return false;
  return true;
}

// The text with control characters shown as \xNN, so a log line stays one line.
std::string printable(const std::string& text) {
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // A newline becomes \x0a, while bytes from 0x80 up pass unchanged, which keeps UTF-8 text
    // readable.
    if (u < 0x20 || u == 0x7f)
      out += fmt::format("\\x{:02x}", u);
    else
      out.push_back(c);
  }
  return out;
}

// Children started by spawn_detached that have not been collected yet.
std::mutex children_mutex;
std::vector<pid_t> children;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Wall clock

Device::Device(ClockMode mode, double offset_seconds) : mode_(mode), sim_start_(local_ticks_now_real()) {
  // set_offset reads the base clock for its range check, so mode_ and sim_start_ must already be
  // initialised here.
  set_offset_seconds(offset_seconds);
  env_language_ = language_from_environment([](const char* name) { return std::getenv(name); });
}

// Collects only children that have already finished; one still running is not waited for.
Device::~Device() { reap_detached_children(); }

Ticks Device::base_reading() const {
  if (mode_ == ClockMode::Real) return local_ticks_now_real();
  // The whole elapsed time is converted at each reading, so rounding to ticks does not add up
  // frame by frame.
  return add_ticks_clamped(sim_start_, ticks_from_seconds(sim_elapsed_));
}

// The reading never leaves what a time stamp can hold: an offset that would carry it past
// either end holds it there.
Ticks Device::now() const { return add_ticks_clamped(base_reading(), offset_); }

void Device::set_offset(Ticks offset, const char* what) {
  // Any offset beyond the whole range reads the same as the range's end; keeping it within
  // ±max_ticks also keeps later additions to it from overflowing.
  offset_ = std::clamp(offset, -max_ticks, max_ticks);
  // The check uses the offset as asked for, not the clamped one, so an excessive request is still
  // reported. now() in the message already reads with the new offset.
  const Ticks base = base_reading();
  Ticks wanted = 0;
  if (__builtin_add_overflow(base, offset, &wanted) || !ticks_in_range(wanted))
    log_warn(tag, "{} takes the clock outside the years 1 to 9999; it reads {} instead", what, now());
}

void Device::set_offset_seconds(double seconds) { set_offset(ticks_from_seconds(seconds), "the clock offset"); }

void Device::advance(double seconds) {
  // Zero and negative steps are ignored, so the simulated base never runs backwards; moving the
  // reading back is left to the offset.
  if (mode_ == ClockMode::Simulated && seconds > 0) sim_elapsed_ += seconds;
}

void Device::advance_clock(double seconds) {
  Ticks sum = 0;
  const Ticks step = ticks_from_seconds(seconds);
  // On overflow the sum sticks at the end the step was heading for.
  if (__builtin_add_overflow(offset_, step, &sum)) sum = step > 0 ? max_ticks : -max_ticks;
  set_offset(sum, "moving the clock");
}

void Device::set_clock(Ticks t) {
  if (!ticks_in_range(t)) log_warn(tag, "clock ={} is not a time stamp of the years 1 to 9999; using the nearest", t);
  // Both in range, so the difference fits.
  set_offset(clamp_ticks(t) - base_reading(), "setting the clock");
}

// ---------------------------------------------------------------------------------------------
// Language

std::string language_of_locale(const std::string& locale_name) {
  // The third character must be a separator, so "ja_JP" counts as Japanese but a longer code such
  // as "jav" does not.
  if (locale_name.size() >= 2 && lower(locale_name[0]) == 'j' && lower(locale_name[1]) == 'a' &&
      (locale_name.size() == 2 || std::strchr("_.-@", locale_name[2]) != nullptr))
    return "Japanese";
  return "English";
}

std::string language_from_environment(const std::function<const char*(const char*)>& getenv_fn) {
  // LANGUAGE is the user's list of preferred languages ("ja:en"): its first entry wins.
  if (const char* list = getenv_fn("LANGUAGE"); list != nullptr && *list != '\0') {
    const std::string entries(list);
    // Without a colon find gives npos and the whole text is taken. A list such as ":en" has an
    // empty first entry and falls through to the locale variables.
    const std::string first = entries.substr(0, entries.find(':'));
    if (!first.empty()) return language_of_locale(first);
  }
  // The order matters: LC_ALL overrides LC_MESSAGES, which overrides LANG. An empty value counts
  // as unset.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv_fn(name);
    if (value != nullptr && *value != '\0') return language_of_locale(value);
  }
  return "English";
}

std::string Device::system_language() const {
  if (language_override_ == "ja") return "Japanese";
  if (language_override_ == "en") return "English";
  return env_language_;
}

void Device::set_language_override(const std::string& code) {
  // Only these values are ever stored, and system_language relies on that: whatever is neither
  // "ja" nor "en" there means no override.
  if (code.empty() || code == "ja" || code == "en") {
    language_override_ = code;
    return;
  }
  log_warn(tag, "unknown language code '{}' (use ja or en); keeping {}", code, system_language());
}

// ---------------------------------------------------------------------------------------------
// Reachability

bool any_outside_interface(const ifaddrs* list) {
  for (const ifaddrs* ifa = list; ifa != nullptr; ifa = ifa->ifa_next) {
    // getifaddrs may list an interface without an address, so this test has to come before
    // sa_family is read.
    if (ifa->ifa_addr == nullptr) continue;
    if ((ifa->ifa_flags & IFF_UP) == 0 || (ifa->ifa_flags & IFF_LOOPBACK) != 0) continue;
    if (ifa->ifa_addr->sa_family == AF_INET) {
      const auto* in = reinterpret_cast<const sockaddr_in*>(ifa->ifa_addr);
      const std::uint32_t a = ntohl(in->sin_addr.s_addr);
      if ((a >> 24) == 127) continue;                   // loopback range on a non-loopback device
      if ((a >> 16) == ((169u << 8) | 254u)) continue;  // 169.254/16: link-local, no router
      if (a == 0) continue;
      return true;
    }
    if (ifa->ifa_addr->sa_family == AF_INET6) {
      const auto* in6 = reinterpret_cast<const sockaddr_in6*>(ifa->ifa_addr);
      const auto& a = in6->sin6_addr;
      if (IN6_IS_ADDR_LINKLOCAL(&a) || IN6_IS_ADDR_LOOPBACK(&a) || IN6_IS_ADDR_UNSPECIFIED(&a)) continue;
      return true;
    }
  }
  return false;
}

bool Device::internet_reachable() const {
  if (reachability_override_) return *reachability_override_;
  const auto now = std::chrono::steady_clock::now();
  // The steady clock keeps the cache's age right when the wall clock is changed. A failed listing
  // is cached as unreachable too, which also limits its warning to one per cache period.
  if (reachable_cache_ && now - reachable_checked_at_ < reachability_cache_time) return *reachable_cache_;
  bool reachable = false;
#ifdef __EMSCRIPTEN__
  // A page sees no network interfaces: the browser says whether it is online.
  reachable = EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
#else
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) {
    reachable = any_outside_interface(list);
    freeifaddrs(list);
  } else {
    log_warn(tag, "cannot list network interfaces: {}; treating the internet as unreachable", std::strerror(errno));
  }
#endif
  reachable_cache_ = reachable;
  reachable_checked_at_ = now;
  return reachable;
}

void Device::set_reachability_override(std::optional<bool> reachable) { reachability_override_ = reachable; }

// ---------------------------------------------------------------------------------------------
// Outside addresses and child processes

bool is_openable_url(const std::string& url) {
  std::size_t rest = 0;
  if (starts_with_nocase(url, "https://"))
    rest = 8;
  else if (starts_with_nocase(url, "http://"))
    rest = 7;
  else
    return false;
  if (url.size() <= rest) return false;
  for (char c : url) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the comparison below;
    // the cast lets them through.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

bool Device::open_url(const std::string& url) {
  if (!is_openable_url(url)) {
    // A refused address may hold control characters, hence printable(); the log line after a
    // successful opening needs none, as the check has ruled them out.
    log_warn(tag, "refusing to open '{}': only http:// and https:// addresses are opened", printable(url));
    return false;
  }
#ifdef __EMSCRIPTEN__
  // A page opens the address in a new tab of the browser.
  EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
#else
  std::vector<std::string> argv = url_opener_;
  // The address is one argument of its own, so characters like & or ; in it have no special
  // meaning.
  argv.push_back(url);
  if (!spawn_detached(argv)) return false;
#endif
  log_info(tag, "opening {}", url);
  return true;
}

void Device::set_url_opener(std::vector<std::string> argv_prefix) {
  // url_opener_ is never empty: front() here and argv[0] in spawn_detached depend on it.
  if (argv_prefix.empty()) {
    log_warn(tag, "an empty url opener was given; keeping {}", url_opener_.front());
    return;
  }
  url_opener_ = std::move(argv_prefix);
}

int spawn_program(const std::vector<std::string>& argv, bool quiet, int& pid) {
  if (argv.empty()) return EINVAL;
#ifdef __EMSCRIPTEN__
  (void)quiet, (void)pid;
  return ENOSYS;  // a page starts no programs
#else
  // These pointers borrow the strings of `argv`, which must stay unchanged until the spawn
  // returns. The closing null marks the end of the list.
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  } else {
    // Duplicates our standard error onto the child's standard output, so both streams end up in
    // the same place.
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  }
  // The child starts with no blocked signals and default handlers for the ones a game loop
  // tends to catch or ignore.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD, SIGQUIT}) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // The mask and the default handlers set above take effect only with these flags.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t child = 0;
  // The error number is the return value, not errno, which is why callers pass rc to strerror. The
  // child inherits our environment.
  const int rc = posix_spawnp(&child, args[0], &actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  pid = int(child);
  return rc;
#endif
}

bool spawn_detached(const std::vector<std::string>& argv) {
  // Runs before the lock below is taken: it locks children_mutex itself, and a std::mutex must not
  // be locked twice by one thread.
  reap_detached_children();
  if (argv.empty()) return false;
#ifdef __EMSCRIPTEN__
  log_warn(tag, "cannot start {}: a page starts no programs", argv[0]);
  return false;
#else
  int pid = 0;
  const int rc = spawn_program(argv, false, pid);
  if (rc != 0) {
    log_warn(tag, "cannot start {}: {}", argv[0], std::strerror(rc));
    return false;
  }
  std::lock_guard lock(children_mutex);
  children.push_back(pid);
  return true;
#endif
}

std::size_t reap_detached_children() {
  std::lock_guard lock(children_mutex);
  children.erase(std::remove_if(children.begin(), children.end(),
                                [](pid_t pid) {
                                  int status = 0;
                                  pid_t r = 0;
                                  // Asks for each listed id rather than for any child, so the exit
                                  // status of a process started directly through spawn_program is
                                  // left for its own caller. A call interrupted by a signal is
                                  // repeated.
                                  do r = waitpid(pid, &status, WNOHANG);
                                  while (r == -1 && errno == EINTR);
                                  // r == pid: collected now; -1: already gone (someone else
                                  // reaped it). 0: still running.
                                  return r != 0;
                                }),
                 children.end());
  return children.size();
}

}  // namespace eng
