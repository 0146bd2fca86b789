#include "tank/esa_c.h"

#include "platform/prefs_store.h"
#include "state/score.h"
#include "tank/haichi.h"

void esa_c::OnClick() {
  score = find_score(engine());
  if (!score || !haichi) return;
  struct Row {
    const char* button;
    int* stock;
    const char* key;
    int kind;
  };
  const Row rows[] = {{"w_wh", &score->why_s, "why_s", 1},
                      {"w_red", &score->red_s, "red_s", 2},
                      {"w_blue", &score->blue_s, "blue_s", 3},
                      {"w_yell", &score->yell_s, "yell_s", 4},
                      {"w_green", &score->green_s, "green_s", 5}};
  for (const Row& r : rows) {
    if (obj().name != r.button || *r.stock < 1) continue;
    // The tutorial moves on only with a piece really taken: an empty colour leaves the food
    // panel and its hint up, so the one piece the lesson gives can still be dropped.
    if (score->tutorial == 2) {
      score->tutorial = 3;
      haichi->tuto9mm();
    }
    *r.stock -= 1;
    engine().prefs().set_int(r.key, *r.stock);
    haichi->start_routine(haichi->haichi_esa(r.kind));
    haichi->bust_on();
    return;
  }
}
