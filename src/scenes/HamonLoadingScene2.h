// HamonLoadingScene2: a loading screen that loads the scene named by the saved key
// "LoadingSceneName" ("main_s", the tank, when the key is missing; nothing writes it) and,
// once the tutorial is over, shows the first ad SDK's interstitial on every visit. It always
// releases the interface lock.
// A name of "none", an empty name or a name no scene has is logged ("Not set scene name.")
// and the screen goes on to the tank instead: a loading screen must never hold the player
// for ever.
//
// Content: a loading scene may carry it instead of HamonLoadingScene (with ochi_load_ten).
// Fields, in order:
//   sceneName          the scene to load (read from "LoadingSceneName" at start)
//   score              game state (found on the object "score" at start)
//   VistelDemoScript   the ad controller (found on the object "score" at start)
// Named operations: inter.
#pragma once
#include <memory>
#include <string>

#include "platform/engine.h"

class score;
class loading_ads;

class HamonLoadingScene2 : public eng::Behaviour {
 public:
  std::string sceneName;
  ::score* score = nullptr;
  loading_ads* VistelDemoScript = nullptr;

  void start() override;
  // Shows the first ad SDK's interstitial (for content; the game's code does not call it).
  void inter();

 private:
  std::shared_ptr<eng::AsyncOperation> async_;
};
