// What the timers need of the tank controller, which lives above them: the starvation
// panel, removing the starved oarfish, and ending the feeding cooldown.
#pragma once
#include "platform/engine.h"

class tank_controller : public eng::Behaviour {
 public:
  eng::GameObject* shibou_ui = nullptr;  // the starvation panel (content)

  virtual void des_zorv() = 0;    // remove the oarfish, if there is one
  virtual void timmer_eff() = 0;  // the feeding cooldown is over
};
