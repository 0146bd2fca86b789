/*
 * Both reminders go through schedule, which fills one request with the shared title and the given
 * text and delay, counted from the device's current time. tit, bun and bun2 must be filled before
 * the calls.
 */
#include "state/NotificationExample.h"

#include "platform/device.h"
#include "platform/notifications.h"

void NotificationExample::schedule(double delay_seconds, const std::string& text) {
  eng::NotificationRequest r;
  r.id = engine().random().range(0, 2147483647);  // 0 .. 2147483646
  r.delay_seconds = delay_seconds;
  r.title = tit;
  r.text = text;
  r.ticker = "Ticker";
  r.sound = r.vibrate = r.lights = true;
  r.small_icon = "heart";
  r.small_icon_color = {0.0f, 0.5f, 0.0f, 1.0f};
  r.large_icon = "app_icon";
  engine().notifications().schedule(r, engine().device().now());
}

void NotificationExample::ScheduleCustom() { schedule(86400, bun); }
void NotificationExample::ScheduleCustom2() { schedule(216000, bun2); }
