// The simulated first ad SDK on its own clock: loads with their delay, fill and connection,
// events only from update(), ad objects that go away in their own handlers, the rewarded
// video's reward, the banner's rectangle, the sheet the player closes, and the ad unit
// identifiers read from the settings files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/vistel_overlay.h"
#include "platform/vistel_simulated.h"

using namespace eng;

namespace {

// Checks a simulated ad SDK by feeding it time by hand and reading what it reports. The usual
// order is to build the SDK from a config, call initialize(), create an ad, attach handlers, ask
// for a load and then step time, because results arrive through a later update(). Clock does the
// stepping for the plain tests. The two game tests run an engine frame before each update()
// instead, so the overlay and the SDK share the engine's time. The last tests need no SDK: they
// write settings files to a temporary folder and check which ad unit identifiers win.
struct Clock {
  SimulatedVistelSdk& sdk;
  // Seconds on the SDK's clock, carried over from one run() to the next, so delays span several
  // calls.
  double now = 0;
  // Walks through the span in small steps, so that things due at different moments inside it come
  // in their own updates and in order.
  void run(double seconds, double step = 0.05) {
    // Ten additions of 0.05 come to slightly under 0.5, and without the 1e-9 run(0.5) would take
    // an eleventh step.
    for (double end = now + seconds; now < end - 1e-9;) {
      now += step;
      sdk.update(now);
    }
  }
};

// Records the events of one interstitial in order.
struct InterLog {
  // Compared whole or by size, so a missing, repeated or misplaced event fails the test.
  std::vector<std::string> seen;
  // The handlers keep a pointer to this log, so it must stay in place for as long as an update can
  // still deliver the ad's events.
  void attach(VistelInterstitial& ad) {
    ad.events.loaded = [this] { seen.push_back("loaded"); };
    ad.events.failed_to_load = [this](const std::string& m) { seen.push_back("failed: " + m); };
    ad.events.opening = [this] { seen.push_back("opening"); };
    ad.events.closed = [this] { seen.push_back("closed"); };
  }
};

// Holds no SDK: each test makes its own, so loads, counters and time start from nothing.
struct VistelSdkTest : ::testing::Test {
  void SetUp() override { set_log_quiet(true); }
};

TEST_F(VistelSdkTest, LoadsFollowDelayFillAndConnection) {
  struct Case {
    const char* what;
    // Only 1 and 0 are used, which leaves no row to chance.
    double fill;
    bool online_at_request, online_at_end;
    const char* result;  // after the delay; nothing happens before it unless offline at request
  };
  const Case cases[] = {
      {"online, filled", 1.0, true, true, "loaded"},
      {"online, no fill", 0.0, true, true, "failed: No fill: no ad to show for this request"},
      {"offline when asked", 1.0, false, false, "failed: Network error: no connection"},
      {"connection lost while loading", 1.0, true, false, "failed: Network error: no connection"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The SDK's callback reads this variable by reference, so changing it further down cuts the
    // connection in the middle of a load.
    bool online = c.online_at_request;
    VistelSimConfig cfg;
    cfg.interstitial_load_delay = 1.0;
    cfg.fill_rate = c.fill;
    SimulatedVistelSdk sdk(cfg, [&] { return online; });
    Clock clock{sdk};
    sdk.initialize({});
    sdk.update(0);
    auto ad = sdk.create_interstitial("unit");
    InterLog log;
    log.attach(*ad);
    ad->load();
    // Holds for the offline row too, where the failure is already certain when load() returns.
    EXPECT_TRUE(log.seen.empty()) << "nothing is delivered inside a call";
    clock.run(0.5);
    if (c.online_at_request) {
      EXPECT_TRUE(log.seen.empty()) << "before the delay";
      EXPECT_FALSE(ad->is_loaded());
    }
    online = c.online_at_end;
    // Brings the clock to 0.5 + 0.6 = 1.1 s, just past the 1.0 s delay counted from the request at
    // 0.
    clock.run(0.6);
    // Stops here on a wrong count, as the next line reads the first entry. In the offline row it
    // also shows that the end of the delay adds no second failure.
    ASSERT_EQ(log.seen.size(), 1u);
    EXPECT_EQ(log.seen[0], c.result);
    EXPECT_EQ(ad->is_loaded(), std::string(c.result) == "loaded");
    // A request counts whether it was filled or not, so the number is the same in all four rows.
    EXPECT_EQ(sdk.load_requests(VistelAdKind::interstitial), 1);
  }
}

// There are two sources for the connection, the config flag and the callback. They disagree here,
// and the flag decides.
TEST_F(VistelSdkTest, ConfiguredOfflineFailsEvenWhenTheDeviceIsOnline) {
  VistelSimConfig cfg;
  cfg.offline = true;
  SimulatedVistelSdk sdk(cfg, [] { return true; });
  sdk.initialize({});
  auto ad = sdk.create_rewarded_ad("unit");
  std::string failure;
  ad->events.failed_to_load = [&](const std::string& m) { failure = m; };
  ad->load();
  // A single update is enough, since a load asked for while offline fails without waiting for a
  // load delay.
  sdk.update(0.1);
  EXPECT_EQ(failure, "Network error: no connection");
}

// Replacing the ad destroys the object whose handler is still running, so the SDK must not go back
// to it after the call.
TEST_F(VistelSdkTest, AnAdMayBeReplacedInsideItsOwnHandlerAndItsLaterEventsAreDropped) {
  VistelSimConfig cfg;
  cfg.fill_rate = 0;
  SimulatedVistelSdk sdk(cfg);
  Clock clock{sdk};
  sdk.initialize({});
  std::unique_ptr<VistelInterstitial> ad = sdk.create_interstitial("unit");
  int failures = 0;
  // As the game does: a failure replaces the ad object by a fresh one, inside the handler.
  std::function<void()> fresh = [&] {
    ad = sdk.create_interstitial("unit");
    ad->events.failed_to_load = [&](const std::string&) {
      // Counts first and calls fresh() last, because that call destroys the ad that owns this
      // handler.
      ++failures;
      fresh();
    };
  };
  // Swaps the first ad, which has no handler, for one that has, before anything is loaded.
  fresh();
  ad->load();
  // The replacement made in the handler is never asked to load here, so the chain stops after one
  // failure.
  clock.run(1.2);
  EXPECT_EQ(failures, 1);
  ASSERT_NE(ad, nullptr);

  // An ad destroyed by its owner before its result comes sends nothing more.
  ad->load();
  // The result is still pending at this point: load() was just called and no update has run since.
  ad.reset();
  // Longer than the 1.2 s in which the first failure came, so a count still at 1 means the result
  // was dropped and is not merely late.
  clock.run(2);
  EXPECT_EQ(failures, 1);
}

TEST_F(VistelSdkTest, RewardedVideoEarnsOnlyWhenWatchedToTheEnd) {
  struct Case {
    const char* what;
    double close_after;  // seconds on screen when the player closes it; 0: it closes by itself
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"watched to the end, then closed", 5.5, {"opening", "earned 10 coins", "closed"}},
      {"closed early", 2.0, {"opening", "closed"}},
      {"left alone", 0, {"opening", "earned 10 coins", "closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VistelSimConfig cfg;
    cfg.video_length = 5;
    // Leaves three seconds between the end of the 5 s video and the automatic close. Closing at
    // 5.5 s therefore falls after the reward but before the SDK would close the video itself.
    cfg.auto_close_after = 8;
    SimulatedVistelSdk sdk(cfg);
    Clock clock{sdk};
    sdk.initialize({});
    auto ad = sdk.create_rewarded_ad("unit");
    std::vector<std::string> seen;
    ad->events.opening = [&] { seen.push_back("opening"); };
    ad->events.user_earned_reward = [&](const VistelReward& r) {
      // Amount and type are not set in this config, so the expected "10 coins" comes from its
      // defaults.
      seen.push_back(fmt::format("earned {} {}", r.amount, r.type));
    };
    ad->events.closed = [&] { seen.push_back("closed"); };
    ad->load();
    clock.run(2.5);
    ASSERT_TRUE(ad->is_loaded());
    ad->show();
    // Known as soon as show() returns, without an update in between.
    EXPECT_EQ(sdk.full_screen_kind(), VistelAdKind::rewarded);
    if (c.close_after > 0) {
      clock.run(c.close_after);
      sdk.close_full_screen();
    }
    // Nine seconds pass the 8 s automatic close in the row left alone. In the other rows the same
    // wait would bring out a late reward or a second "closed".
    clock.run(9);
    EXPECT_EQ(seen, c.events);
    EXPECT_FALSE(sdk.full_screen_on_screen());
    EXPECT_FALSE(ad->is_loaded()) << "a shown video is spent";
  }
}

TEST_F(VistelSdkTest, ShowingWithNothingLoadedOrOverAnotherAdShowsNothing) {
  SimulatedVistelSdk sdk;
  Clock clock{sdk};
  sdk.initialize({});
  auto video = sdk.create_rewarded_ad("unit");
  std::string failed;
  video->events.failed_to_show = [&](const std::string& m) { failed = m; };
  // Nothing was loaded. The refusal comes as an event from the next update, like a load result.
  video->show();
  clock.run(0.1);
  EXPECT_EQ(failed, "Ad not ready: nothing is loaded");

  auto inter = sdk.create_interstitial("unit");
  // Both ads get loaded, so the second refusal can only be due to the ad already on screen.
  video->load();
  inter->load();
  clock.run(2.5);
  inter->show();
  video->show();
  clock.run(0.1);
  // The variable still held the first message, so the changed text proves that a second event
  // came.
  EXPECT_EQ(failed, "Ad not ready: another ad is on screen");
  EXPECT_EQ(sdk.full_screen_kind(), VistelAdKind::interstitial);
  // Refused attempts do not count as shows.
  EXPECT_EQ(sdk.shows(VistelAdKind::rewarded), 0);
}

// initialize() is left out on purpose. Updates still deliver the failure, so the caller is told
// and does not wait for ever.
TEST_F(VistelSdkTest, LoadsBeforeInitialiseFail) {
  SimulatedVistelSdk sdk;
  auto ad = sdk.create_banner("unit", VistelBannerPosition::bottom);
  std::string failure;
  ad->events.failed_to_load = [&](const std::string& m) { failure = m; };
  ad->load();
  sdk.update(0.1);
  EXPECT_EQ(failure, "The SDK is not initialised");
}

TEST_F(VistelSdkTest, TheBannerSitsAtTheBottomCentreWhileShown) {
  SimulatedVistelSdk sdk;
  Clock clock{sdk};
  bool ready = false;
  sdk.initialize([&] { ready = true; });
  EXPECT_FALSE(ready) << "completion comes from update()";
  auto banner = sdk.create_banner("unit", VistelBannerPosition::bottom);
  int opened = 0, closed = 0;
  banner->events.opening = [&] { ++opened; };
  banner->events.closed = [&] { ++closed; };
  banner->load();
  // There is no show call for a banner: it appears by itself once its load succeeds, and until
  // then its height is 0.
  EXPECT_FALSE(sdk.banner_shown());
  EXPECT_EQ(banner->height_pixels(), 0);
  clock.run(1.1);
  EXPECT_TRUE(ready);
  EXPECT_TRUE(sdk.banner_shown());
  EXPECT_TRUE(banner->shown());
  // In the bottom-left corner, scaled with the window as the game's controls are.
  struct Size {
    float w, h;
    float x, y, width, height;
  };
  // The size follows the window: 300 by 47 at 1280x720, doubled at 2560x1440 and halved at
  // 640x360. With y counted from the top, the strip starts at 720 - 47 = 673, 1440 - 94 = 1346 and
  // 360 - 23.5 = 336.5.
  for (const Size& c :
       {Size{1280, 720, 0, 673, 300, 47}, Size{2560, 1440, 0, 1346, 600, 94}, Size{640, 360, 0, 336.5f, 150, 23.5f}}) {
    SCOPED_TRACE(c.w);
    const auto r = sdk.banner_rect(c.w, c.h);
    EXPECT_FLOAT_EQ(r.x, c.x);
    EXPECT_FLOAT_EQ(r.y, c.y);
    EXPECT_FLOAT_EQ(r.width, c.width);
    EXPECT_FLOAT_EQ(r.height, c.height);
  }
  EXPECT_EQ(banner->width_pixels(), 300);

  // One click gives both events; nothing else has to be called to bring "closed".
  sdk.click_banner();
  clock.run(0.1);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 1);

  // Takes effect at once, with no update needed, and leaves a rectangle of zero width.
  banner->destroy();
  EXPECT_FALSE(sdk.banner_shown());
  EXPECT_FLOAT_EQ(sdk.banner_rect(1280, 720).width, 0);
}

// The sheet in the game: it comes up with the interstitial and the player's close button
// takes it away.
TEST_F(VistelSdkTest, TheSheetShowsTheFullScreenAdUntilThePlayerClosesIt) {
  VistelSimConfig cfg;
  cfg.auto_close_after = 0;  // only the player closes it
  SimulatedVistelSdk sdk(cfg);
  GameHarness g;
  g.boot();
  GameObject& overlay = VistelOverlay::create(*g.engine, sdk);
  // Feeds the SDK the engine's unscaled time, so both run on one clock. The update follows the
  // frame, so what it changes can reach the overlay's frame code only in the next one.
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      g.frames(1);
      sdk.update(g.engine->time().unscaled_time);
    }
  };
  sdk.initialize({});
  auto ad = sdk.create_interstitial("unit");
  InterLog log;
  log.attach(*ad);
  ad->load();
  frames(70);
  GameObject* sheet = overlay.transform.find_child("vistel_sheet");
  ASSERT_NE(sheet, nullptr);
  // A loaded ad alone does not raise the sheet; that takes show().
  EXPECT_FALSE(sheet->active_self());
  ad->show();
  frames(1);
  EXPECT_TRUE(sheet->active_self());
  // The engine holds its UI module by a more general type, and the click helpers belong to
  // UiSystem.
  auto* ui = dynamic_cast<UiSystem*>(g.engine->modules().ui.get());
  // The point is the middle of a 1280x720 window.
  EXPECT_TRUE(ui->over_ui_at(*g.engine, {640, 360})) << "the game under it hears no taps";
  frames(1200);
  EXPECT_TRUE(sheet->active_self()) << "stays until closed";
  EXPECT_TRUE(ui->click_by_name(*g.engine, "vistel_close"));
  // Gives the close time to pass through both the SDK's update and the overlay's frame.
  frames(2);
  EXPECT_FALSE(sheet->active_self());
  EXPECT_EQ(log.seen, (std::vector<std::string>{"loaded", "opening", "closed"}));
}

