// The ten tank backgrounds. Each stands behind the swimming plane, between z 4 and z 14,
// and fills the whole view of the tank camera (0, 1.9, -26; 60 degrees): a back wall of
// water graded from the bright surface to the deep, a sand floor from y -3.2 down, shapes
// along the back and the sides (the middle stays calm so the creatures read), soft light
// rays and, for some moods, drifting particles.
//
// The floor is painted, not lit: its near part is a wall at z 4 that carries the picture of
// the floor as the camera would see it further in (ripples narrowing with distance), so
// nothing stands in front of z 4. Static shapes are merged into one unlit mesh with their
// shading and the haze of distance baked into the vertex colours. The root is a Backdrop:
// while the camera stays put the renderer shows all of it from a picture, but for the
// particles and what moves: plants sway in the current, the light shafts swing and breathe,
// the bright band under the surface ripples and light drifts over the floor (eng::Sway, worked
// out by the renderer from the clock, so nothing is rebuilt while the tank is shown).
#include <algorithm>
#include <cmath>
#include <functional>

#include "content/looks/maths.h"
#include "content/looks/tank_look.h"
#include "platform/mesh_builders.h"
#include "platform/renderer.h"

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

constexpr vec3 eye = tank_camera_position;
constexpr float floor_y = -3.2f;
constexpr float near_z = 4;   // forced-perspective props stand between here ...
constexpr float front_z = 5;  // ... and the painted floor wall
constexpr float back_z = 14;
// Plants move in the current by their height above the floor, fully from this height up.
constexpr float sway_reach = 12;

