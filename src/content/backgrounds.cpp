// The ten tank backgrounds. Each stands behind the swimming plane, between z 4 and z 14,
// and fills the whole view of the tank camera (0, 1.9, -26; 60 degrees): a back wall of
// water graded from the bright surface to the deep, a sand floor from y -3.2 down, shapes
// along the back and the sides (the middle stays calm so the creatures read), soft light
// rays and, for some moods, drifting particles.
//
// The floor is painted, not lit: its near part is a wall at z 4 that carries the picture of
// the floor as the camera would see it further in (ripples narrowing with distance), so
// nothing stands in front of z 4. Static shapes are merged into one unlit mesh with their
// shading and the haze of distance baked into the vertex colours.
#include <algorithm>
#include <cmath>
#include <functional>

#include "content/tank_look.h"
#include "platform/mesh_builders.h"

namespace content {

using eng::vec2;
using eng::vec3;
using eng::vec4;
using MeshPtr = std::shared_ptr<eng::Mesh>;

std::string background_name(int n) {
  n = std::clamp(n, 0, 9) + 1;
  return n < 10 ? "bg0" + std::to_string(n) : "bg" + std::to_string(n);
}

namespace {

constexpr float pi = 3.14159265358979f;
constexpr vec3 eye{0, 1.9f, -26};  // the tank camera
constexpr float floor_y = -3.2f;
constexpr float front_z = 4, back_z = 14;

vec4 mix(vec4 a, vec4 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
float smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}
float fract(float x) { return x - std::floor(x); }
// Cheap repeatable noise in 0..1.
float hash(float x, float y) { return fract(std::sin(x * 127.1f + y * 311.7f) * 43758.5453f); }

glm::mat4 at(vec3 p) { return glm::translate(glm::mat4(1), p); }
glm::mat4 rot(float deg, vec3 axis) { return glm::rotate(glm::mat4(1), deg * eng::deg2rad, axis); }
glm::mat4 scl(vec3 s) { return glm::scale(glm::mat4(1), s); }

// Everything that sets a background's mood.
struct Mood {
  // The back wall from the top of the view down to the floor line.
  vec4 surface, upper, middle, deep;
  vec4 sand_far, sand_near, sand_ripple;
  vec4 haze;        // what distance fades toward
  vec4 ray;         // light rays (additive); a = strength, 0 for none
  vec4 shimmer;     // the bright band under the surface; a = strength
  vec3 light{-0.3f, 0.85f, -0.45f};
  float ambient = 0.55f;
};

// A grid over (u, v) in 0..1: `place` gives the position, `paint` the colour.
MeshPtr grid(int nu, int nv, const std::function<vec3(float, float)>& place,
             const std::function<vec4(float, float, vec3)>& paint) {
  auto m = std::make_shared<eng::Mesh>();
  for (int j = 0; j <= nv; ++j)
    for (int i = 0; i <= nu; ++i) {
      const float u = float(i) / float(nu), v = float(j) / float(nv);
      const vec3 p = place(u, v);
      m->positions.push_back(p);
      m->normals.push_back({0, 0, -1});
      m->uvs.push_back({u, v});
      m->colors.push_back(paint(u, v, p));
    }
  const auto row = std::uint32_t(nu + 1);
  for (std::uint32_t j = 0; j < std::uint32_t(nv); ++j)
    for (std::uint32_t i = 0; i < std::uint32_t(nu); ++i) {
      const std::uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
      m->indices.insert(m->indices.end(), {a, b, d, a, d, c});
    }
  return m;
}

// Builds one background: the wall, the floor, merged shapes, additive extras.
class Painter {
 public:
  Painter(eng::Engine& e, eng::GameObject& root, const Mood& m) : e_(e), root_(root), mood_(m) {}

  const Mood& mood() const { return mood_; }
  eng::GameObject& root() { return root_; }

  // Haze by distance from the camera: shapes at the back melt into the water.
  vec4 haze(vec4 c, vec3 p, float strength = 1) const {
    const float d = glm::length(p - eye);
    const float t = smooth(24, 46, d) * 0.55f * strength;
    return vec4(vec3(mix(c, mood_.haze, t)), c.a);
  }

  // Keeps a placed shape between the front of the floor and the back wall: one that would
  // reach toward the swimming plane moves back (and one past the wall moves forward).
  static void fit_depth(eng::Mesh& m) {
    float lo = 1e9f, hi = -1e9f;
    for (const vec3& p : m.positions) lo = std::min(lo, p.z), hi = std::max(hi, p.z);
    const float room = back_z + 0.4f - (front_z + 0.05f);
    if (hi - lo > room) {
      const float k = room / (hi - lo), mid = (hi + lo) * 0.5f;
      for (vec3& p : m.positions) p.z = mid + (p.z - mid) * k;
      lo = mid - room * 0.5f, hi = mid + room * 0.5f;
    }
    float dz = 0;
    if (lo < front_z + 0.05f) dz = front_z + 0.05f - lo;
    else if (hi > back_z + 0.4f) dz = std::max(back_z + 0.4f - hi, front_z + 0.05f - lo);
    if (dz != 0)
      for (vec3& p : m.positions) p.z += dz;
  }

  // A solid shape: shaded with the mood's light from its normals, hazed, merged.
  void shape(const eng::Mesh& m, const glm::mat4& xf, vec4 colour, float top_light = 0.25f) {
    eng::Mesh placed;
    eng::mesh::append(placed, m, xf);
    fit_depth(placed);
    placed.colors.resize(placed.positions.size(), vec4(1));
    for (std::size_t i = 0; i < placed.positions.size(); ++i) {
      const vec3 n = placed.normals[i];
      const float diffuse = std::max(0.0f, glm::dot(n, glm::normalize(mood_.light)));
      const vec4 vc = i < m.colors.size() ? m.colors[i] : vec4(1);
      vec4 c = colour * vc * (mood_.ambient + (1 - mood_.ambient) * diffuse) + vec4(vec3(top_light * std::max(0.0f, n.y)) * vec3(mood_.shimmer), 0);
      c.a = 1;
      placed.colors[i] = haze(c, placed.positions[i]);
    }
    eng::mesh::append(solid_, placed);
  }
  // A glowing or light shape, added on top (additive).
  void glow(const eng::Mesh& m, const glm::mat4& xf, vec4 colour) {
    eng::Mesh placed;
    eng::mesh::append(placed, m, xf);
    fit_depth(placed);
    placed.colors.resize(placed.positions.size(), vec4(1));
    for (auto& c : placed.colors) c = colour * c;
    eng::mesh::append(glow_, placed);
  }
  // A soft translucent shape (alpha blended).
  void soft(const eng::Mesh& m, const glm::mat4& xf, vec4 colour) {
    eng::Mesh placed;
    eng::mesh::append(placed, m, xf);
    fit_depth(placed);
    placed.colors.resize(placed.positions.size(), vec4(1));
    for (auto& c : placed.colors) c = colour * c;
    eng::mesh::append(soft_, placed);
  }

