/*
 * Draws one panel's row of item slots. At start, b_hyouji takes the number of slots from the
 * object's name and fills the five lists with that many. kounyu then gives the slots their looks
 * through set_look, and bangou_keisan adds a count. Before start the lists are empty, so kounyu
 * changes nothing.
 */
#include "menus/kounyu_m.h"

#include <string>

#include "platform/log.h"
#include "platform/ui.h"

namespace {

void show(eng::GameObject* o, bool on) {
  if (o) o->set_active(on);
}

}  // namespace

void kounyu_m::start() { b_hyouji(); }

void kounyu_m::b_hyouji() {
  const std::string& n = obj().name;
  int slots = 0;
  if (n == "k_1_panel" || n == "k_3_panel" || n == "k_5_panel" || n == "k_7_panel" || n == "k_8_panel")
    slots = 2;
  else if (n == "k_2_panel" || n == "k_4_panel" || n == "k_6_panel")
    slots = 4;
  else if (n == "k_9_panel" || n == "k_10_panel")
    slots = 1;
  eng::GameObject* s[] = {k_01_s, k_02_s, k_03_s, k_04_s, k_05_s, k_06_s, k_07_s, k_08_s};
  eng::GameObject* t[] = {k_01_t, k_02_t, k_03_t, k_04_t, k_05_t, k_06_t, k_07_t, k_08_t};
  eng::GameObject* m[] = {k_01_m, k_02_m, k_03_m, k_04_m, k_05_m, k_06_m, k_07_m, k_08_m};
  eng::GameObject* nn1[] = {k_01_n, k_02_n, k_03_n, k_04_n, k_05_n, k_06_n, k_07_n, k_08_n};
  eng::GameObject* nn2[] = {k_01_nn, k_02_nn, k_03_nn, k_04_nn, k_05_nn, k_06_nn, k_07_nn, k_08_nn};
  // An unknown panel name leaves five empty lists. All five must keep the same length, because
  // set_look checks its index against k_s alone.
  k_s.assign(s, s + slots);
  k_t.assign(t, t + slots);
  k_m.assign(m, m + slots);
  k_n.assign(nn1, nn1 + slots);
  k_nn.assign(nn2, nn2 + slots);
}

void kounyu_m::set_look(int slot, Look look) {
  if (slot < 0 || slot >= int(k_s.size())) return;
  const bool item = look != Look::empty;
  show(k_s[slot], look == Look::several);
  show(k_t[slot], look == Look::single);
  show(k_m[slot], look == Look::empty);
  show(k_n[slot], item);
  show(k_nn[slot], item);
}

void kounyu_m::kounyu(int k_kazu, int size, int pro_1, int pro_2, int pro_3, int pro_4) {
  const int slots = int(k_s.size());
  if (size > slots || k_kazu > slots) {
    eng::log_warn("menus", "{} has {} slots, asked to fill {} of {}; the extra ones are skipped", obj().name, slots,
                  k_kazu, size);
  }
  // With k_kazu 2, size 4, pro_1 3 and pro_2 1 on a four-slot panel, all four slots turn single,
  // the last two then turn empty, and slot 0 becomes several with the label 2.
  for (int i = 0; i < size && i < slots; ++i) set_look(i, Look::single);
  for (int i = k_kazu < 0 ? 0 : k_kazu; i < size && i < slots; ++i) set_look(i, Look::empty);
  const int counts[] = {pro_1, pro_2, pro_3, pro_4};
  eng::Label* labels[] = {label1, label2, label3, label4};
  // The limits keep j inside the four counts and inside this panel's slots.
  for (int j = 0; j < k_kazu && j <= 3 && j < slots; ++j)
    if (counts[j] >= 2) bangou_keisan(j, counts[j], labels[j]);
}

void kounyu_m::kounyu3(int k_kazu, int size, int pro_1) { kounyu(k_kazu, size, pro_1, 0, 0, 0); }

void kounyu_m::bangou_keisan(int x, int kura_p, eng::Label* label0) {
  set_look(x, Look::several);
  eng::set_text(label0, std::to_string(kura_p - 1));
}
