// kouhukatu: the pen's refill button. When the pen is short, shows the second ad network's
// interstitial and fills every kind up to its cap at once (umi_douga of ene_all), without
// waiting for the ad. Reads `score` on "score". Named operations: OnClick, hukatu.
#pragma once
#include "platform/engine.h"

class score;
class ene_all;

class kouhukatu : public eng::Behaviour {
 public:
  ::score* score = nullptr;
  ::ene_all* ene_all = nullptr;  // content

  void start() override;
  void on_click() override { OnClick(); }
  void OnClick();
  void hukatu();
};
