// What the game asks of the machine it runs on: the wall clock, the system language, whether
// the internet is reachable, opening an outside web address, and the target frame rate.
#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/timestamp.h"

struct ifaddrs;

namespace eng {

// Real: the machine's clock. Simulated: starts at the real local time (plus the offset) when the
// device is made and then moves only by Device::advance(), so a headless run is a pure function
// of its inputs.
enum class ClockMode { Real, Simulated };

class Device {
 public:
  using ClockMode = eng::ClockMode;

  explicit Device(ClockMode mode = ClockMode::Real, double offset_seconds = 0);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // --- wall clock (local time stamps) ---
  // Always within [min_ticks, max_ticks]: offsets and settings that would carry it further
  // are logged and hold it at the nearest end.
  Ticks now() const;
  ClockMode clock_mode() const { return mode_; }
  // Shift between the base clock and what now() reads (--clock-offset).
  void set_offset_seconds(double seconds);
  double offset_seconds() const { return seconds_from_ticks(offset_); }
  // The simulated clock moves by the frame time; does nothing on the real clock.
  void advance(double seconds);
  // Script line "clock +SECONDS": moves the reading forward (back, if negative) in either mode.
  void advance_clock(double seconds);
  // Script line "clock =TICKS": now() reads `t` from here on (then moves on from there).
  void set_clock(Ticks t);

  // --- language ---
  // "Japanese" or "English": from the override if set, else from the locale environment.
  std::string system_language() const;
  // "ja" or "en" (the --lang option); an empty code goes back to the environment. Other codes
  // are refused with a log line and change nothing.
  void set_language_override(const std::string& code);

  // --- reachability ---
  // A cheap local look at the network interfaces (no traffic), cached for a few seconds.
  bool internet_reachable() const;
  void set_reachability_override(std::optional<bool> reachable);

  // --- outside addresses ---
  // Opens an http:// or https:// address in the user's browser (`xdg-open URL`, no shell) and
  // returns whether the opener was started; does not wait for it. Anything else is refused with
  // a log line.
  bool open_url(const std::string& url);
  // The command the address is appended to (default {"xdg-open"}); tests put a script here.
  void set_url_opener(std::vector<std::string> argv_prefix);

  int target_frame_rate = 60;

 private:
  Ticks base_reading() const;
  void set_offset(Ticks offset, const char* what);

  ClockMode mode_;
  Ticks offset_ = 0;
  Ticks sim_start_ = 0;       // simulated mode: real local time when made (or last set)
  double sim_elapsed_ = 0;    // simulated seconds since sim_start_ (kept apart to avoid drift)
  std::string env_language_;  // from the environment, read when made
  std::string language_override_;
  std::optional<bool> reachability_override_;
  mutable std::optional<bool> reachable_cache_;
  mutable std::chrono::steady_clock::time_point reachable_checked_at_{};
  std::vector<std::string> url_opener_{"xdg-open"};
};

// Language of a locale name or LANGUAGE entry: "Japanese" for "ja", "ja_JP.UTF-8", "ja-JP",
// "ja@..."; "English" for everything else.
std::string language_of_locale(const std::string& locale_name);
// The language the environment asks for: the first entry of LANGUAGE if set, else the first
// set one of LC_ALL, LC_MESSAGES, LANG. `getenv_fn` reads a variable (nullptr when unset).
std::string language_from_environment(const std::function<const char*(const char*)>& getenv_fn);

// True when the list has an interface that is up, is not a loopback, and carries an IPv4 or
// IPv6 address that is not link-local. (Takes the list getifaddrs makes.)
bool any_outside_interface(const ifaddrs* list);

// Whether an address may be handed to the opener: http:// or https:// (any letter case) with
// something after it, and no control characters or white space.
bool is_openable_url(const std::string& url);

// Starts argv[0] (searched in PATH) with these arguments, never through a shell, with standard
// input from /dev/null and standard output sent to standard error (standard output carries the
// --dump-* lines). Does not wait; returns whether it started.
bool spawn_detached(const std::vector<std::string>& argv);
// Starts `argv` (the program looked up on PATH, never through a shell) with its standard input
// from /dev/null, no blocked signals and default handlers; `quiet` sends its output to
// /dev/null, else to our standard error. 0 with the child's id in `pid`, or the error number.
int spawn_program(const std::vector<std::string>& argv, bool quiet, int& pid);
// Collects children started by spawn_detached that have finished, so none stay as zombies.
// Never blocks. Returns how many are still running. Called by every spawn, and fit to call once
// a frame.
std::size_t reap_detached_children();

// reap_detached_children() once a frame, as a frame service: after the store commits, the
// finished url openers and reminder notifiers of the frame are collected.
struct ChildReaper final : FrameService {
  void after_commit(Engine&) override { reap_detached_children(); }
};

}  // namespace eng
