/*
 * Builds a demonstration scene entirely in code: a camera, a gradient backdrop, four sample
 * shapes, an optional crowd of ribbon creatures, and a canvas with a title panel, a button, a
 * gauge and a sound switch. build_showcase runs from top to bottom and passes its shapes through
 * add_shape, while creature_mesh supplies the ribbon for both the sample shape and the crowd. The
 * canvas has to exist before the widgets that hang on it, and build_hud adds the tank's widgets to
 * that same canvas last. The registered scene uses the default arguments; other callers choose the
 * crowd size and the HUD.
 */
#include "content/showcase/showcase.h"

#include <cmath>
#include <string>

#include "content/add_scene.h"
#include "content/sounds/sounds.h"
#include "content/ui/ui_kit.h"
#include "platform/camera.h"
#include "platform/mesh_builders.h"
#include "platform/ui.h"
#include "scenes/sound_h_onof.h"
#include "scenes/sound_onoff.h"

namespace content {

namespace {

using eng::vec2;
using eng::vec3;
using eng::vec4;

using ui::TextLook;

// The mesh comes in by value and is moved into the renderer, so a caller can hand over a fresh
// mesh or keep its own pointer and share one mesh between several objects.
void add_shape(eng::Engine& e, const std::string& name, std::shared_ptr<eng::Mesh> m, vec3 pos, vec3 euler,
               vec4 color) {
  eng::GameObject& o = e.make_object(name);
  o.transform.local_position = pos;
  // The eng:: qualifier is needed here, because the parameter euler hides any function of that
  // name in an unqualified call.
  o.transform.local_rotation = eng::euler(euler);
  auto& mr = o.add<eng::MeshRenderer>();
  mr.mesh = std::move(m);
  mr.color = color;
}

// Fills the canvas with fixed sample values: no reference to a label is kept, so nothing here
// changes them later. Captions and values are children of their plate and move with it. Offsets
// run from the anchored corner, so a widget on the right needs a negative x, and one at the top a
// negative y, to come inward.
void build_hud(eng::Engine& e, eng::GameObject& canvas) {
  // Top left: points.
  eng::GameObject& plate = ui::image(e, canvas,
                                     {.name = "point_plate",
                                      .anchor = ui::top_left,
                                      .pos = {16, -16},
                                      .size = {330, 64},
                                      .color = palette::glass,
                                      .corner = 20})
                               .game_object();
  ui::label(e, plate,
            {.name = "point_c",
             .text = "ポイント",
             .anchor = ui::left,
             .pos = {14, 0},
             .size = {110, 40},
             .font = 22,
             .look = TextLook::over_scene,
             .align = eng::HAlign::left});
  ui::label(e, plate,
            {.name = "point",
             .text = "12345",
             .anchor = ui::right,
             .pos = {-16, 0},
             .size = {190, 50},
             .font = 40,
             .look = TextLook::over_scene,
             .align = eng::HAlign::right});
  // Top right: fullness and length, with captions.
  eng::GameObject& stats = ui::image(e, canvas,
                                     {.name = "stats_plate",
                                      .anchor = ui::top_right,
                                      .pos = {-16, -16},
                                      .size = {330, 120},
                                      .color = palette::glass,
                                      .corner = 20})
                               .game_object();
  // The plate holds two rows, fullness hung from the top edge and length stood on the bottom edge.
  // With values 50 high they just fit its height of 120: 8 + 50 + 50 + 10 = 118. A larger value
  // box needs a taller plate.
  ui::label(e, stats,
            {.name = "manpuku_c",
             .text = "満腹度",
             .anchor = ui::top_left,
             .pos = {14, -8},
             .size = {120, 44},
             .font = 22,
             .look = TextLook::over_scene,
             .align = eng::HAlign::left});
  ui::label(e, stats,
            {.name = "manpuku",
             .text = "50 %",
             .anchor = ui::top_right,
             .pos = {-16, -8},
             .size = {170, 50},
             .font = 36,
             .look = TextLook::over_scene,
             .align = eng::HAlign::right});
  ui::label(e, stats,
            {.name = "taicho_c",
             .text = "Length",
             .anchor = ui::bottom_left,
             .pos = {14, 10},
             .size = {120, 44},
             .font = 22,
             .look = TextLook::over_scene,
             .align = eng::HAlign::left});
  ui::label(e, stats,
            {.name = "taicho",
             .text = "30.00000 cm",
             .anchor = ui::bottom_right,
             .pos = {-16, 10},
             .size = {230, 50},
             .font = 30,
             .look = TextLook::over_scene,
             .align = eng::HAlign::right});
  // Bottom right: the menu button and the food gauge.
  ui::button(e, canvas,
             {.name = "menu_b",
              .caption = "MENU",
              .anchor = ui::bottom_right,
              .pos = {-20, 20},
              .size = {150, 80},
              .color = palette::coral,
              .font = 30});
  // The bottom right column is stacked by hand: the menu button takes heights 20 to 100, this
  // gauge 112 to 134, and the sound switch from build_showcase 150 to 246. Growing one means
  // moving those above it.
  eng::GameObject& gauge_bg = ui::image(e, canvas,
                                        {.name = "esa_gage_bg",
                                         .anchor = ui::bottom_right,
                                         .pos = {-20, 112},
                                         .size = {230, 22},
                                         .color = palette::glass,
                                         .corner = 11})
                                  .game_object();
  // The bar is 10 narrower and 8 lower than its backing, which leaves a rim. A fill of 0.6 shows
  // 132 of its 220 width. Both corner radii are half the height (11 of 22, 7 of 14), so the ends
  // are fully round.
  ui::image(e, gauge_bg,
            {.name = "esa_gage",
             .size = {220, 14},
             .color = palette::leaf,
             .corner = 7,
             .fill = eng::FillMode::horizontal,
             .fill_amount = 0.6f});
  // The food tray: five round buttons in the food colours, with count badges.
  eng::Panel& tray =
      ui::panel(e, canvas, {.name = "esa_panel", .anchor = ui::bottom, .pos = {0, 16}, .size = {560, 120}});
  // Buttons 88 wide at a step of 106 leave gaps of 18. Their left edges fall at 24, 130, 236, 342
  // and 448, and 448 + 88 = 536 leaves the same 24 free at the right of the 560 tray. The loop
  // count also has to stay within palette::food, which i indexes.
  for (int i = 0; i < 5; ++i) {
    const std::string n = "esa_b" + std::to_string(i + 1);
    eng::Button& b = ui::button(e, tray.game_object(),
                                {.name = n,
                                 .anchor = ui::left,
                                 .pos = {24 + 106.0f * float(i), 0},
                                 .size = {88, 88},
                                 .color = palette::food[i].button});
    // The badge is a child of its button, and its positive offsets push it 8 beyond the top right
    // corner. The sample counts run from 3 to 7.
    eng::Image& badge = ui::image(e, b.game_object(),
                                  {.name = n + "_badge",
                                   .anchor = ui::top_right,
                                   .pos = {8, 8},
                                   .size = {52, 30},
                                   .color = palette::navy,
                                   .corner = 15});
    ui::label(e, badge.game_object(),
              {.name = n + "_l", .text = std::to_string(3 + i), .size = {50, 30}, .font = 20, .color = palette::white});
  }
}

}  // namespace

// Places cross-sections along x and lets tube() join them into one skin. Each call builds a new
// mesh, so a caller that wants to share one has to keep the pointer.
std::shared_ptr<eng::Mesh> creature_mesh() {
  // 100 rings of 10 sides: 99 * 10 * 2 + 2 * 10 = 2000 triangles.
  std::vector<eng::mesh::TubeSection> spine;
  constexpr int n = 100;
  const float length = 6;
  for (int i = 0; i < n; ++i) {
    // Dividing by n - 1 makes u exactly 1 at the last ring, so x runs the full way from -3 to 3.
    const float u = float(i) / float(n - 1);
    eng::mesh::TubeSection s;
    s.center = {(u - 0.5f) * length, 0.15f * std::sin(u * 9.0f), 0};
    // 3.14159, not pi: the mesh (and so the showcase's pictures) are made with this rounding.
    const float taper = std::sin(3.14159f * std::min(1.0f, u * 1.15f + 0.05f));
    // The lower limits keep the ends from shrinking to nothing. At u = 0 the taper is about 0.156:
    // the half height is 0.05, but the half width already rests on its limit, 0.06 * 0.2 = 0.012.
    // The body is fullest near u = 0.39, at 0.32 by 0.06. From about u = 0.83 the taper is close
    // to 0, and the tail keeps 0.0256 by 0.012 to its end.
    s.half_height = 0.32f * std::max(taper, 0.08f);
    s.half_width = 0.06f * std::max(taper, 0.2f);
    // Rings 90 to 99 are red, since 89 / 99 is just below 0.9 and 90 / 99 just above.
    s.color = u > 0.9f ? vec4(0.95f, 0.3f, 0.35f, 1) : vec4(0.9f, 0.92f, 0.96f, 1);
    spine.push_back(s);
  }
  return eng::mesh::tube(spine, 10);
}

// A creatures count of zero or less adds no crowd; the sample ribbon is made in either case.
void build_showcase(eng::Engine& e, int creatures, ShowcaseHud hud) {
  eng::GameObject& cam = e.make_object("Main Camera");
  cam.tag = "MainCamera";
  cam.transform.local_position = {0, 0, -10};
  eng::Camera& c = cam.add<eng::Camera>();
  c.clear_color = {0.04f, 0.16f, 0.3f, 1};
  cam.add<sound_onoff>();

  // Sea-blue gradient far behind everything.
  eng::GameObject& bg = e.make_object("background");
  bg.transform.local_position = {0, 0, 30};
  auto& bmr = bg.add<eng::MeshRenderer>();
  bmr.mesh =
      eng::mesh::gradient_quad({90, 50}, {0.25f, 0.62f, 0.82f, 1}, {0.08f, 0.36f, 0.6f, 1}, {0.02f, 0.12f, 0.28f, 1});
  // Unlit, so the three gradient colours show as given, whatever light the scene has.
  bmr.lit = false;
  bmr.cast_depth = false;  // nothing lies behind it: no need to write its depth

  add_shape(e, "shape_sphere", eng::mesh::sphere(1.1f, 24, 32), {-4.2f, 0.6f, 0}, {0, 0, 0}, palette::coral);
  add_shape(e, "shape_box", eng::mesh::box({1.6f, 1.6f, 1.6f}), {-1.2f, -1.2f, 0}, {20, 35, 0}, palette::gold);
  add_shape(e, "shape_torus", eng::mesh::torus(1.0f, 0.35f), {1.8f, 0.8f, 0}, {70, 0, 20}, palette::teal);
  add_shape(e, "shape_ribbon", creature_mesh(), {3.2f, -1.8f, 1}, {0, 20, 8}, {0.85f, 0.9f, 1.0f, 1});
  for (int i = 0; i < creatures; ++i) {
    // Spreads the crowd over 6 columns and 5 rows, with three depths. For i = 8 the column is 2
    // and the row 1, so the creature stands at x = -9 + 18 * 0.4 = -1.8, y = -4 + 8 * 0.25 = -2
    // and z = 4. Positions repeat after 30: creature 30 shares the place of creature 0 and differs
    // only in its roll and tint.
    const float fx = float(i % 6) / 5.0f, fy = float(i / 6 % 5) / 4.0f;
    add_shape(e, "creature_" + std::to_string(i), creature_mesh(), {-9 + 18 * fx, -4 + 8 * fy, 2 + float(i % 3)},
              {0, 15.0f * float(i % 5) - 30, 5.0f * float(i % 4)}, {0.8f + 0.05f * float(i % 4), 0.88f, 0.98f, 1});
  }

  // The canvas.
  eng::GameObject& canvas = ui::canvas(e, {.name = "showcase_canvas"});
  canvas.add<eng::UiRect>().stretch();

  eng::Panel& panel =
      ui::panel(e, canvas, {.name = "title_panel", .anchor = ui::top, .pos = {0, -110}, .size = {560, 150}});
  ui::label(e, panel.game_object(),
            {.name = "title_ja",
             .text = "リュウグウノツカイ",
             .anchor = ui::top,
             .pos = {0, -12},
             .size = {520, 70},
             .font = 44});
  ui::label(e, panel.game_object(),
            {.name = "title_en",
             .text = "Oarfish",
             .anchor = ui::bottom,
             .pos = {0, 12},
             .size = {520, 56},
             .font = 34,
             .color = palette::teal});

  ui::button(e, canvas,
             {.name = "showcase_button",
              .caption = "START",
              .anchor = ui::bottom_left,
              .pos = {40, 40},
              .size = {220, 84},
              .color = palette::coral,
              .font = 34});

  ui::image(
      e, canvas,
      {.name = "fill_back", .anchor = ui::left, .pos = {40, 0}, .size = {240, 40}, .color = {0.05f, 0.1f, 0.2f, 0.5f}});
  // Has the same anchor, position and size as fill_back, so the gold covers 60 of the 240 width
  // and the dark bar shows in the rest. Move or resize the two together.
  ui::image(e, canvas,
            {.name = "fill_quarter",
             .anchor = ui::left,
             .pos = {40, 0},
             .size = {240, 40},
             .color = palette::gold,
             .fill = eng::FillMode::horizontal,
             .fill_amount = 0.25f});

  // The sound switch: a round button with an "on" and an "off" mark.
  eng::Button& sb = ui::button(e, canvas,
                               {.name = "sound_button",
                                .anchor = ui::bottom_right,
                                .pos = {-40, 150},
                                .size = {96, 96},
                                .color = palette::teal});
  // Both marks fill the whole button and lie over each other, so just one of them may be active at
  // a time.
  eng::Label& on =
      ui::label(e, sb.game_object(),
                {.name = "sound_on", .text = "♪ ON", .size = {96, 96}, .font = 24, .look = TextLook::over_scene});
  eng::Label& off =
      ui::label(e, sb.game_object(),
                {.name = "sound_off", .text = "OFF", .size = {96, 96}, .font = 24, .look = TextLook::over_scene});
  off.game_object().set_active(false);  // sound_h_onof shows the mark that fits the setting
  auto& sw = sb.game_object().add<sound_h_onof>();
  sw.on_f = &on.game_object();
  sw.off_f = &off.game_object();
  // This stores a recipe for the sound object; the object itself is not built here.
  sw.open_se = sound_template(sound_open);

  make_music_player(e);

  // Comes last because the HUD needs the finished canvas. It adds to the title, button and gauge
  // above and replaces none of them.
  if (hud == ShowcaseHud::tank) build_hud(e, canvas);
}

void register_showcase(eng::Engine& e) {
  add_scene(e, "showcase", [](eng::Engine& en) { build_showcase(en); });
}

}  // namespace content
