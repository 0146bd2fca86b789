// The tank, "main_s": camera and tank controller, the tank's walls and tap surface, the
// creature, food and background templates, and the HUD with every label, panel and control
// the tank's behaviours look up, wired into their fields.
#include "content/tank/tank_scene.h"

#include "content/looks/tank_look.h"
#include "content/sounds/sounds.h"
#include "content/ui/ui_kit.h"
#include "menus/k_k_hyouji.h"
#include "menus/ui_col.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "scenes/ScoreTextScript.h"
#include "scenes/auto_p.h"
#include "scenes/bgm_no.h"
#include "scenes/score_label.h"
#include "scenes/sound_onoff.h"
#include "state/score.h"
#include "tank/esa_c.h"
#include "tank/esa_gage.h"
#include "tank/fin_hani.h"
#include "tank/haichi.h"
#include "timers/tes_timer2.h"
#include "timers/tes_timer3.h"
#include "timers/tes_timer4.h"

namespace content {

namespace {

using eng::vec2;
using eng::vec3;
using eng::vec4;

eng::Label* label_of(eng::GameObject& holder, const std::string& child) {
  eng::GameObject* c = holder.transform.find_child(child);
  return c ? c->get<eng::Label>() : nullptr;
}

// Invisible walls keep the creatures in the water; a trigger sheet on the swimming plane
// catches taps on open water.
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
    o.add<eng::BoxCollider>().size = w.size;
  }
  eng::GameObject& water = e.make_object("water", &tank);
  water.transform.local_position = {0, 1.9f, -9.6f};
  auto& sheet = water.add<eng::BoxCollider>();
  sheet.size = {30, 12, 0.2f};
  sheet.is_trigger = true;
}

