/*
 * Runs the waits that refill the video count. time_serch sets the length and looks up the saved
 * start; from then on frame_step compares the end with the clock on every update and calls the
 * class's own reset once the wait is over.
 */
#include "timers/tes_timer7.h"

#include "platform/log.h"
#include "platform/prefs_store.h"
#include "timers/allowance_display.h"

void allowance_timer::look_up_allowance() {
  look_up(t_timer_on, flag_key(), start_key(), eng::Ticks(tim) * eng::ticks_per_second);
  keep_within_period(startDateTime);
}

void allowance_timer::keep_within_period(eng::Ticks t) {
  if (t_timer_on == 0) return;
  // With a 7200 s period and a saved start 600 s ahead, the end is 7800 s away: it is pulled back
  // to 7200 s and t is saved as the new start.
  if (endDateTime - t <= ts1) return;
  // The start lies in the future: the clock was set back since the wait began. Waiting the
  // extra time would only punish the player, so the wait starts again from now.
  eng::log_warn("timers",
                "\"{}\": the wait would end {} s from now, more than its {} s; the clock went back, so it "
                "starts again from now",
                flag_key(), eng::seconds_from_ticks(endDateTime - t), eng::seconds_from_ticks(ts1));
  endDateTime = t + ts1;
  engine().prefs().set_ticks(start_key(), t);
}

void allowance_timer::frame_step() {
  const eng::Ticks t = now();
  // Must come before ts is computed, so that a running wait never shows more than its period.
  keep_within_period(t);
  ts = endDateTime - t;
  if (ts < 0 && t_timer_on != 0) {
    ts = 0;
    // reset clears the flag, so the refill happens once per wait and not on every later frame.
    reset();
  }
}

void tes_timer7::awake() {
  eng::PrefsStore& p = engine().prefs();
  st_start01_douga = p.get_int("st_start01_douga");
  if (st_start01_douga != 0) {
    douga_nokori = p.get_int("douga_nokori");
    if (douga_nokori < 0 || douga_nokori > 2) {
      const int kept = douga_nokori < 0 ? 0 : 2;
      eng::log_warn("timers", "saved \"douga_nokori\" is {}, outside 0..2; using {}", douga_nokori, kept);
      douga_nokori = kept;
      p.set_int("douga_nokori", kept);
    }
  } else {
    st_start01_douga = 1;
    douga_nokori = 2;
    p.set_int("douga_nokori", 2);
    p.set_int("st_start01_douga", 1);
  }
  // Set on both paths because it is not saved; time_serch copies it into tim, so awake has to run
  // first.
  douga_time = 7200;
}

void tes_timer7::start() { take_label(); }

void tes_timer7::time_serch() {
  take_label();
  tim = int(douga_time);
  look_up_allowance();
}

void tes_timer7::reset() {
  douga_nokori = 2;
  engine().prefs().set_int("douga_nokori", 2);
  t_timer_on = 0;
  engine().prefs().set_int(flag_key(), 0);
  if (douga_m)
    douga_m->keisan();
  else
    eng::log_warn("timers", "tes_timer7 on \"{}\" has no allowance display to update", obj().name);
}

void tes_timer7::reset2() {
  // The count and the old end stay as they are; frame_step ignores that end while the flag is 0.
  t_timer_on = 0;
  engine().prefs().set_int(flag_key(), 0);
}

void tes_timer7::update() { frame_step(); }
