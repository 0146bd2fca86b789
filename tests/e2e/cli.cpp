// The oarfish program as a player or tester runs it: first run and relaunch, reminders on
// suspend, a damaged save, the command line's own options and scripts.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "e2e/run_program.h"

namespace fs = std::filesystem;

namespace {

using RunResult = e2e::Outcome;
using e2e::run;

// Each test works in its own temporary folder and talks to the program through command lines,
// files and the save database. dir refers into folder, so folder has to be declared first.
struct Cli : ::testing::Test {
  e2e::TempFolder folder{"oarfish-e2e"};
  const fs::path& dir = folder.path;
  // Gives the option together with its path, ready to be joined into a command line. Runs that use
  // it within one test share a save, which is how relaunches are played.
  std::string save() const { return "--save-dir " + (dir / "save").string(); }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
  // Edits the save between two runs. The program must have run once before: sqlite3_open would
  // create a missing file, but the prefs table would not be there and the statement would fail. A
  // failed ASSERT leaves this helper, not the test that called it.
  void sql(const std::string& statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "save" / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << statement;
    sqlite3_close(db);
  }
};

TEST_F(Cli, FirstRunWritesTheFirstRunValues) {
  RunResult r = run("--headless --frames 3 " + save() + " --lang en --dump-prefs");
  ASSERT_EQ(r.status, 0);
  auto p = r.prefs();
  EXPECT_EQ(p["k_name1_1"], "Nameless Oarfish");
  // The quotes count: this value is stored as a string, while those below are numbers, and the
  // JSON comparison tells the two apart.
  EXPECT_EQ(p["count_t"], "30");
  EXPECT_EQ(p["why_s"], 1);
  EXPECT_EQ(p["st_start01"], 1);
  EXPECT_EQ(p["tutorial"], 0);
  EXPECT_EQ(p["rf"], 40);
  const std::string stamp = p["k_startDateTime"];
  // Stamps are counts of 100 ns ticks from the start of year 1; present-day values, such as
  // 638000000000000000, have 18 digits.
  EXPECT_EQ(stamp.size(), 18u);
  EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos);

  // A separate save folder makes this a first run as well. In the other folder the English name is
  // already stored.
  RunResult ja = run("--headless --frames 3 --save-dir " + (dir / "ja").string() + " --lang ja --dump-prefs");
  EXPECT_EQ(ja.prefs()["k_name1_1"], "名無しのリュウグウノツカイ");
}

TEST_F(Cli, RelaunchKeepsTheSaveAndResetsPointsDuringTheTutorial) {
  ASSERT_EQ(run("--headless --frames 3 " + save() + " --lang en").status, 0);
  sql("UPDATE prefs SET value = 7 WHERE key = 'st_start01'");
  sql("UPDATE prefs SET value = 500 WHERE key = 'score_point'");
  sql("UPDATE prefs SET value = 'Ryu' WHERE key = 'k_name1_1'");
  // st_start01 must stay at 7 instead of returning to its first-run 1, which shows that a relaunch
  // does not write the defaults again.
  auto p = run("--headless --frames 3 " + save() + " --lang en --dump-prefs").prefs();
  EXPECT_EQ(p["st_start01"], 7);
  EXPECT_EQ(p["score_point"], 0);  // the tutorial is still 0
  EXPECT_EQ(p["k_name1_1"], "Ryu");
  sql("UPDATE prefs SET value = 100 WHERE key = 'tutorial'");
  // The points are set again because the relaunch above has already replaced them with 0.
  sql("UPDATE prefs SET value = 500 WHERE key = 'score_point'");
  p = run("--headless --frames 3 " + save() + " --lang en --dump-prefs").prefs();
  EXPECT_EQ(p["score_point"], 500);
}

