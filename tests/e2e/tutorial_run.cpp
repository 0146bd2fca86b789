// The whole tutorial played through the real program on a fresh save, doing only what its hints
// point at: the OK buttons, the controls under the arrows, the creatures of the pen, and a net
// whipped through the water until it tears. It must end finished and saved, and the player back
// in the tank. A relaunch in the middle starts the tutorial over.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace {

// ---------------------------------------------------------------- the scooping scene's view

struct V3 {
  double x, y, z;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 unit(V3 a) { return a * (1 / std::sqrt(dot(a, a))); }

struct Px {
  double x, y;
};
struct XZ {
  double x, z;
};

// The scooping camera as the scene places it, on a 1280×720 screen. A dragged object keeps
// the distance at which it was grabbed from the camera (5.44 for the net and the bowl); a drag
// ends where that sphere meets the point above the target.
struct View {
  static constexpr double W = 1280, H = 720, grab_distance = 5.44;
  const V3 eye{0, 6.4, -13.5};
  const V3 f = unit(V3{0, 0, -7.0} - eye);
  const V3 side = unit(cross({0, 1, 0}, f));
  const V3 up = cross(f, side);
  const double t = std::tan(36 * M_PI / 180), aspect = W / H;

  Px screen(V3 p) const {
    const V3 d = p - eye;
    const double cx = dot(d, side), cy = dot(d, up), cz = dot(d, f);
    return {(cx / (cz * t * aspect) + 1) / 2 * W, (1 - cy / (cz * t)) / 2 * H};
  }
  V3 grabbed(Px p) const {
    const double nx = p.x / W * 2 - 1, ny = 1 - p.y / H * 2;
    return eye + unit(f + side * (nx * t * aspect) + up * (ny * t)) * grab_distance;
  }
  Px drag_point(Px grab, XZ from, XZ to) const {
    const V3 g = grabbed(grab);
    const double wx = g.x + to.x - from.x, wz = g.z + to.z - from.z;
    const double r2 = grab_distance * grab_distance - (wx - eye.x) * (wx - eye.x) - (wz - eye.z) * (wz - eye.z);
    return screen({wx, eye.y - std::sqrt(std::max(r2, 0.0)), wz});
  }
};

// ---------------------------------------------------------------- the script

struct Script {
  std::string text;
  double t = 0;
  View view;