  void back_wall() {
    // Colour stops by height on the wall at z 14.
    const float ys[] = {-12, floor_y, 6, 15, 26};
    const vec4 cs[] = {mood_.deep, mood_.deep, mood_.middle, mood_.upper, mood_.surface};
    auto wall = grid(8, 48, [](float u, float v) { return vec3(-75 + 150 * u, -12 + 40 * v, back_z + 0.5f); },
                     [&](float, float, vec3 p) {
                       for (int k = 0; k < 4; ++k)
                         if (p.y <= ys[k + 1]) {
                           const float t = (p.y - ys[k]) / (ys[k + 1] - ys[k]);
                           return mix(cs[k], cs[k + 1], t * t * (3 - 2 * t));
                         }
                       return cs[4];
                     });
    add("wall", wall, eng::BlendMode::opaque, -100);
  }

  // The sand floor: a flat band from z 4 to 14 at y -3.2, and the wall at z 4 that shows
  // the nearer floor. Both are coloured by the distance along the floor the camera sees.
  void sand(float dunes = 1) {
    const auto floor_colour = [&](float x_floor, float dist) {
      const float near = 1 - smooth(8, 40, dist);
      vec4 c = mix(mood_.sand_far, mood_.sand_near, near);
      // Ripples across the view, narrowing with distance, bent by a slow meander.
      const float phase = dist * 1.7f + 1.2f * std::sin(x_floor * 0.22f) + 0.6f * std::sin(x_floor * 0.07f + 1.3f);
      const float r = std::pow(0.5f + 0.5f * std::sin(phase), 3.0f) * (0.35f + 0.65f * near);
      c = mix(c, mood_.sand_ripple, r * 0.5f * dunes);
      // Speckles.
      const float s = hash(std::floor(x_floor * 3), std::floor(dist * 3));
      c *= 0.94f + 0.1f * s;
      c.a = 1;
      return haze(c, eye + vec3(0, 0, dist), 0.8f);
    };
    auto top = grid(60, 10, [](float u, float v) { return vec3(-75 + 150 * u, floor_y, front_z + (back_z + 0.6f - front_z) * v); },
                    [&](float, float, vec3 p) { return floor_colour(p.x, p.z - eye.z); });
    add("sand_far", top, eng::BlendMode::opaque, -99);
    // Where the ray from the camera through (x, y) on the wall would meet the floor.
    auto front = grid(60, 40, [](float u, float v) { return vec3(-60 + 120 * u, floor_y - 24 * v * v, front_z); },
                      [&](float, float, vec3 p) {
                        const float d0 = front_z - eye.z;
                        const float dist = d0 * (eye.y - floor_y) / std::max(eye.y - p.y, 1e-3f);
                        return floor_colour(p.x * dist / d0, dist);
                      });
    add("sand_near", front, eng::BlendMode::opaque, -99);
  }

  // The bright, rippling band under the water surface at the top of the view.
  void shimmer() {
    if (mood_.shimmer.a <= 0) return;
    auto band = grid(80, 12, [](float u, float v) { return vec3(-55 + 110 * u, 10 + 12 * v, front_z + 0.4f); },
                     [&](float, float v, vec3 p) {
                       const float w = 0.5f + 0.5f * std::sin(p.x * 0.9f + 2.5f * std::sin(p.x * 0.23f) + v * 7);
                       const float a = smooth(0.0f, 0.9f, v) * (0.6f + 0.4f * w) * mood_.shimmer.a;
                       return vec4(vec3(mood_.shimmer) * a, 1);
                     });
    add("shimmer", band, eng::BlendMode::additive, -80);
  }

  // Slanted shafts of light from the surface, fading downward; `count` across the back.
  void rays(int count, float seed = 0) {
    if (mood_.ray.a <= 0) return;
    eng::Mesh m;
    for (int k = 0; k < count; ++k) {
      const float x = -30 + 60 * (float(k) + 0.5f) / float(count) + 4 * (hash(float(k), seed) - 0.5f);
      const float w = 1.2f + 2.2f * hash(float(k) + 7, seed);
      const float lean = 0.35f;
      const float a = (0.4f + 0.6f * hash(float(k) + 3, seed)) * mood_.ray.a;
      const float z = 8 + 5 * hash(float(k) + 11, seed);
      auto shaft = grid(1, 8,
                        [&](float u, float v) {
                          const float y = 24 - 30 * v;
                          const float half = w * (0.6f + 0.7f * v);
                          return vec3(x + (24 - y) * lean + (u - 0.5f) * 2 * half, y, z);
                        },
                        [&](float u, float v, vec3) {
                          const float edge = std::sin(u * pi);
                          const float fade = (1 - smooth(0.2f, 1.0f, v)) * smooth(0.0f, 0.1f, v);
                          return vec4(vec3(mood_.ray) * (a * edge * edge * fade), 1);
                        });
      eng::mesh::append(m, *shaft);
    }
    add("rays", std::make_shared<eng::Mesh>(m), eng::BlendMode::additive, -70);
  }

  // Looping particles drifting over the back of the tank: a field of small emitters between
  // z 4 and 14 across the whole view, so nothing drifts in front of the creatures.
  void drift(const std::string& name, vec4 colour, float size, float rate, float life, float speed, float gravity,
             eng::BlendMode blend) {
    eng::GameObject& field = e_.make_object(name, &root_);
    constexpr float r = 3.5f;
    int k = 0;
    for (float y : {1.0f, 9.0f, 17.0f})
      for (float x = -27.5f; x <= 27.6f; x += 11) {
        eng::ParticleSystem& p = emitter(field, name + std::to_string(k++), {x, y, 9}, r, colour, size, rate / 18, life,
                                         speed, gravity, blend);
        p.burst_count = p.max_particles / 2;  // fill the view at once
      }
  }
  // One looping emitter.
  eng::ParticleSystem& emitter(eng::GameObject& parent, const std::string& name, vec3 centre, float radius, vec4 colour,
                               float size, float rate, float life, float speed, float gravity, eng::BlendMode blend) {
    eng::GameObject& o = e_.make_object(name, &parent);
    o.transform.local_position = centre;
    auto& p = o.add<eng::ParticleSystem>();
    p.looping = true;
    p.play_on_awake = true;
    p.duration = 2;
    p.shape = eng::ParticleShape::sphere;
    p.shape_radius = radius;
    p.start_color = colour;
    p.end_color = vec4(vec3(colour), 0);
    p.start_size = size;
    p.rate_over_time = rate;
    p.start_lifetime = life;
    p.start_speed = speed;
    p.gravity_modifier = gravity;
    p.max_particles = int(rate * life * 1.2f) + 4;
    p.blend = blend;
    p.sorting_order = -60;
    return p;
  }

  void finish() {
    if (!solid_.positions.empty()) add("shapes", std::make_shared<eng::Mesh>(solid_), eng::BlendMode::opaque, -90);
    if (!soft_.positions.empty()) add("soft", std::make_shared<eng::Mesh>(soft_), eng::BlendMode::alpha, -65);
    if (!glow_.positions.empty()) add("glow", std::make_shared<eng::Mesh>(glow_), eng::BlendMode::additive, -64);
  }

