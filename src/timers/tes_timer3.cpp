#include "timers/tes_timer3.h"

#include <algorithm>
#include <cmath>

#include "platform/prefs_store.h"
#include "platform/ui.h"
#include "state/score.h"
#include "timers/tank_controller.h"

namespace {
const char* flag_key = "t_timer_on_m";
const char* start_key = "startDateTime_m";
}  // namespace

void tes_timer3::start() {
  score = find_score(engine());
  take_label();
  if (score && score->manpuku_dosu > 0 && score->tutorial == 100) time_serch();
}

eng::Ticks tes_timer3::recover_start(eng::Ticks t) {
  // The saved fullness tells how much of the period was left: put the start where it gives
  // that fullness now. It was saved in whole percent, cut down, so the time left lay somewhere
  // in that percent: take its middle, or a fraction of a second later it would show one less.
  const double share = score ? std::min(std::clamp(score->manpuku_dosu, 0, 100) + 0.5, 100.0) / 100.0 : 1.0;
  const double left = share * tim;
  return eng::clamp_ticks(t - eng::ticks_from_seconds(tim - left));
}

void tes_timer3::time_serch() {
  score = find_score(engine());
  take_label();
  if (score) tim = int(score->manpuku_time);
  look_up(t_timer_on_m, flag_key, start_key, eng::Ticks(tim) * eng::ticks_per_second);
  // A meal or a revival starts a period that the clock has certainly reached.
  if (t_timer_on_m == 1) held_fullness = -1;
}

void tes_timer3::reset() {
  score = find_score(engine());
  t_timer_on_m = 0;
  shibou = false;
  engine().prefs().set_int(flag_key, 0);
  time_serch();
  if (score) {
    score->manpuku_dosu = 50;
    engine().prefs().set_int("manpuku_dosu", 50);
  }
}

void tes_timer3::update() {
  if (!score) return;
  if (score->manpuku_dosu > 0) {
    if (score->tutorial == 0 || score->tutorial == 4) {
      eng::set_text(label, std::to_string(score->manpuku_dosu));
    } else if (score->tutorial == 100) {
      ts = endDateTime - now();  // both are time stamps of the years 1 to 9999: no overflow
      if (ts < 0) ts = 0;
      if (ts > ts1) {
        // The clock reads before the period began: no time has passed since the meal, so the
        // fish stays as full as it was (not fuller than full), and nothing is saved.
        if (held_fullness < 0) held_fullness = std::clamp(score->manpuku_dosu, 0, 100);
        score->manpuku_dosu = held_fullness;
      } else {
        const long long s = whole_seconds(ts);
        int fullness = int(std::clamp(std::trunc(100.0 / score->manpuku_time * double(s)), 0.0, 100.0));
        // Once the clock is past the start again, fullness does not rise above what it was
        // while the clock was behind; it falls on from there.
        if (held_fullness >= 0) {
          if (fullness < held_fullness)
            held_fullness = -1;
          else
            fullness = held_fullness;
        }
        score->manpuku_dosu = fullness;
        engine().prefs().set_int("manpuku_dosu", score->manpuku_dosu);
      }
      eng::set_text(label, std::to_string(score->manpuku_dosu));
    }
  }
  if (!shibou && score->manpuku_dosu <= 0 && score->tutorial == 100) {
    shibou = true;
    score->b_rock = true;
    score->taicyo_hyouji = true;
    if (auto_p) auto_p->set_active(false);
    if (haichi) {
      if (haichi->shibou_ui) haichi->shibou_ui->set_active(true);
      haichi->des_zorv();
    }
  }
}
