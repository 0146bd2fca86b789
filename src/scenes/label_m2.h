// label_m2: at start, shows a value of the last scooping game chosen by its object's name
// ("score_s0" catch, "score_b0" best catch, "score_g0" points earned, "score_gt" points).
#pragma once
#include <string>

#include "platform/engine.h"

namespace eng {
class Label;
class ParticleSystem;
}  // namespace eng
class score;

class label_m2 : public eng::Behaviour {
 public:
  ::score* score = nullptr;
  eng::Label* label = nullptr;
  void start() override;
};
