// The window's remembered size and fullscreen state: where the file lives, what a damaged or
// odd file gives (nothing, logged), a round trip, and the command line winning over it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/log.h"
#include "platform/window.h"

namespace fs = std::filesystem;
using eng::WindowState;

namespace {

// Checks how the window is remembered between runs: finding the file from environment values,
// reading and writing it, and merging the result with the command line. Environment lookups and
// paths are passed in, so neither the real environment nor the user's own file is touched. Folder
// gives a test an empty temporary directory and removes it at the end. Its name depends on the
// process id alone, so two of them alive at once in one process would share a directory.
struct Folder {
  fs::path path = fs::temp_directory_path() / ("oarfish-window-" + std::to_string(::getpid()));
  Folder() {
    // Process ids are used again by the system, so an earlier run that was cut off may have left
    // files here.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() { fs::remove_all(path); }
};

TEST(WindowStateFile, FollowsTheXdgRules) {
  struct Case {
    const char* xdg;   // XDG_CONFIG_HOME, nullptr: unset
    const char* home;  // HOME
    const char* file;
  };
  // With neither variable set there is no place for the file, and the answer is an empty path.
  const Case cases[] = {
      {"/cfg", "/home/u", "/cfg/oarfish/window.json"},
      {nullptr, "/home/u", "/home/u/.config/oarfish/window.json"},
      {"", "/home/u", "/home/u/.config/oarfish/window.json"},
      {"relative/cfg", "/home/u", "/home/u/.config/oarfish/window.json"},  // a relative one is ignored
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Unset variables are listed with a null value. at() throws for a name that is not listed, so
    // asking for any other variable fails the test.
    const std::map<std::string, const char*> env{{"XDG_CONFIG_HOME", c.xdg}, {"HOME", c.home}};
    EXPECT_EQ(eng::window_state_file([&](const char* n) { return env.at(n); }), fs::path(c.file));
  }
}

TEST(WindowStateFile, DamagedOrOddFilesAreIgnored) {
  eng::set_log_quiet(true);
  Folder f;
  struct Case {
    const char* what;
    const char* text;
    std::optional<WindowState> read;
  };
  // Reading is all or nothing: one missing, mistyped or out-of-range field rejects the whole file,
  // with no default put in its place. The limits are met closely, with 640 accepted and 639
  // refused.
  const Case cases[] = {
      {"a good one", R"({"width":900,"height":700,"fullscreen":true})", WindowState{900, 700, true}},
      {"the smallest window", R"({"width":640,"height":360,"fullscreen":false})", WindowState{640, 360, false}},
      {"fields in any order, more of them", R"({"fullscreen":false,"x":3,"height":800,"width":1000})",
       WindowState{1000, 800, false}},
      {"empty", "", std::nullopt},
      {"cut short", R"({"width":900,"hei)", std::nullopt},
      {"not an object", "[900, 700, true]", std::nullopt},
      {"binary junk", "\x89PNG\r\n\x1a\n\x00\x01", std::nullopt},
      {"a field missing", R"({"width":900,"height":700})", std::nullopt},
      {"a size as text", R"({"width":"900","height":700,"fullscreen":false})", std::nullopt},
      {"a size with a fraction", R"({"width":900.5,"height":700,"fullscreen":false})", std::nullopt},
      {"fullscreen as a number", R"({"width":900,"height":700,"fullscreen":1})", std::nullopt},
      {"below the minimum", R"({"width":639,"height":700,"fullscreen":false})", std::nullopt},
      {"a tiny height", R"({"width":900,"height":80,"fullscreen":false})", std::nullopt},
      {"negative", R"({"width":-900,"height":700,"fullscreen":false})", std::nullopt},
      {"past the largest", R"({"width":16385,"height":700,"fullscreen":false})", std::nullopt},
      {"huge", R"({"width":99999999999999,"height":700,"fullscreen":false})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = f.path / "window.json";
    // Overwrites the previous row's file and closes it within the statement, so the read below
    // sees this row's text alone.
    std::ofstream(file, std::ios::binary) << std::string(c.text, std::char_traits<char>::length(c.text));
    EXPECT_EQ(eng::read_window_state(file), c.read);
  }
  EXPECT_EQ(eng::read_window_state(f.path / "none.json"), std::nullopt);
  EXPECT_EQ(eng::read_window_state(f.path), std::nullopt);  // a folder
}

TEST(WindowStateFile, WrittenStateReadsBackAndMakesItsFolder) {
  Folder f;
  // Neither "deeper" nor "oarfish" exists yet, so the first write has to create both.
  const fs::path file = f.path / "deeper" / "oarfish" / "window.json";
  const WindowState states[] = {{1280, 720, false}, {720, 1280, true}, {640, 360, false}};
  // The second and third rounds write over an existing file, so replacing is tested as well as
  // creating.
  for (const WindowState& s : states) {
    ASSERT_TRUE(eng::write_window_state(file, s));
    EXPECT_EQ(eng::read_window_state(file), std::optional(s));
  }
  // No partly written file may stay beside the finished one.
  EXPECT_FALSE(fs::exists(file.string() + ".part"));
}

TEST(WindowStateFile, AnUnwritablePlaceIsReportedNotFatal) {
  eng::set_log_quiet(true);
  Folder f;
  // A plain file where a folder is needed stops even a user with full rights, which permission
  // bits would not.
  std::ofstream(f.path / "a_file") << "x";
  // Its folder would have to be a file.
  EXPECT_FALSE(eng::write_window_state(f.path / "a_file" / "window.json", {}));
  // An empty path is what window_state_file gives when no home is known, so writing to it must
  // simply return false.
  EXPECT_FALSE(eng::write_window_state({}, {}));
}

TEST(WindowStateFile, TheCommandLineWinsOverTheRememberedState) {
  struct Case {
    const char* what;
    std::optional<WindowState> remembered;
    std::optional<std::pair<int, int>> size;
    // False means the option was not given, not that a window was asked for: a remembered
    // fullscreen of true survives it.
    bool fullscreen;
    WindowState start;
  };
  // Size and fullscreen are merged separately. A remembered 900x600 fullscreen with 800x480 asked
  // for starts as 800x480, still fullscreen.
  const Case cases[] = {
      {"nothing remembered, nothing asked", std::nullopt, std::nullopt, false, {1280, 720, false}},
      {"remembered", WindowState{900, 600, true}, std::nullopt, false, {900, 600, true}},
      {"--size over the remembered size, fullscreen kept",
       WindowState{900, 600, true},
       std::pair(800, 480),
       false,
       {800, 480, true}},
      {"--fullscreen over a window", WindowState{900, 600, false}, std::nullopt, true, {900, 600, true}},
      {"both given, nothing remembered", std::nullopt, std::pair(720, 1280), true, {720, 1280, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(eng::starting_window_state(c.remembered, c.size, c.fullscreen), c.start);
  }
}

}  // namespace
