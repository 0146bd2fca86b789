// The tutorial on a fresh or prepared save: the OK buttons' stage changes, the tank lesson as its
// hints lead it, the scooping lesson's gates (locked net, collecting only at 2, no continue
// offer), the closing hints of the result screen, the shop hints, and the relaunch reset.
#include "game_fixture.h"
#include "platform/animation.h"
#include "platform/ui.h"
#include "scooping/ene_all.h"
#include "scooping/poi.h"
#include "tank/haichi.h"
#include "tutorial/tuto.h"
#include "tutorial/tuto7.h"
#include "tutorial/tuto_end.h"
#include "tutorial/tuto_shop1.h"
#include "tutorial/tuto_shop2.h"

namespace {

struct Tutorial : ::testing::Test {
  GameHarness g;

  void saved(int tutorial) {
    g.prefs->set_int("st_start01", 1);
    g.prefs->set_int("tutorial", tutorial);
  }
  void enter(const char* scene) {
    g.boot(scene);
    g.frames(1);
  }
  bool click(const std::string& name) {
    auto* ui = dynamic_cast<eng::UiSystem*>(g.engine->modules().ui.get());
    return ui->click_by_name(*g.engine, name);
  }
  bool shown(const char* name) {
    eng::GameObject* o = g.engine->find(name);
    return o && o->active_in_hierarchy();
  }
  haichi& tank() { return *g.engine->find("Main Camera")->get<haichi>(); }
};

// Each OK button: the stage it leaves, what it sets, what is saved.
TEST_F(Tutorial, OkButtonsSetTheirStage) {
  struct Case {
    const char* button;
    int from, to;
    int saved_key;  // "tutorial" after the click
  };
  const Case cases[] = {
      {"ok_tutio1", 0, 1, 0},      {"ok_tutio1", 4, 1, 0},      {"ok_tutio2", 0, 2, 0}, {"ok_tutio4", 4, 4, 0},
      {"ok_tutio5", 4, 2, 0},      {"ok_tutio5", 0, 2, 0},      {"ok_tutio6", 4, 4, 0}, {"ok_tutio9", 4, 4, 0},
      {"ok_tutio11", 0, 100, 100}, {"ok_tutio11", 3, 100, 100}, {"ok_other", 2, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " at " + std::to_string(c.from));
    GameHarness h;
    h.prefs->set_int("st_start01", 1);
    h.boot("main_s");
    h.frames(1);
    score& s = h.state();
    s.tutorial = c.from;
    eng::GameObject& panel = h.engine->make_object("panel");
    panel.add<eng::Animator>();
    eng::GameObject& b = h.engine->make_object(c.button, &panel);
    tuto& t = b.add<tuto>();
    t.oya = &panel;
    h.engine->awaken(panel);
    h.frames(1);
    t.OnClick();
    h.run_for(0.6);  // the delayed steps (nex5 sets its stage after 0.4 s)
    EXPECT_EQ(s.tutorial, c.to);
    EXPECT_EQ(h.prefs->get_int("tutorial"), c.saved_key);
    // Every named button fades its panel out; any other only plays "close".
    EXPECT_EQ(panel.active_self(), std::string(c.button) == "ok_other");
  }
}

// The tank lesson from a fresh save, doing only what the hints point at.
TEST_F(Tutorial, TankLessonFollowsItsHints) {
  enter("main_s");
  score& s = g.state();
  ASSERT_EQ(s.tutorial, 0);
  EXPECT_EQ(s.why_s, 1);
  EXPECT_EQ(s.red_s + s.blue_s + s.yell_s + s.green_s, 0);
  g.run_for(0.6);
  EXPECT_FALSE(shown("tuto1"));
  g.run_for(0.2);
  EXPECT_TRUE(shown("tuto1"));
  ASSERT_TRUE(click("ok_tutio1"));
  EXPECT_EQ(s.tutorial, 1);
  g.run_for(0.6);
  EXPECT_FALSE(shown("tuto1"));
  EXPECT_TRUE(shown("tuto2"));
  EXPECT_TRUE(shown("tuto2y"));
  EXPECT_FALSE(g.engine->find("ok_tutio2")) << "the menu button, not an OK, moves this hint on";
  ASSERT_TRUE(click("config"));
  g.run_for(0.6);
  EXPECT_TRUE(shown("tuto3y"));
  EXPECT_FALSE(shown("tuto2"));
  ASSERT_TRUE(click("bust"));
  EXPECT_EQ(s.tutorial, 2);
  EXPECT_TRUE(shown("tuto9"));
  EXPECT_TRUE(shown("tuto4y"));
  // The soft-lock: an empty colour changes nothing, and the white piece is still there.
  ASSERT_TRUE(click("w_red"));
  EXPECT_EQ(s.tutorial, 2);
  EXPECT_TRUE(shown("tuto9"));
  ASSERT_TRUE(click("w_wh"));
  EXPECT_EQ(s.tutorial, 3);
  EXPECT_EQ(s.why_s, 0);
  EXPECT_FALSE(shown("tuto9"));
  EXPECT_FALSE(s.b_rock);
  for (int i = 0; i < 60 * 30 && s.tutorial == 3; ++i) g.frames(1);
  ASSERT_EQ(s.tutorial, 4) << "the oarfish eats the piece";
  EXPECT_EQ(s.manpuku_dosu, 99);
  EXPECT_TRUE(shown("tuto10"));
  ASSERT_TRUE(click("config"));
  EXPECT_TRUE(shown("tuto5y"));
  ASSERT_TRUE(click("retray"));
  g.run_for(1.5);
  EXPECT_EQ(g.engine->scene_name(), "sukui");
}

// The scooping lesson's gates: the net is locked and collecting refused until their hints
// allow them; seven creatures collected at 2 move to 4 and bring up the net's hint.
TEST_F(Tutorial, ScoopingLessonGates) {
  saved(0);
  enter("sukui");
  score& s = g.state();
  s.tutorial = 4;
  g.boot("sukui");
  g.frames(1);
  poi& net = *g.engine->find("poi")->get<poi>();
  ene_all& pen = *g.engine->find("ene_all")->get<ene_all>();
  EXPECT_TRUE(net.rock_poi);
  EXPECT_TRUE(shown("tuto4"));
  ASSERT_TRUE(click("ok_tutio4"));
  g.run_for(0.5);
  EXPECT_TRUE(shown("tuto5"));
  EXPECT_TRUE(shown("tuto5_y"));
  const int food_before = s.red_s;
  g.pointer(eng::ScriptAction::press, 640, 600);
  g.frames(1);
  g.pointer(eng::ScriptAction::release, 640, 600);
  g.frames(1);
  EXPECT_EQ(pen.tuto_kaisu, 0) << "no collecting at 4";
  EXPECT_EQ(s.red_s, food_before);
  ASSERT_TRUE(click("ok_tutio5"));
  g.run_for(0.5);
  EXPECT_EQ(s.tutorial, 2);
  pen.tuto_kaisu = 6;
  g.frames(1);
  EXPECT_EQ(s.tutorial, 2) << "more than six are needed";
  pen.tuto_kaisu = 7;
  g.frames(1);
  EXPECT_EQ(s.tutorial, 4);
  EXPECT_TRUE(shown("tuto6"));
  EXPECT_TRUE(shown("tuto6y"));
  ASSERT_TRUE(click("ok_tutio6"));
  g.run_for(0.6);
  EXPECT_FALSE(net.rock_poi);
  EXPECT_FALSE(shown("tuto6y"));
  // A torn net before the tutorial ends offers no continue: straight to the result.
  net.dm_r1s = net.dm_r2s = net.dm_l1s = net.dm_l2s = 0;
  net.hantei();
  // The net goes with its scene: it is looked at only while the scooping scene is on.
  bool offered = false;
  int i = 0;
  for (; i < int(3 / g.frame_time) && g.engine->scene_name() == "sukui"; ++i) {
    offered = offered || net.g_over_f;
    g.frames(1);
  }
  g.frames(int(3 / g.frame_time) - i);
  EXPECT_FALSE(offered);
  EXPECT_EQ(g.engine->scene_name(), "result");
}

// The result screen: the closing hints at 4, the note otherwise.
TEST_F(Tutorial, ResultScreenEndsTheTutorialAtFour) {
  struct Case {
    int stage;
    bool hint, note;
  };
  for (const Case c : {Case{4, true, false}, Case{100, false, true}, Case{2, false, true}}) {
    SCOPED_TRACE(c.stage);
    GameHarness h;
    h.prefs->set_int("st_start01", 1);
    h.prefs->set_int("tutorial", c.stage == 100 ? 100 : 0);
    h.boot("result");
    h.state().tutorial = c.stage;
    h.boot("result");
    h.frames(2);
    eng::GameObject* end = h.engine->find("tuto_end");
    ASSERT_TRUE(end);
    eng::GameObject* hint = end->get<tuto_end>()->tuto;
    eng::GameObject* note = end->get<tuto_end>()->setu;
    ASSERT_TRUE(hint && note);
    EXPECT_EQ(hint->active_in_hierarchy(), c.hint);
    EXPECT_EQ(note->active_in_hierarchy(), c.note);
  }
  saved(0);
  g.boot("result");
  g.state().tutorial = 4;
  g.boot("result");
  g.frames(2);
  ASSERT_TRUE(click("ok_tutio9"));
  g.run_for(0.6);
  EXPECT_TRUE(shown("tuto11"));
  EXPECT_FALSE(shown("tuto12"));
  ASSERT_TRUE(click("ok_tutio11"));
  EXPECT_EQ(g.state().tutorial, 100);
  EXPECT_EQ(g.prefs->get_int("tutorial"), 100);
}

// A relaunch in the middle starts again at 0 with the first-run reset.
TEST_F(Tutorial, RelaunchMidTutorialStartsOver) {
  enter("main_s");
  score& s = g.state();
  s.tutorial = 3;
  s.score_point = 500;
  s.red_s = 4;
  g.prefs->set_int("score_point", 500);
  g.prefs->set_int("red_s", 4);
  g.relaunch();
  g.boot("main_s");
  g.frames(1);
  score& t = g.state();
  EXPECT_EQ(t.tutorial, 0);
  EXPECT_EQ(t.score_point, 0);
  EXPECT_EQ(t.why_s, 1);
  EXPECT_EQ(t.red_s, 0);
}

// The shop hints and the lock of scenes the tutorial does not visit, each on its own.
TEST_F(Tutorial, ShopHintsAndLock) {
  enum Kind { shop1, shop2, lock };
  struct Case {
    Kind kind;
    int from, to;
    bool hint;
  };
  const Case cases[] = {{shop1, 2, 3, true}, {shop1, 3, 3, false}, {shop2, 3, 4, true},    {shop2, 2, 2, false},
                        {lock, 4, 4, true},  {lock, 0, 0, true},   {lock, 100, 100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.kind)) + " at " + std::to_string(c.from));
    GameHarness h;
    h.prefs->set_int("st_start01", 1);
    h.boot("main_s");
    h.frames(1);
    score& s = h.state();
    s.tutorial = c.from;
    eng::GameObject& root = h.engine->make_object("shop_hints");
    eng::GameObject& shown_hint = h.engine->make_object("hint", &root);
    shown_hint.set_active(false);
    tuto_shop2* two = nullptr;
    if (c.kind == shop1) {
      h.engine->make_object("tuto_shop1", &root).add<tuto_shop1>().tuto4 = &shown_hint;
    } else if (c.kind == shop2) {
      two = &h.engine->make_object("tuto_shop2", &root).add<tuto_shop2>();
      two->tuto5 = &shown_hint;
    } else {
      s.b_rock = false;
      h.engine->make_object("tuto7", &root).add<tuto7>().tuto7_o = &shown_hint;
    }
    h.engine->awaken(root);
    h.frames(1);
    EXPECT_EQ(s.tutorial, c.to);
    EXPECT_EQ(shown_hint.active_self(), c.hint);
    if (c.kind == lock && c.hint) EXPECT_TRUE(s.b_rock);
    if (two && c.hint) {
      // The companion button hides the hint; its close button brings it back 0.5 s later.
      two->tuto5_m();
      EXPECT_FALSE(shown_hint.active_self());
      two->tuto5_n();
      h.run_for(0.4);
      EXPECT_FALSE(shown_hint.active_self());
      h.run_for(0.2);
      EXPECT_TRUE(shown_hint.active_self());
    }
  }
}

}  // namespace
