// Input: SDL events into per-frame pointer and key flags (coordinates flipped to the
// bottom left and scaled to drawable pixels), run scripts parsed and played back, and
// a recorded run replayed into an identical input sequence.
#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/script.h"

using namespace eng;

namespace {

// ---- SDL events ----

SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event ev{};
  ev.type = type;
  // Motion and button data are separate members of SDL's event union, so the coordinates have to
  // go into the member that belongs to the type. Types other than SDL_MOUSEMOTION are filled in as
  // left button events.
  if (type == SDL_MOUSEMOTION) {
    ev.motion.x = x;
    ev.motion.y = y;
    // SDL puts SDL_TOUCH_MOUSEID here for mouse events it derives from a touch. The default of 0
    // stands for an ordinary mouse.
    ev.motion.which = which;
  } else {
    ev.button.x = x;
    ev.button.y = y;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.which = which;
  }
  return ev;
}

// Takes x and y as SDL gives them for touches: fractions of the window from 0 to 1, with y counted
// from the top. On the fixture's 1280x720 drawable, 0.25, 0.75 becomes 320 and 720 - 540 = 180.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
  SDL_Event ev{};
  ev.type = type;
  ev.tfinger.fingerId = id;
  ev.tfinger.touchId = device;
  ev.tfinger.x = x;
  ev.tfinger.y = y;
  return ev;
}

SDL_Event key(Uint32 type, SDL_Keycode k) {
  SDL_Event ev{};
  ev.type = type;
  // The keycode is filled in but no scancode is, so a handler that looked at scancodes would not
  // recognise these events.
  ev.key.keysym.sym = k;
  return ev;
}

// Packs the flags down, held, up and the position into one string, such as "DH- 200 620", so that
// whole runs can be compared as lists of strings. fmt prints floating-point numbers in their
// shortest round-trip form, so a slightly different position gives a different line.
std::string pointer_line(const InputState& s) {
  return fmt::format("{}{}{} {} {}", s.pointer_down ? 'D' : '-', s.pointer_held ? 'H' : '-', s.pointer_up ? 'U' : '-',
                     s.pointer_position.x, s.pointer_position.y);
}

struct Sdl : ::testing::Test {
  Engine e;
  // Borrowed: the engine owns the module after SetUp, and this pointer is good for as long as that
  // module stays installed.
  SdlInput* in = nullptr;
  void SetUp() override {
    set_log_quiet(true);
    auto p = std::make_unique<SdlInput>();
    in = p.get();
    // These two sizes give the numbers expected below: x is doubled, y is doubled and taken from
    // 720. A mouse at 100, 50 becomes 200 and 720 - 100 = 620.
    in->set_sizes({640, 360}, {1280, 720});  // a HiDPI window: 2 pixels a point
    e.modules().input = std::move(p);
  }
  // Hands over all events first and then runs one engine frame, so everything in the list falls
  // between two samples. An empty list is a frame in which nothing new happened, which is how the
  // tests look for flags that should expire or be delayed.
  std::string frame(std::initializer_list<SDL_Event> evs) {
    for (const SDL_Event& ev : evs) in->handle_event(ev);
    e.frame(1.0 / 60);
    return pointer_line(e.input());
  }
};

TEST_F(Sdl, MouseIsFlippedAndScaledAndAPressInsideOneFrameStillShows) {
  EXPECT_EQ(frame({mouse(SDL_MOUSEBUTTONDOWN, 100, 50)}), "DH- 200 620");
  // Two motions in one frame leave the last position: 120 * 2 = 240 and 720 - 70 * 2 = 580.
  EXPECT_EQ(frame({mouse(SDL_MOUSEMOTION, 110, 60), mouse(SDL_MOUSEMOTION, 120, 70)}), "-H- 240 580");
  EXPECT_EQ(frame({mouse(SDL_MOUSEBUTTONUP, 120, 70)}), "--U 240 580");
  // The up flag lasts one frame, while the position stays where the pointer was last seen.
  EXPECT_EQ(frame({}), "--- 240 580");
  // Down and up between two samples: down in this frame, up in the next.
  EXPECT_EQ(frame({mouse(SDL_MOUSEBUTTONDOWN, 10, 10), mouse(SDL_MOUSEBUTTONUP, 10, 10)}), "DH- 20 700");
  // No event arrives in this frame; the release comes from the one held back in the frame before.
  // Applying both at once would have hidden the click from code that polls once a frame.
  EXPECT_EQ(frame({}), "--U 20 700");
  EXPECT_EQ(frame({}), "--- 20 700");
}