// The banner's strip in the game: drawn where banner_rect says while the banner shows, out of
// the way while a full-screen ad covers the game, gone once the banner is destroyed.
TEST_F(VistelSdkTest, TheBannerStripSitsInTheBannersRectangleWhileItShows) {
  VistelSimConfig cfg;
  cfg.auto_close_after = 0;
  SimulatedVistelSdk sdk(cfg);
  GameHarness g;
  g.boot();
  GameObject& overlay = VistelOverlay::create(*g.engine, sdk);
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      g.frames(1);
      sdk.update(g.engine->time().unscaled_time);
    }
  };
  GameObject* strip = overlay.transform.find_child("vistel_banner");
  ASSERT_NE(strip, nullptr);
  // Gives the strip's rectangle from a fresh layout, or nothing when the strip is not laid out,
  // which is how the test tells that it is hidden.
  auto placed = [&]() -> std::optional<Rect2> {
    for (const UiItem& it : compute_ui_layout(*g.engine).items)
      if (it.obj == strip) return it.rect;
    return std::nullopt;
  };
  sdk.initialize({});
  auto banner = sdk.create_banner("unit", VistelBannerPosition::bottom);
  banner->load();
  frames(2);
  EXPECT_FALSE(placed()) << "nothing before it has loaded";
  frames(70);
  ASSERT_TRUE(sdk.banner_shown());
  const auto r = placed();
  ASSERT_TRUE(r);
  // Layout rectangles have their origin at the bottom left; banner_rect's is the top left.
  const auto want = sdk.banner_rect(1280, 720);
  EXPECT_FLOAT_EQ(r->min.x, want.x);
  // Turns the upper edge into a distance from the top: a strip 47 high has its upper edge at 47,
  // and 720 - 47 = 673.
  EXPECT_FLOAT_EQ(720 - r->max.y, want.y);
  EXPECT_FLOAT_EQ(r->size().x, want.width);
  EXPECT_FLOAT_EQ(r->size().y, want.height);
  auto* ui = dynamic_cast<UiSystem*>(g.engine->modules().ui.get());
  // Both points are 20 above the bottom edge, inside the strip's 47. Only the first lies within
  // its width of 300.
  EXPECT_TRUE(ui->over_ui_at(*g.engine, {20, 20})) << "a tap on the banner is the banner's";
  EXPECT_FALSE(ui->over_ui_at(*g.engine, {640, 20})) << "the rest of the bottom edge is the game's";

  auto video = sdk.create_rewarded_ad("unit");
  video->load();
  frames(150);
  video->show();
  frames(2);
  EXPECT_FALSE(placed()) << "under a full-screen ad";
  EXPECT_TRUE(ui->click_by_name(*g.engine, "vistel_close"));
  frames(2);
  // The strip returns without a new load, as the banner itself was not destroyed while the video
  // covered it.
  EXPECT_TRUE(placed());

  banner->destroy();
  frames(2);
  EXPECT_FALSE(placed());
}

