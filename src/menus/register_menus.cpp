/*
 * Binds names used by the content to the menu classes, their methods and their fields. Each add
 * gives a class its component name, op makes a method reachable by a string, and wired names a
 * field that the content fills. The strings are the contract: a C++ member can be renamed freely
 * as long as its string stays, while a changed string no longer matches the content that uses it.
 * Fields that some objects lack, or that a class finds for itself at start, such as score, are
 * left out of the wired lists.
 */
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
#include "menus/zukan_m.h"

// Adds to the registry it is given and keeps nothing itself. A new menu class needs its own add
// here before the content can name it, and a new method needs an op to be reached by name.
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
  // Nine pairs, k_N with k_N_2 for N from 1 to 9; a tenth would need both of its names here.
  r.add<bg_hyouji>("bg_hyouji")
      .wired("k_1", &bg_hyouji::k_1)
      .wired("k_1_2", &bg_hyouji::k_1_2)
      .wired("k_2", &bg_hyouji::k_2)
      .wired("k_2_2", &bg_hyouji::k_2_2)
      .wired("k_3", &bg_hyouji::k_3)
      .wired("k_3_2", &bg_hyouji::k_3_2)
      .wired("k_4", &bg_hyouji::k_4)
      .wired("k_4_2", &bg_hyouji::k_4_2)
      .wired("k_5", &bg_hyouji::k_5)
      .wired("k_5_2", &bg_hyouji::k_5_2)
      .wired("k_6", &bg_hyouji::k_6)
      .wired("k_6_2", &bg_hyouji::k_6_2)
      .wired("k_7", &bg_hyouji::k_7)
      .wired("k_7_2", &bg_hyouji::k_7_2)
      .wired("k_8", &bg_hyouji::k_8)
      .wired("k_8_2", &bg_hyouji::k_8_2)
      .wired("k_9", &bg_hyouji::k_9)
      .wired("k_9_2", &bg_hyouji::k_9_2);
  // Only open_se is listed as wired, since the panels and other fields differ from button to
  // button. Operations may take an argument: naiyou takes a string and bg_change an int. The
  // purchase coroutines and fal_k, which take several, are not reachable by name.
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
      .op("name_keisan2", &push_ui::name_keisan2)
      .wired("open_se", &push_ui::open_se);
  // Has no named operations; the buttons reach it in code through menu_panels::of.
  r.add<menu_panels>("menu_panels");
  r.add<kounyu_m>("kounyu_m").op("b_hyouji", &kounyu_m::b_hyouji);
  r.add<zukan_m>("zukan_m").op("refresh", &zukan_m::refresh).wired("slots", &zukan_m::slots);
  r.add<push_ui2>("push_ui2").op("OnClick", &push_ui2::OnClick).wired("kura_name", &push_ui2::kura_name);
  // The optional panels saisoku_ui and cansel_w are not listed, nor is shiiku, the display of the
  // button's own kind: all_modoshi acts on every kind through shiiku1 to shiiku8 instead. dasu2,
  // kesu and kesu2 stay internal steps behind name_s.
  r.add<push_ui3>("push_ui3")
      .op("OnClick", &push_ui3::OnClick)
      .op("name_s", &push_ui3::name_s)
      .op("saisoku_w", &push_ui3::saisoku_w)
      .op("can_w", &push_ui3::can_w)
      .op("open_s", &push_ui3::open_s)
      .op("close_s", &push_ui3::close_s)
      .wired("close_se", &push_ui3::close_se)
      .wired("ipai", &push_ui3::ipai)
      .wired("k_k_hyouji", &push_ui3::k_k_hyouji)
      .wired("haichi", &push_ui3::haichi)
      .wired("shiiku1", &push_ui3::shiiku1)
      .wired("shiiku2", &push_ui3::shiiku2)
      .wired("shiiku3", &push_ui3::shiiku3)
      .wired("shiiku4", &push_ui3::shiiku4)
      .wired("shiiku5", &push_ui3::shiiku5)
      .wired("shiiku6", &push_ui3::shiiku6)
      .wired("shiiku7", &push_ui3::shiiku7)
      .wired("shiiku8", &push_ui3::shiiku8);
  r.add<k_name>("k_name").op("name_henkou", &k_name::name_henkou).wired("label", &k_name::label);
  r.add<f_name>("f_name").op("name_v", &f_name::name_v).wired("UIInput", &f_name::UIInput);
  r.add<f_name_s>("f_name_s").op("name_c", &f_name_s::name_c).wired("UIInput", &f_name_s::UIInput);
}
