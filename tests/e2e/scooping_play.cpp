// The scooping game played through the real program, headless, with scripted drags and taps
// computed from positions in the pool: a play that fills the bowl, tears its net, takes the
// continue once and declines it the second time, and is credited on the result screen; and a
// play left through the pause window, which credits nothing. Recorded runs replay identically.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/looks/pool_look.h"
#include "e2e/run_program.h"

namespace fs = std::filesystem;

namespace {

constexpr int screen_w = 1280, screen_h = 720;
constexpr double frame_time = 1.0 / 60;  // the headless run's step

// ---------------------------------------------------------------- the pool camera

struct V3 {
  double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 unit(V3 a) { return a * (1 / std::sqrt(dot(a, a))); }

struct Px {
  double x = 0, y = 0;
};
// A point on the pool's plane, x and z.
struct Spot {
  double x = 0, z = 0;
};

// The scooping scene's camera, as the content places it: world points to screen pixels (from
// the top left), and the pixel under which a dragged object reaches a given spot. A drag holds
// the object at a fixed distance along the finger's ray (5.44) and keeps its height.
struct PoolCamera {
  static constexpr double drag_reach = 5.44;
  V3 eye{content::pool_camera_position.x, content::pool_camera_position.y, content::pool_camera_position.z};
  V3 forward =
      unit(V3{content::pool_camera_target.x, content::pool_camera_target.y, content::pool_camera_target.z} - eye);
  V3 right = unit(cross({0, 1, 0}, forward));
  V3 up = cross(forward, right);
  double tan_half = std::tan(content::pool_camera_fov * 0.5 * 3.14159265358979 / 180);
  double aspect = double(screen_w) / screen_h;

  Px screen(V3 p) const {
    const V3 d = p - eye;
    const double cz = dot(d, forward);
    return {(dot(d, right) / (cz * tan_half * aspect) + 1) / 2 * screen_w,
            (1 - dot(d, up) / (cz * tan_half)) / 2 * screen_h};
  }
  V3 at_reach(Px p) const {
    const double nx = p.x / screen_w * 2 - 1, ny = 1 - p.y / screen_h * 2;
    return eye + unit(forward + right * (nx * tan_half * aspect) + up * (ny * tan_half)) * drag_reach;
  }
  // The finger that grabbed at `grab` when the object stood at `from`, moved so that the
  // object stands at `to`.
  Px finger(Px grab, Spot from, Spot to) const {
    const V3 g = at_reach(grab);
    const double wx = g.x + to.x - from.x, wz = g.z + to.z - from.z;
    const double r2 = drag_reach * drag_reach - (wx - eye.x) * (wx - eye.x) - (wz - eye.z) * (wz - eye.z);
    if (r2 <= 0) throw std::out_of_range("a drag beyond the finger's reach");
    return screen({wx, eye.y - std::sqrt(r2), wz});
  }
};

// ---------------------------------------------------------------- the script of a play

constexpr double net_height = 1.0, bowl_height = 0.23;
constexpr Spot net_start{-2.5, -10.4}, bowl_start{4.4, -8.6};
constexpr Spot bowl_place{0.0, -10.0};
// Where the net rests between whippings: its screen point is clear of the offer's buttons and
// of the pause button, so a stroke that begins as the net tears presses nothing.
constexpr Spot net_rest{-3.5, -11.5};

class Play {
 public:
  double now() const { return t_; }
  void wait(double s) { t_ += s; }
  void at(const std::string& action) {
    char head[32];
    std::snprintf(head, sizeof head, "at %.3f ", t_);
    text_ += head + action + "\n";
  }
  void pointer(const char* verb, Px p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %.1f %.1f", verb, p.x, p.y);
    at(buf);
  }

  // Drags the object at `from` (at `height`) to `to` at `speed` units a second, one finger move
  // a 30th of a second, and back to `from` in the same stroke when `back`.
  Spot drag(Spot from, Spot to, double height, double speed, std::optional<Px> grab = {}, bool back = false) {
    const Px g = grab.value_or(cam_.screen({from.x, height, from.z}));
    constexpr double step = 1.0 / 30;
    pointer("press", g);
    Px last = g;
    std::vector<std::pair<Spot, Spot>> legs{{from, to}};
    if (back) legs.push_back({to, from});
    for (auto [a, b] : legs) {
      const int n = std::max(1, int(std::hypot(b.x - a.x, b.z - a.z) / speed / step));
      for (int i = 1; i <= n; ++i) {
        const double k = double(i) / n;
        last = cam_.finger(g, from, {a.x + (b.x - a.x) * k, a.z + (b.z - a.z) * k});
        t_ += step;
        pointer("move", last);
      }
    }
    t_ += step;
    pointer("release", last);
    t_ += step;
    return legs.back().second;
  }
  void tap(Spot s) {
    pointer("tap", cam_.screen({s.x, net_height, s.z}));
    t_ += 0.05;
  }

