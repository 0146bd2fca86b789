/*
 * Reads, replays and records scripts of timed input, one event a line. parse_script turns text
 * into events, stopping at the first bad line with a message, and load_script feeds it a file;
 * Script::due then hands the events out as the run time reaches them. ScriptRecorder goes the
 * other way, turning live input into lines of the same form through ScriptEvent::action_text. The
 * wording in action_text and the grammar in parse_script must therefore change together, or
 * recordings stop reading back.
 */
#include "platform/script.h"

#include <SDL.h>
#include <fmt/format.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/log.h"
#include "platform/timestamp.h"

namespace eng {

namespace {

// Recorded times are rounded to six decimals and may land just after the frame they came from:
// 1.2345678 is written as 1.234568. Without the slack such an event would wait for the next frame.
constexpr double due_slack = 1e-6;

// Dropping '\r' as well lets files with Windows line ends parse. The result is a view into the
// caller's text, not a copy.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A '#' at the start of a line or after blank space starts a comment ("type a#b" keeps it).
std::string_view strip_comment(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] == '#' && (i == 0 || s[i - 1] == ' ' || s[i - 1] == '\t')) return s.substr(0, i);
  return s;
}

// Splits off the first word.
std::string_view next_word(std::string_view& s) {
  // `s` is left trimmed at both ends, so callers can test it with empty() to find surplus words.
  // Once nothing is left, the word returned is empty.
  s = trim(s);
  std::size_t end = 0;
  while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
  std::string_view w = s.substr(0, end);
  s = trim(s.substr(end));
  return w;
}

bool parse_double(std::string_view w, double& out) {
  if (w.empty()) return false;
  // strtod needs a terminated string, which a view does not promise.
  const std::string tmp(w);
  char* end = nullptr;
  // strtod sets errno only on failure, so an old value has to be cleared first. The checks below
  // turn away trailing characters ("1.5x"), values out of range ("1e999") and the words "inf" and
  // "nan", which strtod itself accepts.
  errno = 0;
  out = std::strtod(tmp.c_str(), &end);
  return end == tmp.c_str() + tmp.size() && errno == 0 && std::isfinite(out);
}

bool parse_int64(std::string_view w, std::int64_t& out) {
  // from_chars does not take a leading plus sign.
  if (!w.empty() && w.front() == '+') w.remove_prefix(1);
  if (w.empty()) return false;
  auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
  return ec == std::errc() && p == w.data() + w.size();
}

bool parse_uint64(std::string_view w, std::uint64_t& out) {
  if (w.empty()) return false;
  // from_chars accepts no minus sign for an unsigned type, so "-1" fails here instead of wrapping
  // round to a huge number.
  auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
  return ec == std::errc() && p == w.data() + w.size();
}

struct ActionName {
  std::string_view word;
  ScriptAction action;
};
// "clock" stands here for both of its forms; parse_script changes the action to clock_set when the
// argument starts with '='.
constexpr ActionName action_names[] = {
    {"tap", ScriptAction::tap},         {"press", ScriptAction::press},           {"move", ScriptAction::move},
    {"release", ScriptAction::release}, {"click", ScriptAction::click},           {"type", ScriptAction::type},
    {"key", ScriptAction::key},         {"suspend", ScriptAction::suspend},       {"resume", ScriptAction::resume},
    {"clock", ScriptAction::clock_add}, {"screenshot", ScriptAction::screenshot}, {"quit", ScriptAction::quit},
};

// Shortest text that reads back as the same double.
std::string number(double v) { return fmt::format("{}", v); }

}  // namespace

