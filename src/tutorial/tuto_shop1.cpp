/*
 * Shows its hint once, since raising the stage blocks later starts.
 */
#include "tutorial/tuto_shop1.h"

#include "state/score.h"

void tuto_shop1::start() {
  score = find_score(engine());
  if (!score || score->tutorial != 2) return;
  score->tutorial = 3;
  if (tuto4) tuto4->set_active(true);
  if (tuto4_y) tuto4_y->set_active(true);
}
