#include "timers/tes_timer4.h"

#include <algorithm>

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
  // Growth so far is kept in the saved growth time: start that many seconds ago, but never
  // before year 1 (a damaged growth time can be any float).
  double grown = score ? double(score->taicyou) : 0;
  if (!(grown > 0)) grown = 0;  // NaN too
  grown = std::min(grown, eng::seconds_from_ticks(t - eng::min_ticks));
  return eng::clamp_ticks(t - eng::ticks_from_seconds(grown));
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
    held_growth = -1;
  }
}

void tes_timer4::reset() {
  score = find_score(engine());
  restart(t_timer_on_c, flag_key, start_key, 0);
  endDateTime = startDateTime;
  tuto_lock_t4 = 1;
  engine().prefs().set_int("tuto_lock_t4", 1);
  held_growth = -1;
  if (!score) return;
  score->taicyou = 0;
  engine().prefs().set_float("taicyou", 0);
  // Growth time starts again from 0, and so does the mark of what has been counted: a growth
  // time from before the revival must not keep the new fish's catch-up small.
  score->old_taicyou = 0;
  engine().prefs().set_float("old_taicyou", 0);
  score->taicyou_h = score->taicyou_h_b;
  eng::set_text(label, eng::fixed_text(score->taicyou_h, 5));
  score->tama_scl = 1;
}

double tes_timer4::growth_seconds(eng::Ticks span) {
  double e = double(whole_seconds(span));
  // A clock that reads before growth began tells nothing about the time that passed: the fish
  // keeps the growth it had, and grows on once the clock has caught up with it again (it does
  // not shrink back to the start when the clock passes it).
  if (e < 0 && held_growth < 0) held_growth = score && score->taicyou > 0 ? double(score->taicyou) : 0;
  if (held_growth >= 0) {
    if (e >= held_growth)
      held_growth = -1;
    else
      e = held_growth;
  }
  return e;
}

void tes_timer4::update() {
  if (!score) return;
  ts = now() - endDateTime;  // both are time stamps of the years 1 to 9999: no overflow
  const double e = growth_seconds(ts);
  ti = e;
  eng::PrefsStore& p = engine().prefs();
  if (e != ti2 && score->manpuku_dosu != 0 && score->tutorial == 100 && tuto_lock_t4 == 1) {
    ti2 = e;
    // Growth time already turned into length: at least what the last update (in this visit, an
    // earlier one in this run, or before the last close) saw.
    const double credited = std::max(double(score->taicyou), double(score->old_taicyou));
    score->taicyou = float(e);
    if (e < score->taicyou_max) {
      score->taicyou_h = float(e / 172.8 + score->taicyou_h_b);
      p.set_float("taicyou_h", score->taicyou_h);
      score->taicyou_s = score->taicyou_s_b + score->taicyou / 1440000.0f;
    } else {
      if (!one) {
        one = true;
        // Coming of age while away: the linear growth to full length happened all the same.
        const float full_length = float(score->taicyou_h_b + double(score->taicyou_max) / 172.8);
        if (!(score->taicyou_h >= full_length)) score->taicyou_h = full_length;
        // Then the slow growth of a grown fish, for each second of growth time beyond full
        // growth that no earlier update has counted (so entering the tank again in the same run
        // counts only the time since the last visit).
        tai = float(std::max(0.0, e - std::max(credited, double(score->taicyou_max))));
        tai2 = tai * 0.00001f;
        score->taicyou_h += tai2;
      } else {
        score->taicyou_h += 0.0005f;
      }
      score->taicyou_h = std::min(score->taicyou_h, 11000.0f);  // saved no longer than it is shown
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
  // Never shown shorter than at the start of growth (the first run saves 0 before growth begins).
  if (!(score->taicyou_h >= score->taicyou_h_b)) score->taicyou_h = score->taicyou_h_b;
  eng::set_text(label, eng::fixed_text(score->taicyou_h, 5));
}

eng::Routine tes_timer4::score_t() {
  if (score) {
    score->add_points(score->s_time);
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
