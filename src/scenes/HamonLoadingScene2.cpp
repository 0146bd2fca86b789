#include "scenes/HamonLoadingScene2.h"

#include "platform/log.h"
#include "platform/prefs_store.h"
#include "scenes/loading_ads.h"
#include "state/score.h"

namespace {
constexpr const char* tank_scene = "main_s";
}

void HamonLoadingScene2::start() {
  eng::GameObject* holder = engine().find("score");
  score = holder ? holder->get<::score>() : nullptr;
  VistelDemoScript = find_loading_ads(holder);
  if (score) score->b_rock = false;  // a loading screen always releases the interface lock
  sceneName = engine().prefs().get_string("LoadingSceneName", tank_scene);
  if (score && score->tutorial == 100) inter();

  std::string target = sceneName;
  // The saved name may say "none" or name nothing at all. Staying here would leave the player
  // on a loading screen with no way out, so we say so and take them to the tank instead.
  if (target == "none" || target.empty()) {
    eng::log_error("scenes", "Not set scene name.");
    target = tank_scene;
  } else if (!engine().has_scene(target)) {
    eng::log_error("scenes", "Not set scene name. (no scene is named \"{}\")", target);
    target = tank_scene;
  }
  async_ = engine().load_scene_async(target);
}

void HamonLoadingScene2::inter() {
  if (VistelDemoScript)
    VistelDemoScript->InterstitialShow();
  else
    eng::log_warn("scenes", "no ad controller on \"score\"; no interstitial shown");
}
