// f_name: on the name input field of the naming panel: shows the current name when the field
// starts, ready to be edited. Named operation: name_v.
#pragma once
#include <string>

#include "platform/engine.h"

namespace eng {
class InputField;
}
class score;

class f_name : public eng::Behaviour {
 public:
  eng::InputField* UIInput = nullptr;  // the input field; its own when not wired (content)
  std::string names;                   // the name read at start
  ::score* score = nullptr;            // found at start

  void start() override;
  void name_v();
};
