// sumi: on a companion shop button ("kura1n".."kura8n"): the price while the kind is not
// owned, the "bought" mark once it is. Named operation: n_meirei.
#pragma once
#include <string>

#include "platform/engine.h"

namespace eng {
class Label;
class ParticleSystem;
}  // namespace eng
class score;

class sumi : public eng::Behaviour {
 public:
  eng::GameObject* nedan = nullptr;   // price display (content)
  eng::GameObject* sumi_g = nullptr;  // "bought" mark (content)
  ::score* score = nullptr;
  void start() override;
  void n_meirei();
};
