#include "timers/tes_timer3.h"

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
  // that fullness now.
  const double left = score ? score->manpuku_dosu / 100.0 * tim : tim;
  return t - eng::Ticks((tim - left) * double(eng::ticks_per_second));
}

void tes_timer3::time_serch() {
  score = find_score(engine());
  take_label();
  if (score) tim = int(score->manpuku_time);
  look_up(t_timer_on_m, flag_key, start_key, eng::Ticks(tim) * eng::ticks_per_second);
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
      ts = endDateTime - now();
      if (ts < 0) ts = 0;
      const long long s = whole_seconds(ts);
      score->manpuku_dosu = int(std::trunc(100.0 / score->manpuku_time * double(s)));
      engine().prefs().set_int("manpuku_dosu", score->manpuku_dosu);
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
