// What the loading screens need of the ad controller, which lives above them (VistelDemoScript
// on the object "score"): showing the first ad SDK's interstitial. A plain interface, not a
// behaviour, so the controller can also answer the interfaces of other folders.
#pragma once
#include "platform/engine.h"

class loading_ads {
 public:
  virtual ~loading_ads() = default;
  // Shows the interstitial now if it is loaded, else retries for a short while; returns at once.
  // The controller raises the departure flags of the game state only when one really opens.
  virtual void InterstitialShow() = 0;
};

// The ad controller among the behaviours of `holder` (the object "score"), or nullptr.
loading_ads* find_loading_ads(eng::GameObject* holder);