// Everything that sets a background's mood.
struct Mood {
  // The back wall from the top of the view down to the floor line.
  vec4 surface, upper, middle, deep;
  vec4 sand_far, sand_near, sand_ripple;
  vec4 haze;     // what distance fades toward
  vec4 ray;      // light rays (additive); a = strength, 0 for none
  vec4 shimmer;  // the bright band under the surface; a = strength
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
    const float room = back_z + 0.4f - (near_z + 0.05f);
    if (hi - lo > room) {
      const float k = room / (hi - lo), mid = (hi + lo) * 0.5f;
      for (vec3& p : m.positions) p.z = mid + (p.z - mid) * k;
      lo = mid - room * 0.5f, hi = mid + room * 0.5f;
    }
    float dz = 0;
    if (lo < near_z + 0.05f)
      dz = near_z + 0.05f - lo;
    else if (hi > back_z + 0.4f)
      dz = std::max(back_z + 0.4f - hi, near_z + 0.05f - lo);
    if (dz != 0)
      for (vec3& p : m.positions) p.z += dz;
  }

  // A solid shape: shaded with the mood's light from its normals, hazed, merged.
  void shape(const eng::Mesh& m, const glm::mat4& xf, vec4 colour, float top_light = 0.25f) {
    shape_at(m, xf, colour, -1, top_light);
  }
  // As shape(), hazed as if at `distance` from the camera.
  void shape_at(const eng::Mesh& m, const glm::mat4& xf, vec4 colour, float distance, float top_light = 0.25f) {
    eng::Mesh placed;
    eng::mesh::append(placed, m, xf);
    fit_depth(placed);
    placed.colors.resize(placed.positions.size(), vec4(1));
    for (std::size_t i = 0; i < placed.positions.size(); ++i) {
      const vec4 vc = i < m.colors.size() ? m.colors[i] : vec4(1);
      const vec4 c = shade(colour * vc, placed.normals[i], top_light);
      placed.colors[i] = distance < 0 ? haze(c, placed.positions[i]) : haze(c, eye + vec3(0, 0, distance));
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
    const float ys[] = {-12, floor_y, 5, 15, 27};
    const vec4 cs[] = {horizon(), horizon(), mood_.middle, mood_.upper, mood_.surface};
    auto wall = grid(
        8, 48, [](float u, float v) { return vec3(-75 + 150 * u, -12 + 40 * v, back_z + 0.5f); },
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

  // A prop standing on the floor at x, `distance` from the camera along the floor. Beyond the
  // painted floor wall it stands there for real. Nearer, each vertex is projected from where
  // it would stand onto a layer between z 4 and 5, toward the camera: the camera sees it
  // exactly as if it stood on the near floor (forced perspective), shading included.
  void prop(const eng::Mesh& m, float x, float distance, vec4 colour, float yaw_deg = 0, float top_light = 0.25f) {
    eng::Mesh placed;
    eng::mesh::append(placed, m, at({x, floor_y, eye.z + distance}) * rot(yaw_deg, {0, 1, 0}));
    placed.colors.resize(placed.positions.size(), vec4(1));
    for (std::size_t i = 0; i < placed.positions.size(); ++i) {
      const vec4 vc = i < m.colors.size() ? m.colors[i] : vec4(1);
      placed.colors[i] = haze(shade(colour * vc, placed.normals[i], top_light), eye + vec3(0, 0, distance));
    }
    project_near(placed);
    fit_depth(placed);
    eng::mesh::append(solid_, placed);
  }
  // A plant standing on the floor as prop() places it, swaying in the current: the higher a
  // part stands above the floor, the further it moves (a tall kelp's top about a unit, a
  // tuft of grass a few tenths), in a wave that runs up the stalk. `glowing` plants (lit from
  // within) are added on top, as glow() shapes are.
  void plant(const eng::Mesh& m, float x, float distance, vec4 colour, float yaw_deg = 0, float top_light = 0.25f,
             bool glowing = false) {
    eng::Mesh placed;
    eng::mesh::append(placed, m, at({x, floor_y, eye.z + distance}) * rot(yaw_deg, {0, 1, 0}));
    placed.colors.resize(placed.positions.size(), vec4(1));
    placed.uvs.resize(placed.positions.size());
    const float seed = hash(x, distance) * 2 * pi;
    for (std::size_t i = 0; i < placed.positions.size(); ++i) {
      const vec4 vc = i < m.colors.size() ? m.colors[i] : vec4(1);
      placed.colors[i] =
          glowing ? colour * vc : haze(shade(colour * vc, placed.normals[i], top_light), eye + vec3(0, 0, distance));
      const float up = std::max(placed.positions[i].y - floor_y, 0.0f);
      const float w = std::min(up / sway_reach, 1.0f);
      placed.uvs[i] = {w * std::sqrt(w), seed + 0.3f * up};
    }
    project_near(placed, true);
    fit_depth(placed);
    eng::mesh::append(glowing ? glow_sway_ : sway_, placed);
  }
  void glow_prop(const eng::Mesh& m, float x, float distance, vec4 colour, float yaw_deg = 0) {
    eng::Mesh placed;
    eng::mesh::append(placed, m, at({x, floor_y, eye.z + distance}) * rot(yaw_deg, {0, 1, 0}));
    placed.colors.resize(placed.positions.size(), vec4(1));
    for (auto& c : placed.colors) c = colour * c;
    project_near(placed);
    fit_depth(placed);
    eng::mesh::append(glow_, placed);
  }
  // `sways`: the uvs carry sway weights, scaled with the shape so that it moves on screen as
  // much as it would where it stands.
  static void project_near(eng::Mesh& m, bool sways = false) {
    const float d0 = front_z - eye.z;
    float nearest = 1e9f;
    for (const vec3& p : m.positions) nearest = std::min(nearest, p.z - eye.z);
    if (nearest >= d0) return;
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
      vec3& p = m.positions[i];
      const float d = std::max(p.z - eye.z, 1.0f);
      const float k = d0 / d;
      if (sways) m.uvs[i].x *= k;
      p = {p.x * k, eye.y + (p.y - eye.y) * k,
           near_z + 0.05f + (front_z - near_z - 0.1f) * std::clamp(d / d0, 0.0f, 1.0f)};
    }
  }
  vec4 shade(vec4 c, vec3 n, float top_light) const {
    const float diffuse = std::max(0.0f, glm::dot(n, glm::normalize(mood_.light)));
    vec4 out = c * (mood_.ambient + (1 - mood_.ambient) * diffuse) +
               vec4(vec3(top_light * std::max(0.0f, n.y)) * vec3(mood_.shimmer), 0);
    out.a = 1;
    return out;
  }

  // The sand floor: a flat band from z 5 to 14 at y -3.2, and the wall at z 5 that shows the
  // nearer floor. Both sample one picture of the floor laid out as the camera sees it
  // (across: x over distance; down: one over distance), so ripples and caustics narrow
  // with distance as they should.
  void sand(float dunes = 1, float caustics = 1) {
    constexpr float d_near = 8, d_far = 42, span = 2.2f;
    const auto uv_of = [&](float x_floor, float dist) {
      return eng::vec2((x_floor / dist + span) / (2 * span), (1 / dist - 1 / d_far) / (1 / d_near - 1 / d_far));
    };
    auto tex = std::make_shared<eng::Texture>();
    tex->width = 512, tex->height = 256;
    tex->rgba.resize(std::size_t(tex->width * tex->height * 4));
    for (int j = 0; j < tex->height; ++j) {
      const float v = (float(j) + 0.5f) / float(tex->height);
      const float dist = 1 / (1 / d_far + v * (1 / d_near - 1 / d_far));
      for (int i = 0; i < tex->width; ++i) {
        const float u = (float(i) + 0.5f) / float(tex->width);
        const float x = (u * 2 * span - span) * dist;
        vec4 c = floor_colour(x, dist, dunes, caustics);
        // A soft darkening toward the sides of the view.
        c *= 1 - 0.22f * std::pow(std::abs(u - 0.5f) * 2, 2.0f);
        c *= 0.97f + 0.05f * hash(float(i), float(j));  // fine grain
        std::uint8_t* px = &tex->rgba[std::size_t((j * tex->width + i) * 4)];
        for (int k = 0; k < 3; ++k) px[k] = std::uint8_t(std::clamp(c[k], 0.0f, 1.0f) * 255 + 0.5f);
        px[3] = 255;
      }
    }
    const auto with_uv = [&](MeshPtr m, auto dist_of) {
      for (std::size_t i = 0; i < m->positions.size(); ++i) {
        const vec3 p = m->positions[i];
        float x_floor = 0, dist = 0;
        dist_of(p, x_floor, dist);
        m->uvs[i] = uv_of(x_floor, dist);
        m->colors[i] = vec4(1);
      }
      return m;
    };
    auto top = grid(
        60, 12, [](float u, float v) { return vec3(-80 + 160 * u, floor_y, front_z + (back_z + 0.6f - front_z) * v); },
        [](float, float, vec3) { return vec4(1); });
    with_uv(top, [](vec3 p, float& x, float& d) { x = p.x, d = p.z - eye.z; });
    add("sand_far", top, eng::BlendMode::opaque, -99).texture = tex;
    // Where the ray from the camera through (x, y) on the wall meets the floor.
    auto front = grid(
        8, 24, [](float u, float v) { return vec3(-64 + 128 * u, floor_y - 24 * v * v, front_z); },
        [](float, float, vec3) { return vec4(1); });
    with_uv(front, [](vec3 p, float& x, float& d) {
      const float d0 = front_z - eye.z;
      d = d0 * (eye.y - floor_y) / std::max(eye.y - p.y, 1e-3f);
      x = p.x * d / d0;
    });
    add("sand_near", front, eng::BlendMode::opaque, -99).texture = tex;
  }

  // The floor seen at (x, distance): sand graded from near to far, ripples, caustic light,
  // grain, and the haze of distance melting into the back wall at the horizon.
  vec4 floor_colour(float x, float dist, float dunes, float caustics) const {
    const float near = 1 - smooth(8, 40, dist);
    vec4 c = mix(mood_.sand_far, mood_.sand_near, near);
    const float phase = dist * 2.2f + 1.4f * std::sin(x * 0.25f) + 0.7f * std::sin(x * 0.09f + 1.3f);
    const float ripple = std::pow(0.5f + 0.5f * std::sin(phase), 3.0f) * (0.35f + 0.65f * near);
    c = mix(c, mood_.sand_ripple, ripple * 0.45f * dunes);
    // Caustics: the bright net the rippled surface throws on the floor.
    const float qx = x * 0.8f + 0.7f * std::sin(dist * 1.1f + 1.7f),
                qz = dist * 0.8f + 0.7f * std::sin(x * 0.9f + 0.4f);
    const float w = (std::sin(qx * 2.2f) + std::sin((qx * 0.5f + qz * 0.866f) * 2.2f) +
                     std::sin((qx * 0.5f - qz * 0.866f) * 2.2f)) /
                    3;
    const float net = std::pow(std::clamp(1 - std::abs(w) * 3.0f, 0.0f, 1.0f), 2.0f);
    const float patch =
        0.55f + 0.45f * std::sin(x * 0.21f + 0.8f * std::sin(dist * 0.3f)) * std::sin(dist * 0.37f + 1.1f);
    c += vec4(vec3(mood_.shimmer), 0) * (net * patch * 0.42f * caustics * mood_.shimmer.a * (0.3f + 0.7f * near));
    // Toward the horizon the floor takes the colour of the wall at the floor line.
    const float t = smooth(20, 41, dist);
    c = mix(c, horizon(), t * 0.85f);
    c.a = 1;
    return c;
  }
  vec4 horizon() const { return mix(mood_.deep, mood_.middle, 0.45f); }

  // Low distant ridges along the back, lower in the middle so the centre stays open.
  void ridge(vec4 colour, float height, float seed) {
    auto m = grid(
        120, 1,
        [&](float u, float v) {
          const float x = -80 + 160 * u;
          const float h = height *
                          (0.55f + 0.25f * std::sin(x * 0.13f + seed) + 0.2f * std::sin(x * 0.41f + seed * 2)) *
                          (0.35f + 0.65f * smooth(6, 22, std::abs(x)));
          return vec3(x, floor_y - 0.3f + v * (h + 0.3f), back_z - 0.1f);
        },
        [&](float, float v, vec3) { return mix(mix(colour, horizon(), 0.5f), colour, v); });
    add("ridge", m, eng::BlendMode::opaque, -98);
  }

  // The bright, rippling band under the water surface at the top of the view.
  void shimmer() {
    if (mood_.shimmer.a <= 0) return;
    auto band = grid(
        80, 6, [](float u, float v) { return vec3(-55 + 110 * u, 10 + 12 * v, near_z + 0.2f); },
        [&](float, float v, vec3 p) {
          const float w = 0.5f + 0.5f * std::sin(p.x * 0.9f + 2.5f * std::sin(p.x * 0.23f) + v * 7);
          const float a = smooth(0.0f, 0.9f, v) * (0.6f + 0.4f * w) * mood_.shimmer.a;
          return vec4(vec3(mood_.shimmer) * a, 1);
        });
    // It ripples: the higher rows sway further, in a wave running across.
    for (std::size_t i = 0; i < band->positions.size(); ++i)
      band->uvs[i] = {0.35f + 0.65f * band->uvs[i].y, band->positions[i].x * 0.35f};
    add("shimmer", band, eng::BlendMode::additive, -80).sway = {.offset = {0.9f, 0.25f, 0}, .pulse = 0.3f, .period = 6};
  }

  // Light drifting over the floor: broad patches of the surface's light that brighten and fade
  // as the waves overhead pass, over the sand's still caustics (an additive layer just above
  // the floor and its painted wall, see sand()). Strongest near, gone toward the horizon.
  void floor_light() {
    if (mood_.shimmer.a <= 0) return;
    const float strength = 0.13f * std::max(mood_.shimmer.a, 0.2f) / 0.35f;
    const auto light_at = [&](float dist) {
      const float near = 1 - smooth(8, 40, dist);
      const float a = strength * (0.3f + 0.7f * near) * (1 - 0.85f * smooth(20, 41, dist));
      return vec4(vec3(mood_.shimmer) * a, 1);
    };
    const auto phase_at = [](float x, float dist) {
      return 0.55f * x + 0.9f * dist + 1.6f * std::sin(0.23f * x + 0.31f * dist);
    };
    // Coarse grids: the light is soft, and every vertex is worked on each frame.
    auto top = grid(
        24, 4,
        [](float u, float v) { return vec3(-80 + 160 * u, floor_y + 0.02f, front_z + (back_z + 0.6f - front_z) * v); },
        [](float, float, vec3) { return vec4(1); });
    for (std::size_t i = 0; i < top->positions.size(); ++i) {
      const vec3 p = top->positions[i];
      const float x = p.x, dist = p.z - eye.z;
      top->colors[i] = light_at(dist);
      top->uvs[i] = {0, phase_at(x, dist)};
    }
    // The painted wall of the nearer floor, just in front of it.
    auto front = grid(
        24, 14, [](float u, float v) { return vec3(-64 + 128 * u, floor_y - 24 * v * v, front_z - 0.02f); },
        [](float, float, vec3) { return vec4(1); });
    for (std::size_t i = 0; i < front->positions.size(); ++i) {
      const vec3 p = front->positions[i];
      const float d0 = front_z - eye.z;
      const float dist = d0 * (eye.y - floor_y) / std::max(eye.y - p.y, 1e-3f);
      const float x = p.x * dist / d0;
      front->colors[i] = light_at(dist);
      front->uvs[i] = {0, phase_at(x, dist)};
    }
    eng::mesh::append(*top, *front);
    add("floor_light", top, eng::BlendMode::additive, -95).sway = {.offset = vec3(0), .pulse = 0.9f, .period = 7};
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
      auto shaft = grid(
          1, 8,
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
      // Each shaft swings from the surface, its foot furthest, in its own time.
      const float phase = float(k) * 2.1f + 6 * hash(float(k) + 13, seed);
      for (vec2& uv : shaft->uvs) uv = {uv.y, phase};
      eng::mesh::append(m, *shaft);
    }
    add("rays", std::make_shared<eng::Mesh>(m), eng::BlendMode::additive, -70).sway = {
        .offset = {1.6f, 0, 0}, .pulse = 0.35f, .period = 9};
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
    // The current: a slow sway across, a little up and down.
    const eng::Sway current{.offset = {1.1f, 0.12f, 0}, .pulse = 0, .period = 5.5f};
    if (!sway_.positions.empty())
      add("plants", std::make_shared<eng::Mesh>(sway_), eng::BlendMode::opaque, -90).sway = current;
    if (!glow_sway_.positions.empty()) {
      eng::Sway glowing = current;
      glowing.pulse = 0.25f;  // the living lights brighten and dim as they sway
      add("glow_plants", std::make_shared<eng::Mesh>(glow_sway_), eng::BlendMode::additive, -63).sway = glowing;
    }
  }

 private:
  eng::MeshRenderer& add(const std::string& name, MeshPtr m, eng::BlendMode blend, int order) {
    auto& r = add_mesh_part(e_, root_, name, std::move(m), {1, 1, 1, 1}, {0, 0, 0, 0}, blend);
    r.lit = false;
    r.sorting_order = order;
    return r;
  }

  eng::Engine& e_;
  eng::GameObject& root_;
  Mood mood_;
  eng::Mesh solid_, soft_, glow_;
  eng::Mesh sway_, glow_sway_;  // plants (see plant())
};

// ---------------------------------------------------------------- shapes
// Each is built standing on the floor at the origin (its base at y 0), in floor units, and
// placed with Painter::prop at a floor point given by x and the distance from the camera.

// A soft round glow (sun, moon, lights): bright in the middle, fading to nothing at the rim.
MeshPtr radial_glow(float radius, int rings = 8) {
  auto m = std::make_shared<eng::Mesh>();
  constexpr int seg = 40;
  for (int i = 0; i <= rings; ++i) {
    const float t = float(i) / float(rings);
    const float a = std::pow(1 - t, 2.2f);
    for (int j = 0; j <= seg; ++j) {
      const float ang = 2 * pi * float(j) / float(seg);
      m->positions.push_back({std::cos(ang) * radius * t, std::sin(ang) * radius * t, 0});
      m->normals.push_back({0, 0, -1});
      m->uvs.push_back({0, 0});
      m->colors.push_back(vec4(vec3(a), 1));
    }
  }
  for (std::uint32_t i = 0; i < std::uint32_t(rings); ++i)
    for (std::uint32_t j = 0; j < std::uint32_t(seg); ++j) {
      const std::uint32_t a = i * (seg + 1) + j, b = a + 1, c = a + seg + 1, d = c + 1;
      m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
    }
  return m;
}

// A rock: a lumpy squashed sphere, half sunk in the sand, lighter on top.
MeshPtr rock(vec3 size, float seed) {
  auto m = eng::mesh::ellipsoid(vec3(1), 10, 16);
  for (auto& v : m->positions) {
    const float bump =
        1 + 0.12f * std::sin(v.x * 5 + seed) * std::cos(v.z * 4 + seed * 2) + 0.06f * std::sin(v.y * 9 + seed);
    v *= bump;
  }
  for (std::size_t i = 0; i < m->positions.size(); ++i) {
    const float t = m->positions[i].y * 0.5f + 0.5f;
    m->colors[i] = vec4(vec3(0.8f + 0.3f * t), 1);
  }
  auto out = std::make_shared<eng::Mesh>();
  eng::mesh::append(*out, *m, at({0, size.y * 0.45f, 0}) * rot((hash(seed, 1) - 0.5f) * 50, {0, 1, 0}) * scl(size));
  return out;
}

// A tuft of sea grass: flat tapering blades facing the camera, bending a little.
MeshPtr grass(float height, vec4 base, vec4 tip, float seed, int blades = 6) {
  auto m = std::make_shared<eng::Mesh>();
  for (int k = 0; k < blades; ++k) {
    const float h = height * (0.6f + 0.5f * hash(float(k), seed));
    const float bend = (hash(float(k) + 2, seed) - 0.5f) * 0.6f;
    std::vector<eng::mesh::TubeSection> spine;
    for (int i = 0; i <= 8; ++i) {
      const float s = float(i) / 8;
      const float x = bend * h * s * s + 0.02f * std::sin(s * 6 + float(k) + seed);
      // Upright, the tube's height runs along Z: thin toward the camera, wide across X.
      spine.push_back({vec3(x, h * s, 0), 0.02f, 0.1f * (1 - 0.8f * s), mix(base, tip, s)});
    }
    eng::mesh::append(*m, *eng::mesh::tube(spine, 4),
                      at({(float(k) - float(blades) * 0.5f) * 0.16f, -0.1f, 0.08f * float(k % 3)}));
  }
  return m;
}

// Branching coral: a trunk and forks, each a tapering tube, with round lighter tips.
MeshPtr branch_coral(float height, float seed) {
  auto m = std::make_shared<eng::Mesh>();
  const std::function<void(vec3, vec3, float, float, int)> grow = [&](vec3 from, vec3 dir, float len, float r,
                                                                      int depth) {
    std::vector<eng::mesh::TubeSection> spine;
    vec3 q = from;
    for (int i = 0; i <= 5; ++i) {
      const float s = float(i) / 5;
      q = from + dir * (len * s);
      spine.push_back({q, r * (1 - 0.35f * s), r * (1 - 0.35f * s), vec4(vec3(0.85f + 0.15f * s), 1)});
    }
    eng::mesh::append(*m, *eng::mesh::tube(spine, 6));
    if (depth == 0) {
      auto tip = eng::mesh::sphere(r * 0.9f, 5, 8);
      eng::mesh::set_color(*tip, vec4(1.15f, 1.15f, 1.15f, 1));
      eng::mesh::append(*m, *tip, at(q));
      return;
    }
    for (int k = 0; k < 2; ++k) {
      const float a = (k ? 1.0f : -1.0f) * (0.45f + 0.25f * hash(float(depth), seed + float(k)));
      const float c = std::cos(a), s = std::sin(a);
      const vec3 nd = glm::normalize(vec3(dir.x * c - dir.y * s, dir.x * s + dir.y * c,
                                          dir.z + 0.3f * (hash(seed + float(depth), float(k)) - 0.5f)));
      grow(q, nd, len * 0.72f, r * 0.68f, depth - 1);
    }
  };
  grow({0, -0.2f, 0}, {0, 1, 0}, height * 0.4f, height * 0.07f, 3);
  return m;
}

// A brain coral: a half-buried round head with meandering grooves.
MeshPtr brain_coral(float radius, vec4 colour, vec4 groove) {
  auto m = eng::mesh::ellipsoid(vec3(1, 0.75f, 1), 20, 32);
  for (std::size_t i = 0; i < m->positions.size(); ++i) {
    const vec3 v = m->positions[i];
    const float g = std::pow(0.5f + 0.5f * std::sin(v.x * 9 + 2.5f * std::sin(v.z * 5 + v.y * 3)), 2.0f);
    m->colors[i] = mix(colour, groove, g * 0.85f);
  }
  auto out = std::make_shared<eng::Mesh>();
  eng::mesh::append(*out, *m, scl(vec3(radius)));
  return out;
}

// A sea fan: a flat lattice of thin branches facing the camera.
MeshPtr fan_coral(float size, float seed) {
  auto m = std::make_shared<eng::Mesh>();
  const auto ray_point = [&](int k, float s) {
    const float a = (-60 + 15 * float(k)) * eng::deg2rad;
    const float wob = 0.08f * size * std::sin(s * 5 + float(k) + seed);
    return vec3(std::sin(a) * size * s + wob, std::cos(a) * size * s * 1.1f, 0);
  };
  for (int k = 0; k < 9; ++k) {
    std::vector<eng::mesh::TubeSection> spine;
    for (int i = 0; i <= 6; ++i) {
      const float s = float(i) / 6, r = 0.05f * (1 - 0.5f * s) * size / 4;
      spine.push_back({ray_point(k, s), r, r, vec4(1)});
    }
    eng::mesh::append(*m, *eng::mesh::tube(spine, 4));
  }
  for (int j = 1; j <= 4; ++j) {
    std::vector<eng::mesh::TubeSection> spine;
    for (int k = 0; k <= 8; ++k)
      spine.push_back({ray_point(k, float(j) / 5) + vec3(0, 0, 0.01f), 0.03f, 0.03f, vec4(0.9f, 0.9f, 0.9f, 1)});
    eng::mesh::append(*m, *eng::mesh::tube(spine, 4));
  }
  return m;
}

// A table coral: a short stem under a wide, thin plate.
MeshPtr table_coral(float radius) {
  auto m = std::make_shared<eng::Mesh>();
  auto stem = eng::mesh::cylinder(radius * 0.12f, radius * 0.6f, 10);
  eng::mesh::set_color(*stem, {0.85f, 0.85f, 0.85f, 1});
  eng::mesh::append(*m, *stem, at({0, radius * 0.3f, 0}));
  eng::mesh::append(*m, *eng::mesh::ellipsoid({radius, radius * 0.12f, radius * 0.8f}, 8, 18),
                    at({0, radius * 0.62f, 0}));
  return m;
}

// A sea anemone: a short column crowned with many soft tentacles.
MeshPtr anemone(float radius, vec4 column, vec4 tips, float seed) {
  auto m = std::make_shared<eng::Mesh>();
  auto body = eng::mesh::cylinder(radius * 0.45f, radius * 0.7f, 12);
  eng::mesh::set_color(*body, column);
  eng::mesh::append(*m, *body, at({0, radius * 0.3f, 0}));
  for (int k = 0; k < 22; ++k) {
    const float a = 2 * pi * float(k) / 22 + hash(float(k), seed);
    const float out = 0.5f + 0.5f * hash(float(k) + 3, seed);
    std::vector<eng::mesh::TubeSection> spine;
    for (int i = 0; i <= 6; ++i) {
      const float s = float(i) / 6;
      const vec3 p{std::cos(a) * radius * (0.3f + out * s), radius * (0.65f + 0.9f * s - 0.35f * s * s),
                   std::sin(a) * radius * (0.3f + out * s) * 0.5f};
      const float r = radius * 0.07f * (1 - 0.5f * s);
      spine.push_back({p, r, r, mix(column, tips, s)});
    }
    eng::mesh::append(*m, *eng::mesh::tube(spine, 4));
  }
  return m;
}

// A starfish lying on the sand.
MeshPtr starfish(float radius) {
  auto m = std::make_shared<eng::Mesh>();
  for (int k = 0; k < 5; ++k) {
    const float a = 2 * pi * float(k) / 5 + 0.3f;
    auto arm = eng::mesh::ellipsoid({radius * 0.55f, radius * 0.12f, radius * 0.2f}, 6, 10);
    eng::mesh::append(*m, *arm,
                      at({std::cos(a) * radius * 0.45f, radius * 0.08f, std::sin(a) * radius * 0.45f}) *
                          rot(-a * eng::rad2deg, {0, 1, 0}));
  }
  return m;
}

// A kelp stalk from the floor to the surface with leaves along it and float bladders.
MeshPtr kelp(float height, float seed, vec4 stalk, vec4 leaf) {
  auto m = std::make_shared<eng::Mesh>();
  std::vector<eng::mesh::TubeSection> spine;
  std::vector<vec3> pts;
  for (int i = 0; i <= 24; ++i) {
    const float s = float(i) / 24;
    const vec3 q{1.2f * std::sin(s * 3 + seed) * s, -0.2f + height * s, 0};
    pts.push_back(q);
    spine.push_back({q, 0.2f, 0.2f, stalk});
  }
  eng::mesh::append(*m, *eng::mesh::tube(spine, 6));
  for (int i = 2; i < 24; ++i) {
    const float side = i % 2 ? 1.0f : -1.0f;
    const float len = 2.2f + 1.0f * hash(float(i), seed);
    auto blade = eng::mesh::ellipsoid({len * 0.5f, 0.32f, 0.05f}, 4, 10);
    eng::mesh::set_color(*blade, leaf * (0.85f + 0.3f * hash(float(i) + 1, seed)));
    eng::mesh::append(*m, *blade,
                      at(pts[std::size_t(i)] + vec3(side * len * 0.45f, 0.35f, 0)) * rot(side * 32, {0, 0, 1}));
    if (i > 10 && i % 3 == 0) {
      auto bladder = eng::mesh::sphere(0.26f, 6, 8);
      eng::mesh::set_color(*bladder, leaf * vec4(1.15f, 1.1f, 0.8f, 1));
      eng::mesh::append(*m, *bladder, at(pts[std::size_t(i)]));
    }
  }
  return m;
}

// A rock pillar or chimney: a lumpy tapering column.
MeshPtr pillar(float height, float radius, float seed) {
  std::vector<eng::mesh::TubeSection> spine;
  for (int i = 0; i <= 10; ++i) {
    const float s = float(i) / 10;
    const float r = radius * (1 - 0.55f * s) * (1 + 0.15f * std::sin(s * 9 + seed));
    spine.push_back(
        {vec3(0.4f * std::sin(s * 2 + seed), -0.5f + height * s, 0), r, r, vec4(vec3(0.8f + 0.25f * s), 1)});
  }
  return eng::mesh::tube(spine, 10);
}

// Ice: a faceted lump (floe or block), every facet its own shade.
MeshPtr ice_lump(vec3 size, float seed) {
  auto m = eng::mesh::ellipsoid(vec3(1), 4, 6);
  for (auto& v : m->positions) v *= 1 + 0.25f * hash(v.x + seed, v.y + v.z);
  auto flat = std::make_shared<eng::Mesh>();
  for (std::size_t i = 0; i + 2 < m->indices.size(); i += 3) {
    const vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]],
               c = m->positions[m->indices[i + 2]];
    vec3 n = glm::cross(b - a, c - a);
    n = glm::length(n) > 1e-6f ? glm::normalize(n) : vec3(0, 1, 0);
    if (glm::dot(n, a + b + c) < 0) n = -n;
    const float tone = 0.85f + 0.3f * hash(float(i), seed);
    for (const vec3& v : {a, b, c}) {
      flat->positions.push_back(v * size);
      flat->normals.push_back(n);
      flat->colors.push_back(vec4(vec3(tone), 1));
      flat->uvs.push_back({0, 0});
    }
    const auto base = std::uint32_t(flat->positions.size() - 3);
    flat->indices.insert(flat->indices.end(), {base, base + 1, base + 2});
  }
  return flat;
}

