// NotificationExample: builds the two reminder requests (lonely after 24 h, hungry after
// 60 h) from the texts `score` fills in, and hands them to the local-notification service.
// Named operations: ScheduleCustom, ScheduleCustom2.
#pragma once
#include <string>

#include "platform/engine.h"

class NotificationExample : public eng::Behaviour {
 public:
  bool kidou = false;
  std::string tit;   // title
  std::string bun;   // lonely text
  std::string bun2;  // hungry text

  void ScheduleCustom();   // lonely, after 86400 s
  void ScheduleCustom2();  // hungry, after 216000 s

 private:
  void schedule(double delay_seconds, const std::string& text);
};
