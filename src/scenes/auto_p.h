// auto_p: the panel that reports how much the oarfish grew while the game was closed.
// tai_hyouji() is called by the growth timer at most once per run; it shows the growth,
// locks the menus and opens the panel (the panel's buttons close it).
#pragma once
#include "platform/engine.h"

namespace eng {
class Label;
}
class score;

class auto_p : public eng::Behaviour {
 public:
  eng::GameObject* au_p = nullptr;  // the panel (content)
  float tai = 0;                    // growth time gained
  float tai2 = 0;                   // the value shown
  eng::Label* label2 = nullptr;     // the panel's text label (content)
  bool ones = false;
  eng::GameObject* tai_all = nullptr;
  ::score* score = nullptr;

  void start() override;
  void tai_hyouji();
};
