#include "menus/register_menus.h"

#include "menus/bg_hyouji.h"
#include "menus/k_k_hyouji.h"
#include "menus/ui_col.h"

void register_menus(eng::Registry& r) {
  // The tank's HUD has every label but g_sui and shiiku_t (they come with the menu panels).
  r.add<ui_col>("ui_col")
      .op("change_h", &ui_col::change_h)
      .op("change_b", &ui_col::change_b)
      .wired("point_j", &ui_col::point_j)
      .wired("point_e", &ui_col::point_e)
      .wired("manpuku", &ui_col::manpuku)
      .wired("manpuku_p", &ui_col::manpuku_p)
      .wired("manpuku_e", &ui_col::manpuku_e)
      .wired("manpuku_j", &ui_col::manpuku_j)
      .wired("taicho", &ui_col::taicho)
      .wired("taicho_p", &ui_col::taicho_p)
      .wired("taicho_e", &ui_col::taicho_e)
      .wired("taicho_j", &ui_col::taicho_j)
      .wired("shiiku_e", &ui_col::shiiku_e)
      .wired("shiiku_e2", &ui_col::shiiku_e2)
      .wired("shiiku_m", &ui_col::shiiku_m)
      .wired("shiku_", &ui_col::shiku_)
      .wired("point", &ui_col::point)
      .wired("shiku_jp", &ui_col::shiku_jp);
  // The owned marks k_1 .. k_8_2 exist on "kurage_dashi2" only.
  r.add<k_k_hyouji>("k_k_hyouji")
      .op("use_h", &k_k_hyouji::use_h)
      .op("g_use2", &k_k_hyouji::g_use2)
      .op("g_use", &k_k_hyouji::g_use)
      .wired("suisou_l", &k_k_hyouji::suisou_l)
      .wired("suisou_max", &k_k_hyouji::suisou_max);
  r.add<bg_hyouji>("bg_hyouji");
}
