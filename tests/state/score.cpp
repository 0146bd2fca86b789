// The game-state object: first-run values, loading, relaunch rules, the singleton,
// suspend/resume/close with the reminders, and the second ad network's events.
#include <functional>
#include <limits>
#include <variant>

#include "game_fixture.h"
#include "platform/text_format.h"

namespace {

// Each language gets its own harness on an empty in-memory store, so the boot is a first run. The
// name is checked both on the state object and in the store, since a default kept only in memory
// would be lost at the next launch.
TEST(FirstRun, NameFollowsTheSystemLanguage) {
  struct Case {
    const char* lang;
    const char* name;
  };
  for (Case c : {Case{"en", "Nameless Oarfish"}, Case{"ja", "名無しのリュウグウノツカイ"}}) {
    GameHarness g(eng::PrefsStore::in_memory(), c.lang);
    g.boot();
    g.frames(2);
    EXPECT_EQ(g.state().k_name1_1, c.name) << c.lang;
    EXPECT_EQ(g.prefs->get_string("k_name1_1"), c.name) << c.lang;
  }
}

// Two frames are run after the boot because the defaults are set in two steps, at wake and at
// start. Where a value is checked in both places, the object and the saved copy must agree.
TEST(FirstRun, ValuesAfterWakeAndStart) {
  GameHarness g;
  g.boot();
  g.frames(2);
  score& s = g.state();
  EXPECT_EQ(s.score_point, 0);
  EXPECT_EQ(s.why_s, 1);
  EXPECT_EQ(s.red_s + s.green_s + s.blue_s + s.yell_s, 0);
  EXPECT_EQ(s.manpuku_dosu, 50);  // in memory only
  EXPECT_EQ(g.prefs->get_int("manpuku_dosu"), 0);
  EXPECT_EQ(s.rf, 40);
  EXPECT_EQ(s.gf, 40);
  EXPECT_EQ(s.bf, 40);
  EXPECT_FLOAT_EQ(s.old_taicyou, 30);
  EXPECT_FLOAT_EQ(g.prefs->get_float("old_taicyou"), 30);
  // The gauge is saved as text while the object holds it as a float, so both forms are checked.
  EXPECT_EQ(g.prefs->get_string("count_t"), "30");
  EXPECT_FLOAT_EQ(s.count_t, 30);
  EXPECT_FLOAT_EQ(s.tama_scl, 1);
  EXPECT_TRUE(s.taicyo_hyouji);
  EXPECT_EQ(g.prefs->get_int("st_start01"), 1);
  auto stamp = g.prefs->get_ticks("k_startDateTime");
  ASSERT_TRUE(stamp);
  EXPECT_EQ(eng::format_ticks(*stamp).size(), 18u);
  // The object survives scene changes and is tagged "score".
  EXPECT_EQ(g.engine->find_with_tag("score"), &s.game_object());
}

// The values are written straight to the store after the first run, so the second run can have
// them only by loading. The tutorial must be stored as 100 here: with the first run's value,
// points and stocks are reset at the next launch, as the test below shows.
TEST(Relaunch, SavedDataIsLoadedAndNeverReinitialised) {
  GameHarness g;
  g.boot();
  g.frames(2);
  g.prefs->set_int("tutorial", 100);
  g.prefs->set_int("score_point", 1234);
  g.prefs->set_int("red_s", 3);
  g.prefs->set_int("st_start01", 5);  // any non-zero value counts as saved data
  g.prefs->set_string("k_name1_1", "Ryu");
  g.relaunch();
  g.boot();
  g.frames(2);
  score& s = g.state();
  EXPECT_EQ(s.score_point, 1234);
  EXPECT_EQ(s.red_s, 3);
  EXPECT_EQ(s.k_name1_1, "Ryu");
  // A first run stores 1 here, so a 5 that is still in place shows that the first-run branch was
  // not taken.
  EXPECT_EQ(g.prefs->get_int("st_start01"), 5);
  EXPECT_FALSE(s.taicyo_hyouji);
}

// Nothing sets the tutorial here, so the relaunch still counts as being inside it although the
// first-run marker is already saved. The 900 points and the 4 units go back to 0, in the store as
// well, and why_s returns to 1.
TEST(Relaunch, DuringTheTutorialPointsAndStocksResetAgain) {
  GameHarness g;
  g.boot();
  g.frames(2);
  g.prefs->set_int("score_point", 900);
  g.prefs->set_int("green_s", 4);
  g.prefs->set_int("why_s", 0);
  g.relaunch();
  g.boot();
  g.frames(2);
  EXPECT_EQ(g.state().score_point, 0);
  EXPECT_EQ(g.prefs->get_int("score_point"), 0);
  EXPECT_EQ(g.prefs->get_int("green_s"), 0);
  EXPECT_EQ(g.prefs->get_int("why_s"), 1);
}

TEST(Relaunch, UnreadableGaugeTextShowsTheFullGauge) {
  struct Case {
    const char* text;
    float value;
  };
  for (Case c : {Case{"12.5", 12.5f}, Case{"abc", 30.0f}, Case{"", 30.0f}, Case{" 7 ", 7.0f}}) {
    GameHarness g;
    // Without this marker the boot would be a first run and would overwrite the text under test
    // with "30".
    g.prefs->set_int("st_start01", 1);
    g.prefs->set_string("count_t", c.text);
    g.boot();
    g.frames(1);
    EXPECT_FLOAT_EQ(g.state().count_t, c.value) << c.text;
    EXPECT_EQ(g.prefs->get_string("count_t"), c.text);  // the saved text is left alone
  }
}

// Saved numbers that the game never writes (edited by hand, or damaged) are brought back into
// what the game can work with when they are loaded.
TEST(Relaunch, ImpossibleSavedNumbersAreBroughtIntoRange) {
  // One row saves a single key and reads one field back. The type held by the variant selects the
  // int or the float setter, so a literal in the table must have the type under which the game
  // stores that key.
  struct Case {
    const char* key;
    std::variant<int, float> saved;
    std::function<double(score&)> field;
    double loaded;
  };
  const auto inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"score_point", -5, [](score& s) { return s.score_point; }, 0},
      {"score_point", std::numeric_limits<int>::max(), [](score& s) { return s.score_point; },
       std::numeric_limits<int>::max()},
      {"manpuku_dosu", 1000000, [](score& s) { return s.manpuku_dosu; }, 100},
      {"manpuku_dosu", -3, [](score& s) { return s.manpuku_dosu; }, 0},
      {"taicyou", -60.0f, [](score& s) { return s.taicyou; }, 0},
      {"taicyou", inf, [](score& s) { return s.taicyou; }, 0},
      {"taicyou", 3e38f, [](score& s) { return s.taicyou; }, float(eng::max_span_seconds)},
      {"old_taicyou", -inf, [](score& s) { return s.old_taicyou; }, 0},
      {"taicyou_h", 1e9f, [](score& s) { return s.taicyou_h; }, 11000},
      {"taicyou_h", 4321.5f, [](score& s) { return s.taicyou_h; }, 4321.5},  // in range: as saved
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    GameHarness g;
    g.prefs->set_int("st_start01", 1);
    g.prefs->set_int("tutorial", 100);
    // get_if returns null when the variant holds the float, which leads to the other branch.
    if (const int* i = std::get_if<int>(&c.saved))
      g.prefs->set_int(c.key, *i);
    else
      g.prefs->set_float(c.key, std::get<float>(c.saved));
    g.boot();
    g.frames(1);
    // The comparison is exact. That works because a double holds every int and every float
    // unchanged, and because an expected limit that passes through a float field is cast to float
    // in the table first.
    EXPECT_EQ(c.field(g.state()), c.loaded);
  }
}

