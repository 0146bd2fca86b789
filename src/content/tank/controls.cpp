// Bottom right of the tank's HUD: the menu button, the feeding button, the food gauge, the
// feeding cooldown that stands in for the feeding button, and the capture button.
#include "content/tank/tank_scene.h"
#include "menus/push_ui.h"
#include "tank/esa_gage.h"
#include "tank/haichi.h"
#include "timers/tes_timer2.h"

namespace content {

namespace {

using ui::TextLook;

// The two round buttons in the corner, reference pixels; the cooldown takes the feeding
// button's place.
constexpr eng::vec2 round_button{120, 120};
constexpr eng::vec2 menu_pos{-18, 16};
constexpr eng::vec2 feed_pos{-152, 16};
constexpr eng::vec2 caption_size{120, 44};

}  // namespace

void build_controls(const TankScene& s) {
  haichi& h = s.h;
  eng::Button& config = ui::button(
      s.e, s.hud,
      {.name = "config", .anchor = ui::bottom_right, .pos = menu_pos, .size = round_button, .color = palette::coral});
  ui::bilingual(s.e, config.game_object(),
                {.text = tank_text("config_c"),
                 .name_j = "config_j",
                 .name_e = "config_e",
                 .size = caption_size,
                 .font = 26,  // "メニュー" is four wide glyphs: at 30 px it runs over the round button
                 .look = TextLook::over_scene});
  eng::Button& bust = ui::button(
      s.e, s.hud,
      {.name = "bust", .anchor = ui::bottom_right, .pos = feed_pos, .size = round_button, .color = palette::gold});
  ui::bilingual(s.e, bust.game_object(),
                {.text = tank_text("bust_c"),
                 .name_j = "bust_j",
                 .name_e = "bust_e",
                 .size = caption_size,
                 .font = 30,
                 .look = TextLook::over_scene});
  h.esa = &bust.game_object();
  // Their dispatchers; the menu's builder gives them the menu panel and the food tray.
  s.links.config = &tank_dispatcher(s, config.game_object());
  s.links.bust = &tank_dispatcher(s, bust.game_object());

  eng::GameObject& gauge = ui::image(s.e, s.hud,
                                     {.name = "gage_back",
                                      .anchor = ui::bottom_right,
                                      .pos = {-18, 148},
                                      .size = {222, 20},
                                      .color = palette::glass,
                                      .corner = 10})
                               .game_object();
  ui::image(
      s.e, gauge,
      {.name = "esa_gage", .size = {214, 12}, .color = palette::leaf, .corner = 6, .fill = eng::FillMode::horizontal})
      .game_object()
      .add<esa_gage>();

  eng::GameObject& timer = ui::image(s.e, s.hud,
                                     {.name = "timmer",
                                      .anchor = ui::bottom_right,
                                      .pos = feed_pos,
                                      .size = round_button,
                                      .color = palette::glass,
                                      .corner = round_button.x / 2})
                               .game_object();
  eng::Label& left = ui::label(s.e, timer,
                               {.name = "timmer_l",
                                .text = "0:00:00",  // the cooldown shows the time left
                                .size = caption_size,
                                .font = 28,
                                .look = TextLook::over_scene});
  auto& cooldown = left.game_object().add<tes_timer2>();
  cooldown.haichi = &h;
  h.tes_timer2 = &cooldown;
  h.timmer = &timer;
  timer.set_active(false);
  h.timmer_off =
      &ui::node(s.e, s.hud, {.name = "timmer_off", .anchor = ui::bottom_right, .pos = feed_pos, .size = round_button});

  eng::Button& cap = ui::button(
      s.e, s.hud, {.name = "cap_b", .anchor = ui::right, .pos = {-18, 0}, .size = {88, 88}, .color = palette::teal});
  ui::label(s.e, cap.game_object(),
            {.name = "cap_i", .text = "◉", .pos = {0, 2}, .size = {88, 88}, .font = 40, .color = palette::white});
  h.cap_b = &cap.game_object();
  cap.game_object().set_active(false);
}

}  // namespace content