 private:
  void add(const std::string& name, MeshPtr m, eng::BlendMode blend, int order) {
    auto& r = add_mesh_part(e_, root_, name, std::move(m), {1, 1, 1, 1}, {0, 0, 0, 0}, blend);
    r.lit = false;
    r.sorting_order = order;
  }

  eng::Engine& e_;
  eng::GameObject& root_;
  Mood mood_;
  eng::Mesh solid_, soft_, glow_;
};

// ---------------------------------------------------------------- shapes

// A rock: a squashed sphere with a lumpy surface, resting on the floor at (x, z).
void rock(Painter& p, float x, float z, vec3 size, vec4 colour, float seed) {
  auto m = eng::mesh::ellipsoid(vec3(1), 10, 16);
  for (auto& v : m->positions) {
    const float bump = 1 + 0.12f * std::sin(v.x * 5 + seed) * std::cos(v.z * 4 + seed * 2) + 0.06f * std::sin(v.y * 9 + seed);
    v *= bump;
  }
  for (std::size_t i = 0; i < m->positions.size(); ++i) {
    const float t = m->positions[i].y * 0.5f + 0.5f;
    m->colors[i] = vec4(vec3(0.8f + 0.3f * t), 1);
  }
  p.shape(*m, at({x, floor_y + size.y * 0.45f, z}) * rot((hash(seed, 1) - 0.5f) * 50, {0, 1, 0}) * scl(size), colour);
}

// A blade of sea grass or a kelp frond: a tapering ribbon swaying in a fixed curve.
MeshPtr blade(float height, float width, float bend, float seed, vec4 base, vec4 tip, int sections = 10) {
  std::vector<eng::mesh::TubeSection> spine;
  for (int i = 0; i <= sections; ++i) {
    const float s = float(i) / float(sections);
    const float x = bend * height * s * s + 0.15f * width * std::sin(s * 6 + seed);
    // Upright, the tube's height runs along Z: thin toward the camera, wide across X.
    spine.push_back({vec3(x, height * s, 0), 0.02f, width * (1 - 0.8f * s), mix(base, tip, s)});
  }
  return eng::mesh::tube(spine, 4);
}

void grass_tuft(Painter& p, float x, float z, float height, vec4 base, vec4 tip, float seed, int blades = 6) {
  for (int k = 0; k < blades; ++k) {
    const float h = height * (0.6f + 0.5f * hash(float(k), seed));
    const float b = (hash(float(k) + 2, seed) - 0.5f) * 0.5f;
    auto m = blade(h, 0.12f, b, float(k) + seed, base, tip, 8);
    p.shape(*m, at({x + (float(k) - float(blades) * 0.5f) * 0.18f, floor_y - 0.1f, z + 0.1f * float(k % 3)}) *
                    rot(float(k) * 37 + seed * 10, {0, 1, 0}),
            vec4(1), 0.1f);
  }
}

void pebbles(Painter& p, float x0, float x1, float z0, float z1, int count, vec4 colour, float seed) {
  for (int k = 0; k < count; ++k) {
    const float x = x0 + (x1 - x0) * hash(float(k), seed);
    const float z = z0 + (z1 - z0) * hash(float(k) + 5, seed);
    const float s = 0.15f + 0.25f * hash(float(k) + 9, seed);
    rock(p, x, z, vec3(s * 1.4f, s * 0.7f, s), colour * (0.85f + 0.3f * hash(float(k) + 1, seed)), float(k) + seed);
  }
}

// Branching coral: a trunk and a few forks, each a tapering tube, with round tips.
void branch_coral(Painter& p, vec3 base, float height, vec4 colour, float seed) {
  const std::function<void(vec3, vec3, float, float, int)> grow = [&](vec3 from, vec3 dir, float len, float r,
                                                                      int depth) {
    std::vector<eng::mesh::TubeSection> spine;
    vec3 q = from;
    for (int i = 0; i <= 5; ++i) {
      const float s = float(i) / 5;
      q = from + dir * (len * s) + vec3(0, 0, 0);
      spine.push_back({q, r * (1 - 0.35f * s), r * (1 - 0.35f * s), vec4(1)});
    }
    p.shape(*eng::mesh::tube(spine, 6), glm::mat4(1), colour);
    if (depth == 0) {
      p.shape(*eng::mesh::sphere(r * 0.9f, 5, 8), at(q), colour * vec4(1.15f, 1.15f, 1.15f, 1));
      return;
    }
    for (int k = 0; k < 2; ++k) {
      const float a = (k ? 1.0f : -1.0f) * (0.45f + 0.25f * hash(float(depth), seed + float(k)));
      const float c = std::cos(a), s = std::sin(a);
      const vec3 nd = glm::normalize(vec3(dir.x * c - dir.y * s, dir.x * s + dir.y * c, dir.z + 0.2f * (hash(seed, float(k)) - 0.5f)));
      grow(q, nd, len * 0.72f, r * 0.68f, depth - 1);
    }
  };
  grow(base, {0, 1, 0}, height * 0.4f, height * 0.07f, 3);
}

// A brain coral: a half-buried round head with meandering grooves.
void brain_coral(Painter& p, vec3 base, float radius, vec4 colour, vec4 groove) {
  auto m = eng::mesh::ellipsoid(vec3(1, 0.75f, 1), 14, 22);
  for (std::size_t i = 0; i < m->positions.size(); ++i) {
    const vec3 v = m->positions[i];
    const float g = std::pow(0.5f + 0.5f * std::sin(v.x * 11 + 3 * std::sin(v.z * 6)), 4.0f);
    m->colors[i] = mix(vec4(1), groove / glm::max(colour, vec4(0.01f)), g * 0.7f);
  }
  p.shape(*m, at(base) * scl(vec3(radius)), colour);
}

// A sea fan: a flat lattice of thin branches facing the camera.
void fan_coral(Painter& p, vec3 base, float size, vec4 colour, float seed) {
  for (int k = 0; k < 9; ++k) {
    const float a = (-60 + 15 * float(k)) * eng::deg2rad;
    std::vector<eng::mesh::TubeSection> spine;
    for (int i = 0; i <= 6; ++i) {
      const float s = float(i) / 6;
      const float wob = 0.08f * size * std::sin(s * 5 + float(k) + seed);
      spine.push_back({base + vec3(std::sin(a) * size * s + wob, std::cos(a) * size * s * 1.1f, 0), 0.05f * (1 - 0.5f * s),
                       0.05f * (1 - 0.5f * s), vec4(1)});
    }
    p.shape(*eng::mesh::tube(spine, 4), glm::mat4(1), colour);
  }
  // Cross threads.
  for (int j = 1; j <= 4; ++j) {
    const float s = float(j) / 5;
    std::vector<eng::mesh::TubeSection> spine;
    for (int k = 0; k <= 8; ++k) {
      const float a = (-60 + 15 * float(k)) * eng::deg2rad;
      spine.push_back({base + vec3(std::sin(a) * size * s, std::cos(a) * size * s * 1.1f, 0.01f), 0.025f, 0.025f, vec4(1)});
    }
    p.shape(*eng::mesh::tube(spine, 4), glm::mat4(1), colour * vec4(0.9f, 0.9f, 0.9f, 1));
  }
}

// A table coral: a short stem under a wide, thin plate.
void table_coral(Painter& p, vec3 base, float radius, vec4 colour) {
  p.shape(*eng::mesh::cylinder(radius * 0.12f, radius * 0.6f, 10), at(base + vec3(0, radius * 0.3f, 0)), colour * vec4(0.85f, 0.85f, 0.85f, 1));
  p.shape(*eng::mesh::ellipsoid({radius, radius * 0.12f, radius * 0.8f}, 8, 18), at(base + vec3(0, radius * 0.62f, 0)), colour);
}

// A kelp stalk from the floor to the surface with leaves along it.
void kelp(Painter& p, float x, float z, float height, vec4 stalk, vec4 leaf, float seed) {
  std::vector<eng::mesh::TubeSection> spine;
  std::vector<vec3> pts;
  for (int i = 0; i <= 20; ++i) {
    const float s = float(i) / 20;
    const vec3 q{x + 0.9f * std::sin(s * 3 + seed) * s, floor_y - 0.2f + height * s, z};
    pts.push_back(q);
    spine.push_back({q, 0.09f, 0.09f, vec4(1)});
  }
  p.shape(*eng::mesh::tube(spine, 6), glm::mat4(1), stalk);
  for (int i = 2; i < 20; i += 1) {
    const float side = i % 2 ? 1.0f : -1.0f;
    const float len = 1.3f + 0.6f * hash(float(i), seed);
    auto m = eng::mesh::ellipsoid({len * 0.5f, 0.16f, 0.03f}, 4, 10);
    p.shape(*m, at(pts[std::size_t(i)] + vec3(side * len * 0.45f, 0.25f, 0)) * rot(side * 35, {0, 0, 1}), leaf);
  }
  // A float bladder at each leaf base on the upper half.
  for (int i = 10; i < 20; i += 3)
    p.shape(*eng::mesh::sphere(0.14f, 6, 8), at(pts[std::size_t(i)]), leaf * vec4(1.1f, 1.05f, 0.8f, 1));
}

// A rock pillar or chimney: a lumpy tapering column.
void pillar(Painter& p, float x, float z, float height, float radius, vec4 colour, float seed) {
  std::vector<eng::mesh::TubeSection> spine;
  for (int i = 0; i <= 10; ++i) {
    const float s = float(i) / 10;
    const float r = radius * (1 - 0.55f * s) * (1 + 0.15f * std::sin(s * 9 + seed));
    spine.push_back({vec3(x + 0.4f * std::sin(s * 2 + seed), floor_y - 0.5f + height * s, z), r, r, vec4(vec3(0.8f + 0.25f * s), 1)});
  }
  p.shape(*eng::mesh::tube(spine, 10), glm::mat4(1), colour);
}

// An iceberg hanging from the surface or an ice block standing on the floor: faceted.
void ice_block(Painter& p, vec3 centre, vec3 size, vec4 colour, float seed, bool hanging) {
  auto m = eng::mesh::ellipsoid(vec3(1), 4, 6);
  for (auto& v : m->positions) v *= 1 + 0.25f * hash(v.x + seed, v.y + v.z);
  // Flat facets: give every triangle its own vertices and normal.
  eng::Mesh flat;
  for (std::size_t i = 0; i + 2 < m->indices.size(); i += 3) {
    const vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]], c = m->positions[m->indices[i + 2]];
    vec3 n = glm::cross(b - a, c - a);
    n = glm::length(n) > 1e-6f ? glm::normalize(n) : vec3(0, 1, 0);
    if (glm::dot(n, a + b + c) < 0) n = -n;
    const float tone = 0.85f + 0.3f * hash(float(i), seed);
    for (const vec3& v : {a, b, c}) {
      flat.positions.push_back(v);
      flat.normals.push_back(n);
      flat.colors.push_back(vec4(vec3(tone), 1));
      flat.uvs.push_back({0, 0});
    }
    const auto base = std::uint32_t(flat.positions.size() - 3);
    flat.indices.insert(flat.indices.end(), {base, base + 1, base + 2});
  }
  p.shape(flat, at(centre) * scl(size) * rot(seed * 30, {0, 1, 0}), colour, hanging ? 0.1f : 0.4f);
}

