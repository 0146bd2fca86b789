// tuto7: on a scene the tutorial does not visit. When it starts before the tutorial is
// finished it locks the menus (b_rock) and shows its hint `tuto7_o`, whose OK button leads back.
#pragma once
#include "platform/engine.h"

class score;

class tuto7 : public eng::Behaviour {
 public:
  ::score* score = nullptr;
  eng::GameObject* tuto7_o = nullptr;  // the hint (content)

  void start() override;
};
