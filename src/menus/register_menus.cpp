#include "menus/register_menus.h"

#include "menus/bg_hyouji.h"
#include "menus/k_k_hyouji.h"
#include "menus/ui_col.h"

void register_menus(eng::Registry& r) {
  r.add<ui_col>("ui_col").op("change_h", &ui_col::change_h).op("change_b", &ui_col::change_b);
  r.add<k_k_hyouji>("k_k_hyouji")
      .op("use_h", &k_k_hyouji::use_h)
      .op("g_use2", &k_k_hyouji::g_use2)
      .op("g_use", &k_k_hyouji::g_use);
  r.add<bg_hyouji>("bg_hyouji");
}
