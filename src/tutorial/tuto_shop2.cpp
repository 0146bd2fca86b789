/*
 * Shows its first hint on the step from stage 3 to 4, then hides or shows hints as named calls
 * arrive.
 */
#include "tutorial/tuto_shop2.h"

#include "state/score.h"

namespace {

void show(eng::GameObject* o, bool on) {
  if (o) o->set_active(on);
}

}  // namespace

void tuto_shop2::start() {
  score = find_score(engine());
  if (!score || score->tutorial != 3) return;
  score->tutorial = 4;
  show(tuto5, true);
  show(tuto5_y, true);
}

void tuto_shop2::tuto5_m() {
  show(tuto5, false);
  show(tuto5_y, false);
}

void tuto_shop2::tuto5_n() { invoke("tuto5c", 0.5); }

void tuto_shop2::tuto5c() {
  show(tuto5, true);
  show(tuto5_y, true);
}

// Follows the same delayed path as tuto5_n, but nothing in this class hides tuto6 again.
void tuto_shop2::tuto6_m() { invoke("tuto6c", 0.5); }

void tuto_shop2::tuto6c() {
  show(tuto6, true);
  show(tuto6_y, true);
}
