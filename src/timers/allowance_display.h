// What the video-allowance timers need of the allowance display, which lives above them
// (douga_m on the video button "more_game"): recomputing the display after a refill.
#pragma once
#include "platform/engine.h"

class allowance_display : public eng::Behaviour {
 public:
  virtual void keisan() = 0;
};
