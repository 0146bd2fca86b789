// push_ui2: the name button of the tank: opens the naming panel (and holds the second menu
// lock, b_rock2, until its OK button "ok_name2" clears it) once the tutorial is finished.
#pragma once
#include "platform/engine.h"

class score;

class push_ui2 : public eng::Behaviour {
 public:
  eng::GameObject* kura_name = nullptr;  // the naming panel (content)
  ::score* score = nullptr;              // found at start

  void start() override;
  void on_click() override { OnClick(); }
  void OnClick();
};
