/*
 * Locks the menus behind a hint unless the stage is 100.
 */
#include "tutorial/tuto7.h"

#include "state/score.h"

void tuto7::start() {
  score = find_score(engine());
  if (!score || score->tutorial == 100) return;
  score->b_rock = true;
  if (tuto7_o) tuto7_o->set_active(true);
}
