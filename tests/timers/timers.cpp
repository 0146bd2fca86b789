// The wall-clock timers: growth, hunger and the feeding cooldown, on prepared saved data.
#include <cmath>
#include <limits>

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

// A clock set back before the saved starts (the player's settings, a flat clock battery):
// no time has passed, so nothing is shown below its start and the fish stays as it was, also
// while the clock catches up again, and it grows and gets hungry again once it has.
TEST_F(Timers, AClockSetBackBeforeTheStartsKeepsTheFishAsItWas) {
  for (double back : {365 * 86400.0, 9.3 * 86400}) {
    SCOPED_TRACE(back);
    SetUp();
    // Growing for an hour, fed an hour ago: 98 percent.
    started_ago("t_timer_on_c", "startDateTime_c", 3600.5);
    g.prefs->set_int("tuto_lock_t4", 1);
    g.prefs->set_float("taicyou", 3600);
    g.prefs->set_float("taicyou_h", 3600 / 172.8f + 30);
    started_ago("t_timer_on_m", "startDateTime_m", 3600.5);
    g.prefs->set_int("manpuku_dosu", 98);
    g.device.advance_clock(-back);
    boot();
    tes_timer4& growth = timer<tes_timer4>();
    tes_timer3& hunger = timer<tes_timer3>();
    const auto expect_as_it_was = [&] {
      score& s = g.state();
      EXPECT_EQ(s.manpuku_dosu, 98);
      EXPECT_EQ(text_of(hunger), "98");
      EXPECT_EQ(g.prefs->get_int("manpuku_dosu"), 98);
      EXPECT_NEAR(s.taicyou, 3600, 0.5);
      EXPECT_EQ(text_of(growth), "50.83333");
      EXPECT_NEAR(s.taicyou_s, 0.5f + 3600 / 1440000.0f, 1e-5);
      EXPECT_NEAR(s.tama_scl, 1 - 3600 / 288000.0f, 1e-5);
      EXPECT_EQ(tank->removed, 0);
    };
    g.frames(2);
    expect_as_it_was();
    g.run_for(3);
    expect_as_it_was();
    // Half an hour past the starts: still behind what the fish had reached.
    g.device.advance_clock(back + 1800 - 3600);
    g.run_for(1.5);
    expect_as_it_was();
    // Caught up: growth and hunger go on from there.
    g.device.advance_clock(3600);
    g.run_for(1.5);
    const double since_start = double(g.now() - *g.prefs->get_ticks("startDateTime_c")) / eng::ticks_per_second;
    EXPECT_NEAR(since_start, 5400, 10);
    EXPECT_NEAR(g.state().taicyou, since_start, 1);
    EXPECT_EQ(g.state().manpuku_dosu, 97);
    g.relaunch();
  }
}

// A fish last seen growing that came of age while the game was closed: the growth to full
// length happened too, then a grown fish's slow growth for the rest of the time away.
TEST_F(Timers, ComingOfAgeWhileAwayReachesFullLengthFirst) {
  struct Case {
    double away_until;  // growth time at return
    float length;
  };
  const Case cases[] = {
      {20.8 * 86400, 10030 + (20.8f * 86400 - 1728000) * 0.00001f},
      {365 * 86400, 10030 + (365.0f * 86400 - 1728000) * 0.00001f},
      {2000 * 86400, 11000},  // the longest a fish gets
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.away_until);
    SetUp();
    const float last_seen = (8710.4f - 30) * 172.8f;
    g.prefs->set_float("taicyou", last_seen);
    g.prefs->set_float("old_taicyou", last_seen);
    g.prefs->set_float("taicyou_h", 8710.4f);
    started_ago("t_timer_on_c", "startDateTime_c", c.away_until + 0.5);
    g.prefs->set_int("tuto_lock_t4", 1);
    started_ago("t_timer_on_m", "startDateTime_m", 3600);
    boot();
    tes_timer4& t = timer<tes_timer4>();
    g.frames(1);
    EXPECT_NEAR(g.state().taicyou_h, c.length, 0.01);
    EXPECT_NEAR(g.prefs->get_float("taicyou_h"), c.length, 0.01);
    EXPECT_TRUE(t.one);
    g.relaunch();
  }
}