// A glowing stalk with a bright bulb (bioluminescent plants).
MeshPtr glow_stalk(float height, float seed, vec3& tip) {
  std::vector<eng::mesh::TubeSection> stalk;
  for (int i = 0; i <= 6; ++i) {
    const float s = float(i) / 6;
    tip = {0.4f * std::sin(s * 3 + seed), height * s, 0};
    stalk.push_back({tip, 0.07f * (1 - 0.5f * s), 0.07f * (1 - 0.5f * s), vec4(vec3(0.3f + 0.7f * s), 1)});
  }
  return eng::mesh::tube(stalk, 4);
}

void pebbles(Painter& p, float d0, float d1, int count, vec4 colour, float seed) {
  for (int k = 0; k < count; ++k) {
    const float d = d0 + (d1 - d0) * hash(float(k) + 5, seed);
    // Across the whole floor, thinned out in the middle.
    float u = hash(float(k), seed) * 2 - 1;
    u = (u < 0 ? -1.0f : 1.0f) * (0.25f + 0.75f * std::abs(u));
    const float s = 0.15f + 0.25f * hash(float(k) + 9, seed);
    p.prop(*rock({s * 1.4f, s * 0.7f, s}, float(k) + seed), u * d * 0.95f, d,
           colour * (0.78f + 0.2f * hash(float(k) + 1, seed)), 0, 0.1f);
  }
}

