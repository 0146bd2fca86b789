// douga_m: the video-allowance display on the tank's video button "more_game" (next to that
// object's tes_timer7). keisan() shows how many points videos are left and starts or stops the
// allowance timers: with one left the hidden timer runs, with none left the cover goes over the
// button and the visible countdown runs; with two left neither.
// Runs when its object starts and after each points reward that used up a video; the timers
// call it when they refill.
//
// Content fields, in order:
//   douga_b             cover shown over the video button while no video is left
//   d_noko_j, d_noko_e  the count label of the Japanese and of the English screen
//   tes_timer6          the visible countdown timer
//   tes_timer7          the hidden timer (taken from this object when left unwired)
// Named operations: keisan.
#pragma once
#include "timers/allowance_display.h"

namespace eng {
class Label;
}
class tes_timer6;
class tes_timer7;

class douga_m : public allowance_display {
 public:
  eng::GameObject* douga_b = nullptr;  // no-video cover (content)
  eng::Label* d_noko_j = nullptr;      // count, Japanese screen (content)
  eng::Label* d_noko_e = nullptr;      // count, English screen (content)
  ::tes_timer6* tes_timer6 = nullptr;  // visible countdown (content)
  ::tes_timer7* tes_timer7 = nullptr;  // hidden timer (content; else this object's)

  void start() override;
  void keisan() override;

 private:
  void write_count(int n);
};
