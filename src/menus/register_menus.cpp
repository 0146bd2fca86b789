#include "menus/register_menus.h"

#include "menus/bg_hyouji.h"
#include "menus/f_name.h"
#include "menus/f_name_s.h"
#include "menus/k_k_hyouji.h"
#include "menus/k_name.h"
#include "menus/kounyu_m.h"
#include "menus/menu_panels.h"
#include "menus/push_ui.h"
#include "menus/push_ui2.h"
#include "menus/push_ui3.h"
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
  r.add<push_ui>("push_ui")
      .op("OnClick", &push_ui::OnClick)
      .op("open_s", &push_ui::open_s)
      .op("close_s", &push_ui::close_s)
      .op("water_s", &push_ui::water_s)
      .op("kesu", &push_ui::kesu)
      .op("push_off1", &push_ui::push_off1)
      .op("push_off2", &push_ui::push_off2)
      .op("naiyou", &push_ui::naiyou)
      .op("kansyou_end", &push_ui::kansyou_end)
      .op("page_back", &push_ui::page_back)
      .op("bg_kakunin", &push_ui::bg_kakunin)
      .op("bg_change", &push_ui::bg_change)
      .op("name_keisan2", &push_ui::name_keisan2);
  r.add<menu_panels>("menu_panels");
  r.add<kounyu_m>("kounyu_m").op("b_hyouji", &kounyu_m::b_hyouji);
  r.add<push_ui2>("push_ui2").op("OnClick", &push_ui2::OnClick);
  r.add<push_ui3>("push_ui3")
      .op("OnClick", &push_ui3::OnClick)
      .op("name_s", &push_ui3::name_s)
      .op("saisoku_w", &push_ui3::saisoku_w)
      .op("can_w", &push_ui3::can_w)
      .op("open_s", &push_ui3::open_s)
      .op("close_s", &push_ui3::close_s);
  r.add<k_name>("k_name").op("name_henkou", &k_name::name_henkou);
  r.add<f_name>("f_name").op("name_v", &f_name::name_v);
  r.add<f_name_s>("f_name_s").op("name_c", &f_name_s::name_c);
}
