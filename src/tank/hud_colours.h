// What the tank controller needs of the HUD colour component, which lives with the menus.
#pragma once
#include "platform/engine.h"

class hud_colours : public eng::Behaviour {
 public:
  virtual void change_h() = 0;  // all HUD labels white
};
