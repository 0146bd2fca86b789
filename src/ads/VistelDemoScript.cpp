#include "ads/VistelDemoScript.h"

#include "ads/douga_m.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/prefs_store.h"
#include "scenes/sound_onoff.h"
#include "state/score.h"
#include "tank/haichi.h"
#include "timers/tes_timer7.h"

namespace {
constexpr const char* tag = "ads";
constexpr int points_video_pay = 3000;
}  // namespace

void VistelDemoScript::set_default_sdk(eng::VistelSdk* s, eng::VistelAdUnits u) {
  default_sdk_ = s;
  default_units_ = std::move(u);
}

// ---- helpers ----

bool VistelDemoScript::usable(const char* what) {
  if (sdk) return true;
  if (!warned_no_sdk_) {
    warned_no_sdk_ = true;
    eng::log_warn(tag, "no ad SDK is wired to the ad controller; ads are off ({} and later calls do nothing)", what);
  }
  return false;
}

bool VistelDemoScript::online() const { return engine().services().device && engine().device().internet_reachable(); }

score* VistelDemoScript::game_state() const { return find_score(engine()); }

void VistelDemoScript::raise_departure_flags() {
  if (::score* s = game_state()) {
    s->tap_action = true;
    s->koukoku = true;
  }
}

void VistelDemoScript::lower_departure_flags() {
  if (::score* s = game_state()) {
    s->tap_action = false;
    s->koukoku = false;
  }
}

void VistelDemoScript::sound_setting() {
  if (eng::GameObject* cam = engine().find("Main Camera"))
    if (auto* s = cam->get<sound_onoff>()) s->s_onoff();
}

void VistelDemoScript::mute() {
  if (eng::GameObject* cam = engine().find("Main Camera"))
    if (auto* s = cam->get<sound_onoff>()) s->s_off();
}

// ---- life ----

void VistelDemoScript::awake() {
  engine().dont_destroy_on_load(obj());
  reShowCount = 0;
  reShowCount2 = 0;
  if (!sdk && default_sdk_) {
    sdk = default_sdk_;
    units = default_units_;
  }
}

void VistelDemoScript::start() {
  if (!usable("start")) return;
  sdk->initialize([] {});
  RequestBanner();
  RequestReward();
  RequestInterstitial();
}

// The reward step: the earned-reward handler only raised `housyu`; the reward is paid here, in
// the frame step on the main thread.
void VistelDemoScript::update() {
  if (!housyu) return;
  housyu = false;
  ::score* s = game_state();
  if (!s || s->douga_syurui != 0) return;  // only the points video pays
  s->score_point += points_video_pay;
  engine().prefs().set_int("score_point", s->score_point);
  // The video button may sit in a panel that is hidden just now: look among hidden ones too,
  // or a watched video would not count against the allowance.
  for (tes_timer7* t7 : engine().components_of_type<tes_timer7>()) {
    eng::GameObject& button = t7->game_object();
    if (button.name != "more_game" || button.destroying() || !button.born()) continue;
    if (t7->douga_nokori != 0) {
      t7->douga_nokori -= 1;
      engine().prefs().set_int("douga_nokori", t7->douga_nokori);
      if (auto* d = button.get<douga_m>()) d->keisan();
    }
    break;
  }
  s->koukoku = false;
}

// ---- banner ----

void VistelDemoScript::RequestBanner() {
  if (!usable("RequestBanner")) return;
  if (bannerView) bannerView->destroy();
  bannerView = sdk->create_banner(units.banner, eng::VistelBannerPosition::bottom);
  eng::VistelBannerEvents& ev = bannerView->events;
  ev.loaded = [this] { HandleAdLoaded(); };
  ev.failed_to_load = [this](const std::string& m) { HandleAdFailedToLoad(m); };
  ev.opening = [this] { HandleAdOpened(); };
  ev.closed = [this] { HandleAdClosed(); };
  bannerView->load();
}

void VistelDemoScript::dest() {
  if (bannerView) bannerView->destroy();
}

void VistelDemoScript::HandleAdLoaded() {
  eng::log_info(tag, "HandleAdLoaded event received");
  const int h = bannerView ? bannerView->height_pixels() : 0;
  const int w = bannerView ? bannerView->width_pixels() : 0;
  eng::log_info(tag, "Ad Height: {0}, width: {1}", h, w);
  if (::score* s = game_state()) s->tushin = true;
}