  // The bowl, taken by its rim, to the middle of the pool.
  void place_bowl() {
    const Px rim = cam_.screen({bowl_start.x + 1.15, 0.5, bowl_start.z - 0.3});
    drag(bowl_start, bowl_place, bowl_height, 4.0, rim);
    wait(0.3);
  }
  // Gentle scoops: slowly under the fish, a tap, slowly to the bowl's edge, a tap to let go.
  Spot scoop(Spot net, int times) {
    const Spot spots[] = {{-2.5, -10.4}, {-2.2, -9.0}, {-2.6, -11.5}, {-1.8, -8.2}};
    for (int c = 0; c < times; ++c) {
      net = drag(net, spots[c % 4], net_height, 1.2);
      wait(0.4);
      tap(net);
      wait(0.8);
      const double d = std::hypot(bowl_place.x - net.x, bowl_place.z - net.z);
      const Spot edge{bowl_place.x - 0.8 * (bowl_place.x - net.x) / d, bowl_place.z - 0.8 * (bowl_place.z - net.z) / d};
      net = drag(net, edge, net_height, 0.8);
      wait(0.1);
      tap(net);
      wait(0.4);
    }
    return net;
  }
  // The careless player: the net whipped through the water and back to its rest, stroke after
  // stroke, until every quadrant has torn.
  void whip(int strokes) {
    const Spot spots[] = {{-5.3, -11.5}, {-3.5, -12.7}, {-1.7, -11.5}, {-3.5, -9.9}};
    for (int c = 0; c < strokes; ++c) {
      drag(net_rest, spots[c % 4], net_height, 9.0, {}, true);
      wait(0.1);
    }
  }
  // Scoops, brings the net to its rest and whips it to shreds.
  void scoop_then_tear(Spot& net, int scoops) {
    net = scoop(net, scoops);
    net = drag(net, net_rest, net_height, 1.2);
    wait(0.3);
    whip(14);
  }

  const std::string& text() const { return text_; }

 private:
  PoolCamera cam_;
  double t_ = 0.5;
  std::string text_;
};

// The multiplier of the n-th fish of a play: 13 for the first four, then 16, 19, 21.
int multiplier(int n) {
  if (n <= 4) return 13;
  if (n <= 9) return 16;
  if (n <= 14) return 19;
  return 21;  // up to 19 fish, which is more than these plays catch
}

// ---------------------------------------------------------------- running it

// The objects of a --dump-scene, by name (the first of a name).
struct Scene {
  std::map<std::string, nlohmann::json> objects;
  bool has(const std::string& n) const { return objects.count(n) != 0; }
  bool shown(const std::string& n) const { return has(n) && objects.at(n)["active"] == true; }
  std::string text(const std::string& n) const { return has(n) ? objects.at(n).value("text", "") : "(none)"; }
  int number(const std::string& n) const { return std::stoi(text(n)); }
  double x(const std::string& n) const { return objects.at(n)["position"][0]; }
  double z(const std::string& n) const { return objects.at(n)["position"][2]; }
};

struct ScoopingPlay : ::testing::Test {
  e2e::TempFolder folder{"oarfish-scooping"};
  const fs::path& dir = folder.path;
  static constexpr int points_before = 1000;

