// The multi-catch popups of the scooping game ("c_ui2" .. "c_ui8" with "c_pt") and the hint
// of the first play ("tuto4").
#include "content/sukui/sukui_scene.h"
#include "scooping/poi.h"

namespace content {

using ui::TextLook;

void build_multi_catch(const SukuiScene& s) {
  eng::GameObject& pt = ui::node(s.e, s.hud, {.name = "c_pt", .pos = {0, 150}, .size = {600, 70}});
  ui::bilingual(s.e, pt,
                {.text = sukui_text("c_pt_t"),
                 .name_j = "c_pt_j",
                 .name_e = "c_pt_e",
                 .size = {600, 70},
                 .font = 50,
                 .look = TextLook::over_scene});
  pt.set_active(false);
  s.net.c_pt = &pt;
  static constexpr int bonus[] = {100, 200, 300, 500, 700, 1000, 1500};
  eng::GameObject* poi::*fields[] = {&poi::c_ui2, &poi::c_ui3, &poi::c_ui4, &poi::c_ui5,
                                     &poi::c_ui6, &poi::c_ui7, &poi::c_ui8};
  for (int n = 2; n <= 8; ++n) {
    eng::Label& l = ui::label(s.e, s.hud,
                              {.name = "c_ui" + std::to_string(n),
                               .text = std::to_string(n) + " × !  +" + std::to_string(bonus[n - 2]),
                               .pos = {0, 80},
                               .size = {600, 80},
                               .font = 60,
                               .look = TextLook::over_scene,
                               .color = palette::gold});
    l.game_object().set_active(false);
    s.net.*fields[n - 2] = &l.game_object();
  }
}

void build_hint(const SukuiScene& s) {
  eng::Panel& p = ui::panel(s.e, s.hud, {.name = "tuto4", .anchor = ui::bottom, .pos = {0, 120}, .size = {720, 130}});
  ui::bilingual(
      s.e, p.game_object(),
      {.text = sukui_text("tuto4_c"), .name_j = "tuto4_j", .name_e = "tuto4_e", .size = {680, 110}, .font = 26});
  p.game_object().set_active(false);
  s.net.tuto4 = &p.game_object();
}

}  // namespace content