TEST_F(Sdl, TouchesUseTheFirstFingerAndTheMultiTouchSwitch) {
  // Mouse events SDL makes up from touches are dropped; the finger itself counts.
  EXPECT_EQ(frame({finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f), mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID)}),
            "DH- 320 180");
  // Had the made-up mouse press counted, the pointer would have landed on 2 718 instead of the
  // finger's 320 180.
  EXPECT_EQ(e.input().touch_count, 1);
  frame({finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f), finger(SDL_FINGERMOTION, 8, 0.6f, 0.5f)});  // a second finger
  EXPECT_EQ(e.input().touch_count, 2);
  EXPECT_EQ(pointer_line(e.input()), "-H- 320 180");  // the second finger does not move the pointer
  // The lifting event carries its own position, y 0.5 instead of the 0.75 of the touch down, and
  // the pointer takes it: 720 - 360 = 360. Finger 8 is still down, yet the pointer is released and
  // not handed over to it.
  EXPECT_EQ(frame({finger(SDL_FINGERUP, 7, 0.25f, 0.5f)}), "--U 320 360");
  EXPECT_EQ(e.input().touch_count, 1);
  frame({finger(SDL_FINGERUP, 8, 0.5f, 0.5f)});
  EXPECT_EQ(e.input().touch_count, 0);

  // Set on the engine's input state between frames, after all fingers are up, so the switch is
  // tested from a clean start with no touch carried over.
  e.input_mut().multi_touch = false;
  frame({finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f), finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f)});
  EXPECT_EQ(e.input().touch_count, 1);
  // Finger 2 was never counted, so its lifting must neither lower the count nor release the
  // pointer that finger 1 still holds.
  frame({finger(SDL_FINGERUP, 2, 0.9f, 0.9f)});  // the ignored finger changes nothing
  EXPECT_TRUE(e.input().pointer_held);
  EXPECT_EQ(e.input().touch_count, 1);
}

TEST_F(Sdl, KeysByNameWithTheSameOneFrameRule) {
  frame({key(SDL_KEYDOWN, SDLK_ESCAPE)});
  EXPECT_TRUE(e.input().key_down("Escape"));
  EXPECT_TRUE(e.input().key_held("Escape"));
  // Without a new event the down flag expires after its one frame, but the key stays held until
  // its own key-up arrives.
  frame({});
  EXPECT_FALSE(e.input().key_down("Escape"));
  EXPECT_TRUE(e.input().key_held("Escape"));
  frame({key(SDL_KEYUP, SDLK_ESCAPE)});
  EXPECT_FALSE(e.input().key_held("Escape"));

  // Pressed and let go between two samples: the key still reads as down and held for this frame,
  // and the release takes effect in the next. Names are SDL's, so SDLK_a is asked for as "A".
  frame({key(SDL_KEYDOWN, SDLK_a), key(SDL_KEYUP, SDLK_a)});
  EXPECT_TRUE(e.input().key_down("A"));
  EXPECT_TRUE(e.input().key_held("A"));
  frame({});
  EXPECT_FALSE(e.input().key_held("A"));

  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof(text.text.text), "%s", "ok");
  // No frame runs here: typed text can be taken as soon as the event is handled. Taking it empties
  // the buffer, hence the second, empty result.
  in->handle_event(text);
  EXPECT_EQ(in->take_text(), "ok");
  EXPECT_EQ(in->take_text(), "");
}

// ---- parsing ----

