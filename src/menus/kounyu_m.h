// kounyu_m: on the item panels "k_1_panel" .. "k_10_panel" of the tank menu: a row of slots
// (1, 2 or 4 by panel), each showing one item as single, several (with a count) or empty.
// The content calls kounyu / kounyu3 with what to show.
#pragma once
#include <vector>

#include "platform/engine.h"

namespace eng {
class Label;
}

class kounyu_m : public eng::Behaviour {
 public:
  // Slot objects of slots 1..8, five looks each: s several, t single, m empty, n and nn shown
  // whenever the slot holds an item (content).
  eng::GameObject *k_01_s = nullptr, *k_02_s = nullptr, *k_03_s = nullptr, *k_04_s = nullptr, *k_05_s = nullptr,
                  *k_06_s = nullptr, *k_07_s = nullptr, *k_08_s = nullptr;
  eng::GameObject *k_01_t = nullptr, *k_02_t = nullptr, *k_03_t = nullptr, *k_04_t = nullptr, *k_05_t = nullptr,
                  *k_06_t = nullptr, *k_07_t = nullptr, *k_08_t = nullptr;
  eng::GameObject *k_01_m = nullptr, *k_02_m = nullptr, *k_03_m = nullptr, *k_04_m = nullptr, *k_05_m = nullptr,
                  *k_06_m = nullptr, *k_07_m = nullptr, *k_08_m = nullptr;
  eng::GameObject *k_01_n = nullptr, *k_02_n = nullptr, *k_03_n = nullptr, *k_04_n = nullptr, *k_05_n = nullptr,
                  *k_06_n = nullptr, *k_07_n = nullptr, *k_08_n = nullptr;
  eng::GameObject *k_01_nn = nullptr, *k_02_nn = nullptr, *k_03_nn = nullptr, *k_04_nn = nullptr, *k_05_nn = nullptr,
                  *k_06_nn = nullptr, *k_07_nn = nullptr, *k_08_nn = nullptr;
  // Count labels of the slots (content).
  eng::Label *label1 = nullptr, *label2 = nullptr, *label3 = nullptr, *label4 = nullptr, *label5 = nullptr,
             *label6 = nullptr, *label7 = nullptr, *label8 = nullptr, *label9 = nullptr, *label10 = nullptr;
  // The slots of this panel, built at start.
  std::vector<eng::GameObject*> k_s, k_t, k_m, k_n, k_nn;

  void start() override;
  void b_hyouji();
  // Slots 0 .. size-1 single, those from k_kazu on empty; a slot below k_kazu whose count
  // (pro_1 .. pro_4 for slots 0 .. 3) is 2 or more shows several with that count less one.
  void kounyu(int k_kazu, int size, int pro_1, int pro_2, int pro_3, int pro_4);
  void kounyu3(int k_kazu, int size, int pro_1);
  void bangou_keisan(int x, int kura_p, eng::Label* label0);

 private:
  enum class Look { single, several, empty };
  void set_look(int slot, Look look);
};