// The second object goes through the same wake as the first. It must drop only its own component:
// the instance pointer and the points of the first have to come through untouched.
TEST(Singleton, ASecondScoreRemovesItselfAndTheFirstKeepsRunning) {
  GameHarness g;
  g.boot();
  g.frames(2);
  score& first = g.state();
  first.score_point = 77;
  eng::GameObject& second = content::make_score_object(*g.engine);
  g.engine->awaken(second);
  g.frames(2);
  EXPECT_EQ(second.get<score>(), nullptr);  // component gone, object left in place
  EXPECT_TRUE(second.born());
  EXPECT_EQ(score::Instance(*g.engine), &first);
  EXPECT_EQ(first.score_point, 77);
}

// Starts from a saved game past the tutorial. The settings must be stored before the boot, which
// loads them. The tests then call suspend and resume directly, with no time passing unless they
// run it themselves.
struct Suspend : ::testing::Test {
  GameHarness g;
  void SetUp() override {
    g.prefs->set_int("st_start01", 1);
    g.prefs->set_int("tutorial", 100);
    g.boot();
    g.run_for(2);  // the interstitial of the second network has loaded
  }
  void suspend() { g.engine->application_pause(true); }
  void resume() { g.engine->application_pause(false); }
};

TEST_F(Suspend, SchedulesTheLonelyAndTheHungryReminder) {
  const eng::Ticks t0 = g.now();
  suspend();
  auto p = g.notifications.pending();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].title, "Oarfish");
  EXPECT_EQ(p[0].text, "Oarfish seems to be sad.");
  // The clock does not move between t0 and the suspend, so the due times can be compared exactly:
  // 86400 s is one day and 216000 s is two and a half.
  EXPECT_EQ(p[0].due - t0, 86400 * eng::ticks_per_second);
  EXPECT_EQ(p[1].title, "Oarfish");
  EXPECT_EQ(p[1].text, "Oarfish is hungry.");
  EXPECT_EQ(p[1].due - t0, 216000 * eng::ticks_per_second);
  EXPECT_EQ(g.prefs->get_ticks("k_startDateTime"), t0);
}

