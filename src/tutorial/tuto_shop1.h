// tuto_shop1: the first companion-shop hint. When it starts at stage 2 it moves the tutorial
// to 3 and shows `tuto4` with its arrow `tuto4_y`.
#pragma once
#include "platform/engine.h"

class score;

class tuto_shop1 : public eng::Behaviour {
 public:
  ::score* score = nullptr;
  eng::GameObject* tuto4 = nullptr;    // (content)
  eng::GameObject* tuto4_y = nullptr;  // (content)

  void start() override;
};