// ---------------------------------------------------------------- the ten moods

const Mood moods[10] = {
    // 0 open blue with sand
    {.surface = {0.55f, 0.86f, 0.96f, 1},
     .upper = {0.22f, 0.62f, 0.85f, 1},
     .middle = {0.09f, 0.42f, 0.7f, 1},
     .deep = {0.05f, 0.28f, 0.52f, 1},
     .sand_far = {0.42f, 0.55f, 0.6f, 1},
     .sand_near = {0.93f, 0.84f, 0.64f, 1},
     .sand_ripple = {1.0f, 0.95f, 0.8f, 1},
     .haze = {0.1f, 0.42f, 0.68f, 1},
     .ray = {0.6f, 0.85f, 1.0f, 0.31f},
     .shimmer = {0.7f, 0.95f, 1.0f, 0.35f}},
    // 1 coral reef: bright turquoise
    {.surface = {0.6f, 0.95f, 0.95f, 1},
     .upper = {0.2f, 0.76f, 0.85f, 1},
     .middle = {0.08f, 0.55f, 0.72f, 1},
     .deep = {0.05f, 0.38f, 0.58f, 1},
     .sand_far = {0.45f, 0.62f, 0.62f, 1},
     .sand_near = {0.98f, 0.88f, 0.72f, 1},
     .sand_ripple = {1.0f, 0.96f, 0.86f, 1},
     .haze = {0.1f, 0.55f, 0.7f, 1},
     .ray = {0.7f, 1.0f, 0.95f, 0.28f},
     .shimmer = {0.75f, 1.0f, 0.95f, 0.4f}},
    // 2 kelp forest: green teal
    {.surface = {0.55f, 0.82f, 0.62f, 1},
     .upper = {0.22f, 0.55f, 0.45f, 1},
     .middle = {0.1f, 0.38f, 0.36f, 1},
     .deep = {0.05f, 0.24f, 0.26f, 1},
     .sand_far = {0.3f, 0.42f, 0.36f, 1},
     .sand_near = {0.72f, 0.68f, 0.5f, 1},
     .sand_ripple = {0.82f, 0.78f, 0.6f, 1},
     .haze = {0.1f, 0.36f, 0.34f, 1},
     .ray = {0.8f, 1.0f, 0.7f, 0.31f},
     .shimmer = {0.75f, 1.0f, 0.75f, 0.3f},
     .ambient = 0.5f},
    // 3 deep abyss
    {.surface = {0.06f, 0.14f, 0.3f, 1},
     .upper = {0.03f, 0.08f, 0.2f, 1},
     .middle = {0.015f, 0.04f, 0.12f, 1},
     .deep = {0.01f, 0.02f, 0.07f, 1},
     .sand_far = {0.04f, 0.06f, 0.12f, 1},
     .sand_near = {0.18f, 0.2f, 0.28f, 1},
     .sand_ripple = {0.24f, 0.26f, 0.34f, 1},
     .haze = {0.02f, 0.05f, 0.13f, 1},
     .ray = {0.3f, 0.45f, 0.8f, 0.11f},
     .shimmer = {0.2f, 0.35f, 0.7f, 0.12f},
     .ambient = 0.4f},
    // 4 sunset lagoon
    {.surface = {1.0f, 0.74f, 0.5f, 1},
     .upper = {0.86f, 0.52f, 0.5f, 1},
     .middle = {0.45f, 0.36f, 0.55f, 1},
     .deep = {0.2f, 0.22f, 0.42f, 1},
     .sand_far = {0.45f, 0.36f, 0.45f, 1},
     .sand_near = {0.98f, 0.76f, 0.6f, 1},
     .sand_ripple = {1.0f, 0.86f, 0.7f, 1},
     .haze = {0.5f, 0.38f, 0.52f, 1},
     .ray = {1.0f, 0.75f, 0.5f, 0.35f},
     .shimmer = {1.0f, 0.8f, 0.55f, 0.4f},
     .light = {0.6f, 0.6f, -0.4f}},
    // 5 moonlit night
    {.surface = {0.32f, 0.38f, 0.62f, 1},
     .upper = {0.14f, 0.18f, 0.4f, 1},
     .middle = {0.07f, 0.09f, 0.26f, 1},
     .deep = {0.04f, 0.05f, 0.16f, 1},
     .sand_far = {0.1f, 0.12f, 0.25f, 1},
     .sand_near = {0.42f, 0.45f, 0.6f, 1},
     .sand_ripple = {0.55f, 0.58f, 0.72f, 1},
     .haze = {0.07f, 0.09f, 0.25f, 1},
     .ray = {0.6f, 0.65f, 0.95f, 0.20f},
     .shimmer = {0.6f, 0.65f, 0.95f, 0.22f},
     .ambient = 0.45f},
    // 6 ice
    {.surface = {0.85f, 0.97f, 1.0f, 1},
     .upper = {0.55f, 0.82f, 0.92f, 1},
     .middle = {0.3f, 0.62f, 0.8f, 1},
     .deep = {0.16f, 0.42f, 0.64f, 1},
     .sand_far = {0.5f, 0.68f, 0.8f, 1},
     .sand_near = {0.92f, 0.97f, 1.0f, 1},
     .sand_ripple = {1.0f, 1.0f, 1.0f, 1},
     .haze = {0.34f, 0.64f, 0.8f, 1},
     .ray = {0.85f, 0.95f, 1.0f, 0.28f},
     .shimmer = {0.9f, 1.0f, 1.0f, 0.4f},
     .ambient = 0.65f},
    // 7 volcanic vents
    {.surface = {0.36f, 0.42f, 0.46f, 1},
     .upper = {0.2f, 0.22f, 0.26f, 1},
     .middle = {0.16f, 0.12f, 0.13f, 1},
     .deep = {0.22f, 0.08f, 0.05f, 1},
     .sand_far = {0.14f, 0.08f, 0.07f, 1},
     .sand_near = {0.3f, 0.22f, 0.2f, 1},
     .sand_ripple = {0.42f, 0.26f, 0.2f, 1},
     .haze = {0.2f, 0.12f, 0.1f, 1},
     .ray = {0.9f, 0.6f, 0.4f, 0.08f},
     .shimmer = {0.6f, 0.6f, 0.6f, 0.15f},
     .ambient = 0.45f},
    // 8 sunken ship: murky green blue
    {.surface = {0.45f, 0.7f, 0.72f, 1},
     .upper = {0.2f, 0.46f, 0.52f, 1},
     .middle = {0.1f, 0.3f, 0.38f, 1},
     .deep = {0.05f, 0.18f, 0.25f, 1},
     .sand_far = {0.22f, 0.3f, 0.32f, 1},
     .sand_near = {0.7f, 0.66f, 0.52f, 1},
     .sand_ripple = {0.8f, 0.76f, 0.62f, 1},
     .haze = {0.1f, 0.3f, 0.36f, 1},
     .ray = {0.7f, 0.9f, 0.85f, 0.25f},
     .shimmer = {0.7f, 0.95f, 0.9f, 0.3f},
     .ambient = 0.5f},
    // 9 bioluminescent night
    {.surface = {0.08f, 0.2f, 0.3f, 1},
     .upper = {0.04f, 0.12f, 0.2f, 1},
     .middle = {0.02f, 0.07f, 0.14f, 1},
     .deep = {0.01f, 0.04f, 0.09f, 1},
     .sand_far = {0.03f, 0.07f, 0.12f, 1},
     .sand_near = {0.12f, 0.18f, 0.24f, 1},
     .sand_ripple = {0.18f, 0.26f, 0.32f, 1},
     .haze = {0.02f, 0.07f, 0.13f, 1},
     .ray = {0.3f, 0.8f, 0.9f, 0.07f},
     .shimmer = {0.25f, 0.6f, 0.7f, 0.12f},
     .ambient = 0.4f},
};