TEST(SuspendJapanese, RemindersInJapanese) {
  GameHarness g(eng::PrefsStore::in_memory(), "ja");
  g.prefs->set_int("st_start01", 1);
  g.prefs->set_int("tutorial", 100);
  g.boot();
  g.frames(2);
  g.engine->application_pause(true);
  auto p = g.notifications.pending();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].title, "リュウグウノツカイ");
  EXPECT_EQ(p[0].text, "リュウグウノツカイが寂しそうです。");
  EXPECT_EQ(p[1].text, "リュウグウノツカイがお腹を空かせています。");
}

TEST_F(Suspend, NothingScheduledDuringTheTutorialOrWhileAnAdIsShown) {
  struct Case {
    int tutorial;
    bool koukoku;
  };
  // Each case breaks just one condition: the first has the tutorial unfinished and no ad, the
  // second has it finished with an ad showing.
  for (Case c : {Case{0, false}, Case{100, true}}) {
    g.notifications.cancel_all();
    g.state().tutorial = c.tutorial;
    g.state().koukoku = c.koukoku;
    // The stamp is emptied and the clock moved on, so the check below can pass only if this
    // suspend wrote a new one. Last seen is saved even when no reminder is scheduled.
    g.prefs->set_string("k_startDateTime", "");
    g.run_for(1);
    suspend();
    EXPECT_TRUE(g.notifications.pending().empty());
    EXPECT_EQ(g.prefs->get_ticks("k_startDateTime"), g.now());
    resume();
  }
}

// The counter goes from 0 to 1 on the first return, and the second return shows the ad and sets it
// back to 0. Both returns cancel the reminders that the suspend before them scheduled.
TEST_F(Suspend, EverySecondReturnShowsTheInterstitial) {
  suspend();
  resume();
  EXPECT_TRUE(g.notifications.pending().empty());
  EXPECT_FALSE(g.state().inter);
  EXPECT_EQ(g.state().morvo_kaisu, 1);
  g.run_for(1);
  suspend();
  ASSERT_EQ(g.notifications.pending().size(), 2u);
  resume();
  EXPECT_TRUE(g.notifications.pending().empty());
  // Both flags are raised within the resume call, before any frame. They fall separately: koukoku
  // when the network reports the ad displayed, inter only after its delay.
  EXPECT_TRUE(g.state().inter);
  EXPECT_TRUE(g.state().koukoku);
  EXPECT_EQ(g.state().morvo_kaisu, 0);
  g.frames(2);
  EXPECT_TRUE(g.morvo.interstitial_on_screen());
  EXPECT_FALSE(g.state().koukoku);  // "DISPLAYEDINTER" cleared it
  g.run_for(2.1);
  EXPECT_FALSE(g.state().inter);  // inter_f ran 2 s later
}

