// tes_timer3: the hunger timer, on the fullness label of the tank. A meal starts a period of
// 72 hours; fullness is the share of the period left, in whole percent, recomputed every frame
// once the tutorial is finished. At 0 the oarfish starves: the menus lock, the starvation
// panel shows and the tank controller removes the oarfish.
// Named operations: time_serch, reset.
#pragma once
#include "timers/real_time_timer.h"

class score;
class tank_controller;

class tes_timer3 : public real_time_timer {
 public:
  int tim = 0;           // period length, seconds
  int t_timer_on_m = 0;  // the flag
  ::score* score = nullptr;
  tank_controller* haichi = nullptr;  // tank controller (content)
  bool shibou = false;                // starvation has been handled
  bool start_zorv = false;
  eng::GameObject* auto_p = nullptr;  // the growth-while-away panel's object (content)

  void start() override;
  void update() override;

  void time_serch();
  void reset();

 protected:
  eng::Ticks recover_start(eng::Ticks now) override;

 private:
  // While the clock reads before the period began (and until fullness falls below it again):
  // the fullness the fish had then; else -1.
  int held_fullness = -1;
};
