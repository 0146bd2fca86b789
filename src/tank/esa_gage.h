// esa_gage: the tank's food gauge, a filled sprite showing count_t of end_bust.
#pragma once
#include "platform/engine.h"

namespace eng {
class Image;
}
class score;

class esa_gage : public eng::Behaviour {
 public:
  eng::Image* sliderCtrl = nullptr;  // the filled sprite on the same object
  ::score* score = nullptr;
  float timeElapsed = 0;

  void start() override;
  void update() override;
};
