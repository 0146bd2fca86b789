// tittle00: the timed jump to the title. 10 s after its object starts, the title screen
// ("tittle") is loaded. It sits in the scene shown before the title (content's choice).
// No fields. Named operations: ss.
#pragma once
#include "platform/engine.h"

class tittle00 : public eng::Behaviour {
 public:
  void start() override;
  // Loads the title at once.
  void ss();
};
