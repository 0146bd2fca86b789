// The multi-catch popups of the scooping game ("c_ui2" .. "c_ui8" with "c_pt") and the hint
// of the first play: "tuto4" (welcome), "tuto5" (collect food from the pen), "tuto6" (now scoop),
// with their OK buttons and the arrows at the pen and at the net.
#include "content/sounds/sounds.h"
#include "content/sukui/sukui_scene.h"
#include "scooping/ene_all.h"
#include "scooping/poi.h"
#include "tutorial/tuto.h"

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

namespace {

// A hint panel with its text (row name + "_c") and the OK button `ok`, hidden at first.
tuto& hint(const SukuiScene& s, const std::string& name, eng::vec2 pos, const std::string& ok) {
  constexpr eng::vec2 size{720, 210};
  eng::Panel& p = ui::panel(s.e, s.hud, {.name = name, .anchor = ui::bottom, .pos = pos, .size = size});
  ui::bilingual(s.e, p.game_object(),
                {.text = sukui_text(name + "_c"),
                 .name_j = name + "_j",
                 .name_e = name + "_e",
                 .anchor = ui::top,
                 .pos = {0, -14},
                 .size = {680, 110},
                 .font = 26});
  eng::Button& b = ui::button(s.e, p.game_object(),
                              {.name = ok,
                               .caption = "OK",
                               .anchor = ui::bottom,
                               .pos = {0, 14},
                               .size = {180, 62},
                               .color = palette::coral,
                               .font = 30});
  tuto& t = b.game_object().add<tuto>();
  t.oya = &p.game_object();
  t.open_se = sound_template(sound_open);
  ui::panel_motion(p.game_object());
  p.game_object().set_active(false);
  return t;
}

// An arrow pointing down (or, with "▲", up) at what to touch next.
eng::GameObject& arrow(const SukuiScene& s, eng::GameObject& parent, const std::string& name, eng::vec2 anchor,
                       eng::vec2 pos, const char* glyph = "▼") {
  eng::GameObject& a = ui::node(s.e, parent, {.name = name, .anchor = anchor, .pos = pos, .size = {70, 70}});
  eng::Label& l = a.add<eng::Label>();
  l.text = glyph;
  l.font_size = 60;
  l.color = palette::gold;
  l.outline = true;
  return a;
}

}  // namespace

void build_hint(const SukuiScene& s) {
  // Welcome: the net stays locked; the OK button brings up the pen's hint.
  tuto& welcome = hint(s, "tuto4", {0, 110}, "ok_tutio4");
  s.net.tuto4 = welcome.oya;
  // The pen: the panel stands below it, leaving its creatures in sight, and its arrow points up
  // at them; OK allows collecting them.
  tuto& pen = hint(s, "tuto5", {0, 290}, "ok_tutio5");
  welcome.tuto5 = pen.oya;
  pen.tuto5_y = &arrow(s, *pen.oya, "tuto5_y", ui::top, {0, 40}, "▲");
  // Enough collected: the pen shows the net's hint; OK unlocks the net.
  // Beside the net, which the arrow points at.
  tuto& scoop = hint(s, "tuto6", {260, 20}, "ok_tutio6");
  s.pen.tuto6 = scoop.oya;
  eng::GameObject& to_net = arrow(s, s.hud, "tuto6y", ui::centre, {-210, -50});
  to_net.set_active(false);
  s.pen.tuto6y = &to_net;
  scoop.tuto6_y = &to_net;
}

}  // namespace content
