/*
 * Chooses one of two panels at start; without score it is setu.
 */
#include "tutorial/tuto_end.h"

#include "state/score.h"

void tuto_end::start() {
  score = find_score(engine());
  eng::GameObject* shown = score && score->tutorial == 4 ? tuto : setu;
  if (shown) shown->set_active(true);
}