void VistelDemoScript::HandleAdFailedToLoad(std::string message) {
  // Not retried: the next RequestBanner replaces it.
  eng::log_info(tag, "HandleFailedToReceiveAd event received with message: {}", message);
}

void VistelDemoScript::HandleAdOpened() { eng::log_info(tag, "HandleAdOpened event received"); }

void VistelDemoScript::HandleAdClosed() { eng::log_info(tag, "HandleAdClosed event received"); }

// ---- interstitial ----

void VistelDemoScript::RequestInterstitial() {
  if (!usable("RequestInterstitial")) return;
  interstitial = sdk->create_interstitial(units.interstitial);
  eng::VistelInterstitialEvents& ev = interstitial->events;
  ev.failed_to_load = [this](const std::string& m) { HandleOnAdFailedToLoad(m); };
  ev.closed = [this] { HandleOnAdClosed(); };
  interstitial->load();
}

void VistelDemoScript::InterstitialShow() {
  if (!usable("InterstitialShow")) return;
  if (inter_on_screen_) {
    eng::log_info(tag, "InterstitialShow: an interstitial is on screen already");
    return;
  }
  if (interstitial && interstitial->is_loaded()) {
    cancel_invoke("InterstitialShow");  // a pending retry has nothing left to do
    raise_departure_flags();
    inter_on_screen_ = true;
    if (::score* s = game_state()) s->intar_play = true;
    interstitial->show();
    reShowCount = 0;
    return;
  }
  // Called from outside while our own retry is pending: that retry covers this call too.
  if (is_invoking("InterstitialShow")) return;
  if (reShowCount <= 9) {
    invoke("InterstitialShow", 0.1);
    reShowCount += 1;
    return;
  }
  // Given up without a message; the caller may have raised the flags for it.
  reShowCount = 0;
  lower_departure_flags();
}

void VistelDemoScript::dest_inter() {
  if (interstitial) interstitial->destroy();
}

void VistelDemoScript::rec() { RequestInterstitial(); }

void VistelDemoScript::HandleOnAdLoaded() {
  if (!engine().routine_alive(wait_connect_.id)) wait_connect_ = start_routine(_waitConnect());
}

void VistelDemoScript::HandleOnAdFailedToLoad(std::string message) {
  eng::log_info(tag, "HandleFailedToReceiveAd event received with message: {}", message);
  // Asking again at once made one request a frame for as long as the loads failed (all the
  // while the device was offline). Ask again after the 30 s wait of _waitConnect instead,
  // which keeps waiting while there is no connection; one such wait at a time.
  if (!engine().routine_alive(wait_connect_.id)) wait_connect_ = start_routine(_waitConnect());
  sound_setting();
}

void VistelDemoScript::HandleOnAdOpened() { eng::log_info(tag, "HandleAdOpened event received"); }

void VistelDemoScript::HandleOnAdClosed() {
  eng::log_info(tag, "HandleAdClosed event received");
  if (interstitial) interstitial->destroy();
  inter_on_screen_ = false;
  if (::score* s = game_state()) {
    s->intar_play = false;
    s->koukoku = false;
  }
  sound_setting();
  invoke("rec", 0.1);
}

eng::Routine VistelDemoScript::_waitConnect() {
  for (;;) {
    co_await eng::wait_seconds(wait_connect_seconds);
    if (online()) {
      RequestInterstitial();
      co_return;
    }
  }
}

// ---- rewarded video ----

void VistelDemoScript::RequestReward() { CreateAndLoadRewardedAd(); }

void VistelDemoScript::CreateAndLoadRewardedAd() {
  if (!usable("CreateAndLoadRewardedAd")) return;
  rewardedAd = sdk->create_rewarded_ad(units.rewarded);
  eng::VistelRewardedEvents& ev = rewardedAd->events;
  ev.loaded = [this] { HandleRewardedAdLoaded(); };
  ev.failed_to_load = [this](const std::string& m) { HandleRewardedAdFailedToLoad(m); };
  ev.opening = [this] { HandleRewardedAdOpening(); };
  ev.failed_to_show = [this](const std::string& m) { HandleRewardedAdFailedToShow(m); };
  ev.user_earned_reward = [this](const eng::VistelReward& r) { HandleUserEarnedReward(r); };
  ev.closed = [this] { HandleRewardedAdClosed(); };
  rewardedAd->load();
}

