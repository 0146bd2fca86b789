/*
 * Sets nine pairs of marks at start from the owned values in the game state, using the rule shared
 * with k_k_hyouji; without a state the marks stay as they are.
 */
#include "menus/bg_hyouji.h"

#include "menus/k_k_hyouji.h"
#include "state/score.h"

void bg_hyouji::keisan(int kou, eng::GameObject* ac, eng::GameObject* dac) { show_owned(kou, ac, dac); }

void bg_hyouji::start() {
  score = find_score(engine());
  if (!score) return;
  eng::GameObject* on[] = {k_1, k_2, k_3, k_4, k_5, k_6, k_7, k_8, k_9};
  eng::GameObject* off[] = {k_1_2, k_2_2, k_3_2, k_4_2, k_5_2, k_6_2, k_7_2, k_8_2, k_9_2};
  for (int n = 1; n <= 9; ++n) keisan(score->bg(n), on[n - 1], off[n - 1]);
}
