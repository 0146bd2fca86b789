// tuti_top: on the root of each tsuchinoko figure; remembers the hole (1 .. 9) it stands in.
#pragma once
#include "platform/engine.h"

class tuti_top : public eng::Behaviour {
 public:
  int posi = 0;
};