// ---------------------------------------------------------------- the ten moods

const Mood moods[10] = {
    // 0 open blue with sand
    {.surface = {0.55f, 0.86f, 0.96f, 1}, .upper = {0.22f, 0.62f, 0.85f, 1}, .middle = {0.09f, 0.42f, 0.7f, 1},
     .deep = {0.05f, 0.28f, 0.52f, 1}, .sand_far = {0.42f, 0.55f, 0.6f, 1}, .sand_near = {0.93f, 0.84f, 0.64f, 1},
     .sand_ripple = {1.0f, 0.95f, 0.8f, 1}, .haze = {0.1f, 0.42f, 0.68f, 1}, .ray = {0.6f, 0.85f, 1.0f, 0.22f},
     .shimmer = {0.7f, 0.95f, 1.0f, 0.35f}},
    // 1 coral reef: bright turquoise
    {.surface = {0.6f, 0.95f, 0.95f, 1}, .upper = {0.2f, 0.76f, 0.85f, 1}, .middle = {0.08f, 0.55f, 0.72f, 1},
     .deep = {0.05f, 0.38f, 0.58f, 1}, .sand_far = {0.45f, 0.62f, 0.62f, 1}, .sand_near = {0.98f, 0.88f, 0.72f, 1},
     .sand_ripple = {1.0f, 0.96f, 0.86f, 1}, .haze = {0.1f, 0.55f, 0.7f, 1}, .ray = {0.7f, 1.0f, 0.95f, 0.2f},
     .shimmer = {0.75f, 1.0f, 0.95f, 0.4f}},
    // 2 kelp forest: green teal
    {.surface = {0.55f, 0.82f, 0.62f, 1}, .upper = {0.22f, 0.55f, 0.45f, 1}, .middle = {0.1f, 0.38f, 0.36f, 1},
     .deep = {0.05f, 0.24f, 0.26f, 1}, .sand_far = {0.3f, 0.42f, 0.36f, 1}, .sand_near = {0.72f, 0.68f, 0.5f, 1},
     .sand_ripple = {0.82f, 0.78f, 0.6f, 1}, .haze = {0.1f, 0.36f, 0.34f, 1}, .ray = {0.8f, 1.0f, 0.7f, 0.22f},
     .shimmer = {0.75f, 1.0f, 0.75f, 0.3f}, .ambient = 0.5f},
    // 3 deep abyss
    {.surface = {0.06f, 0.14f, 0.3f, 1}, .upper = {0.03f, 0.08f, 0.2f, 1}, .middle = {0.015f, 0.04f, 0.12f, 1},
     .deep = {0.01f, 0.02f, 0.07f, 1}, .sand_far = {0.04f, 0.06f, 0.12f, 1}, .sand_near = {0.18f, 0.2f, 0.28f, 1},
     .sand_ripple = {0.24f, 0.26f, 0.34f, 1}, .haze = {0.02f, 0.05f, 0.13f, 1}, .ray = {0.3f, 0.45f, 0.8f, 0.08f},
     .shimmer = {0.2f, 0.35f, 0.7f, 0.12f}, .ambient = 0.4f},
    // 4 sunset lagoon
    {.surface = {1.0f, 0.74f, 0.5f, 1}, .upper = {0.86f, 0.52f, 0.5f, 1}, .middle = {0.45f, 0.36f, 0.55f, 1},
     .deep = {0.2f, 0.22f, 0.42f, 1}, .sand_far = {0.45f, 0.36f, 0.45f, 1}, .sand_near = {0.98f, 0.76f, 0.6f, 1},
     .sand_ripple = {1.0f, 0.86f, 0.7f, 1}, .haze = {0.5f, 0.38f, 0.52f, 1}, .ray = {1.0f, 0.75f, 0.5f, 0.25f},
     .shimmer = {1.0f, 0.8f, 0.55f, 0.4f}, .light = {0.6f, 0.6f, -0.4f}},
    // 5 moonlit night
    {.surface = {0.32f, 0.38f, 0.62f, 1}, .upper = {0.14f, 0.18f, 0.4f, 1}, .middle = {0.07f, 0.09f, 0.26f, 1},
     .deep = {0.04f, 0.05f, 0.16f, 1}, .sand_far = {0.1f, 0.12f, 0.25f, 1}, .sand_near = {0.42f, 0.45f, 0.6f, 1},
     .sand_ripple = {0.55f, 0.58f, 0.72f, 1}, .haze = {0.07f, 0.09f, 0.25f, 1}, .ray = {0.6f, 0.65f, 0.95f, 0.14f},
     .shimmer = {0.6f, 0.65f, 0.95f, 0.22f}, .ambient = 0.45f},
    // 6 ice
    {.surface = {0.85f, 0.97f, 1.0f, 1}, .upper = {0.55f, 0.82f, 0.92f, 1}, .middle = {0.3f, 0.62f, 0.8f, 1},
     .deep = {0.16f, 0.42f, 0.64f, 1}, .sand_far = {0.5f, 0.68f, 0.8f, 1}, .sand_near = {0.92f, 0.97f, 1.0f, 1},
     .sand_ripple = {1.0f, 1.0f, 1.0f, 1}, .haze = {0.34f, 0.64f, 0.8f, 1}, .ray = {0.85f, 0.95f, 1.0f, 0.2f},
     .shimmer = {0.9f, 1.0f, 1.0f, 0.4f}, .ambient = 0.65f},
    // 7 volcanic vents
    {.surface = {0.36f, 0.42f, 0.46f, 1}, .upper = {0.2f, 0.22f, 0.26f, 1}, .middle = {0.16f, 0.12f, 0.13f, 1},
     .deep = {0.22f, 0.08f, 0.05f, 1}, .sand_far = {0.14f, 0.08f, 0.07f, 1}, .sand_near = {0.3f, 0.22f, 0.2f, 1},
     .sand_ripple = {0.42f, 0.26f, 0.2f, 1}, .haze = {0.2f, 0.12f, 0.1f, 1}, .ray = {0.9f, 0.6f, 0.4f, 0.06f},
     .shimmer = {0.6f, 0.6f, 0.6f, 0.15f}, .ambient = 0.45f},
    // 8 sunken ship: murky green blue
    {.surface = {0.45f, 0.7f, 0.72f, 1}, .upper = {0.2f, 0.46f, 0.52f, 1}, .middle = {0.1f, 0.3f, 0.38f, 1},
     .deep = {0.05f, 0.18f, 0.25f, 1}, .sand_far = {0.22f, 0.3f, 0.32f, 1}, .sand_near = {0.7f, 0.66f, 0.52f, 1},
     .sand_ripple = {0.8f, 0.76f, 0.62f, 1}, .haze = {0.1f, 0.3f, 0.36f, 1}, .ray = {0.7f, 0.9f, 0.85f, 0.18f},
     .shimmer = {0.7f, 0.95f, 0.9f, 0.3f}, .ambient = 0.5f},
    // 9 bioluminescent night
    {.surface = {0.08f, 0.2f, 0.3f, 1}, .upper = {0.04f, 0.12f, 0.2f, 1}, .middle = {0.02f, 0.07f, 0.14f, 1},
     .deep = {0.01f, 0.04f, 0.09f, 1}, .sand_far = {0.03f, 0.07f, 0.12f, 1}, .sand_near = {0.12f, 0.18f, 0.24f, 1},
     .sand_ripple = {0.18f, 0.26f, 0.32f, 1}, .haze = {0.02f, 0.07f, 0.13f, 1}, .ray = {0.3f, 0.8f, 0.9f, 0.05f},
     .shimmer = {0.25f, 0.6f, 0.7f, 0.12f}, .ambient = 0.4f},
};

