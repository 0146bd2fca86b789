// Preview scenes of the tank's look, for screenshots while tuning it:
//   "tank_look"        the open-blue background, both oarfish, all eight companions, five food pieces;
//   "tank_look_bg<n>"  background n (0 .. 9) with the grown oarfish and a few companions;
//   "tank_look_fish", "tank_look_jellies"  closer views of the creatures;
//   "tank_look_fx"     the effects just after they begin (they remove themselves soon after).
// Everything stands still where it is placed (nothing starts the creatures' steering); the
// swimming wave, the bell beats and the particles run.
#include "content/preview/tank_preview.h"

#include "content/add_scene.h"
#include "content/looks/tank_look.h"
#include "platform/camera.h"
#include "platform/render_components.h"
#include "state/score.h"

namespace content {

namespace {

void camera(eng::Engine& e, eng::vec3 at = tank_camera_position) {
  eng::GameObject& cam = e.make_object("Main Camera");
  cam.tag = "MainCamera";
  cam.transform.local_position = at;
  auto& c = cam.add<eng::Camera>();
  c.field_of_view = 60;
  c.clear_color = {0.05f, 0.28f, 0.5f, 1};
}

// Places a built template root.
eng::GameObject* place(eng::GameObject* o, eng::vec3 pos, eng::vec3 euler_deg, float scale = 1) {
  if (!o) return o;
  o->transform.local_position = pos;
  o->transform.local_rotation = eng::euler(euler_deg);
  o->transform.local_scale = eng::vec3(scale);
  return o;
}

// Jellies are shown swimming upward (bell to +Y), a little tilted.
eng::vec3 upward(float tilt) { return {-90, 0, tilt}; }

// The yolk sac shows at full size, and the companions glow in the background's tone.
void set_preview_state(eng::Engine& e, int background) {
  if (score* s = find_score(e)) {
    s->tama_scl = 1;
    s->sui1_bg = background;
  }
}

void build_overview(eng::Engine& e) {
  set_preview_state(e, 0);
  camera(e);
  const TankFx fx = make_tank_fx();
  build_background(e, 0);
  place(build_oarfish(e, Growth::grown, fx), {-2, 3.4f, -9.6f}, {0, 90, 0}, 1.1f);
  place(build_oarfish(e, Growth::young, fx), {8.5f, -0.3f, -9.6f}, {0, -90, 0}, 1.0f);
  const struct {
    int kind;
    eng::vec3 pos;
    float tilt;
  } jellies[] = {{1, {-11, 0.2f, -9.6f}, 10},   {2, {-7, 6.2f, -9.6f}, -15},  {3, {-5.5f, -0.4f, -9.6f}, -5},
                 {4, {-0.5f, -0.6f, -9.6f}, 8}, {5, {-12, 6.4f, -9.6f}, 5},   {6, {3.5f, -1.4f, -9.6f}, -8},
                 {7, {12, 5.4f, -9.6f}, -6},    {8, {13.2f, -1.2f, -9.6f}, 6}};
  for (const auto& j : jellies) place(build_companion(e, j.kind, fx), j.pos, upward(j.tilt));
  for (int k = 1; k <= 5; ++k) place(build_food(e, k, fx), {-6 + 3 * float(k - 1), 7.2f, 0}, {0, 0, 0});
}

void build_background_preview(eng::Engine& e, int n) {
  set_preview_state(e, n);
  camera(e);
  const TankFx fx = make_tank_fx();
  build_background(e, n);
  place(build_oarfish(e, Growth::grown, fx), {-1, 2.8f, -9.6f}, {0, 90, 0}, 1.2f);
  place(build_companion(e, 1, fx), {-10, -0.5f, -9.6f}, upward(8));
  place(build_companion(e, 7, fx), {9.5f, 4.5f, -9.6f}, upward(-6));
  place(build_companion(e, 3, fx), {7, -1, -9.6f}, upward(-4));
}

// Close views: both oarfish side by side, and the eight companions in two rows.
void build_fish_close(eng::Engine& e) {
  set_preview_state(e, 0);
  camera(e, {0, 1.6f, -19});
  const TankFx fx = make_tank_fx();
  build_background(e, 0);
  place(build_oarfish(e, Growth::grown, fx), {-1.5f, 3.6f, -9.6f}, {0, 90, 0}, 1);
  place(build_oarfish(e, Growth::young, fx), {1.5f, -0.6f, -9.6f}, {0, -90, 0}, 1);
}

void build_jellies_close(eng::Engine& e) {
  set_preview_state(e, 0);
  camera(e, {0, 1.6f, -20});
  const TankFx fx = make_tank_fx();
  build_background(e, 0);
  for (int k = 1; k <= 8; ++k) {
    const float x = -7.5f + 5 * float((k - 1) % 4);
    const float y = k <= 4 ? 4.6f : -0.6f;
    place(build_companion(e, k, fx), {x, y, -9.6f}, upward(0));
  }
}

// The effects as they begin: a splash, hearts, a tap ripple and a "+3", around the oarfish.
void build_effects(eng::Engine& e) {
  set_preview_state(e, 0);
  camera(e, {0, 1.6f, -19});
  const TankFx fx = make_tank_fx();
  build_background(e, 0);
  place(build_oarfish(e, Growth::grown, fx), {-1.5f, 1.6f, -9.6f}, {0, 90, 0}, 1);
  place(fx.splash.build(e), {-6, 4.5f, -9.6f}, {0, 0, 0});
  place(fx.hearts.build(e), {2.4f, 2.2f, -9.8f}, {0, 0, 0});
  place(fx.touch.build(e), {5.5f, -0.5f, -9.6f}, {0, 0, 0});
  eng::GameObject* t = place(fx.score_text.build(e), {2.4f, 3.4f, -9.8f}, {0, 0, 0}, 0.4f);
  if (auto* tm = t->get<eng::TextMesh>()) tm->text = "+3";
}

}  // namespace

void register_tank_preview(eng::Engine& e) {
  add_scene(e, "tank_look", build_overview);
  add_scene(e, "tank_look_fish", build_fish_close);
  add_scene(e, "tank_look_jellies", build_jellies_close);
  add_scene(e, "tank_look_fx", build_effects);
  for (int n = 0; n <= 9; ++n)
    add_scene(e, "tank_look_bg" + std::to_string(n), [n](eng::Engine& en) { build_background_preview(en, n); });
}

}  // namespace content
