// shiiku: count and limit of one companion kind in the roster panel ("k_1n".."k_8n").
// Named operation: keisan.
#pragma once
#include <string>

#include "platform/engine.h"

namespace eng {
class Label;
class ParticleSystem;
}  // namespace eng
class score;

class shiiku : public eng::Behaviour {
 public:
  eng::Label* s_label = nullptr;    // count (content)
  eng::Label* max_label = nullptr;  // limit (content)
  ::score* score = nullptr;
  void start() override;
  void keisan();
};