void open_blue(Painter& p) {
  const vec4 stone{0.5f, 0.58f, 0.66f, 1};
  rock(p, -19, 8, {4.5f, 2.6f, 3}, stone, 1);
  rock(p, -15.5f, 6, {2.2f, 1.3f, 1.8f}, stone * 1.05f, 2);
  rock(p, 17, 9, {5, 3, 3.2f}, stone, 3);
  rock(p, 21, 6, {2.4f, 1.6f, 2}, stone * 0.95f, 4);
  rock(p, 5, 12, {2.5f, 1.0f, 1.6f}, stone, 5);
  const vec4 g0{0.22f, 0.55f, 0.42f, 1}, g1{0.55f, 0.85f, 0.55f, 1};
  grass_tuft(p, -13, 5, 2.4f, g0, g1, 1, 7);
  grass_tuft(p, -22, 5.5f, 3.0f, g0, g1, 2, 8);
  grass_tuft(p, 14, 5, 2.6f, g0, g1, 3, 7);
  grass_tuft(p, 24, 5, 2.2f, g0, g1, 4, 6);
  grass_tuft(p, -4, 11, 1.6f, g0, g1, 5, 5);
  pebbles(p, -28, 28, 4.5f, 12, 26, {0.75f, 0.72f, 0.66f, 1}, 1);
  p.rays(6, 1);
  p.drift("bubbles", {0.85f, 0.95f, 1, 0.45f}, 0.22f, 12, 9, 0.1f, -0.012f, eng::BlendMode::alpha);
}

