// The video allowance: two points videos per two hours, counted by tes_timer7 on "more_game",
// waited out by the countdown tes_timer6 ("douga_wait") and shown by douga_m, on saved data
// and the wall clock, across relaunches and with the clock set back. Videos are paid through
// the ad controller's reward step, as after a watched video.
#include <gtest/gtest.h>

#include <string>

#include "ad_harness.h"

using namespace eng;

namespace {

constexpr double hour = 3600;

struct Game {
  AdHarness h;
  AllowanceObjects a;

  Game() { h.saved_player(); }
  void saved(int left, const char* timer_key = nullptr, double started_ago = 0) {
    h.g.prefs->set_int("st_start01_douga", 1);
    h.g.prefs->set_int("douga_nokori", left);
    if (timer_key) {
      h.g.prefs->set_int(timer_key, 1);
      h.g.prefs->set_ticks(std::string(timer_key) + "startDateTime",
                           h.g.now() - Ticks(started_ago * double(ticks_per_second)));
    }
  }
  // The tank with its video button.
  void enter() {
    h.boot("blank");
    h.frames(1);
    a = AllowanceObjects::make(*h.g.engine);
    h.frames(1);
  }
  // A watched points video: the reward step pays it in the next frame.
  void watch() {
    h.ads().housyu = true;
    h.frames(2);
  }
  // The wall clock moves on (the game need not run meanwhile), then one frame.
  void later(double seconds) {
    h.g.device.advance_clock(seconds);
    h.frames(1);
  }
  int left() const { return a.t7->douga_nokori; }
  int saved_left() const { return h.g.prefs->get_int("douga_nokori"); }
  double wait_left() const { return seconds_from_ticks(a.t6->ts); }
};

struct Allowance : ::testing::Test, Game {};

TEST_F(Allowance, FirstWakeStartsWithTwoVideos) {
  enter();
  EXPECT_EQ(left(), 2);
  EXPECT_EQ(saved_left(), 2);
  EXPECT_EQ(h.g.prefs->get_int("st_start01_douga"), 1);
  EXPECT_EQ(a.count_e->text, "2");
  EXPECT_FALSE(a.cover->active_self());
}

TEST_F(Allowance, EnteringTheTankRecomputesTheAllowanceFromTheClock) {
  struct Case {
    const char* what;
    int left;
    const char* timer;  // the running timer's flag key
    double started_ago;
    int left_now;
    bool cover;
    const char* countdown;  // nullptr: not checked
  };
  const Case cases[] = {
      {"one left, 1 h ago", 1, "more_game", 1 * hour, 1, false, nullptr},
      {"one left, 3 h ago", 1, "more_game", 3 * hour, 2, false, nullptr},
      {"none left, 1 h ago", 0, "douga_wait", 1 * hour, 0, true, "0:59:59"},
      {"none left, 1:59:58.5 ago", 0, "douga_wait", 2 * hour - 1.5, 0, true, "0:00:01"},
      {"none left, 3 h ago", 0, "douga_wait", 3 * hour, 2, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game t;
    t.saved(c.left, c.timer, c.started_ago);
    t.enter();
    EXPECT_EQ(t.left(), c.left_now);
    EXPECT_EQ(t.saved_left(), c.left_now);
    EXPECT_EQ(t.a.cover->active_self(), c.cover);
    EXPECT_EQ(t.a.count_e->text, std::to_string(c.left_now));
    if (c.countdown) {
      EXPECT_EQ(t.a.countdown->text, c.countdown);
    }
  }
}

TEST_F(Allowance, TwoVideosPerTwoHours) {
  enter();
  watch();
  EXPECT_EQ(left(), 1);
  EXPECT_EQ(a.count_e->text, "1");
  EXPECT_EQ(h.g.prefs->get_int("more_game"), 1) << "the hidden timer runs";
  later(1 * hour);
  watch();
  EXPECT_EQ(left(), 0);
  EXPECT_EQ(saved_left(), 0);
  EXPECT_TRUE(a.cover->active_self());
  EXPECT_EQ(h.g.prefs->get_int("more_game"), 0) << "stopped without refilling";
  EXPECT_EQ(h.g.prefs->get_int("douga_wait"), 1);
  EXPECT_NEAR(wait_left(), 2 * hour, 0.1);
  // The hidden timer's end (2 h after the first video) passes: nothing refills.
  later(1.5 * hour);
  EXPECT_EQ(left(), 0);
  EXPECT_NEAR(wait_left(), 0.5 * hour, 0.1);
  later(0.5 * hour - 1);
  EXPECT_EQ(left(), 0);
  later(2);
  EXPECT_EQ(left(), 2) << "two hours after the second video";
  EXPECT_EQ(saved_left(), 2);
  EXPECT_FALSE(a.cover->active_self());
  EXPECT_EQ(a.count_e->text, "2");
  EXPECT_EQ(h.g.prefs->get_int("douga_wait"), 0);
}

TEST_F(Allowance, OneVideoRefillsTwoHoursAfterIt) {
  enter();
  watch();
  later(2 * hour - 1);
  EXPECT_EQ(left(), 1);
  later(2);
  EXPECT_EQ(left(), 2);
  EXPECT_EQ(a.count_e->text, "2");
  EXPECT_EQ(h.g.prefs->get_int("more_game"), 0);
}

TEST_F(Allowance, TheClockSetBackNeverMakesTheWaitLonger) {
  struct Case {
    const char* what;
    bool before_entering;  // set back while the game was closed, or while it runs
    int videos;            // watched: 1 runs the hidden timer, 2 the countdown
  };
  const Case cases[] = {
      {"while running, one left", false, 1},
      {"while running, none left", false, 2},
      {"while closed, one left", true, 1},
      {"while closed, none left", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game t;
    t.enter();
    for (int i = 0; i < c.videos; ++i) t.watch();
    if (c.before_entering) {
      t.h.relaunch();
      t.h.g.device.advance_clock(-3 * hour);
      t.enter();
    } else {
      t.later(-3 * hour);
    }
    if (c.videos == 2) {
      EXPECT_EQ(t.a.countdown->text, "2:00:00");
    }
    t.later(2 * hour - 1);
    EXPECT_EQ(t.left(), 2 - c.videos);
    t.later(2);
    EXPECT_EQ(t.left(), 2);
    EXPECT_EQ(t.saved_left(), 2);
  }
}

TEST_F(Allowance, TheAllowanceCarriesAcrossARelaunch) {
  enter();
  watch();
  h.relaunch();
  h.g.device.advance_clock(1 * hour);
  enter();
  EXPECT_EQ(left(), 1);
  EXPECT_EQ(a.count_e->text, "1");
  watch();
  EXPECT_EQ(left(), 0);
  h.relaunch();
  h.g.device.advance_clock(1 * hour);
  enter();
  EXPECT_EQ(left(), 0);
  EXPECT_TRUE(a.cover->active_self());
  EXPECT_EQ(a.countdown->text, "0:59:59");
  later(1 * hour + 1);
  EXPECT_EQ(left(), 2);
}

TEST_F(Allowance, ASavedCountOutOfRangeIsBroughtBack) {
  struct Case {
    int saved, kept;
  };
  for (const Case& c : {Case{7, 2}, Case{-1, 0}}) {
    SCOPED_TRACE(c.saved);
    Game t;
    t.saved(c.saved);
    t.enter();
    EXPECT_EQ(t.left(), c.kept);
    EXPECT_EQ(t.saved_left(), c.kept);
  }
}

TEST_F(Allowance, TheCountShowsOnTheLabelOfTheSystemLanguage) {
  AdHarness ja;
  ja.g.device.set_language_override("ja");
  ja.saved_player();
  ja.boot("blank");
  ja.frames(1);
  AllowanceObjects b = AllowanceObjects::make(*ja.g.engine);
  ja.frames(1);
  EXPECT_EQ(b.count_j->text, "2");
  EXPECT_EQ(b.count_e->text, "");
}

}  // namespace