struct FormCase {
  // The script line to parse; the fields after it are what the parsed event must hold. Fields an
  // action has no use for are expected at their defaults, 0 or empty.
  const char* line;
  ScriptAction action;
  double time, x, y;
  const char* text;
  // Filled by the relative form "clock +", while ticks belongs to the absolute form "clock =".
  double seconds;
  std::int64_t ticks;
};

TEST(ScriptParse, EveryActionForm) {
  // Some rows also pin down details of the syntax. A # inside a word stays in the text
  // ("world#2"), one after spaces starts a comment, file names may contain spaces, and a leading
  // tab or trailing carriage return is dropped.
  const FormCase cases[] = {
      {"at 0 tap 640 360", ScriptAction::tap, 0, 640, 360, "", 0, 0},
      {"at 1.25 press 10.5 20", ScriptAction::press, 1.25, 10.5, 20, "", 0, 0},
      {"at 2 move 11 21   # trailing comment", ScriptAction::move, 2, 11, 21, "", 0, 0},
      {"at 3 release 12 22", ScriptAction::release, 3, 12, 22, "", 0, 0},
      {"at 4 click btn_start", ScriptAction::click, 4, 0, 0, "btn_start", 0, 0},
      {"at 5 type hello world#2  # a comment", ScriptAction::type, 5, 0, 0, "hello world#2", 0, 0},
      {"at 6 suspend", ScriptAction::suspend, 6, 0, 0, "", 0, 0},
      {"at 6 resume", ScriptAction::resume, 6, 0, 0, "", 0, 0},
      {"at 7 clock +3600.5", ScriptAction::clock_add, 7, 0, 0, "", 3600.5, 0},
      {"at 0 clock =1700000000", ScriptAction::clock_set, 0, 0, 0, "", 0, 1700000000},
      {"at 8 screenshot shots/a b.png", ScriptAction::screenshot, 8, 0, 0, "shots/a b.png", 0, 0},
      {"\tat 9 quit\r", ScriptAction::quit, 9, 0, 0, "", 0, 0},
      // Keys by SDL's name in any case, written back in SDL's own, modifiers first.
      {"at 10 key Tab", ScriptAction::key, 10, 0, 0, "Tab", 0, 0},
      {"at 10 key shift+tab", ScriptAction::key, 10, 0, 0, "Shift+Tab", 0, 0},
      {"at 10 key Keypad Enter  # with a space in its name", ScriptAction::key, 10, 0, 0, "Keypad Enter", 0, 0},
      {"at 10 key Ctrl+Shift+left", ScriptAction::key, 10, 0, 0, "Ctrl+Shift+Left", 0, 0},
      {"at 10 key a", ScriptAction::key, 10, 0, 0, "A", 0, 0},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.line);
    std::string err;
    auto s = parse_script(c.line, err);
    // ASSERT leaves the test at once, so the result is not dereferenced when parsing failed; the
    // rows after a failing one are then not run.
    ASSERT_TRUE(s) << err;
    ASSERT_EQ(s->events.size(), 1u);
    const ScriptEvent& ev = s->events[0];
    EXPECT_EQ(ev.action, c.action);
    // Exact comparison works because the times and coordinates in the table, such as 1.25 and
    // 10.5, have exact binary values.
    EXPECT_EQ(ev.time, c.time);
    EXPECT_EQ(ev.x, c.x);
    EXPECT_EQ(ev.y, c.y);
    EXPECT_EQ(ev.text, c.text);
    EXPECT_EQ(ev.seconds, c.seconds);
    EXPECT_EQ(ev.ticks, c.ticks);
    EXPECT_EQ(ev.line, 1);
  }
}

TEST(ScriptParse, CommentsBlankLinesAndTheSeed) {
  std::string err;
  auto s = parse_script("# seed 42\n\n   # a note\n# seed of doubt is just a comment\nat 1 quit\n", err);
  ASSERT_TRUE(s) << err;
  EXPECT_EQ(s->seed, std::optional<std::uint64_t>(42));
  ASSERT_EQ(s->events.size(), 1u);
  // Blank lines and comments count towards the line number, so messages match what an editor
  // shows: quit stands on the fifth line.
  EXPECT_EQ(s->events[0].line, 5);
  auto none = parse_script("at 1 quit", err);
  // A script without a seed line gives an empty optional, which callers can tell apart from a seed
  // of 0.
  EXPECT_FALSE(none->seed.has_value());
}

