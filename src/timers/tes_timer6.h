// tes_timer6: the visible video-allowance timer. It runs while no video is left: two hours
// after the second video of an allowance it refills the count of tes_timer7 to two, and until
// then its label counts down the time left ("H:MM:SS"; "0:00:00" while it is not running).
// Its keys follow its object's name (content names the object): the flag under the name, the
// start time under the name followed by "startDateTime".
//
// Content fields, in order: douga_m (the allowance display), tes_timer7 (the hidden timer on
// "more_game"). The label is its own. Named operations: time_serch, reset.
#pragma once
#include "timers/tes_timer7.h"

class tes_timer6 : public allowance_timer {
 public:
  ::tes_timer7* tes_timer7 = nullptr;  // the hidden timer on "more_game" (content)

  void start() override;
  void update() override;

  void time_serch();
  // Refills tes_timer7 to two videos, stops this timer and updates the display.
  void reset() override;
};