void build_templates(haichi& h) {
  const TankFx fx = make_tank_fx();
  h.k_01 = {oarfish_name(false), [fx](eng::Engine& e) { return build_oarfish(e, false, fx); }};
  h.k_02 = {oarfish_name(true), [fx](eng::Engine& e) { return build_oarfish(e, true, fx); }};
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

// Top left: the points and the tank's population.
void build_points(eng::Engine& e, eng::GameObject& hud, ui_col& colours) {
  eng::GameObject& plate = ui::image(e, hud, "point_plate", {0, 1}, {18, -14}, {290, 92}, ui::glass, 22).game_object();
  eng::GameObject& cap = ui::bilingual(e, plate, "point_c", "point_j", "ポイント", "point_e", "Points", {0, 1},
                                       {18, -6}, {200, 34}, 22, true, eng::HAlign::left);
  eng::Label& value = ui::hud_label(e, plate, "point", "0", {0, 0}, {18, 6}, {260, 50}, 40, eng::HAlign::left);
  value.game_object().add<score_label>();
  colours.point_j = label_of(cap, "point_j");
  colours.point_e = label_of(cap, "point_e");
  colours.point = &value;

  eng::GameObject& tank = ui::image(e, hud, "kurage_dashi", {0, 1}, {18, -114}, {290, 46}, ui::glass, 18).game_object();
  eng::GameObject& tcap = ui::bilingual(e, tank, "shiiku_c", "shiku_jp", "なかま", "shiiku_e", "Friends", {0, 0.5f},
                                        {16, 0}, {120, 34}, 22, true, eng::HAlign::left);
  eng::Label& count = ui::hud_label(e, tank, "shiiku_m", "0", {1, 0.5f}, {-96, 0}, {60, 34}, 26, eng::HAlign::right);
  eng::Label& slash = ui::hud_label(e, tank, "shiku_", "/", {1, 0.5f}, {-72, 0}, {24, 34}, 26);
  eng::Label& max = ui::hud_label(e, tank, "shiiku_e2", "8", {1, 0.5f}, {-16, 0}, {56, 34}, 26, eng::HAlign::left);
  auto& load = tank.add<k_k_hyouji>();
  load.suisou_l = &count;
  load.suisou_max = &max;
  colours.shiku_jp = label_of(tcap, "shiku_jp");
  colours.shiiku_e = label_of(tcap, "shiiku_e");
  colours.shiiku_m = &count;
  colours.shiku_ = &slash;
  colours.shiiku_e2 = &max;
}

// Top right: fullness and body length, with the timers that compute them.
void build_status(eng::Engine& e, eng::GameObject& hud, ui_col& colours, haichi& h, auto_p& away) {
  eng::GameObject& plate = ui::image(e, hud, "status", {1, 1}, {-18, -14}, {380, 128}, ui::glass, 22).game_object();
  eng::GameObject& full = ui::bilingual(e, plate, "manpuku_c", "manpuku_j", "満腹度", "manpuku_e", "Fullness", {0, 1},
                                        {18, -10}, {170, 50}, 24, true, eng::HAlign::left);
  eng::Label& fv = ui::hud_label(e, plate, "manpuku", "50", {1, 1}, {-58, -10}, {170, 50}, 36, eng::HAlign::right);
  eng::Label& fp = ui::hud_label(e, plate, "manpuku_p", "%", {1, 1}, {-18, -10}, {40, 50}, 26, eng::HAlign::left);
  eng::GameObject& len = ui::bilingual(e, plate, "taicho_c", "taicho_j", "体長", "taicho_e", "Length", {0, 0}, {18, 12},
                                       {130, 50}, 24, true, eng::HAlign::left);
  eng::Label& lv = ui::hud_label(e, plate, "taicho", "30.00000", {1, 0}, {-58, 12}, {230, 50}, 32, eng::HAlign::right);
  eng::Label& lp = ui::hud_label(e, plate, "taicho_p", "cm", {1, 0}, {-14, 12}, {44, 50}, 22, eng::HAlign::left);
  auto& hunger = fv.game_object().add<tes_timer3>();
  hunger.haichi = &h;
  hunger.auto_p = &away.game_object();
  auto& growth = lv.game_object().add<tes_timer4>();
  growth.haichi = &h;
  growth.auto_p = &away;
  growth.score_t_pos = &plate;
  growth.score_ti = {"score_t", [](eng::Engine& en) {
                       eng::GameObject& o = en.make_object("score_t");
                       o.add<eng::UiRect>().place({1, 0}, {-60, -34}, {120, 40});
                       eng::Label& l = o.add<eng::Label>();
                       l.font_size = 30;
                       l.outline = true;
                       l.color = ui::white;
                       l.wrap = false;
                       o.add<ScoreTextScript>();  // fades out
                       return &o;
                     }};
  h.tes_timer3 = &hunger;
  colours.manpuku = &fv;
  colours.manpuku_p = &fp;
  colours.manpuku_j = label_of(full, "manpuku_j");
  colours.manpuku_e = label_of(full, "manpuku_e");
  colours.taicho = &lv;
  colours.taicho_p = &lp;
  colours.taicho_j = label_of(len, "taicho_j");
  colours.taicho_e = label_of(len, "taicho_e");
}

// The tray of five round food buttons, each with its colour mark, empty mark and count badge.
void build_food_tray(eng::Engine& e, eng::GameObject& hud, haichi& h) {
  eng::Panel& tray = ui::panel(e, hud, "esa_ui", {0.5f, 0}, {0, 14}, {660, 134});
  tray.corner_radius = 40;
  h.esa_ui = &tray.game_object();
  h.esa_window = &tray.game_object();
  struct Row {
    const char* button;
    vec4 colour;
    eng::GameObject** by;
    eng::GameObject** bn;
    eng::Label** count;
    eng::Label** limit;
  };
  const Row rows[] = {
      {"w_wh", {0.97f, 0.97f, 0.95f, 1}, &h.esa_why_by, &h.esa_why_bn, &h.esa_w_l, &h.esa_max_w},
      {"w_red", {0.93f, 0.27f, 0.27f, 1}, &h.esa_red_by, &h.esa_red_bn, &h.esa_r_l, &h.esa_max_r},
      {"w_blue", {0.27f, 0.52f, 0.96f, 1}, &h.esa_blue_by, &h.esa_blue_bn, &h.esa_b_l, &h.esa_max_b},
      {"w_yell", {0.99f, 0.83f, 0.22f, 1}, &h.esa_yell_by, &h.esa_yell_bn, &h.esa_y_l, &h.esa_max_y},
      {"w_green", {0.36f, 0.80f, 0.40f, 1}, &h.esa_green_by, &h.esa_green_bn, &h.esa_g_l, &h.esa_max_g}};
  const char* stems[] = {"esa_why", "esa_red", "esa_blue", "esa_yell", "esa_green"};
  for (int i = 0; i < 5; ++i) {
    const Row& r = rows[i];
    eng::GameObject& b = ui::node(e, tray.game_object(), r.button, {0.5f, 0.5f}, {-252.0f + 126 * i, 0}, {108, 108});
    eng::Image& disc = b.add<eng::Image>();
    disc.color = {0.86f, 0.91f, 0.95f, 1};
    disc.corner_radius = 54;
    disc.shadow = true;
    b.add<eng::Button>();
    b.add<esa_c>().haichi = &h;
    // Available: a glowing pellet of the food's colour.
    eng::Image& by = ui::image(e, b, std::string(stems[i]) + "_by", {0.5f, 0.5f}, {0, 0}, {70, 70}, r.colour, 35);
    by.raycast_target = false;
    eng::Image& shine = ui::image(e, by.game_object(), "shine", {0.5f, 0.5f}, {-12, 14}, {22, 16}, {1, 1, 1, 0.7f}, 8);
    shine.raycast_target = false;
    // Empty: a grey ring with a cross.
    eng::Image& bn =
        ui::image(e, b, std::string(stems[i]) + "_bn", {0.5f, 0.5f}, {0, 0}, {70, 70}, {0.62f, 0.66f, 0.72f, 0.9f}, 35);
    bn.raycast_target = false;
    ui::label(e, bn.game_object(), "x", "×", {0.5f, 0.5f}, {0, 2}, {70, 70}, 44, ui::white);
    bn.game_object().set_active(false);
    // Count badge: stock / limit.
    eng::Image& badge = ui::image(e, b, "badge", {1, 1}, {10, 8}, {74, 36}, ui::navy, 18);
    badge.raycast_target = false;
    eng::Label& count = ui::label(e, badge.game_object(), std::string(stems[i]) + "_l", "0", {0, 0.5f}, {6, 0},
                                  {28, 32}, 24, ui::white, eng::HAlign::right);
    ui::label(e, badge.game_object(), "slash", "/", {0.5f, 0.5f}, {2, 0}, {14, 32}, 18, {0.8f, 0.86f, 0.95f, 1});
    eng::Label& limit = ui::label(e, badge.game_object(), std::string(stems[i]) + "_max", "4", {1, 0.5f}, {-6, 0},
                                  {26, 32}, 18, {0.8f, 0.86f, 0.95f, 1}, eng::HAlign::left);
    *r.by = &by.game_object();
    *r.bn = &bn.game_object();
    *r.count = &count;
    *r.limit = &limit;
  }
}

// Bottom right: the menu button, the feeding button, the food gauge and the cooldown display.
void build_controls(eng::Engine& e, eng::GameObject& hud, haichi& h) {
  eng::Button& config = ui::button(e, hud, "config", "", {1, 0}, {-18, 16}, {104, 104}, ui::coral);
  ui::bilingual(e, config.game_object(), "config_c", "config_j", "メニュー", "config_e", "Menu", {0.5f, 0.5f}, {0, 0},
                {104, 40}, 22, true);
  eng::Button& bust = ui::button(e, hud, "bust", "", {1, 0}, {-136, 16}, {104, 104}, ui::gold);
  ui::bilingual(e, bust.game_object(), "bust_c", "bust_j", "エサ", "bust_e", "Feed", {0.5f, 0.5f}, {0, 0}, {104, 40},
                24, true);
  h.esa = &bust.game_object();

  eng::GameObject& gauge = ui::image(e, hud, "gage_back", {1, 0}, {-18, 132}, {222, 20}, ui::glass, 10).game_object();
  eng::Image& fill = ui::image(e, gauge, "esa_gage", {0.5f, 0.5f}, {0, 0}, {214, 12}, ui::leaf, 6);
  fill.fill = eng::FillMode::horizontal;
  fill.game_object().add<esa_gage>();

  eng::GameObject& timer = ui::image(e, hud, "timmer", {1, 0}, {-136, 16}, {104, 104}, ui::glass, 52).game_object();
  eng::Label& tl = ui::hud_label(e, timer, "timmer_l", "0:00:00", {0.5f, 0.5f}, {0, 0}, {104, 40}, 22);
  auto& cooldown = tl.game_object().add<tes_timer2>();
  cooldown.haichi = &h;
  h.tes_timer2 = &cooldown;
  h.timmer = &timer;
  timer.set_active(false);
  h.timmer_off = &ui::node(e, hud, "timmer_off", {1, 0}, {-136, 16}, {104, 104});

  eng::Button& cap = ui::button(e, hud, "cap_b", "", {1, 0.5f}, {-18, 0}, {88, 88}, ui::teal);
  ui::label(e, cap.game_object(), "cap_i", "◉", {0.5f, 0.5f}, {0, 2}, {88, 88}, 40, ui::white);
  h.cap_b = &cap.game_object();
  cap.game_object().set_active(false);
}

// Popups: starvation with the revive control, and the growth while the game was closed.
void build_popups(eng::Engine& e, eng::GameObject& hud, haichi& h, auto_p& away) {
  eng::GameObject& report = away.game_object();
  eng::GameObject& dead = ui::popup(e, hud, "shibou_ui", {640, 340});
  eng::GameObject& box = *dead.transform.find_child("box");
  ui::bilingual(e, box, "shibou_t", "shibou_j", "おなかがすいて動かなくなりました…", "shibou_e",
                "Your oarfish starved…", {0.5f, 1}, {0, -40}, {600, 60}, 34, false);
  ui::bilingual(e, box, "shibou_s", "shibou_sj", "もう一度、小さな命から育てましょう。", "shibou_se",
                "Raise a new little one from the start.", {0.5f, 0.5f}, {0, 10}, {600, 50}, 24, false);
  eng::Button& revive = ui::button(e, box, "hukatu", "", {0.5f, 0}, {0, 34}, {300, 84}, ui::leaf);
  ui::bilingual(e, revive.game_object(), "hukatu_c", "hukatu_j", "生き返らせる", "hukatu_e", "Revive", {0.5f, 0.5f},
                {0, 0}, {300, 50}, 30, true);
  h.shibou_ui = &dead;
  dead.set_active(false);

  eng::GameObject& grew = ui::popup(e, report, "au_p", {620, 330});
  eng::GameObject& gbox = *grew.transform.find_child("box");
  ui::bilingual(e, gbox, "au_t", "au_j", "留守の間に大きくなりました！", "au_e", "It grew while you were away!",
                {0.5f, 1}, {0, -40}, {580, 60}, 32, false);
  eng::Label& amount =
      ui::label(e, gbox, "au_label", "0.00000", {0.5f, 0.5f}, {-30, 14}, {380, 80}, 56, ui::coral, eng::HAlign::right);
  ui::label(e, gbox, "au_unit", "cm", {0.5f, 0.5f}, {200, 10}, {80, 60}, 30, ui::navy, eng::HAlign::left);
  eng::Button& ok = ui::button(e, gbox, "retun_kou", "OK", {0.5f, 0}, {0, 30}, {220, 76}, ui::coral, 32);
  // Until the menu buttons have their dispatcher, the OK button closes the report itself.
  ok.on_click.push_back([&grew, &e] {
    grew.set_active(false);
    if (score* s = find_score(e)) s->b_rock = false;
  });
  away.au_p = &grew;
  away.label2 = &amount;
  grew.set_active(false);
}

}  // namespace