TEST(ScriptParse, BadLinesNameTheirNumberAndText) {
  // Each bad line is paired with the reason expected for it. The clock rows probe the limits:
  // 3155378976000000000 is one tick above the highest value allowed.
  const std::pair<const char*, const char*> cases[] = {
      {"at 1 jump 3 4", "unknown action 'jump'"},
      {"tap 1 2", "expected 'at SECONDS ACTION'"},
      {"at soon tap 1 2", "bad time"},
      {"at -1 quit", "bad time"},
      {"at 1", "missing action"},
      {"at 1 tap 1", "'tap' takes X Y"},
      {"at 1 move 1 2 3", "'move' takes X Y"},
      {"at 1 press x 2", "'press' takes X Y"},
      {"at 1 click", "'click' needs NAME"},
      {"at 1 type   # only a comment", "'type' needs TEXT"},
      {"at 1 screenshot", "'screenshot' needs FILE"},
      {"at 1 quit now", "'quit' takes nothing"},
      {"at 1 key", "'key' takes a key name such as Tab, Shift+Tab, Return, Space, Escape or Left"},
      {"at 1 key Retrun", "'key' takes a key name such as Tab, Shift+Tab, Return, Space, Escape or Left"},
      {"at 1 key Shift+", "'key' takes a key name such as Tab, Shift+Tab, Return, Space, Escape or Left"},
      {"at 1 key Shift+Shift+Tab", "'key' takes a key name such as Tab, Shift+Tab, Return, Space, Escape or Left"},
      {"at 1 clock 5", "'clock' takes +SECONDS or =TICKS"},
      {"at 1 clock =1.5", "'clock =' needs whole TICKS"},
      {"at 1 clock +soon", "'clock +' needs SECONDS"},
      // Beyond what a time stamp can hold: the clock would overflow.
      {"at 1 clock +1e300", "'clock +' takes at most 315537897600 seconds (10000 years)"},
      {"at 1 clock =-9223372036854775808", "'clock =' takes TICKS from 0 to 3155378975999999999 (years 1 to 9999)"},
      {"at 1 clock =3155378976000000000", "'clock =' takes TICKS from 0 to 3155378975999999999 (years 1 to 9999)"},
  };
  for (const auto& [bad, why] : cases) {
    SCOPED_TRACE(bad);
    std::string err;
    // The bad line is put fourth, behind a good event, a blank line and a comment, and before
    // another good event. One mistake must reject the whole script, not just drop the line.
    const std::string text = std::string("at 0 tap 1 1\n\n# fine so far\n") + bad + "\nat 9 quit\n";
    EXPECT_FALSE(parse_script(text, err));
    // The line is quoted in full after the reason, including any trailing comment.
    EXPECT_EQ(err, fmt::format("line 4: {}: {}", why, bad));
  }
}