// Makes text fit to show on one line of a message: control characters and bytes that are not valid
// UTF-8 come out as \x escapes, other characters unchanged. A backslash is doubled, so real text
// cannot be mistaken for an escape.
std::string printable(std::string_view text) {
  std::string out;
  const auto hex = [&out](std::string_view bytes) {
    for (char c : bytes) out += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      if (b < 0x20 || b == 0x7f)
        hex(text.substr(i, 1));
      else if (b == '\\')
        out += "\\\\";
      else
        out.push_back(char(b));
      ++i;
      continue;
    }
    // Length and first code point of a UTF-8 sequence; anything malformed goes byte by byte.
    const std::size_t n = b >= 0xf0 && b <= 0xf4 ? 4 : b >= 0xe0 ? (b <= 0xef ? 3 : 0) : b >= 0xc2 ? 2 : 0;
    // The lead byte gives its low 5, 4 or 3 bits and each following byte adds 6. For e2 82 ac the
    // value goes 0x2, 0x82, 0x20ac.
    char32_t cp = n == 2 ? b & 0x1f : n == 3 ? b & 0x0f : b & 0x07;
    // A sequence cut off by the end of the text counts as malformed, and the loop below never
    // reads past the end.
    bool ok = n != 0 && i + n <= text.size();
    for (std::size_t k = 1; ok && k < n; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      ok = (c & 0xc0) == 0x80;
      cp = (cp << 6) | (c & 0x3f);
    }
    // Refuses code points written longer than needed (e0 80 af would be a plain '/'), those above
    // 0x10ffff and the surrogates. Two-byte forms need no such test, as lead bytes c0 and c1
    // already gave n = 0.
    ok = ok && !(n == 3 && cp < 0x800) && !(n == 4 && (cp < 0x10000 || cp > 0x10ffff)) &&
         !(cp >= 0xd800 && cp <= 0xdfff);
    if (!ok) {
      // Only one byte is used up, so a good character right after a broken sequence is still read
      // as itself.
      hex(text.substr(i, 1));
      ++i;
      continue;
    }
    // The C1 controls, and the marks that change text direction, which could make a line display
    // in another order than it is stored.
    const bool control = (cp >= 0x80 && cp <= 0x9f) || (cp >= 0x202a && cp <= 0x202e) || (cp >= 0x2066 && cp <= 0x2069);
    if (control)
      hex(text.substr(i, n));
    else
      out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

// Gives what follows "at SECONDS" in a script line. Numbers are written so that they read back as
// the same double, which keeps a replay exact.
std::string ScriptEvent::action_text() const {
  switch (action) {
    case ScriptAction::tap:
      return "tap " + number(x) + " " + number(y);
    case ScriptAction::press:
      return "press " + number(x) + " " + number(y);
    case ScriptAction::move:
      return "move " + number(x) + " " + number(y);
    case ScriptAction::release:
      return "release " + number(x) + " " + number(y);
    case ScriptAction::click:
      return "click " + text;
    case ScriptAction::type:
      return "type " + text;
    case ScriptAction::key:
      return "key " + text;
    case ScriptAction::suspend:
      return "suspend";
    case ScriptAction::resume:
      return "resume";
    case ScriptAction::clock_add:
      return "clock +" + number(seconds);
    case ScriptAction::clock_set:
      return "clock =" + std::to_string(ticks);
    case ScriptAction::screenshot:
      return "screenshot " + text;
    case ScriptAction::quit:
      return "quit";
  }
  // Reached only by a value outside the enum.
  return "quit";
}

namespace {

// The modifier as spelled in a script, and the name of the key held down for it.
struct Modifier {
  std::string_view prefix, key;
};
constexpr Modifier modifiers[] = {{"Shift+", "Left Shift"}, {"Ctrl+", "Left Ctrl"}, {"Alt+", "Left Alt"}};

bool starts_with_nocase(std::string_view s, std::string_view p) {
  if (s.size() < p.size()) return false;
  // tolower is undefined for negative values, which a plain char may hold for non-ASCII bytes;
  // hence the casts.
  for (std::size_t i = 0; i < p.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(p[i]))) return false;
  return true;
}

}  // namespace

// Brings a key to the one spelling that keys_of relies on: "shift+tab" becomes "Shift+Tab".
// Modifiers keep the order they were written in. An unknown key or a repeated modifier gives an
// empty string, which parse_script reports as an error.
std::string canonical_key(std::string_view spec) {
  std::string out;
  spec = trim(spec);
  // Passes repeat until one finds no modifier, so they may come in any order. The size test keeps
  // a prefix with nothing after it from being taken, so the key's name is not left empty.
  for (bool more = true; more;) {
    more = false;
    for (const Modifier& m : modifiers)
      if (starts_with_nocase(spec, m.prefix) && spec.size() > m.prefix.size()) {
        if (out.find(m.prefix) != std::string::npos) return {};  // "Shift+Shift+Tab"
        out += m.prefix;
        spec.remove_prefix(m.prefix.size());
        more = true;
      }
  }
  const SDL_Keycode k = SDL_GetKeyFromName(std::string(spec).c_str());
  if (k == SDLK_UNKNOWN) return {};
  // Going to the key code and back replaces the user's spelling with SDL's own.
  const std::string name = SDL_GetKeyName(k);
  if (name.empty()) return {};
  return out + name;
}

