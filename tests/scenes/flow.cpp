// The scene flow: the loading screens on their way to the tank (with the real tank scene and
// the game state as the app has them), the interstitial turns of "load2", the second loading
// screen's saved scene name, the loading dots and the timed jump to the title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ad_harness.h"
#include "scenes/HamonLoadingScene.h"
#include "scenes/HamonLoadingScene2.h"
#include "scenes/ochi_load_ten.h"
#include "scenes/tittle00.h"

using namespace eng;

namespace {

// The three loading dots, the first one shown.
void add_dots(Engine& e, GameObject& o) {
  auto& dots = o.add<ochi_load_ten>();
  dots.ten1 = &e.make_object("ten1", &o);
  dots.ten2 = &e.make_object("ten2", &o);
  dots.ten3 = &e.make_object("ten3", &o);
  dots.ten2->set_active(false);
  dots.ten3->set_active(false);
}

// A loading screen as content will build it: the behaviour and the dots.
template <class Loader>
void build_loading(Engine& e) {
  GameObject& o = e.make_object("loading");
  o.add<Loader>();
  add_dots(e, o);
}

struct Flow : ::testing::Test {
  AdHarness h;

  void SetUp() override {
    Engine& e = *h.g.engine;
    e.register_scene("load", build_loading<HamonLoadingScene>);
    e.register_scene("load2", build_loading<HamonLoadingScene>);
    h.saved_player();
  }
  void start_in(const std::string& scene) {
    h.boot(scene);
    h.frames(1);
  }
  // Goes through a loading screen and waits for the tank.
  bool visit(const std::string& loading) {
    h.g.engine->load_scene(loading);
    h.frames(1);
    return h.run_until([&] { return h.scene() == "main_s"; }, 3);
  }
  // Takes whatever ad is on screen away and lets both services load their next one.
  void close_ads_and_reload() {
    if (h.sdk.full_screen_on_screen()) h.sdk.close_full_screen();
    if (h.g.morvo.interstitial_on_screen()) h.g.morvo.close_interstitial();
    h.run_for(2.5);
  }
};

TEST_F(Flow, TheLoadingScreenReleasesTheLockAndItsProgressReachesTheTank) {
  start_in("blank");
  h.state().b_rock = true;
  h.g.engine->load_scene("load");
  h.frames(1);
  ASSERT_EQ(h.scene(), "load");
  EXPECT_FALSE(h.state().b_rock);
  Ref<HamonLoadingScene> screen(h.g.engine->find("loading")->get<HamonLoadingScene>());
  std::vector<float> seen;
  for (int i = 0; i < 10 && screen; ++i) {
    seen.push_back(screen->progress);
    h.frames(1);
  }
  EXPECT_EQ(h.scene(), "main_s");
  EXPECT_FALSE(screen) << "the loading screen ends with the switch";
  ASSERT_GE(seen.size(), 2u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GT(seen.back(), 0.5f);
  EXPECT_NE(h.g.engine->find("Main Camera"), nullptr);
}

TEST_F(Flow, TheSecondLoadingScreenGoesToTheSavedSceneOrElseToTheTank) {
  struct Case {
    const char* what;
    const char* saved;  // nullptr: the key is missing
    const char* arrives;
  };
  const Case cases[] = {
      {"key missing", nullptr, "main_s"},
      {"a scene that exists", "blank", "blank"},
      {"\"none\"", "none", "main_s"},
      {"empty", "", "main_s"},
      {"no such scene", "no_such_scene", "main_s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AdHarness fresh;
    fresh.saved_player();
    fresh.g.engine->register_scene("loading_named", build_loading<HamonLoadingScene2>);
    if (c.saved) fresh.g.prefs->set_string("LoadingSceneName", c.saved);
    fresh.boot("blank");
    fresh.frames(1);
    fresh.state().b_rock = true;
    fresh.g.engine->load_scene("loading_named");
    fresh.frames(1);
    EXPECT_FALSE(fresh.state().b_rock);
    EXPECT_TRUE(fresh.run_until([&] { return fresh.scene() == c.arrives; }, 3)) << "stuck in " << fresh.scene();
  }
}

TEST_F(Flow, FourVisitsOfLoad2TakeTurnsBetweenTheTwoAdServices) {
  start_in("main_s");
  close_ads_and_reload();
  ASSERT_TRUE(h.g.morvo.interstitial_loaded());
  ASSERT_TRUE(h.ads().interstitial && h.ads().interstitial->is_loaded());
  const char* expected[] = {"first", "second", "first", "second", "first"};
  int turn = 0;
  for (const char* who : expected) {
    SCOPED_TRACE(std::string("visit ") + std::to_string(turn + 1));
    h.state().tap_action = false;
    h.state().koukoku = false;
    h.g.engine->load_scene("load2");
    h.frames(1);
    const bool first = h.sdk.full_screen_kind() == VistelAdKind::interstitial;
    const bool second = h.g.morvo.interstitial_on_screen();
    EXPECT_EQ(first, std::string(who) == "first");
    EXPECT_EQ(second, std::string(who) == "second");
    EXPECT_TRUE(h.state().tap_action) << "the coming departure is the game's own";
    EXPECT_EQ(h.state().koukoku_kaisu, (turn + 1) % 4);
    EXPECT_TRUE(h.run_until([&] { return h.scene() == "main_s"; }, 3)) << "the load goes on under the ad";
    close_ads_and_reload();
    ++turn;
  }
}

TEST_F(Flow, NoInterstitialFromLoadOrBeforeTheTutorialEnds) {
  struct Case {
    const char* what;
    const char* screen;
    int tutorial;
  };
  const Case cases[] = {
      {"load, tutorial over", "load", 100},
      {"load2, tutorial running", "load2", 0},
      {"load2, tutorial at step 3", "load2", 3},
  };
  start_in("main_s");
  close_ads_and_reload();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.state().tutorial = c.tutorial;
    h.state().koukoku_kaisu = 1;
    EXPECT_TRUE(visit(c.screen));
    EXPECT_EQ(h.state().koukoku_kaisu, 1);
    EXPECT_FALSE(h.sdk.full_screen_on_screen());
    EXPECT_FALSE(h.g.morvo.interstitial_on_screen());
    EXPECT_FALSE(h.state().koukoku);
  }
}

TEST_F(Flow, ATurnWhoseAdIsNotReadyRaisesNoDepartureFlag) {
  start_in("main_s");
  h.run_for(0.1);  // the second network's interstitial is still loading
  ASSERT_FALSE(h.g.morvo.interstitial_loaded());
  h.state().koukoku_kaisu = 1;  // the second network's turn
  EXPECT_TRUE(visit("load2"));
  EXPECT_EQ(h.state().koukoku_kaisu, 2) << "the turn is used up all the same";
  EXPECT_FALSE(h.state().koukoku);
  EXPECT_FALSE(h.state().tap_action);
}

TEST_F(Flow, TheDotsTakeTurnsEveryHalfSecond) {
  h.g.engine->register_scene("dots", [](Engine& e) { add_dots(e, e.make_object("loading")); });
  start_in("dots");
  auto* dots = h.g.engine->find("loading")->get<ochi_load_ten>();
  auto shown = [&] {
    std::string s;
    for (GameObject* d : {dots->ten1, dots->ten2, dots->ten3})
      if (d->active_self()) s += d->name;
    return s;
  };
  // Sampled in the middle of each half second, over two cycles of 1.5 s and a frame.
  const char* expected[] = {"ten1", "ten2", "ten3", "ten1", "ten2", "ten3", "ten1"};
  h.run_for(0.25);
  for (const char* e : expected) {
    EXPECT_EQ(shown(), e) << "at " << h.g.engine->time().time;
    h.run_for(0.5);
  }
  dots->loop_f = true;
  h.run_for(3);
  EXPECT_EQ(shown(), "ten1") << "stopped at the start of a cycle";
}

TEST_F(Flow, TheTitleComesTenSecondsAfterItsJumpStarts) {
  h.g.engine->register_scene("splash", [](Engine& e) { e.make_object("splash").add<tittle00>(); });
  start_in("splash");
  h.run_for(9.9);
  EXPECT_EQ(h.scene(), "splash");
  h.run_for(0.2);
  EXPECT_EQ(h.scene(), "tittle");
}

}  // namespace
