// The points video "more_game" at the left of the HUD, above the food tray's line: how many videos are left in this
// allowance (douga_m with the allowance timer tes_timer7 on the button), and, once none is
// left, a cover over the button with the countdown to the next allowance ("douga_wait",
// tes_timer6).
#include "ads/douga_m.h"
#include "content/tank/tank_scene.h"
#include "menus/push_ui.h"
#include "state/UISpriteLocalize.h"
#include "timers/tes_timer6.h"
#include "timers/tes_timer7.h"

namespace content {

using ui::TextLook;

// Above the bottom edge, so the food tray (bottom centre, 660 wide) never runs under it.
constexpr eng::vec2 video_pos{18, 160};

void build_video(const TankScene& s, eng::GameObject& parent) {
  eng::Button& b = ui::button(
      s.e, parent,
      {.name = "more_game", .anchor = ui::bottom_left, .pos = video_pos, .size = {340, 84}, .color = palette::gold});
  eng::GameObject& o = b.game_object();
  tank_dispatcher(s, o);
  ui::bilingual(s.e, o,
                {.text = tank_text("more_game_c"),
                 .name_j = "more_game_j",
                 .name_e = "more_game_e",
                 .anchor = ui::left,
                 .pos = {24, 0},
                 .size = {196, 60},
                 .font = 26,
                 .look = TextLook::over_scene,
                 .align = eng::HAlign::left});
  // "2 left" / "のこり2回": the count is its own label in each language.
  eng::GameObject& left = ui::node(s.e, o, {.name = "d_noko", .anchor = ui::right, .pos = {-18, 0}, .size = {116, 50}});
  eng::GameObject& ja = ui::fill(s.e, left, {.name = "d_noko_jp"});
  eng::GameObject& en = ui::fill(s.e, left, {.name = "d_noko_en"});
  const auto part = [&](eng::GameObject& parent, const char* name, std::string text, float x, float w, eng::HAlign a) {
    return &ui::label(s.e, parent,
                      {.name = name,
                       .text = std::move(text),
                       .anchor = ui::left,
                       .pos = {x, 0},
                       .size = {w, 50},
                       .font = 26,
                       .look = TextLook::over_scene,
                       .align = a});
  };
  part(ja, "d_noko_j1", "のこり", 0, 64, eng::HAlign::right);
  eng::Label* count_j = part(ja, "d_noko_j", "2", 64, 26, eng::HAlign::center);
  part(ja, "d_noko_j2", "回", 90, 26, eng::HAlign::left);
  eng::Label* count_e = part(en, "d_noko_e", "2", 0, 44, eng::HAlign::right);
  part(en, "d_noko_e2", "left", 50, 66, eng::HAlign::left);
  auto& loc = left.add<UISpriteLocalize>();
  loc.objJPN = &ja;
  loc.objENG = &en;

  // No video left: the cover, with the time until the next allowance.
  eng::GameObject& cover =
      ui::image(s.e, o, {.name = "douga_b", .size = {340, 84}, .color = {0.32f, 0.36f, 0.44f, 0.94f}, .corner = 42})
          .game_object();
  ui::bilingual(s.e, cover,
                {.text = tank_text("douga_wait_c"),
                 .name_j = "douga_wait_j",
                 .name_e = "douga_wait_e",
                 .anchor = ui::left,
                 .pos = {22, 0},
                 .size = {150, 60},
                 .font = 22,
                 .look = TextLook::over_scene,
                 .align = eng::HAlign::left});
  eng::Label& wait = ui::label(s.e, cover,
                               {.name = "douga_wait",
                                .text = "0:00:00",
                                .anchor = ui::right,
                                .pos = {-22, 0},
                                .size = {150, 60},
                                .font = 30,
                                .look = TextLook::over_scene,
                                .align = eng::HAlign::right});
  cover.set_active(false);

  auto& t7 = o.add<tes_timer7>();
  auto& display = o.add<douga_m>();
  auto& t6 = wait.game_object().add<tes_timer6>();
  t7.douga_m = &display;
  t6.douga_m = &display;
  t6.tes_timer7 = &t7;
  display.douga_b = &cover;
  display.d_noko_j = count_j;
  display.d_noko_e = count_e;
  display.tes_timer6 = &t6;
  display.tes_timer7 = &t7;
}

}  // namespace content