void coral_reef(Painter& p) {
  const vec4 pink{1.0f, 0.5f, 0.55f, 1}, orange{1.0f, 0.62f, 0.32f, 1}, purple{0.7f, 0.45f, 0.85f, 1},
      yellow{1.0f, 0.86f, 0.4f, 1}, rock_c{0.62f, 0.55f, 0.52f, 1};
  rock(p, -20, 8, {6, 2.4f, 3.5f}, rock_c, 1);
  rock(p, 19, 8, {6, 2.2f, 3.5f}, rock_c, 2);
  branch_coral(p, {-19, floor_y + 1.5f, 7.5f}, 5.5f, pink, 1);
  branch_coral(p, {-14, floor_y, 5.5f}, 3.2f, orange, 2);
  branch_coral(p, {20, floor_y + 1.2f, 7.5f}, 5, purple, 3);
  branch_coral(p, {13.5f, floor_y, 5.5f}, 3, pink * vec4(1, 1.1f, 1.1f, 1), 4);
  brain_coral(p, {-9, floor_y, 6}, 1.5f, yellow, {0.8f, 0.6f, 0.25f, 1});
  brain_coral(p, {9, floor_y, 7}, 1.2f, {0.6f, 0.85f, 0.55f, 1}, {0.35f, 0.55f, 0.35f, 1});
  fan_coral(p, {-24, floor_y + 0.5f, 10}, 5, purple, 1);
  fan_coral(p, {25, floor_y + 0.5f, 10}, 4.5f, orange, 2);
  table_coral(p, {3, floor_y, 12}, 2.2f, {0.55f, 0.75f, 0.7f, 1});
  table_coral(p, {-4, floor_y, 11}, 1.6f, pink * 0.9f);
  brain_coral(p, {0, floor_y, 9}, 0.8f, orange, {0.75f, 0.4f, 0.2f, 1});
  grass_tuft(p, -6, 5, 1.5f, {0.3f, 0.6f, 0.45f, 1}, {0.6f, 0.9f, 0.6f, 1}, 3, 5);
  grass_tuft(p, 6, 5, 1.4f, {0.3f, 0.6f, 0.45f, 1}, {0.6f, 0.9f, 0.6f, 1}, 4, 5);
  pebbles(p, -28, 28, 4.5f, 12, 22, {0.95f, 0.85f, 0.8f, 1}, 2);
  p.rays(7, 2);
  p.drift("bubbles", {0.9f, 1, 1, 0.4f}, 0.19f, 10, 9, 0.1f, -0.012f, eng::BlendMode::alpha);
}

void kelp_forest(Painter& p) {
  const vec4 stalk{0.45f, 0.42f, 0.2f, 1}, leaf{0.62f, 0.6f, 0.22f, 1}, leaf2{0.45f, 0.55f, 0.2f, 1};
  const float xs[] = {-26, -21, -17, -13.5f, 13, 16.5f, 20.5f, 25, -8, 8};
  const float zs[] = {9, 6, 11, 5, 5.5f, 10, 6.5f, 9, 12.5f, 13};
  for (int k = 0; k < 10; ++k)
    kelp(p, xs[k], zs[k], 22 + 4 * hash(float(k), 2), stalk * (0.85f + 0.3f * hash(float(k), 3)),
         k % 2 ? leaf : leaf2, float(k) * 1.7f);
  rock(p, -18, 7, {4, 2, 3}, {0.38f, 0.42f, 0.38f, 1}, 1);
  rock(p, 18, 7, {4.5f, 2.2f, 3}, {0.38f, 0.42f, 0.38f, 1}, 2);
  pebbles(p, -28, 28, 4.5f, 12, 20, {0.6f, 0.6f, 0.5f, 1}, 3);
  p.rays(8, 3);
  p.drift("motes", {0.85f, 1, 0.8f, 0.35f}, 0.13f, 16, 10, 0.1f, 0.001f, eng::BlendMode::alpha);
}

void deep_abyss(Painter& p) {
  const vec4 dark{0.12f, 0.14f, 0.22f, 1};
  pillar(p, -22, 10, 16, 3, dark, 1);
  pillar(p, -16, 7, 9, 1.8f, dark * 1.1f, 2);
  pillar(p, 21, 9, 18, 3.2f, dark, 3);
  pillar(p, 15.5f, 6, 7, 1.5f, dark * 1.1f, 4);
  rock(p, 4, 12, {4, 1.2f, 2}, dark, 5);
  // Faint glowing specks on the rocks, like distant living lights.
  for (int k = 0; k < 14; ++k) {
    const float x = (k % 2 ? 1.0f : -1.0f) * (14 + 10 * hash(float(k), 4));
    const float y = floor_y + 1 + 10 * hash(float(k), 5);
    p.glow(*eng::mesh::sphere(0.12f + 0.1f * hash(float(k), 6), 4, 6), at({x, y, 5.5f + 4 * hash(float(k), 7)}),
           vec4(0.3f, 0.8f, 1.0f, 1) * 0.7f);
  }
  // Marine snow drifting down.
  p.drift("marine_snow", {0.85f, 0.9f, 1, 0.55f}, 0.16f, 28, 14, 0.1f, 0.0025f, eng::BlendMode::alpha);
  p.rays(3, 4);
}

void sunset_lagoon(Painter& p) {
  // The low sun seen through the surface: a soft disc and a halo.
  p.glow(*eng::mesh::disk(5, 40), at({-12, 19, back_z - 0.5f}), {0.5f, 0.35f, 0.18f, 1});
  p.glow(*eng::mesh::disk(2.4f, 40), at({-12, 19, back_z - 0.6f}), {0.6f, 0.5f, 0.3f, 1});
  const vec4 silhouette{0.32f, 0.22f, 0.32f, 1};
  rock(p, -21, 8, {5.5f, 3.2f, 3.5f}, silhouette, 1);
  rock(p, 20, 7, {4.5f, 2.6f, 3}, silhouette * 1.1f, 2);
  rock(p, 24, 10, {3, 4, 2.5f}, silhouette, 3);
  const vec4 g0{0.35f, 0.3f, 0.28f, 1}, g1{0.85f, 0.55f, 0.4f, 1};
  grass_tuft(p, -15, 5, 2.8f, g0, g1, 1, 8);
  grass_tuft(p, 15, 5, 2.4f, g0, g1, 2, 7);
  grass_tuft(p, -26, 5, 3.2f, g0, g1, 3, 8);
  pebbles(p, -28, 28, 4.5f, 12, 20, {0.9f, 0.7f, 0.62f, 1}, 4);
  p.rays(7, 5);
  p.drift("motes", {1, 0.85f, 0.65f, 0.35f}, 0.14f, 12, 9, 0.1f, -0.005f, eng::BlendMode::additive);
}