  void SetUp() override {
    ASSERT_EQ(e2e::run("--headless --frames 2 --save-dir " + (dir / "pristine").string()).status, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "pristine" / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
    const std::string sql =
        "UPDATE prefs SET value = 100 WHERE key = 'tutorial';"
        "UPDATE prefs SET value = " +
        std::to_string(points_before) + " WHERE key = 'score_point';";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }

  // Runs `script` in the scooping game on a fresh copy of the prepared save, for `seconds`.
  e2e::Outcome play(const std::string& script, double seconds, const std::string& extra = "") {
    fs::remove_all(dir / "save");
    fs::copy(dir / "pristine", dir / "save", fs::copy_options::recursive);
    std::ofstream(dir / "play.txt") << script;
    return e2e::run("--headless --size 1280x720 --scene sukui --lang en --seed 4 --frames " +
                    std::to_string(int(seconds / frame_time) + 1) + " --save-dir " + (dir / "save").string() +
                    " --script " + (dir / "play.txt").string() + " --dump-prefs --dump-scene " + extra);
  }
  Scene scene_at(const std::string& script, double seconds) {
    Scene s;
    for (const nlohmann::json& j : play(script, seconds).lines())
      if (j.contains("name") && !s.has(j["name"])) s.objects[j["name"]] = j;
    return s;
  }
  static Scene scene_of(const e2e::Outcome& r) {
    Scene s;
    for (const nlohmann::json& j : r.lines())
      if (j.contains("name") && !s.has(j["name"])) s.objects[j["name"]] = j;
    return s;
  }
  static std::string prefs_lines(const e2e::Outcome& r) {
    std::string out;
    for (const nlohmann::json& j : r.lines())
      if (j.contains("key")) out += j.dump() + "\n";
    return out;
  }
  // The run recorded into rec.txt, replayed twice on the same save: the same saved data.
  void expect_replays_alike(double seconds) {
    std::ifstream in(dir / "rec.txt");
    const std::string recording{std::istreambuf_iterator<char>(in), {}};
    ASSERT_NE(recording.find(" press "), std::string::npos);
    std::string outs[2];
    for (std::string& o : outs) {
      const e2e::Outcome r = play(recording, seconds);
      ASSERT_EQ(r.status, 0);
      o = prefs_lines(r);
    }
    EXPECT_FALSE(outs[0].empty());
    EXPECT_EQ(outs[0], outs[1]);
  }
  static void expect_every_click_landed(const e2e::Outcome& r) {
    for (const std::string& l : r.err_lines()) EXPECT_EQ(l.find("no shown control"), std::string::npos) << l;
  }
};

const char* const gauges[4] = {"pui_r1_la", "pui_r2_la", "pui_l1_la", "pui_l2_la"};

TEST_F(ScoopingPlay, ATornNetIsOfferedTwiceAndTheDeclinedPlayIsCreditedOnTheResult) {
  Play p;
  Spot net = net_start;
  p.place_bowl();
  p.scoop_then_tear(net, 3);
  p.wait(2.0);
  const double first_offer = p.now();
  p.at("click yes");
  p.wait(1.0);
  const double ad_up = p.now() - 0.3;
  p.at("click ad_close");
  p.wait(0.5);
  net = net_rest;
  p.scoop_then_tear(net, 1);
  p.wait(2.0);
  const double second_offer = p.now();
  p.at("click no");
  p.wait(1.5);
  const double end = p.now();

  // The first tear: every quadrant at 0, the offer up with two continues left.
  const Scene torn = scene_at(p.text(), first_offer - 0.05);
  for (const char* g : gauges) EXPECT_EQ(torn.text(g), "0") << g;
  ASSERT_TRUE(torn.shown("g_over"));
  EXPECT_EQ(torn.text("kukoku_nokori_la"), "2");
  const int first_catch = torn.number("hiki_la");
  EXPECT_GE(first_catch, 2) << "the gentle scoops put fish into the bowl";
  EXPECT_EQ(torn.number("bairitu_la2"), multiplier(first_catch));
  EXPECT_EQ(torn.number("bairitu_la"), multiplier(first_catch));

  // "Yes": the second network's sheet over a fresh net; the catch and the points are kept.
  const Scene continued = scene_at(p.text(), ad_up);
  EXPECT_TRUE(continued.shown("ad_sheet"));
  EXPECT_FALSE(continued.shown("g_over"));
  for (const char* g : gauges) EXPECT_EQ(continued.text(g), "100") << g;
  EXPECT_EQ(continued.number("hiki_la"), first_catch);
  EXPECT_EQ(continued.text("point_la"), torn.text("point_la"));

  // The second tear: one continue left, and the catch has grown with the fresh net.
  const Scene again = scene_at(p.text(), second_offer - 0.05);
  EXPECT_FALSE(again.shown("ad_sheet"));
  ASSERT_TRUE(again.shown("g_over"));
  EXPECT_EQ(again.text("kukoku_nokori_la"), "1");
  const int catch_count = again.number("hiki_la");
  const int points = again.number("point_la");
  EXPECT_GT(catch_count, first_catch);
  EXPECT_EQ(again.number("bairitu_la2"), multiplier(catch_count));
  // Each fish pays the multiplier of its place in the play; fish taken together add a bonus of
  // whole hundreds on top.
  int paid = 0;
  for (int n = 1; n <= catch_count; ++n) paid += multiplier(n);
  EXPECT_GE(points, paid);
  EXPECT_EQ((points - paid) % 100, 0) << points << " for " << catch_count << " fish";

  // "No": the points and the best catch saved, and the result shows the play's numbers.
  const e2e::Outcome r = play(p.text(), end, "--record " + (dir / "rec.txt").string());
  ASSERT_EQ(r.status, 0) << r.err;
  expect_every_click_landed(r);
  auto prefs = r.prefs();
  EXPECT_EQ(prefs["score_point"], points_before + points);
  EXPECT_EQ(prefs["b_score"], catch_count);
  EXPECT_EQ(prefs["score_esa"], 2);
  const Scene result = scene_of(r);
  EXPECT_TRUE(result.shown("kekka"));
  EXPECT_FALSE(result.has("poi"));
  EXPECT_EQ(result.text("kekka_e"), "Scooping results");
  EXPECT_EQ(result.number("score_s0"), catch_count);
  EXPECT_EQ(result.number("score_g0"), points);
  EXPECT_EQ(result.number("score_b0"), catch_count);
  EXPECT_EQ(result.number("score_gt"), points_before + points);

  expect_replays_alike(end);
}

// The net's tuning as a player feels it: gentle scoops land several fish (each costs its
// quadrant about half its paper) before the paper gives way; whipping the net through the
// water tears all of it within seconds and lands nothing.
TEST_F(ScoopingPlay, ACarefulPlayerLandsSeveralFishPerNetAndACarelessOneTearsItQuickly) {
  Play careful;
  careful.place_bowl();
  careful.scoop(net_start, 20);
  const Scene c = scene_at(careful.text(), careful.now());
  int torn = 0;
  for (const char* g : gauges) torn += c.text(g) == "0";
  EXPECT_GE(torn, 1) << "twenty scoops wear the paper through somewhere";
  EXPECT_GE(c.number("hiki_la"), 5);
  EXPECT_LE(c.number("hiki_la"), 15);

  Play careless;
  careless.drag(net_start, net_rest, net_height, 1.2);
  const double start = careless.now();
  careless.whip(16);
  EXPECT_LT(careless.now() - start, 10.0);
  const Scene w = scene_at(careless.text(), careless.now());
  for (const char* g : gauges) EXPECT_EQ(w.text(g), "0") << g;
  EXPECT_EQ(w.number("hiki_la"), 0);
  careless.wait(2.0);
  EXPECT_TRUE(scene_at(careless.text(), careless.now()).shown("g_over"));
}

TEST_F(ScoopingPlay, ThePauseWindowResumesAndGoesBackToTheTankCreditingNothing) {
  Play p;
  Spot net = net_start;
  p.place_bowl();
  net = p.scoop(net, 2);
  p.wait(0.5);
  const double caught = p.now();
  p.at("click pose");
  p.wait(0.5);
  const double paused = p.now();
  p.at("click no_g");
  p.wait(0.3);
  const Spot moved_to{net.x - 1.0, net.z - 0.5};
  p.drag(net, moved_to, net_height, 1.0);  // the net moves again once resumed
  p.wait(0.3);
  const double resumed = p.now();
  p.at("click pose");
  p.wait(0.5);
  p.at("click retray2");
  p.wait(4.0);
  const double end = p.now();

  const Scene before = scene_at(p.text(), caught);
  const int points = before.number("point_la");
  EXPECT_GT(points, 0) << "fish were scooped before the pause";
  EXPECT_FALSE(before.shown("wi"));

  const Scene pause = scene_at(p.text(), paused);
  EXPECT_TRUE(pause.shown("wi"));

  const Scene back = scene_at(p.text(), resumed);
  EXPECT_FALSE(back.shown("wi"));
  EXPECT_NEAR(back.x("poi"), before.x("poi") - 1.0, 0.3);
  EXPECT_NEAR(back.z("poi"), before.z("poi") - 0.5, 0.3);
  EXPECT_EQ(back.number("point_la"), points);

  const e2e::Outcome r = play(p.text(), end, "--record " + (dir / "rec.txt").string());
  ASSERT_EQ(r.status, 0) << r.err;
  expect_every_click_landed(r);
  const Scene tank = scene_of(r);
  EXPECT_FALSE(tank.has("poi"));
  EXPECT_FALSE(tank.has("kekka"));
  EXPECT_EQ(tank.text("point_e"), "Points");  // the tank's HUD
  auto prefs = r.prefs();
  EXPECT_EQ(prefs["score_point"], points_before);
  EXPECT_EQ(prefs["b_score"], 0);

  expect_replays_alike(end);
}

}  // namespace
