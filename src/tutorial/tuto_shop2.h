// tuto_shop2: the second companion-shop hint, on the object "tuto_shop2" (the menu dispatcher
// sends it tuto5_m and tuto5_n). When it starts at stage 3 it moves the tutorial to 4 and shows
// `tuto5` with its arrow `tuto5_y`; the companion button hides them, its close button brings
// them back 0.5 s later.
// Named operations: tuto5_m, tuto5_n, tuto5c, tuto6_m, tuto6c.
#pragma once
#include "platform/engine.h"

class score;

class tuto_shop2 : public eng::Behaviour {
 public:
  ::score* score = nullptr;
  eng::GameObject* tuto5 = nullptr;    // (content)
  eng::GameObject* tuto5_y = nullptr;  // (content)
  eng::GameObject* tuto6 = nullptr;    // (content)
  eng::GameObject* tuto6_y = nullptr;  // (content)

  void start() override;
  void tuto5_m();
  void tuto5_n();
  void tuto5c();
  void tuto6_m();
  void tuto6c();
};