// A saved flag outside 0 and 1, or a start that no clock can read (the 64-bit ends), is
// damage: the timer counts as started from where its saved values put it, not from year 1.
TEST_F(Timers, DamagedGrowthFlagOrStartIsRecoveredFromTheSavedGrowthTime) {
  struct Case {
    int flag;
    const char* start;  // nullptr: a readable start two days ago
  };
  const Case cases[] = {
      {5, nullptr}, {-1, nullptr}, {2, nullptr}, {1, "9223372036854775807"}, {1, "-9223372036854775808"}, {1, "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flag) + " " + (c.start ? c.start : "two days ago"));
    SetUp();
    started_ago("t_timer_on_c", "startDateTime_c", 2 * 86400);
    g.prefs->set_int("t_timer_on_c", c.flag);
    if (c.start) g.prefs->set_string("startDateTime_c", c.start);
    g.prefs->set_int("tuto_lock_t4", 1);
    g.prefs->set_float("taicyou", 3600);
    started_ago("t_timer_on_m", "startDateTime_m", 3600);
    boot();
    tes_timer4& t = timer<tes_timer4>();
    g.frames(2);
    EXPECT_NEAR(g.state().taicyou, 3600, 1);
    EXPECT_EQ(text_of(t).substr(0, 5), "50.83");
    EXPECT_EQ(g.prefs->get_int("t_timer_on_c"), 1);
    const auto start = g.prefs->get_ticks("startDateTime_c");
    ASSERT_TRUE(start);
    EXPECT_NEAR(double(g.now() - *start) / eng::ticks_per_second, 3600, 2);
    g.relaunch();
  }
}

TEST_F(Timers, DamagedHungerFlagOrStartIsRecoveredFromTheSavedFullness) {
  struct Case {
    int flag;
    const char* start;  // nullptr: a readable start 80 hours ago, which would starve the fish
  };
  const Case cases[] = {{5, nullptr}, {-1, nullptr}, {2, nullptr}, {1, "9223372036854775807"}, {1, "-1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flag) + " " + (c.start ? c.start : "80 hours ago"));
    SetUp();
    started_ago("t_timer_on_m", "startDateTime_m", 80 * 3600);
    g.prefs->set_int("t_timer_on_m", c.flag);
    if (c.start) g.prefs->set_string("startDateTime_m", c.start);
    g.prefs->set_int("manpuku_dosu", 40);
    boot();
    timer<tes_timer3>();
    g.frames(2);
    EXPECT_EQ(g.state().manpuku_dosu, 40);
    EXPECT_EQ(tank->removed, 0);
    EXPECT_EQ(g.prefs->get_int("t_timer_on_m"), 1);
    g.relaunch();
  }
}

// Growth times that no clock gives, with the start unreadable so that the start is rebuilt
// from them: the fish ends up somewhere between its first and its last length, never beyond.
TEST_F(Timers, ImpossibleSavedGrowthTimesGiveALengthInRange) {
  struct Case {
    float taicyou;
    float low, high;  // expected length
  };
  const Case cases[] = {
      {3e38f, 10030, 11000},
      {std::numeric_limits<float>::infinity(), 30, 30.01f},  // not a number of seconds: none
      {-5000, 30, 30.01f},
      {1e12f, 10030, 11000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taicyou);
    SetUp();
    g.prefs->set_int("t_timer_on_c", 1);
    g.prefs->set_string("startDateTime_c", "garbage");
    g.prefs->set_int("tuto_lock_t4", 1);
    g.prefs->set_float("taicyou", c.taicyou);
    g.prefs->set_float("taicyou_h", 30);
    started_ago("t_timer_on_m", "startDateTime_m", 3600);
    boot();
    tes_timer4& t = timer<tes_timer4>();
    g.frames(2);
    const float length = g.state().taicyou_h;
    EXPECT_GE(length, c.low);
    EXPECT_LE(length, c.high);
    EXPECT_EQ(text_of(t), eng::fixed_text(length, 5));
    g.relaunch();
  }
}

TEST_F(Timers, PointsStopAtTheLargestCount) {
  started_ago("t_timer_on_c", "startDateTime_c", 10);
  g.prefs->set_int("tuto_lock_t4", 1);
  g.prefs->set_int("score_point", std::numeric_limits<int>::max() - 1);
  started_ago("t_timer_on_m", "startDateTime_m", 3600);
  boot();
  timer<tes_timer4>();
  g.run_for(3.1);
  EXPECT_EQ(g.state().score_point, std::numeric_limits<int>::max());
  EXPECT_EQ(g.prefs->get_int("score_point"), std::numeric_limits<int>::max());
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
