// sound_h_onof: the sound on/off button. Shows the "on" or the "off" mark to match the
// setting, and a click flips the setting, saves it and applies it through the scene's
// sound_onoff. Every click makes a copy of the click-sound template.
// Named operations: OnClick, open_s.
#pragma once
#include "platform/engine.h"

class score;
class sound_onoff;

class sound_h_onof : public eng::Behaviour {
 public:
  eng::GameObject* on_f = nullptr;       // the "on" mark (content)
  eng::GameObject* off_f = nullptr;      // the "off" mark (content)
  ::sound_onoff* sound_onoff = nullptr;  // found on "Main Camera"
  ::score* score = nullptr;
  eng::Template open_se;           // click sound (content)
  eng::Ref<eng::GameObject> se_i;  // the copy made last

  void start() override;
  void on_click() override { OnClick(); }
  void OnClick();
  void open_s();
};
