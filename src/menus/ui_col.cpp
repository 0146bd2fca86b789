/*
 * Colours the HUD labels as one set: change_h and change_b differ only in the colour they pass to
 * paint.
 */
#include "menus/ui_col.h"

#include "platform/ui.h"

// Labels the content left null are skipped.
void ui_col::paint(eng::vec4 c) {
  for (eng::Label* l : {point_j, point_e, manpuku, manpuku_p, manpuku_e, manpuku_j, taicho, taicho_p, taicho_e,
                        taicho_j, g_sui, shiiku_t, shiiku_e, shiiku_e2, shiiku_m, shiku_, point, shiku_jp})
    if (l) l->color = c;
}

void ui_col::change_h() { paint({1, 1, 1, 1}); }

void ui_col::change_b() { paint(second_colour); }
