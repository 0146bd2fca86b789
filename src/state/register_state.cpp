/*
 * Binds text names to the state classes, their operations and their wired fields. The strings must
 * stay in step with the code that uses them: score passes "kurage_col_f" and "inter_f" to invoke,
 * so renaming either here breaks that timer.
 */
#include "state/register_state.h"

#include "state/NotificationExample.h"
#include "state/UISpriteLocalize.h"
#include "state/score.h"

void register_state(eng::Registry& r) {
  r.add<score>("score")
      .op("kurage_col_e", &score::kurage_col_e)
      .op("kurage_col_f", &score::kurage_col_f)
      .op("bust_f2", &score::bust_f2)
      .op("cansel_bust", &score::cansel_bust)
      .op("inter_f", &score::inter_f)
      .op("loca", &score::loca)
      .op("onMorvoEventReceived", &score::onMorvoEventReceived);
  r.add<NotificationExample>("NotificationExample")
      .op("ScheduleCustom", &NotificationExample::ScheduleCustom)
      .op("ScheduleCustom2", &NotificationExample::ScheduleCustom2);
  r.add<UISpriteLocalize>("UISpriteLocalize")
      .wired("objJPN", &UISpriteLocalize::objJPN)
      .wired("objENG", &UISpriteLocalize::objENG);
}