// A bad line is shown in the error, but a script file must not reach the terminal with it:
// control characters (colours, the window title, cursor moves) come out as \xNN.
TEST(ScriptParse, ErrorsShowControlCharactersEscaped) {
  struct Case {
    std::string line;
    std::string shown;
  };
  // A hex escape in a C++ literal takes in all hex digits that follow, so "\x9b" and "2J" are
  // written as two literals; joined, the 2 would become part of the escape. Backslashes in the
  // input come out doubled, which keeps a typed \x1b distinct from a real escape byte.
  const Case cases[] = {
      {"at 1 jump \x1b]0;owned\x07", "line 1: unknown action 'jump': at 1 jump \\x1b]0;owned\\x07"},
      {"at 1 \x1b[31mjump", "line 1: unknown action '\\x1b[31mjump': at 1 \\x1b[31mjump"},
      {"at 1 tap 1 \x9b"
       "2J",
       "line 1: 'tap' takes X Y: at 1 tap 1 \\x9b2J"},  // a lone C1 byte
      {"at 1 tap 1 \xc2\x9b"
       "2J",
       "line 1: 'tap' takes X Y: at 1 tap 1 \\xc2\\x9b2J"},  // C1 as UTF-8
      {"at 1 quit \xe2\x80\xae"
       "tixe",
       "line 1: 'quit' takes nothing: at 1 quit \\xe2\\x80\\xaetixe"},         // bidi
      {"at 1 quit \\x1b", "line 1: 'quit' takes nothing: at 1 quit \\\\x1b"},  // a backslash stays unmistakable
      {"at 1 quit \x7f\x01", "line 1: 'quit' takes nothing: at 1 quit \\x7f\\x01"},
      {"at 1 quit リュウグウ", "line 1: 'quit' takes nothing: at 1 quit リュウグウ"},  // text stays as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    std::string err;
    EXPECT_FALSE(parse_script(c.line, err));
    EXPECT_EQ(err, c.shown);
  }
}

TEST(ScriptParse, LoadRefusesAFolder) {
  std::string err;
  // The temporary directory serves as a folder that exists on any machine. On some systems a
  // folder opens like a file and fails only on reading, so the error has to name the cause.
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  EXPECT_FALSE(load_script(folder, err));
  EXPECT_NE(err.find("is a folder"), std::string::npos) << err;
}

TEST(ScriptParse, DuePopsInFileOrderAtOrAfterTheirTime) {
  std::string err;
  auto s = parse_script("at 0 tap 1 1\nat 0.5 click a\nat 0.5 click b\nat 0.3 click c\nat 1 quit\n", err);
  ASSERT_TRUE(s) << err;
  // Turns events back into script wording without their times, so the order can be compared as
  // text.
  auto names = [](const std::vector<ScriptEvent>& v) {
    std::vector<std::string> n;
    for (const ScriptEvent& e : v) n.push_back(e.action_text());
    return n;
  };
  using N = std::vector<std::string>;
  EXPECT_EQ(names(s->due(0)), (N{"tap 1 1"}));
  // Events are removed as they are returned, so the tap at 0 does not come up again.
  EXPECT_EQ(names(s->due(0.49)), N{});
  EXPECT_EQ(names(s->due(0.5)), (N{"click a", "click b", "click c"}));  // c waits behind b
  EXPECT_FALSE(s->finished());
  // The slack makes up for rounding in recorded times. A frame at 1/60 s is written as 0.016667,
  // slightly later than the real 0.0166666...; without slack its event would miss that frame and
  // play one frame late.
  EXPECT_EQ(names(s->due(0.9999995)), (N{"quit"}));  // six written decimals: a microsecond of slack
  EXPECT_TRUE(s->finished());
}

TEST(ScriptParse, LoadReportsMissingFiles) {
  std::string err;
  EXPECT_FALSE(load_script("/nonexistent/run.txt", err));
  EXPECT_NE(err.find("/nonexistent/run.txt"), std::string::npos);
}

// ---- playback and recording ----

struct Log : Behaviour {
  // Must be set before the first update, which writes through it unchecked, and the vector has to
  // outlive the frames that are run.
  std::vector<std::string>* out = nullptr;
  // Logs from inside update, so the lines show the input as game code sees it during the frame,
  // not after it.
  void update() override { out->push_back(pointer_line(engine().input())); }
};

TEST(ScriptPlayback, TapIsAPressThenAReleaseInTheNextFrame) {
  Engine e;
  auto* in = new ScriptInput();
  // The engine takes ownership here; the raw pointer is kept for feeding events later.
  e.modules().input.reset(in);
  std::vector<std::string> log;
  GameObject& o = e.make_object("log");
  o.add<Log>().out = &log;
  e.awaken(o);
  ScriptEvent tap;
  tap.action = ScriptAction::tap;
  tap.x = 100;
  tap.y = 20;  // from the top of a 720 high screen
  in->feed(tap);
  // Three frames for one fed event: the press, the release that the tap brings by itself, and an
  // idle frame that shows both flags gone.
  for (int i = 0; i < 3; ++i) e.frame(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"DH- 100 700", "--U 100 700", "--- 100 700"}));
}

