// The tank scene on prepared saved data: placement, growth and coming of age, companions,
// starvation, feeding and eating, touch, the food panel and the cooldown display.
#include <functional>

#include "game_fixture.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/prefs_store.h"
#include "platform/render_components.h"
#include "platform/ui.h"
#include "scenes/bgm_no.h"
#include "tank/esa_c.h"
#include "tank/haichi.h"
#include "tank/k_ai1.h"
#include "tank/kurage_col.h"

namespace {

struct Tank : ::testing::Test {
  GameHarness g;

  // A player who finished the tutorial, fed, growing for `hours`.
  void saved(double hours = 1, int fullness = 80, int tutorial = 100) {
    auto& p = *g.prefs;
    p.set_int("st_start01", 1);
    p.set_int("tutorial", tutorial);
    p.set_int("rf", 40), p.set_int("gf", 40), p.set_int("bf", 40);
    p.set_string("count_t", "30");
    p.set_int("manpuku_dosu", fullness);
    p.set_float("old_taicyou", 0);
    p.set_int("t_timer_on_c", 1);
    p.set_ticks("startDateTime_c", g.now() - GameHarness::hours(hours));
    p.set_int("tuto_lock_t4", 1);
    // Fullness `fullness` percent now: the hunger period began that share of 72 h ago.
    p.set_int("t_timer_on_m", 1);
    p.set_ticks("startDateTime_m", g.now() - eng::Ticks((100 - fullness) / 100.0 * 259200 * eng::ticks_per_second) -
                                       eng::ticks_per_second / 2);
  }
  void enter() {
    g.boot("main_s");
    g.frames(1);
  }
  // Closes the report of growth while away, which comes up on the first visit of a run.
  void close_report() {
    auto* ui = dynamic_cast<eng::UiSystem*>(g.engine->modules().ui.get());
    ui->click_by_name(*g.engine, "retun_kou");
  }
  haichi& tank() { return *g.engine->find("Main Camera")->get<haichi>(); }
  eng::GameObject* oarfish() { return g.engine->find_with_tag("Player"); }
  int count(const std::string& tag) { return int(g.engine->find_all_with_tag(tag).size()); }
};

TEST_F(Tank, GrowthOfTenDaysGivesLengthScaleAndGrownForm) {
  saved(240);
  g.prefs->set_float("taicyou", 864000);  // saved at the last visit
  enter();
  g.frames(2);
  score& s = g.state();
  EXPECT_NEAR(s.taicyou, 864000, 1);
  EXPECT_NEAR(s.taicyou_h, 864000 / 172.8 + 30, 0.05);
  EXPECT_NEAR(s.taicyou_s, 1.1f, 1e-3);
  EXPECT_EQ(s.henka, 1);
  ASSERT_NE(oarfish(), nullptr);
  EXPECT_EQ(oarfish()->name, "k_02");
  EXPECT_NEAR(oarfish()->transform.local_scale.x, 1.1f, 1e-3);
}

TEST_F(Tank, ComingOfAgeSwapsTheYoungOarfishDuringPlay) {
  saved(80 - 1.0 / 3600);  // one second short of 80 hours
  g.prefs->set_float("taicyou", 0);
  enter();
  g.frames(2);
  ASSERT_NE(oarfish(), nullptr);
  EXPECT_EQ(oarfish()->name, "k_01");
  g.run_for(2.5);
  ASSERT_NE(oarfish(), nullptr);
  EXPECT_EQ(oarfish()->name, "k_02");
  EXPECT_EQ(count("Player"), 1);
  EXPECT_EQ(g.prefs->get_int("henka"), 1);
}

TEST_F(Tank, GrowthTimeEqualToComingOfAgeAtStartPlacesTheGrownOne) {
  saved(80);
  g.prefs->set_float("taicyou", 288000);
  enter();
  EXPECT_EQ(oarfish()->name, "k_02");
  EXPECT_EQ(g.state().henka, 1);
}

TEST_F(Tank, CompanionsAppearOnePerHalfSecondPerKind) {
  saved();
  g.prefs->set_int("kurage3_1_pn", 2), g.prefs->set_int("tomo3", 2);
  g.prefs->set_int("kurage5_1_pn", 2), g.prefs->set_int("tomo5", 1);
  g.prefs->set_int("kurage6_1_pn", 1), g.prefs->set_int("tomo6", 3);  // owned but not in the tank
  enter();
  EXPECT_EQ(count("tomo3"), 1);
  EXPECT_EQ(count("tomo5"), 1);
  g.run_for(0.4);
  EXPECT_EQ(count("tomo3"), 1);
  g.run_for(0.2);
  EXPECT_EQ(count("tomo3"), 2);
  g.run_for(1);
  EXPECT_EQ(count("tomo3"), 2);
  EXPECT_EQ(count("tomo5"), 1);
  EXPECT_EQ(count("tomo6"), 0);
  for (eng::GameObject* c : g.engine->find_all_with_tag("tomo3")) EXPECT_NEAR(c->transform.position().z, -9.72f, 0.5f);
}

// Counts saved by hand far beyond what the roster allows: each kind stays within its own
// limit and the kinds in the tank within its capacity, instead of spawning without end.
TEST_F(Tank, SavedCompanionCountsAreHeldToTheTanksCapacity) {
  struct Kind {
    int kind, saved, placed;
  };
  struct Case {
    const char* name;
    std::vector<Kind> kinds;
    int load;
  };
  const Case cases[] = {
      {"a million of one kind", {{3, 1000000, 4}}, 8},
      {"negative", {{2, -7, 0}}, 0},
      {"more kinds than fit", {{2, 5, 5}, {5, 2, 0}}, 5},  // in kind order: no 4 units left for a large one
      {"fits as saved", {{2, 3, 3}, {7, 2, 2}}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.relaunch();
    saved();
    for (int k = 1; k <= 8; ++k) g.prefs->set_int("tomo" + std::to_string(k), 0);
    for (const Kind& k : c.kinds) {
      g.prefs->set_int("kurage" + std::to_string(k.kind) + "_1_pn", 2);
      g.prefs->set_int("tomo" + std::to_string(k.kind), k.saved);
    }
    g.prefs->set_int("suisou_s", 1000000);
    enter();
    g.run_for(5);
    for (const Kind& k : c.kinds) {
      EXPECT_EQ(count("tomo" + std::to_string(k.kind)), k.placed) << k.kind;
      EXPECT_EQ(g.state().tomo(k.kind), k.placed) << k.kind;
    }
    EXPECT_EQ(g.state().suisou_s, c.load);
    for (const Kind& k : c.kinds) g.prefs->set_int("kurage" + std::to_string(k.kind) + "_1_pn", 0);
  }
}

// Each second of growth time adds to a grown fish's length once: entering the tank again in
// the same run (back from a shop) counts only the time since the last visit.
TEST_F(Tank, AGrownFishsCatchUpCountsEachSecondOnce) {
  saved(24 * 21);  // 21 days of growth; last seen at full growth, a day ago
  g.prefs->set_float("taicyou", 1728000);
  g.prefs->set_float("old_taicyou", 1728000);
  g.prefs->set_float("taicyou_h", 10030);
  enter();
  g.frames(2);
  const float first = g.state().taicyou_h;
  EXPECT_NEAR(first, 10030 + 86400 * 0.00001f, 0.002);
  // A minute on another screen, then back.
  g.engine->load_scene("tittle");
  g.run_for(60);
  g.engine->load_scene("main_s");
  g.frames(2);
  EXPECT_NEAR(g.state().taicyou_h, first + 62 * 0.00001f, 0.002);
  g.engine->load_scene("main_s");
  g.frames(2);
  EXPECT_NEAR(g.state().taicyou_h, first + 62 * 0.00001f, 0.002);
}

TEST_F(Tank, AStartEightyHoursAgoStarvesAtOnce) {
  saved(100, 0);
  g.prefs->set_ticks("startDateTime_m", g.now() - GameHarness::hours(80));
  g.prefs->set_int("manpuku_dosu", 30);
  enter();
  g.frames(1);
  EXPECT_EQ(g.state().manpuku_dosu, 0);
  EXPECT_EQ(oarfish(), nullptr);
  EXPECT_TRUE(g.engine->find("shibou_ui"));
  EXPECT_TRUE(g.state().b_rock);
}

TEST_F(Tank, PlacementEdgeCases) {
  // Tutorial step 4 with fullness 0: on its back, still, first hints at once, no companions.
  saved(1, 0, 4);
  g.prefs->set_int("manpuku_dosu", 0);
  g.prefs->set_int("kurage1_1_pn", 2), g.prefs->set_int("tomo1", 1);
  enter();
  eng::GameObject* fish = oarfish();
  ASSERT_NE(fish, nullptr);
  EXPECT_LT(fish->transform.up().y, -0.95f) << "belly up";
  EXPECT_FALSE(fish->get<k_ai1>()->f_move_on);
  EXPECT_TRUE(g.engine->find("tuto8"));
  EXPECT_TRUE(g.engine->find("tuto8y"));
  EXPECT_EQ(count("tomo1"), 0);
  // The scale follows taicyou_s up to 1.7.
  g.state().taicyou_s = 2.0f;
  g.frames(1);
  EXPECT_FLOAT_EQ(fish->transform.local_scale.y, 1.7f);
}

TEST_F(Tank, FirstHintAfterSevenTenthsOfASecondAtTutorialZero) {
  enter();  // a new game
  EXPECT_FALSE(g.engine->find("tuto1"));
  g.run_for(0.6);
  EXPECT_FALSE(g.engine->find("tuto1"));
  g.run_for(0.2);
  EXPECT_TRUE(g.engine->find("tuto1"));
  EXPECT_NE(oarfish(), nullptr);
}

TEST_F(Tank, BackgroundNumbersOutsideTheRangeChangeNothing) {
  struct Case {
    int bg;
    const char* shown;
  };
  for (Case c : {Case{0, "bg01"}, Case{4, "bg05"}, Case{9, "bg10"}, Case{12, nullptr}}) {
    saved();
    g.prefs->set_int("sui1_bg", c.bg);
    enter();
    auto bgs = g.engine->find_all_with_tag("bg");
    if (c.shown) {
      ASSERT_EQ(bgs.size(), 1u) << c.bg;
      EXPECT_EQ(bgs[0]->name, c.shown);
    } else {
      EXPECT_TRUE(bgs.empty());
    }
    g.relaunch();
  }
}

TEST_F(Tank, FoodButtonDropsAPieceAndUpdatesTheStock) {
  saved();
  g.prefs->set_int("why_s", 1);
  enter();
  auto* ui = dynamic_cast<eng::UiSystem*>(g.engine->modules().ui.get());
  // The tray opens from the menu, as a player opens it.
  ASSERT_TRUE(ui->click_by_name(*g.engine, "config"));
  g.run_for(0.6);
  ASSERT_TRUE(ui->click_by_name(*g.engine, "bust"));
  g.frames(1);
  ASSERT_TRUE(ui->click_by_name(*g.engine, "w_wh"));
  g.frames(1);
  EXPECT_EQ(g.prefs->get_int("why_s"), 0);
  EXPECT_EQ(count("esa"), 1);
  EXPECT_EQ(g.engine->find("w_wh")->transform.find_child("badge")->transform.child(0)->get<eng::Label>()->text, "0");
  EXPECT_TRUE(g.engine->find("esa_why_bn"));
  EXPECT_FALSE(g.engine->find("esa_why_by"));
  // Empty stock: nothing more drops.
  ui->click_by_name(*g.engine, "w_wh");
  g.frames(1);
  EXPECT_EQ(count("esa"), 1);
  // The piece is edible two seconds after the click.
  g.run_for(1.9);
  EXPECT_EQ(tank().bust_on_h, 0);
  g.run_for(0.2);
  EXPECT_EQ(tank().bust_on_h, 1);
}

// An empty colour during the food step drops nothing and leaves the step as it is: the tutorial
// moves on only with a piece really taken (else the one white piece could never be dropped).
TEST_F(Tank, FoodButtonDuringTheFoodStepAdvancesTheTutorialOnlyWithAPiece) {
  saved(1, 80, 100);
  g.prefs->set_int("why_s", 0);
  g.prefs->set_int("red_s", 1);
  enter();
  g.state().tutorial = 2;
  eng::GameObject* button = g.engine->find("w_wh");
  ASSERT_EQ(button, nullptr) << "the tray stays closed until the menu opens it";
  haichi& h = tank();
  ASSERT_NE(h.esa_ui, nullptr);
  h.esa_ui->set_active(true);  // as the feeding button shows it
  g.engine->find("w_wh")->get<esa_c>()->OnClick();
  EXPECT_EQ(g.state().tutorial, 2);
  EXPECT_EQ(count("esa"), 0);
  EXPECT_TRUE(h.esa_ui->active_self());
  g.engine->find("w_red")->get<esa_c>()->OnClick();
  EXPECT_EQ(g.state().tutorial, 3);
  EXPECT_EQ(count("esa"), 1);
  EXPECT_FALSE(h.esa_ui->active_self());
}

// Eating: the oarfish touches an edible piece.
struct Eating : Tank {
  k_ai1* fish = nullptr;
  eng::GameObject* food(const char* name) {
    eng::GameObject& f = g.engine->make_object(name);
    f.tag = "esa";
    g.engine->awaken(f);
    return &f;
  }
  void eat(const char* name) {
    fish->bust_on = true;
    eng::Collision c;
    c.game_object = food(name);
    fish->on_collision_enter(c);
    g.frames(1);
  }
  void SetUp() override {
    saved();
    enter();
    fish = oarfish()->get<k_ai1>();
  }
};

TEST_F(Eating, ColourShiftsByTheFoodsColourWord) {
  struct Case {
    int rf, gf, bf;
    const char* food;
    int rf2, gf2, bf2;
  };
  const Case cases[] = {{100, 40, 40, "red_esa", 100, 40, 40},  {45, 60, 60, "white_esa", 40, 55, 55},
                        {40, 40, 40, "white_esa", 40, 40, 40},  {40, 40, 40, "blue_esa", 40, 40, 45},
                        {50, 50, 50, "yellow_esa", 55, 55, 45}, {50, 50, 50, "green_esa", 45, 55, 45},
                        {50, 50, 50, "pink_esa", 50, 50, 50}};
  for (const Case& c : cases) {
    score& s = g.state();
    s.rf = c.rf, s.gf = c.gf, s.bf = c.bf;
    eat(c.food);
    EXPECT_EQ(s.rf, c.rf2) << c.food;
    EXPECT_EQ(s.gf, c.gf2) << c.food;
    EXPECT_EQ(s.bf, c.bf2) << c.food;
    EXPECT_EQ(g.prefs->get_int("rf"), c.rf2);
    EXPECT_FLOAT_EQ(fish->rfl, c.rf2 * 0.01f);
  }
}

TEST_F(Eating, AMealFillsPaysAndRestartsTheHungerPeriod) {
  struct Case {
    int before, after;
    bool stored;
  };
  for (Case c : {Case{74, 99, true}, Case{75, 100, true}, Case{100, 100, false}, Case{30, 55, true}}) {
    g.state().manpuku_dosu = c.before;
    g.prefs->set_int("manpuku_dosu", -1);
    const int points = g.state().score_point;
    fish->bust_on = true;
    eng::Collision col;
    col.game_object = food("white_esa");
    fish->on_collision_enter(col);
    EXPECT_EQ(g.state().manpuku_dosu, c.after) << c.before;
    EXPECT_EQ(g.prefs->get_int("manpuku_dosu"), c.stored ? c.after : -1) << c.before;
    EXPECT_EQ(g.state().score_point, points + 10);
    EXPECT_FALSE(fish->bust_on);
    g.frames(1);
    EXPECT_EQ(g.state().manpuku_dosu, 99);  // the hunger timer recomputes from the new period
  }
}

TEST_F(Eating, NoMealWithoutEdibleFoodOrForCompanions) {
  const int points = g.state().score_point;
  fish->bust_on = false;
  eng::Collision c;
  c.game_object = food("red_esa");
  fish->on_collision_enter(c);
  EXPECT_EQ(g.state().score_point, points);
  EXPECT_EQ(count("esa"), 1);
}

TEST_F(Eating, DyingDisplayBetweenTwoAndTenPercent) {
  struct Case {
    int fullness;
    bool dying;
  };
  for (Case c : {Case{10, true}, Case{2, true}, Case{1, false}, Case{11, false}}) {
    fish->shibou = 0;
    fish->stop_all_routines();
    g.state().manpuku_dosu = c.fullness;
    // Keep the hunger timer from recomputing fullness over the test.
    g.state().tutorial = 4;
    g.frames(2);
    EXPECT_EQ(fish->shibou == 2, c.dying) << c.fullness;
    if (c.dying) EXPECT_FALSE(fish->master_move);
  }
}

TEST_F(Tank, TouchWithTheTutorialFinishedShowsHeartsAndPays) {
  saved();
  enter();
  g.run_for(5);  // the oarfish is swimming
  eng::GameObject* fish = oarfish();
  ASSERT_NE(fish, nullptr);
  k_ai1* k = fish->get<k_ai1>();
  const int points = g.state().score_point;
  k->tach(fish->transform.position() + eng::vec3(1, 0, 0));
  EXPECT_EQ(g.state().score_point, points + 3);
  EXPECT_TRUE(k->tach_modo);
  // While dying or while food is edible, a touch does nothing.
  k->tach_modo = false;
  k->bust_on = true;
  k->tach(fish->transform.position());
  EXPECT_EQ(g.state().score_point, points + 3);
}

TEST_F(Tank, TapsNeedAQuickReleaseOnTheTouchArea) {
  saved();
  enter();
  g.run_for(1);
  close_report();
  haichi& h = tank();
  // A press released after 0.5 s: nothing.
  g.pointer(eng::ScriptAction::press, 640, 300);
  g.run_for(0.5);
  g.pointer(eng::ScriptAction::release, 640, 300);
  const int effects_before = int(g.engine->objects().size());
  g.frames(2);
  EXPECT_FALSE(h.isClick);
  // A quick tap on open water: effect and sound (the water sheet is hit).
  g.pointer(eng::ScriptAction::tap, 640, 300);
  g.frames(3);
  EXPECT_GT(int(g.engine->objects().size()), effects_before);
  EXPECT_NE(h.se_i, nullptr);
}

TEST_F(Tank, ATapOnTheWaterSendsTheOarfishToThePoint) {
  saved();
  enter();
  g.run_for(1);
  close_report();
  g.run_for(4);
  k_ai1* k = oarfish()->get<k_ai1>();
  ASSERT_FALSE(k->tach_modo);
  const int points = g.state().score_point;
  const std::size_t objects = g.engine->objects().size();
  g.pointer(eng::ScriptAction::tap, 400, 300);
  g.frames(2);
  EXPECT_TRUE(k->tach_modo);
  EXPECT_GE(g.state().score_point, points + 3);
  EXPECT_GT(g.engine->objects().size(), objects);  // touch effect, tap sound, hearts, "+3"
  // The approach lasts 3 s, then the wander resumes a second later.
  g.run_for(3.1);
  EXPECT_FALSE(k->tach_modo);
  g.run_for(1.1);
  EXPECT_TRUE(k->master_move);
}

TEST_F(Tank, CompanionColourStateFollowsTheBackground) {
  saved();
  g.prefs->set_int("sui1_bg", 5);
  g.prefs->set_int("kurage1_1_pn", 2), g.prefs->set_int("tomo1", 1);
  enter();
  g.frames(1);
  eng::GameObject* jelly = g.engine->find_with_tag("tomo1");
  ASSERT_NE(jelly, nullptr);
  auto* anim = jelly->get_in_children<eng::Animator>();
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->current_state(), "kura_c6");
  // A background change recolours once; background 4 has the default colour.
  g.run_for(2.1);
  g.state().sui1_bg = 4;
  g.state().kurage_col_e();
  g.frames(1);
  EXPECT_EQ(anim->current_state(), "kura_c0");
}

TEST_F(Tank, CooldownDisplayComesAndGoes) {
  saved();
  enter();
  haichi& h = tank();
  h.timmer_on();
  EXPECT_EQ(g.prefs->get_int("timmer_on"), 1);
  EXPECT_TRUE(g.engine->find("timmer"));
  EXPECT_FALSE(g.engine->find("bust"));
  g.frames(2);
  EXPECT_EQ(g.prefs->get_int("timmer_on"), 0);
  EXPECT_EQ(g.prefs->get_int("t_timer_on"), 0);
  EXPECT_TRUE(g.engine->find("bust"));
  EXPECT_FALSE(g.engine->find("timmer"));
}

}  // namespace

