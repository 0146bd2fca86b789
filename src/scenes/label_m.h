// label_m: at start, shows a shop price or a background's name chosen by its object's name
// ("kakaku1n".."kakaku8n", "kakaku_bg1".."kakaku_bg9", "name_bg_j1".., "name_bg_e1"..).
#pragma once
#include <string>

#include "platform/engine.h"

namespace eng {
class Label;
class ParticleSystem;
}  // namespace eng
class score;

class label_m : public eng::Behaviour {
 public:
  eng::Label* label = nullptr;
  ::score* score = nullptr;
  void start() override;
};
