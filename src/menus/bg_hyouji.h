// bg_hyouji: on the background chooser: which backgrounds are owned, set once at start.
#pragma once
#include "platform/engine.h"

class score;

class bg_hyouji : public eng::Behaviour {
 public:
  eng::GameObject *k_1 = nullptr, *k_2 = nullptr, *k_3 = nullptr, *k_4 = nullptr, *k_5 = nullptr, *k_6 = nullptr,
                  *k_7 = nullptr, *k_8 = nullptr, *k_9 = nullptr;
  eng::GameObject *k_1_2 = nullptr, *k_2_2 = nullptr, *k_3_2 = nullptr, *k_4_2 = nullptr, *k_5_2 = nullptr,
                  *k_6_2 = nullptr, *k_7_2 = nullptr, *k_8_2 = nullptr, *k_9_2 = nullptr;
  ::score* score = nullptr;

  void start() override;
  void keisan(int kou, eng::GameObject* ac, eng::GameObject* dac);
};
