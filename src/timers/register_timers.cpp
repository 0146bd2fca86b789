/*
 * Ties each timer class to a name, and lists the operations, routines and content-set fields that
 * can be reached by name. Each string is paired by hand with its member, so a wrong pairing of
 * matching type still compiles.
 */
#include "timers/register_timers.h"

#include "timers/tes_timer2.h"
#include "timers/tes_timer3.h"
#include "timers/tes_timer4.h"
#include "timers/tes_timer6.h"
#include "timers/tes_timer7.h"

void register_timers(eng::Registry& r) {
  // score_t is listed as a routine because tes_timer4 starts it by its string; dest takes
  // arguments and is started by a direct call.
  r.add<tes_timer4>("tes_timer4")
      .op("time_serch", &tes_timer4::time_serch)
      .op("reset", &tes_timer4::reset)
      .routine("score_t", &tes_timer4::score_t)
      .wired("haichi", &tes_timer4::haichi)
      .wired("score_ti", &tes_timer4::score_ti)
      .wired("score_t_pos", &tes_timer4::score_t_pos)
      .wired("auto_p", &tes_timer4::auto_p);
  r.add<tes_timer3>("tes_timer3")
      .op("time_serch", &tes_timer3::time_serch)
      .op("reset", &tes_timer3::reset)
      .wired("haichi", &tes_timer3::haichi)
      .wired("auto_p", &tes_timer3::auto_p);
  r.add<tes_timer2>("tes_timer2").op("time_serch", &tes_timer2::time_serch).wired("haichi", &tes_timer2::haichi);
  r.add<tes_timer7>("tes_timer7")
      .op("time_serch", &tes_timer7::time_serch)
      .op("reset", &tes_timer7::reset)
      .op("reset2", &tes_timer7::reset2)
      .wired("douga_m", &tes_timer7::douga_m);
  r.add<tes_timer6>("tes_timer6")
      .op("time_serch", &tes_timer6::time_serch)
      .op("reset", &tes_timer6::reset)
      .wired("douga_m", &tes_timer6::douga_m)
      .wired("tes_timer7", &tes_timer6::tes_timer7);
}
