// esa_c: one food button of the tank's food panel. A click drops a piece of its colour (chosen
// by the button's name: "w_wh", "w_red", "w_blue", "w_yell", "w_green") when that stock is not
// empty, and then advances the tutorial from "food panel open" to "food dropped".
#pragma once
#include "platform/engine.h"

class haichi;
class score;

class esa_c : public eng::Behaviour {
 public:
  ::haichi* haichi = nullptr;  // (content)
  ::score* score = nullptr;

  void on_click() override { OnClick(); }
  void OnClick();
};
