// The wall-clock timers: growth, hunger and the feeding cooldown, on prepared saved data.
#include <cmath>

#include "game_fixture.h"
#include "platform/text_format.h"
#include "platform/ui.h"
#include "timers/tank_controller.h"
#include "timers/tes_timer2.h"
#include "timers/tes_timer3.h"
#include "timers/tes_timer4.h"

namespace {

// Stands in for the tank controller above the timers: counts what the timers ask of it.
struct TankProbe : tank_controller {
  int removed = 0, cooldowns_over = 0;
  void des_zorv() override { ++removed; }
  void timmer_eff() override { ++cooldowns_over; }
};

struct Timers : ::testing::Test {
  GameHarness g;
  TankProbe* tank = nullptr;

  // Saved data of a player who has finished the tutorial.
  void SetUp() override {
    g.prefs->set_int("st_start01", 1);
    g.prefs->set_int("tutorial", 100);
    g.prefs->set_int("manpuku_dosu", 50);
    g.prefs->set_float("old_taicyou", 0);
  }
  void started_ago(const char* flag, const char* key, double seconds) {
    g.prefs->set_int(flag, 1);
    g.prefs->set_ticks(key, g.now() - eng::Ticks(seconds * eng::ticks_per_second));
  }
  void boot() {
    g.boot();
    g.frames(1);
    eng::GameObject& t = g.engine->make_object("tank");
    tank = &t.add<TankProbe>();
    eng::GameObject& panel = g.engine->make_object("shibou_ui", &t);
    panel.set_active(false);
    tank->shibou_ui = &panel;
    g.engine->awaken(t);
  }
  template <class T>
  T& timer() {
    eng::GameObject& o = g.engine->make_object("timer_label");
    o.add<eng::Label>();
    T& t = o.add<T>();
    if constexpr (!std::is_same_v<T, tes_timer4>) t.haichi = tank;
    g.engine->awaken(o);
    return t;
  }
  std::string text_of(eng::Behaviour& b) { return b.game_object().get<eng::Label>()->text; }
};

TEST_F(Timers, GrowthFollowsTheElapsedTime) {
  struct Case {
    double elapsed;
    float length;
    float scale;
    float tama;
    bool grown_branch;
  };
  const Case cases[] = {
      {1728, 40, 0.5f + 1728 / 1440000.0f, 1 - 1728 / 288000.0f, false},
      {172800, 1030, 0.62f, 0.4f, false},
      {144000, 144000 / 172.8f + 30, 0.6f, 0.5f, false},
      {288000, 288000 / 172.8f + 30, 0.7f, 0, false},
      {1727999, 1727999 / 172.8f + 30, 0.5f + 1727999 / 1440000.0f, 0, false},
  };
  for (const Case& c : cases) {
    SetUp();
    started_ago("t_timer_on_c", "startDateTime_c", c.elapsed + 0.5);
    g.prefs->set_int("tuto_lock_t4", 1);
    boot();
    tes_timer4& t = timer<tes_timer4>();
    g.frames(2);
    score& s = g.state();
    EXPECT_NEAR(s.taicyou, c.elapsed, 1) << c.elapsed;
    EXPECT_NEAR(s.taicyou_h, c.length, 0.02) << c.elapsed;
    EXPECT_NEAR(s.taicyou_s, c.scale, 1e-3) << c.elapsed;
    EXPECT_NEAR(s.tama_scl, c.tama, 1e-4) << c.elapsed;
    EXPECT_FALSE(t.one);
    EXPECT_EQ(text_of(t), eng::fixed_text(s.taicyou_h, 5));
    EXPECT_NEAR(g.prefs->get_float("taicyou_h"), s.taicyou_h, 1e-3);
    g.relaunch();
  }
}

TEST_F(Timers, ExactLengthsShowFiveDecimals) {
  started_ago("t_timer_on_c", "startDateTime_c", 1728.2);
  g.prefs->set_int("tuto_lock_t4", 1);
  boot();
  tes_timer4& t = timer<tes_timer4>();
  g.frames(1);
  EXPECT_EQ(text_of(t), "40.00000");
}

TEST_F(Timers, FullGrowthCatchesUpOnceAndStopsAt11000) {
  g.prefs->set_float("old_taicyou", 1728000);
  g.prefs->set_float("taicyou_h", 10999.5f);
  started_ago("t_timer_on_c", "startDateTime_c", 1728000 + 100000);  // 100000 s since the last close
  g.prefs->set_int("tuto_lock_t4", 1);
  boot();
  tes_timer4& t = timer<tes_timer4>();
  g.frames(1);
  EXPECT_TRUE(t.one);
  EXPECT_NEAR(t.tai2, 1.0f, 1e-3);  // 100000 x 0.00001
  EXPECT_FLOAT_EQ(g.state().taicyou_h, 11000);
  EXPECT_EQ(text_of(t), "11000.00000");
}

TEST_F(Timers, GrowthAwardsAPointASecondWhileFed) {
  started_ago("t_timer_on_c", "startDateTime_c", 10);
  g.prefs->set_int("tuto_lock_t4", 1);
  g.prefs->set_int("score_point", 100);
  boot();
  timer<tes_timer4>();
  g.run_for(5.05);
  const int after_5s = g.state().score_point;
  EXPECT_GE(after_5s, 105);
  EXPECT_LE(after_5s, 106);
  EXPECT_EQ(g.prefs->get_int("score_point"), after_5s);
  // Starved: growth and points stop once the running chain ends.
  g.state().manpuku_dosu = 0;
  const float length = g.state().taicyou_h;
  g.run_for(1.2);
  const int stopped = g.state().score_point;
  g.run_for(3);
  EXPECT_EQ(g.state().score_point, stopped);
  EXPECT_FLOAT_EQ(g.state().taicyou_h, length);
}

TEST_F(Timers, NoGrowthBeforeTheTutorialEnds) {
  g.prefs->set_int("tutorial", 0);
  boot();
  tes_timer4& t = timer<tes_timer4>();
  g.run_for(2);
  EXPECT_EQ(t.tuto_lock_t4, 0);
  EXPECT_EQ(text_of(t), "30.00000");
  EXPECT_EQ(g.prefs->get_int("t_timer_on_c"), 0);
}

TEST_F(Timers, FirstLookUpStartsGrowthAndASecondChangesNothing) {
  boot();
  tes_timer4& t = timer<tes_timer4>();
  g.frames(1);
  EXPECT_EQ(g.prefs->get_int("t_timer_on_c"), 1);
  EXPECT_EQ(g.prefs->get_int("tuto_lock_t4"), 1);
  auto start = g.prefs->get_ticks("startDateTime_c");
  ASSERT_TRUE(start);
  const eng::Ticks end = t.endDateTime;
  EXPECT_EQ(end, *start);
  g.run_for(1);
  t.time_serch();
  EXPECT_EQ(t.endDateTime, end);
  EXPECT_EQ(g.prefs->get_ticks("startDateTime_c"), start);
}

TEST_F(Timers, UnreadableGrowthStartIsRecoveredFromTheSavedGrowthTime) {
  g.prefs->set_int("t_timer_on_c", 1);
  g.prefs->set_string("startDateTime_c", "not a time");
  g.prefs->set_float("taicyou", 3600);
  g.prefs->set_int("tuto_lock_t4", 1);
  boot();
  timer<tes_timer4>();
  g.frames(2);
  EXPECT_NEAR(g.state().taicyou, 3600, 1);
  EXPECT_TRUE(g.prefs->get_ticks("startDateTime_c"));  // written back as digits
}

TEST_F(Timers, FullnessIsTheShareOfThePeriodLeft) {
  struct Case {
    double remaining;
    int fullness;
    bool starves;
  };
  for (Case c : {Case{259199.5, 99, false}, Case{2592.5, 1, false}, Case{2591.5, 0, true}}) {
    SetUp();
    started_ago("t_timer_on_m", "startDateTime_m", 259200 - c.remaining);
    boot();
    tes_timer3& t = timer<tes_timer3>();
    g.frames(1);
    EXPECT_EQ(g.state().manpuku_dosu, c.fullness) << c.remaining;
    EXPECT_EQ(g.prefs->get_int("manpuku_dosu"), c.fullness);
    EXPECT_EQ(text_of(t), std::to_string(c.fullness));
    EXPECT_EQ(tank->removed, c.starves ? 1 : 0);
    EXPECT_EQ(tank->shibou_ui->active_self(), c.starves);
    EXPECT_EQ(g.state().b_rock, c.starves);
    g.relaunch();
  }
}

TEST_F(Timers, AStartEightyHoursAgoStarvesOnTheFirstFrameOnlyOnce) {
  started_ago("t_timer_on_m", "startDateTime_m", 80 * 3600);
  boot();
  timer<tes_timer3>();
  g.frames(1);
  EXPECT_EQ(g.state().manpuku_dosu, 0);
  EXPECT_EQ(tank->removed, 1);
  g.run_for(2);
  EXPECT_EQ(tank->removed, 1);
  EXPECT_TRUE(g.state().taicyo_hyouji);
}

TEST_F(Timers, DuringTheTutorialFullnessIsOnlyShown) {
  struct Case {
    int tutorial;
    bool shown;
  };
  for (Case c : {Case{0, true}, Case{4, true}, Case{1, false}, Case{2, false}, Case{3, false}}) {
    SetUp();
    boot();
    tes_timer3& t = timer<tes_timer3>();
    t.game_object().get<eng::Label>()->text = "old";
    g.state().tutorial = c.tutorial;
    g.state().manpuku_dosu = 42;
    g.prefs->set_int("manpuku_dosu", 7);
    g.frames(2);
    EXPECT_EQ(text_of(t), c.shown ? "42" : "old") << c.tutorial;
    EXPECT_EQ(g.prefs->get_int("manpuku_dosu"), 7) << c.tutorial;
    EXPECT_EQ(tank->removed, 0);
    g.relaunch();
  }
}

TEST_F(Timers, ResetStartsANewPeriodAtFifty) {
  started_ago("t_timer_on_m", "startDateTime_m", 80 * 3600);
  boot();
  tes_timer3& t = timer<tes_timer3>();
  g.frames(1);
  t.reset();
  EXPECT_EQ(g.prefs->get_int("manpuku_dosu"), 50);
  EXPECT_FALSE(t.shibou);
  g.frames(1);
  EXPECT_EQ(g.state().manpuku_dosu, 99);
}

TEST_F(Timers, UnreadableHungerStartIsRecoveredFromTheSavedFullness) {
  g.prefs->set_int("t_timer_on_m", 1);
  g.prefs->set_string("startDateTime_m", "");
  g.prefs->set_int("manpuku_dosu", 40);
  boot();
  timer<tes_timer3>();
  g.frames(1);
  EXPECT_EQ(g.state().manpuku_dosu, 40);  // the saved 40 percent, not a fresh 99
}

TEST_F(Timers, AStartedCooldownShowsZeroAndIsOverOneFrameLater) {
  boot();
  tes_timer2& t = timer<tes_timer2>();
  t.game_object().set_active(false);  // the timer display is hidden until the cooldown starts
  g.frames(1);
  t.game_object().set_active(true);
  t.time_serch();
  EXPECT_EQ(g.prefs->get_int("t_timer_on"), 1);
  EXPECT_EQ(tank->cooldowns_over, 0);
  g.frames(1);
  EXPECT_EQ(text_of(t), "0:00:00");
  EXPECT_EQ(tank->cooldowns_over, 1);
}

}  // namespace
