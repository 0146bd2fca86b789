// bgm_no2: a music track button. Its object's name picks the track: "bgm1" .. "bgm8" select
// tracks 0 .. 7; the choice is saved and handed to the scene's bgm_no.
// Named operations: OnClick.
#pragma once
#include "platform/engine.h"

class score;
class bgm_no;

class bgm_no2 : public eng::Behaviour {
 public:
  ::score* score = nullptr;
  ::bgm_no* bgm_no = nullptr;

  void start() override;
  void on_click() override { OnClick(); }
  void OnClick();
};
