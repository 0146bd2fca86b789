// The title, "tittle": the oarfish swimming across a deep-blue gradient, the game's name in
// both scripts and a large start button.
#include "content/title/title.h"

#include "content/looks/tank_look.h"
#include "content/sounds/sounds.h"
#include "content/tank/tank_scene.h"
#include "menus/push_ui.h"
#include "platform/camera.h"
#include "platform/mesh_builders.h"
#include "tank/k_ai1.h"

namespace content {

using ui::TextLook;

// The objects made here stay with the engine and nothing is handed back, so what happens after the
// build comes from the components added on the way: the music player, the fish's k_ai1 and the
// push_ui on each of the two buttons.
void build_title(eng::Engine& e) {
  make_tank_camera(e).get<eng::Camera>()->clear_color = {0.02f, 0.08f, 0.2f, 1};
  make_music_player(e);

  // The quad stands at z 16 and the fish at z -9.6, so 25.6 units lie between them and the fish
  // has room to move in front of it. It is unlit so that its three colours appear as given,
  // whatever light the scene has.
  eng::GameObject& sky = e.make_object("title_bg");
  sky.transform.local_position = {0, 2, 16};
  add_mesh_part(
      e, sky, "gradient",
      eng::mesh::gradient_quad({140, 80}, {0.10f, 0.42f, 0.66f, 1}, {0.04f, 0.20f, 0.44f, 1}, {0.01f, 0.05f, 0.16f, 1}))
      .lit = false;

  // The oarfish wanders through the title as it does in the tank.
  const TankFx fx = make_tank_fx();
  eng::GameObject* fish = build_oarfish(e, Growth::grown, fx);
  fish->transform.local_position = {-6, 2, -9.6f};
  fish->transform.local_rotation = eng::euler(0, 90, 0);
  fish->transform.local_scale = eng::vec3(1.3f);
  fish->get<k_ai1>()->f_move_on = true;

  eng::GameObject& ui_root = ui::canvas(e, {.name = "title_ui"});
  // Both title labels read the same table entry. They are plain labels and not a ui::bilingual
  // pair, because the title shows both languages at once, while a pair is handed to
  // UISpriteLocalize.
  const ui::Text& name = title_text("title");
  ui::label(e, ui_root,
            {.name = "title_j",
             .text = name.ja,
             .anchor = ui::top,
             .pos = {0, -90},
             .size = {1000, 110},
             .font = 84,
             .look = TextLook::over_scene});
  ui::label(e, ui_root,
            {.name = "title_e",
             .text = name.en,
             .anchor = ui::top,
             .pos = {0, -190},
             .size = {800, 70},
             .font = 48,
             .look = TextLook::over_scene});
  // No caption is passed, so ui::button adds no label of its own and the bilingual pair below is
  // the only text on it.
  eng::Button& start = ui::button(
      e, ui_root, {.name = "start", .anchor = ui::bottom, .pos = {0, 90}, .size = {360, 110}, .color = palette::coral});
  ui::bilingual(e, start.game_object(),
                {.text = title_text("start_c"),
                 .name_j = "start_j",
                 .name_e = "start_e",
                 .size = {360, 60},
                 .font = 44,
                 .look = TextLook::over_scene});
  // Through the dispatcher, to the loading screen.
  start.game_object().add<push_ui>().open_se = sound_template(sound_open);
  // The privacy policy, while no menu holds the screen.
  eng::Button& privacy = ui::text_button(e, ui_root,
                                         {.name = "privacy",
                                          .text = title_text("privacy_c"),
                                          .anchor = ui::bottom_right,
                                          .pos = {-20, 20},
                                          .size = {260, 64},
                                          .color = palette::teal,
                                          .font = 24});
  // text_button has already made both labels, so only the click component and its sound are left
  // to add.
  privacy.game_object().add<push_ui>().open_se = sound_template(sound_open);
}

}  // namespace content
