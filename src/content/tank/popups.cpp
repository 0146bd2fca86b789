// The tank's popups: the oarfish starved (with the revive control), and how much it grew
// while the game was closed.
#include "content/sounds/sounds.h"
#include "content/tank/tank_scene.h"
#include "menus/push_ui.h"
#include "scenes/auto_p.h"
#include "tank/haichi.h"

namespace content {

using ui::TextLook;

// Builds the popup, wires its revive button and leaves it hidden. The timers are copied as they
// stand now, so s.h.tes_timer3 and s.links.growth have to be set before this runs. No escape entry
// is added, which leaves revive as the one control wired here.
void build_starved(const TankScene& s) {
  const ui::Popup dead = ui::popup(s.e, s.hud, {.name = "shibou_ui", .size = {640, 340}});
  ui::bilingual(s.e, dead.box,
                {.text = tank_text("shibou_t"),
                 .name_j = "shibou_j",
                 .name_e = "shibou_e",
                 .anchor = ui::top,
                 .pos = {0, -40},
                 .size = {600, 60},
                 .font = 34});
  ui::bilingual(s.e, dead.box,
                {.text = tank_text("shibou_s"),
                 .name_j = "shibou_sj",
                 .name_e = "shibou_se",
                 .pos = {0, 10},
                 .size = {600, 50},
                 .font = 28});
  eng::Button& revive =
      ui::button(s.e, dead.box,
                 {.name = "hukatu", .anchor = ui::bottom, .pos = {0, 34}, .size = {300, 84}, .color = palette::leaf});
  // The button has no caption of its own; its text is this bilingual pair laid over it as a child.
  ui::bilingual(s.e, revive.game_object(),
                {.text = tank_text("hukatu_c"),
                 .name_j = "hukatu_j",
                 .name_e = "hukatu_e",
                 .size = {300, 50},
                 .font = 30,
                 .look = TextLook::over_scene});
  push_ui& again = tank_dispatcher(s, revive.game_object());
  again.config = &dead.root;
  again.tes_timer3 = s.h.tes_timer3;
  again.tes_timer4 = s.links.growth;
  // The root is handed to s.h, which needs it to reach the popup while it is inactive.
  s.h.shibou_ui = &dead.root;
  add_panel_sound(s.e, dead.root, sound_fail);
  // Hidden last, once the children, the links and the sound are in place.
  dead.root.set_active(false);
}

// Hangs the popup under the object that carries s.away and gives that component the root and the
// amount label. Only the popup's root is deactivated, so the parent object is left as it was.
void build_grew_away(const TankScene& s) {
  const ui::Popup grew = ui::popup(s.e, s.away.game_object(), {.name = "au_p", .size = {620, 330}});
  ui::bilingual(s.e, grew.box,
                {.text = tank_text("au_t"),
                 .name_j = "au_j",
                 .name_e = "au_e",
                 .anchor = ui::top,
                 .pos = {0, -40},
                 .size = {580, 60},
                 .font = 32});
  // The number's box is centred at -30 and 380 wide, so it ends at 160, exactly where the 80 wide
  // unit box centred at 200 begins. With right alignment the last digit stays next to "cm" however
  // long the number is.
  eng::Label& amount = ui::label(s.e, grew.box,
                                 {.name = "au_label",
                                  .text = "0.00000",  // auto_p shows the growth
                                  .pos = {-30, 14},
                                  .size = {380, 80},
                                  .font = 56,
                                  .color = palette::coral,
                                  .align = eng::HAlign::right});
  ui::label(
      s.e, grew.box,
      {.name = "au_unit", .text = "cm", .pos = {200, 10}, .size = {80, 60}, .font = 30, .align = eng::HAlign::left});
  eng::Button& ok = ui::button(s.e, grew.box,
                               {.name = "retun_kou",
                                .caption = "OK",
                                .anchor = ui::bottom,
                                .pos = {0, 30},
                                .size = {220, 76},
                                .color = palette::coral,
                                .font = 32});
  tank_dispatcher(s, ok.game_object()).config = &grew.root;
  // Escape is tied to the OK button, as both ways out do the same thing.
  s.links.escape.push_back({&grew.root, &ok.game_object()});
  s.away.au_p = &grew.root;
  s.away.label2 = &amount;
  add_panel_sound(s.e, grew.root, sound_coin);
  grew.root.set_active(false);
}

}  // namespace content