// A scripted key is down in its frame with its modifier held, held no more in the next.
TEST(ScriptPlayback, KeysGoDownInTheirFrameWithTheirModifiers) {
  Engine e;
  auto* in = new ScriptInput();
  e.modules().input.reset(in);
  ScriptEvent k;
  k.action = ScriptAction::key;
  // Fed directly, without the parser, so the text is already in the spelling the parser would
  // produce.
  k.text = "Shift+Tab";
  in->feed(k);
  e.frame(1.0 / 60);
  EXPECT_TRUE(e.input().key_down("Tab"));
  EXPECT_FALSE(e.input().key_down("Left Shift"));
  EXPECT_TRUE(e.input().key_held("Left Shift"));
  e.frame(1.0 / 60);
  EXPECT_FALSE(e.input().key_down("Tab"));
  EXPECT_FALSE(e.input().key_held("Tab"));
  EXPECT_FALSE(e.input().key_held("Left Shift"));
}

TEST(ScriptPlayback, ScriptedPointerRidesOnLiveInput) {
  Engine e;
  auto live = std::make_unique<SdlInput>();
  // The reference is taken before ownership moves into the ScriptInput, so the test can go on
  // sending live events to the wrapped module.
  SdlInput& sdl = *live;
  auto* in = new ScriptInput(std::move(live));
  e.modules().input.reset(in);
  sdl.handle_event(key(SDL_KEYDOWN, SDLK_SPACE));
  sdl.handle_event(mouse(SDL_MOUSEMOTION, 5, 5));
  ScriptEvent press;
  press.action = ScriptAction::press;
  press.x = 40;
  press.y = 700;
  in->feed(press);
  e.frame(1.0 / 60);
  EXPECT_TRUE(e.input().key_down("Space"));         // keys from SDL
  EXPECT_EQ(pointer_line(e.input()), "DH- 40 20");  // the script's pointer wins
  sdl.handle_event(mouse(SDL_MOUSEMOTION, 6, 6));
  e.frame(1.0 / 60);
  EXPECT_EQ(pointer_line(e.input()), "-H- 40 20");  // while held by the script
  // A copy of the press keeps its coordinates, so the release happens at the same point, 40 and
  // 720 - 700 = 20.
  ScriptEvent release = press;
  release.action = ScriptAction::release;
  in->feed(release);
  e.frame(1.0 / 60);
  // The script keeps the pointer through the release frame; the live mouse, last at 6 6, would
  // have shown 6 714. It takes over in the frame after.
  EXPECT_EQ(pointer_line(e.input()), "--U 40 20");
  sdl.handle_event(mouse(SDL_MOUSEMOTION, 7, 7));
  e.frame(1.0 / 60);
  EXPECT_EQ(pointer_line(e.input()), "--- 7 713");  // back to the live mouse
}

TEST(ScriptRecording, LinesGoToTheFileAsTheyCome) {
  set_log_quiet(true);
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "oarfish_record_test.txt";
  {
    ScriptRecorder rec(12, 3, file);
    EXPECT_TRUE(rec.ok());
    rec.record_line(0.5, "click btn");
    std::ifstream in(file);  // already there before the recorder closes
    std::stringstream ss;
    ss << in.rdbuf();
    // The recorder's first argument becomes the clock line and its second the seed line, both
    // written before any event. Event times have six decimals.
    EXPECT_EQ(ss.str(), "at 0 clock =12\n# seed 3\nat 0.500000 click btn\n");
  }
  std::filesystem::remove(file);
  // The folder does not exist, so the file cannot be opened. That shows in ok(), but recording
  // goes on in memory.
  ScriptRecorder bad(0, 0, "/nonexistent/dir/run.txt");
  EXPECT_FALSE(bad.ok());
  bad.record_line(1, "quit");  // still kept in memory
  EXPECT_NE(bad.text().find("at 1.000000 quit"), std::string::npos);
}

