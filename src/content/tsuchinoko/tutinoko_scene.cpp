// The tsuchinoko game, "tutinoko": camera, the sunny field with its nine burrows, the
// controller "tutinoko_m" with the figure template (one figure in six is the forbidden old one),
// and the HUD, whose panels (one builder each) make every label and picture the controller shows
// and wire them into its fields.
#include "content/tsuchinoko/tutinoko_scene.h"

#include "content/looks/tank_look.h"
#include "content/sounds/sounds.h"
#include "platform/camera.h"
#include "scenes/sound_onoff.h"
#include "tsuchinoko/tutinoko_m.h"

namespace content {

namespace {

// Settings.
constexpr eng::vec3 camera_position{0, 7.6f, -12.2f};
constexpr eng::vec3 camera_target{0, 0.6f, 0.6f};
constexpr int forbidden_one_in = 6;
constexpr float text_scale = 0.4f;  // the floating "+N" at the figures' distance

}  // namespace

void build_tutinoko(eng::Engine& e) {
  eng::GameObject& cam = e.make_object("Main Camera");
  cam.tag = "MainCamera";
  cam.transform.local_position = camera_position;
  cam.transform.local_rotation = eng::look_rotation(camera_target - camera_position);
  auto& camera = cam.add<eng::Camera>();
  camera.field_of_view = 50;
  camera.near_clip = 0.5f;
  camera.far_clip = 120;
  camera.clear_color = {0.55f, 0.80f, 0.98f, 1};
  cam.add<sound_onoff>();
  make_music_player(e);

  eng::GameObject& ctl = e.make_object("tutinoko_m");
  tutinoko_m& m = ctl.add<tutinoko_m>();
  m.mainCamera = &camera;
  m.tutinoko = {"tutinoko",
                [](eng::Engine& en) { return build_tuti_figure(en, en.random().range(0, forbidden_one_in) == 0); }};
  m.scoreTextTemplate = {"score_text", [](eng::Engine& en) {
                           eng::GameObject* t = make_tank_fx().score_text.build(en);
                           if (t) t->transform.local_scale = eng::vec3(text_scale);
                           return t;
                         }};
  m.se = sound_template(sound_catch);
  m.c_se = sound_template(sound_countdown);
  m.f_se = sound_template(sound_fail);
  m.combo_se = sound_template(sound_combo);

  eng::GameObject& hud = ui::canvas(e, {.name = "hud"});
  const TutiScene s{e, hud, m};
  build_field(s);
  build_combo_plate(s);
  build_tuti_stocks(s);
  build_countdown(s);
  build_tuti_exit(s);
  build_explanation(s);
}

}  // namespace content
