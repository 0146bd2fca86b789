// The picture of the simulated second ad network: while its interstitial is on screen, a
// full-screen sheet with a close button covers the game. The player closes it with the button
// (object "ad_close", also reachable by a script's `click ad_close`); unattended runs see it
// close by itself after the network's own time.
#pragma once
#include "platform/behaviour.h"

namespace eng {

class AdOverlay : public Behaviour {
 public:
  // Makes the overlay's surviving root object with its hidden sheet.
  static GameObject& create(Engine& e);

  void update() override;
  void close();

 private:
  GameObject* sheet_ = nullptr;
};

}  // namespace eng
