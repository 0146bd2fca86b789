// Run scripts: one timed action a line, replayed into a run or recorded from one.
//
//   # seed 7
//   at 0 clock =1700000000      # the starting wall clock (seconds)
//   at 1.5 tap 640 360          # drawable pixels from the top left
//   at 2 click btn_start
//   at 3 type hello world
//   at 3.5 key Shift+Tab        # a key by its SDL name, after Shift+, Ctrl+ or Alt+ if held
//   at 4 suspend
//   at 4 clock +3600
//   at 4 resume
//   at 5 screenshot out.png
//   at 6 quit
//
// SECONDS counts the run's unscaled frame time from its first frame (0 at the start of
// it); an action runs at the start of the first frame at or after its time, in file order.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_state.h"

namespace eng {

enum class ScriptAction {
  tap,
  press,
  move,
  release,
  click,
  type,
  key,
  suspend,
  resume,
  clock_add,
  clock_set,
  screenshot,
  quit
};

struct ScriptEvent {
  double time = 0;
  ScriptAction action = ScriptAction::quit;
  double x = 0, y = 0;     // pointer actions: drawable pixels from the top left
  std::string text;        // click: the object's name; type: the text; key: the key; screenshot: the file
  double seconds = 0;      // clock +SECONDS
  std::int64_t ticks = 0;  // clock =TICKS
  int line = 0;            // in the source text (0 when made in code)

  bool is_pointer() const {
    return action == ScriptAction::tap || action == ScriptAction::press || action == ScriptAction::move ||
           action == ScriptAction::release;
  }
  // Input the frame samples (pointer or key): a recorder writes it from what the frame saw.
  bool is_input() const { return is_pointer() || action == ScriptAction::key; }
  // The action as written after "at SECONDS " (parsing it gives this event back).
  std::string action_text() const;
};

struct Script {
  std::vector<ScriptEvent> events;    // file order
  std::optional<std::uint64_t> seed;  // from a "# seed N" line
  std::size_t next = 0;

  // Pops every action due at run_time (time ≤ run_time, with a microsecond of slack for
  // times written to six decimals), in file order.
  std::vector<ScriptEvent> due(double run_time);
  bool finished() const { return next >= events.size(); }
};

// Null with `error` naming the line number and text of the first bad line.
std::optional<Script> parse_script(std::string_view text, std::string& error);
std::optional<Script> load_script(const std::filesystem::path& file, std::string& error);

// A key as a script names it, "Tab", "Shift+Tab", "Keypad Enter": SDL's key name (any case)
// after "Shift+", "Ctrl+" or "Alt+"; written back in SDL's own case. Empty when SDL knows no
// such key.
std::string canonical_key(std::string_view spec);
// The keys a key line holds down in its frame: the key itself, then its modifiers' left keys.
std::vector<std::string> keys_of(std::string_view spec);
// The keys the game acts on that a recording keeps (Esc, Tab, Enter, Space, the arrows).
inline constexpr const char* recorded_keys[] = {"Escape", "Tab",   "Return", "Keypad Enter", "Space",
                                                "Left",   "Right", "Up",     "Down"};

// Writes a run's input as a script that replays it: first "at 0 clock =TICKS", then
// "# seed N", then one line per pointer change, per key of recorded_keys and per reported action.
class ScriptRecorder {
 public:
  // With a file the lines also go there as they come (flushed), so a crash keeps them.
  ScriptRecorder(std::int64_t start_ticks, std::uint64_t seed, const std::filesystem::path& file = {});
  ~ScriptRecorder();
  ScriptRecorder(const ScriptRecorder&) = delete;
  ScriptRecorder& operator=(const ScriptRecorder&) = delete;

  // Once per frame after sampling; run_time is the frame's script time, screen the
  // drawable size (positions are written from the top left).
  void record_input(const InputState& s, double run_time, vec2 screen);
  // Any other action ("click btn_ok", "type abc", "suspend", "resume", "quit", ...).
  void record_line(double run_time, std::string_view action_text);

  const std::string& text() const { return text_; }
  bool ok() const { return ok_; }  // false once writing the file failed

 private:
  void write(const std::string& line);
  std::string text_;
  std::FILE* file_ = nullptr;
  bool ok_ = true;
  bool held_ = false;
  vec2 last_{0};
};

// `text` as it may go into an error line on a terminal: valid UTF-8 stays as it is, but
// control characters (C0, DEL, C1, the direction overrides) and bytes that are not UTF-8 are
// written as \xNN, and a backslash as \\, so a script file can neither move the cursor, set
// colours or the window title, nor pass one escape off as another.
std::string printable(std::string_view text);

}  // namespace eng
