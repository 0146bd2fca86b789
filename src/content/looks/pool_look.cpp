// The scooping game's look, built in code (see pool_look.h).
#include "content/looks/pool_look.h"

#include <algorithm>
#include <cmath>

#include "content/looks/maths.h"
#include "content/looks/tank_look.h"
#include "platform/animation.h"
#include "platform/mesh_builders.h"
#include "platform/physics.h"
#include "scooping/koorogi.h"
#include "scooping/poi.h"
#include "scooping/sakana_ai.h"

namespace content {

using eng::vec3;
using eng::vec4;
using MeshPtr = std::shared_ptr<eng::Mesh>;

const char* const net_picture_names[16] = {"w_0",    "w_1_r1", "w_1_r2", "w_2_r", "w_1_l1", "w_2_o", "w_22_l", "w_3_3",
                                           "w_1_l2", "w_22_r", "w_2_u",  "w_3_4", "w_2_l",  "w_3_2", "w_3_1",  "w_4"};

namespace {

MeshPtr tinted(MeshPtr m, vec4 c) {
  eng::mesh::set_color(*m, c);
  return m;
}

// A horizontal annular sector (normal +Y, both faces) from angle a0 to a1 (radians, from +X
// toward +Z), radii r0 .. r1; `jag` roughens the inner edge (a torn rim).
MeshPtr flat_sector(float r0, float r1, float a0, float a1, vec4 c, float jag = 0, int segments = 16, float seed = 0) {
  auto m = std::make_shared<eng::Mesh>();
  for (int i = 0; i <= segments; ++i) {
    const float a = a0 + (a1 - a0) * float(i) / float(segments);
    float ri = r0;
    if (jag > 0) ri += jag * (0.5f + 0.5f * std::sin(a * 23 + seed) * std::cos(a * 9 + seed * 2));
    for (float r : {ri, r1}) {
      m->positions.push_back({std::cos(a) * r, 0, std::sin(a) * r});
      m->normals.push_back({0, 1, 0});
      m->colors.push_back(c);
    }
  }
  for (int i = 0; i < segments; ++i) {
    const auto b = std::uint32_t(i * 2);
    m->indices.insert(m->indices.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
    m->indices.insert(m->indices.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
  }
  return m;
}

// A horizontal rectangle facing up (both faces), coloured from near (z-) to far (z+).
MeshPtr flat_rect(float w, float d, vec4 near, vec4 far) {
  auto m = std::make_shared<eng::Mesh>();
  const float hx = w / 2, hz = d / 2;
  m->positions = {{-hx, 0, -hz}, {hx, 0, -hz}, {-hx, 0, hz}, {hx, 0, hz}};
  m->normals.assign(4, {0, 1, 0});
  m->colors = {near, near, far, far};
  m->indices = {0, 2, 1, 1, 2, 3};
  return m;
}

eng::GameObject& box_part(eng::Engine& e, eng::GameObject* parent, const char* name, vec3 centre, vec3 size,
                          vec4 colour, bool collider, const char* tag = "") {
  eng::GameObject& o = e.make_object(name, parent);
  o.transform.local_position = centre;
  if (tag[0]) o.tag = tag;
  if (colour.a > 0) add_mesh_part(e, o, "look", eng::mesh::box(size), colour);
  if (collider) o.add<eng::BoxCollider>().size = size;
  return o;
}

struct KinColours {
  vec4 body, belly, fin;
  bool patches;
};
constexpr KinColours kin_colours[4] = {
    {{0.95f, 0.22f, 0.12f, 1}, {1.0f, 0.55f, 0.35f, 1}, {1.0f, 0.45f, 0.35f, 0.85f}, false},  // red
    {{1.0f, 0.55f, 0.12f, 1}, {1.0f, 0.78f, 0.45f, 1}, {1.0f, 0.7f, 0.4f, 0.85f}, false},     // orange
    {{0.98f, 0.96f, 0.93f, 1}, {1, 1, 1, 1}, {1.0f, 0.9f, 0.88f, 0.85f}, true},               // white with red
    {{0.12f, 0.12f, 0.16f, 1}, {0.25f, 0.24f, 0.3f, 1}, {0.2f, 0.2f, 0.26f, 0.85f}, false},   // black
};

// A little goldfish, head toward +Z: a plump body, a forked tail, two eyes.
eng::GameObject& kin_look(eng::Engine& e, eng::GameObject& root, int variant) {
  const KinColours& k = kin_colours[std::clamp(variant, 0, 3)];
  eng::GameObject& body = e.make_object("body", &root);
  auto b = eng::mesh::ellipsoid({0.17f, 0.15f, 0.3f}, 10, 14);
  for (std::size_t i = 0; i < b->positions.size(); ++i) {
    const vec3 p = b->positions[i];
    vec4 c = p.y < -0.04f ? k.belly : k.body;
    if (k.patches && (std::sin(p.z * 18) + std::cos(p.x * 20)) > 0.9f) c = {0.94f, 0.2f, 0.12f, 1};
    b->colors[i] = c;
  }
  add_mesh_part(e, body, "shin", b, {1, 1, 1, 1}, k.body * 0.25f);
  auto tail = std::make_shared<eng::Mesh>();
  for (float s : {-1.0f, 1.0f}) {
    auto lobe = flat_sector(0.0f, 0.26f, pi * (1.5f + 0.08f * s) - 0.35f, pi * (1.5f + 0.08f * s) + 0.35f, k.fin, 0, 8);
    eng::mesh::append(*tail, *lobe, glm::translate(glm::mat4(1), vec3(0, 0, -0.22f)) * rot(s * 12, {0, 0, 1}));
  }
  add_mesh_part(e, body, "ohire", tail, {1, 1, 1, 1}, k.fin * 0.2f, eng::BlendMode::alpha).cast_depth = false;
  for (float s : {-1.0f, 1.0f}) {
    eng::GameObject& eye = e.make_object("me", &body);
    eye.transform.local_position = {s * 0.1f, 0.07f, 0.17f};
    add_mesh_part(e, eye, "kuro", eng::mesh::sphere(0.04f, 6, 8), {0.05f, 0.05f, 0.08f, 1});
  }
  return body;
}

std::shared_ptr<eng::AnimatorController> wiggle_controller(const char* path, float beat) {
  eng::AnimationClip swim = eng::AnimationClip::named("swim", beat, true);
  swim.tracks.push_back(
      eng::Track::rotation(path, {{0, vec3(0, -8, 0)}, {beat / 2, vec3(0, 8, 0)}, {beat, vec3(0, -8, 0)}}));
  eng::AnimationClip dart = eng::AnimationClip::named("mot1", 0.4f);
  dart.tracks.push_back(
      eng::Track::rotation(path, {{0, vec3(0)}, {0.1f, vec3(0, 25, 0)}, {0.2f, vec3(0, -25, 0)}, {0.4f, vec3(0)}}));
  auto ctl = std::make_shared<eng::AnimatorController>();
  ctl->add_state("swim", swim);
  ctl->add_state("mot1", dart);
  ctl->add_transition("mot1", "swim", "", true, true, 1);
  return ctl;
}

}  // namespace

eng::GameObject* build_kin(eng::Engine& e, int variant) {
  eng::GameObject& root = e.make_object("kin");
  root.tag = "kin";
  auto& rb = root.add<eng::Rigidbody>();
  rb.use_gravity = false;
  rb.angular_drag = 20;
  rb.drag = 1;
  root.add<eng::SphereCollider>(0.28f);
  kin_look(e, root, variant);
  root.add<eng::Animator>().controller = wiggle_controller("body", 0.45f);
  root.add<sakana_ai>();
  return &root;
}

eng::GameObject* build_owan_kin(eng::Engine& e, int variant) {
  eng::GameObject& root = e.make_object("owan_kin");
  eng::GameObject& body = kin_look(e, root, variant);
  body.transform.local_scale = vec3(0.8f);
  root.add<eng::Animator>().controller = wiggle_controller("body", 0.7f);
  return &root;
}

eng::GameObject* build_pen_creature(eng::Engine& e, int kind) {
  const char* tag = kind == 1 ? "koaka" : kind == 2 ? "kaeru" : kind == 4 ? "miru" : kind == 5 ? "ebi" : "zari";
  eng::GameObject& root = e.make_object(tag);
  root.tag = tag;
  auto& rb = root.add<eng::Rigidbody>();
  rb.angular_drag = 20;
  rb.drag = 0.5f;
  root.add<eng::SphereCollider>(0.3f, vec3(0, 0.3f, 0));
  eng::GameObject& body = e.make_object("body", &root);
  body.transform.local_position = {0, 0.05f, 0};
  body.transform.local_scale = vec3(1.5f);
  switch (kind) {
    case 1: {  // a red bloodworm: a wriggling chain of beads
      for (int i = 0; i < 7; ++i) {
        const float t = float(i) / 6;
        eng::GameObject& bead = e.make_object("tsubu", &body);
        bead.transform.local_position = {0.12f * std::sin(t * 6), 0.1f, -0.3f + 0.6f * t};
        add_mesh_part(e, bead, "tama", eng::mesh::sphere(0.085f - 0.02f * std::abs(t - 0.5f), 6, 8),
                      {0.9f, 0.15f, 0.18f, 1}, {0.25f, 0.02f, 0.03f, 0});
      }
      break;
    }
    case 2: {  // a little green frog
      add_mesh_part(e, body, "dou", eng::mesh::ellipsoid({0.24f, 0.16f, 0.28f}, 10, 12), {0.4f, 0.8f, 0.3f, 1},
                    {0.06f, 0.14f, 0.04f, 0})
          .game_object()
          .transform.local_position = {0, 0.17f, 0};
      for (float s : {-1.0f, 1.0f}) {
        eng::GameObject& eye = e.make_object("me", &body);
        eye.transform.local_position = {s * 0.12f, 0.32f, 0.14f};
        add_mesh_part(e, eye, "shiro", eng::mesh::sphere(0.07f, 6, 8), {1, 1, 0.95f, 1});
        add_mesh_part(e, eye, "kuro", eng::mesh::sphere(0.04f, 6, 8), {0.05f, 0.05f, 0.05f, 1})
            .game_object()
            .transform.local_position = {0, 0.01f, 0.04f};
        add_mesh_part(e, body, "ashi", eng::mesh::ellipsoid({0.08f, 0.05f, 0.16f}, 6, 8), {0.3f, 0.65f, 0.22f, 1})
            .game_object()
            .transform.local_position = {s * 0.22f, 0.05f, -0.12f};
      }
      break;
    }
    case 4: {  // a white water flea: a round shell with a dark eye
      add_mesh_part(e, body, "kara", eng::mesh::ellipsoid({0.2f, 0.22f, 0.2f}, 10, 12), {0.97f, 0.97f, 0.95f, 1},
                    {0.25f, 0.25f, 0.25f, 0})
          .game_object()
          .transform.local_position = {0, 0.24f, 0};
      add_mesh_part(e, body, "me", eng::mesh::sphere(0.05f, 6, 8), {0.1f, 0.1f, 0.15f, 1})
          .game_object()
          .transform.local_position = {0, 0.3f, 0.17f};
      break;
    }
    case 5: {  // a blue shrimp: curved segments, a fan tail, feelers
      for (int i = 0; i < 5; ++i) {
        const float t = float(i) / 4;
        add_mesh_part(e, body, "fushi", eng::mesh::ellipsoid({0.12f - 0.03f * t, 0.1f, 0.09f}, 8, 10),
                      {0.3f, 0.55f, 1.0f, 1}, {0.04f, 0.08f, 0.2f, 0})
            .game_object()
            .transform.local_position = {0, 0.16f + 0.05f * std::sin(t * 3), 0.18f - 0.11f * float(i)};
      }
      add_mesh_part(
          e, body, "shippo",
          tinted(flat_sector(0, 0.16f, pi * 1.25f, pi * 1.75f, {0.45f, 0.7f, 1, 1}, 0, 6), {0.45f, 0.7f, 1, 1}))
          .game_object()
          .transform.local_position = {0, 0.12f, -0.32f};
      break;
    }
    default: {  // a yellow crayfish: a long body and two claws
      add_mesh_part(e, body, "dou", eng::mesh::ellipsoid({0.15f, 0.12f, 0.3f}, 8, 12), {1.0f, 0.8f, 0.2f, 1},
                    {0.18f, 0.12f, 0.02f, 0})
          .game_object()
          .transform.local_position = {0, 0.14f, 0};
      for (float s : {-1.0f, 1.0f})
        add_mesh_part(e, body, "hasami", eng::mesh::ellipsoid({0.08f, 0.06f, 0.14f}, 6, 8), {1.0f, 0.65f, 0.1f, 1})
            .game_object()
            .transform.local_position = {s * 0.17f, 0.14f, 0.34f};
      break;
    }
  }
  // The hop: up and down in half a second, then back to the breathing idle.
  eng::AnimationClip idle = eng::AnimationClip::named("idle", 1.6f, true);
  idle.tracks.push_back(eng::Track::scale("body", {{0, vec3(1)}, {0.8f, vec3(1.04f, 0.96f, 1.04f)}, {1.6f, vec3(1)}}));
  eng::AnimationClip hop = eng::AnimationClip::named("ko_jp", 0.5f);
  hop.tracks.push_back(
      eng::Track::position("body", {{0, vec3(0, 0.05f, 0)}, {0.25f, vec3(0, 0.45f, 0)}, {0.5f, vec3(0, 0.05f, 0)}}));
  auto ctl = std::make_shared<eng::AnimatorController>();
  ctl->add_state("idle", idle);
  ctl->add_state("ko_jp", hop);
  ctl->add_transition("ko_jp", "idle", "", true, true, 1);
  auto& anim = root.add<eng::Animator>();
  anim.controller = ctl;
  root.add<koorogi>().anim = &anim;
  return &root;
}

void build_pool(eng::Engine& e) {
  eng::GameObject& pool = e.make_object("pool");
  const vec4 rim{0.78f, 0.9f, 0.96f, 1}, rim_top{0.96f, 0.5f, 0.4f, 1};
  // The water: floor, walls, the surface and light rippling on the floor.
  eng::GameObject& soko = e.make_object("soko", &pool);
  soko.tag = "soko";
  soko.transform.local_position = {0, -0.3f, -9.6f};
  soko.add<eng::BoxCollider>().size = {13.6f, 0.6f, 6};
  // The floor as seen through the water: the water's tint is in its colours, so the pool needs
  // no translucent sheet over it (the largest layer a software-drawn frame would blend).
  add_mesh_part(e, soko, "look", flat_rect(13.6f, 6, {0.46f, 0.79f, 0.92f, 1}, {0.375f, 0.70f, 0.89f, 1}))
      .game_object()
      .transform.local_position = {0, 0.301f, 0};
  struct Wall {
    const char* name;
    vec3 centre, size;
  };
  const Wall walls[] = {{"col_p1", {-7.1f, 0.9f, -9.6f}, {0.6f, 1.8f, 6.6f}},
                        {"col_p2", {7.1f, 0.9f, -9.6f}, {0.6f, 1.8f, 6.6f}},
                        {"col_p3", {0, 0.9f, -12.9f}, {14.8f, 1.8f, 0.6f}},
                        {"col_p4", {0, 0.9f, -6.3f}, {14.8f, 1.8f, 0.6f}}};
  for (const Wall& w : walls) {
    eng::GameObject& o = box_part(e, &pool, w.name, w.centre, w.size, rim, true);
    add_mesh_part(e, o, "fuchi", eng::mesh::box({w.size.x + 0.02f, 0.12f, w.size.z + 0.02f}), rim_top)
        .game_object()
        .transform.local_position = {0, w.size.y / 2, 0};
  }
  // The surface holds the fish below it (a ceiling named so that fish do not turn at it).
  eng::GameObject& top = e.make_object("suimen", &pool);
  top.transform.local_position = {0, 1.8f, -9.6f};
  auto& lid = top.add<eng::BoxCollider>();
  lid.size = {13.6f, 0.6f, 6};
  lid.layer = poi::ray_ignore_layer;
  // Caustics: soft light patches drifting on the floor.
  eng::GameObject& caustics = e.make_object("kousen", &pool);
  caustics.transform.local_position = {0, 0.02f, -9.6f};
  eng::AnimationClip drift = eng::AnimationClip::named("drift", 6, true);
  for (int i = 0; i < 14; ++i) {
    const float x = -6 + float(i % 7) * 2 + (i / 7) * 1.0f, z = (i / 7) == 0 ? -1.4f : 1.3f;
    eng::GameObject& spot = e.make_object("hikari" + std::to_string(i), &caustics);
    spot.transform.local_position = {x, 0, z};
    auto& r =
        add_mesh_part(e, spot, "look", flat_sector(0.3f, 0.75f, 0, 2 * pi, {0.5f, 0.7f, 0.8f, 1}, 0.25f, 20, float(i)),
                      {0.12f, 0.16f, 0.18f, 1}, {0, 0, 0, 0}, eng::BlendMode::additive);
    r.lit = false;
    r.cast_depth = false;
    drift.tracks.push_back(eng::Track::position(
        "hikari" + std::to_string(i),
        {{0, vec3(x, 0, z)}, {3, vec3(x + 0.6f, 0, z + 0.4f * float(i % 3 - 1))}, {6, vec3(x, 0, z)}}));
  }
  auto ctl = std::make_shared<eng::AnimatorController>();
  ctl->add_state("drift", drift);
  caustics.add<eng::Animator>().controller = ctl;

  // The deck between the pool and the pen, where the bowl waits.
  box_part(e, &pool, "yuka", {0, -0.1f, -4.3f}, {17.8f, 0.2f, 4.2f}, {0.86f, 0.7f, 0.5f, 1}, true);
  // The pen: a sand tray with low walls.
  eng::GameObject& pen = e.make_object("ike", &pool);
  box_part(e, &pen, "ike_soko", {0, -0.15f, 1.2f}, {17.2f, 0.3f, 6.8f}, {0.93f, 0.84f, 0.62f, 1}, true);
  const vec4 wood{0.62f, 0.44f, 0.3f, 1};
  box_part(e, &pen, "col_1", {-8.9f, 0.4f, 1.2f}, {0.6f, 0.8f, 7.4f}, wood, true);
  box_part(e, &pen, "col_2", {8.9f, 0.4f, 1.2f}, {0.6f, 0.8f, 7.4f}, wood, true);
  box_part(e, &pen, "col_13", {0, 0.4f, -2.5f}, {18.4f, 0.8f, 0.6f}, wood, true);
  box_part(e, &pen, "col_14", {0, 0.4f, 4.9f}, {18.4f, 0.8f, 0.6f}, wood, true);
  // A low divider stone on the right of the pen.
  box_part(e, &pen, "col_5", {6.2f, 0.25f, 2.6f}, {0.7f, 0.5f, 1.2f}, {0.6f, 0.62f, 0.6f, 1}, true);
  // Shelters so creatures never leave the tray: an invisible lid high above the sand.
  box_part(e, &pen, "futa", {0, 4.9f, 1.2f}, {18.4f, 0.4f, 7.4f}, {0, 0, 0, 0}, true).get<eng::BoxCollider>()->layer =
      poi::ray_ignore_layer;
}

NetParts build_net(eng::Engine& e) {
  NetParts n{};
  eng::GameObject& root = e.make_object("poi");
  n.root = &root;
  root.transform.local_position = {-2.5f, 1.0f, -10.4f};
  auto& rb = root.add<eng::Rigidbody>();
  rb.is_kinematic = true;
  rb.use_gravity = false;
  // The paper the finger grabs: a thin trigger (fish swim through it; rays find it).
  eng::GameObject& washi = e.make_object("washi", &root);
  washi.tag = "washi2";
  auto& paper_box = washi.add<eng::BoxCollider>();
  paper_box.size = {1.9f, 0.16f, 1.9f};
  paper_box.is_trigger = true;
  // The frame and the handle.
  const vec4 frame{0.3f, 0.62f, 0.95f, 1};
  add_mesh_part(e, root, "waku", eng::mesh::torus(0.9f, 0.06f, 40, 8), frame, frame * 0.15f);
  auto handle = eng::mesh::box({0.16f, 0.08f, 1.5f});
  eng::mesh::set_color(*handle, frame);
  add_mesh_part(e, root, "e", handle, {1, 1, 1, 1}, frame * 0.15f).game_object().transform.local_position = {0, 0.04f,
                                                                                                             -1.62f};
  // The pictures: in each, every quadrant is either whole paper or a torn ragged rim.
  const vec4 paper{0.97f, 0.97f, 0.95f, 0.82f}, torn{0.95f, 0.93f, 0.9f, 0.95f};
  // Quadrant q's angles: r1 +x+z, r2 +x-z, l1 -x+z, l2 -x-z.
  const float starts[4] = {0, -pi / 2, pi / 2, pi};
  const char* names[4] = {"washi_r1", "washi_r2", "washi_l1", "washi_l2"};
  for (int set = 0; set < 16; ++set) {
    eng::GameObject& pic = e.make_object(net_picture_names[set], &root);
    for (int q = 0; q < 4; ++q) {
      const bool is_torn = (set >> q) & 1;
      const float a0 = starts[q], a1 = a0 + pi / 2;
      auto m = is_torn ? flat_sector(0.62f, 0.88f, a0, a1, torn, 0.16f, 22, float(q * 3 + set))
                       : flat_sector(0.0f, 0.88f, a0, a1, paper, 0, 16);
      auto& r = add_mesh_part(e, pic, names[q], m, {1, 1, 1, 1}, {0.18f, 0.18f, 0.18f, 0}, eng::BlendMode::alpha);
      r.cast_depth = false;
      r.sorting_order = 10;
    }
    // The thin cross of the paper's seams.
    auto seams = std::make_shared<eng::Mesh>();
    eng::mesh::append(*seams, *eng::mesh::box({1.76f, 0.01f, 0.025f}));
    eng::mesh::append(*seams, *eng::mesh::box({0.025f, 0.01f, 1.76f}));
    eng::mesh::set_color(*seams, {0.75f, 0.8f, 0.9f, 1});
    if (set == 0) add_mesh_part(e, pic, "sujime", seams);
    pic.set_active(set == 0);
    n.pictures[set] = &pic;
  }
  // The catch bodies, one over each quadrant, shown for a moment of each scoop.
  const char* bodies[4] = {"poi_get_r1", "poi_get_r2", "poi_get_l1", "poi_get_l2"};
  for (int q = 0; q < 4; ++q) {
    eng::GameObject& b = e.make_object(bodies[q], &root);
    const float x = (q < 2 ? 0.38f : -0.38f), z = (q % 2 == 0 ? 0.38f : -0.38f);
    b.transform.local_position = {x, -0.25f, z};
    b.set_active(false);
    n.catch_body[q] = &b;
  }
  // Three trigger bodies under the paper that feel the bowl's zones.
  const vec3 spots[3] = {{0, -0.45f, 0}, {0.45f, -0.45f, 0}, {-0.45f, -0.45f, 0}};
  for (int i = 0; i < 3; ++i) {
    eng::GameObject& t = e.make_object("poi_col" + std::to_string(i + 2), &root);
    t.transform.local_position = spots[i];
    auto& s = t.add<eng::SphereCollider>(0.22f);
    s.is_trigger = true;
    s.layer = poi::ray_ignore_layer;
    n.triggers[i] = &t;
  }
  return n;
}

BowlParts build_bowl(eng::Engine& e) {
  eng::GameObject& root = e.make_object("owan");
  root.tag = "owan";
  root.transform.local_position = {4.4f, 0.23f, -8.6f};
  // The part the finger grabs: the bowl's body, lower than the net's paper so a net over it
  // is found first.
  auto& grab = root.add<eng::BoxCollider>();
  grab.size = {2.6f, 0.5f, 2.6f};
  grab.center = {0, 0.05f, 0};
  grab.is_trigger = true;
  const vec4 lacquer{0.78f, 0.1f, 0.12f, 1}, inside{0.12f, 0.05f, 0.06f, 1};
  add_mesh_part(e, root, "utsuwa", eng::mesh::cylinder(0.95f, 0.5f, 36), lacquer, {0.15f, 0.02f, 0.02f, 0});
  add_mesh_part(e, root, "fuchi", eng::mesh::torus(0.95f, 0.07f, 36, 8), {0.9f, 0.2f, 0.18f, 1},
                {0.2f, 0.04f, 0.03f, 0})
      .game_object()
      .transform.local_position = {0, 0.25f, 0};
  add_mesh_part(e, root, "naka", flat_sector(0, 0.88f, 0, 2 * pi, inside, 0, 36))
      .game_object()
      .transform.local_position = {0, 0.255f, 0};
  eng::GameObject& water = e.make_object("owan_mizu", &root);
  water.transform.local_position = {0, 0.28f, 0};
  auto& w = add_mesh_part(e, water, "mizu", flat_sector(0, 0.86f, 0, 2 * pi, {0.45f, 0.75f, 0.95f, 0.45f}, 0, 36),
                          {1, 1, 1, 1}, {0.05f, 0.1f, 0.15f, 0}, eng::BlendMode::alpha);
  w.cast_depth = false;
  w.sorting_order = 12;
  // The zones: "ow" over the water, "ow2" around the rim (no scooping there).
  eng::GameObject& ow = e.make_object("ow", &root);
  auto& ow_c = ow.add<eng::SphereCollider>(0.8f);
  ow_c.is_trigger = true;
  ow_c.layer = poi::ray_ignore_layer;
  ow.transform.local_position = {0, 0.35f, 0};
  eng::GameObject& ow2 = e.make_object("ow2", &root);
  auto& ow2_c = ow2.add<eng::SphereCollider>(1.25f);
  ow2_c.is_trigger = true;
  ow2_c.layer = poi::ray_ignore_layer;
  ow2.transform.local_position = {0, 0.2f, 0};
  return {&root, &water};
}

}  // namespace content
