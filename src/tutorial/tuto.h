// tuto: one OK button of a tutorial hint, on the button itself. A click plays the click sound
// and, by the button's name, advances the tutorial, fades out the panel it sits on (`oya`) and
// brings up what comes next:
//   "ok_tutio1"  stage 1, then the tank's second hint (nex2)
//   "ok_tutio2"  stage 2, then the arrow at the menu's feeding button (nex3)
//   "ok_tutio4"  the pen's hint (nex4)
//   "ok_tutio5"  stage 2: collecting food creatures is allowed (nex5)
//   "ok_tutio6"  the net is unlocked (nex6)
//   "ok_tutio9"  the closing hint (nex9)
//   "ok_tutio10" back to the tank through the loading screen
//   "ok_tutio11" the tutorial is finished and saved (stage 100)
// Any other name only plays the panel's "close" state.
// Finds "score" when it starts. Named operations: OnClick, nex2 .. nex9 (delayed calls).
#pragma once
#include "platform/engine.h"

class haichi;
class score;

class tuto : public eng::Behaviour {
 public:
  ::haichi* haichi = nullptr;          // the tank controller (content, in the tank)
  ::score* score = nullptr;            // found at start
  eng::GameObject* oya = nullptr;      // the panel the button sits on (content)
  eng::Template open_se;               // click sound (content)
  eng::GameObject* se_i = nullptr;     // its last copy
  eng::GameObject* tuto5 = nullptr;    // the pen's hint (content, ok_tutio4)
  eng::GameObject* tuto5_y = nullptr;  // its arrow (content, ok_tutio5)
  eng::GameObject* tuto6 = nullptr;
  eng::GameObject* tuto6_y = nullptr;  // the arrow hidden by ok_tutio6 (content)
  eng::GameObject* tuto9_y = nullptr;  // the arrow hidden by ok_tutio9 (content)
  eng::GameObject* tuto11 = nullptr;   // the closing hint (content, ok_tutio9)

  void start() override;
  void on_click() override { OnClick(); }
  void OnClick();
  void nex2();
  void nex3();
  void nex4();
  void nex5();
  void nex6();
  void nex9();
  eng::Routine fal_k(eng::GameObject* fal, float time, bool bo);

 private:
  void close(eng::GameObject* panel);     // the "close" state
  void fade_out(eng::GameObject* panel);  // the "close" state, hidden 0.5 s later
};
