/*
 * Turns the growth since old_taicyou into the shown value, and opens the panel only when a score
 * object exists.
 */
#include "scenes/auto_p.h"

#include "platform/text_format.h"
#include "platform/ui.h"
#include "state/score.h"

void auto_p::start() { score = find_score(engine()); }

void auto_p::tai_hyouji() {
  score = find_score(engine());
  if (!score) return;
  tai = score->taicyou - score->old_taicyou;
  // Below taicyou_max a gain of 864 becomes 864 / 1728 = 0.5; from the maximum on it becomes
  // 0.0864.
  tai2 = score->taicyou < score->taicyou_max ? tai / 1728.0f : tai * 0.0001f;
  if (label2) label2->text = eng::fixed_text(tai2, 5);
  score->b_rock = true;
  if (au_p) au_p->set_active(true);
}
