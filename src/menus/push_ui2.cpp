#include "menus/push_ui2.h"

#include "menus/menu_panels.h"
#include "state/score.h"

void push_ui2::start() { score = find_score(engine()); }

void push_ui2::OnClick() {
  if (!score || score->b_rock2 || score->tutorial != 100) return;
  score->b_rock2 = true;
  menu_panels::of(engine()).set_now(kura_name, true);  // also ends a hide still waiting on it
}