TEST(ScriptRecording, RecordedLinesParseBackToTheSameEvents) {
  ScriptRecorder rec(1700000000, 99);
  std::vector<ScriptEvent> made;
  // Records an event through its own action_text and keeps the original, so the parsed result can
  // be compared with what went in.
  auto add = [&](double t, ScriptAction a, std::string text = {}, double secs = 0, std::int64_t ticks = 0) {
    ScriptEvent ev;
    ev.time = t;
    ev.action = a;
    ev.text = std::move(text);
    ev.seconds = secs;
    ev.ticks = ticks;
    ev.x = a == ScriptAction::tap ? 0.1 : 0;
    // Many digits on purpose: rounding in the written coordinates would make the action texts
    // differ after parsing.
    ev.y = a == ScriptAction::tap ? 719.9000000014901 : 0;
    rec.record_line(t, ev.action_text());
    made.push_back(ev);
  };
  add(0.016667, ScriptAction::click, "btn_ok");
  add(1.5, ScriptAction::type, "name with spaces");
  add(2.25, ScriptAction::suspend);
  add(2.25, ScriptAction::clock_add, {}, 7200.25);
  add(2.25, ScriptAction::clock_set, {}, 0, 0);  // the first tick of year 1, the lowest a stamp holds
  add(2.25, ScriptAction::resume);
  add(3, ScriptAction::tap);
  add(3.5, ScriptAction::screenshot, "out.png");
  add(4, ScriptAction::quit);

  const std::string& text = rec.text();
  EXPECT_EQ(text.substr(0, text.find('\n')), "at 0 clock =1700000000");
  std::string err;
  auto s = parse_script(text, err);
  ASSERT_TRUE(s) << err;
  EXPECT_EQ(s->seed, std::optional<std::uint64_t>(99));
  // One more than was added, because the recorder's opening clock line parses as an event. The
  // seed line is a comment and adds none.
  ASSERT_EQ(s->events.size(), made.size() + 1);
  EXPECT_EQ(s->events[0].action, ScriptAction::clock_set);
  EXPECT_EQ(s->events[0].ticks, 1700000000);
  for (std::size_t i = 0; i < made.size(); ++i) {
    const ScriptEvent& a = made[i];
    const ScriptEvent& b = s->events[i + 1];
    SCOPED_TRACE(a.action_text());
    EXPECT_EQ(b.action, a.action);
    // Six written decimals round a time by at most half a microsecond.
    EXPECT_NEAR(b.time, a.time, 5e-7);
    EXPECT_EQ(b.action_text(), a.action_text());
  }
}