void moonlit_night(Painter& p) {
  p.glow(*eng::mesh::disk(4.5f, 40), at({10, 20, back_z - 0.5f}), {0.16f, 0.18f, 0.3f, 1});
  p.glow(*eng::mesh::disk(2.2f, 40), at({10, 20, back_z - 0.6f}), {0.4f, 0.42f, 0.5f, 1});
  const vec4 stone{0.2f, 0.23f, 0.4f, 1};
  rock(p, -20, 8, {5, 2.6f, 3}, stone, 1);
  rock(p, 18, 8, {5.5f, 2.8f, 3.2f}, stone, 2);
  rock(p, -25, 11, {3, 5, 2.5f}, stone * 0.9f, 3);
  const vec4 g0{0.12f, 0.2f, 0.3f, 1}, g1{0.35f, 0.45f, 0.6f, 1};
  grass_tuft(p, -14, 5, 2.6f, g0, g1, 1, 7);
  grass_tuft(p, 14, 5, 2.8f, g0, g1, 2, 8);
  grass_tuft(p, 25, 6, 3, g0, g1, 3, 8);
  pebbles(p, -28, 28, 4.5f, 12, 18, {0.5f, 0.52f, 0.66f, 1}, 5);
  p.rays(5, 6);
  p.drift("plankton", {0.75f, 0.8f, 1, 0.4f}, 0.13f, 16, 10, 0.1f, 0, eng::BlendMode::additive);
}

void ice(Painter& p) {
  const vec4 ice_c{0.78f, 0.92f, 1.0f, 1};
  // Floes hanging from the surface at the top corners and blocks on the floor.
  ice_block(p, {-20, 19, 9}, {9, 4, 4}, ice_c, 1, true);
  ice_block(p, {18, 20, 10}, {11, 4.5f, 4}, ice_c, 2, true);
  ice_block(p, {2, 23, 12}, {8, 3, 3}, ice_c * 1.02f, 3, true);
  ice_block(p, {-19, floor_y + 1.2f, 7}, {3.5f, 2.5f, 2.5f}, ice_c, 4, false);
  ice_block(p, {-14.5f, floor_y + 0.6f, 5.5f}, {1.6f, 1.2f, 1.4f}, ice_c, 5, false);
  ice_block(p, {19, floor_y + 1.5f, 8}, {4, 3, 2.8f}, ice_c, 6, false);
  ice_block(p, {14, floor_y + 0.5f, 5.5f}, {1.4f, 1.0f, 1.2f}, ice_c, 7, false);
  // Icicles under the floes.
  for (int k = 0; k < 12; ++k) {
    const bool left = k < 6;
    const float x = (left ? -20.0f : 18.0f) + (float(k % 6) - 2.5f) * 1.6f;
    const float len = 1.5f + 2.5f * hash(float(k), 8);
    p.shape(*eng::mesh::cone(0.35f, len, 8), at({x, (left ? 16.0f : 16.8f), 7.5f}) * rot(180, {1, 0, 0}), ice_c, 0.2f);
  }
  pebbles(p, -28, 28, 4.5f, 12, 14, {0.85f, 0.95f, 1, 1}, 6);
  p.rays(6, 7);
  p.drift("flakes", {1, 1, 1, 0.55f}, 0.16f, 20, 12, 0.1f, 0.002f, eng::BlendMode::alpha);
}

void volcanic_vents(Painter& p) {
  const vec4 basalt{0.16f, 0.14f, 0.15f, 1};
  const struct {
    float x, z, h, r;
  } vents[] = {{-20, 8, 7, 2.2f}, {-14.5f, 5.5f, 4, 1.3f}, {17, 8.5f, 8, 2.4f}, {22.5f, 6, 4.5f, 1.4f}, {5, 12.5f, 3, 1.2f}};
  int k = 0;
  for (const auto& v : vents) {
    pillar(p, v.x, v.z, v.h, v.r, basalt, float(k));
    const float top = floor_y - 0.5f + v.h;
    const float tx = v.x + 0.4f * std::sin(2 + float(k));
    // The glowing mouth and cracks down the side.
    p.glow(*eng::mesh::sphere(v.r * 0.5f, 6, 10), at({tx, top, v.z}) * scl({1, 0.4f, 1}), {1.0f, 0.45f, 0.12f, 1});
    for (int c = 0; c < 3; ++c) {
      std::vector<eng::mesh::TubeSection> crack;
      for (int i = 0; i <= 6; ++i) {
        const float s = float(i) / 6;
        crack.push_back({vec3(v.x + (float(c) - 1) * v.r * 0.45f + 0.2f * std::sin(s * 8 + float(c)), floor_y + v.h * (0.15f + 0.6f * s),
                              v.z - v.r * 0.75f * (1 - 0.4f * s)),
                         0.06f, 0.06f, vec4(1)});
      }
      p.glow(*eng::mesh::tube(crack, 4), glm::mat4(1), {0.9f, 0.3f, 0.08f, 1});
    }
    // A stream of bubbles from each mouth.
    auto& b = p.emitter(p.root(), "vent_bubbles" + std::to_string(k), {tx, top + 0.3f, v.z}, 0.3f,
                        {1, 0.85f, 0.7f, 0.55f}, 0.16f, 7, 4.5f, 1.2f, -0.06f, eng::BlendMode::alpha);
    b.shape = eng::ParticleShape::cone;
    b.shape_angle = 8;
    ++k;
  }
  // A warm glow low over the floor.
  auto warm = grid(1, 1, [](float u, float v) { return vec3(-60 + 120 * u, floor_y - 0.5f + 8 * v, back_z - 0.2f); },
                   [](float, float v, vec3) { return vec4(vec3(0.35f, 0.1f, 0.03f) * (1 - v), 1); });
  p.glow(*warm, glm::mat4(1), vec4(1));
  rock(p, -5, 11, {3, 1.2f, 2}, basalt, 6);
  rock(p, 11, 10, {2.5f, 1, 2}, basalt, 7);
  pebbles(p, -28, 28, 4.5f, 12, 18, {0.3f, 0.25f, 0.24f, 1}, 7);
  p.rays(3, 8);
}

