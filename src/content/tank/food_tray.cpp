// Bottom middle of the tank's HUD: the tray of five round food buttons, each with its colour
// pellet with the food's shape on it, its empty mark and a count badge (stock / limit).
#include <string>

#include "content/tank/tank_scene.h"
#include "tank/esa_c.h"
#include "tank/haichi.h"

namespace content {

namespace {

using eng::vec4;

// Layout and looks of the tray, reference pixels.
constexpr eng::vec2 tray_size{660, 134};
constexpr float tray_corner = 40;
constexpr eng::vec2 button_size{108, 108};
constexpr float button_step = 126;                  // from one button's centre to the next
constexpr float first_button_x = -2 * button_step;  // five buttons centred in the tray
constexpr eng::vec2 mark_size{70, 70};
constexpr vec4 disc_colour{0.86f, 0.91f, 0.95f, 1};
constexpr vec4 empty_colour{0.62f, 0.66f, 0.72f, 0.9f};  // the empty mark: a grey ring with a cross
constexpr vec4 limit_colour{0.8f, 0.86f, 0.95f, 1};      // "/ limit" on the badge
constexpr vec4 mark_colour{0.06f, 0.11f, 0.26f, 0.85f};  // the food's shape on its pellet: navy reads on all five

}  // namespace

void build_food_tray(const TankScene& s) {
  haichi& h = s.h;
  eng::Panel& tray = ui::panel(
      s.e, s.hud, {.name = "esa_ui", .anchor = ui::bottom, .pos = {0, 14}, .size = tray_size, .corner = tray_corner});
  h.esa_ui = &tray.game_object();
  h.esa_window = &tray.game_object();
  tray.game_object().set_active(false);  // "bust" opens it; the menu button closes it
  // One row per food kind 1 .. 5: the button's name (esa_c reads its kind from it), the stem of
  // its marks' and labels' names, and the tank controller's fields they are wired into.
  struct Row {
    const char* button;
    const char* stem;
    eng::GameObject** by;
    eng::GameObject** bn;
    eng::Label** count;
    eng::Label** limit;
  };
  const Row rows[] = {{"w_wh", "esa_why", &h.esa_why_by, &h.esa_why_bn, &h.esa_w_l, &h.esa_max_w},
                      {"w_red", "esa_red", &h.esa_red_by, &h.esa_red_bn, &h.esa_r_l, &h.esa_max_r},
                      {"w_blue", "esa_blue", &h.esa_blue_by, &h.esa_blue_bn, &h.esa_b_l, &h.esa_max_b},
                      {"w_yell", "esa_yell", &h.esa_yell_by, &h.esa_yell_bn, &h.esa_y_l, &h.esa_max_y},
                      {"w_green", "esa_green", &h.esa_green_by, &h.esa_green_bn, &h.esa_g_l, &h.esa_max_g}};
  for (int i = 0; i < 5; ++i) {
    const Row& r = rows[i];
    const std::string stem = r.stem;
    eng::GameObject& b = ui::button(s.e, tray.game_object(),
                                    {.name = r.button,
                                     .pos = {first_button_x + button_step * float(i), 0},
                                     .size = button_size,
                                     .color = disc_colour})
                             .game_object();
    b.add<esa_c>().haichi = &h;
    // Available: a glowing pellet of the food's colour.
    eng::Image& by = ui::image(s.e, b,
                               {.name = stem + "_by",
                                .size = mark_size,
                                .color = palette::food[i].button,
                                .corner = 35,
                                .pointer = ui::Pointer::passes});
    ui::image(s.e, by.game_object(),
              {.name = "shine",
               .pos = {-12, 14},
               .size = {22, 16},
               .color = {1, 1, 1, 0.7f},
               .corner = 8,
               .pointer = ui::Pointer::passes});
    // Its shape, so that the food is known without its colour (the pellet in the water has it too).
    ui::food_mark(s.e, by.game_object(), food_marks[i], {.size = 38, .color = mark_colour});
    // Empty: a grey ring with a cross.
    eng::Image& bn = ui::image(
        s.e, b,
        {.name = stem + "_bn", .size = mark_size, .color = empty_colour, .corner = 35, .pointer = ui::Pointer::passes});
    ui::label(s.e, bn.game_object(),
              {.name = "x", .text = "×", .pos = {0, 2}, .size = mark_size, .font = 44, .color = palette::white});
    bn.game_object().set_active(false);
    // Count badge: stock / limit, filled in by the tank controller.
    eng::Image& badge = ui::image(s.e, b,
                                  {.name = "badge",
                                   .anchor = ui::top_right,
                                   .pos = {10, 8},
                                   .size = {74, 36},
                                   .color = palette::navy,
                                   .corner = 18,
                                   .pointer = ui::Pointer::passes});
    eng::Label& count = ui::label(s.e, badge.game_object(),
                                  {.name = stem + "_l",
                                   .text = "0",
                                   .anchor = ui::left,
                                   .pos = {6, 0},
                                   .size = {28, 32},
                                   .font = 28,
                                   .color = palette::white,
                                   .align = eng::HAlign::right});
    ui::label(s.e, badge.game_object(),
              {.name = "slash", .text = "/", .pos = {2, 0}, .size = {14, 32}, .font = 18, .color = limit_colour});
    eng::Label& limit = ui::label(s.e, badge.game_object(),
                                  {.name = stem + "_max",
                                   .text = "4",
                                   .anchor = ui::right,
                                   .pos = {-6, 0},
                                   .size = {26, 32},
                                   .font = 18,
                                   .color = limit_colour,
                                   .align = eng::HAlign::left});
    *r.by = &by.game_object();
    *r.bn = &bn.game_object();
    *r.count = &count;
    *r.limit = &limit;
  }
}

}  // namespace content
