// koukoku: a button of the continue offer, "yes" or "no" by its object name. "yes" shows the
// second ad network's interstitial and continues the play with a fresh net (score kept); "no"
// credits the play and goes to the result. A press while one is being handled does nothing.
// Reads `score` on "score". Named operations: OnClick, huki_syori, result_l, kesu.
#pragma once
#include "platform/engine.h"

class score;
class poi;

class koukoku : public eng::Behaviour {
 public:
  ::score* score = nullptr;
  eng::Behaviour* VistelDemoScript = nullptr;
  ::poi* poi = nullptr;                // content
  eng::GameObject* oya = nullptr;      // content: the offer panel
  eng::Ref<eng::GameObject> sound_se;  // content (a one-shot sound: gone once it has played)
  bool ones = false;

  void start() override;
  void on_click() override { OnClick(); }
  void OnClick();
  void huki_syori();
  void result_l();
  void kesu();
};
