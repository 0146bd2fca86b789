// tuti_iriguchi: the way into the tsuchinoko game. The game is reached from the tank's menu:
// its tile "tuti" carries this behaviour, and a click fades (0.3 s) to the scene "tutinoko",
// as the scooping tile does for its game. It opens once the tutorial is finished, and also at
// the tutorial's last stage (4), where the game's explanation panel finishes the tutorial;
// not while a confirmation holds the second menu lock. The menu's lock is released on the way
// out, so the game's own back button ("s_modori2", the button dispatcher's way to the tank
// through its loading screen) works. Named operation: OnClick.
#pragma once
#include "platform/engine.h"

class score;

class tuti_iriguchi : public eng::Behaviour {
 public:
  static constexpr const char* scene = "tutinoko";

  eng::Template open_se;  // the click's sound
  ::score* score = nullptr;

  void start() override;
  void on_click() override { OnClick(); }
  void OnClick();
  // True when the game may be entered now.
  bool can_enter() const;

 private:
  bool gone_ = false;  // the fade has begun (its scene ends)
};
