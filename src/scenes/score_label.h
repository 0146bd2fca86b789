// score_label: every frame, shows the points in its own label.
#pragma once
#include <string>

#include "platform/engine.h"

namespace eng {
class Label;
class ParticleSystem;
}  // namespace eng
class score;

class score_label : public eng::Behaviour {
 public:
  eng::Label* label = nullptr;
  ::score* score = nullptr;
  void start() override;
  void update() override;
};