// Offline no interstitial loads, so the second return shows none: nothing may stay marked as
// on screen, or no later suspend of the run would schedule the reminders.
TEST(SuspendOffline, AReturnWithoutAnAdLeavesNoAdFlagSet) {
  GameHarness g;
  // This has to come before the boot, or the first interstitial could already be loading.
  g.morvo.set_reachability([] { return false; });
  g.prefs->set_int("st_start01", 1);
  g.prefs->set_int("tutorial", 100);
  g.boot();
  g.run_for(2);
  for (int i = 0; i < 2; ++i) {
    g.engine->application_pause(true);
    g.engine->application_pause(false);
    g.run_for(0.5);
  }
  EXPECT_EQ(g.state().morvo_kaisu, 0);  // the second return was the one with the ad
  EXPECT_FALSE(g.morvo.interstitial_on_screen());
  EXPECT_FALSE(g.state().koukoku);
  EXPECT_FALSE(g.state().inter);
  // A third suspend proves the point: with koukoku or inter still set it would schedule nothing.
  g.engine->application_pause(true);
  EXPECT_EQ(g.notifications.pending().size(), 2u);
}

TEST_F(Suspend, AReturnFromTheGamesOwnDepartureOnlyClearsTheFlag) {
  g.state().tap_action = true;
  suspend();
  resume();
  EXPECT_FALSE(g.state().tap_action);
  // The two reminders of the suspend are still pending: a return with tap_action set skips the
  // cancelling as well as the counting.
  EXPECT_EQ(g.notifications.pending().size(), 2u);
  EXPECT_EQ(g.state().morvo_kaisu, 0);  // not counted
}

TEST_F(Suspend, ASuspendDuringTheResumeInterstitialSchedulesNothing) {
  g.state().inter = true;
  suspend();
  // The suspend itself clears the flag, without waiting for the return or for the delayed inter_f.
  EXPECT_FALSE(g.state().inter);
  EXPECT_TRUE(g.notifications.pending().empty());
}

TEST_F(Suspend, EveryWakeCancelsPendingReminders) {
  suspend();
  ASSERT_EQ(g.notifications.pending().size(), 2u);
  g.relaunch();
  g.boot();
  EXPECT_TRUE(g.notifications.pending().empty());
}

// The running growth time is stored under old_taicyou, the key that the next launch loads. One
// second is run first so that the stamp written at the close differs from one written at the
// start.
TEST_F(Suspend, CloseSavesGrowthTimeAndLastSeen) {
  g.state().taicyou = 4321;
  g.run_for(1);
  const eng::Ticks t = g.now();
  g.engine->application_quit();
  EXPECT_FLOAT_EQ(g.prefs->get_float("old_taicyou"), 4321);
  EXPECT_EQ(g.prefs->get_ticks("k_startDateTime"), t);
}

TEST_F(Suspend, SecondNetworkEvents) {
  score& s = g.state();
  s.koukoku = true;
  // The event name is searched for inside the message, so surrounding text does no harm, while a
  // different event leaves the flag alone.
  s.onMorvoEventReceived("LOADEDINTER");
  EXPECT_TRUE(s.koukoku);
  s.onMorvoEventReceived("xxDISPLAYEDINTERxx");
  EXPECT_FALSE(s.koukoku);
  // A hidden interstitial preloads the next one.
  g.morvo.show_interstitial();
  g.frames(1);
  g.morvo.close_interstitial();
  g.frames(1);  // HIDDENINTER reaches score, which preloads again
  g.run_for(1.5);
  EXPECT_TRUE(g.morvo.interstitial_loaded());
}

// The two checks, at 0.9 s and 1.1 s, enclose the one-second delay with room for frame
// granularity.
TEST_F(Suspend, CompanionColourFlagFallsAfterOneSecond) {
  score& s = g.state();
  s.kurage_col_e();
  EXPECT_TRUE(s.kurage_col);
  g.run_for(0.9);
  EXPECT_TRUE(s.kurage_col);
  g.run_for(0.2);
  EXPECT_FALSE(s.kurage_col);
}

}  // namespace
