// The picture of the simulated first ad SDK: while its interstitial or rewarded video is on
// screen, a full-screen sheet covers the game; the player closes it with its button (object
// "vistel_close", also reachable by a script's `click vistel_close`). A rewarded video says
// how long is left until its reward and when the reward is earned. Unattended runs see the
// sheet close by itself after the SDK's own time.
//
// The banner: while the SDK shows one, a strip "vistel_banner" in the rectangle that
// SimulatedVistelSdk::banner_rect gives (the bottom-left corner, 300x47 at the 1280x720
// reference, scaled with the window), drawn above the game's screens; a tap on it opens the
// banner's page. It steps aside while a full-screen ad covers the game.
#pragma once
#include "platform/behaviour.h"

namespace eng {

class Label;
class SimulatedVistelSdk;

class VistelOverlay : public Behaviour {
 public:
  // Makes the overlay's surviving root object with its hidden sheet. The SDK must outlive the
  // frames that run the overlay.
  static GameObject& create(Engine& e, SimulatedVistelSdk& sdk);

  void update() override;
  void close();

 private:
  SimulatedVistelSdk* sdk_ = nullptr;
  GameObject* sheet_ = nullptr;
  GameObject* banner_ = nullptr;
  Label* hint_ = nullptr;
  Label* title_ = nullptr;
  bool japanese_ = false;
};

}  // namespace eng