// While the game is in the background its reminders are shown at their time (and leave the
// pending list); a SIGTERM is a player leaving, so the reminders are scheduled before the close.
TEST_F(Cli, RemindersReachThePlayerWhileAwayAndATerminateLeavesFirst) {
  ASSERT_EQ(run("--headless --frames 2 " + save()).status, 0);
  sql("UPDATE prefs SET value = 100 WHERE key = 'tutorial'");
  // The jump of 400000 s passes both delays, 86400 s and 216000 s, while the game is still
  // suspended, and the run quits without resuming.
  write("away.txt", "at 0.5 suspend\nat 1 clock +400000\nat 1.5 quit\n");
  RunResult away = run("--headless --frames 200 --scene main_s --lang en " + save() + " --script " +
                       (dir / "away.txt").string() + " --dump-notifications");
  ASSERT_EQ(away.status, 0);
  // The dump lists pending reminders, so empty output means that both have left the list; the log
  // is then searched to see that they were really shown.
  EXPECT_EQ(away.out, "") << "both reminders were due within the time away";
  int shown = 0;
  for (const std::string& line : away.err_lines()) shown += line.find("reminder shown: ") != std::string::npos;
  EXPECT_EQ(shown, 2) << away.err;

  // The frame count is far too high to be reached, so the run ends by the signal that timeout
  // sends after one second. With --preserve-status the program's own exit status comes back, not
  // timeout's 124, so 0 means it closed in good order.
  RunResult term = run("--headless --frames 100000000 --scene main_s --lang en " + save() + " --dump-notifications",
                       "timeout --preserve-status -s TERM 1");
  EXPECT_EQ(term.status, 0) << term.err;
  EXPECT_EQ(term.lines().size(), 2u) << "a terminate schedules the reminders as leaving does";
}

TEST_F(Cli, SuspendSchedulesTwoRemindersAndTheNextWakeCancelsThem) {
  ASSERT_EQ(run("--headless --frames 2 " + save()).status, 0);
  sql("UPDATE prefs SET value = 100 WHERE key = 'tutorial'");
  write("suspend.txt", "at 0.5 suspend\n");
  RunResult r = run("--headless --frames 60 " + save() + " --lang en --script " + (dir / "suspend.txt").string() +
                    " --dump-notifications --dump-prefs");
  ASSERT_EQ(r.status, 0);
  std::vector<nlohmann::json> reminders;
  long long suspended_at = 0;
  // Both dumps share the output. Lines with "due" are reminders, the others are prefs, of which
  // only the stamp is wanted; it is stored as text and has to be parsed.
  for (auto& j : r.lines()) {
    if (j.contains("due")) reminders.push_back(j);
    if (j.value("key", "") == "k_startDateTime") suspended_at = std::stoll(j["value"].get<std::string>());
  }
  ASSERT_EQ(reminders.size(), 2u);
  // Sorted by due time so that the checks below don't depend on the order of the dump.
  std::sort(reminders.begin(), reminders.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
    return a["due"].get<long long>() < b["due"].get<long long>();
  });
  EXPECT_EQ(reminders[0]["title"], "Oarfish");
  EXPECT_EQ(reminders[0]["text"], "Oarfish seems to be sad.");
  EXPECT_EQ(reminders[1]["text"], "Oarfish is hungry.");
  // k_startDateTime is rewritten at the close; the reminders count from the suspend, 0.5 s
  // into the run, which is within a second of it.
  const long long lonely = reminders[0]["due"].get<long long>() - 86400LL * 10000000;
  // The delays are one day (86400 s) and two and a half days (216000 s), at 10000000 ticks a
  // second. Taking each from its due time must lead back to the same moment, that of the suspend.
  const long long hungry = reminders[1]["due"].get<long long>() - 216000LL * 10000000;
  EXPECT_EQ(lonely, hungry);
  EXPECT_LT(std::llabs(suspended_at - lonely), 10000000LL);

  // A launch on the same save with no suspend of its own: anything printed here would be a
  // reminder left over from the run before.
  RunResult next = run("--headless --frames 2 " + save() + " --dump-notifications");
  EXPECT_EQ(next.out, "");
}

TEST_F(Cli, ADamagedSaveIsKeptAsideAndTheGameStartsFresh) {
  fs::create_directories(dir / "save");
  // 4096 bytes of one letter lack the header of an SQLite file, so this can't be opened as a
  // database.
  write("save/prefs.sqlite3", std::string(4096, '\x5a'));
  RunResult r = run("--headless --frames 3 " + save() + " --dump-prefs");
  EXPECT_EQ(r.status, 0);
  // The first-run value again, so a new save was set up in place of the damaged one.
  EXPECT_EQ(r.prefs()["st_start01"], 1);
  int kept = 0;
  // The name must begin with the prefix, as rfind from position 0 checks, and the size must still
  // be 4096: the bad file is moved aside whole, and just once.
  for (auto& f : fs::directory_iterator(dir / "save"))
    if (f.path().filename().string().rfind("prefs.sqlite3.damaged", 0) == 0 && fs::file_size(f.path()) == 4096) ++kept;
  EXPECT_EQ(kept, 1);
}

