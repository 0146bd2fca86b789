#include "content/showcase/showcase.h"

#include <cmath>
#include <string>

#include "content/sounds/sounds.h"
#include "content/ui/ui_kit.h"
#include "platform/camera.h"
#include "platform/mesh_builders.h"
#include "platform/ui.h"
#include "scenes/bgm_no.h"
#include "scenes/sound_h_onof.h"
#include "scenes/sound_onoff.h"

namespace content {

namespace {

using eng::vec2;
using eng::vec3;
using eng::vec4;

using ui::button;
using ui::coral;
using ui::glass;
using ui::gold;
using ui::image;
using ui::leaf;
using ui::navy;
using ui::node;
using ui::teal;

eng::Label& label(eng::Engine& e, eng::GameObject& parent, const std::string& name, const std::string& text,
                  vec2 anchor, vec2 pos, vec2 size, float font, vec4 color = navy, bool outline = false) {
  eng::Label& l = ui::label(e, parent, name, text, anchor, pos, size, font, color);
  l.outline = outline;
  return l;
}

void add_shape(eng::Engine& e, const std::string& name, std::shared_ptr<eng::Mesh> m, vec3 pos, vec3 euler,
               vec4 color) {
  eng::GameObject& o = e.make_object(name);
  o.transform.local_position = pos;
  o.transform.local_rotation = eng::euler(euler);
  auto& mr = o.add<eng::MeshRenderer>();
  mr.mesh = std::move(m);
  mr.color = color;
}

void build_hud(eng::Engine& e, eng::GameObject& canvas) {
  // Top left: points.
  eng::Image& plate = image(e, canvas, "point_plate", {0, 1}, {16, -16}, {330, 64}, glass, 20);
  label(e, plate.game_object(), "point_c", "ポイント", {0, 0.5f}, {14, 0}, {110, 40}, 22, {1, 1, 1, 1}, true).halign =
      eng::HAlign::left;
  label(e, plate.game_object(), "point", "12345", {1, 0.5f}, {-16, 0}, {190, 50}, 40, {1, 1, 1, 1}, true).halign =
      eng::HAlign::right;
  // Top right: fullness and length, with captions.
  eng::Image& stats = image(e, canvas, "stats_plate", {1, 1}, {-16, -16}, {330, 120}, glass, 20);
  label(e, stats.game_object(), "manpuku_c", "満腹度", {0, 1}, {14, -8}, {120, 44}, 22, {1, 1, 1, 1}, true).halign =
      eng::HAlign::left;
  label(e, stats.game_object(), "manpuku", "50 %", {1, 1}, {-16, -8}, {170, 50}, 36, {1, 1, 1, 1}, true).halign =
      eng::HAlign::right;
  label(e, stats.game_object(), "taicho_c", "Length", {0, 0}, {14, 10}, {120, 44}, 22, {1, 1, 1, 1}, true).halign =
      eng::HAlign::left;
  label(e, stats.game_object(), "taicho", "30.00000 cm", {1, 0}, {-16, 10}, {230, 50}, 30, {1, 1, 1, 1}, true).halign =
      eng::HAlign::right;
  // Bottom right: the menu button and the food gauge.
  button(e, canvas, "menu_b", "MENU", {1, 0}, {-20, 20}, {150, 80}, coral, 30);
  eng::Image& gauge_bg = image(e, canvas, "esa_gage_bg", {1, 0}, {-20, 112}, {230, 22}, glass, 11);
  eng::Image& gauge = image(e, gauge_bg.game_object(), "esa_gage", {0.5f, 0.5f}, {0, 0}, {220, 14}, leaf, 7);
  gauge.fill = eng::FillMode::horizontal;
  gauge.fill_amount = 0.6f;
  // The food tray: five round buttons with count badges.
  eng::Panel& tray = node(e, canvas, "esa_panel", {0.5f, 0}, {0, 16}, {560, 120}).add<eng::Panel>();
  const vec4 food[5] = {{0.95f, 0.95f, 0.95f, 1},
                        {0.92f, 0.25f, 0.25f, 1},
                        {0.25f, 0.45f, 0.95f, 1},
                        {0.98f, 0.85f, 0.25f, 1},
                        {0.35f, 0.8f, 0.35f, 1}};
  for (int i = 0; i < 5; ++i) {
    const std::string n = "esa_b" + std::to_string(i + 1);
    eng::Button& b = button(e, tray.game_object(), n, "", {0, 0.5f}, {24 + 106.0f * float(i), 0}, {88, 88}, food[i]);
    eng::Image& badge = image(e, b.game_object(), n + "_badge", {1, 1}, {8, 8}, {52, 30}, navy, 15);
    label(e, badge.game_object(), n + "_l", std::to_string(3 + i), {0.5f, 0.5f}, {0, 0}, {50, 30}, 20, {1, 1, 1, 1});
  }
}

}  // namespace

std::shared_ptr<eng::Mesh> creature_mesh() {
  // 100 rings of 10 sides: 99 * 10 * 2 + 2 * 10 = 2000 triangles.
  std::vector<eng::mesh::TubeSection> spine;
  constexpr int n = 100;
  const float length = 6;
  for (int i = 0; i < n; ++i) {
    const float u = float(i) / float(n - 1);
    eng::mesh::TubeSection s;
    s.center = {(u - 0.5f) * length, 0.15f * std::sin(u * 9.0f), 0};
    // 3.14159, not pi: the mesh (and so the showcase's pictures) are made with this rounding.
    const float taper = std::sin(3.14159f * std::min(1.0f, u * 1.15f + 0.05f));
    s.half_height = 0.32f * std::max(taper, 0.08f);
    s.half_width = 0.06f * std::max(taper, 0.2f);
    s.color = u > 0.9f ? vec4(0.95f, 0.3f, 0.35f, 1) : vec4(0.9f, 0.92f, 0.96f, 1);
    spine.push_back(s);
  }
  return eng::mesh::tube(spine, 10);
}

void build_showcase(eng::Engine& e, int creatures, bool full_hud) {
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
  bmr.lit = false;
  bmr.cast_depth = false;  // nothing lies behind it: no need to write its depth

  add_shape(e, "shape_sphere", eng::mesh::sphere(1.1f, 24, 32), {-4.2f, 0.6f, 0}, {0, 0, 0}, coral);
  add_shape(e, "shape_box", eng::mesh::box({1.6f, 1.6f, 1.6f}), {-1.2f, -1.2f, 0}, {20, 35, 0}, gold);
  add_shape(e, "shape_torus", eng::mesh::torus(1.0f, 0.35f), {1.8f, 0.8f, 0}, {70, 0, 20}, teal);
  add_shape(e, "shape_ribbon", creature_mesh(), {3.2f, -1.8f, 1}, {0, 20, 8}, {0.85f, 0.9f, 1.0f, 1});
  for (int i = 0; i < creatures; ++i) {
    const float fx = float(i % 6) / 5.0f, fy = float(i / 6 % 5) / 4.0f;
    add_shape(e, "creature_" + std::to_string(i), creature_mesh(), {-9 + 18 * fx, -4 + 8 * fy, 2 + float(i % 3)},
              {0, 15.0f * float(i % 5) - 30, 5.0f * float(i % 4)}, {0.8f + 0.05f * float(i % 4), 0.88f, 0.98f, 1});
  }

  // The canvas.
  eng::GameObject& canvas = e.make_object("showcase_canvas");
  canvas.add<eng::Canvas>();
  canvas.add<eng::UiRect>().stretch();

  eng::Panel& panel = node(e, canvas, "title_panel", {0.5f, 1}, {0, -110}, {560, 150}).add<eng::Panel>();
  label(e, panel.game_object(), "title_ja", "リュウグウノツカイ", {0.5f, 1}, {0, -12}, {520, 70}, 44);
  label(e, panel.game_object(), "title_en", "Oarfish", {0.5f, 0}, {0, 12}, {520, 56}, 34, teal);

  button(e, canvas, "showcase_button", "START", {0, 0}, {40, 40}, {220, 84}, coral, 34);

  image(e, canvas, "fill_back", {0, 0.5f}, {40, 0}, {240, 40}, {0.05f, 0.1f, 0.2f, 0.5f}, 0);
  eng::Image& quarter = image(e, canvas, "fill_quarter", {0, 0.5f}, {40, 0}, {240, 40}, gold, 0);
  quarter.fill = eng::FillMode::horizontal;
  quarter.fill_amount = 0.25f;

  // The sound switch: a round button with an "on" and an "off" mark.
  eng::Button& sb = button(e, canvas, "sound_button", "", {1, 0}, {-40, 150}, {96, 96}, teal);
  eng::Label& on =
      label(e, sb.game_object(), "sound_on", "♪ ON", {0.5f, 0.5f}, {0, 0}, {96, 96}, 24, {1, 1, 1, 1}, true);
  eng::Label& off =
      label(e, sb.game_object(), "sound_off", "OFF", {0.5f, 0.5f}, {0, 0}, {96, 96}, 24, {1, 1, 1, 1}, true);
  off.game_object().set_active(false);  // sound_h_onof shows the mark that fits the setting
  auto& sw = sb.game_object().add<sound_h_onof>();
  sw.on_f = &on.game_object();
  sw.off_f = &off.game_object();
  sw.open_se = sound_template(sound_open);

  eng::GameObject& music = e.make_object("bgm_player");
  auto& bn = music.add<bgm_no>();
  bn.bgm1 = music_template(0);
  bn.bgm2 = music_template(1);
  bn.bgm3 = music_template(2);
  bn.bgm4 = music_template(3);

  if (full_hud) build_hud(e, canvas);
}

void register_showcase(eng::Engine& e) {
  e.register_scene("showcase", [](eng::Engine& en) { build_showcase(en); });
}

}  // namespace content
