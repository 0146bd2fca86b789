// tes_timer4: the growth timer, on the body-length label of the tank. Measures the time since
// growth began (wall clock, also while the game is closed), turns it into growth time, body
// length, display scale and the yolk sac's shrinking, saves them, shows the length with five
// decimals and awards one point per second while the oarfish grows and is fed.
// Named operations: time_serch, reset; routines score_t, dest.
#pragma once
#include "timers/real_time_timer.h"

class score;
class auto_p;

class tes_timer4 : public real_time_timer {
 public:
  int t_timer_on_c = 0;  // the flag
  ::score* score = nullptr;
  eng::Behaviour* haichi = nullptr;        // tank controller (content)
  double ti = 0;                           // elapsed whole seconds at this frame
  double ti2 = 0;                          // the elapsed value last processed
  eng::Template score_ti;                  // floating "+1" text (content)
  eng::GameObject* score_t_i = nullptr;    // its current copy
  eng::GameObject* score_t_pos = nullptr;  // parent of the copies (content)
  bool ones = false;                       // the point-award chain is running
  ::auto_p* auto_p = nullptr;              // growth-while-away panel (content)
  int tuto_lock_t4 = 0;                    // 1 once growth has been started
  bool one = false;                        // the catch-up after full growth is done
  float tai = 0, tai2 = 0;

  void start() override;
  void update() override;

  void time_serch();
  void reset();
  eng::Routine score_t();
  eng::Routine dest(eng::GameObject* obj, float time);

 protected:
  eng::Ticks recover_start(eng::Ticks now) override;

 private:
  // Elapsed whole seconds of growth for this span, held while the clock reads before growth
  // began (see held_growth).
  double growth_seconds(eng::Ticks span);
  // While the clock reads earlier than growth already reached: that growth time (else -1).
  double held_growth = -1;
};
