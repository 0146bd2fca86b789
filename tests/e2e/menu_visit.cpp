// A typical visit to the menus, played through the real buttons of the real program: title,
// loading screen, tank, menu, shop, a background and a companion kind bought, the background
// chosen, two companions put in and one taken out, the oarfish named in Japanese, the points
// video watched to its end and closed with the sheet's own button, back in the tank; then a
// relaunch that shows all of it kept, and the recorded run replaying to the same saved data and
// scene. Headless, and offscreen with real drawing and the real clock.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct GameRun {
  int status = -1;
  std::vector<nlohmann::json> lines;
  std::map<std::string, nlohmann::json> prefs() const {
    std::map<std::string, nlohmann::json> m;
    for (auto& j : lines)
      if (j.contains("key")) m[j["key"]] = j["value"];
    return m;
  }
  // Scene objects of the dump with this name.
  std::vector<nlohmann::json> objects(const std::string& name) const {
    std::vector<nlohmann::json> v;
    for (auto& j : lines)
      if (j.contains("name") && j["name"] == name) v.push_back(j);
    return v;
  }
  int tagged(const std::string& tag) const {
    int n = 0;
    for (auto& j : lines)
      if (j.contains("tag") && j["tag"] == tag && j["active"] == true) ++n;
    return n;
  }
};

GameRun run(const std::string& args, const std::string& env = "") {
  const std::string cmd = env + " " + std::string(OARFISH_BINARY) + " " + args + " 2>/dev/null";
  GameRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::string out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) r.lines.push_back(nlohmann::json::parse(l));
  return r;
}

// The visit: every step a tap on a control by its name, or typing into the focused field
// (cleared first with the field's own clear button).
// Times leave each loading screen and fade room to finish.
constexpr const char* visit = R"(# a typical visit to the menus
at 0.5 click start
at 4 click hukatu
at 5 click config
at 6 click shop
at 8 click main_bg
at 10 click bgkou_3
at 11 click bg3_y
at 12 click retun3
at 13 click s_modori_bg
at 17 click config
at 18 click shop
at 20 click main_kura
at 22 click kura2n
at 23 click kura2_yn
at 24 click ok_poi
at 25 click s_modori
at 29 click config
at 30 click bg_i
at 31 click kbg_4
at 33 click config
at 34 click nakama
at 35 click k_2np
at 35.5 click k_2np
at 36 click k_2nm
at 37 click k_modo
at 38 click name_b
at 38.8 click name_clear
at 39 click name_field
at 39.5 type リュウ子
at 40 click ok_name2
at 41 click retun
at 42 click more_game
at 48.5 click vistel_close
at 50 quit
)";

struct MenuVisit : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("oarfish-visit-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string save(const char* name) const { return "--save-dir " + (dir / name).string(); }
  void sql(const char* name, const std::string& statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / name / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << statement;
    sqlite3_close(db);
  }
};

// How the visit is run: headless on simulated frame time, or offscreen with real drawing and the
// real clock (so its recording replays to the same menus, though not to the same second).
struct Mode {
  const char* name;
  const char* flags;
  const char* env;
  bool exact_replay;
};
void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }

struct MenuVisitModes : MenuVisit, ::testing::WithParamInterface<Mode> {};

// The keys the visit changes on purpose.
const char* const visit_keys[] = {"bg3",       "sui1_bg",      "kurage2_1_pn", "tomo2",   "suisou_s",
                                  "k_name1_1", "douga_nokori", "more_game",    "tutorial"};