TEST(ScriptRecording, ARecordedRunReplaysIntoTheSameInput) {
  set_log_quiet(true);
  // What the user does in each frame of the live run, and the frame's length.
  struct Frame {
    double dt;
    std::vector<SDL_Event> events;
  };
  // The frame lengths differ, so playback has to follow the recorded times and cannot get by on
  // counting equal frames. The list includes a click inside one frame and a finger landing in the
  // same frame in which another lifts.
  const std::vector<Frame> live = {
      {1.0 / 60, {}},
      {1.0 / 60, {mouse(SDL_MOUSEBUTTONDOWN, 100, 50)}},
      {1.0 / 30, {mouse(SDL_MOUSEMOTION, 101, 52)}},
      {1.0 / 60, {mouse(SDL_MOUSEMOTION, 101, 52)}},  // no change: no line
      {1.0 / 45, {mouse(SDL_MOUSEBUTTONUP, 101, 52)}},
      {1.0 / 60, {mouse(SDL_MOUSEBUTTONDOWN, 7, 9), mouse(SDL_MOUSEBUTTONUP, 7, 9)}},
      {1.0 / 60, {}},
      {0.1, {finger(SDL_FINGERDOWN, 3, 0.123456f, 0.654321f)}},
      {1.0 / 60, {finger(SDL_FINGERMOTION, 3, 0.2f, 0.333333f)}},
      {1.0 / 60, {finger(SDL_FINGERUP, 3, 0.2f, 0.333333f), finger(SDL_FINGERDOWN, 4, 0.9f, 0.1f)}},
      {1.0 / 60, {finger(SDL_FINGERUP, 4, 0.9f, 0.1f)}},
      {1.0 / 60, {}},
      // The keys the game navigates by are recorded, Shift with them; others are not.
      {1.0 / 60, {key(SDL_KEYDOWN, SDLK_TAB), key(SDL_KEYUP, SDLK_TAB)}},
      {1.0 / 60, {key(SDL_KEYDOWN, SDLK_LSHIFT), key(SDL_KEYDOWN, SDLK_TAB)}},
      {1.0 / 60, {key(SDL_KEYUP, SDLK_TAB), key(SDL_KEYUP, SDLK_LSHIFT), key(SDL_KEYDOWN, SDLK_RETURN)}},
      {1.0 / 60, {key(SDL_KEYUP, SDLK_RETURN), key(SDL_KEYDOWN, SDLK_q)}},
      {1.0 / 60, {}},
  };

  // Builds both engines the same way, with the same screen size and logging object, so that the
  // input module is the one thing that differs between the runs.
  auto make = [](std::unique_ptr<InputModule> input, std::vector<std::string>& log) {
    auto e = std::make_unique<Engine>();
    e->set_screen_size({1280, 720});
    e->modules().input = std::move(input);
    GameObject& o = e->make_object("log");
    o.add<Log>().out = &log;
    e->awaken(o);
    return e;
  };

  std::vector<std::string> recorded_log;
  auto sdl = std::make_unique<SdlInput>();
  SdlInput& sdl_in = *sdl;
  sdl_in.set_sizes({640, 360}, {1280, 720});
  auto a = make(std::move(sdl), recorded_log);
  ScriptRecorder rec(1700000000, 5);
  double run_time = 0;
  for (const Frame& f : live) {
    for (const SDL_Event& ev : f.events) sdl_in.handle_event(ev);
    a->frame(f.dt);
    // Recorded after the frame, when the input has been sampled, but stamped with the time at
    // which the frame began. The replay asks for due events at that same time before its frame;
    // adding dt first would shift each action one frame later.
    rec.record_input(a->input(), run_time, a->screen_size());
    run_time += f.dt;
  }
  // Stamped with the time after the last frame, so in the replay it falls due once the loop is
  // over and is picked up there.
  rec.record_line(run_time, "quit");

  std::string err;
  auto script = parse_script(rec.text(), err);
  ASSERT_TRUE(script) << err << "\n" << rec.text();
  std::vector<std::string> replay_log;
  auto* scripted = new ScriptInput();
  auto b = make(std::unique_ptr<InputModule>(scripted), replay_log);
  run_time = 0;
  bool quit = false;
  for (const Frame& f : live) {
    // Events are fed before the frame that should show them. Adding the same frame lengths in the
    // same order gives the same run_time values as in the recording.
    for (const ScriptEvent& ev : script->due(run_time)) scripted->feed(ev);
    b->frame(f.dt);
    run_time += f.dt;
  }
  for (const ScriptEvent& ev : script->due(run_time)) quit = quit || ev.action == ScriptAction::quit;
  EXPECT_TRUE(quit);
  EXPECT_EQ(replay_log, recorded_log) << rec.text();
  // The live run did move, press and release: the comparison is not of empty runs.
  EXPECT_NE(std::find(recorded_log.begin(), recorded_log.end(), "--U 202 616"), recorded_log.end());
  std::vector<std::string> keys;
  for (const ScriptEvent& ev : script->events)
    if (ev.action == ScriptAction::key) keys.push_back(ev.text);
  // One entry for each press and none for releases. Shift appears as part of the Tab it was held
  // for, and q is left out.
  EXPECT_EQ(keys, (std::vector<std::string>{"Tab", "Shift+Tab", "Return"})) << rec.text();
}

}  // namespace