// An edit with the sqlite3 tool that puts text in an int row: only that key is lost, not the
// whole save.
TEST_F(Cli, ARowEditedIntoTheWrongKindCostsOnlyThatKey) {
  ASSERT_EQ(run("--headless --frames 3 " + save()).status, 0);
  sql("UPDATE prefs SET value = 100 WHERE key = 'tutorial'");
  sql("UPDATE prefs SET value = 1234 WHERE key = 'score_point'");
  // The quotes make this value text, whereas the two edits above store numbers.
  sql("UPDATE prefs SET value = '500' WHERE key = 'red_s'");
  RunResult r = run("--headless --frames 3 " + save() + " --dump-prefs");
  ASSERT_EQ(r.status, 0);
  auto p = r.prefs();
  EXPECT_EQ(p["score_point"], 1234);
  EXPECT_EQ(p["tutorial"], 100);
  EXPECT_EQ(p.count("red_s"), 0u);  // read as missing
  // No file set aside as damaged: a single bad row must not send the whole database down that
  // path.
  for (auto& f : fs::directory_iterator(dir / "save"))
    EXPECT_EQ(f.path().filename().string().find("damaged"), std::string::npos) << f.path();
}

TEST_F(Cli, AClockOffsetBeyondTheYearsOneTo9999IsRefused) {
  // In seconds, 9.2e11 is about 29000 years ahead and -1e11 about 3200 years back, so both leave
  // the range whatever today's date is.
  for (const char* offset : {"9.2e11", "-1e11"}) {
    SCOPED_TRACE(offset);
    RunResult r = run("--headless --frames 3 " + save() + " --clock-offset " + offset);
    EXPECT_NE(r.status, 0);
    // The first line of the error has to name the option and the limit by itself. Without a
    // newline, find gives npos and substr takes the whole text.
    const std::string first_line = r.err.substr(0, r.err.find('\n'));
    EXPECT_NE(first_line.find("--clock-offset"), std::string::npos) << r.err;
    EXPECT_NE(first_line.find("9999"), std::string::npos) << r.err;
    // The offset is refused before the save folder is created, so a mistyped option leaves nothing
    // behind.
    EXPECT_FALSE(fs::exists(dir / "save"));
  }
  // A large one that stays inside is taken, and what it saves reads back as a stamp.
  RunResult ok = run("--headless --frames 3 " + save() + " --clock-offset 2e11 --dump-prefs");
  ASSERT_EQ(ok.status, 0);
  const std::string stamp = ok.prefs()["k_startDateTime"];
  EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos) << stamp;
  // 2e11 s is roughly 6300 years and adds 2e18 ticks to today's 6.4e17 or so. That makes about
  // 2.6e18, which has 19 digits and still fits a signed 64-bit integer.
  EXPECT_EQ(stamp.size(), 19u);
}

TEST_F(Cli, AFolderGivenAsTheScriptIsRefused) {
  // The path exists but is a folder, so a check for existence alone would let it through; the
  // message has to say what is wrong with it.
  fs::create_directories(dir / "scripts");
  RunResult r = run("--headless --frames 3 " + save() + " --script " + (dir / "scripts").string());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("folder"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "save"));
}

TEST_F(Cli, HelpAndVersionTouchNoSave) {
  // The save option is given as well, so a program that opened its save before answering these
  // flags would leave the folder behind.
  for (const char* flag : {"--help", "--version"}) {
    RunResult r = run(std::string(flag) + " " + save());
    EXPECT_EQ(r.status, 0) << flag;
    EXPECT_FALSE(r.out.empty());
    EXPECT_FALSE(fs::exists(dir / "save")) << flag;
  }
  EXPECT_NE(run("--bogus").status, 0);
}

