#include "timers/tes_timer6.h"

#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/ui.h"
#include "timers/allowance_display.h"

void tes_timer6::start() { take_label(); }

void tes_timer6::time_serch() {
  take_label();
  tim = tes_timer7 ? int(tes_timer7->douga_time) : 7200;
  if (!tes_timer7) eng::log_warn("timers", "tes_timer6 on \"{}\" has no tes_timer7; waiting 7200 s", obj().name);
  look_up_allowance();
}

void tes_timer6::reset() {
  // The saved count is what the next visit reads, so it is refilled even without the other timer.
  if (tes_timer7) tes_timer7->douga_nokori = 2;
  engine().prefs().set_int("douga_nokori", 2);
  t_timer_on = 0;
  engine().prefs().set_int(flag_key(), 0);
  if (douga_m)
    douga_m->keisan();
  else
    eng::log_warn("timers", "tes_timer6 on \"{}\" has no allowance display to update", obj().name);
}

void tes_timer6::update() {
  frame_step();
  eng::set_text(label, eng::countdown_text(t_timer_on != 0 ? ts : 0));
}