// ------------------------------------------------------------------ as a player meets the tank

namespace {

float angle_deg(eng::quat a, eng::quat b) {
  return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

}  // namespace

TEST_F(Tank, TheOarfishIsOnItsPlaneSeenFromTheSideFromTheFirstFrame) {
  struct Case {
    int tutorial;
    float y_lo, y_hi;  // a new game keeps it below the first hint
  };
  for (const Case c : {Case{0, -2.0f, -1.6f}, Case{100, 2.0f, 3.0f}}) {
    SCOPED_TRACE(c.tutorial);
    g.make_engine(eng::PrefsStore::in_memory());
    if (c.tutorial != 0) saved(1, 80, c.tutorial);
    enter();
    eng::GameObject* fish = oarfish();
    ASSERT_NE(fish, nullptr);
    const eng::vec3 p = fish->transform.position();
    EXPECT_NEAR(p.z, -9.6f, 0.2f);
    EXPECT_GE(p.y, c.y_lo - 0.1f);
    EXPECT_LE(p.y, c.y_hi + 0.1f);
    EXPECT_GT(std::abs(fish->transform.forward().x), 0.8f) << "broadside to the camera";
  }
}

TEST_F(Tank, TurnsStayWithinTheTurnLimitWhileWanderingTouchedAndChasing) {
  saved();
  enter();
  g.run_for(1);
  close_report();
  eng::GameObject* fish = oarfish();
  k_ai1* k = fish->get<k_ai1>();
  struct Case {
    const char* what;
    std::function<void()> begin;
  };
  const Case cases[] = {
      {"wander", [] {}},
      {"touch behind it", [&] { k->tach(fish->transform.position() - fish->transform.forward() * 4.0f); }},
      {"chase food behind it",
       [&] {
         tank().esa_m(1);
         tank().bust_on_h = 1;
         k->bust_on = true;
         k->k_move = 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.begin();
    // Over windows of a quarter second (a frame may hold one physics step more or less).
    float worst = 0;
    for (int w = 0; w < 12; ++w) {
      const eng::quat before = fish->transform.rotation();
      const double t0 = g.engine->time().time;
      g.run_for(0.25);
      const float span = float(g.engine->time().time - t0) + 0.02f;
      worst = std::max(worst, angle_deg(before, fish->transform.rotation()) / span);
    }
    EXPECT_LE(worst, k->max_turn_deg_s * 1.05f);
  }
}

TEST_F(Tank, ADyingOarfishShowsItsDisplayFromTheFirstFrameAndKeepsIt) {
  saved(1, 6);
  enter();
  eng::GameObject* fish = oarfish();
  ASSERT_NE(fish, nullptr);
  k_ai1* k = fish->get<k_ai1>();
  EXPECT_EQ(k->shibou, 2);
  EXPECT_LT(fish->transform.up().y, -0.8f) << "belly up at once";
  g.run_for(4);
  EXPECT_EQ(k->shibou, 2);
  EXPECT_FALSE(k->master_move) << "the wander never takes over";
  EXPECT_LT(fish->transform.up().y, -0.8f);
}

TEST_F(Tank, LowFullnessShowsAWarningMarkAndTintOnTheHud) {
  struct Case {
    int fullness;
    bool mark;
    float red;  // the backing's red share when shown
  };
  for (const Case c : {Case{80, false, 0}, Case{20, true, 0.96f}, Case{6, true, 0.88f}}) {
    SCOPED_TRACE(c.fullness);
    g.make_engine(eng::PrefsStore::in_memory());
    saved(1, c.fullness);
    enter();
    eng::GameObject* mark = g.engine->find("kuufuku_mark");
    EXPECT_EQ(mark != nullptr, c.mark);
    eng::GameObject* back = g.engine->find("kuufuku_back");
    ASSERT_EQ(back != nullptr, c.mark);
    if (back) {
      EXPECT_NEAR(back->get<eng::Image>()->color.r, c.red, 0.01f);
      EXPECT_LT(back->get<eng::Image>()->color.b, 0.2f) << "a warm warning colour";
    }
  }
}

TEST_F(Tank, AStarvedOarfishShowsFullnessZero) {
  saved(1, 0);
  g.prefs->set_int("manpuku_dosu", 0);
  enter();
  g.frames(2);
  eng::GameObject* label = g.engine->find("manpuku");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->get<eng::Label>()->text, "0");
  EXPECT_TRUE(g.engine->find("kuufuku_mark"));
}

TEST_F(Tank, ATapLandsOnTheWaterSheetNotOnTheGlass) {
  saved();
  enter();
  g.run_for(1);
  close_report();
  g.run_for(1);
  g.pointer(eng::ScriptAction::tap, 200, 200);
  g.frames(2);
  eng::GameObject* ripple = g.engine->find("touch_fx");
  ASSERT_NE(ripple, nullptr);
  EXPECT_NEAR(ripple->transform.position().z, -9.6f, 0.3f);
  EXPECT_NEAR(oarfish()->get<k_ai1>()->target_pos.z, -9.6f, 0.3f);
}

TEST_F(Tank, PointsRiseLargeAboveTheCreatureAndItsHearts) {
  saved();
  enter();
  g.run_for(3);
  eng::GameObject* fish = oarfish();
  k_ai1* k = fish->get<k_ai1>();
  const float head_y = k->eff_pos->transform.position().y;
  k->tach(fish->transform.position() + eng::vec3(1, 0, 0));
  g.frames(1);
  eng::GameObject* text = g.engine->find("score_text");
  ASSERT_NE(text, nullptr);
  EXPECT_GE(text->transform.position().y, head_y + k_ai1::hearts_top);
  auto* tm = text->get_in_children<eng::TextMesh>();
  ASSERT_NE(tm, nullptr);
  EXPECT_EQ(tm->text, "+3");
  EXPECT_TRUE(tm->outline);
  // About 1.6 units tall at the swimming plane: some 60 px at 720p.
  EXPECT_GE(tm->character_size * text->transform.lossy_scale().y, 1.4f);
}

TEST_F(Tank, EveryEventAPlayerShouldNoticeRequestsASound) {
  struct Case {
    const char* event;
    const char* sound;
    std::function<void(Tank&)> act;
  };
  const Case cases[] = {
      {"touch: hearts", "se_heart",
       [](Tank& t) { t.oarfish()->get<k_ai1>()->tach(t.oarfish()->transform.position() + eng::vec3(1, 0, 0)); }},
      {"touch: points", "se_coin",
       [](Tank& t) { t.oarfish()->get<k_ai1>()->tach(t.oarfish()->transform.position() + eng::vec3(1, 0, 0)); }},
      {"meal", "se_collect",
       [](Tank& t) {
         k_ai1* k = t.oarfish()->get<k_ai1>();
         k->bust_on = true;
         eng::GameObject& f = t.g.engine->make_object("white_esa");
         f.tag = "esa";
         t.g.engine->awaken(f);
         eng::Collision c;
         c.game_object = &f;
         k->on_collision_enter(c);
       }},
      {"food dropped", "se_splash", [](Tank& t) { t.tank().esa_m(1); }},
      {"dying display", "se_beep",
       [](Tank& t) {
         t.g.state().tutorial = 4;  // keeps the hunger timer from recomputing
         t.g.state().manpuku_dosu = 8;
       }},
      {"coming of age", "se_beep_go", [](Tank& t) { t.g.state().taicyou = t.g.state().chigyo + 1; }},
      {"a hint", "se_open", [](Tank& t) { t.tank().tuto2m(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    g.make_engine(eng::PrefsStore::in_memory());
    saved();
    enter();
    g.run_for(2);
    c.act(*this);
    g.frames(2);
    bool playing = false;
    for (auto& o : g.engine->objects())
      if (o->name == c.sound && o->born() && !o->destroying() && o->active_in_hierarchy())
        if (auto* src = o->get<eng::AudioSource>()) playing = playing || src->is_playing();
    EXPECT_TRUE(playing) << c.sound;
  }
}

TEST_F(Tank, StarvingAndTheAwayReportOpenWithASound) {
  struct Case {
    const char* panel;
    const char* sound;
    double hours;
    int fullness;
  };
  for (const Case c : {Case{"shibou_ui", "se_fail", 100, 0}, Case{"au_p", "se_coin", 5, 80}}) {
    SCOPED_TRACE(c.panel);
    g.make_engine(eng::PrefsStore::in_memory());
    saved(c.hours, c.fullness);
    if (c.fullness == 0) g.prefs->set_ticks("startDateTime_m", g.now() - GameHarness::hours(80));
    enter();
    g.frames(2);
    eng::GameObject* panel = g.engine->find(c.panel);
    ASSERT_NE(panel, nullptr);
    eng::GameObject* se = panel->transform.find_child(c.sound);
    ASSERT_NE(se, nullptr);
    EXPECT_TRUE(se->get<eng::AudioSource>()->is_playing());
  }
}

namespace {

// Eight jellies over three minutes: they roam the whole width of the tank (a target drawn at
// random each time would keep them, on average, within a quarter of it: mean |x| about 3 of a
// half-width of 12.3) and keep some water between each other.
TEST_F(Tank, CompanionsSpreadOverTheTankAndKeepApart) {
  saved();
  g.prefs->set_int("kurage2_1_pn", 2), g.prefs->set_int("tomo2", 8);
  enter();
  close_report();
  g.run_for(66);
  double across = 0, apart = 0;
  int n = 0;
  for (int t = 0; t < 24; ++t) {
    g.run_for(5);
    const auto jellies = g.engine->find_all_with_tag("tomo2");
    ASSERT_EQ(jellies.size(), 8u);
    for (eng::GameObject* a : jellies) {
      float nearest = 1e9f;
      for (eng::GameObject* b : jellies)
        if (a != b) nearest = std::min(nearest, glm::distance(a->transform.position(), b->transform.position()));
      across += std::abs(a->transform.position().x), apart += nearest, ++n;
    }
  }
  EXPECT_GT(across / n, 4.5) << "mean distance from the middle";
  EXPECT_GT(apart / n, 3.0) << "mean distance to the nearest other jelly";
}

}  // namespace

namespace {

// The settings panel's track buttons: each plays its track (one music object at a time, the
// others gone), rings its button and is saved.
TEST_F(Tank, TheSettingsChooseTheMusicTrack) {
  saved();
  enter();
  close_report();
  auto* ui = dynamic_cast<eng::UiSystem*>(g.engine->modules().ui.get());
  ui->click_by_name(*g.engine, "config");
  g.run_for(0.6);
  ui->click_by_name(*g.engine, "ongaku");
  g.run_for(0.6);
  for (int t : {2, 0, 3, 1}) {
    const std::string n = std::to_string(t + 1);
    SCOPED_TRACE("bgm" + n);
    ui->click_by_name(*g.engine, "bgm" + n);
    g.run_for(0.2);
    EXPECT_EQ(g.state().bgm_no, t);
    EXPECT_EQ(g.prefs->get_int("bgm_no"), t);
    const auto music = g.engine->find_all_with_tag("bgm");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]->name, "bgm_track" + n);
    const bgm_no& player = *g.engine->find("bgm_player")->get<bgm_no>();
    const eng::GameObject* marks[] = {player.bgm1s, player.bgm2s, player.bgm3s, player.bgm4s};
    for (int m = 0; m < 4; ++m) {
      ASSERT_NE(marks[m], nullptr);
      EXPECT_EQ(marks[m]->active_self(), m == t) << m;
    }
  }
}

}  // namespace