TEST_F(Cli, ABadScriptLineStopsTheRunBeforeItsFirstFrame) {
  // The first line is valid and the second is not. The missing database shows that the whole
  // script is read before the game starts, not line by line as its times come.
  write("bad.txt", "at 0 tap 10 10\nat 1 fly away\n");
  RunResult r = run("--headless --frames 5 " + save() + " --script " + (dir / "bad.txt").string());
  EXPECT_NE(r.status, 0);
  EXPECT_FALSE(fs::exists(dir / "save" / "prefs.sqlite3"));
}

TEST_F(Cli, DumpSceneListsTheTankObjects) {
  ASSERT_EQ(run("--headless --frames 2 " + save()).status, 0);
  sql("UPDATE prefs SET value = 100 WHERE key = 'tutorial'");
  sql("UPDATE prefs SET value = 80 WHERE key = 'manpuku_dosu'");
  // Three companions in the tank: the population plate shows their load from the first frames
  // (it copies the roster's labels, which are written before the roster is ever opened).
  sql("INSERT OR REPLACE INTO prefs VALUES ('kurage1_1_pn', 'int', 2), ('tomo1', 'int', 1), ('kurage3_1_pn', 'int', 2),"
      " ('tomo3', 'int', 1), ('kurage4_1_pn', 'int', 2), ('tomo4', 'int', 1), ('suisou_s', 'int', 6)");
  RunResult r = run("--headless --frames 30 --scene main_s " + save() + " --dump-scene");
  ASSERT_EQ(r.status, 0);
  bool camera = false, fish = false, score = false, points = false;
  std::string load;
  // One line for each object, in no assumed order: the flags gather what has been seen, and every
  // object must carry a position and a three-part rotation.
  for (auto& j : r.lines()) {
    if (j["name"] == "shiiku_m") load = j.value("text", "");
    ASSERT_TRUE(j.contains("position"));
    ASSERT_TRUE(j.contains("rotation") && j["rotation"].size() == 3);
    // Assigned, not gathered with |= as below, so with several objects of this name the last one
    // decides. An object without text counts as having an empty one.
    if (j["name"] == "point_e") points = j.value("text", "") == "Points";  // what its label shows
    camera |= j["name"] == "Main Camera";
    fish |= j["tag"] == "Player" && j["active"] == true;
    score |= j["name"] == "score" && j["tag"] == "score";
  }
  EXPECT_TRUE(camera);
  EXPECT_TRUE(fish);
  EXPECT_TRUE(score);
  EXPECT_TRUE(points);
  // Agrees with the rows inserted above: suisou_s is 6, and the three _pn rows are 2 each. Change
  // them together.
  EXPECT_EQ(load, "6");
}

