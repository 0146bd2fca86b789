#include "scenes/HamonLoadingScene.h"

#include "platform/log.h"
#include "platform/morvo_network.h"
#include "scenes/loading_ads.h"
#include "state/score.h"

void HamonLoadingScene::start() {
  eng::GameObject* holder = engine().find("score");
  score = holder ? holder->get<::score>() : nullptr;
  VistelDemoScript = find_loading_ads(holder);
  if (score) score->b_rock = false;  // a loading screen always releases the interface lock
  if (score && engine().scene_name() == "load2" && score->tutorial == 100) show_turn_interstitial();
  start_routine(LoadData());
}

void HamonLoadingScene::show_turn_interstitial() {
  int turn = score->koukoku_kaisu;
  if (turn < 0 || turn > 3) {
    eng::log_warn("scenes", "interstitial turn {} is out of 0..3; starting the turns again", turn);
    turn = 0;
  }
  score->koukoku_kaisu = (turn + 1) % 4;
  if (turn == 0 || turn == 2) {
    // The first ad SDK: the controller raises the departure flags when its ad opens.
    if (VistelDemoScript)
      VistelDemoScript->InterstitialShow();
    else
      eng::log_warn("scenes", "no ad controller on \"score\"; this turn shows no interstitial");
    return;
  }
  // The second network shows only a loaded interstitial: raise the flags only then.
  eng::MorvoNetwork* morvo = engine().find_service<eng::MorvoNetwork>();
  if (!morvo || !morvo->initialized() || !morvo->interstitial_loaded() || morvo->interstitial_on_screen()) {
    eng::log_info("scenes", "the second network has no interstitial ready; this turn shows none");
    return;
  }
  score->tap_action = true;
  score->koukoku = true;
  morvo->show_interstitial();
}

eng::Routine HamonLoadingScene::LoadData() {
  async = engine().load_scene_async("main_s");
  for (;;) {
    if (async->done) co_return;
    progress = async->progress;
    co_await eng::next_frame{};
  }
}
