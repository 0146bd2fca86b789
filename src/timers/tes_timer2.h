// tes_timer2: the feeding cooldown shown in the tank's timer display. Keeps the cooldown with
// the real-time technique, shows the time left and tells the tank controller when it is over.
// Its length is 0 s, so a started cooldown ends on the next frame.
// Named operations: time_serch.
#pragma once
#include "timers/real_time_timer.h"

class score;
class tank_controller;

class tes_timer2 : public real_time_timer {
 public:
  int tim = 0;         // cooldown length, seconds
  int t_timer_on = 0;  // the flag
  ::score* score = nullptr;
  tank_controller* haichi = nullptr;  // tank controller (content)

  void start() override;
  void update() override;
  void time_serch();
};
