// tuto_end: where a lesson ends. When it starts at stage 4 it shows the tutorial's closing hint
// `tuto`; otherwise it shows the scene's own explanation `setu`.
#pragma once
#include "platform/engine.h"

class score;

class tuto_end : public eng::Behaviour {
 public:
  ::score* score = nullptr;
  eng::GameObject* setu = nullptr;  // the scene's own explanation (content)
  eng::GameObject* tuto = nullptr;  // the tutorial's hint (content)

  void start() override;
};