// Gives each test a folder of its own, with the test's name in the path to keep the folders apart,
// and deletes it with its contents afterwards.
struct Settings : ::testing::Test {
  std::filesystem::path dir;
  void SetUp() override {
    set_log_quiet(true);
    dir = std::filesystem::temp_directory_path() /
          ("oarfish_settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The stream is a temporary, closed at the end of its statement, so the text is on disk before
  // the path is returned. A file of the same name is overwritten.
  std::filesystem::path write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return dir / name;
  }
};

TEST_F(Settings, TheUserFileOverridesTheShippedOneAndBadEntriesKeepWhatCameBefore) {
  // The "urls" part stands for settings of other code, which the reader has to pass over.
  const auto shipped = write("shipped.json", R"({"vistel": {"banner_unit": "ship/b", "interstitial_unit": "ship/i",
                                                "rewarded_unit": "ship/r"}, "urls": {"home": "https://x"}})");
  struct Case {
    const char* what;
    std::string user;  // empty: no user file
    VistelAdUnits expect;
  };
  // Broken JSON loses the whole user file, while a wrong type or an empty text loses just that
  // entry. In either case the shipped value stays.
  const Case cases[] = {
      {"no user file", "", {"ship/b", "ship/i", "ship/r"}},
      {"one identifier overridden", R"({"vistel": {"rewarded_unit": "mine/r"}})", {"ship/b", "ship/i", "mine/r"}},
      {"damaged user file", R"({"vistel": {"rewarded_unit": )", {"ship/b", "ship/i", "ship/r"}},
      {"wrong types and empty text",
       R"({"vistel": {"banner_unit": 7, "interstitial_unit": ""}})",
       {"ship/b", "ship/i", "ship/r"}},
      {"not an object", R"({"vistel": ["mine/b"]})", {"ship/b", "ship/i", "ship/r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Later files win over earlier ones, so the order matters. The absent file in between must
    // neither stop the reading nor clear what was found.
    std::vector<std::filesystem::path> files{shipped, dir / "absent.json"};
    if (!c.user.empty()) files.push_back(write("user.json", c.user));
    const VistelAdUnits u = read_vistel_units(files);
    EXPECT_EQ(u.banner, c.expect.banner);
    EXPECT_EQ(u.interstitial, c.expect.interstitial);
    EXPECT_EQ(u.rewarded, c.expect.rewarded);
    // Keeps one row's file from reaching the next. remove() just returns false when there is no
    // such file, as in the first row.
    std::filesystem::remove(dir / "user.json");
  }
}

TEST_F(Settings, WithoutAnyFileTheTestUnitsStay) {
  const VistelAdUnits u = read_vistel_units({dir / "none.json"});
  // Compared with a default-made VistelAdUnits and not with fixed text, so the test holds if the
  // built-in identifiers change.
  EXPECT_EQ(u.banner, VistelAdUnits{}.banner);
  EXPECT_EQ(u.rewarded, VistelAdUnits{}.rewarded);
}

}  // namespace