TEST_P(MenuVisitModes, BuyChooseStockNameAndWatchTheVideoThroughTheButtonsAndFindItAllKept) {
  const Mode& m = GetParam();
  // A fresh save, past the tutorial, with points to spend.
  ASSERT_EQ(run("--headless --frames 3 --lang ja " + save("save")).status, 0);
  sql("save", "UPDATE prefs SET value = 100 WHERE key = 'tutorial'");
  sql("save", "UPDATE prefs SET value = 50000 WHERE key = 'score_point'");
  fs::copy(dir / "save", dir / "replay", fs::copy_options::recursive);
  std::ofstream(dir / "visit.txt") << visit;

  const std::string played = (dir / "played.txt").string();
  const GameRun r = run(std::string(m.flags) + " --lang ja --seed 7 " + save("save") + " --script " +
                            (dir / "visit.txt").string() + " --record " + played + " --dump-prefs --dump-scene",
                        m.env);
  ASSERT_EQ(r.status, 0);
  auto p = r.prefs();
  EXPECT_EQ(p["bg3"], 1);           // bought in the background shop
  EXPECT_EQ(p["sui1_bg"], 3);       // and chosen ("kbg_4")
  EXPECT_EQ(p["kurage2_1_pn"], 2);  // bought, and one of them in the tank
  EXPECT_EQ(p["tomo2"], 1);         // two put in, one taken out
  EXPECT_EQ(p["suisou_s"], 1);      // kind 2 takes one unit
  EXPECT_EQ(p["k_name1_1"], "リュウ子");
  EXPECT_EQ(p["douga_nokori"], 1);  // one video of the allowance used
  EXPECT_EQ(p["more_game"], 1);     // and its two hours running
  // 2000 for background 3 and 2000 for kind 2, 3000 for the video; the tank may have added a
  // few points meanwhile.
  ASSERT_TRUE(p["score_point"].is_number());
  const int points = p["score_point"];
  EXPECT_GE(points, 49000);
  EXPECT_LT(points, 49100);
  // The run ended in the tank with every panel and sheet closed, the video button saying
  // "one left".
  ASSERT_FALSE(r.objects("config_ui").empty());
  EXPECT_EQ(r.objects("config_ui")[0]["active"], false);
  ASSERT_FALSE(r.objects("vistel_sheet").empty());
  EXPECT_EQ(r.objects("vistel_sheet")[0]["active"], false);
  ASSERT_FALSE(r.objects("d_noko_j").empty());
  EXPECT_EQ(r.objects("d_noko_j")[0]["text"], "1");
  EXPECT_EQ(r.tagged("tomo2"), 1);

  const GameRun again = run(
      std::string(m.flags) + " --frames 120 --lang ja --scene main_s " + save("save") + " --dump-prefs --dump-scene",
      m.env);
  ASSERT_EQ(again.status, 0);
  auto q = again.prefs();
  for (const char* key : visit_keys) {
    SCOPED_TRACE(key);
    EXPECT_EQ(q[key], p[key]);
  }
  EXPECT_EQ(again.tagged("tomo2"), 1);  // the companion is back in the tank
  EXPECT_FALSE(again.objects("bg04").empty());
  ASSERT_FALSE(again.objects("d_noko_j").empty());
  EXPECT_EQ(again.objects("d_noko_j")[0]["text"], "1");
  ASSERT_FALSE(again.objects("k_name").empty());

  // The recording replays on the same starting save to the same saved data and scene.
  const GameRun replay =
      run(std::string(m.flags) + " --lang ja " + save("replay") + " --script " + played + " --dump-prefs --dump-scene",
          m.env);
  ASSERT_EQ(replay.status, 0);
  auto rp = replay.prefs();
  if (m.exact_replay) {
    EXPECT_EQ(rp, p);
    EXPECT_EQ(replay.lines, r.lines);
  } else {
    for (const char* key : visit_keys) {
      SCOPED_TRACE(key);
      EXPECT_EQ(rp[key], p[key]);
    }
    ASSERT_TRUE(rp["score_point"].is_number());
    EXPECT_NEAR(int(rp["score_point"]), points, 100);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, MenuVisitModes,
                         ::testing::Values(Mode{"headless", "--headless", "", true},
                                           Mode{"offscreen", "--offscreen",
                                                "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2",
                                                false}),
                         [](const ::testing::TestParamInfo<Mode>& i) { return std::string(i.param.name); });

}  // namespace
