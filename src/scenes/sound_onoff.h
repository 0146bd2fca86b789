// sound_onoff: the master-volume switch of a scene (sits on "Main Camera"). Reads the
// sound setting of the game state: 0 turns the sound on, 1 turns it off.
// Named operations: s_onoff, s_on, s_off.
#pragma once
#include "platform/engine.h"

class score;

class sound_onoff : public eng::Behaviour {
 public:
  ::score* score = nullptr;

  void start() override;
  // Applies sound_sw: 0 sets the master volume to 1, 1 sets it to 0, anything else leaves it.
  void s_onoff();
  void s_on();
  void s_off();
};
