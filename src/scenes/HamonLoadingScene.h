// HamonLoadingScene: the loading screen that loads the tank ("main_s") in the background. It
// always releases the interface lock. In the scene named "load2", once the tutorial is over,
// every visit shows one interstitial, the two ad services taking turns: the first ad SDK's,
// the second network's, the first SDK's, the second network's, then again from the start (the
// turn lives in `koukoku_kaisu` of the game state, in memory only). In "load" it shows none.
// The departure flags (`tap_action`, `koukoku`) are raised only when an advertisement really
// opens, so a turn whose ad is not ready leaves no flag behind.
// The screen ends when the engine switches to the loaded tank; nothing here switches.
//
// Content: both "load" and "load2" carry this behaviour (with ochi_load_ten for the dots).
// Fields, in order:
//   score              game state (found on the object "score" at start)
//   async              the running asynchronous load of "main_s"
//   VistelDemoScript   the ad controller (found on the object "score" at start)
//   progress           (content may show it) the load's progress, 0..1, read once a frame
// Named operations: LoadData (routine).
#pragma once
#include <memory>

#include "platform/engine.h"

class score;
class loading_ads;

class HamonLoadingScene : public eng::Behaviour {
 public:
  ::score* score = nullptr;
  std::shared_ptr<eng::AsyncOperation> async;
  loading_ads* VistelDemoScript = nullptr;
  float progress = 0;  // of the tank load, 0..1 (content may show it)

  void start() override;
  // Starts the load of the tank, then reads its progress once a frame until it is done.
  eng::Routine LoadData();

 private:
  void show_turn_interstitial();
};
