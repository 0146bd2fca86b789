// The tank, "main_s": camera and tank controller, the tank's walls and tap surface, the
// creature, food and background templates, and the HUD, whose panels (one file each) make
// every label, panel and control the tank's behaviours look up and wire them into their fields.
#include "content/tank/tank_scene.h"

#include "content/looks/palette.h"
#include "content/looks/tank_look.h"
#include "content/sounds/sounds.h"
#include "menus/ui_col.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "scenes/auto_p.h"
#include "scenes/bgm_no.h"
#include "scenes/sound_onoff.h"
#include "tank/fin_hani.h"
#include "tank/haichi.h"
#include "tank/tank_layers.h"

namespace content {

namespace {

using eng::vec3;

// Invisible walls keep the creatures in the water (on a layer taps pass through); a trigger
// sheet on the swimming plane catches taps on open water.
void build_walls(eng::Engine& e) {
  eng::GameObject& tank = e.make_object("tank");
  struct Wall {
    const char* name;
    vec3 center, size;
  };
  const Wall walls[] = {{"floor", {0, -3.9f, -3}, {40, 1.2f, 30}},   {"surface", {0, 7.9f, -3}, {40, 1.2f, 30}},
                        {"wall_l", {-14.4f, 2, -3}, {1.2f, 14, 30}}, {"wall_r", {14.4f, 2, -3}, {1.2f, 14, 30}},
                        {"glass", {0, 2, -13.6f}, {40, 14, 1.2f}},   {"back", {0, 2, 6.6f}, {40, 14, 1.2f}}};
  for (const Wall& w : walls) {
    eng::GameObject& o = e.make_object(w.name, &tank);
    o.transform.local_position = w.center;
    auto& box = o.add<eng::BoxCollider>();
    box.size = w.size;
    box.layer = tank_wall_layer;
  }
  eng::GameObject& water = e.make_object("water", &tank);
  water.transform.local_position = {0, 1.9f, -9.6f};
  auto& sheet = water.add<eng::BoxCollider>();
  sheet.size = {30, 12, 0.2f};
  sheet.is_trigger = true;
}

void build_templates(haichi& h) {
  const TankFx fx = make_tank_fx();
  h.k_01 = {oarfish_name(Growth::young), [fx](eng::Engine& e) { return build_oarfish(e, Growth::young, fx); }};
  h.k_02 = {oarfish_name(Growth::grown), [fx](eng::Engine& e) { return build_oarfish(e, Growth::grown, fx); }};
  eng::Template* companions[] = {&h.k_01_2, &h.k_02_2, &h.k_03_2, &h.k_04_2,
                                 &h.k_05_2, &h.k_06_2, &h.k_07_2, &h.k_08_2};
  for (int k = 1; k <= 8; ++k)
    *companions[k - 1] = {companion_name(k), [fx, k](eng::Engine& e) { return build_companion(e, k, fx); }};
  eng::Template* backgrounds[] = {&h.bg01, &h.bg02, &h.bg03, &h.bg04, &h.bg05,
                                  &h.bg06, &h.bg07, &h.bg08, &h.bg09, &h.bg10};
  for (int n = 0; n <= 9; ++n)
    *backgrounds[n] = {background_name(n), [n](eng::Engine& e) { return build_background(e, n); }};
  eng::Template* food[] = {&h.esa_why, &h.esa_red, &h.esa_blue, &h.esa_yell, &h.esa_green};
  for (int k = 1; k <= 5; ++k) *food[k - 1] = {food_name(k), [fx, k](eng::Engine& e) { return build_food(e, k, fx); }};
  h.tuch_eff = fx.touch;
  h.water_se = sound_template(sound_splash);
  h.tap_se = sound_template(sound_tap);
}

// Held upright (or in any window too narrow for the wide rows), the food tray would lie under
// the feeding and menu buttons: it goes up above them and the food gauge, the video above the
// tray, and the top row's plates shrink together when even 720 units are too narrow for them.
// The bottom left corner stays free for the banner either way.
void lay_out_narrow(eng::GameObject& hud, eng::GameObject& top) {
  auto& narrow = hud.add<ui::narrow_layout>();
  const auto place = [&](eng::GameObject& parent, const char* name, const ui::NarrowPlace& p) {
    if (eng::GameObject* o = parent.transform.find_child(name)) narrow.add(*o, p);
  };
  place(top, "esa_ui", {.anchor = ui::bottom, .pos = {0, 184}, .fit_width = 700});
  place(top, "more_game", {.anchor = ui::bottom_left, .pos = {18, 336}});
  // The top row as built, only shrunk: its plates' places from their corners.
  for (const char* plate : {"point_plate", "kurage_dashi", "k_name", "status"})
    if (eng::GameObject* o = top.transform.find_child(plate); o && o->get<eng::UiRect>()) {
      const eng::UiRect& r = *o->get<eng::UiRect>();
      narrow.add(*o, {.anchor = r.pivot, .pos = r.anchored_position, .fit_width = 720, .fit_pos = true});
    }
}

}  // namespace

eng::GameObject& make_tank_camera(eng::Engine& e) {
  eng::GameObject& cam = e.make_object("Main Camera");
  cam.tag = "MainCamera";
  cam.transform.local_position = tank_camera_position;
  auto& camera = cam.add<eng::Camera>();
  camera.field_of_view = 60;
  camera.near_clip = 0.5f;
  camera.far_clip = 120;
  camera.clear_color = {0.04f, 0.22f, 0.36f, 1};
  cam.add<sound_onoff>();  // applies the sound switch when the scene starts
  return cam;
}

void build_tank(eng::Engine& e) {
  eng::GameObject& cam = make_tank_camera(e);
  haichi& h = cam.add<haichi>();
  bgm_no& music = *make_music_player(e).get<bgm_no>();
  build_walls(e);
  build_templates(h);

  eng::GameObject& hud = ui::canvas(e, {.name = "hud"});
  // The touch area under every control: taps that reach it are taps on the tank.
  eng::GameObject& touch = ui::fill(e, hud, {.name = "fin_hani"});
  touch.add<eng::Image>().color = palette::clear;
  touch.add<eng::ClickTarget>();
  h.fin_hani = &touch.add<fin_hani>();

  ui_col& colours = hud.add<ui_col>();
  h.ui_col = &colours;
  // The growth report's holder: the hunger timer hides it when the oarfish has starved.
  auto& away = ui::fill(e, hud, {.name = "auto_p"}).add<auto_p>();

  // The plates and controls, which the viewing mode hides together.
  TankLinks links;
  eng::GameObject& top = ui::fill(e, hud, {.name = "ui_top"});
  links.ui_top = &top;
  const TankScene on_top{e, top, h, colours, away, links, music};
  build_points(on_top);
  build_population(on_top);
  build_name_label(on_top, top);
  build_status(on_top);
  build_food_tray(on_top);
  build_controls(on_top);
  build_video(on_top, top);

  const TankScene s{e, hud, h, colours, away, links, music};
  build_starved(s);
  build_grew_away(s);
  build_menu(s);
  build_hints(s);
  // Each hint announces itself with the panels' opening click.
  for (eng::GameObject* hint : {h.tuto1, h.tuto2, h.tuto6, h.tuto7, h.tuto8, h.tuto9, h.tuto10})
    if (hint) add_panel_sound(e, *hint, sound_open);
  build_escape(s);
  lay_out_narrow(hud, top);
}

}  // namespace content
