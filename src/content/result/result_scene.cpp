// The result screen: the pool seen from above behind a solid results card; four numbers shown
// by label_m2 ("score_s0" catch and "score_g0" points earned, large on their tiles; "score_b0"
// best and "score_gt" points in all below) and the button back to the tank, "start3", which
// the button dispatcher acts on by its name.
#include "content/result/result_scene.h"

#include "content/looks/pool_look.h"
#include "content/sounds/sounds.h"
#include "content/sukui/sukui_scene.h"
#include "menus/push_ui.h"
#include "platform/camera.h"
#include "scenes/label_m2.h"
#include "scenes/sound_onoff.h"

namespace content {

using ui::TextLook;

namespace {

// A palette colour laid thinly over the card.
eng::vec4 tinted(eng::vec4 c, float amount) { return {c.r, c.g, c.b, amount}; }

}  // namespace

void build_result(eng::Engine& e) {
  eng::GameObject& cam = e.make_object("Main Camera");
  cam.tag = "MainCamera";
  cam.transform.local_position = pool_camera_position;
  cam.transform.local_rotation = eng::look_rotation(pool_camera_target - pool_camera_position);
  auto& camera = cam.add<eng::Camera>();
  camera.field_of_view = pool_camera_fov;
  camera.near_clip = 0.5f;
  camera.far_clip = 80;
  camera.clear_color = {0.55f, 0.78f, 0.72f, 1};
  cam.add<sound_onoff>();
  make_music_player(e);
  build_pool(e);
  // A few goldfish swimming by behind the card.
  for (int i = 0; i < 10; ++i) {
    eng::GameObject* f = build_kin(e, i % 4);
    f->transform.local_position = {-5.0f + float(i), 0.8f, -11.5f + float(i % 5)};
  }
  e.make_object("ene_all");  // the fish look it up

  eng::GameObject& hud = ui::canvas(e, {.name = "hud"});
  // The card is a solid sheet: the pool stays at its edges, never behind the numbers.
  eng::Panel& card = ui::panel(e, hud, {.name = "kekka", .pos = {0, 24}, .size = {760, 560}});
  card.color.a = 1;
  eng::GameObject& box = card.game_object();
  eng::Image& band = ui::image(e, box,
                               {.name = "kekka_band",
                                .anchor = ui::top,
                                .pos = {0, -16},
                                .size = {728, 88},
                                .color = palette::teal,
                                .corner = 14,
                                .pointer = ui::Pointer::passes});
  ui::bilingual(e, band.game_object(),
                {.text = result_text("kekka_t"),
                 .name_j = "kekka_j",
                 .name_e = "kekka_e",
                 .size = {700, 64},
                 .font = 44,
                 .look = TextLook::over_scene});

  // The play's own numbers, large on two tiles; the best catch and the points in all below.
  const eng::vec4 tile_tint = tinted(palette::teal, 0.12f);
  struct Tile {
    const char* caption;
    const char* value;
    float x;
    eng::vec4 colour;
  };
  for (const Tile& t :
       {Tile{"score_s_c", "score_s0", -182, palette::coral}, Tile{"score_g_c", "score_g0", 182, palette::gold}}) {
    eng::Image& tile = ui::image(e, box,
                                 {.name = std::string(t.value) + "_tile",
                                  .pos = {t.x, 62},
                                  .size = {344, 170},
                                  .color = tile_tint,
                                  .corner = 16,
                                  .pointer = ui::Pointer::passes});
    ui::bilingual(e, tile.game_object(),
                  {.text = result_text(t.caption),
                   .name_j = std::string(t.caption) + "_j",
                   .name_e = std::string(t.caption) + "_e",
                   .anchor = ui::top,
                   .pos = {0, -14},
                   .size = {320, 44},
                   .font = 28});
    eng::Label& v = ui::label(e, tile.game_object(),
                              {.name = t.value,
                               .text = "0",
                               .pos = {0, -20},
                               .size = {320, 96},
                               .font = 76,
                               .look = TextLook::over_scene,
                               .color = t.colour});
    v.game_object().add<label_m2>();
  }
  ui::image(e, box,
            {.name = "kekka_rows",
             .pos = {0, -96},
             .size = {728, 108},
             .color = tile_tint,
             .corner = 16,
             .pointer = ui::Pointer::passes});
  struct Row {
    const char* caption;
    const char* value;
    float y;
  };
  for (const Row& r : {Row{"score_b_c", "score_b0", -70}, Row{"score_t_c", "score_gt", -122}}) {
    ui::bilingual(e, box,
                  {.text = result_text(r.caption),
                   .name_j = std::string(r.caption) + "_j",
                   .name_e = std::string(r.caption) + "_e",
                   .pos = {-150, r.y},
                   .size = {380, 46},
                   .font = 28,
                   .align = eng::HAlign::left});
    eng::Label& v = ui::label(
        e, box,
        {.name = r.value, .text = "0", .pos = {200, r.y}, .size = {260, 50}, .font = 36, .align = eng::HAlign::right});
    v.game_object().add<label_m2>();
  }
  eng::Button& back = ui::button(
      e, box, {.name = "start3", .anchor = ui::bottom, .pos = {0, 24}, .size = {360, 84}, .color = palette::leaf});
  ui::bilingual(e, back.game_object(),
                {.text = result_text("start3_c"),
                 .name_j = "start3_j",
                 .name_e = "start3_e",
                 .size = {340, 50},
                 .font = 32,
                 .look = TextLook::over_scene});
  build_result_hints(e, hud);
  // The dispatcher goes back through the loading screen "load2"; a game without that screen
  // goes straight to the tank.
  if (e.has_scene("load2")) {
    back.game_object().add<push_ui>().open_se = sound_template(sound_open);
  } else {
    eng::Engine* en = &e;
    back.on_click.push_back([en] { en->load_scene("main_s"); });
  }
}

}  // namespace content
