// pose: a pause button, by its object name: "pose" locks the net and opens the pause window
// (refused while a quadrant wears, the offer is due or the play's end is decided), "no_g"
// resumes, "retray2" goes back to the tank without crediting anything.
// Reads `score` on "score". Named operation: OnClick.
#pragma once
#include "platform/engine.h"

class score;

class pose : public eng::Behaviour {
 public:
  ::score* score = nullptr;
  eng::Behaviour* VistelDemoScript = nullptr;
  eng::GameObject* wi = nullptr;   // content: the pause window ("pose")
  eng::GameObject* oya = nullptr;  // content: hidden on resume ("no_g")

  void start() override;
  void on_click() override { OnClick(); }
  void OnClick();
};
