// The command line as the real program sees it: both spellings of a value, "--", every value
// check with a message that says what is allowed, and files named on the command line checked
// before the run touches anything. Also where the save goes without --save-dir, and the English
// texts a run falls back to when no font draws Japanese.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace fs = std::filesystem;

namespace {

using e2e::Outcome;
using e2e::run;

struct CommandLine : ::testing::Test {
  e2e::TempFolder folder{"oarfish-cmdline"};
  const fs::path& dir = folder.path;
  // $D in `s` stands for the test's folder.
  std::string with_dir(std::string s) const {
    for (std::size_t at; (at = s.find("$D")) != std::string::npos;) s.replace(at, 2, dir.string());
    return s;
  }
};

const char* const try_help = "Try 'oarfish --help' for more information.";

struct Case {
  const char* args;  // after "--headless --frames 2 --save-dir $D/save" unless `alone`
  int status;
  const char* message;  // part of the first line of standard error; null: a clean run
  bool argument_error;  // the message is followed by the pointer to --help
  bool alone = false;   // the arguments are the whole command line
};

const Case cases[] = {
    // Both spellings of a value, and "--" to end the options.
    {"--lang=en --seed=4", 0, nullptr, false},
    {"--lang en --frames=3 --", 0, nullptr, false},
    {"--headless --frames=2 --save-dir=$D/save", 0, nullptr, false, true},
    {"--head --dump-pr", 0, nullptr, false},  // unique abbreviations
    {"-- --lang en", 2, "unexpected argument: --lang", true},
    {"stray", 2, "unexpected argument: stray", true},
    // Unknown, ambiguous, missing or unwanted values.
    {"--bogus", 2, "unknown option: --bogus", true},
    {"-x", 2, "unknown option: -x", true},
    {"--scr a.png", 2, "ambiguous option: --scr (could be --script, --screenshot)", true},
    {"--fullscreen=yes", 2, "--fullscreen takes no value", true},
    {"--lang", 2, "--lang needs a value", true},
    {"--script=", 2, "--script needs a file", true},
    {"--headless --frames 2 --save-dir=", 2, "--save-dir needs a folder", true, true},
    // Every value check says what it takes.
    {"--lang fr", 2, "--lang takes ja or en, not \"fr\"", true},
    {"--lang=", 2, "--lang takes ja or en", true},
    {"--frames -1", 2, "--frames takes a whole number from 0 to 2147483647, not \"-1\"", true},
    {"--frames 2.5", 2, "--frames takes a whole number from 0 to 2147483647", true},
    {"--frames 99999999999", 2, "--frames takes a whole number from 0 to 2147483647", true},
    {"--seed -3", 2, "--seed takes a whole number from 0 to", true},
    {"--frame-time 0", 2, "--frame-time takes seconds above 0 and up to 1", true},
    {"--frame-time 1.5", 2, "--frame-time takes seconds above 0 and up to 1", true},
    {"--frame-time soon", 2, "--frame-time: not a number", true},
    {"--size 8x720", 2, "--size takes WxH with each side from 16 to 16384 pixels", true},
    {"--size 1280*720", 2, "--size takes WxH with each side from 16 to 16384 pixels", true},
    {"--size 16385x16", 2, "--size takes WxH with each side from 16 to 16384 pixels", true},
    {"--offscreen", 2, "--headless and --offscreen exclude each other", true},
    // Names and files the run would use, checked before it starts.
    {"--scene main", 2, "no scene named \"main\" (scenes: ", false},
    {"--record $D/no/such/folder/rec.txt", 2, "--record: the folder $D/no/such/folder does not exist", false},
    {"--record $D", 2, "--record: $D is a folder", false},
    {"--screenshot out.png", 2, "--screenshot needs a picture: use it with --offscreen", false},
    {"--offscreen --frames 2 --save-dir $D/save --screenshot $D/no/x.png", 2,
     "--screenshot: the folder $D/no does not exist", false, true},
    {"--offscreen --frames 2 --save-dir $D/save --screenshot $D", 2, "--screenshot: $D is a folder", false, true},
};

TEST_F(CommandLine, ArgumentsAreCheckedBeforeTheRunTouchesAnything) {
  for (const Case& c : cases) {
    const std::string args =
        with_dir(c.alone ? c.args : std::string("--headless --frames 2 --save-dir $D/save ") + c.args);
    SCOPED_TRACE(args);
    fs::remove_all(dir / "save");
    const Outcome r = run(args, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(r.status, c.status) << r.err;
    if (!c.message) {
      EXPECT_TRUE(fs::exists(dir / "save" / "prefs.sqlite3"));
      continue;
    }
    const std::vector<std::string> lines = r.err_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("oarfish: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(with_dir(c.message)), std::string::npos) << lines[0];
    if (c.argument_error) {
      ASSERT_EQ(lines.size(), 2u) << r.err;
      EXPECT_EQ(lines[1], try_help);
    } else {
      EXPECT_EQ(lines.size(), 1u) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "save")) << "made before the arguments were checked";
  }
}

// The scene message lists names to choose from: each of them starts a run.
TEST_F(CommandLine, EveryListedSceneStarts) {
  const Outcome r = run("--headless --frames 1 --scene nowhere --save-dir " + (dir / "save").string());
  ASSERT_EQ(r.status, 2);
  const std::string head = "(scenes: ";
  const auto from = r.err.find(head), to = r.err.find(')', from);
  ASSERT_NE(from, std::string::npos) << r.err;
  std::istringstream names(r.err.substr(from + head.size(), to - from - head.size()));
  int started = 0;
  for (std::string name; std::getline(names, name, ',');) {
    if (name.starts_with(' ')) name.erase(0, 1);
    SCOPED_TRACE(name);
    EXPECT_EQ(run("--headless --frames 1 --scene " + name + " --save-dir " + (dir / "save").string()).status, 0);
    ++started;
  }
  EXPECT_GE(started, 3);  // tittle, main_s, showcase at least
}

// Without --save-dir the save goes to $XDG_DATA_HOME/oarfish, when that is an absolute path;
// a relative or empty one is ignored for ~/.local/share/oarfish.
TEST_F(CommandLine, TheDefaultSaveFolderFollowsTheXdgRules) {
  struct Where {
    const char* xdg_data_home;  // null: unset
    const char* save;           // $D/home is HOME
  };
  const Where cases[] = {
      {"$D/data", "$D/data/oarfish"},
      {"rel/data", "$D/home/.local/share/oarfish"},
      {"./data", "$D/home/.local/share/oarfish"},
      {"", "$D/home/.local/share/oarfish"},
      {nullptr, "$D/home/.local/share/oarfish"},
  };
  for (const Where& w : cases) {
    SCOPED_TRACE(w.xdg_data_home ? w.xdg_data_home : "(unset)");
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "cwd");
    const std::string env =
        with_dir(w.xdg_data_home ? "HOME=$D/home XDG_DATA_HOME='" + std::string(w.xdg_data_home) + "'"
                                 : "-u XDG_DATA_HOME HOME=$D/home");
    ASSERT_EQ(run("--headless --frames 2", env, dir / "cwd").status, 0);
    EXPECT_TRUE(fs::exists(with_dir(w.save) + "/prefs.sqlite3"));
    EXPECT_TRUE(fs::is_empty(dir / "cwd")) << "a save under the folder the game was started in";
  }
}

// Without a font that draws Japanese, a drawn run shows the English texts (and says so once);
// a headless run draws nothing and keeps the language asked for.
TEST_F(CommandLine, NoJapaneseFontFallsBackToEnglish) {
  // A font configuration that knows only DejaVu, which has no kana or kanji.
  std::ofstream(dir / "fonts.conf") << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                       "<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>"
                                    << (dir / "fc-cache").string() << "</cachedir></fontconfig>\n";
  ASSERT_TRUE(fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
  struct Fallback {
    bool latin_fonts_only;
    const char* args;
    const char* env;
    const char* name;  // the first-run name saved, in the language shown
    bool warned;
  };
  const Fallback cases[] = {
      {true, "--offscreen --lang ja", "", "Nameless Oarfish", true},
      {true, "--offscreen", "LANGUAGE=ja LANG=ja_JP.UTF-8", "Nameless Oarfish", true},
      {true, "--offscreen --lang en", "", "Nameless Oarfish", false},
      {true, "--headless --lang ja", "", "名無しのリュウグウノツカイ", false},
      {false, "--offscreen --lang ja", "", "名無しのリュウグウノツカイ", false},
  };
  for (const Fallback& c : cases) {
    SCOPED_TRACE(std::string(c.args) + (c.latin_fonts_only ? " (Latin fonts only)" : ""));
    fs::remove_all(dir / "save");
    std::string env = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2 " + std::string(c.env);
    if (c.latin_fonts_only) env += " FONTCONFIG_FILE=" + (dir / "fonts.conf").string();
    const Outcome r = run(std::string(c.args) + " --frames 2 --dump-prefs --save-dir " + (dir / "save").string(), env);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"key\":\"k_name1_1\",\"kind\":\"string\",\"value\":\"" + std::string(c.name) + "\""),
              std::string::npos)
        << r.out;
    std::size_t warnings = 0;
    for (std::size_t at = 0; (at = r.err.find("no installed font draws Japanese", at)) != std::string::npos; ++at)
      ++warnings;
    EXPECT_EQ(warnings, c.warned ? 1u : 0u) << r.err;
  }
}

}  // namespace
