#include "timers/real_time_timer.h"

#include "platform/device.h"
#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/ui.h"

long long whole_seconds(eng::Ticks span) {
  const eng::SpanParts p = eng::span_parts(span);
  return p.days * 86400 + p.hours * 3600 + p.minutes * 60 + p.seconds;
}

eng::Ticks real_time_timer::now() const { return engine().device().now(); }

void real_time_timer::take_label() { label = obj().get<eng::Label>(); }

eng::Ticks real_time_timer::recover_start(eng::Ticks t) { return t; }

int real_time_timer::look_up(int& flag, const std::string& flag_key, const std::string& start_key, eng::Ticks length) {
  eng::PrefsStore& p = engine().prefs();
  // A flag of 2 lives in memory only: the object has looked up its timer already. Saved, only
  // 0 and 1 mean anything; any other value (2 included) is damage, and the timer is taken as
  // started with its start recovered, as when the start cannot be read.
  bool bad_flag = false;
  if (flag != 2) {
    flag = p.get_int(flag_key);
    if (flag != 0 && flag != 1) {
      eng::log_warn("timers", "saved flag \"{}\" is {}, neither 0 nor 1; taking the timer as started", flag_key, flag);
      bad_flag = true;
      flag = 1;
    }
  }
  const int found = flag;
  ts1 = length;
  startDateTime = now();
  if (flag == 1) {
    flag = 2;
    datetimeString = p.get_string(start_key);
    // Outside the years 1 to 9999 a stamp is as unreadable as text: no clock reads it, and
    // the differences below would overflow.
    const auto start = bad_flag ? std::nullopt : eng::parse_stamp(datetimeString);
    if (start) {
      oldDateTime = *start;
    } else {
      // Written together with its flag, so this is damage: recover rather than lose progress.
      oldDateTime = eng::clamp_ticks(recover_start(startDateTime));
      eng::log_warn("timers", "saved start \"{}\" is {} (\"{}\"); recovered it as {}", start_key,
                    bad_flag ? "not trusted with that flag" : "unreadable", datetimeString,
                    eng::format_ticks(oldDateTime));
      if (bad_flag) p.set_int(flag_key, 1);
      p.set_ticks(start_key, oldDateTime);
    }
    // Both stamps lie within the years 1 to 9999, so none of this overflows.
    ts2 = startDateTime - oldDateTime;
    ts3 = ts1 - ts2;
    endDateTime = startDateTime + ts3;
  } else if (flag == 0) {
    flag = 1;
    p.set_int(flag_key, 1);
    p.set_ticks(start_key, startDateTime);
    endDateTime = startDateTime + ts1;
  }
  return found;
}

void real_time_timer::restart(int& flag, const std::string& flag_key, const std::string& start_key, eng::Ticks length) {
  flag = 0;
  engine().prefs().set_int(flag_key, 0);
  look_up(flag, flag_key, start_key, length);
}
