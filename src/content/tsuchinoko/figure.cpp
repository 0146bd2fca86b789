// The tsuchinoko figures: a stubby, friendly snake standing up out of its burrow, wide in the
// middle, with a cream belly, big eyes and pink cheeks, holding its item in front of it. The
// forbidden one is a grey-lilac old fellow with white brows and a white beard. The body "tuti"
// pops up, waits, and sinks back; the end of that animation (or of the quick duck after a
// catch, "get") calls end().
#include <memory>

#include "content/looks/palette.h"
#include "content/looks/tank_look.h"
#include "content/sounds/sounds.h"
#include "content/tsuchinoko/tutinoko_scene.h"
#include "platform/animation.h"
#include "platform/mesh_builders.h"
#include "platform/physics.h"
#include "tsuchinoko/tuti_top.h"
#include "tsuchinoko/tutinoko_c.h"

namespace content {

namespace {

using eng::vec3;
using eng::vec4;
using MeshPtr = std::shared_ptr<eng::Mesh>;
namespace mesh = eng::mesh;

// Settings.
constexpr float sunk = -2.4f;     // the body's height while hidden in the burrow
constexpr float up_time = 0.25f;  // rising
constexpr float stay = 1.6f;      // out of the burrow
constexpr float down_time = 0.4f;
constexpr float item_radius = 0.62f;  // the item's tap area
constexpr vec4 skin{0.88f, 0.66f, 0.34f, 1};
constexpr vec4 belly{0.99f, 0.91f, 0.70f, 1};
constexpr vec4 spot{0.62f, 0.42f, 0.20f, 1};
constexpr vec4 old_skin{0.64f, 0.60f, 0.74f, 1};
constexpr vec4 old_belly{0.86f, 0.84f, 0.90f, 1};
constexpr vec4 hair{0.98f, 0.98f, 0.98f, 1};
constexpr vec4 ink{0.10f, 0.08f, 0.10f, 1};
constexpr vec4 cheek{1.0f, 0.56f, 0.60f, 1};

// Meshes are shared by every figure.
struct Meshes {
  MeshPtr body = mesh::ellipsoid({0.66f, 0.82f, 0.52f});
  MeshPtr belly = mesh::ellipsoid({0.46f, 0.66f, 0.2f});
  MeshPtr neck = mesh::ellipsoid({0.44f, 0.4f, 0.4f});
  MeshPtr head = mesh::ellipsoid({0.42f, 0.34f, 0.4f});
  MeshPtr eye = mesh::sphere(0.11f, 10, 14);
  MeshPtr pupil = mesh::sphere(0.06f, 8, 10);
  MeshPtr cheek = mesh::ellipsoid({0.09f, 0.05f, 0.03f}, 8, 10);
  MeshPtr spot = mesh::ellipsoid({0.12f, 0.08f, 0.05f}, 8, 10);
  MeshPtr brow = mesh::ellipsoid({0.14f, 0.05f, 0.05f}, 8, 10);
  MeshPtr beard = mesh::ellipsoid({0.26f, 0.24f, 0.12f});
  MeshPtr mantle = mesh::cone(0.2f, 0.46f, 16);
  MeshPtr squid_body = mesh::ellipsoid({0.16f, 0.2f, 0.14f});
  MeshPtr leg = mesh::cylinder(0.035f, 0.3f, 6);
  MeshPtr stick = mesh::cylinder(0.03f, 0.9f, 6);
  MeshPtr root = mesh::ellipsoid({0.15f, 0.4f, 0.15f});
  MeshPtr leaf = mesh::ellipsoid({0.06f, 0.22f, 0.03f}, 8, 10);
  MeshPtr cap = mesh::ellipsoid({0.34f, 0.2f, 0.34f});
  MeshPtr stem = mesh::cylinder(0.11f, 0.3f, 12);
  MeshPtr dot = mesh::ellipsoid({0.06f, 0.04f, 0.03f}, 6, 8);
};
const Meshes& meshes() {
  static const Meshes m;
  return m;
}

eng::MeshRenderer& part(eng::Engine& e, eng::GameObject& parent, const char* name, const MeshPtr& m, vec4 colour,
                        vec3 pos, vec3 rot = vec3(0)) {
  eng::MeshRenderer& r = add_mesh_part(e, parent, name, m, colour);
  r.game_object().transform.local_position = pos;
  r.game_object().transform.local_rotation = eng::euler(rot);
  return r;
}

// An item child: hidden, with its tap area named as the item.
eng::GameObject& item(eng::Engine& e, eng::GameObject& body, const char* name) {
  eng::GameObject& o = e.make_object(name, &body);
  o.transform.local_position = {0, 0.7f, -0.62f};
  o.add<eng::SphereCollider>(item_radius);
  o.set_active(false);
  return o;
}

void squid(eng::Engine& e, eng::GameObject& o, vec4 colour, bool grilled) {
  const Meshes& m = meshes();
  part(e, o, "mantle", m.mantle, colour, {0, 0.2f, 0});
  part(e, o, "ika_body", m.squid_body, colour, {0, 0.05f, 0});
  for (int i = 0; i < 4; ++i)
    part(e, o, "leg", m.leg, colour, {-0.09f + 0.06f * float(i), -0.2f, 0}, {0, 0, -12.0f + 8.0f * float(i)});
  part(e, o, "eye_l", m.dot, ink, {-0.07f, 0.06f, -0.13f});
  part(e, o, "eye_r", m.dot, ink, {0.07f, 0.06f, -0.13f});
  if (grilled) part(e, o, "stick", m.stick, {0.93f, 0.82f, 0.6f, 1}, {0, -0.1f, -0.02f});
}

void build_items(eng::Engine& e, eng::GameObject& body, tutinoko_c& c) {
  const Meshes& m = meshes();
  // Squid in the five food colours: white 0, red 1, blue 2, yellow 3, green 4 of palette::food.
  struct Squid {
    const char* name;
    int food;
    eng::GameObject* tutinoko_c::*field;
  };
  const Squid squids[] = {{"ika_w", 0, &tutinoko_c::ika_w},
                          {"ika_r", 1, &tutinoko_c::ika_r},
                          {"ika_g", 4, &tutinoko_c::ika_g},
                          {"ika_b", 2, &tutinoko_c::ika_b},
                          {"ika_y", 3, &tutinoko_c::ika_y}};
  for (const Squid& s : squids) {
    eng::GameObject& o = item(e, body, s.name);
    squid(e, o, palette::food[s.food].piece, false);
    c.*s.field = &o;
  }
  eng::GameObject& yaki = item(e, body, "ikayaki");
  squid(e, yaki, {0.80f, 0.45f, 0.2f, 1}, true);
  c.ikayaki = &yaki;

  eng::GameObject& dai = item(e, body, "daikon");
  part(e, dai, "root", m.root, {0.98f, 0.97f, 0.93f, 1}, {0, -0.05f, 0});
  for (int i = 0; i < 3; ++i)
    part(e, dai, "leaf", m.leaf, palette::leaf, {-0.06f + 0.06f * float(i), 0.5f, 0}, {0, 0, 20.0f - 20.0f * float(i)});
  c.daikon = &dai;

  eng::GameObject& kin = item(e, body, "kinoko");
  part(e, kin, "stem", m.stem, {0.97f, 0.92f, 0.8f, 1}, {0, -0.05f, 0});
  part(e, kin, "cap", m.cap, palette::coral, {0, 0.16f, 0});
  const vec3 dots[] = {{-0.16f, 0.24f, -0.22f}, {0.12f, 0.28f, -0.22f}, {0, 0.2f, -0.3f}};
  for (vec3 d : dots) part(e, kin, "spot", m.dot, hair, d);
  c.kinoko = &kin;
}

void build_look(eng::Engine& e, eng::GameObject& body, bool old) {
  const Meshes& m = meshes();
  const vec4 s = old ? old_skin : skin;
  part(e, body, "dou", m.body, s, {0, 0.82f, 0});
  part(e, body, "hara", m.belly, old ? old_belly : belly, {0, 0.86f, -0.38f});
  part(e, body, "kubi", m.neck, s, {0, 1.55f, -0.02f});
  part(e, body, "atama", m.head, s, {0, 1.86f, -0.06f});
  for (float x : {-0.17f, 0.17f}) {
    part(e, body, "me", m.eye, hair, {x, 1.92f, -0.38f});
    part(e, body, "hitomi", m.pupil, ink, {x, 1.91f, -0.47f});
  }
  if (old) {
    for (float x : {-0.19f, 0.19f})
      part(e, body, "mayu", m.brow, hair, {x, 2.07f, -0.38f}, {0, 0, x < 0 ? -14.0f : 14.0f});
    part(e, body, "hige", m.beard, hair, {0, 1.62f, -0.36f});
  } else {
    for (float x : {-0.27f, 0.27f}) part(e, body, "hoo", m.cheek, cheek, {x, 1.78f, -0.37f});
    const vec3 spots[] = {{-0.5f, 0.95f, -0.22f}, {0.52f, 0.7f, -0.2f}, {-0.42f, 0.45f, -0.28f}};
    for (vec3 p : spots) part(e, body, "moyou", m.spot, spot, p);
  }
}

std::shared_ptr<const eng::AnimatorController> motion() {
  static const std::shared_ptr<const eng::AnimatorController> ctl = [] {
    const float out = up_time + stay, gone = out + down_time;
    eng::AnimationClip up = eng::AnimationClip::named("up", gone);
    up.tracks.push_back(eng::Track::position("", {{0, {0, sunk, 0}},
                                                  {up_time, {0, 0.12f, 0}},
                                                  {up_time + 0.1f, vec3(0)},
                                                  {out, vec3(0)},
                                                  {gone, {0, sunk, 0}}}));
    up.tracks.push_back(eng::Track::scale("", {{0, {0.9f, 1.1f, 0.9f}},
                                               {up_time, {0.92f, 1.08f, 0.92f}},
                                               {up_time + 0.1f, {1.08f, 0.93f, 1.08f}},
                                               {up_time + 0.25f, vec3(1)},
                                               {out, vec3(1)}}));
    up.events.push_back({gone, "end", {}});
    // Caught: a happy hop and straight back into the burrow.
    eng::AnimationClip get = eng::AnimationClip::named("get", 0.4f);
    get.tracks.push_back(eng::Track::position("", {{0, vec3(0)}, {0.12f, {0, 0.35f, 0}}, {0.4f, {0, sunk, 0}}}));
    get.tracks.push_back(eng::Track::rotation("", {{0, vec3(0)}, {0.4f, {0, 360, 0}}}));
    get.events.push_back({0.4f, "end", {}});
    auto c = std::make_shared<eng::AnimatorController>();
    c->add_state("up", up).add_state("get", get);
    c->add_transition("*", "get", "get");
    return c;
  }();
  return ctl;
}

}  // namespace

eng::GameObject* build_tuti_figure(eng::Engine& e, bool forbidden) {
  eng::GameObject& root = e.make_object("tutinoko");
  root.add<tuti_top>();
  eng::GameObject& body = e.make_object("tuti", &root);
  body.tag = forbidden ? "jiji_main" : "ochi_main";
  body.transform.local_position = {0, sunk, 0};
  auto& rb = body.add<eng::Rigidbody>();
  rb.is_kinematic = true;
  rb.use_gravity = false;
  body.add<eng::SphereCollider>(0.8f, vec3(0, 1.1f, 0));
  auto& c = body.add<tutinoko_c>();
  c.parent = &root;
  c.se = sound_template(sound_pop);
  build_look(e, body, forbidden);
  build_items(e, body, c);
  body.add<eng::Animator>().controller = motion();
  return &root;
}

}  // namespace content