// Distances from the camera along the floor: the painted floor wall is at 31; the back at 40.
void open_blue(Painter& p) {
  const vec4 stone{0.5f, 0.58f, 0.66f, 1};
  const vec4 g0{0.22f, 0.55f, 0.42f, 1}, g1{0.55f, 0.85f, 0.55f, 1};
  p.ridge({0.08f, 0.33f, 0.58f, 1}, 4, 1);
  p.prop(*rock({5, 3, 3.5f}, 1), -21, 35, stone);
  p.prop(*rock({2.5f, 1.5f, 2}, 2), -16.5f, 33, stone * 1.05f);
  p.prop(*rock({5.5f, 3.2f, 3.5f}, 3), 19, 36, stone);
  p.prop(*rock({2.6f, 1.7f, 2}, 4), 23, 33, stone * 0.95f);
  p.plant(*grass(3.2f, g0, g1, 2, 8), -24, 34, vec4(1), 0, 0.1f);
  p.plant(*grass(2.6f, g0, g1, 3, 7), 15, 33, vec4(1), 0, 0.1f);
  // Near the lower corners: a rock group with grass on the left, grass and a starfish right.
  p.prop(*rock({2.0f, 1.4f, 1.6f}, 5), -12, 14.5f, stone * 1.05f);
  p.prop(*rock({1.1f, 0.7f, 0.9f}, 6), -9.6f, 12.8f, stone);
  p.plant(*grass(2.4f, g0, g1, 7, 8), -13.5f, 15.5f, vec4(1), 0, 0.1f);
  p.plant(*grass(1.8f, g0, g1, 8, 6), 10.5f, 12.5f, vec4(1), 0, 0.1f);
  p.plant(*grass(2.2f, g0, g1, 9, 7), 13.5f, 16, vec4(1), 0, 0.1f);
  p.prop(*starfish(0.7f), 6.5f, 11, {1.0f, 0.55f, 0.35f, 1}, 20);
  pebbles(p, 10, 38, 40, {0.78f, 0.74f, 0.66f, 1}, 1);
  p.rays(6, 1);
  p.drift("bubbles", {0.85f, 0.95f, 1, 0.45f}, 0.22f, 12, 9, 0.1f, -0.012f, eng::BlendMode::alpha);
}

