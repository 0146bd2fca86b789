// k_k_hyouji: on the companion panels "kurage_dashi" and "kurage_dashi2": which kinds are owned
// (on "kurage_dashi2" only) and how full the tank is.
// Named operations: use_h, g_use2, g_use.
#pragma once
#include "platform/engine.h"

namespace eng {
class Label;
}
class score;

class k_k_hyouji : public eng::Behaviour {
 public:
  eng::GameObject *k_1 = nullptr, *k_2 = nullptr, *k_3 = nullptr, *k_4 = nullptr, *k_5 = nullptr, *k_6 = nullptr,
                  *k_7 = nullptr, *k_8 = nullptr;  // owned marks
  eng::GameObject *k_1_2 = nullptr, *k_2_2 = nullptr, *k_3_2 = nullptr, *k_4_2 = nullptr, *k_5_2 = nullptr,
                  *k_6_2 = nullptr, *k_7_2 = nullptr, *k_8_2 = nullptr;  // not-owned marks
  eng::Label* suisou_l = nullptr;                                        // count in the tank (content)
  eng::Label* suisou_max = nullptr;                                      // limit (content)
  ::score* score = nullptr;

  void start() override;
  void keisan(int kou, eng::GameObject* ac, eng::GameObject* dac);
  void use_h();
  void g_use2();
  void g_use() {}
};

// Shows `ac` and hides `dac` for kou > 0, the opposite for 0, nothing for kou < 0.
void show_owned(int kou, eng::GameObject* ac, eng::GameObject* dac);