// The main key comes first, then its modifiers: "Ctrl+Shift+Tab" gives "Tab", "Left Ctrl", "Left
// Shift". Prefixes are matched by exact case, so the text should have been through canonical_key.
std::vector<std::string> keys_of(std::string_view spec) {
  std::vector<std::string> mods;
  for (bool more = true; more;) {
    more = false;
    for (const Modifier& m : modifiers)
      if (spec.starts_with(m.prefix) && spec.size() > m.prefix.size()) {
        mods.emplace_back(m.key);
        spec.remove_prefix(m.prefix.size());
        more = true;
      }
  }
  std::vector<std::string> out{std::string(spec)};
  out.insert(out.end(), mods.begin(), mods.end());
  return out;
}

// `next` moves past each event handed out, so none comes twice. Events go in file order and are
// not sorted by time: one at 2 seconds written after one at 5 waits until 5.
std::vector<ScriptEvent> Script::due(double run_time) {
  std::vector<ScriptEvent> out;
  while (next < events.size() && events[next].time <= run_time + due_slack) out.push_back(events[next++]);
  return out;
}

std::optional<Script> parse_script(std::string_view text, std::string& error) {
  Script script;
  int line_no = 0;
  std::size_t pos = 0;
  // With `<=`, empty text and the end of a text closed by a newline each give one more, empty
  // line, which is skipped. Setting pos to end + 1 is what ends the loop.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_no;
    const std::string_view shown = trim(raw);
    auto fail = [&](std::string_view why) {
      error = fmt::format("line {}: {}: {}", line_no, printable(why), printable(shown));
      return std::nullopt;
    };

    // "# seed N" is read as metadata.
    if (std::string_view c = trim(raw); !c.empty() && c.front() == '#') {
      c.remove_prefix(1);
      std::uint64_t seed;
      // The empty() test comes last, after both words have been taken. A line that does not match
      // exactly is an ordinary comment, not an error, and a later seed replaces an earlier one.
      if (next_word(c) == "seed" && parse_uint64(next_word(c), seed) && c.empty()) script.seed = seed;
      continue;
    }
    std::string_view rest = trim(strip_comment(raw));
    if (rest.empty()) continue;

    if (next_word(rest) != "at") return fail("expected 'at SECONDS ACTION'");
    ScriptEvent ev;
    ev.line = line_no;
    if (!parse_double(next_word(rest), ev.time) || ev.time < 0) return fail("bad time");
    const std::string_view verb = next_word(rest);
    if (verb.empty()) return fail("missing action");
    const ActionName* found = nullptr;
    for (const ActionName& a : action_names)
      if (a.word == verb) found = &a;
    if (!found) return fail(fmt::format("unknown action '{}'", verb));
    ev.action = found->action;

    switch (ev.action) {
      case ScriptAction::tap:
      case ScriptAction::press:
      case ScriptAction::move:
      case ScriptAction::release:
        // The || operators run left to right, so X is taken before Y, and only then is the
        // remainder checked for surplus words.
        if (!parse_double(next_word(rest), ev.x) || !parse_double(next_word(rest), ev.y) || !rest.empty())
          return fail(fmt::format("'{}' takes X Y", verb));
        break;
      case ScriptAction::click:
      case ScriptAction::screenshot:
      case ScriptAction::type:
        if (rest.empty())
          return fail(fmt::format("'{}' needs {}", verb, verb == "type" ? "TEXT" : verb == "click" ? "NAME" : "FILE"));
        // The whole remainder, so names and texts may hold spaces; blanks at either end are
        // already gone.
        ev.text = std::string(rest);
        break;
      case ScriptAction::key:
        ev.text = canonical_key(rest);
        if (ev.text.empty())
          return fail("'key' takes a key name such as Tab, Shift+Tab, Return, Space, Escape or Left");
        break;
      case ScriptAction::suspend:
      case ScriptAction::resume:
      case ScriptAction::quit:
        if (!rest.empty()) return fail(fmt::format("'{}' takes nothing", verb));
        break;
      case ScriptAction::clock_add: {
        const std::string_view arg = next_word(rest);
        // A sign alone is too short to be an argument, so substr(1) below always has something to
        // parse.
        if (!rest.empty() || arg.size() < 2) return fail("'clock' takes +SECONDS or =TICKS");
        if (arg.front() == '+') {
          if (!parse_double(arg.substr(1), ev.seconds) || ev.seconds < 0) return fail("'clock +' needs SECONDS");
          // Further than a time stamp can reach would only overflow the clock.
          if (ev.seconds > max_span_seconds)
            return fail(fmt::format("'clock +' takes at most {:.0f} seconds (10000 years)", max_span_seconds));
        } else if (arg.front() == '=') {
          ev.action = ScriptAction::clock_set;
          if (!parse_int64(arg.substr(1), ev.ticks)) return fail("'clock =' needs whole TICKS");
          if (!ticks_in_range(ev.ticks))
            return fail(fmt::format("'clock =' takes TICKS from {} to {} (years 1 to 9999)", min_ticks, max_ticks));
        } else {
          return fail("'clock' takes +SECONDS or =TICKS");
        }
        break;
      }
      // No word in action_names leads here; clock_set is only assigned inside the case above.
      case ScriptAction::clock_set:
        break;
    }
    script.events.push_back(std::move(ev));
  }
  // Clears any message the caller's string still held from before.
  error.clear();
  return script;
}