void coral_reef(Painter& p) {
  const vec4 pink{1.0f, 0.5f, 0.55f, 1}, orange{1.0f, 0.62f, 0.32f, 1}, purple{0.7f, 0.45f, 0.85f, 1},
      yellow{1.0f, 0.86f, 0.4f, 1}, rock_c{0.62f, 0.55f, 0.52f, 1}, teal{0.45f, 0.8f, 0.72f, 1};
  p.ridge({0.12f, 0.42f, 0.6f, 1}, 4.5f, 2);
  // Along the back, the reef: big branching corals and fans at the sides, low shapes between.
  p.prop(*rock({6, 2.4f, 3.5f}, 1), -21, 34, rock_c);
  p.prop(*rock({6, 2.2f, 3.5f}, 2), 20, 34, rock_c);
  p.prop(*branch_coral(7, 1), -20, 34.5f, pink);
  p.prop(*branch_coral(6, 3), 21, 34.5f, purple);
  p.plant(*fan_coral(6, 1), -26, 37, purple);
  p.plant(*fan_coral(5.5f, 2), 27, 37, orange);
  p.prop(*table_coral(2.4f), 5, 38, teal);
  p.prop(*table_coral(1.8f), -6, 37, pink * 0.9f);
  p.prop(*brain_coral(1.2f, yellow, {0.8f, 0.6f, 0.25f, 1}), 0, 35, vec4(1));
  p.prop(*branch_coral(3.5f, 5), 10, 33, orange);
  p.prop(*branch_coral(3, 6), -12, 33, yellow);
  // Near the corners.
  p.prop(*brain_coral(1.7f, {0.6f, 0.85f, 0.55f, 1}, {0.35f, 0.55f, 0.35f, 1}), -9.5f, 13, vec4(1));
  p.prop(*branch_coral(4, 2), -13, 16, orange);
  p.plant(*anemone(0.9f, {1, 0.75f, 0.55f, 1}, {1, 0.45f, 0.6f, 1}, 1), -6.8f, 11.2f, vec4(1));
  p.prop(*branch_coral(4.5f, 4), 11.5f, 15, purple);
  p.plant(*fan_coral(3.2f, 3), 14.5f, 18, pink);
  p.prop(*brain_coral(1.3f, yellow, {0.8f, 0.55f, 0.25f, 1}), 8, 12, vec4(1));
  p.plant(*anemone(0.7f, {0.6f, 0.9f, 0.8f, 1}, {0.9f, 1, 0.6f, 1}, 2), 5.5f, 10.5f, vec4(1));
  p.prop(*starfish(0.55f), -4, 10, {1.0f, 0.45f, 0.4f, 1}, -15);
  pebbles(p, 10, 38, 30, {0.98f, 0.88f, 0.82f, 1}, 2);
  p.rays(7, 2);
  p.drift("bubbles", {0.9f, 1, 1, 0.4f}, 0.19f, 10, 9, 0.1f, -0.012f, eng::BlendMode::alpha);
}

void kelp_forest(Painter& p) {
  const vec4 stalk{0.45f, 0.42f, 0.2f, 1}, leaf{0.62f, 0.6f, 0.22f, 1}, leaf2{0.45f, 0.55f, 0.2f, 1};
  p.ridge({0.07f, 0.26f, 0.25f, 1}, 3.5f, 3);
  // Far stalks at the sides, then a few near ones framing the view up to the surface.
  const float far_x[] = {-28, -23, -19, -15.5f, 15, 18.5f, 22.5f, 27, -9, 10};
  const float far_d[] = {37, 34, 39, 33, 33.5f, 38, 34.5f, 37, 39.5f, 39.5f};
  for (int k = 0; k < 10; ++k)
    p.plant(*kelp(22 + 4 * hash(float(k), 2), float(k) * 1.7f, stalk * (0.85f + 0.3f * hash(float(k), 3)),
                  k % 2 ? leaf : leaf2),
            far_x[k], far_d[k], vec4(1));
  const float near_x[] = {-11.5f, -15, 12, 16.5f};
  const float near_d[] = {15, 20, 16, 21};
  for (int k = 0; k < 4; ++k)
    p.plant(*kelp(14, float(k) * 2.3f + 1, stalk * 0.9f, k % 2 ? leaf2 : leaf), near_x[k], near_d[k], vec4(1));
  p.prop(*rock({4, 2, 3}, 1), -19, 33, {0.38f, 0.42f, 0.38f, 1});
  p.prop(*rock({4.5f, 2.2f, 3}, 2), 19, 33, {0.38f, 0.42f, 0.38f, 1});
  p.prop(*rock({1.73f, 1.01f, 1.44f}, 3), -9, 13.5f, {0.4f, 0.44f, 0.38f, 1});
  pebbles(p, 10, 38, 30, {0.6f, 0.6f, 0.5f, 1}, 3);
  p.rays(8, 3);
  p.drift("motes", {0.85f, 1, 0.8f, 0.35f}, 0.13f, 16, 10, 0.1f, 0.001f, eng::BlendMode::alpha);
}

void deep_abyss(Painter& p) {
  const vec4 dark{0.12f, 0.14f, 0.22f, 1};
  p.ridge({0.03f, 0.05f, 0.11f, 1}, 5, 4);
  p.prop(*pillar(17, 3, 1), -23, 36, dark);
  p.prop(*pillar(10, 1.8f, 2), -17, 33, dark * 1.1f);
  p.prop(*pillar(19, 3.2f, 3), 22, 35, dark);
  p.prop(*pillar(8, 1.5f, 4), 16.5f, 32.5f, dark * 1.1f);
  p.prop(*rock({2.45f, 1.44f, 1.80f}, 5), -10.5f, 14, dark * 1.2f);
  p.prop(*rock({2.16f, 1.15f, 1.58f}, 6), 11, 14.5f, dark * 1.2f);
  // Faint living lights on the rocks.
  for (int k = 0; k < 16; ++k) {
    const float x = (k % 2 ? 1.0f : -1.0f) * (15 + 10 * hash(float(k), 4));
    const float y = floor_y + 1 + 12 * hash(float(k), 5);
    p.glow(*radial_glow(0.35f + 0.3f * hash(float(k), 6), 4), at({x, y, 5.5f + 4 * hash(float(k), 7)}),
           vec4(0.3f, 0.8f, 1.0f, 1) * 0.9f);
  }
  p.drift("marine_snow", {0.85f, 0.9f, 1, 0.55f}, 0.16f, 28, 14, 0.1f, 0.0025f, eng::BlendMode::alpha);
  p.rays(3, 4);
}

void sunset_lagoon(Painter& p) {
  // The low sun seen through the surface.
  p.glow(*radial_glow(11), at({-13, 19, back_z - 0.5f}), {1.0f, 0.7f, 0.4f, 1});
  p.glow(*radial_glow(3.5f), at({-13, 19, back_z - 0.6f}), {1.0f, 0.9f, 0.7f, 1});
  const vec4 silhouette{0.32f, 0.22f, 0.32f, 1};
  p.ridge({0.33f, 0.25f, 0.4f, 1}, 4, 5);
  p.prop(*rock({5.5f, 3.2f, 3.5f}, 1), -22, 35, silhouette);
  p.prop(*rock({4.5f, 2.6f, 3}, 2), 20, 33, silhouette * 1.1f);
  p.prop(*rock({3, 4, 2.5f}, 3), 25, 37, silhouette);
  const vec4 g0{0.35f, 0.3f, 0.28f, 1}, g1{0.85f, 0.55f, 0.4f, 1};
  p.plant(*grass(3.2f, g0, g1, 3, 8), -27, 35, vec4(1), 0, 0.1f);
  p.plant(*grass(2.6f, g0, g1, 2, 7), 16, 33, vec4(1), 0, 0.1f);
  p.prop(*rock({2.30f, 1.58f, 1.73f}, 4), -10.5f, 14, silhouette * 1.2f);
  p.plant(*grass(2.6f, g0, g1, 5, 8), -13, 16, vec4(1), 0, 0.1f);
  p.prop(*rock({1.73f, 1.08f, 1.44f}, 5), 10, 13, silhouette * 1.25f);
  p.plant(*grass(2.2f, g0, g1, 6, 7), 12.5f, 15.5f, vec4(1), 0, 0.1f);
  p.prop(*starfish(0.6f), 5, 10.5f, {1.0f, 0.6f, 0.5f, 1}, 40);
  pebbles(p, 10, 38, 30, {0.9f, 0.7f, 0.62f, 1}, 4);
  p.rays(7, 5);
  p.drift("motes", {1, 0.85f, 0.65f, 0.35f}, 0.14f, 12, 9, 0.1f, -0.005f, eng::BlendMode::additive);
}