bool VistelDemoScript::request_scene_gone() const {
  if (request_scene_.raw_unchecked()) return !request_scene_;
  return engine().scene_name() != request_scene_name_;
}

void VistelDemoScript::end_video_request() {
  video_request_ = false;
  request_scene_ = nullptr;
  request_scene_name_.clear();
}

void VistelDemoScript::UserChoseToWatchAd() {
  if (!usable("UserChoseToWatchAd")) return;
  if (!in_retry_) {
    // A tap on the video button. One request at a time: parallel retry chains could each go
    // on to show a video, one past the allowance.
    if (video_on_screen_ || video_request_) {
      eng::log_info(tag, "UserChoseToWatchAd: a video request is running already; this one is dropped");
      return;
    }
    video_request_ = true;
    // The request belongs to the tank scene it came from (its video button, else its camera).
    eng::GameObject* anchor = engine().find("more_game");
    if (!anchor) anchor = engine().find("Main Camera");
    request_scene_ = anchor;
    request_scene_name_ = engine().scene_name();
  }
  if (rewardedAd && rewardedAd->is_loaded()) {
    end_video_request();
    raise_departure_flags();
    video_on_screen_ = true;
    rewardedAd->show();
    mute();
    reShowCount2 = 0;
    return;
  }
  if (reShowCount2 <= 9) {
    start_routine(_waitConnectReward());
    return;
  }
  // Given up without a message.
  reShowCount2 = 0;
  end_video_request();
  lower_departure_flags();
}

eng::Routine VistelDemoScript::_waitConnectReward() {
  co_await eng::wait_seconds(0.1);
  if (request_scene_gone()) {
    // The player left the tank: a video showing up later, elsewhere, was not asked for there.
    eng::log_info(tag, "the tank scene of the video request has ended; the request ends with it");
    reShowCount2 = 0;
    end_video_request();
    lower_departure_flags();
    co_return;
  }
  if (online()) {
    reShowCount2 += 1;
    in_retry_ = true;
    UserChoseToWatchAd();
    in_retry_ = false;
    co_return;
  }
  // No connection: the no-connection panel instead of the menu.
  end_video_request();
  sound_setting();
  if (eng::GameObject* cam = engine().find("Main Camera")) {
    if (auto* h = cam->get<haichi>()) {
      if (h->config_ui) h->config_ui->set_active(false);
      if (h->tushin_ui)
        h->tushin_ui->set_active(true);
      else
        eng::log_warn(tag, "the tank has no no-connection panel (tushin_ui) to show");
    }
  }
  lower_departure_flags();
}

eng::Routine VistelDemoScript::wait_reload_reward() {
  for (;;) {
    co_await eng::wait_seconds(wait_connect_seconds);
    if (online()) {
      CreateAndLoadRewardedAd();
      co_return;
    }
  }
}

void VistelDemoScript::HandleRewardedAdLoaded() { eng::log_info(tag, "HandleRewardedAdLoaded event received"); }

void VistelDemoScript::HandleRewardedAdFailedToLoad(std::string message) {
  eng::log_info(tag, "HandleRewardedAdFailedToLoad event received with message: {}", message);
  // Without a new request the video button would find nothing to show for the rest of the
  // run; ask again with the same wait as the interstitial.
  if (!engine().routine_alive(wait_reward_.id)) wait_reward_ = start_routine(wait_reload_reward());
}

void VistelDemoScript::HandleRewardedAdOpening() { eng::log_info(tag, "HandleRewardedAdOpening event received"); }

void VistelDemoScript::HandleRewardedAdFailedToShow(std::string message) {
  eng::log_info(tag, "HandleRewardedAdFailedToShow event received with message: {}", message);
  if (video_on_screen_) {
    video_on_screen_ = false;
    lower_departure_flags();
    sound_setting();
  }
}

void VistelDemoScript::HandleUserEarnedReward(eng::VistelReward reward) {
  eng::log_info(tag, "HandleRewardedAdRewarded event received for {} {}", reward.amount, reward.type);
  housyu = true;
}

void VistelDemoScript::HandleRewardedAdClosed() {
  eng::log_info(tag, "HandleRewardedAdClosed event received");
  video_on_screen_ = false;
  // With a reward waiting, the reward step lowers the flag. Without one (closed before the end,
  // or a reward the step dropped) nothing else would.
  if (!housyu)
    if (::score* s = game_state()) s->koukoku = false;
  CreateAndLoadRewardedAd();
  sound_setting();
}
