// f_name_s: on a name input field: name_c() writes the default name of the kind given by
// `k_syurui` of the game state (1 .. 9) into the field, in Japanese or English. The content
// calls it and sets `k_syurui`. Named operation: name_c.
#pragma once
#include "platform/engine.h"

namespace eng {
class InputField;
}
class score;

class f_name_s : public eng::Behaviour {
 public:
  eng::InputField* UIInput = nullptr;  // the input field; its own when not wired (content)
  ::score* score = nullptr;            // found at start

  void start() override;
  void name_c();
};
