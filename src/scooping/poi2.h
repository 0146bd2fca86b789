// poi2: a trigger body of the net: while it is inside the bowl's zone "ow", `ow_in` of the
// net is set. Also the entry points of the net's animation: get_col_t, get_col_f,
// ones_f.
#pragma once
#include "platform/engine.h"

class poi;

class poi2 : public eng::Behaviour {
 public:
  ::poi* poi = nullptr;  // content

  void on_trigger_enter(eng::Collider& other) override;
  void on_trigger_exit(eng::Collider& other) override;
  void get_col_t();
  void get_col_f();
  void ones_f();
};
