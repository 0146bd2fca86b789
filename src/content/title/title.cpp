// The title, "tittle": the oarfish swimming across a deep-blue gradient, the game's name in
// both scripts and a large start button.
#include "content/game_content.h"
#include "content/looks/tank_look.h"
#include "content/scenes.h"
#include "content/showcase/showcase.h"
#include "content/sounds/sounds.h"
#include "content/tank/tank_scene.h"
#include "content/ui/ui_kit.h"
#include "platform/camera.h"
#include "platform/mesh_builders.h"
#include "tank/k_ai1.h"

namespace content {

void build_title(eng::Engine& e) {
  make_tank_camera(e).get<eng::Camera>()->clear_color = {0.02f, 0.08f, 0.2f, 1};
  make_music_player(e);

  eng::GameObject& sky = e.make_object("title_bg");
  sky.transform.local_position = {0, 2, 16};
  add_mesh_part(
      e, sky, "gradient",
      eng::mesh::gradient_quad({140, 80}, {0.10f, 0.42f, 0.66f, 1}, {0.04f, 0.20f, 0.44f, 1}, {0.01f, 0.05f, 0.16f, 1}))
      .lit = false;

  // The oarfish wanders through the title as it does in the tank.
  const TankFx fx = make_tank_fx();
  eng::GameObject* fish = build_oarfish(e, true, fx);
  fish->transform.local_position = {-6, 2, -9.6f};
  fish->transform.local_rotation = eng::euler(0, 90, 0);
  fish->transform.local_scale = eng::vec3(1.3f);
  fish->get<k_ai1>()->f_move_on = true;

  eng::GameObject& ui_root = ui::canvas(e, "title_ui", 0);
  ui::hud_label(e, ui_root, "title_j", "リュウグウノツカイ", {0.5f, 1}, {0, -90}, {1000, 110}, 84);
  ui::hud_label(e, ui_root, "title_e", "Oarfish", {0.5f, 1}, {0, -190}, {800, 70}, 48);
  eng::Button& start = ui::button(e, ui_root, "start", "", {0.5f, 0}, {0, 90}, {360, 110}, ui::coral);
  ui::bilingual(e, start.game_object(), "start_c", "start_j", "はじめる", "start_e", "Start", {0.5f, 0.5f}, {0, 0},
                {360, 60}, 44, true);
  // Until the scene flow has its loading screens, the start button goes straight to the tank.
  start.on_click.push_back([&e] {
    if (eng::GameObject* s = e.find("score")) e.instantiate(sound_template(sound_open), s);
    e.load_scene("main_s");
  });
}

void register_scenes(eng::Engine& e) {
  e.register_scene("tittle", build_title);
  e.register_scene("main_s", build_tank);
}

}  // namespace content