std::optional<Script> load_script(const std::filesystem::path& file, std::string& error) {
  const std::string name = printable(file.string());
  // With an error code the folder test does not throw; if it fails, the code goes on to open the
  // file, which reports its own error.
  std::error_code ec;
  // A folder opens as a stream that reads nothing, which would pass as an empty script.
  if (std::filesystem::is_directory(file, ec)) {
    error = fmt::format("{} is a folder, not a script file", name);
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("cannot read {}: {}", name, std::strerror(errno));
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // Only a real read error counts. An empty file passes and gives a script without events.
  if (in.bad()) {
    error = fmt::format("cannot read {}: {}", name, std::strerror(errno));
    return std::nullopt;
  }
  auto s = parse_script(ss.str(), error);
  if (!s) error = name + ": " + error;
  return s;
}

// ---- ScriptRecorder ----

ScriptRecorder::ScriptRecorder(std::int64_t start_ticks, std::uint64_t seed, const std::filesystem::path& file) {
  // An empty path means recording in memory only. After a failed open the lines still gather in
  // text_, with ok_ telling that the file was not written.
  if (!file.empty()) {
    file_ = std::fopen(file.string().c_str(), "w");
    if (!file_) {
      ok_ = false;
      log_error("script", "cannot write the record file {}: {}", file.string(), std::strerror(errno));
    }
  }
  // Both lines are ones parse_script understands: the clock is set at time 0, and the seed is
  // picked out of its comment.
  write(fmt::format("at 0 clock ={}", start_ticks));
  write(fmt::format("# seed {}", seed));
}

ScriptRecorder::~ScriptRecorder() {
  // write() clears file_ when it closes the file after an error, so it is not closed twice.
  if (file_) std::fclose(file_);
}

void ScriptRecorder::write(const std::string& line) {
  text_ += line;
  text_ += '\n';
  if (!file_) return;
  // Flushed after each line, so what was recorded is not left in the program's buffer if the run
  // ends abruptly. The first failure closes the file; later lines go to text_ alone.
  if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF || std::fflush(file_) != 0) {
    if (ok_) log_error("script", "writing the record file failed: {}", std::strerror(errno));
    ok_ = false;
    std::fclose(file_);
    file_ = nullptr;
  }
}

void ScriptRecorder::record_line(double run_time, std::string_view action_text) {
  // Six decimals match due_slack: rounding moves a time by at most half a microsecond.
  write(fmt::format("at {:.6f} {}", run_time, action_text));
}

void ScriptRecorder::record_input(const InputState& s, double run_time, vec2 screen) {
  for (const char* k : recorded_keys) {
    if (!s.key_down(k)) continue;
    std::string spec;
    // Either side's modifier is written as the same prefix, and keys_of turns it back into the
    // left one.
    if (s.key_held("Left Ctrl") || s.key_held("Right Ctrl")) spec += "Ctrl+";
    if (s.key_held("Left Alt") || s.key_held("Right Alt")) spec += "Alt+";
    if (s.key_held("Left Shift") || s.key_held("Right Shift")) spec += "Shift+";
    record_line(run_time, "key " + spec + k);
  }
  auto at = [&](std::string_view verb, vec2 p) {
    // From the top left, in doubles: the replay's subtraction gives back the same float.
    ScriptEvent ev;
    ev.action = verb == "press" ? ScriptAction::press : verb == "move" ? ScriptAction::move : ScriptAction::release;
    ev.x = double(p.x);
    ev.y = double(screen.y) - double(p.y);
    record_line(run_time, ev.action_text());
  };
  const vec2 p = s.pointer_position;
  // A release that came up this frame goes first (a new press may follow in the same frame).
  if (s.pointer_up && held_) {
    // Written only when held_ shows that a press was recorded before it.
    at("release", p);
    held_ = false;
  }
  if (s.pointer_down) {
    at("press", p);
    held_ = true;
    last_ = p;
  } else if (s.pointer_held && held_ && p != last_) {
    // A held pointer that stays in place adds no lines; last_ is the position most recently
    // written.
    at("move", p);
    last_ = p;
  }
  if (!s.pointer_held) held_ = false;
}

}  // namespace eng
