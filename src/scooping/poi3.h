// poi3: a trigger body of the net: while it is inside the bowl's zone "ow", `ow_in` of the
// net is set.
#pragma once
#include "platform/engine.h"

class poi;

class poi3 : public eng::Behaviour {
 public:
  ::poi* poi = nullptr;  // content

  void on_trigger_enter(eng::Collider& other) override;
  void on_trigger_exit(eng::Collider& other) override;
};
