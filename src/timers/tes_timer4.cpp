#include "timers/tes_timer4.h"

#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/text_format.h"
#include "platform/ui.h"
#include "scenes/auto_p.h"
#include "state/score.h"

namespace {
const char* flag_key = "t_timer_on_c";
const char* start_key = "startDateTime_c";
}  // namespace

void tes_timer4::start() {
  tuto_lock_t4 = engine().prefs().get_int("tuto_lock_t4");
  score = find_score(engine());
  take_label();
  if (score && score->tutorial == 100) time_serch();
}

eng::Ticks tes_timer4::recover_start(eng::Ticks t) {
  // Growth so far is kept in the saved growth time: start that many seconds ago.
  const double grown = score ? score->taicyou : 0;
  return t - eng::Ticks(grown * double(eng::ticks_per_second));
}

void tes_timer4::time_serch() {
  take_label();
  if (!score) score = find_score(engine());
  // Growth has no length: after a look-up of a started timer the end is the saved start.
  const int found = look_up(t_timer_on_c, flag_key, start_key, 0);
  if (found == 0) {
    endDateTime = startDateTime;
    tuto_lock_t4 = 1;
    engine().prefs().set_int("tuto_lock_t4", 1);
  }
}

void tes_timer4::reset() {
  score = find_score(engine());
  restart(t_timer_on_c, flag_key, start_key, 0);
  endDateTime = startDateTime;
  tuto_lock_t4 = 1;
  engine().prefs().set_int("tuto_lock_t4", 1);
  if (!score) return;
  score->taicyou = 0;
  engine().prefs().set_float("taicyou", 0);
  score->taicyou_h = score->taicyou_h_b;
  eng::set_text(label, eng::fixed_text(score->taicyou_h, 5));
  score->tama_scl = 1;
}

void tes_timer4::update() {
  if (!score) return;
  ts = now() - endDateTime;
  const long long e = whole_seconds(ts);
  ti = double(e);
  eng::PrefsStore& p = engine().prefs();
  if (double(e) != ti2 && score->manpuku_dosu != 0 && score->tutorial == 100 && tuto_lock_t4 == 1) {
    ti2 = double(e);
    score->taicyou = float(e);
    if (double(e) < score->taicyou_max) {
      score->taicyou_h = float(double(e) / 172.8 + score->taicyou_h_b);
      p.set_float("taicyou_h", score->taicyou_h);
      score->taicyou_s = score->taicyou_s_b + score->taicyou / 1440000.0f;
    } else {
      if (!one) {
        one = true;
        tai = float(double(e) - score->old_taicyou);
        tai2 = tai * 0.00001f;
        score->taicyou_h += tai2;
      } else {
        score->taicyou_h += 0.0005f;
      }
      p.set_float("taicyou_h", score->taicyou_h);
      if (score->taicyou_s < score->taicyou_saidai) {
        score->taicyou_s = score->taicyou_s_b + score->taicyou / 1440000.0f;
      } else {
        score->taicyou_s = score->taicyou_saidai;
      }
    }
    score->tama_scl = score->taicyou < score->chigyo ? 1 - score->taicyou / score->chigyo : 0;
    p.set_float("taicyou", score->taicyou);
    if (!ones) {
      ones = true;
      start_routine("score_t");
    }
    if (!score->taicyo_hyouji && score->manpuku_dosu > 0) {
      score->taicyo_hyouji = true;
      if (auto_p) auto_p->tai_hyouji();
    }
  } else if (score->tutorial != 100) {
    score->taicyou_h = score->taicyou_h_b;
  }
  if (score->manpuku_dosu == 0) ones = false;
  if (score->taicyou_h > 11000) score->taicyou_h = 11000;
  eng::set_text(label, eng::fixed_text(score->taicyou_h, 5));
}

eng::Routine tes_timer4::score_t() {
  if (score) {
    score->score_point += score->s_time;
    engine().prefs().set_int("score_point", score->score_point);
    if (score_ti) {
      score_t_i = engine().instantiate(score_ti, score_t_pos);
      if (score_t_i) {
        if (auto* l = score_t_i->get_in_children<eng::Label>()) {
          l->text = "+" + std::to_string(score->s_time);
          l->color = {1, 1, 1, 1};
        }
        start_routine(dest(score_t_i, 0.7f));
      }
    }
  }
  if (ones) {
    co_await eng::wait_seconds(score ? score->bust_time : 1.0);
    start_routine("score_t");
    co_return;
  }
  co_await eng::next_frame{};
}

eng::Routine tes_timer4::dest(eng::GameObject* obj, float time) {
  eng::Ref<eng::GameObject> target(obj);
  co_await eng::wait_seconds(time);
  if (target) engine().destroy(target.get());
}
