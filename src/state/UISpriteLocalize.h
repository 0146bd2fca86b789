// UISpriteLocalize: a picture with a Japanese and an English version; each time it is
// enabled it shows the one that matches the system language and hides the other.
#pragma once
#include "platform/engine.h"

class UISpriteLocalize : public eng::Behaviour {
 public:
  eng::GameObject* objJPN = nullptr;  // the Japanese version (content)
  eng::GameObject* objENG = nullptr;  // the English version (content)

  void on_enable() override;
};
