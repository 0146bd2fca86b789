// The tank's creatures: the oarfish (young and grown) and the eight companions.
//
// Every creature is a root the game steers (physics, k_ai1, Animator) with a child "body"
// that the Animator may surge or roll, and an empty child "tempo" whose scale the Animator
// keys to set the pace of the swimming wave and the bell beat (see swim_motion.h). All
// geometry is baked in the body's space, so the wave can bend it in place.
#include <algorithm>
#include <cmath>
#include <functional>

#include "content/looks/maths.h"
#include "content/looks/swim_motion.h"
#include "content/looks/tank_look.h"
#include "content/sounds/sounds.h"
#include "platform/animation.h"
#include "platform/mesh_builders.h"
#include "platform/physics.h"
#include "tank/k_ai1.h"
#include "tank/kurage_col.h"

namespace content {

using eng::vec2;
using eng::vec3;
using eng::vec4;
using MeshPtr = std::shared_ptr<eng::Mesh>;

eng::MeshRenderer& add_mesh_part(eng::Engine& e, eng::GameObject& parent, const std::string& name, MeshPtr mesh,
                                 vec4 color, vec4 emission, eng::BlendMode blend) {
  eng::GameObject& o = e.make_object(name, &parent);
  auto& r = o.add<eng::MeshRenderer>();
  r.mesh = std::move(mesh);
  r.color = color;
  r.emission = emission;
  r.blend = blend;
  r.cast_depth = blend == eng::BlendMode::opaque;
  return r;
}

std::string oarfish_name(Growth growth) { return growth == Growth::grown ? "k_02" : "k_01"; }
std::string companion_name(int kind) { return "k_" + std::to_string(kind) + "_kurage"; }

namespace {

// A soft hue wheel (rainbow comb rows).
vec3 hue(float h) {
  h = fract(h) * 6;
  const vec3 c{std::clamp(std::abs(h - 3) - 1, 0.0f, 1.0f), std::clamp(2 - std::abs(h - 2), 0.0f, 1.0f),
               std::clamp(2 - std::abs(h - 4), 0.0f, 1.0f)};
  return mix(c, vec3(1), 0.25f);
}

void paint(eng::Mesh& m, const std::function<vec4(vec3 p, std::size_t i)>& f) {
  m.colors.resize(m.positions.size());
  for (std::size_t i = 0; i < m.positions.size(); ++i) m.colors[i] = f(m.positions[i], i);
}

MeshPtr colored(MeshPtr m, vec4 c) {
  eng::mesh::set_color(*m, c);
  return m;
}

// A surface of revolution around local Z, rings listed from the apex to the rim. `radial`
// reshapes each ring by angle (lobed or square bells); `tint` colours a vertex.
struct Ring {
  float r;
  float z;
  vec4 color{1, 1, 1, 1};
};
MeshPtr lathe(const std::vector<Ring>& rings, int segments, const std::function<float(float a, float t)>& radial = {},
              const std::function<vec4(float a, float t, vec4 c)>& tint = {}) {
  auto m = std::make_shared<eng::Mesh>();
  const int row = segments + 1;
  const std::size_t n = rings.size();
  for (std::size_t i = 0; i < n; ++i) {
    const float t = n > 1 ? float(i) / float(n - 1) : 0;
    const Ring& a = rings[i == 0 ? 0 : i - 1];
    const Ring& b = rings[std::min(i + 1, n - 1)];
    // Outward normal in the profile plane, from the profile's tangent.
    vec2 np{b.z - a.z, -(b.r - a.r)};
    np = glm::length(np) > 1e-6f ? glm::normalize(np) : vec2(0, 1);
    if (np.y < 0 && rings[i].r < 1e-4f) np = {0, 1};
    np = -np;
    for (int j = 0; j <= segments; ++j) {
      const float ang = 2 * pi * float(j) / float(segments);
      const float k = radial ? radial(ang, t) : 1.0f;
      const float r = rings[i].r * k;
      m->positions.push_back({std::cos(ang) * r, std::sin(ang) * r, rings[i].z});
      m->normals.push_back(glm::normalize(vec3(std::cos(ang) * np.x, std::sin(ang) * np.x, np.y)));
      m->uvs.push_back({float(j) / float(segments), t});
      m->colors.push_back(tint ? tint(ang, t, rings[i].color) : rings[i].color);
    }
  }
  for (std::size_t i = 0; i + 1 < n; ++i)
    for (int j = 0; j < segments; ++j) {
      const auto a = std::uint32_t(i * row + j), b = a + 1, c = a + std::uint32_t(row), d = c + 1;
      m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
    }
  return m;
}

// A dome from the apex (height h) to the rim (z 0, radius r); `lip` curls the rim inward.
std::vector<Ring> dome(float r, float h, int steps, vec4 apex, vec4 rim, float roundness = 1, float lip = 0.08f) {
  std::vector<Ring> out;
  for (int i = 0; i <= steps; ++i) {
    const float t = float(i) / float(steps);
    const float th = t * pi * 0.5f;
    out.push_back({r * std::pow(std::max(0.0f, std::sin(th)), 0.85f),
                   h * std::pow(std::max(0.0f, std::cos(th)), roundness), mix(apex, rim, t)});
  }
  if (lip > 0) {
    out.push_back({r * (1 - lip * 0.3f), -h * lip * 0.6f, rim});
    out.push_back({r * (1 - lip), -h * lip * 0.5f, rim * vec4(1, 1, 1, 0.7f)});
  }
  return out;
}

// Merged strands (tentacles or arms) with a per-vertex phase for the sway.
struct Strands {
  MeshPtr mesh = std::make_shared<eng::Mesh>();
  std::vector<float> phase;
  void add(const eng::Mesh& m, float ph, const glm::mat4& xf = glm::mat4(1)) {
    eng::mesh::append(*mesh, m, xf);
    phase.resize(mesh->positions.size(), ph);
  }
};

// A tentacle hanging from `root` toward -Z, thinning to the tip; `curl` bends it sideways.
// Tentacles are a few pixels thick in the tank, where three sides look as round as more.
MeshPtr tentacle(vec3 root, float length, float radius, vec4 base, vec4 tip, float curl, float seed, int sections = 12,
                 int sides = 3, vec3* tip_out = nullptr) {
  std::vector<eng::mesh::TubeSection> spine;
  const vec2 out = glm::length(vec2(root)) > 1e-4f ? glm::normalize(vec2(root)) : vec2(1, 0);
  const vec2 across{-out.y, out.x};
  for (int i = 0; i <= sections; ++i) {
    const float s = float(i) / float(sections);
    const float bend = curl * length * std::sin(s * pi * 1.2f + seed) * s;
    const vec2 xy = vec2(root) + out * (0.12f * length * s * (1 - s)) + across * bend;
    const float rr = radius * (1 - 0.75f * s);
    spine.push_back({vec3(xy, root.z - length * s), rr, rr, mix(base, tip, s)});
  }
  if (tip_out) *tip_out = spine.back().center;
  return eng::mesh::tube(spine, sides);
}

// A frilled curtain (oral arm) hanging from `root` toward -Z in the plane facing `angle_deg`.
MeshPtr oral_arm(vec3 root, float length, float width, vec4 base, vec4 tip, float frills, float seed,
                 int sections = 24) {
  std::vector<eng::mesh::TubeSection> spine;
  for (int i = 0; i <= sections; ++i) {
    const float s = float(i) / float(sections);
    const float wave = std::sin(s * frills * pi + seed);
    const float hw = width * (1 - 0.45f * s) * (0.8f + 0.2f * wave);
    spine.push_back({vec3(0.18f * width * wave, 0, -length * s), hw, hw, mix(base, tip, s)});
  }
  auto m = eng::mesh::ribbon(spine);
  // The ribbon lies in the local YZ plane: turn it so its face looks out from the axis.
  auto turned = std::make_shared<eng::Mesh>();
  const float ang = std::atan2(root.y, root.x);
  eng::mesh::append(*turned, *m, at(root) * rot(ang * eng::rad2deg, {0, 0, 1}));
  return turned;
}

// ------------------------------------------------------------------------------ oarfish

struct OarfishLook {
  float length;     // snout to tail tip, local units
  float depth;      // greatest half height of the body
  float thickness;  // half width over half height
  int sections;
  vec4 back, flank, belly, streak;
  float streaks;  // strength of the dark oblique streaks
  float body_alpha;
  vec4 body_emission;
  vec4 fin_base, fin_edge, fin_emission;
  float fin_height;
  int crest_rays;
  float crest_length;
  float pelvic_length;
  float eye_radius;
  float yolk_radius;  // 0: no yolk sac
  float wave_tail, wave_length, wave_frequency;
  float collider_radius;
  // How big one of the fish's units looks: the game scales the whole fish by its growth
  // (0.5 new .. 0.7 at its coming of age .. 1.7 fully grown); this makes the young one a
  // clear little fish at first launch (about 6 units, 230 px, at the swimming plane) and the
  // grown one take over at the length the young one reached.
  float size;
};

const OarfishLook grown_oarfish{
    .length = 8,
    .depth = 0.5f,
    .thickness = 0.26f,
    .sections = 150,
    .back = {0.62f, 0.7f, 0.8f, 1},
    .flank = {0.93f, 0.95f, 0.98f, 1},
    .belly = {1, 1, 1, 1},
    .streak = {0.42f, 0.5f, 0.62f, 1},
    .streaks = 0.55f,
    .body_alpha = 1,
    .body_emission = {0.25f, 0.27f, 0.30f, 0},
    .fin_base = {0.78f, 0.08f, 0.14f, 1},
    .fin_edge = {1.0f, 0.32f, 0.30f, 1},
    .fin_emission = {0.16f, 0.02f, 0.03f, 0},
    .fin_height = 0.3f,
    .crest_rays = 7,
    .crest_length = 1.9f,
    .pelvic_length = 2.6f,
    .eye_radius = 0.12f,
    .yolk_radius = 0,
    .wave_tail = 0.4f,
    .wave_length = 6.0f,
    .wave_frequency = 0.45f,
    .collider_radius = 0.9f,
    .size = 1.5f,
};

const OarfishLook young_oarfish{
    .length = 5,
    .depth = 0.42f,
    .thickness = 0.3f,
    .sections = 110,
    .back = {0.8f, 0.86f, 0.93f, 1},
    .flank = {0.97f, 0.98f, 1.0f, 1},
    .belly = {1, 1, 1, 1},
    .streak = {0.7f, 0.77f, 0.86f, 1},
    .streaks = 0.25f,
    .body_alpha = 0.7f,
    .body_emission = {0.27f, 0.29f, 0.32f, 0},
    .fin_base = {0.95f, 0.36f, 0.42f, 1},
    .fin_edge = {1.0f, 0.62f, 0.6f, 1},
    .fin_emission = {0.18f, 0.06f, 0.07f, 0},
    .fin_height = 0.22f,
    .crest_rays = 5,
    .crest_length = 1.0f,
    .pelvic_length = 1.0f,
    .eye_radius = 0.13f,
    .yolk_radius = 0.36f,
    .wave_tail = 0.32f,
    .wave_length = 4.2f,
    .wave_frequency = 0.6f,
    .collider_radius = 0.9f,
    .size = 2.4f,
};

// Half height and centre line of the body at u (0 snout .. 1 tail tip).
float body_half_height(const OarfishLook& L, float u) {
  constexpr float head = 0.08f;
  if (u < head) {
    const float x = u / head;
    return L.depth * (0.16f + 0.84f * std::sqrt(std::max(0.0f, 1 - (1 - x) * (1 - x))));
  }
  const float x = (u - head) / (1 - head);
  // A long, gentle taper, then a pointed tail tip.
  return L.depth * (1 - 0.84f * std::pow(x, 1.2f)) * (1 - 0.8f * smooth(0.82f, 1.0f, u));
}
float body_centre_y(const OarfishLook& L, float u) {
  constexpr float head = 0.08f;
  return u < head ? -0.12f * L.depth * (1 - u / head) : 0.0f;
}
float body_half_width(const OarfishLook& L, float u) { return std::max(0.03f, body_half_height(L, u) * L.thickness); }

MeshPtr oarfish_body(const OarfishLook& L) {
  std::vector<eng::mesh::TubeSection> spine;
  const float h0 = L.length * 0.5f;
  for (int i = 0; i <= L.sections; ++i) {
    const float u = float(i) / float(L.sections);
    spine.push_back({vec3(0, body_centre_y(L, u), h0 - u * L.length), body_half_height(L, u), body_half_width(L, u)});
  }
  auto m = eng::mesh::tube(spine, 20);
  paint(*m, [&](vec3 p, std::size_t) {
    const float u = std::clamp((h0 - p.z) / L.length, 0.0f, 1.0f);
    const float h = body_half_height(L, u);
    const float rel = std::clamp((p.y - body_centre_y(L, u)) / h, -1.0f, 1.0f);
    vec4 c = rel > 0 ? mix(L.flank, L.back, std::pow(rel, 1.6f)) : mix(L.flank, L.belly, std::pow(-rel, 0.7f));
    // The lateral line and a faint second line below it.
    const float line = 0.45f * std::exp(-std::pow((rel - 0.3f) / 0.1f, 2.0f)) +
                       0.25f * std::exp(-std::pow((rel + 0.25f) / 0.08f, 2.0f));
    // Oblique dark streaks over the upper flank, fading at the head and the tail.
    const float f = fract(p.z * 1.05f + rel * 0.55f);
    const float bar = smooth(0.0f, 0.04f, f) * (1 - smooth(0.09f, 0.14f, f)) * smooth(-0.35f, 0.0f, rel) *
                      (1 - smooth(0.7f, 0.95f, rel)) * smooth(0.1f, 0.16f, u) * (1 - smooth(0.75f, 0.95f, u));
    // The gill cover: a thin crescent behind the head.
    const float gill = std::exp(-std::pow((u - 0.085f) / 0.005f, 2.0f)) * (1 - std::abs(rel)) * 0.8f;
    c = mix(c, L.streak, std::max({line * 0.6f, bar * L.streaks, gill}));
    c.a = L.body_alpha;
    return c;
  });
  return m;
}

// Fins, crest rays and pelvic rays in one mesh; `ripple` gets a weight per vertex (0 at the
// base of a fin, 1 at its edge or tip).
MeshPtr oarfish_fins(const OarfishLook& L, std::vector<float>& ripple) {
  auto m = std::make_shared<eng::Mesh>();
  const float h0 = L.length * 0.5f;
  const float s = L.length / 8;  // proportions follow the grown fish
  auto add = [&](const eng::Mesh& part, const std::function<float(std::size_t)>& weight, const glm::mat4& xf) {
    const std::size_t before = m->positions.size();
    eng::mesh::append(*m, part, xf);
    for (std::size_t i = before; i < m->positions.size(); ++i) ripple.push_back(weight(i - before));
  };

  // The dorsal fin along the whole back: rays as alternating light and dark sections and a
  // slightly scalloped edge.
  {
    std::vector<eng::mesh::TubeSection> spine;
    const int n = int(L.length / 0.055f);
    const float u0 = 0.07f;
    for (int i = 0; i <= n; ++i) {
      const float u = u0 + (1 - u0) * float(i) / float(n);
      const float h = body_half_height(L, u);
      const float fh = L.fin_height * s * smooth(0.0f, 0.06f, u - u0) * (1 - 0.3f * u) *
                       (1 - 0.75f * smooth(0.8f, 1.0f, u)) * (1 + 0.06f * float(i % 2));
      const float bottom = body_centre_y(L, u) + h * 0.9f;
      const float ray = i % 2 ? 1.0f : 0.78f;
      spine.push_back({vec3(0, bottom + fh * 0.5f, h0 - u * L.length), fh * 0.5f + 0.004f, 0,
                       mix(L.fin_base, L.fin_edge, 0.5f) * vec4(ray, ray, ray, 1)});
    }
    auto fin = eng::mesh::ribbon(spine);
    for (std::size_t i = 0; i < fin->colors.size(); ++i) {
      const float ray = (i / 2) % 2 ? 1.0f : 0.8f;
      fin->colors[i] = (i % 2 ? L.fin_edge : L.fin_base) * vec4(ray, ray, ray, 1);
    }
    add(
        *fin, [](std::size_t i) { return i % 2 ? 1.0f : 0.1f; }, glm::mat4(1));
  }

  // The crest: long rays rising from the head and sweeping back, webbed near their base,
  // each ending in a small bright flag.
  {
    std::vector<std::vector<vec3>> rays;
    for (int k = 0; k < L.crest_rays; ++k) {
      const float z = h0 - (0.3f + 0.12f * float(k)) * s;
      const float u = (h0 - z) / L.length;
      const vec3 base{0, body_centre_y(L, u) + body_half_height(L, u) * 0.85f, z};
      const float len = L.crest_length * (1 - 0.09f * float(k));
      const float lean = (14 + 7 * float(k)) * eng::deg2rad;
      std::vector<vec3> pts;
      std::vector<eng::mesh::TubeSection> spine;
      constexpr int segs = 12;
      for (int i = 0; i <= segs; ++i) {
        const float t = float(i) / float(segs);
        // Up and back, curving further back toward the tip.
        const vec3 p = base + len * vec3(0, std::cos(lean) * t - 0.12f * t * t, -std::sin(lean) * t - 0.42f * t * t);
        pts.push_back(p);
        const float r = (0.032f - 0.018f * t) * s;
        spine.push_back({p, r, r, mix(L.fin_base, L.fin_edge, t)});
      }
      rays.push_back(pts);
      auto tube = eng::mesh::tube(spine, 6);
      add(
          *tube, [&](std::size_t i) { return float(std::min<std::size_t>(i / 7, segs)) / segs; }, glm::mat4(1));
      // The flag at the tip.
      auto flag = colored(eng::mesh::ellipsoid(vec3(0.025f, 0.09f, 0.06f) * s, 6, 8), L.fin_edge);
      add(
          *flag, [](std::size_t) { return 1.0f; }, at(pts.back()));
    }
    // Webbing between neighbouring rays over their lower part.
    for (std::size_t k = 0; k + 1 < rays.size(); ++k) {
      eng::Mesh web;
      const std::size_t upto = rays[k].size() * 6 / 10;
      for (std::size_t i = 0; i < upto; ++i) {
        const float t = float(i) / float(rays[k].size() - 1);
        for (const vec3& p : {rays[k][i], rays[k + 1][i]}) {
          web.positions.push_back(p);
          web.normals.push_back({1, 0, 0});
          web.colors.push_back(mix(L.fin_base, L.fin_edge, t) * vec4(0.92f, 0.92f, 0.92f, 1));
          web.uvs.push_back({t, 0});
        }
      }
      for (std::uint32_t i = 0; i + 1 < upto; ++i) {
        const std::uint32_t a = 2 * i;
        web.indices.insert(web.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
      }
      add(
          web, [&](std::size_t i) { return float(i / 2) / float(rays[k].size() - 1); }, glm::mat4(1));
    }
  }

  // Long, thin pelvic rays under the throat, trailing back, each with a paddle at its end.
  for (int side = -1; side <= 1; side += 2) {
    const float u = 0.075f;
    const float w = body_half_width(L, u);
    const vec3 base{float(side) * (w * 0.6f), body_centre_y(L, u) - body_half_height(L, u) * 0.9f, h0 - u * L.length};
    std::vector<eng::mesh::TubeSection> spine;
    constexpr int segs = 16;
    vec3 tip{0};
    for (int i = 0; i <= segs; ++i) {
      const float t = float(i) / float(segs);
      tip = base + L.pelvic_length * s * vec3(float(side) * 0.04f * t, -0.22f * t - 0.1f * t * t, -0.95f * t);
      const float r = 0.022f * s * (1 - 0.4f * t);
      spine.push_back({tip, r, r, mix(L.fin_base, L.fin_edge, t)});
    }
    auto ray = eng::mesh::tube(spine, 5);
    add(
        *ray, [](std::size_t i) { return std::min(1.0f, float(i / 6) / float(segs)); }, glm::mat4(1));
    auto paddle = colored(eng::mesh::ellipsoid(vec3(0.02f, 0.08f, 0.2f) * s, 6, 10), L.fin_edge);
    add(
        *paddle, [](std::size_t) { return 1.0f; }, at(tip) * rot(-10, {1, 0, 0}));
  }

  // Small pectoral fins behind the gills.
  for (int side = -1; side <= 1; side += 2) {
    const float u = 0.1f;
    const vec3 p{float(side) * (body_half_width(L, u) + 0.012f), body_centre_y(L, u) - 0.25f * body_half_height(L, u),
                 h0 - u * L.length - 0.1f * s};
    auto fin = colored(eng::mesh::ellipsoid(vec3(0.012f, 0.09f, 0.2f) * s, 6, 12),
                       mix(L.fin_base, L.fin_edge, 0.6f) * vec4(1, 1, 1, 1));
    add(
        *fin, [](std::size_t) { return 0.6f; }, at(p) * rot(-28, {1, 0, 0}));
  }
  return m;
}

MeshPtr oarfish_eyes(const OarfishLook& L) {
  auto m = std::make_shared<eng::Mesh>();
  const float h0 = L.length * 0.5f;
  const float u = 0.03f * 8 / L.length;
  const float z = h0 - u * L.length;
  const float y = body_centre_y(L, u) + 0.12f * body_half_height(L, u);
  const float w = body_half_width(L, u);
  const float r = L.eye_radius;
  for (int side = -1; side <= 1; side += 2) {
    const float sx = float(side);
    eng::mesh::append(*m, *colored(eng::mesh::ellipsoid({0.03f, r, r}, 10, 16), {0.96f, 0.9f, 0.7f, 1}),
                      at({sx * w, y, z}));
    eng::mesh::append(*m,
                      *colored(eng::mesh::ellipsoid({0.025f, r * 0.68f, r * 0.68f}, 10, 16), {0.04f, 0.05f, 0.1f, 1}),
                      at({sx * (w + 0.018f), y, z + r * 0.05f}));
    eng::mesh::append(*m, *colored(eng::mesh::sphere(r * 0.2f, 6, 8), {1, 1, 1, 1}),
                      at({sx * (w + 0.04f), y + r * 0.3f, z + r * 0.25f}));
    // A small smiling mouth line from the tip of the snout.
    std::vector<eng::mesh::TubeSection> mouth;
    for (int i = 0; i <= 6; ++i) {
      const float t = float(i) / 6;
      const float mu = (0.004f + 0.02f * t) * 8 / L.length;
      const float mz = h0 - mu * L.length;
      const float my = body_centre_y(L, mu) - body_half_height(L, mu) * (0.05f + 0.25f * t) + 0.04f * t * t;
      mouth.push_back({vec3(sx * (body_half_width(L, mu) + 0.004f), my, mz), 0.011f, 0.011f, {0.2f, 0.2f, 0.3f, 1}});
    }
    eng::mesh::append(*m, *eng::mesh::tube(mouth, 4));
  }
  return m;
}

// Glide (the resting swim), lunge (a quick beat and a surge of the body), roll (a slow list
// onto the side and back: the dying display turns the whole fish belly up on its own).
std::shared_ptr<eng::AnimatorController> swimmer_controller(const std::vector<eng::AnimatorState>& extra, float surge,
                                                            float list_deg) {
  using eng::AnimationClip;
  using eng::Track;
  auto ctl = std::make_shared<eng::AnimatorController>();
  eng::AnimationClip swim = eng::AnimationClip::named("swim", 6, true);
  swim.tracks.push_back(Track::scale("tempo", {{0, vec3(1)}, {3, vec3(1.12f, 1.05f, 1)}, {6, vec3(1)}}));
  swim.tracks.push_back(Track::rotation("body", {{0, vec3(0)}, {3, vec3(-2.5f, 0, 0)}, {6, vec3(0)}}));
  swim.tracks.push_back(Track::position("body", {{0, vec3(0)}, {3, vec3(0, 0.06f, 0)}, {6, vec3(0)}}));
  eng::AnimationClip glide = eng::AnimationClip::named("glide", 2.5f);
  glide.tracks.push_back(Track::scale("tempo", {{0, vec3(1)}, {0.6f, vec3(0.65f, 0.85f, 1)}, {2.5f, vec3(1)}}));
  glide.tracks.push_back(Track::rotation("body", {{0, vec3(0)}, {1.2f, vec3(1.5f, 0, 0)}, {2.5f, vec3(0)}}));
  eng::AnimationClip lunge = eng::AnimationClip::named("lunge", 1.3f);
  lunge.tracks.push_back(Track::scale(
      "tempo", {{0, vec3(1)}, {0.15f, vec3(2.6f, 1.35f, 1)}, {0.7f, vec3(2.4f, 1.3f, 1)}, {1.3f, vec3(1)}}));
  lunge.tracks.push_back(Track::position("body", {{0, vec3(0)}, {0.3f, vec3(0, 0, surge)}, {1.3f, vec3(0)}}));
  eng::AnimationClip roll = eng::AnimationClip::named("roll", 6);
  roll.tracks.push_back(
      Track::scale("tempo", {{0, vec3(1)}, {1, vec3(0.35f, 0.6f, 1)}, {5, vec3(0.35f, 0.6f, 1)}, {6, vec3(1)}}));
  roll.tracks.push_back(Track::rotation(
      "body", {{0, vec3(0)}, {2.5f, vec3(0, 0, list_deg)}, {4, vec3(0, 0, list_deg * 0.8f)}, {6, vec3(0)}}));
  ctl->add_state("swim", swim).add_state("glide", glide).add_state("lunge", lunge).add_state("roll", roll);
  for (const auto& s : extra) ctl->add_state(s.name, s.clip, s.speed);
  ctl->default_state = "swim";
  ctl->add_transition("*", "glide", "mot1");
  ctl->add_transition("*", "lunge", "mot2");
  ctl->add_transition("*", "roll", "mot3");
  for (const char* s : {"glide", "lunge", "roll"}) ctl->add_transition(s, "swim", "", true, true, 1);
  for (const auto& s : extra) ctl->add_transition(s.name, "swim", "", true, true, 1);
  return ctl;
}

// The parts every creature shares: physics, steering, the animated "tempo" and "body".
struct Creature {
  eng::GameObject* root;
  eng::GameObject* body;
  eng::GameObject* tempo;
  k_ai1* ai;
};
Creature make_creature(eng::Engine& e, const std::string& name, const std::string& tag, float radius,
                       vec3 collider_centre, const TankFx& fx) {
  eng::GameObject& root = e.make_object(name);
  root.tag = tag;
  auto& rb = root.add<eng::Rigidbody>();
  rb.mass = 1;
  rb.use_gravity = false;
  rb.drag = 0;
  rb.freeze_rotation = false;
  root.add<eng::SphereCollider>(radius, collider_centre);
  auto& ai = root.add<k_ai1>();
  ai.start_eff = fx.splash;
  ai.hart_eff = fx.hearts;
  ai.scoreTextTemplate = fx.score_text;
  eng::GameObject& tempo = e.make_object("tempo", &root);
  eng::GameObject& body = e.make_object("body", &root);
  return {&root, &body, &tempo, &ai};
}

}  // namespace

eng::GameObject* build_oarfish(eng::Engine& e, Growth growth, const TankFx& fx) {
  const OarfishLook& L = growth == Growth::grown ? grown_oarfish : young_oarfish;
  const float h0 = L.length * 0.5f;
  Creature c =
      make_creature(e, oarfish_name(growth), "Player", L.collider_radius * L.size, {0, 0, (h0 - 0.9f) * L.size}, fx);
  c.body->transform.local_scale = vec3(L.size);
  c.ai->eat_se = sound_template(sound_collect);
  c.ai->hunger_se = sound_template(sound_beep);
  c.ai->grow_se = sound_template(sound_beep_go);
  // The floating "+N" clears the crest above the head.
  c.ai->text_lift = (L.crest_length + L.depth) * L.size;

  auto& skin = add_mesh_part(e, *c.body, "skin", oarfish_body(L), {0.4f, 0.4f, 0.4f, L.body_alpha}, L.body_emission,
                             L.body_alpha < 1 ? eng::BlendMode::alpha : eng::BlendMode::opaque);
  // The young one's body is see-through: both flanks blend (no depth writes, so the far
  // flank never hides behind the near one in streaks).
  skin.cast_depth = L.body_alpha >= 1;
  std::vector<float> ripple;
  auto& fins = add_mesh_part(e, *c.body, "fins", oarfish_fins(L, ripple), {1, 1, 1, 1}, L.fin_emission);
  auto& eyes = add_mesh_part(e, *c.body, "eyes", oarfish_eyes(L), {1, 1, 1, 1}, {0.12f, 0.12f, 0.12f, 0});

  eng::GameObject& head = e.make_object("head", c.body);
  head.transform.local_position = {0, 0.1f, h0 - 0.35f};
  c.ai->eff_pos = &head;
  c.ai->mat1 = &skin.game_object();

  if (L.yolk_radius > 0) {
    const float u = 0.26f;
    eng::GameObject& tama = e.make_object("tama", c.body);
    tama.transform.local_position = {0, body_centre_y(L, u) - body_half_height(L, u) - L.yolk_radius * 0.45f,
                                     h0 - u * L.length};
    auto sac = eng::mesh::ellipsoid(vec3(0.9f, 1, 1.2f) * L.yolk_radius, 12, 18);
    paint(*sac, [&](vec3 p, std::size_t) {
      const float t = std::clamp(p.y / L.yolk_radius * 0.5f + 0.5f, 0.0f, 1.0f);
      return mix(vec4(1.0f, 0.55f, 0.18f, 0.92f), vec4(1.0f, 0.88f, 0.55f, 0.85f), t);
    });
    // A soft highlight on the upper front.
    auto shine = eng::mesh::sphere(L.yolk_radius * 0.28f, 6, 8);
    eng::mesh::set_color(*shine, {1, 1, 0.92f, 0.7f});
    eng::mesh::append(*sac, *shine, at(vec3(0.55f, 0.5f, 0.45f) * L.yolk_radius));
    auto& r = tama.add<eng::MeshRenderer>();
    r.mesh = sac;
    r.emission = {0.16f, 0.08f, 0.02f, 0};
    r.blend = eng::BlendMode::alpha;
    r.cast_depth = false;
    r.sorting_order = 1;
    c.ai->tama = &tama;
  }

  auto& anim = c.root->add<eng::Animator>();
  anim.controller = swimmer_controller({}, 0.35f * L.length / 8 * L.size, 70);

  auto& wave = c.root->add<swim_motion>();
  wave.head_z = h0;
  wave.tail_z = -h0;
  wave.amplitude_head = 0.03f;
  wave.amplitude_tail = L.wave_tail;
  wave.amplitude_power = 1.6f;
  wave.wavelength = L.wave_length;
  wave.frequency = L.wave_frequency;
  wave.ripple_amplitude = 0.07f * L.length / 8;
  wave.ripple_wavelength = 0.8f;
  wave.ripple_frequency = 1.8f;
  wave.tempo_source = c.tempo;
  wave.animator = &anim;
  // From the tank camera the fish is mostly seen from the side, so the wave bends it mostly
  // up and down (across local Y) with a little sideways sway.
  const vec3 bend = glm::normalize(vec3(0.35f, 1, 0));
  wave.add(skin, 0, bend);
  wave.add(fins, 0, bend).ripple = ripple;
  wave.add(eyes, 0, bend);
  return c.root;
}

// ------------------------------------------------------------------------------ companions

namespace {

// The glow tones of the colour states "kura_c0" .. "kura_c8", matched to the backgrounds.
constexpr vec4 glow_tones[9] = {
    {0.72f, 0.86f, 1.0f, 1},  // c0 soft white-blue (default)
    {0.55f, 1.0f, 0.86f, 1},  // c1 aqua mint
    {1.0f, 0.52f, 0.6f, 1},   // c2 coral pink (reef)
    {0.78f, 0.9f, 0.36f, 1},  // c3 kelp green-gold (kelp forest)
    {0.18f, 0.92f, 1.0f, 1},  // c4 deep-sea cyan (abyss)
    {1.0f, 0.68f, 0.45f, 1},  // c5 sunset peach
    {0.72f, 0.58f, 1.0f, 1},  // c6 moonlit violet (night)
    {0.62f, 0.9f, 1.0f, 1},   // c7 ice blue
    {1.0f, 0.72f, 0.28f, 1},  // c8 warm amber (vents)
};

struct JellyParts {
  MeshPtr bell;                  // translucent, alpha blended
  MeshPtr glow;                  // additive; its colour follows the colour states
  MeshPtr solid;                 // optional opaque-ish parts (alpha blended, drawn after the bell)
  Strands strands_a, strands_b;  // tentacles and arms, swaying across X and across Y
  float radius = 1;              // bell radius (collider, effects)
  float height = 0.5f;           // bell height above the rim
  float trail = 2;               // longest strand, for the sway's reach
  float pulse_rate = 0.6f, pulse_depth = 0.12f;
  float glow_strength = 0.8f;  // the colour states' tones are scaled by this
  vec4 bell_emission{0.05f, 0.06f, 0.08f, 0};
};

vec4 rgba(float r, float g, float b, float a = 1) { return {r, g, b, a}; }

// Strands alternate between the two sway groups so neighbours move out of step.
void add_strand(JellyParts& j, int index, const eng::Mesh& m) {
  (index % 2 ? j.strands_b : j.strands_a).add(m, float(index) * 2.399f);
}

JellyParts moon_jelly() {
  JellyParts j;
  const float R = 1.05f, H = 0.42f;
  j.radius = R, j.height = H, j.pulse_rate = 0.55f, j.pulse_depth = 0.13f, j.glow_strength = 0.45f;
  j.bell = lathe(dome(R, H, 14, rgba(0.86f, 0.93f, 1, 0.28f), rgba(0.8f, 0.9f, 1, 0.5f), 1.3f), 40,
                 [](float a, float t) { return 1 + 0.025f * smooth(0.85f, 1.0f, t) * std::cos(8 * a); });
  j.glow = std::make_shared<eng::Mesh>();
  // Four horseshoe gonads in a clover, and a fine rim line.
  for (int k = 0; k < 4; ++k) {
    const float a = (45 + 90 * float(k)) * eng::deg2rad;
    eng::mesh::append(*j.glow, *eng::mesh::torus(0.2f, 0.05f, 20, 8),
                      at({std::cos(a) * 0.3f, std::sin(a) * 0.3f, H * 0.62f}) * rot(90, {1, 0, 0}) * scl({1, 1, 0.8f}));
  }
  eng::mesh::append(*j.glow, *eng::mesh::torus(R * 0.985f, 0.025f, 48, 6), at({0, 0, 0.01f}) * rot(90, {1, 0, 0}));
  // A fringe of short fine tentacles and four frilly oral arms.
  for (int k = 0; k < 32; ++k) {
    const float a = 2 * pi * float(k) / 32;
    add_strand(j, k,
               *tentacle({std::cos(a) * R * 0.97f, std::sin(a) * R * 0.97f, 0}, 0.55f, 0.022f,
                         rgba(0.9f, 0.95f, 1, 0.6f), rgba(0.9f, 0.95f, 1, 0.15f), 0.2f, float(k), 6, 4));
  }
  for (int k = 0; k < 4; ++k) {
    const float a = (45 + 90 * float(k)) * eng::deg2rad;
    add_strand(j, k,
               *oral_arm({std::cos(a) * 0.12f, std::sin(a) * 0.12f, 0.05f}, 0.95f, 0.14f, rgba(0.95f, 0.97f, 1, 0.55f),
                         rgba(0.9f, 0.95f, 1, 0.2f), 3, float(k)));
  }
  j.trail = 1;
  return j;
}

JellyParts comb_jelly() {
  JellyParts j;
  const float R = 0.42f, H = 0.62f;
  j.radius = 0.5f, j.height = H, j.pulse_rate = 0.3f, j.pulse_depth = 0.035f, j.glow_strength = 0.45f;
  // An egg-shaped body, no real bell: closed at both ends.
  std::vector<Ring> egg;
  for (int i = 0; i <= 16; ++i) {
    const float t = float(i) / 16;
    const float th = t * pi;
    egg.push_back({R * std::sin(th) * (1 - 0.12f * t), H * 0.5f + H * 0.75f * std::cos(th) * (t < 0.5f ? 1 : 0.75f),
                   mix(rgba(0.85f, 0.95f, 1, 0.22f), rgba(0.8f, 0.92f, 1, 0.42f), std::sin(th))});
  }
  j.bell = lathe(egg, 32);
  // Eight rows of combs from pole to pole, each plate a tiny rainbow tile.
  j.solid = std::make_shared<eng::Mesh>();
  for (int row = 0; row < 8; ++row) {
    const float a = 2 * pi * (float(row) + 0.5f) / 8;
    for (int k = 2; k < 15; ++k) {
      const float t = float(k) / 16;
      const float th = t * pi;
      const float r = R * std::sin(th) * (1 - 0.12f * t) + 0.02f;
      const float z = H * 0.5f + H * 0.75f * std::cos(th) * (t < 0.5f ? 1 : 0.75f);
      auto plate = colored(eng::mesh::box({0.035f, 0.11f, 0.05f}), vec4(hue(float(k) / 9 + float(row) * 0.11f), 1));
      eng::mesh::append(*j.solid, *plate, at({std::cos(a) * r, std::sin(a) * r, z}) * rot(a * eng::rad2deg, {0, 0, 1}));
    }
  }
  j.glow = std::make_shared<eng::Mesh>();
  eng::mesh::append(*j.glow, *eng::mesh::ellipsoid({0.1f, 0.1f, 0.32f}, 8, 12), at({0, 0, H * 0.45f}));
  eng::mesh::append(*j.glow, *eng::mesh::sphere(0.05f, 6, 8), at({0, 0, H * 1.2f}));
  // Two long trailing tentacles with fine side threads.
  for (int k = 0; k < 2; ++k) {
    const float sx = k ? -1.0f : 1.0f;
    add_strand(j, k,
               *tentacle({sx * 0.3f, 0, 0.1f}, 2.3f, 0.025f, rgba(1, 0.85f, 0.9f, 0.75f), rgba(1, 0.8f, 0.9f, 0.25f),
                         0.15f, float(k) * 2, 16, 5));
    for (int b = 0; b < 9; ++b) {
      const float s = 0.15f + 0.09f * float(b);
      add_strand(j, k,
                 *tentacle({sx * (0.3f + 0.05f), 0, 0.1f - 2.3f * s}, 0.3f, 0.01f, rgba(1, 0.85f, 0.9f, 0.5f),
                           rgba(1, 0.85f, 0.9f, 0.1f), 0.4f, float(b), 4, 3));
    }
  }
  j.trail = 2.4f;
  return j;
}

JellyParts striped_nettle() {
  JellyParts j;
  const float R = 0.95f, H = 0.78f;
  j.radius = R, j.height = H, j.pulse_rate = 0.6f, j.pulse_depth = 0.12f, j.glow_strength = 0.45f;
  j.bell_emission = {0.1f, 0.06f, 0.02f, 0};
  j.bell = lathe(
      dome(R, H, 14, rgba(0.98f, 0.82f, 0.5f, 0.55f), rgba(0.96f, 0.7f, 0.4f, 0.62f), 0.9f), 48,
      [](float a, float t) { return 1 + 0.05f * smooth(0.8f, 1.0f, t) * std::abs(std::sin(8 * a)); },
      [](float a, float t, vec4 c) {
        // Sixteen rust stripes from the apex to the rim.
        const float s = std::pow(std::abs(std::cos(8 * a)), 10.0f) * smooth(0.1f, 0.35f, t);
        return mix(c, rgba(0.62f, 0.22f, 0.12f, c.a + 0.1f), s * 0.85f);
      });
  j.glow = std::make_shared<eng::Mesh>();
  eng::mesh::append(*j.glow, *eng::mesh::torus(R * 0.99f, 0.035f, 48, 6), at({0, 0, 0.01f}) * rot(90, {1, 0, 0}));
  eng::mesh::append(*j.glow, *lathe(dome(R * 0.55f, H * 0.6f, 8, vec4(0.6f), vec4(0.05f), 1, 0), 24));
  for (int k = 0; k < 16; ++k) {
    const float a = 2 * pi * (float(k) + 0.5f) / 16;
    add_strand(j, k,
               *tentacle({std::cos(a) * R * 0.95f, std::sin(a) * R * 0.95f, 0}, 3.4f, 0.028f,
                         rgba(0.75f, 0.28f, 0.22f, 0.8f), rgba(0.9f, 0.5f, 0.35f, 0.2f), 0.12f, float(k), 16, 5));
  }
  for (int k = 0; k < 4; ++k) {
    const float a = (45 + 90 * float(k)) * eng::deg2rad;
    add_strand(j, k + 1,
               *oral_arm({std::cos(a) * 0.16f, std::sin(a) * 0.16f, 0.1f}, 2.9f, 0.24f, rgba(1, 0.95f, 0.88f, 0.7f),
                         rgba(1, 0.92f, 0.85f, 0.25f), 6, float(k)));
  }
  j.trail = 3.4f;
  return j;
}

JellyParts box_jelly() {
  JellyParts j;
  const float R = 0.78f, H = 1.15f;
  j.radius = 0.85f, j.height = H, j.pulse_rate = 0.95f, j.pulse_depth = 0.1f, j.glow_strength = 0.5f;
  const auto square = [](float a, float) {
    const float c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
    return 0.82f / std::pow(std::pow(c, 4.0f) + std::pow(s, 4.0f), 0.25f);
  };
  j.bell = lathe(dome(R, H, 14, rgba(0.8f, 0.96f, 1, 0.26f), rgba(0.75f, 0.95f, 1, 0.45f), 0.55f, 0.05f), 48, square);
  j.glow = std::make_shared<eng::Mesh>();
  // Four eye spots on the flat sides near the rim, and four pale gonad lines up the walls.
  for (int k = 0; k < 4; ++k) {
    const float a = float(k) * pi * 0.5f;
    const float r = R * square(a, 0) * 0.96f;
    eng::mesh::append(*j.glow, *eng::mesh::sphere(0.05f, 6, 8), at({std::cos(a) * r, std::sin(a) * r, H * 0.12f}));
    const float b = a + pi * 0.25f;
    const float rb = R * square(b, 0) * 0.6f;
    eng::mesh::append(*j.glow, *eng::mesh::ellipsoid({0.03f, 0.03f, H * 0.3f}, 6, 8),
                      at({std::cos(b) * rb, std::sin(b) * rb, H * 0.45f}));
  }
  // A paddle at each corner, each with three long tentacles.
  j.solid = std::make_shared<eng::Mesh>();
  for (int k = 0; k < 4; ++k) {
    const float a = (45 + 90 * float(k)) * eng::deg2rad;
    const float r = R * square(a, 0) * 0.95f;
    const vec3 corner{std::cos(a) * r, std::sin(a) * r, -0.05f};
    eng::mesh::append(*j.solid,
                      *colored(eng::mesh::ellipsoid({0.07f, 0.07f, 0.22f}, 6, 10), rgba(0.85f, 0.97f, 1, 0.5f)),
                      at(corner - vec3(0, 0, 0.15f)));
    for (int t = 0; t < 3; ++t) {
      const vec3 off{std::cos(a + float(t - 1) * 0.5f) * 0.06f, std::sin(a + float(t - 1) * 0.5f) * 0.06f, -0.35f};
      add_strand(j, k * 3 + t,
                 *tentacle(corner + off, 3.0f, 0.02f, rgba(0.9f, 0.97f, 1, 0.65f), rgba(0.9f, 0.97f, 1, 0.15f), 0.1f,
                           float(k * 3 + t), 16, 4));
    }
  }
  j.trail = 3.2f;
  return j;
}

JellyParts lions_mane() {
  JellyParts j;
  const float R = 1.7f, H = 0.85f;
  j.radius = R, j.height = H, j.pulse_rate = 0.35f, j.pulse_depth = 0.1f, j.glow_strength = 0.4f;
  j.bell_emission = {0.12f, 0.04f, 0.02f, 0};
  j.bell = lathe(
      dome(R, H, 16, rgba(0.78f, 0.2f, 0.16f, 0.68f), rgba(0.98f, 0.72f, 0.45f, 0.55f), 1.1f), 64,
      [](float a, float t) { return 1 + 0.07f * smooth(0.75f, 1.0f, t) * std::cos(8 * a); },
      [](float a, float t, vec4 c) {
        // Darker rays from the centre toward each lobe.
        const float s = std::pow(std::abs(std::cos(8 * a * 0.5f)), 6.0f) * smooth(0.2f, 0.6f, t) * (1 - t);
        return mix(c, rgba(0.7f, 0.22f, 0.15f, c.a), s);
      });
  j.glow = lathe(dome(R * 0.5f, H * 0.75f, 8, vec4(0.8f), vec4(0.1f), 1, 0), 32);
  // A dense curtain of long tentacles in eight clusters, warm gold to red.
  const vec4 tones[3] = {rgba(1, 0.78f, 0.4f, 0.7f), rgba(0.95f, 0.45f, 0.25f, 0.7f), rgba(0.85f, 0.3f, 0.2f, 0.7f)};
  int index = 0;
  for (int c = 0; c < 8; ++c)
    for (int t = 0; t < 6; ++t) {
      const float a = 2 * pi * (float(c) + 0.5f) / 8 + (float(t) - 2.5f) * 0.07f;
      const float r = R * (0.72f + 0.04f * float(t % 3));
      const vec4 base = tones[(c + t) % 3];
      add_strand(j, index,
                 *tentacle({std::cos(a) * r, std::sin(a) * r, 0}, 4.2f + 0.5f * float(t % 3), 0.028f, base,
                           base * vec4(1, 1, 1, 0.2f), 0.08f, float(index), 16, 4));
      ++index;
    }
  // Ruffled oral arms in the middle.
  for (int k = 0; k < 6; ++k) {
    const float a = 2 * pi * float(k) / 6;
    add_strand(j, k,
               *oral_arm({std::cos(a) * 0.3f, std::sin(a) * 0.3f, 0.1f}, 2.3f, 0.42f, rgba(0.95f, 0.42f, 0.3f, 0.7f),
                         rgba(1, 0.62f, 0.45f, 0.3f), 7, float(k)));
  }
  j.trail = 4.6f;
  return j;
}

JellyParts fried_egg() {
  JellyParts j;
  const float R = 1.5f, H = 0.4f;
  j.radius = R, j.height = H + 0.3f, j.pulse_rate = 0.4f, j.pulse_depth = 0.1f, j.glow_strength = 0.45f;
  j.bell_emission = {0.12f, 0.11f, 0.09f, 0};
  j.bell = lathe(dome(R, H, 14, rgba(1, 0.98f, 0.92f, 0.6f), rgba(1, 0.97f, 0.9f, 0.5f), 1.4f), 48,
                 [](float a, float t) { return 1 + 0.03f * smooth(0.85f, 1.0f, t) * std::cos(16 * a); });
  // The raised yolk in the middle of the bell.
  j.solid = lathe(dome(0.68f, 0.5f, 12, rgba(1, 0.68f, 0.1f, 0.97f), rgba(1, 0.8f, 0.3f, 0.95f), 0.9f, 0), 32);
  for (auto& p : j.solid->positions) p.z += H * 0.75f;
  j.glow = std::make_shared<eng::Mesh>();
  eng::mesh::append(*j.glow, *eng::mesh::torus(R * 0.98f, 0.03f, 48, 6), at({0, 0, 0.01f}) * rot(90, {1, 0, 0}));
  eng::mesh::append(*j.glow, *eng::mesh::torus(0.7f, 0.035f, 32, 6), at({0, 0, H * 0.82f}) * rot(90, {1, 0, 0}));
  // Short clubbed oral arms with pink-violet tips, and a few fine tentacles.
  for (int k = 0; k < 12; ++k) {
    const float a = 2 * pi * float(k) / 12;
    const vec3 root{std::cos(a) * 0.4f, std::sin(a) * 0.4f, 0};
    vec3 tip{0};
    eng::Mesh arm = *tentacle(root, 1.0f, 0.08f, rgba(1, 0.96f, 0.85f, 0.8f), rgba(1, 0.9f, 0.85f, 0.7f), 0.1f,
                              float(k), 8, 6, &tip);
    eng::mesh::append(arm, *colored(eng::mesh::sphere(0.12f, 6, 8), rgba(0.85f, 0.5f, 0.9f, 0.85f)), at(tip));
    add_strand(j, k, arm);
  }
  for (int k = 0; k < 16; ++k) {
    const float a = 2 * pi * (float(k) + 0.5f) / 16;
    add_strand(j, k,
               *tentacle({std::cos(a) * R * 0.9f, std::sin(a) * R * 0.9f, 0}, 1.6f, 0.018f, rgba(1, 0.97f, 0.9f, 0.5f),
                         rgba(1, 0.97f, 0.9f, 0.1f), 0.2f, float(k), 10, 4));
  }
  j.trail = 1.6f;
  return j;
}

JellyParts crystal_jelly() {
  JellyParts j;
  const float R = 1.05f, H = 0.66f;
  j.radius = R, j.height = H, j.pulse_rate = 0.5f, j.pulse_depth = 0.11f, j.glow_strength = 0.6f;
  j.bell = lathe(dome(R, H, 14, rgba(0.9f, 0.96f, 1, 0.16f), rgba(0.88f, 0.95f, 1, 0.32f), 1.0f), 48);
  // Radial canals over the bell and the glowing rim.
  j.glow = std::make_shared<eng::Mesh>();
  const auto ring_at = [&](float t) {
    const float th = t * pi * 0.5f;
    return vec2(R * std::pow(std::sin(th), 0.85f), H * std::cos(th));
  };
  for (int k = 0; k < 40; ++k) {
    const float a = 2 * pi * float(k) / 40;
    std::vector<eng::mesh::TubeSection> spine;
    for (int i = 2; i <= 12; ++i) {
      const vec2 rz = ring_at(float(i) / 12) * 1.01f;
      spine.push_back({vec3(std::cos(a) * rz.x, std::sin(a) * rz.x, rz.y), 0.012f, 0.012f});
    }
    eng::mesh::append(*j.glow, *eng::mesh::tube(spine, 4));
  }
  eng::mesh::append(*j.glow, *eng::mesh::torus(R * 0.99f, 0.03f, 48, 6), at({0, 0, 0.01f}) * rot(90, {1, 0, 0}));
  // A short mouth tube, and many fine tentacles.
  j.solid = std::make_shared<eng::Mesh>();
  eng::mesh::append(*j.solid, *colored(eng::mesh::cylinder(0.13f, 0.5f, 16), rgba(0.9f, 0.96f, 1, 0.35f)),
                    at({0, 0, 0.2f}) * rot(90, {1, 0, 0}));
  for (int k = 0; k < 40; ++k) {
    const float a = 2 * pi * (float(k) + 0.5f) / 40;
    add_strand(j, k,
               *tentacle({std::cos(a) * R * 0.97f, std::sin(a) * R * 0.97f, 0}, 1.9f + 0.3f * float(k % 3), 0.016f,
                         rgba(0.9f, 0.96f, 1, 0.55f), rgba(0.9f, 0.96f, 1, 0.08f), 0.15f, float(k), 12, 3));
  }
  j.trail = 2.2f;
  return j;
}

JellyParts upside_down_jelly() {
  JellyParts j;
  const float R = 1.5f, H = 0.32f;
  j.radius = R, j.height = H, j.pulse_rate = 0.75f, j.pulse_depth = 0.07f, j.glow_strength = 0.5f;
  j.bell_emission = {0.04f, 0.07f, 0.08f, 0};
  j.bell = lathe(
      dome(R, H, 12, rgba(0.45f, 0.62f, 0.72f, 0.7f), rgba(0.55f, 0.72f, 0.78f, 0.6f), 1.5f), 64,
      [](float a, float t) { return 1 + 0.04f * smooth(0.8f, 1.0f, t) * std::cos(16 * a); },
      [](float a, float t, vec4 c) {
        // Pale spots in rings and brownish radial bands.
        const float band = std::pow(std::abs(std::cos(8 * a)), 8.0f) * smooth(0.15f, 0.4f, t);
        const float spot = std::pow(std::abs(std::sin(12 * a) * std::sin(t * pi * 5)), 12.0f);
        return mix(mix(c, rgba(0.45f, 0.42f, 0.3f, c.a), band * 0.7f), rgba(0.95f, 0.98f, 1, c.a), spot);
      });
  // Eight branched, leafy arms with clusters of small vesicles, whose glow is the colour.
  j.glow = std::make_shared<eng::Mesh>();
  j.solid = std::make_shared<eng::Mesh>();
  for (int k = 0; k < 8; ++k) {
    const float a = 2 * pi * (float(k) + 0.5f) / 8;
    const vec3 root{std::cos(a) * 0.35f, std::sin(a) * 0.35f, 0};
    add_strand(j, k,
               *oral_arm(root, 1.6f, 0.3f, rgba(0.5f, 0.62f, 0.45f, 0.85f), rgba(0.6f, 0.7f, 0.5f, 0.6f), 5, float(k)));
    for (int b = 0; b < 5; ++b) {
      const float s = 0.2f + 0.16f * float(b);
      const vec3 p = root + vec3(glm::normalize(vec2(root)) * (0.15f + 0.4f * s), -1.6f * s);
      const vec4 tone = b % 2 ? rgba(0.5f, 0.62f, 0.42f, 0.9f) : rgba(0.58f, 0.55f, 0.72f, 0.9f);
      eng::mesh::append(*j.solid, *colored(eng::mesh::sphere(0.15f, 6, 8), tone), at(p + vec3(0, 0, 0.02f)));
      if (b % 2 == 0)
        eng::mesh::append(*j.glow, *eng::mesh::sphere(0.055f, 6, 8),
                          at(p + vec3(std::cos(a + 1.0f) * 0.12f, std::sin(a + 1.0f) * 0.12f, 0.05f)));
    }
  }
  j.trail = 1.7f;
  return j;
}

JellyParts jelly_parts(int kind) {
  switch (kind) {
    case 1:
      return moon_jelly();
    case 2:
      return comb_jelly();
    case 3:
      return striped_nettle();
    case 4:
      return box_jelly();
    case 5:
      return lions_mane();
    case 6:
      return fried_egg();
    case 7:
      return crystal_jelly();
    default:
      return upside_down_jelly();
  }
}

}  // namespace

eng::GameObject* build_companion(eng::Engine& e, int kind, const TankFx& fx) {
  kind = std::clamp(kind, 1, 8);
  JellyParts j = jelly_parts(kind);
  Creature c =
      make_creature(e, companion_name(kind), "tomo" + std::to_string(kind), j.radius, {0, 0, j.height * 0.4f}, fx);
  c.root->add<kurage_col>();

  eng::GameObject& bell = e.make_object("bell", c.body);
  auto& dome_r = add_mesh_part(e, bell, "dome", j.bell, {1, 1, 1, 1}, j.bell_emission, eng::BlendMode::alpha);
  dome_r.sorting_order = 2;
  if (j.solid) {
    auto& s = add_mesh_part(e, bell, "inner", j.solid, {1, 1, 1, 1}, j.bell_emission * 1.5f, eng::BlendMode::alpha);
    s.sorting_order = 1;
  }
  auto& glow =
      add_mesh_part(e, bell, "glow", j.glow, glow_tones[0] * j.glow_strength, {0, 0, 0, 0}, eng::BlendMode::additive);
  glow.lit = false;
  glow.sorting_order = 3;
  std::vector<eng::MeshRenderer*> strands;
  for (Strands* s : {&j.strands_a, &j.strands_b}) {
    if (s->mesh->positions.empty()) continue;
    auto& r = add_mesh_part(e, bell, s == &j.strands_a ? "tentacles_a" : "tentacles_b", s->mesh, {1, 1, 1, 1},
                            j.bell_emission, eng::BlendMode::alpha);
    r.sorting_order = 0;
    strands.push_back(&r);
  }

  eng::GameObject& top = e.make_object("top", c.body);
  top.transform.local_position = {0, 0, j.height};
  c.ai->eff_pos = &top;

  // Colour states for kurage_col, then the swimming states.
  std::vector<eng::AnimatorState> colours;
  for (int n = 0; n <= 8; ++n) {
    eng::AnimationClip clip = eng::AnimationClip::named("kura_c" + std::to_string(n), 0.4f);
    const vec4 tone = glow_tones[n] * j.glow_strength;
    clip.tracks.push_back(eng::Track::color("body/bell/glow", {{0, tone}, {0.4f, tone}}, true));
    colours.push_back({clip.name, clip, 1});
  }
  auto& anim = c.root->add<eng::Animator>();
  anim.controller = swimmer_controller(colours, 0.22f, 28);

  auto& pulse = c.root->add<bell_pulse>();
  pulse.bell = &bell;
  pulse.rate = j.pulse_rate;
  pulse.depth = j.pulse_depth;
  pulse.phase = float(kind) * 0.37f;
  pulse.tempo_source = c.tempo;
  pulse.animator = &anim;

  auto& sway = c.root->add<swim_motion>();
  sway.head_z = 0;
  sway.tail_z = -j.trail;
  sway.amplitude_head = 0;
  sway.amplitude_tail = 0.16f * j.trail;
  sway.amplitude_power = 1.4f;
  sway.wavelength = std::max(1.2f, j.trail * 0.9f);
  sway.frequency = j.pulse_rate;
  sway.ripple_amplitude = 0;
  sway.tempo_source = c.tempo;
  sway.animator = &anim;
  for (std::size_t i = 0; i < strands.size(); ++i) {
    Strands& s = i == 0 && !j.strands_a.mesh->positions.empty() ? j.strands_a : j.strands_b;
    auto& part = sway.add(*strands[i], 0, i == 0 ? vec3(1, 0, 0) : vec3(0, 1, 0));
    part.vertex_phase = s.phase;
  }
  return c.root;
}

}  // namespace content
