// tes_timer7: the hidden video-allowance timer on the video button "more_game". It owns the
// count of videos left (two per allowance, saved as "douga_nokori") and runs while one video is
// left: two hours after the first video of an allowance it refills the count to two. Its keys
// follow its object's name: the flag under the name itself ("more_game"), the start time under
// the name followed by "startDateTime".
//
// allowance_timer holds what both allowance timers share (tes_timer6 is the other): the look-up
// with the object-name keys and the frame step that refills once the wait is over. A wait
// never lasts longer than its period: a saved start in the future (the clock was set back) is
// logged and moved to now, and so is a running wait when the clock goes back under it.
//
// Content fields of tes_timer7, in order: douga_m (the allowance display). The label is its
// own, if any. Named operations: time_serch, reset, reset2.
#pragma once
#include <string>

#include "timers/real_time_timer.h"

class allowance_display;

class allowance_timer : public real_time_timer {
 public:
  int tim = 0;                           // wait length, seconds
  int t_timer_on = 0;                    // the flag
  allowance_display* douga_m = nullptr;  // the allowance display (content)

  std::string flag_key() const { return obj().name; }
  std::string start_key() const { return obj().name + "startDateTime"; }

 protected:
  // The look-up of the technique with the name keys and `tim` as the length.
  void look_up_allowance();
  // remaining = end - now in ts; once it is below zero while started, ts = 0 and reset().
  void frame_step();
  virtual void reset() = 0;

 private:
  // Keeps the remaining wait within the period (see above).
  void keep_within_period(eng::Ticks now);
};

class tes_timer7 : public allowance_timer {
 public:
  int douga_nokori = 0;      // videos left, 0..2
  double douga_time = 0;     // allowance period, seconds (7200, set at every wake)
  int st_start01_douga = 0;  // the allowance has been initialised

  void awake() override;
  void start() override;
  void update() override;

  void time_serch();
  // Refills to two videos, stops the timer and updates the display.
  void reset() override;
  // Stops the timer without refilling.
  void reset2();
};