TEST_F(Cli, AnOffscreenRunGivenAFrameTimeRepeatsPixelForPixel) {
  ASSERT_EQ(run("--headless --frames 2 " + save()).status, 0);
  // A run changes its save, so both runs begin from this untouched copy.
  fs::copy(dir / "save", dir / "pristine", fs::copy_options::recursive);
  // The clock is set to a fixed tick count at the start, which keeps the real date out of the
  // picture.
  write("shots.txt",
        "at 0 clock =638000000000000000\nat 0.5 tap 640 400\nat 1 screenshot " + (dir / "a.png").string() + "\n");
  std::string pictures[2];
  for (std::string& picture : pictures) {
    fs::remove_all(dir / "save");
    fs::copy(dir / "pristine", dir / "save", fs::copy_options::recursive);
    // Otherwise a second run that wrote no picture would be compared using the first one's file,
    // and pass.
    fs::remove(dir / "a.png");
    // 70 frames of 0.0166667 s make about 1.17 s, enough to get past the screenshot at 1 s. The
    // seed and the frame time are fixed so that neither chance nor the machine's speed can alter
    // the result.
    ASSERT_EQ(run("--offscreen --frames 70 --frame-time 0.0166667 --seed 5 --scene main_s --lang en " + save() +
                      " --script " + (dir / "shots.txt").string(),
                  "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy")
                  .status,
              0);
    std::ifstream in(dir / "a.png", std::ios::binary);
    picture.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Two missing files would both read as empty and compare equal; the size check catches that.
  ASSERT_GT(pictures[0].size(), 1000u);
  // Compared inside EXPECT_TRUE, so a failure prints the message and not the raw bytes of both
  // pictures.
  EXPECT_TRUE(pictures[0] == pictures[1]) << "two runs of one script drew different frames";
}

TEST_F(Cli, AScriptedMealReplaysIdenticallyFromItsRecording) {
  // A fed, growing oarfish that has finished the tutorial, with three red pieces in stock.
  ASSERT_EQ(run("--headless --frames 2 " + save()).status, 0);
  // 621355968000000000 is the number of ticks from year 1 to 1970; the Unix time in seconds, times
  // 10000000, is added to it to get a stamp like those the game saves.
  const long long now = 621355968000000000LL + (long long)(std::time(nullptr)) * 10000000LL;
  sql("UPDATE prefs SET value = 100 WHERE key = 'tutorial'");
  sql("UPDATE prefs SET value = 3 WHERE key = 'red_s'");
  sql("UPDATE prefs SET value = 500 WHERE key = 'score_point'");
  sql("UPDATE prefs SET value = 70 WHERE key = 'manpuku_dosu'");
  // These rows may not exist yet, hence INSERT OR REPLACE where the edits above use UPDATE. The
  // stamp lies 36000 s, ten hours, in the past.
  sql("INSERT OR REPLACE INTO prefs VALUES ('t_timer_on_c', 'int', 1), ('tuto_lock_t4', 'int', 1),"
      " ('startDateTime_c', 'string', '" +
      std::to_string(now - 36000LL * 10000000) + "')");
  fs::copy(dir / "save", dir / "pristine", fs::copy_options::recursive);
  // The clicks name objects instead of screen positions. The suspend and resume after the meal
  // also give the recording one of each to be counted below.
  write("feed.txt",
        "at 0.5 click retun_kou\nat 1 click config\nat 1.7 click bust\nat 2 click w_red\nat 2.5 suspend\n"
        "at 3 resume\n");
  const std::string common = " --headless --frames 1200 --scene main_s --lang en --dump-prefs --dump-scene";
  RunResult first = run(save() + common + " --seed 3 --script " + (dir / "feed.txt").string() + " --record " +
                        (dir / "rec.txt").string());
  ASSERT_EQ(first.status, 0);
  std::map<std::string, nlohmann::json> p;
  // The output mixes scene objects and prefs; the prefs are the lines that have a key.
  for (auto& j : first.lines())
    if (j.contains("key")) p[j["key"]] = j["value"];
  EXPECT_EQ(p["red_s"], 2);    // one piece dropped, saved
  // A first run sets rf to 40, so the meal has added 5.
  EXPECT_EQ(p["rf"], 45);      // eaten: red raises red
  EXPECT_EQ(p["gf"], 35 + 5);  // 40 stays at its floor
  EXPECT_EQ(p["manpuku_dosu"], 99);
  EXPECT_GE(p["score_point"].get<int>(), 510);  // the meal, plus a point a second of growth
  {
    std::ifstream rec(dir / "rec.txt");
    int suspends = 0, resumes = 0;
    for (std::string line; std::getline(rec, line);) {
      // Each comparison adds 0 or 1. The leading space makes the action a whole word at the end of
      // its line, after its time.
      suspends += line.ends_with(" suspend");
      resumes += line.ends_with(" resume");
    }
    EXPECT_EQ(suspends, 1);  // each scripted action recorded once
    EXPECT_EQ(resumes, 1);
  }

  // Replays of the recording on the same saved data are identical, scene and save alike.
  std::string outs[2];
  for (int i = 0; i < 2; ++i) {
    // The save goes back to its state before the meal, with three red pieces; without this the
    // second replay would start from what the first one left.
    fs::remove_all(dir / "save");
    fs::copy(dir / "pristine", dir / "save", fs::copy_options::recursive);
    // No --seed is given here, unlike in the recorded run; the recording is the sole script.
    RunResult r = run(save() + common + " --script " + (dir / "rec.txt").string());
    ASSERT_EQ(r.status, 0);
    outs[i] = r.out;
  }
  EXPECT_EQ(outs[0], outs[1]);
  // Equal output could also come from two replays in which nothing happened. Red stock down from 3
  // to 2 shows that the meal took place.
  EXPECT_NE(outs[0].find("\"red_s\",\"kind\":\"int\",\"value\":2"), std::string::npos);
}

}  // namespace
