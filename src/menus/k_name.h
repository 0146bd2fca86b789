// k_name: the tank's label of the oarfish's name. Shows the saved name when it starts and
// after each naming (push_ui "ok_name2"). Named operation: name_henkou.
#pragma once
#include "platform/engine.h"

namespace eng {
class Label;
}
class score;

class k_name : public eng::Behaviour {
 public:
  eng::Label* label = nullptr;  // the name label; its own when not wired (content)
  ::score* score = nullptr;     // found at start

  void start() override;
  // Reads the saved name into the game state and shows it, as typed.
  void name_henkou();
};
