// The real-time timer technique shared by every timer of the game: a start time saved as a
// time stamp plus an on-flag (0 not started, 1 started, 2 in memory: already looked up
// since the object was created), from which the end or the elapsed time is recomputed
// against the wall clock. Each timer names its own keys and length.
#pragma once
#include <string>

#include "platform/engine.h"
#include "platform/timestamp.h"

namespace eng {
class Label;
}

class real_time_timer : public eng::Behaviour {
 public:
  eng::Ticks startDateTime = 0;  // time of the last look-up
  eng::Ticks endDateTime = 0;    // the computed end (for growth: the start)
  eng::Ticks oldDateTime = 0;    // the saved start
  eng::Label* label = nullptr;   // own text label, if any
  eng::Ticks ts5 = 0, ts4 = 0, ts3 = 0, ts2 = 0, ts1 = 0, ts = 0;
  int sc_point = 0;
  std::string datetimeString;

 protected:
  // The look-up with the flag kept in `flag`; `length` seconds become ts1.
  // Returns the flag value found (0, 1 or 2) before the look-up changed it.
  int look_up(int& flag, const std::string& flag_key, const std::string& start_key, eng::Ticks length);
  // Restart: flag 0 (saved), then look up again.
  void restart(int& flag, const std::string& flag_key, const std::string& start_key, eng::Ticks length);
  // Where a saved start that cannot be read is recovered from; the default is "now".
  virtual eng::Ticks recover_start(eng::Ticks now);
  void take_label();
  eng::Ticks now() const;
};

// Whole seconds of a span: days x 86400 + hours x 3600 + minutes x 60 + seconds.
long long whole_seconds(eng::Ticks span);
