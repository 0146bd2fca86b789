/*
 * Shows the video count kept by tes_timer7 and holds no copy of it, so a caller changes
 * douga_nokori first and then calls keisan().
 */
#include "ads/douga_m.h"

#include <string>

#include "platform/log.h"
#include "platform/ui.h"
#include "state/score.h"
#include "timers/tes_timer6.h"
#include "timers/tes_timer7.h"

void douga_m::start() {
  // The member hides the class of the same name inside douga_m, hence the leading :: on the type.
  if (!tes_timer7) tes_timer7 = obj().get<::tes_timer7>();
  keisan();
}

void douga_m::write_count(int n) {
  eng::set_text(system_is_japanese(engine()) ? d_noko_j : d_noko_e, std::to_string(n));
}

void douga_m::keisan() {
  if (!tes_timer7) {
    eng::log_warn("ads", "douga_m on \"{}\" has no tes_timer7; the allowance is not shown", obj().name);
    return;
  }
  const int n = tes_timer7->douga_nokori;
  if (n == 1 || n == 2) {
    if (douga_b) douga_b->set_active(false);
    write_count(n);
    if (n == 1) tes_timer7->time_serch();
  } else if (n == 0) {
    // Reached when, say, a paid video takes the count from 1 to 0; reset2() runs before the
    // visible wait starts.
    tes_timer7->reset2();
    write_count(0);
    if (douga_b) douga_b->set_active(true);
    if (tes_timer6)
      tes_timer6->time_serch();
    else
      eng::log_warn("ads", "douga_m on \"{}\" has no tes_timer6; no refill wait is started", obj().name);
  }
  // Any other count (saved data out of range) is left alone, as it stands.
}
