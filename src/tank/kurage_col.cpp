/*
 * Plays the animator state for the background number. In update, col_henka holds off repeats until
 * col_henka_f clears it, at most 2 s later.
 */
#include "tank/kurage_col.h"

#include "platform/animation.h"
#include "state/score.h"

const char* kurage_col::state_for(int sui1_bg) {
  switch (sui1_bg) {
    case 1:
      return "kura_c2";
    case 2:
      return "kura_c3";
    case 3:
      return "kura_c4";
    case 5:
      return "kura_c6";
    case 7:
      return "kura_c8";
    // Every other number, 4 and 6 included, shares this state.
    default:
      return "kura_c0";
  }
}

void kurage_col::start() {
  score = find_score(engine());
  anim = obj().get_in_children<eng::Animator>();
  recolour();
}

void kurage_col::recolour() {
  if (anim && score) anim->play(state_for(score->sui1_bg));
  invoke("col_henka_f", 2);
}

void kurage_col::update() {
  if (score && score->kurage_col && !col_henka) {
    col_henka = true;
    recolour();
  }
}