eng::GameObject& make_tank_camera(eng::Engine& e) {
  eng::GameObject& cam = e.make_object("Main Camera");
  cam.tag = "MainCamera";
  cam.transform.local_position = {0, 1.9f, -26};
  auto& camera = cam.add<eng::Camera>();
  camera.field_of_view = 60;
  camera.near_clip = 0.5f;
  camera.far_clip = 120;
  camera.clear_color = {0.04f, 0.22f, 0.36f, 1};
  cam.add<sound_onoff>();  // applies the sound switch when the scene starts
  return cam;
}

eng::GameObject& make_music_player(eng::Engine& e) {
  eng::GameObject& o = e.make_object("bgm_player");
  auto& player = o.add<bgm_no>();
  eng::Template* tracks[] = {&player.bgm1, &player.bgm2, &player.bgm3, &player.bgm4};
  for (int t = 0; t < music_track_count; ++t) *tracks[t] = music_template(t);
  return o;
}

void build_tank(eng::Engine& e) {
  eng::GameObject& cam = make_tank_camera(e);
  haichi& h = cam.add<haichi>();
  make_music_player(e);
  build_walls(e);
  build_templates(h);

  eng::GameObject& hud = ui::canvas(e, "hud", 0);
  // The touch area under every control: taps that reach it are taps on the tank.
  eng::GameObject& touch = ui::fill(e, hud, "fin_hani");
  touch.add<eng::Image>().color = ui::clear;
  touch.add<eng::ClickTarget>();
  h.fin_hani = &touch.add<fin_hani>();

  ui_col& colours = hud.add<ui_col>();
  h.ui_col = &colours;
  // The growth report's holder: the hunger timer hides it when the oarfish has starved.
  auto& away = ui::fill(e, hud, "auto_p").add<auto_p>();
  build_points(e, hud, colours);
  build_status(e, hud, colours, h, away);
  build_food_tray(e, hud, h);
  build_controls(e, hud, h);
  build_popups(e, hud, h, away);
  build_tank_hints(e, hud, h);
}

}  // namespace content
