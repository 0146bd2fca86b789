/*
 * Turns the fullness into a level each frame and switches the warning only when its visibility
 * must change.
 */
#include "tank/kuufuku.h"

#include "platform/ui.h"
#include "state/score.h"

int kuufuku::level() const {
  if (!score) return 0;
  const int f = score->manpuku_dosu;
  // With the defaults, 10 gives 2, 25 gives 1 and 26 gives 0.
  return f <= danger_at ? 2 : f <= warn_at ? 1 : 0;
}

void kuufuku::start() {
  score = find_score(engine());
  update();
}

void kuufuku::update() {
  if (!score) return;
  if (score->manpuku_dosu <= 0 && value) eng::set_text(value, "0");
  const int l = level();
  if (mark && mark->active_self() != (l > 0)) mark->set_active(l > 0);
  if (backing) {
    backing->color = l == 2 ? danger_colour : warn_colour;
    if (backing->game_object().active_self() != (l > 0)) backing->game_object().set_active(l > 0);
  }
}