void moonlit_night(Painter& p) {
  p.glow(*radial_glow(9), at({11, 20, back_z - 0.5f}), {0.35f, 0.4f, 0.65f, 1});
  p.glow(*radial_glow(2.6f), at({11, 20, back_z - 0.6f}), {0.9f, 0.92f, 1.0f, 1});
  const vec4 stone{0.2f, 0.23f, 0.4f, 1};
  p.ridge({0.06f, 0.08f, 0.22f, 1}, 4, 6);
  p.prop(*rock({5, 2.6f, 3}, 1), -21, 34, stone);
  p.prop(*rock({5.5f, 2.8f, 3.2f}, 2), 19, 34, stone);
  p.prop(*rock({3, 5, 2.5f}, 3), -26, 37, stone * 0.9f);
  const vec4 g0{0.12f, 0.2f, 0.3f, 1}, g1{0.35f, 0.45f, 0.6f, 1};
  p.plant(*grass(2.8f, g0, g1, 2, 8), 15, 33, vec4(1), 0, 0.1f);
  p.plant(*grass(3, g0, g1, 3, 8), 26, 35, vec4(1), 0, 0.1f);
  p.prop(*rock({2.30f, 1.44f, 1.73f}, 4), -10.5f, 14, stone * 1.1f);
  p.plant(*grass(2.4f, g0, g1, 5, 8), -13.5f, 16, vec4(1), 0, 0.1f);
  p.prop(*rock({1.58f, 0.94f, 1.30f}, 5), 10.5f, 13, stone * 1.1f);
  p.plant(*grass(2, g0, g1, 6, 7), 12.5f, 15, vec4(1), 0, 0.1f);
  pebbles(p, 10, 38, 26, {0.5f, 0.52f, 0.66f, 1}, 5);
  p.rays(5, 6);
  p.drift("plankton", {0.75f, 0.8f, 1, 0.4f}, 0.13f, 16, 10, 0.1f, 0, eng::BlendMode::additive);
}

void ice(Painter& p) {
  const vec4 ice_c{0.78f, 0.92f, 1.0f, 1};
  p.ridge({0.45f, 0.68f, 0.82f, 1}, 4.5f, 7);
  // Floes hanging from the surface at the top corners, icicles under them.
  p.shape(*ice_lump({10, 4, 4}, 1), at({-21, 19, 9}), ice_c, 0.1f);
  p.shape(*ice_lump({12, 4.5f, 4}, 2), at({19, 20, 10}), ice_c, 0.1f);
  p.shape(*ice_lump({8, 3, 3}, 3), at({2, 23.5f, 12}), ice_c * 1.02f, 0.1f);
  for (int k = 0; k < 12; ++k) {
    const bool left = k < 6;
    const float x = (left ? -21.0f : 19.0f) + (float(k % 6) - 2.5f) * 1.7f;
    const float len = 1.5f + 2.5f * hash(float(k), 8);
    p.shape(*eng::mesh::cone(0.35f, len, 8), at({x, (left ? 16.0f : 16.8f), 7.5f}) * rot(180, {1, 0, 0}), ice_c, 0.2f);
  }
  // Blocks on the floor, far and near.
  p.prop(*ice_lump({3.5f, 2.5f, 2.5f}, 4), -20, 33, ice_c);
  p.prop(*ice_lump({4, 3, 2.8f}, 6), 20, 34, ice_c);
  p.prop(*ice_lump({2.4f, 1.8f, 2}, 5), -10, 13.5f, ice_c, 0, 0.4f);
  p.prop(*ice_lump({1.4f, 1, 1.2f}, 7), -7.5f, 12, ice_c, 0, 0.4f);
  p.prop(*ice_lump({2, 1.5f, 1.8f}, 8), 10.5f, 14, ice_c, 0, 0.4f);
  pebbles(p, 10, 38, 18, {0.85f, 0.95f, 1, 1}, 6);
  p.rays(6, 7);
  p.drift("flakes", {1, 1, 1, 0.55f}, 0.16f, 20, 12, 0.1f, 0.002f, eng::BlendMode::alpha);
}

void volcanic_vents(Painter& p) {
  const vec4 basalt{0.16f, 0.14f, 0.15f, 1};
  p.ridge({0.13f, 0.08f, 0.08f, 1}, 4, 8);
  const struct {
    float x, d, h, r;
  } vents[] = {
      {-21, 34, 8, 2.4f}, {-15.5f, 31.5f, 4.5f, 1.4f}, {18, 34.5f, 9, 2.6f}, {23.5f, 32, 5, 1.5f}, {5, 38.5f, 3, 1.2f}};
  int k = 0;
  for (const auto& v : vents) {
    p.prop(*pillar(v.h, v.r, float(k)), v.x, v.d, basalt);
    const float top = floor_y - 0.5f + v.h;
    const float tx = v.x + 0.4f * std::sin(2 + float(k));
    const float z = eye.z + v.d;
    // The glowing mouth, cracks down the side, a warm halo, and a stream of bubbles.
    p.glow(*eng::mesh::sphere(v.r * 0.5f, 6, 10), at({tx, top, z}) * scl({1, 0.4f, 1}), {1.0f, 0.45f, 0.12f, 1});
    p.glow(*radial_glow(v.r * 2.2f, 5), at({tx, top + 0.3f, z - v.r}), {0.5f, 0.2f, 0.05f, 1});
    for (int c = 0; c < 3; ++c) {
      std::vector<eng::mesh::TubeSection> crack;
      for (int i = 0; i <= 6; ++i) {
        const float s = float(i) / 6;
        crack.push_back({vec3(v.x + (float(c) - 1) * v.r * 0.45f + 0.2f * std::sin(s * 8 + float(c)),
                              floor_y + v.h * (0.15f + 0.6f * s), z - v.r * 0.78f * (1 - 0.45f * s)),
                         0.07f, 0.07f, vec4(1)});
      }
      p.glow(*eng::mesh::tube(crack, 4), glm::mat4(1), {0.9f, 0.3f, 0.08f, 1});
    }
    auto& b = p.emitter(p.root(), "vent_bubbles" + std::to_string(k), {tx, top + 0.3f, z}, 0.3f,
                        {1, 0.85f, 0.7f, 0.55f}, 0.2f, 7, 4.5f, 1.2f, -0.06f, eng::BlendMode::alpha);
    b.shape = eng::ParticleShape::cone;
    b.shape_angle = 8;
    ++k;
  }
  // A warm glow low over the floor.
  auto warm = grid(
      1, 1, [](float u, float v) { return vec3(-60 + 120 * u, floor_y - 0.5f + 9 * v, back_z - 0.2f); },
      [](float, float v, vec3) { return vec4(vec3(0.35f, 0.1f, 0.03f) * (1 - v), 1); });
  p.glow(*warm, glm::mat4(1), vec4(1));
  // Near the corners: basalt with glowing seams.
  p.prop(*rock({2.59f, 1.58f, 1.87f}, 6), -10.5f, 14, basalt * 1.3f);
  p.prop(*rock({1.87f, 1.15f, 1.44f}, 7), 10.5f, 13.5f, basalt * 1.3f);
  p.glow_prop(*radial_glow(1.6f, 5), -10.5f, 13.8f, {0.45f, 0.15f, 0.04f, 1});
  p.glow_prop(*radial_glow(1.2f, 5), 10.5f, 13.3f, {0.45f, 0.15f, 0.04f, 1});
  pebbles(p, 10, 38, 26, {0.3f, 0.25f, 0.24f, 1}, 7);
  p.rays(3, 8);
}