  void at(double when, const std::string& action) {
    t = when;
    add(action);
  }
  void add(const std::string& action) {
    char when[32];
    std::snprintf(when, sizeof when, "at %.3f ", t);
    text += when + action + "\n";
  }
  void pointer(const char* verb, Px p) {
    char s[64];
    std::snprintf(s, sizeof s, "%s %.1f %.1f", verb, p.x, p.y);
    add(s);
  }
  // Drags what lies at `grab` from world `from` to `to` at `speed` units a second.
  XZ drag(Px grab, XZ from, XZ to, double speed) {
    constexpr double step = 1.0 / 30;
    pointer("press", grab);
    const double d = std::hypot(to.x - from.x, to.z - from.z);
    const int n = std::max(1, int(d / speed / step));
    Px p = grab;
    for (int i = 1; i <= n; ++i) {
      const double k = double(i) / n;
      p = view.drag_point(grab, from, {from.x + (to.x - from.x) * k, from.z + (to.z - from.z) * k});
      t += step;
      pointer("move", p);
    }
    t += step;
    pointer("release", p);
    t += step;
    return to;
  }
  XZ drag_net(XZ from, XZ to, double speed) { return drag(view.screen({from.x, 1.0, from.z}), from, to, speed); }
  void tap_net(XZ at) {
    pointer("tap", view.screen({at.x, 1.0, at.z}));
    t += 0.05;
  }
  // A press swept along a row of the screen.
  void sweep(double y, double x0, double x1, double seconds) {
    const int n = int(seconds * 30);
    pointer("press", {x0, y});
    for (int i = 1; i <= n; ++i) {
      t += 1.0 / 30;
      pointer("move", {x0 + (x1 - x0) * i / n, y});
    }
    t += 1.0 / 30;
    pointer("release", {x1, y});
  }
};

// When each step of the lesson is done; the checkpoints below stop the run at these. The net
// tears after about nine seconds of whipping, at 42.3 s, and the result follows 1.5 s later.
constexpr double fed = 6, eaten = 16, in_scooping = 21, collected = 32, result = 44.5, finished = 47, home = 51;

std::string tutorial_script(double quit_at) {
  Script s;
  // The tank: the first hint's OK, the menu under the arrow, its feeding tile, the white food.
  s.at(0.5, "click start");
  s.at(3, "click ok_tutio1");
  s.at(4, "click config");
  s.at(5, "click bust");
  s.at(fed, "click w_wh");
  // The oarfish eats within ten seconds; its hint points at the menu, and the menu's scooping
  // tile leads to the scooping game.
  s.at(eaten, "click config");
  s.at(eaten + 1, "click retray");
  s.at(in_scooping, "click ok_tutio4");
  s.at(in_scooping + 1, "click ok_tutio5");
  // The pen at the far end, under its arrow: rows swept from side to side collect its creatures.
  s.t = in_scooping + 2;
  for (double y : {192, 182, 172, 162}) {
    s.sweep(y, 330, 930, 2);
    s.t += 0.2;
  }
  s.at(collected + 0.5, "click ok_tutio6");
  // The net, unlocked: the bowl pulled in, then the net whipped through the water between
  // scoops until it tears, and no stroke left to land on the result.
  s.t = collected + 1.5;
  const XZ bowl{4.4, -8.6};
  s.drag(s.view.screen({bowl.x + 1.15, 0.5, bowl.z - 0.3}), bowl, {1.0, -9.6}, 6.0);
  const XZ spots[] = {{-3.0, -9.8}, {-1.0, -11.5}, {-3.0, -11.0}, {-2.0, -8.6}};
  XZ net{-2.5, -10.4};
  double last_touch = 0;
  for (int stroke = 0; stroke < 11; ++stroke) {
    const bool out = stroke % 2 == 0;  // out to a spot near the wall, or back to the middle
    net = s.drag_net(net, out ? spots[stroke / 2 % 4] : XZ{0.2, -9.6}, out ? 9.0 : 7.0);
    s.tap_net(net);
    last_touch = s.t;
    s.t += out ? 0.6 : 0.2;
  }
  EXPECT_LT(last_touch, result - 1.5) << "the whipping must be over before the result screen";
  // The result's closing hints, then back to the tank.
  s.at(finished - 1, "click ok_tutio9");
  s.at(finished, "click ok_tutio11");
  s.at(finished + 1, "click start3");
  std::string cut;
  for (std::size_t i = 0, j; i < s.text.size(); i = j + 1) {
    j = s.text.find('\n', i);
    const std::string line = s.text.substr(i, j - i);
    if (std::stod(line.substr(3)) >= quit_at) break;
    cut += line + "\n";
  }
  char quit[32];
  std::snprintf(quit, sizeof quit, "at %.3f quit\n", quit_at);
  return cut + quit;
}

struct Played {
  e2e::Outcome out;
  bool shown(const std::string& name) const {
    for (const nlohmann::json& j : out.lines())
      if (j.contains("name") && j["name"] == name && j["active"] == true) return true;
    return false;
  }
  bool exists(const std::string& name) const {
    for (const nlohmann::json& j : out.lines())
      if (j.contains("name") && j["name"] == name) return true;
    return false;
  }
  // Script clicks that found no shown control: a hint pointing at something not there.
  std::vector<std::string> missed() const {
    std::vector<std::string> v;
    for (const std::string& l : out.err_lines())
      if (l.find("no shown control") != std::string::npos || l.find("ignored") != std::string::npos) v.push_back(l);
    return v;
  }
};

struct TutorialRun : ::testing::Test {
  e2e::TempFolder dir{"oarfish-tutorial-run"};
  std::string save() const { return "--save-dir " + (dir.path / "save").string(); }
  Played play(const std::string& script, const std::string& dumps = "--dump-prefs --dump-scene") {
    const std::filesystem::path file = dir.path / "script.txt";
    std::ofstream(file) << script;
    return {e2e::run("--headless --lang en --seed 1 --size 1280x720 " + save() + " --script " + file.string() + " " +
                     dumps)};
  }
};

// The run stopped after each step: the hint that step leads to is up, and every click so far
// found its control.
TEST_F(TutorialRun, EachStepBringsUpTheNextHint) {
  struct Case {
    double quit_at;
    const char* hint;  // shown at that moment
    const char* gone;  // the previous step's hint, no longer shown
  };
  const Case cases[] = {
      {2.9, "tuto1", "tuto2"},
      {4.9, "tuto3y", "tuto2"},
      {fed - 0.1, "tuto9", "tuto3y"},
      {eaten - 0.1, "tuto10", "tuto9"},
      {eaten + 0.9, "tuto5y", "tuto10"},
      {in_scooping - 0.1, "tuto4", "tuto10"},
      {in_scooping + 0.9, "tuto5", "tuto4"},
      {collected + 0.4, "tuto6", "tuto5"},
      {result - 0.7, "w_4", "tuto6"},  // the torn net's picture
      {finished - 1.1, "tuto12", "w_4"},
      {finished - 0.1, "tuto11", "tuto12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hint) + " at " + std::to_string(c.quit_at));
    std::filesystem::remove_all(dir.path / "save");
    const Played r = play(tutorial_script(c.quit_at));
    ASSERT_EQ(r.out.status, 0) << r.out.err;
    EXPECT_TRUE(r.shown(c.hint));
    EXPECT_FALSE(r.shown(c.gone));
    EXPECT_EQ(r.missed(), std::vector<std::string>{});
    EXPECT_EQ(r.out.prefs()["tutorial"], 0) << "the stages before the last live only in memory";
  }
}

TEST_F(TutorialRun, FreshSaveFinishesTheTutorialAndReturnsToTheTank) {
  const Played r = play(tutorial_script(home + 1));
  ASSERT_EQ(r.out.status, 0) << r.out.err;
  EXPECT_EQ(r.missed(), std::vector<std::string>{});
  auto p = r.out.prefs();
  EXPECT_EQ(p["tutorial"], 100);
  EXPECT_GT(p["red_s"].get<int>() + p["green_s"].get<int>() + p["blue_s"].get<int>() + p["yell_s"].get<int>(), 0)
      << "food collected in the pen";
  EXPECT_GT(p["score_point"].get<int>(), 0) << "the goldfish scooped";
  // Back in the tank, with no hint left up.
  EXPECT_TRUE(r.exists("config"));
  EXPECT_FALSE(r.exists("poi"));
  for (const char* hint : {"tuto1", "tuto2", "tuto8", "tuto8y", "tuto10"}) {
    SCOPED_TRACE(hint);
    EXPECT_FALSE(r.shown(hint));
  }

  // Finished is kept: the next launch shows the tank without the first hint.
  const Played again = play("at 0.5 click start\nat 4 quit\n");
  EXPECT_EQ(again.out.prefs()["tutorial"], 100);
  EXPECT_TRUE(again.exists("tuto1"));
  EXPECT_FALSE(again.shown("tuto1"));
}

// Quitting in the middle loses the tutorial's progress: the next launch starts it at 0, with
// the points gone and one white food, and the first hint comes up again.
TEST_F(TutorialRun, RelaunchInTheMiddleStartsOver) {
  struct Case {
    const char* where;
    double quit_at;
  };
  const Case cases[] = {{"food dropped (stage 3)", fed + 0.5}, {"scooping, net unlocked (stage 4)", collected + 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    std::filesystem::remove_all(dir.path / "save");
    const Played before = play(tutorial_script(c.quit_at));
    ASSERT_EQ(before.out.status, 0) << before.out.err;
    auto b = before.out.prefs();
    EXPECT_EQ(b["tutorial"], 0);
    const int coloured =
        b["red_s"].get<int>() + b["green_s"].get<int>() + b["blue_s"].get<int>() + b["yell_s"].get<int>();
    EXPECT_TRUE(b["score_point"] != 0 || b["why_s"] != 1 || coloured != 0) << "the stop left nothing to reset";
    const Played after = play("at 0.5 click start\nat 3 quit\n");
    ASSERT_EQ(after.out.status, 0) << after.out.err;
    auto a = after.out.prefs();
    EXPECT_EQ(a["tutorial"], 0);
    EXPECT_EQ(a["score_point"], 0);
    EXPECT_EQ(a["why_s"], 1);
    for (const char* stock : {"red_s", "green_s", "blue_s", "yell_s"}) {
      SCOPED_TRACE(stock);
      EXPECT_EQ(a[stock], 0);
    }
    EXPECT_TRUE(after.shown("tuto1"));
  }
}

}  // namespace
