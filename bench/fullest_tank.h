// The saved data of the fullest tank the benchmarks measure: a grown, fed oarfish after the
// tutorial, and the tank's capacity filled with companions of six kinds.
#pragma once
#include <string>

#include "platform/prefs_store.h"
#include "platform/timestamp.h"

namespace bench {

inline void save_fullest_tank(eng::PrefsStore& p, eng::Ticks now) {
  p.set_int("st_start01", 1);
  p.set_int("tutorial", 100);
  p.set_int("manpuku_dosu", 90);
  p.set_float("taicyou", 900000);
  p.set_float("old_taicyou", 900000);
  p.set_int("t_timer_on_c", 1);
  p.set_ticks("startDateTime_c", now - eng::Ticks(900000) * eng::ticks_per_second);
  p.set_int("tuto_lock_t4", 1);
  const int kinds[][2] = {{1, 2}, {2, 2}, {5, 1}, {6, 1}, {7, 1}, {8, 1}};
  for (auto [kind, n] : kinds) {
    p.set_int("kurage" + std::to_string(kind) + "_1_pn", 2);
    p.set_int("tomo" + std::to_string(kind), n);
  }
}

}  // namespace bench
