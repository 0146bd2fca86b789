// kurage_col: a companion's glow colour follows the tank's background: on start and once per
// background change it plays the colour state for `sui1_bg` ("kura_c0", "kura_c2" ...).
// Named operation: col_henka_f.
#pragma once
#include "platform/engine.h"

namespace eng {
class Animator;
}
class score;

class kurage_col : public eng::Behaviour {
 public:
  ::score* score = nullptr;
  eng::Animator* anim = nullptr;
  bool col_henka = false;  // a recolour happened less than 2 s ago

  void start() override;
  void update() override;
  void recolour();
  void col_henka_f() { col_henka = false; }

  // The colour state for a background number.
  static const char* state_for(int sui1_bg);
};
