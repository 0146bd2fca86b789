// The result screen: the pool seen from above behind a results card; four numbers shown by
// label_m2 ("score_s0" catch, "score_b0" best, "score_g0" points earned, "score_gt" points in
// all) and the button back to the tank, "start3", which the button dispatcher acts on by its
// name.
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
  eng::Panel& card = ui::panel(e, hud, {.name = "kekka", .pos = {0, 20}, .size = {720, 520}});
  eng::GameObject& box = card.game_object();
  ui::bilingual(e, box,
                {.text = result_text("kekka_t"),
                 .name_j = "kekka_j",
                 .name_e = "kekka_e",
                 .anchor = ui::top,
                 .pos = {0, -30},
                 .size = {680, 64},
                 .font = 44});
  struct Row {
    const char* caption;
    const char* value;
    eng::vec4 colour;
    float font;
  };
  const Row rows[] = {{"score_s_c", "score_s0", palette::coral, 56},
                      {"score_g_c", "score_g0", palette::gold, 56},
                      {"score_b_c", "score_b0", palette::navy, 40},
                      {"score_t_c", "score_gt", palette::navy, 40}};
  float y = 120;
  for (const Row& r : rows) {
    ui::bilingual(e, box,
                  {.text = result_text(r.caption),
                   .name_j = std::string(r.caption) + "_j",
                   .name_e = std::string(r.caption) + "_e",
                   .pos = {-150, y},
                   .size = {340, 50},
                   .font = 28,
                   .align = eng::HAlign::left});
    eng::Label& v = ui::label(e, box,
                              {.name = r.value,
                               .text = "0",
                               .pos = {190, y},
                               .size = {260, 70},
                               .font = r.font,
                               .color = r.colour,
                               .align = eng::HAlign::right});
    v.game_object().add<label_m2>();
    y -= 72;
  }
  eng::Button& back = ui::button(
      e, box, {.name = "start3", .anchor = ui::bottom, .pos = {0, 34}, .size = {360, 90}, .color = palette::leaf});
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
    back.game_object().add<push_ui>();
  } else {
    eng::Engine* en = &e;
    back.on_click.push_back([en] { en->load_scene("main_s"); });
  }
}

}  // namespace content
