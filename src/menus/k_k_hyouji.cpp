/*
 * Sets the owned marks and the two tank figures of a companion panel. start does both once; g_use2
 * is also called later, by menu_panels on a show, and looks up the game state itself, so it does
 * not rely on start having run.
 */
#include "menus/k_k_hyouji.h"

#include "platform/ui.h"
#include "state/score.h"

void show_owned(int kou, eng::GameObject* ac, eng::GameObject* dac) {
  if (kou < 0) return;
  if (ac) ac->set_active(kou > 0);
  if (dac) dac->set_active(kou == 0);
}

void k_k_hyouji::keisan(int kou, eng::GameObject* ac, eng::GameObject* dac) { show_owned(kou, ac, dac); }

void k_k_hyouji::start() {
  score = find_score(engine());
  use_h();
  if (!score) return;
  if (suisou_max) suisou_max->text = std::to_string(score->suisou_max);
  if (suisou_l) suisou_l->text = std::to_string(score->suisou_s);
}

void k_k_hyouji::use_h() {
  if (obj().name == "kurage_dashi2") g_use2();
}

void k_k_hyouji::g_use2() {
  score = find_score(engine());
  if (!score) return;
  eng::GameObject* on[] = {k_1, k_2, k_3, k_4, k_5, k_6, k_7, k_8};
  eng::GameObject* off[] = {k_1_2, k_2_2, k_3_2, k_4_2, k_5_2, k_6_2, k_7_2, k_8_2};
  for (int k = 1; k <= 8; ++k) keisan(score->kurage_pn(k), on[k - 1], off[k - 1]);
}
