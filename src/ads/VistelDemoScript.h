// VistelDemoScript: the ad controller of the first ad SDK, on the object "score" next to the
// game state; it survives every scene change. It owns the bottom banner, the interstitial and
// the rewarded video (the points video of the tank), reloads them, retries showing them for a
// short while, and pays the points video: the SDK's earned-reward handler only raises `housyu`,
// and the next frame step pays 3000 points and uses up one video of the allowance (tes_timer7
// and douga_m on "more_game").
//
// The departure flags of the game state (`koukoku`, `tap_action`) go up only when an
// advertisement really opens here, and `koukoku` comes down again when the interstitial
// closes, when a video closes before its reward, when the reward is paid, and when a show is
// given up (nothing loaded in time, no connection, or the tank scene ended meanwhile).
//
// Mended against the first design:
//  - An interstitial that fails to load is asked for again after a 30 s wait (_waitConnect,
//    which also waits while the device is offline), not at once: at once meant one request per
//    frame for as long as the device was offline. A rewarded video that fails to load is asked
//    for again the same way (before, it was never asked for again in that run).
//  - One points-video request at a time: taps on "more_game" while a request is retrying or a
//    video is on screen are ignored, and a request still retrying ends with the tank scene it
//    came from. (Parallel retry chains could show a video past the allowance.)
//  - An outside call of InterstitialShow while a retry is pending or an interstitial is on
//    screen starts no second chain.
//
// Wiring (not content): `sdk` and `units` (the ad unit identifiers, from the settings). When
// `sdk` is left unset at wake, the class-wide default of set_default_sdk is used; without any,
// ads are off (logged once) and every operation does nothing.
// Named operations: see register_ads.cpp (InterstitialShow and rec are called by name).
#pragma once
#include <memory>
#include <string>

#include "menus/ad_requests.h"
#include "platform/engine.h"
#include "platform/vistel_sdk.h"
#include "scenes/loading_ads.h"

class score;

class VistelDemoScript : public eng::Behaviour, public loading_ads, public ad_requests {
 public:
  std::unique_ptr<eng::VistelBanner> bannerView;          // replaced by every RequestBanner
  std::unique_ptr<eng::VistelInterstitial> interstitial;  // replaced by every RequestInterstitial
  std::unique_ptr<eng::VistelRewardedAd> rewardedAd;      // replaced by every CreateAndLoadRewardedAd
  int reShowCount = 0;                                    // retries so far of InterstitialShow
  int reShowCount2 = 0;                                   // retries so far of UserChoseToWatchAd
  bool housyu = false;                                    // a reward was earned and waits for the next frame step

  // ---- wiring ----
  eng::VistelSdk* sdk = nullptr;
  eng::VistelAdUnits units;
  // Used by controllers that wake without an SDK of their own (the app sets it once).
  static void set_default_sdk(eng::VistelSdk* sdk, eng::VistelAdUnits units);

  static constexpr double wait_connect_seconds = 30;  // the back-off of failed loads

  void awake() override;
  void start() override;
  void update() override;

  // ---- operations ----
  void RequestBanner() override;
  void dest();
  void RequestInterstitial();
  void InterstitialShow() override;
  void dest_inter();
  void rec();
  void RequestReward();
  void CreateAndLoadRewardedAd();
  void UserChoseToWatchAd() override;
  eng::Routine _waitConnect();
  eng::Routine _waitConnectReward();

  // ---- handlers of the SDK's events ----
  void HandleAdLoaded();
  void HandleAdFailedToLoad(std::string message);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad(std::string message);
  void HandleOnAdOpened();
  void HandleOnAdClosed();
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(std::string message);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(std::string message);
  void HandleUserEarnedReward(eng::VistelReward reward);
  void HandleRewardedAdClosed();

  // ---- state, for the menus and tests ----
  // A points-video request is retrying, or its video is on screen.
  bool video_request_running() const { return video_request_ || video_on_screen_; }
  bool interstitial_on_screen() const { return inter_on_screen_; }

 private:
  bool usable(const char* what);
  bool online() const;
  ::score* game_state() const;
  // The advertisement opens now: the coming suspend and resume are the game's own.
  void raise_departure_flags();
  // Nothing opened after all: no departure of the game's own is coming.
  void lower_departure_flags();
  void sound_setting();
  void mute();
  bool request_scene_gone() const;
  void end_video_request();
  eng::Routine wait_reload_reward();

  bool warned_no_sdk_ = false;
  bool inter_on_screen_ = false;
  bool video_on_screen_ = false;
  // The points-video request being retried, and the tank scene it belongs to.
  bool video_request_ = false;
  bool in_retry_ = false;
  eng::Ref<eng::GameObject> request_scene_;
  std::string request_scene_name_;
  eng::RoutineId wait_connect_, wait_reward_;

  static inline eng::VistelSdk* default_sdk_ = nullptr;
  static inline eng::VistelAdUnits default_units_;
};
