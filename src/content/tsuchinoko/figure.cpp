// The tsuchinoko figures: a stubby, friendly snake standing up out of its burrow, wide in the
// middle, with a cream belly, big eyes and pink cheeks, holding its item in front of it. The
// forbidden one is a grey-lilac old fellow with white brows and a white beard. The body "tuti"
// pops up, waits, and sinks back; the end of that animation (or of the quick duck after a
// catch, "get") calls end().
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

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
constexpr float item_radius = 0.62f;   // the item's tap area
constexpr float figure_scale = 1.45f;  // against a burrow's mound of radius 1.05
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

// The parts of one look are merged into one mesh (one draw): each part coloured per vertex
// and placed by its offset and rotation.
struct Merge {
  eng::Mesh mesh;
  void add(const MeshPtr& m, vec4 colour, vec3 pos, vec3 rot = vec3(0)) {
    eng::Mesh piece = *m;
    mesh::set_color(piece, colour);
    const glm::mat4 t = glm::translate(glm::mat4(1), pos) * glm::mat4_cast(eng::euler(rot));
    mesh::append(mesh, piece, t);
  }
  MeshPtr done() { return std::make_shared<eng::Mesh>(std::move(mesh)); }
};

// An item child: hidden, with its tap area named as the item.
eng::GameObject& item(eng::Engine& e, eng::GameObject& body, const char* name) {
  eng::GameObject& o = e.make_object(name, &body);
  o.transform.local_position = {0, 0.7f, -0.62f};
  o.add<eng::SphereCollider>(item_radius);
  o.set_active(false);
  return o;
}

void squid(Merge& g, vec4 colour, bool grilled) {
  const Meshes& m = meshes();
  g.add(m.mantle, colour, {0, 0.2f, 0});
  g.add(m.squid_body, colour, {0, 0.05f, 0});
  for (int i = 0; i < 4; ++i)
    g.add(m.leg, colour, {-0.09f + 0.06f * float(i), -0.2f, 0}, {0, 0, -12.0f + 8.0f * float(i)});
  g.add(m.dot, ink, {-0.07f, 0.06f, -0.13f});
  g.add(m.dot, ink, {0.07f, 0.06f, -0.13f});
  if (grilled) g.add(m.stick, {0.93f, 0.82f, 0.6f, 1}, {0, -0.1f, -0.02f});
}

// The eight items' meshes, in the order of tutinoko_c's item fields.
const std::vector<MeshPtr>& item_meshes() {
  static const std::vector<MeshPtr> all = [] {
    const Meshes& m = meshes();
    std::vector<MeshPtr> v;
    // Squid in the five food colours: white 0, red 1, green 4, blue 2, yellow 3 of palette::food.
    for (int food : {0, 1, 4, 2, 3}) {
      Merge g;
      squid(g, palette::food[food].piece, false);
      v.push_back(g.done());
    }
    Merge yaki;
    squid(yaki, {0.80f, 0.45f, 0.2f, 1}, true);
    v.push_back(yaki.done());
    Merge dai;
    dai.add(m.root, {0.98f, 0.97f, 0.93f, 1}, {0, -0.05f, 0});
    for (int i = 0; i < 3; ++i)
      dai.add(m.leaf, palette::leaf, {-0.06f + 0.06f * float(i), 0.5f, 0}, {0, 0, 20.0f - 20.0f * float(i)});
    v.push_back(dai.done());
    Merge kin;
    kin.add(m.stem, {0.97f, 0.92f, 0.8f, 1}, {0, -0.05f, 0});
    kin.add(m.cap, palette::coral, {0, 0.16f, 0});
    for (vec3 d : {vec3{-0.16f, 0.24f, -0.22f}, vec3{0.12f, 0.28f, -0.22f}, vec3{0, 0.2f, -0.3f}})
      kin.add(m.dot, hair, d);
    v.push_back(kin.done());
    return v;
  }();
  return all;
}

void build_items(eng::Engine& e, eng::GameObject& body, tutinoko_c& c) {
  struct Item {
    const char* name;
    eng::GameObject* tutinoko_c::*field;
  };
  const Item items[] = {{"ika_w", &tutinoko_c::ika_w},   {"ika_r", &tutinoko_c::ika_r},
                        {"ika_g", &tutinoko_c::ika_g},   {"ika_b", &tutinoko_c::ika_b},
                        {"ika_y", &tutinoko_c::ika_y},   {"ikayaki", &tutinoko_c::ikayaki},
                        {"daikon", &tutinoko_c::daikon}, {"kinoko", &tutinoko_c::kinoko}};
  const std::vector<MeshPtr>& looks = item_meshes();
  for (std::size_t i = 0; i < std::size(items); ++i) {
    eng::GameObject& o = item(e, body, items[i].name);
    add_mesh_part(e, o, "mi", looks[i]);
    c.*items[i].field = &o;
  }
}

MeshPtr look_mesh(bool old) {
  const Meshes& m = meshes();
  Merge g;
  const vec4 s = old ? old_skin : skin;
  g.add(m.body, s, {0, 0.82f, 0});
  g.add(m.belly, old ? old_belly : belly, {0, 0.86f, -0.38f});
  g.add(m.neck, s, {0, 1.55f, -0.02f});
  g.add(m.head, s, {0, 1.86f, -0.06f});
  for (float x : {-0.17f, 0.17f}) {
    g.add(m.eye, hair, {x, 1.92f, -0.38f});
    g.add(m.pupil, ink, {x, 1.91f, -0.47f});
  }
  if (old) {
    for (float x : {-0.19f, 0.19f}) g.add(m.brow, hair, {x, 2.07f, -0.38f}, {0, 0, x < 0 ? -14.0f : 14.0f});
    g.add(m.beard, hair, {0, 1.62f, -0.36f});
  } else {
    for (float x : {-0.27f, 0.27f}) g.add(m.cheek, cheek, {x, 1.78f, -0.37f});
    for (vec3 p : {vec3{-0.5f, 0.95f, -0.22f}, vec3{0.52f, 0.7f, -0.2f}, vec3{-0.42f, 0.45f, -0.28f}})
      g.add(m.spot, spot, p);
  }
  return g.done();
}

void build_look(eng::Engine& e, eng::GameObject& body, bool old) {
  static const MeshPtr looks[2] = {look_mesh(false), look_mesh(true)};
  add_mesh_part(e, body, "karada", looks[old ? 1 : 0]);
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
  root.transform.local_scale = vec3(figure_scale);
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
