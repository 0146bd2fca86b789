/*
 * Counts down a wait against the clock and tells the tank controller once the end has passed.
 */
#include "timers/tes_timer2.h"

#include "platform/ui.h"
#include "state/score.h"
#include "timers/tank_controller.h"

void tes_timer2::start() {
  score = find_score(engine());
  take_label();
}

void tes_timer2::time_serch() {
  score = find_score(engine());
  take_label();
  look_up(t_timer_on, "t_timer_on", "startDateTime", eng::Ticks(tim) * eng::ticks_per_second);
}

void tes_timer2::update() {
  ts = endDateTime - now();
  // With exactly 0 ticks left the wait still counts as running; a negative rest is shown as zero.
  if (ts < 0) {
    ts = 0;
    if (haichi) haichi->timmer_eff();
  }
  eng::set_text(label, eng::countdown_text(ts));
}
