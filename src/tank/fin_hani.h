// fin_hani: the tank's touch area; reports whether it is being pressed.
// Named operations: Test_OnPress, Test_OnRelease (the control's press and release).
#pragma once
#include "platform/engine.h"

class fin_hani : public eng::Behaviour {
 public:
  bool hit_tyuu = false;  // the touch area is pressed

  void on_press() override { Test_OnPress(); }
  void on_release() override { Test_OnRelease(); }
  void Test_OnPress() { hit_tyuu = true; }
  void Test_OnRelease() { hit_tyuu = false; }
};