void sunken_ship(Painter& p) {
  const vec4 wood{0.42f, 0.3f, 0.22f, 1}, dark_wood{0.3f, 0.2f, 0.15f, 1};
  p.ridge({0.07f, 0.22f, 0.28f, 1}, 3.5f, 9);
  // The hull lies on its side on the right, bow pointing back and left, half buried.
  const glm::mat4 hull_xf =
      at({17.5f, floor_y + 1.2f, 9.5f}) * rot(-18, {0, 1, 0}) * rot(-12, {0, 0, 1}) * scl(vec3(1.5f));
  std::vector<eng::mesh::TubeSection> hull;
  for (int i = 0; i <= 16; ++i) {
    const float s = float(i) / 16;
    const float w = 2.6f * std::sqrt(std::max(0.0f, std::sin(s * pi))) + 0.2f;
    hull.push_back({vec3(-8 + 16 * s, 0.4f * s, 0), w * 0.75f, w, vec4(1)});
  }
  auto hull_m = eng::mesh::tube(hull, 14);
  for (std::size_t i = 0; i < hull_m->positions.size(); ++i)
    hull_m->colors[i] =
        vec4(vec3(0.85f + 0.25f * std::pow(0.5f + 0.5f * std::sin(hull_m->positions[i].y * 6), 6.0f)), 1);
  p.shape(*hull_m, hull_xf, wood);
  for (int k = 0; k < 5; ++k) {
    const float x = -4.5f + 2.2f * float(k), s = (x + 8) / 16;
    const float w = 2.6f * std::sqrt(std::max(0.0f, std::sin(s * pi))) + 0.2f;
    const float y = 0.6f, z = -w * std::sqrt(std::max(0.0f, 1 - std::pow(y / (0.75f * w), 2.0f))) - 0.05f;
    p.glow(*radial_glow(0.45f, 3), hull_xf * at({x, y + 0.4f * s, z}), {0.35f, 0.55f, 0.4f, 1});
  }
  // A broken mast leaning over with its spar and a tattered sail.
  const glm::mat4 mast_xf = hull_xf * at({1, 1.5f, 0}) * rot(-35, {0, 0, 1});
  p.shape(*eng::mesh::cylinder(0.3f, 11, 10), mast_xf * at({0, 5.5f, 0}), dark_wood);
  p.shape(*eng::mesh::cylinder(0.18f, 6, 8), mast_xf * at({0, 8, 0}) * rot(80, {0, 0, 1}), dark_wood);
  auto sail = eng::mesh::quad({4.5f, 3.2f});
  for (auto& v : sail->positions) v.z += 0.3f * std::sin(v.x * 2 + v.y);
  p.soft(*sail, mast_xf * at({0.2f, 6.3f, 0}) * rot(10, {0, 0, 1}), {0.75f, 0.72f, 0.6f, 0.55f});
  // A treasure chest near on the left, glinting, and an anchor further back.
  auto chest = std::make_shared<eng::Mesh>();
  eng::mesh::append(*chest, *eng::mesh::box({2, 1.2f, 1.3f}), at({0, 0.5f, 0}));
  auto lid = eng::mesh::box({2.1f, 0.2f, 1.4f});
  eng::mesh::set_color(*lid, {1.6f, 1.4f, 0.7f, 1});
  eng::mesh::append(*chest, *lid, at({0, 1.15f, 0}));
  p.prop(*chest, -9.5f, 13.5f, wood * 1.1f, 15);
  p.glow_prop(*radial_glow(1.2f, 5), -9.3f, 13.2f, {0.5f, 0.4f, 0.12f, 1});
  const vec4 iron{0.3f, 0.3f, 0.32f, 1};
  auto anchor = std::make_shared<eng::Mesh>();
  eng::mesh::append(*anchor, *eng::mesh::cylinder(0.18f, 4, 8), at({0, 2, 0}));
  eng::mesh::append(*anchor, *eng::mesh::torus(0.45f, 0.12f, 16, 6), at({0, 4.3f, 0}) * rot(90, {1, 0, 0}));
  std::vector<eng::mesh::TubeSection> arms;
  for (int i = 0; i <= 10; ++i) {
    const float a = pi * (0.1f + 0.8f * float(i) / 10);
    arms.push_back({vec3(-std::cos(a) * 1.3f, 0.8f - std::sin(a) * 0.8f, 0), 0.15f, 0.15f, vec4(1)});
  }
  eng::mesh::append(*anchor, *eng::mesh::tube(arms, 6));
  auto tilted = std::make_shared<eng::Mesh>();
  eng::mesh::append(*tilted, *anchor, rot(25, {0, 0, 1}));
  p.prop(*tilted, -20, 33, iron);
  const vec4 g0{0.25f, 0.42f, 0.3f, 1}, g1{0.5f, 0.7f, 0.45f, 1};
  p.plant(*grass(2.4f, g0, g1, 1, 7), -12.5f, 15.5f, vec4(1), 0, 0.1f);
  p.plant(*grass(2.2f, g0, g1, 2, 6), 9, 12.5f, vec4(1), 0, 0.1f);
  p.plant(*grass(3.2f, g0, g1, 3, 8), -26, 35, vec4(1), 0, 0.1f);
  p.prop(*rock({3, 1.5f, 2}, 4), -17, 36, {0.4f, 0.45f, 0.42f, 1});
  pebbles(p, 10, 38, 26, {0.65f, 0.62f, 0.55f, 1}, 8);
  p.rays(6, 9);
  p.drift("motes", {0.85f, 1, 0.9f, 0.3f}, 0.13f, 14, 10, 0.1f, 0.001f, eng::BlendMode::alpha);
}

void bioluminescent_night(Painter& p) {
  const vec4 stone{0.08f, 0.12f, 0.16f, 1};
  const vec4 tones[3] = {{0.2f, 0.95f, 1.0f, 1}, {0.75f, 0.4f, 1.0f, 1}, {0.4f, 1.0f, 0.5f, 1}};
  p.ridge({0.02f, 0.06f, 0.1f, 1}, 4, 10);
  p.prop(*rock({5, 2.4f, 3}, 1), -21, 34, stone);
  p.prop(*rock({5.5f, 2.6f, 3}, 2), 20, 34, stone);
  p.prop(*pillar(10, 2, 3), -26, 37, stone);
  p.prop(*pillar(12, 2.2f, 4), 26, 37, stone);
  p.prop(*rock({2.16f, 1.30f, 1.58f}, 5), -10.5f, 14, stone, 0, 0.05f);
  p.prop(*rock({1.87f, 1.08f, 1.44f}, 6), 10.5f, 14, stone, 0, 0.05f);
  // Glowing stalks with bright tips in clusters at the sides, far and near.
  for (int k = 0; k < 34; ++k) {
    const bool left = k % 2 == 0;
    const bool near = k >= 18;
    const float d = near ? 11 + 8 * hash(float(k), 11) : 31.5f + 7 * hash(float(k), 11);
    const float u = 0.45f + 0.5f * hash(float(k), 10);
    const float x = (left ? -1.0f : 1.0f) * u * d * (near ? 0.95f : 0.75f);
    const float h = (near ? 0.8f : 1) + (near ? 1.6f : 3.2f) * hash(float(k), 12);
    const vec4 c = tones[k % 3];
    vec3 tip{0};
    auto stalk = glow_stalk(h, float(k), tip);
    p.plant(*stalk, x, d, c * 0.5f, 0, 0, true);
    auto bulb = std::make_shared<eng::Mesh>();
    eng::mesh::append(*bulb, *eng::mesh::sphere(0.16f, 5, 8), at(tip));
    p.plant(*bulb, x, d, c, 0, 0, true);
    auto halo = std::make_shared<eng::Mesh>();
    eng::mesh::append(*halo, *radial_glow(0.7f, 4), at(tip));
    p.plant(*halo, x, d, c * 0.5f, 0, 0, true);
  }
  // Glowing anemones near the corners.
  p.plant(*anemone(0.8f, {0.1f, 0.3f, 0.35f, 1}, {0.3f, 1.0f, 0.9f, 1}, 3), -7.5f, 11.5f, vec4(0.8f), 0, 0, true);
  p.plant(*anemone(0.7f, {0.25f, 0.1f, 0.35f, 1}, {0.8f, 0.45f, 1.0f, 1}, 4), 7, 11, vec4(0.8f), 0, 0, true);
  p.drift("sparks", {0.4f, 1.0f, 0.95f, 0.7f}, 0.16f, 20, 8, 0.1f, 0, eng::BlendMode::additive);
  p.rays(3, 10);
}

}  // namespace

eng::GameObject* build_background(eng::Engine& e, int n) {
  n = std::clamp(n, 0, 9);
  eng::GameObject& root = e.make_object(background_name(n));
  root.tag = "bg";
  // What does not sway is still: the renderer may show it from a picture.
  root.add<eng::Backdrop>();
  Painter p(e, root, moods[n]);
  p.back_wall();
  p.sand(n == 3 || n == 9 ? 0.6f : 1.0f);
  p.floor_light();
  p.shimmer();
  switch (n) {
    case 0:
      open_blue(p);
      break;
    case 1:
      coral_reef(p);
      break;
    case 2:
      kelp_forest(p);
      break;
    case 3:
      deep_abyss(p);
      break;
    case 4:
      sunset_lagoon(p);
      break;
    case 5:
      moonlit_night(p);
      break;
    case 6:
      ice(p);
      break;
    case 7:
      volcanic_vents(p);
      break;
    case 8:
      sunken_ship(p);
      break;
    default:
      bioluminescent_night(p);
      break;
  }
  p.finish();
  return &root;
}

}  // namespace content
