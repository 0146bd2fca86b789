/*
 * Checks whether the game may be entered and, on a click, starts the fade to its scene.
 */
#include "tsuchinoko/tuti_iriguchi.h"

#include "state/score.h"

void tuti_iriguchi::start() { score = find_score(engine()); }

bool tuti_iriguchi::can_enter() const {
  return score && !gone_ && !score->b_rock2 && (score->tutorial == 100 || score->tutorial == 4) &&
         engine().has_scene(scene);
}

void tuti_iriguchi::OnClick() {
  if (!score) score = find_score(engine());
  if (!can_enter()) return;
  // Set before the fade starts, so further clicks during it do nothing.
  gone_ = true;
  score->b_rock = false;
  if (open_se) engine().instantiate(open_se);
  engine().fade_load(scene, 0.3);
}
