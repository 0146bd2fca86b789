// manpuku: shows the saved "manpuku" value of the game state in its own label.
#pragma once
#include "platform/engine.h"

namespace eng {
class Label;
}
class score;

class manpuku : public eng::Behaviour {
 public:
  eng::Label* label = nullptr;
  ::score* score = nullptr;

  void start() override;
  void update() override;
};