void sunken_ship(Painter& p) {
  const vec4 wood{0.42f, 0.3f, 0.22f, 1}, dark_wood{0.3f, 0.2f, 0.15f, 1};
  // The hull lies on its side on the right, bow pointing back and left, half buried.
  const glm::mat4 hull_xf = at({14, floor_y + 0.8f, 10}) * rot(-18, {0, 1, 0}) * rot(-12, {0, 0, 1});
  std::vector<eng::mesh::TubeSection> hull;
  for (int i = 0; i <= 16; ++i) {
    const float s = float(i) / 16;
    const float w = 2.6f * std::sqrt(std::max(0.0f, std::sin(s * pi))) + 0.2f;
    hull.push_back({vec3(-8 + 16 * s, 0.4f * s, 0), w * 0.75f, w, vec4(1)});
  }
  auto hull_m = eng::mesh::tube(hull, 14);
  // Planks: darker bands along the hull.
  for (std::size_t i = 0; i < hull_m->positions.size(); ++i)
    hull_m->colors[i] = vec4(vec3(0.85f + 0.25f * std::pow(0.5f + 0.5f * std::sin(hull_m->positions[i].y * 6), 6.0f)), 1);
  p.shape(*hull_m, hull_xf, wood);
  // Portholes along the side.
  for (int k = 0; k < 5; ++k) {
    const float x = -4.5f + 2.2f * float(k), s = (x + 8) / 16;
    const float w = 2.6f * std::sqrt(std::max(0.0f, std::sin(s * pi))) + 0.2f;
    const float y = 0.6f, z = -w * std::sqrt(std::max(0.0f, 1 - std::pow(y / (0.75f * w), 2.0f))) - 0.05f;
    p.glow(*eng::mesh::disk(0.32f, 16), hull_xf * at({x, y + 0.4f * s, z}), {0.25f, 0.4f, 0.3f, 1});
  }
  // A broken mast leaning over with its spar.
  const glm::mat4 mast_xf = hull_xf * at({1, 1.5f, 0}) * rot(-35, {0, 0, 1});
  p.shape(*eng::mesh::cylinder(0.3f, 11, 10), mast_xf * at({0, 5.5f, 0}), dark_wood);
  p.shape(*eng::mesh::cylinder(0.18f, 6, 8), mast_xf * at({0, 8, 0}) * rot(80, {0, 0, 1}), dark_wood);
  // Tattered sail hanging from the spar.
  auto sail = eng::mesh::quad({4.5f, 3.2f});
  for (auto& v : sail->positions) v.z += 0.3f * std::sin(v.x * 2 + v.y);
  p.soft(*sail, mast_xf * at({0.2f, 6.3f, 0}) * rot(10, {0, 0, 1}), {0.75f, 0.72f, 0.6f, 0.55f});
  // A chest and an anchor on the left.
  p.shape(*eng::mesh::box({2, 1.2f, 1.3f}), at({-15, floor_y + 0.5f, 6}) * rot(15, {0, 1, 0}), wood * 1.1f);
  p.shape(*eng::mesh::box({2.1f, 0.15f, 1.4f}), at({-15, floor_y + 1.1f, 6}) * rot(15, {0, 1, 0}), {0.75f, 0.6f, 0.25f, 1});
  p.glow(*eng::mesh::sphere(0.5f, 6, 8), at({-14.5f, floor_y + 1.25f, 5.6f}), {0.45f, 0.35f, 0.1f, 1});
  const vec4 iron{0.3f, 0.3f, 0.32f, 1};
  const glm::mat4 anchor_xf = at({-21, floor_y + 0.2f, 8}) * rot(25, {0, 0, 1});
  p.shape(*eng::mesh::cylinder(0.18f, 4, 8), anchor_xf * at({0, 2, 0}), iron);
  p.shape(*eng::mesh::torus(0.45f, 0.12f, 16, 6), anchor_xf * at({0, 4.3f, 0}) * rot(90, {1, 0, 0}), iron);
  std::vector<eng::mesh::TubeSection> arms;
  for (int i = 0; i <= 10; ++i) {
    const float a = pi * (0.1f + 0.8f * float(i) / 10);
    arms.push_back({vec3(-std::cos(a) * 1.3f, 0.8f - std::sin(a) * 0.8f, 0), 0.15f, 0.15f, vec4(1)});
  }
  p.shape(*eng::mesh::tube(arms, 6), anchor_xf, iron);
  const vec4 g0{0.25f, 0.42f, 0.3f, 1}, g1{0.5f, 0.7f, 0.45f, 1};
  grass_tuft(p, -11, 5, 2.4f, g0, g1, 1, 7);
  grass_tuft(p, 8, 5, 2.2f, g0, g1, 2, 6);
  grass_tuft(p, -25, 6, 3.2f, g0, g1, 3, 8);
  rock(p, -18, 10, {3, 1.5f, 2}, {0.4f, 0.45f, 0.42f, 1}, 4);
  pebbles(p, -28, 28, 4.5f, 12, 18, {0.65f, 0.62f, 0.55f, 1}, 8);
  p.rays(6, 9);
  p.drift("motes", {0.85f, 1, 0.9f, 0.3f}, 0.13f, 14, 10, 0.1f, 0.001f, eng::BlendMode::alpha);
}

void bioluminescent_night(Painter& p) {
  const vec4 stone{0.08f, 0.12f, 0.16f, 1};
  rock(p, -20, 8, {5, 2.4f, 3}, stone, 1);
  rock(p, 19, 8, {5.5f, 2.6f, 3}, stone, 2);
  pillar(p, -25, 11, 10, 2, stone, 3);
  pillar(p, 25, 11, 12, 2.2f, stone, 4);
  // Glowing stalks with bright tips, in cyan, violet and green.
  const vec4 tones[3] = {{0.2f, 0.95f, 1.0f, 1}, {0.75f, 0.4f, 1.0f, 1}, {0.4f, 1.0f, 0.5f, 1}};
  for (int k = 0; k < 26; ++k) {
    const bool left = k % 2 == 0;
    const float x = (left ? -1.0f : 1.0f) * (9 + 17 * hash(float(k), 10));
    const float z = 4.8f + 7 * hash(float(k), 11);
    const float h = 1 + 3.2f * hash(float(k), 12);
    const vec4 c = tones[k % 3];
    std::vector<eng::mesh::TubeSection> stalk;
    vec3 tip{0};
    for (int i = 0; i <= 6; ++i) {
      const float s = float(i) / 6;
      tip = {x + 0.4f * std::sin(s * 3 + float(k)), floor_y + h * s, z};
      stalk.push_back({tip, 0.06f * (1 - 0.5f * s), 0.06f * (1 - 0.5f * s), vec4(vec3(0.3f + 0.7f * s), 1)});
    }
    p.glow(*eng::mesh::tube(stalk, 4), glm::mat4(1), c * 0.5f);
    p.glow(*eng::mesh::sphere(0.16f, 5, 8), at(tip), c);
    p.glow(*eng::mesh::sphere(0.45f, 5, 8), at(tip), c * 0.18f);
  }
  // Glowing patches on the floor.
  for (int k = 0; k < 10; ++k) {
    const float x = -26 + 52 * hash(float(k), 13);
    p.glow(*eng::mesh::disk(0.9f, 16), at({x, floor_y + 0.02f, 5 + 8 * hash(float(k), 14)}) * rot(90, {1, 0, 0}),
           tones[k % 3] * 0.25f);
  }
  p.drift("sparks", {0.4f, 1.0f, 0.95f, 0.7f}, 0.16f, 20, 8, 0.1f, 0, eng::BlendMode::additive);
  p.rays(3, 10);
}

}  // namespace

eng::GameObject* build_background(eng::Engine& e, int n) {
  n = std::clamp(n, 0, 9);
  eng::GameObject& root = e.make_object(background_name(n));
  root.tag = "bg";
  Painter p(e, root, moods[n]);
  p.back_wall();
  p.sand(n == 3 || n == 9 ? 0.6f : 1.0f);
  p.shimmer();
  switch (n) {
    case 0: open_blue(p); break;
    case 1: coral_reef(p); break;
    case 2: kelp_forest(p); break;
    case 3: deep_abyss(p); break;
    case 4: sunset_lagoon(p); break;
    case 5: moonlit_night(p); break;
    case 6: ice(p); break;
    case 7: volcanic_vents(p); break;
    case 8: sunken_ship(p); break;
    default: bioluminescent_night(p); break;
  }
  p.finish();
  return &root;
}

}  // namespace content
