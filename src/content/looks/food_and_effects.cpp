// Food pieces and the tank's small effects: the drop-in splash, the hearts of a touch, the
// floating "+N" and the ripple of a tap. Effects remove themselves: Particle_destroy takes
// the object away once its longest-lived particle system has finished.
#include <cmath>

#include "content/looks/food_marks.h"
#include "content/looks/maths.h"
#include "content/looks/palette.h"
#include "content/looks/tank_look.h"
#include "content/sounds/sounds.h"
#include "platform/animation.h"
#include "platform/mesh_builders.h"
#include "platform/physics.h"
#include "scenes/Particle_destroy.h"
#include "scenes/ScoreTextScript.h"
#include "tank/k_ai1.h"

namespace content {

using eng::vec2;
using eng::vec3;
using eng::vec4;

namespace {

// A one-shot sound that plays as its effect appears (it removes itself when it ends).
void add_sound(eng::Engine& e, eng::GameObject& effect, SoundId id) {
  if (eng::GameObject* se = sound_template(id).build(e)) se->transform.set_parent(&effect);
}

// Kinds 1 .. 5; the name's colour word is what the oarfish's colour shift reads. Their
// colours are the palette's food colours.
constexpr const char* food_names[5] = {"white_esa", "red_esa", "blue_esa", "yellow_esa", "green_esa"};

// A flat heart in the XY plane facing -Z (toward the tank camera), about `size` across,
// with a thin white rim behind it.
std::shared_ptr<eng::Mesh> heart(float size, vec4 fill, vec4 rim) {
  auto m = std::make_shared<eng::Mesh>();
  const auto outline = [&](float scale, float z, vec4 c) {
    const std::uint32_t centre = std::uint32_t(m->positions.size());
    m->positions.push_back({0, -0.05f * size * scale, z});
    m->normals.push_back({0, 0, -1});
    m->colors.push_back(c);
    m->uvs.push_back({0.5f, 0.5f});
    constexpr int n = 40;
    for (int i = 0; i <= n; ++i) {
      const float t = 2 * pi * float(i) / float(n);
      const float x = 16 * std::pow(std::sin(t), 3.0f);
      const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
      m->positions.push_back(vec3(x, y + 2, 0) * (size * scale / 34) + vec3(0, 0, z));
      m->normals.push_back({0, 0, -1});
      m->colors.push_back(c);
      m->uvs.push_back({0.5f + x / 34, 0.5f - y / 34});
    }
    for (int i = 0; i < n; ++i)
      m->indices.insert(m->indices.end(), {centre, centre + 1 + std::uint32_t(i), centre + 2 + std::uint32_t(i)});
  };
  outline(1.22f, 0.01f, rim);
  outline(1.0f, 0, fill);
  return m;
}

void one_shot(eng::ParticleSystem& p) {
  p.play_on_awake = true;
  p.looping = false;
  p.rate_over_time = 0;
}

eng::GameObject* build_splash(eng::Engine& e) {
  // Settings.
  const vec4 bubble{0.85f, 0.96f, 1.0f, 0.85f};
  const vec4 spray{1, 1, 1, 0.9f};

  eng::GameObject& root = e.make_object("splash_fx");
  // A ring of bubbles spreading out and rising: the longest-lived part, so it removes the whole.
  auto& ring = root.add<eng::ParticleSystem>();
  one_shot(ring);
  ring.duration = 0.2f;
  ring.burst_count = 28;
  ring.shape = eng::ParticleShape::ring;
  ring.shape_radius = 0.5f;
  ring.start_speed = 1.4f;
  ring.start_lifetime = 1.5f;
  ring.start_size = 0.16f;
  ring.start_color = bubble;
  ring.end_color = {0.85f, 0.96f, 1.0f, 0};
  ring.gravity_modifier = -0.12f;
  ring.max_particles = 40;
  root.add<Particle_destroy>();
  // The splash: a burst of droplets thrown up and falling back.
  eng::GameObject& s = e.make_object("spray", &root);
  auto& drops = s.add<eng::ParticleSystem>();
  one_shot(drops);
  drops.duration = 0.1f;
  drops.burst_count = 36;
  drops.shape = eng::ParticleShape::cone;
  drops.shape_angle = 35;
  drops.shape_radius = 0.3f;
  drops.start_speed = 4.5f;
  drops.start_lifetime = 0.8f;
  drops.start_size = 0.1f;
  drops.start_color = spray;
  drops.end_color = {1, 1, 1, 0};
  drops.gravity_modifier = 1;
  drops.blend = eng::BlendMode::additive;
  drops.max_particles = 48;
  // Small bubbles trailing after the piece, a little longer.
  eng::GameObject& t = e.make_object("trail", &root);
  auto& fizz = t.add<eng::ParticleSystem>();
  one_shot(fizz);
  fizz.duration = 0.6f;
  fizz.rate_over_time = 30;
  fizz.burst_count = 6;
  fizz.shape = eng::ParticleShape::sphere;
  fizz.shape_radius = 0.4f;
  fizz.start_speed = 0.5f;
  fizz.start_lifetime = 0.8f;
  fizz.start_size = 0.08f;
  fizz.start_color = bubble;
  fizz.end_color = {0.85f, 0.96f, 1.0f, 0};
  fizz.gravity_modifier = -0.15f;
  fizz.max_particles = 40;
  return &root;
}

eng::GameObject* build_hearts(eng::Engine& e) {
  // Settings.
  const vec4 pink{1.0f, 0.45f, 0.66f, 1};
  const vec4 rim{1, 0.95f, 0.97f, 1};
  constexpr float life = 1.3f;
  struct HeartPath {
    vec3 start, end;
    float size, delay;
  };
  const HeartPath paths[] = {{{0, 0.2f, 0}, {0.1f, 1.9f, 0}, 0.55f, 0},
                             {{-0.45f, 0.1f, 0}, {-0.9f, 1.4f, 0}, 0.4f, 0.08f},
                             {{0.45f, 0.05f, 0}, {0.95f, 1.5f, 0}, 0.42f, 0.15f},
                             {{-0.2f, -0.1f, 0}, {-0.35f, 1.1f, 0}, 0.3f, 0.25f},
                             {{0.25f, -0.15f, 0}, {0.5f, 1.0f, 0}, 0.28f, 0.32f}};

  eng::GameObject& root = e.make_object("hearts_fx");
  // Pink sparkles around the hearts; they also time the effect's removal.
  auto& sparks = root.add<eng::ParticleSystem>();
  one_shot(sparks);
  sparks.duration = 0.2f;
  sparks.burst_count = 14;
  sparks.shape = eng::ParticleShape::sphere;
  sparks.shape_radius = 0.5f;
  sparks.start_speed = 0.7f;
  sparks.start_lifetime = life + 0.1f;
  sparks.start_size = 0.09f;
  sparks.start_color = {1, 0.7f, 0.85f, 1};
  sparks.end_color = {1, 0.7f, 0.85f, 0};
  sparks.gravity_modifier = -0.05f;
  sparks.blend = eng::BlendMode::additive;
  root.add<Particle_destroy>();
  add_sound(e, root, sound_heart);

  eng::AnimationClip rise = eng::AnimationClip::named("rise", life);
  for (std::size_t i = 0; i < std::size(paths); ++i) {
    const HeartPath& p = paths[i];
    const std::string name = "heart" + std::to_string(i);
    auto& r = add_mesh_part(e, root, name, heart(p.size, pink, rim), {1, 1, 1, 1}, {0.35f, 0.1f, 0.18f, 0},
                            eng::BlendMode::alpha);
    r.lit = false;
    r.sorting_order = 60;
    r.game_object().transform.local_position = p.start;
    r.game_object().transform.local_scale = vec3(0);
    const float d = p.delay;
    rise.tracks.push_back(eng::Track::position(name, {{0, p.start}, {d, p.start}, {life, p.end}}));
    rise.tracks.push_back(eng::Track::scale(
        name, {{0, vec3(0)}, {d, vec3(0)}, {d + 0.15f, vec3(1.2f)}, {d + 0.3f, vec3(1)}, {life, vec3(0.7f)}}));
    rise.tracks.push_back(
        eng::Track::rotation(name, {{0, vec3(0, 0, 8)}, {life * 0.5f, vec3(0, 0, -8)}, {life, vec3(0, 0, 6)}}));
    rise.tracks.push_back(eng::Track::color(name, {{0, vec4(1)}, {life * 0.6f, vec4(1)}, {life, vec4(1, 1, 1, 0)}}));
  }
  auto ctl = std::make_shared<eng::AnimatorController>();
  ctl->add_state("rise", rise);
  root.add<eng::Animator>().controller = ctl;
  return &root;
}

eng::GameObject* build_score_text(eng::Engine& e) {
  eng::GameObject& root = e.make_object("score_text");
  auto& t = root.add<eng::TextMesh>();
  t.text = "+0";
  t.color = {1, 1, 1, 1};
  // k_ai1 shows the text at its score scale (0.4, 0.3, 0.4), above the creature and its hearts:
  // at this size a "+10" stands about 1.6 units (60 px at 720p) tall at the swimming plane.
  t.character_size = 5.4f;
  t.outline = true;
  root.add<ScoreTextScript>();
  add_sound(e, root, sound_coin);
  return &root;
}

eng::GameObject* build_touch(eng::Engine& e) {
  // Settings.
  const vec4 ring_colour{0.8f, 0.95f, 1.0f, 0.85f};
  constexpr float life = 0.9f;

  eng::GameObject& root = e.make_object("touch_fx");
  // A few small bubbles from the tapped point; they time the removal.
  auto& fizz = root.add<eng::ParticleSystem>();
  one_shot(fizz);
  fizz.duration = 0.1f;
  fizz.burst_count = 8;
  fizz.shape = eng::ParticleShape::sphere;
  fizz.shape_radius = 0.25f;
  fizz.start_speed = 0.6f;
  fizz.start_lifetime = life + 0.1f;
  fizz.start_size = 0.08f;
  fizz.start_color = {0.85f, 0.96f, 1, 0.8f};
  fizz.end_color = {0.85f, 0.96f, 1, 0};
  fizz.gravity_modifier = -0.1f;
  root.add<Particle_destroy>();

  // Two rings facing the camera, expanding and fading one after the other.
  eng::AnimationClip ripple = eng::AnimationClip::named("ripple", life);
  for (int i = 0; i < 2; ++i) {
    const std::string name = "ring" + std::to_string(i);
    auto& r = add_mesh_part(e, root, name, eng::mesh::torus(1, 0.06f - 0.02f * float(i), 40, 6), ring_colour,
                            {0, 0, 0, 0}, eng::BlendMode::additive);
    r.lit = false;
    r.sorting_order = 55;
    eng::Transform& tr = r.game_object().transform;
    tr.local_rotation = eng::euler(90, 0, 0);
    tr.local_scale = vec3(0);
    const float d = 0.18f * float(i);
    ripple.tracks.push_back(eng::Track::scale(
        name, {{0, vec3(0)}, {d, vec3(0.15f)}, {life, vec3(1.6f - 0.5f * float(i), 1, 1.6f - 0.5f * float(i))}}));
    ripple.tracks.push_back(eng::Track::color(
        name,
        {{0, ring_colour}, {d + 0.2f, ring_colour}, {life, vec4(ring_colour.x, ring_colour.y, ring_colour.z, 0)}}));
  }
  auto ctl = std::make_shared<eng::AnimatorController>();
  ctl->add_state("ripple", ripple);
  root.add<eng::Animator>().controller = ctl;
  return &root;
}

}  // namespace

std::string food_name(int kind) { return food_names[std::clamp(kind, 1, 5) - 1]; }

TankFx make_tank_fx() {
  TankFx fx;
  fx.splash = {"splash_fx", build_splash};
  fx.hearts = {"hearts_fx", build_hearts};
  fx.score_text = {"score_text", build_score_text};
  fx.touch = {"touch_fx", build_touch};
  return fx;
}

eng::GameObject* build_food(eng::Engine& e, int kind, const TankFx& fx) {
  const int k = std::clamp(kind, 1, 5) - 1;
  const vec4 colour = palette::food[k].piece;
  // Settings.
  constexpr float pellet_radius = 0.2f;
  constexpr float halo_radius = 0.34f;
  constexpr float collider_radius = 0.35f;

  eng::GameObject& root = e.make_object(food_names[k]);
  root.tag = "esa";
  auto& rb = root.add<eng::Rigidbody>();
  rb.use_gravity = false;
  root.add<eng::SphereCollider>(collider_radius);
  auto& ai = root.add<k_ai1>();
  ai.start_eff = fx.splash;

  // A pellet in the shape of its food's mark (a ball, a cube, a diamond, a cone, a cross of
  // three bars: each reads from any side as it turns), lighter on top, with a soft halo.
  eng::GameObject& bob = e.make_object("bob", &root);
  const float r = pellet_radius;
  std::shared_ptr<eng::Mesh> pellet;
  switch (food_marks[k]) {
    case FoodMark::disc:
      pellet = eng::mesh::ellipsoid({r, r * 0.9f, r}, 12, 16);
      break;
    case FoodMark::square:
      pellet = eng::mesh::box(vec3(r * 1.5f));
      break;
    case FoodMark::diamond:
      pellet = eng::mesh::cone(r * 0.95f, r * 1.2f, 4);
      eng::mesh::append(*pellet, *eng::mesh::cone(r * 0.95f, r * 1.2f, 4),
                        glm::rotate(glm::mat4(1), pi, vec3(1, 0, 0)));
      break;
    case FoodMark::triangle:
      pellet = eng::mesh::cone(r * 1.1f, r * 2.0f, 3);
      for (auto& v : pellet->positions) v.y -= r * 0.8f;
      break;
    case FoodMark::cross:
      pellet = eng::mesh::box({r * 2.1f, r * 0.7f, r * 0.7f});
      eng::mesh::append(*pellet, *eng::mesh::box({r * 0.7f, r * 2.1f, r * 0.7f}));
      eng::mesh::append(*pellet, *eng::mesh::box({r * 0.7f, r * 0.7f, r * 2.1f}));
      break;
  }
  for (std::size_t i = 0; i < pellet->positions.size(); ++i) {
    const float t = std::clamp(pellet->positions[i].y / r * 0.5f + 0.5f, 0.0f, 1.0f);
    pellet->colors[i] = colour * (0.75f + 0.35f * t);
    pellet->colors[i].a = 1;
  }
  auto& p = add_mesh_part(e, bob, "pellet", pellet, {1, 1, 1, 1}, colour * 0.3f);
  p.emission.w = 0;
  auto& halo = add_mesh_part(e, bob, "halo", eng::mesh::sphere(halo_radius, 10, 14), vec4(vec3(colour) * 0.2f, 1),
                             {0, 0, 0, 0}, eng::BlendMode::additive);
  halo.lit = false;
  ai.eff_pos = &bob;

  eng::AnimationClip idle = eng::AnimationClip::named("idle", 2.4f, true);
  idle.tracks.push_back(eng::Track::rotation("bob", {{0, vec3(0)}, {1.2f, vec3(20, 180, 0)}, {2.4f, vec3(0, 360, 0)}}));
  idle.tracks.push_back(eng::Track::position("bob", {{0, vec3(0)}, {1.2f, vec3(0, 0.08f, 0)}, {2.4f, vec3(0)}}));
  idle.tracks.push_back(eng::Track::scale("bob/halo", {{0, vec3(1)}, {1.2f, vec3(1.2f)}, {2.4f, vec3(1)}}));
  auto ctl = std::make_shared<eng::AnimatorController>();
  ctl->add_state("idle", idle);
  root.add<eng::Animator>().controller = ctl;
  return &root;
}

}  // namespace content
