// The ad controller VistelDemoScript with the simulated first ad SDK, in the real tank with its
// video button: retries of the interstitial, the points video and its reward, the
// no-connection panel, the back-off of failed loads, one video request at a time, and the
// ad-on-screen flag `koukoku` coming down on every way an ad ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "ad_harness.h"
#include "tank/haichi.h"

using namespace eng;

namespace {

// The tank with its video button, the ads loaded (unless offline).
struct Tank {
  // On the heap so that its address stays fixed: the simulated SDK's reachability callback
  // captures the harness's `this`.
  std::unique_ptr<AdHarness> h;
  AllowanceObjects a;
  GameObject* menu = nullptr;     // config_ui
  GameObject* offline = nullptr;  // tushin_ui

  // Saved values and reachability are set before boot, so the game starts with them. `left` is the
  // number of videos still allowed.
  explicit Tank(VistelSimConfig cfg = {}, bool online = true, int left = 2) {
    h = std::make_unique<AdHarness>(cfg);
    h->saved_player();
    h->g.prefs->set_int("tuto_lock_t4", 0);  // no growth points: only the video's count
    h->g.prefs->set_int("st_start01_douga", 1);
    h->g.prefs->set_int("douga_nokori", left);
    h->g.device.set_reachability_override(online);
    h->boot("main_s");
    h->frames(1);
    Engine& e = *h->g.engine;
    a = AllowanceObjects::of_tank(e);
    EXPECT_TRUE(a.button && a.t7 && a.display && a.t6 && a.countdown) << "the tank's video button";
    haichi* tank = e.find("Main Camera")->get<haichi>();
    // Where the tank's content has no such panel one is made here, so the tests can always check
    // which of the two is visible.
    if (!tank->config_ui) tank->config_ui = &e.make_object("config_ui");
    if (!tank->tushin_ui) {
      tank->tushin_ui = &e.make_object("tushin_ui");
      tank->tushin_ui->set_active(false);
    }
    menu = tank->config_ui;
    offline = tank->tushin_ui;
    menu->set_active(true);
    // Long enough for the ads requested at boot to load.
    h->run_for(2.5);
  }
  VistelDemoScript& ads() { return h->ads(); }
  score& state() { return h->state(); }
  // What the video button does before asking for the video.
  void tap_video(int kind = 0) {
    // Raised beforehand, as the button does, so a test can see whether the controller lowers them
    // again. In the cases below kind 0 pays points and kind 1 does not.
    state().tap_action = true;
    state().koukoku = true;
    state().douga_syurui = kind;
    ads().UserChoseToWatchAd();
  }
};

TEST(AdController, InterstitialRetriesForAboutASecondThenGivesUp) {
  struct Case {
    const char* what;
    double fill;
    double ask_after;  // seconds after a fresh request (which takes 1 s to load)
    bool shown;
    double shown_within;
  };
  // With a load of 1 s, asking after 1.2 s finds the ad ready. Asking after 0.5 s leaves another
  // 0.5 s to wait, within the 0.6 s allowed.
  const Case cases[] = {
      {"loaded", 1, 1.2, true, 0.0},
      {"ready 0.5 s after asking", 1, 0.5, true, 0.6},
      {"never loads", 0, 0.5, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VistelSimConfig cfg;
    cfg.fill_rate = c.fill;
    AdHarness h(cfg);
    h.boot("blank");
    h.frames(1);
    // A fresh request, so the load time counts from here and not from boot.
    h.ads().RequestInterstitial();
    h.run_for(c.ask_after);
    h.state().koukoku = true;  // as a caller that raised it beforehand
    h.state().tap_action = true;
    h.ads().InterstitialShow();
    const double asked = h.g.engine->time().time;
    int most_retries = 0;
    const bool shown = h.run_until(
        [&] {
          // The count is back at 0 by the end, so its peak is recorded on each check, before every
          // frame.
          most_retries = std::max(most_retries, h.ads().reShowCount);
          return h.sdk.full_screen_kind() == VistelAdKind::interstitial;
        },
        2);
    EXPECT_EQ(shown, c.shown);
    if (c.shown) {
      // The extra 0.05 s allows for whole frames.
      EXPECT_LE(h.g.engine->time().time - asked, c.shown_within + 0.05);
      EXPECT_TRUE(h.state().koukoku);
      EXPECT_EQ(h.ads().reShowCount, 0);
    } else {
      EXPECT_EQ(most_retries, 10) << "one call and ten retries";
      EXPECT_EQ(h.ads().reShowCount, 0);
      // No retry may be left pending after giving up.
      EXPECT_FALSE(h.ads().is_invoking("InterstitialShow"));
      EXPECT_FALSE(h.state().koukoku) << "nothing opened";
      EXPECT_FALSE(h.state().tap_action);
    }
  }
}

TEST(AdController, ThePointsVideoPays3000OnceAndUsesUpOneVideo) {
  struct Case {
    const char* what;
    int left;
    int kind;  // douga_syurui
    int paid;
    int left_after;
    bool cover;
    const char* running;  // flag key of the allowance timer that runs afterwards
  };
  // The last allowed video brings up the cover and starts the long wait "douga_wait", while with
  // one left the "more_game" timer runs. The third row shows that another kind neither pays nor
  // uses up the allowance.
  const Case cases[] = {
      {"two left", 2, 0, 3000, 1, false, "more_game"},
      {"one left", 1, 0, 3000, 0, true, "douga_wait"},
      {"another kind of video", 2, 1, 0, 2, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tank t({}, true, c.left);
    const int before = t.state().score_point;
    t.tap_video(c.kind);
    // The video is already loaded, so it must open within the call; the rest of the case is
    // pointless without it.
    ASSERT_EQ(t.h->sdk.full_screen_kind(), VistelAdKind::rewarded);
    EXPECT_TRUE(t.state().koukoku);
    t.h->run_for(5.2);  // watched to the end
    EXPECT_TRUE(t.h->click("vistel_close"));
    // Leaves time for the reward to be paid and for the next video to load, which the last check
    // needs.
    t.h->run_for(6);
    EXPECT_FALSE(t.ads().housyu);
    EXPECT_EQ(t.state().score_point, before + c.paid);
    // Compared in the saved data as well as in memory, so a reward that was never written would
    // show up.
    EXPECT_EQ(t.h->g.prefs->get_int("score_point"), before + c.paid);
    EXPECT_EQ(t.a.t7->douga_nokori, c.left_after);
    EXPECT_EQ(t.h->g.prefs->get_int("douga_nokori"), c.left_after);
    EXPECT_EQ(t.a.count_e->text, std::to_string(c.left_after));
    EXPECT_EQ(t.a.cover->active_self(), c.cover);
    if (c.running) {
      EXPECT_EQ(t.h->g.prefs->get_int(c.running), 1);
    }
    EXPECT_FALSE(t.state().koukoku);
    EXPECT_EQ(t.h->sdk.shows(VistelAdKind::rewarded), 1);
    EXPECT_TRUE(t.ads().rewardedAd && t.ads().rewardedAd->is_loaded()) << "the next video is loaded";
  }
}

// The menu holding the video button may be closed while the video plays.
TEST(AdController, AVideoCountsAgainstTheAllowanceWhileItsButtonIsHidden) {
  Tank t;
  t.tap_video();
  // Hidden while the video plays, so the allowance has to be counted without the button being
  // active.
  t.a.button->set_active(false);
  // No close click here: the wait outlasts the video and its automatic closing.
  t.h->run_for(8.5);  // watched, and closed by itself
  EXPECT_EQ(t.a.t7->douga_nokori, 1);
  EXPECT_EQ(t.h->g.prefs->get_int("douga_nokori"), 1);
  t.a.button->set_active(true);
  // The label is read only after the button is back and has had a frame to refresh.
  t.h->frames(1);
  EXPECT_EQ(t.a.count_e->text, "1");
}

TEST(AdController, OfflineTheVideoButtonShowsTheNoConnectionPanel) {
  Tank t({}, false);
  ASSERT_FALSE(t.ads().rewardedAd->is_loaded());
  t.tap_video();
  // Together with the next wait this brackets the panel's delay: still hidden after 0.05 s,
  // visible by 0.15 s.
  t.h->run_for(0.05);
  EXPECT_FALSE(t.offline->active_self());
  t.h->run_for(0.1);
  EXPECT_TRUE(t.offline->active_self());
  // The panel replaces the menu and does not lie over it.
  EXPECT_FALSE(t.menu->active_self());
  EXPECT_FALSE(t.state().koukoku);
  EXPECT_FALSE(t.ads().video_request_running());
  EXPECT_EQ(t.h->sdk.shows(VistelAdKind::rewarded), 0);
}

TEST(AdController, FailedLoadsAreAskedForAgainEveryThirtySecondsNotEveryFrame) {
  struct Case {
    const char* what;
    bool online;
    double fill;
  };
  const Case cases[] = {{"offline", false, 1}, {"online, no fill", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VistelSimConfig cfg;
    cfg.fill_rate = c.fill;
    AdHarness h(cfg);
    // Coarse frames keep the 300 s run to 3000 frames; asking on every frame would still far
    // exceed the limit of 11.
    h.g.frame_time = 0.1;
    h.g.device.set_reachability_override(c.online);
    h.boot("blank");
    h.run_for(300);
    // One at start, then one per 30 s wait at most (only while online for the offline case).
    const int inter = h.sdk.load_requests(VistelAdKind::interstitial);
    const int video = h.sdk.load_requests(VistelAdKind::rewarded);
    EXPECT_LE(inter, 11);
    EXPECT_LE(video, 11);
    // Offline only the first request is certain, so the lower bound of 9 applies to the online
    // case alone.
    EXPECT_GE(inter, 1);
    if (c.online) {
      EXPECT_GE(inter, 9) << "no-fill keeps asking, slowly";
      EXPECT_GE(video, 9);
    }
    // Back online with ads to fill: both are loaded within one wait.
    h.g.device.set_reachability_override(true);
    // Changed on the running SDK, so recovery is tested without a restart. The 35 s cover one 30 s
    // wait and the load after it.
    h.sdk.config().fill_rate = 1;
    h.run_for(35);
    EXPECT_TRUE(h.ads().interstitial && h.ads().interstitial->is_loaded());
    EXPECT_TRUE(h.ads().rewardedAd && h.ads().rewardedAd->is_loaded());
  }
}

TEST(AdController, TapsWhileTheVideoLoadsMakeOneRequestAndOneVideo) {
  VistelSimConfig cfg;
  cfg.rewarded_load_delay = 0.3;
  cfg.video_length = 0.2;
  cfg.auto_close_after = 0.3;  // closes by itself just after the reward
  Tank t(cfg);
  const int before = t.state().score_point;
  // Replaces the video loaded while the tank was set up; otherwise the first tap would open it at
  // once.
  t.ads().CreateAndLoadRewardedAd();  // a fresh video is loading
  // Each tap raises the flags and asks again, two frames apart, while the first request is still
  // waiting for the load.
  for (int i = 0; i < 5; ++i) {
    t.tap_video();
    t.h->frames(2);
  }
  t.h->run_for(5);
  EXPECT_EQ(t.h->sdk.shows(VistelAdKind::rewarded), 1);
  // One reward for five taps, matched by one video off the allowance.
  EXPECT_EQ(t.state().score_point, before + 3000);
  EXPECT_EQ(t.a.t7->douga_nokori, 1);
  EXPECT_FALSE(t.ads().video_request_running());
  EXPECT_FALSE(t.state().koukoku);
}

TEST(AdController, AVideoRequestEndsWithTheTankScene) {
  VistelSimConfig cfg;
  // Slow enough that the video is not ready when the scene changes.
  cfg.rewarded_load_delay = 0.6;
  Tank t(cfg);
  t.ads().CreateAndLoadRewardedAd();
  t.tap_video();
  t.h->frames(2);
  // Confirms that a request is really waiting, or the checks after the scene change would prove
  // nothing.
  EXPECT_TRUE(t.ads().video_request_running());
  t.h->g.engine->load_scene("blank");
  // Well past the 0.6 s load, so the video becomes ready in the new scene and must still stay
  // closed.
  t.h->run_for(3);
  EXPECT_EQ(t.h->scene(), "blank");
  EXPECT_EQ(t.h->sdk.shows(VistelAdKind::rewarded), 0) << "no video comes up after leaving the tank";
  EXPECT_FALSE(t.ads().video_request_running());
  EXPECT_FALSE(t.state().koukoku);
  EXPECT_FALSE(t.state().tap_action);
  EXPECT_TRUE(t.ads().rewardedAd->is_loaded()) << "the video waits for the next request";
}

TEST(AdController, TheAdOnScreenFlagComesDownOnEveryWayAnAdEnds) {
  struct Case {
    const char* what;
    std::function<void(Tank&)> act;
  };
  const Case cases[] = {
      {"the interstitial is closed",
       [](Tank& t) {
         // The flag is not raised by the test here; the call itself has to do it. A failed ASSERT
         // leaves only this lambda, so the common checks after it still run.
         t.ads().InterstitialShow();
         ASSERT_TRUE(t.state().koukoku);
         t.h->run_for(1);
         ASSERT_TRUE(t.h->click("vistel_close"));
       }},
      {"the video is closed early",
       [](Tank& t) {
         const int before = t.state().score_point;
         t.tap_video();
         t.h->run_for(1);
         ASSERT_TRUE(t.h->click("vistel_close"));
         t.h->run_for(1);
         EXPECT_EQ(t.state().score_point, before);
       }},
      {"the interstitial never loads",
       [](Tank& t) {
         t.ads().dest_inter();
         t.state().koukoku = true;
         t.ads().InterstitialShow();
         // Outlasts the second or so of retries, so the flag must come from giving up.
         t.h->run_for(1.5);
       }},
      {"the video never loads",
       [](Tank& t) {
         // Filling is switched off before the new request, and the 2.5 s let that request fail
         // before the tap.
         t.h->sdk.config().fill_rate = 0;
         t.ads().CreateAndLoadRewardedAd();
         t.h->run_for(2.5);
         t.tap_video();
         t.h->run_for(1.5);
         EXPECT_EQ(t.h->sdk.shows(VistelAdKind::rewarded), 0);
       }},
      {"back from the game's own departure",
       [](Tank& t) {
         // No ad is open in this case; both flags are up when the app pauses, and the return must
         // clear the one checked below.
         t.state().tap_action = true;
         t.state().koukoku = true;
         t.h->g.engine->application_pause(true);
         t.h->g.engine->application_pause(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new tank for each case, so no ad, flag or count carries over.
    Tank t;
    t.state().koukoku = false;
    c.act(t);
    t.h->frames(2);
    EXPECT_FALSE(t.state().koukoku);
    EXPECT_FALSE(t.h->sdk.full_screen_on_screen());
  }
}

TEST(AdController, TheBannerIsAtTheBottomOnceLoadedAndGoesWithDest) {
  AdHarness h;
  h.boot("blank");
  h.run_for(1.5);
  EXPECT_TRUE(h.sdk.banner_shown());
  EXPECT_TRUE(h.state().tushin);
  EXPECT_FLOAT_EQ(h.sdk.banner_rect(1280, 720).y, 720 - 47);
  h.ads().dest();
  EXPECT_FALSE(h.sdk.banner_shown());
  // dest removed the banner, so a new one has to be asked for. With the request at boot that makes
  // the two counted below.
  h.ads().RequestBanner();
  h.run_for(1.5);
  EXPECT_TRUE(h.sdk.banner_shown());
  EXPECT_EQ(h.sdk.load_requests(VistelAdKind::banner), 2);
}

TEST(AdController, WithoutAnSdkEveryOperationDoesNothing) {
  GameHarness g;
  // Set before the controller is created and awakened. The plain GameHarness is used because
  // AdHarness would hand the controller its simulated SDK.
  VistelDemoScript::set_default_sdk(nullptr, {});  // the game's own network is not there either
  eng::GameObject& holder = content::make_score_object(*g.engine);
  VistelDemoScript& ads = *holder.get<VistelDemoScript>();
  g.engine->awaken(holder);
  g.engine->load_scene("tittle");
  g.frames(2);
  ads.InterstitialShow();
  ads.UserChoseToWatchAd();
  ads.RequestBanner();
  // Longer than the interstitial's retries last, so a retry chain started by mistake would have
  // had time to run.
  g.run_for(2);
  EXPECT_EQ(ads.bannerView, nullptr);
  EXPECT_EQ(ads.interstitial, nullptr);
  EXPECT_FALSE(ads.is_invoking("InterstitialShow"));
}

}  // namespace
