// The coarser levels the renderer draws far meshes with, on the meshes of a full tank (a
// grown oarfish, companions at the tank's capacity, food): time to make them, and how far
// each level strays from the full mesh.
//   BM_Simplify/MESH          our quadric simplifier: every level of one mesh
//   BM_Meshopt/MESH           (with meshoptimizer installed) the same triangle counts made
//                             by meshoptimizer's simplifier, for comparison
// Counters per level k (0 = half the triangles, 1 = a quarter, ...): tris_k, and the
// distances between the level's surface and the full one, in thousandths of the mesh's size:
// rms_k (root mean square over points spread evenly on both surfaces) and max_k (the largest:
// a thin tentacle that vanished shows here); for ours, est_k is the error the level states
// of itself, which the renderer goes by.
//
// `bench_simplify --picture=FILE.png [--meshes=NAME,NAME]` draws the meshes (or those named)
// whole, at our quarter level and at meshoptimizer's for the same triangle count, side by
// side, and exits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/game.h"
#include "bench_game.h"
#include "platform/log.h"
#include "platform/mesh_builders.h"
#include "platform/png_write.h"
#include "platform/render_components.h"
#include "tank/haichi.h"

#ifdef OARFISH_HAVE_MESHOPT
#include <meshoptimizer.h>
#endif

namespace {

using eng::vec3;

struct TankMesh {
  std::string name;
  std::shared_ptr<eng::Mesh> mesh;
};

// A full tank as the tank benchmark has it; the distinct meshes its renderers draw that the
// renderer would simplify (between 96 and 12000 triangles), one of each object's name.
const std::vector<TankMesh>& tank_meshes() {
  static const std::vector<TankMesh> meshes = [] {
    eng::set_log_quiet(true);
    app::GameConfig c;
    c.reachable = true;
    auto game = app::Game::create(std::move(c));
    bench::save_fullest_tank(game->prefs(), game->device().now());
    game->boot("main_s");
    for (int i = 0; i < 120; ++i) game->frame(1.0 / 60);
    if (auto* h = game->engine().find("Main Camera") ? game->engine().find("Main Camera")->get<haichi>() : nullptr)
      for (int i = 0; i < 5; ++i) h->esa_m(1 + i);
    for (int i = 0; i < 60; ++i) game->frame(1.0 / 60);
    std::vector<TankMesh> out;
    std::map<std::string, int> seen;
    for (eng::MeshRenderer* r : game->engine().find_objects_of_type<eng::MeshRenderer>()) {
      if (!r->mesh) continue;
      const std::size_t t = eng::mesh::triangle_count(*r->mesh);
      if (t < 96 || t > 12000) continue;
      const std::string name = r->game_object().name;
      if (seen[name]++) continue;
      bool same = false;
      for (const TankMesh& m : out) same = same || m.mesh == r->mesh;
      if (!same) out.push_back({name, r->mesh});
    }
    std::sort(out.begin(), out.end(), [](const TankMesh& a, const TankMesh& b) { return a.name < b.name; });
    return out;
  }();
  return meshes;
}

// ---- How far two surfaces are apart ----

struct Tri {
  vec3 a, b, c;
  vec3 lo, hi;
};

std::vector<Tri> triangles(const eng::Mesh& m, const std::vector<std::uint32_t>& idx) {
  std::vector<Tri> out;
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    const vec3 a = m.positions[idx[i]], b = m.positions[idx[i + 1]], c = m.positions[idx[i + 2]];
    out.push_back({a, b, c, glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c))});
  }
  return out;
}

// Closest point on triangle abc to p (Ericson, Real-Time Collision Detection 5.1.5).
vec3 closest_on(const Tri& t, vec3 p) {
  const vec3 ab = t.b - t.a, ac = t.c - t.a, ap = p - t.a;
  const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return t.a;
  const vec3 bp = p - t.b;
  const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return t.b;
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return t.a + ab * (d1 / (d1 - d3));
  const vec3 cp = p - t.c;
  const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return t.c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return t.a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return t.b + (t.c - t.b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const float denom = 1.0f / (va + vb + vc);
  return t.a + ab * (vb * denom) + ac * (vc * denom);
}

float distance_to(const std::vector<Tri>& tris, vec3 p) {
  float best = 1e30f;
  for (const Tri& t : tris) {
    const vec3 d = glm::max(glm::max(t.lo - p, p - t.hi), vec3(0));
    if (glm::dot(d, d) >= best) continue;
    const vec3 q = closest_on(t, p) - p;
    best = std::min(best, glm::dot(q, q));
  }
  return std::sqrt(best);
}

// Points spread over a surface by area, a fixed number per mesh.
std::vector<vec3> samples(const std::vector<Tri>& tris, int count) {
  std::vector<double> area;
  double total = 0;
  for (const Tri& t : tris) total += glm::length(glm::cross(t.b - t.a, t.c - t.a)) * 0.5, area.push_back(total);
  std::vector<vec3> out;
  if (total <= 0) return out;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0, 1);
  for (int i = 0; i < count; ++i) {
    const auto k = std::size_t(std::lower_bound(area.begin(), area.end(), u(rng) * total) - area.begin());
    const Tri& t = tris[std::min(k, tris.size() - 1)];
    float r1 = float(u(rng)), r2 = float(u(rng));
    if (r1 + r2 > 1) r1 = 1 - r1, r2 = 1 - r2;
    out.push_back(t.a + (t.b - t.a) * r1 + (t.c - t.a) * r2);
  }
  return out;
}

struct Deviation {
  double rms = 0, max = 0;  // in the mesh's units
};

// Both ways: points of the full surface to the level (what vanished) and of the level to the
// full surface (what bulges out).
Deviation deviation(const eng::Mesh& m, const std::vector<std::uint32_t>& level) {
  const std::vector<Tri> full = triangles(m, m.indices), coarse = triangles(m, level);
  Deviation d;
  double sum = 0;
  int n = 0;
  for (const auto& [from, to] : {std::pair{&full, &coarse}, std::pair{&coarse, &full}})
    for (vec3 p : samples(*from, 3000)) {
      const double e = distance_to(*to, p);
      sum += e * e, ++n, d.max = std::max(d.max, e);
    }
  d.rms = n ? std::sqrt(sum / n) : 0;
  return d;
}

float mesh_size(const eng::Mesh& m) {
  vec3 lo(1e30f), hi(-1e30f);
  for (vec3 p : m.positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
  return glm::length(hi - lo);
}

// ---- The two simplifiers ----

std::vector<std::vector<std::uint32_t>> ours(const eng::Mesh& m) {
  std::vector<std::vector<std::uint32_t>> out;
  for (auto& l : eng::mesh::simplify_levels(m)) out.push_back(std::move(l.indices));
  return out;
}

#ifdef OARFISH_HAVE_MESHOPT
// meshoptimizer at the triangle counts ours reached (it may stop short of one: its own error
// bound is the same 8% of the mesh's size ours stops at).
std::vector<std::vector<std::uint32_t>> meshopt(const eng::Mesh& m, const std::vector<std::size_t>& counts) {
  std::vector<std::vector<std::uint32_t>> out;
  for (std::size_t tris : counts) {
    std::vector<std::uint32_t> dst(m.indices.size());
    const std::size_t n = meshopt_simplify(dst.data(), m.indices.data(), m.indices.size(), &m.positions[0].x,
                                           m.positions.size(), sizeof(vec3), tris * 3, 0.08f, 0, nullptr);
    dst.resize(n);
    out.push_back(std::move(dst));
  }
  return out;
}
#endif

// The triangle counts compared: those of our levels, and where ours stops (it keeps every vertex
// at the edge of a colour mark), halvings of the full count on down to an eighth.
std::vector<std::size_t> targets(const eng::Mesh& m) {
  std::vector<std::size_t> counts;
  for (const auto& l : ours(m)) counts.push_back(l.size() / 3);
  std::size_t t = counts.empty() ? eng::mesh::triangle_count(m) : counts.back();
  while (counts.size() < 3 && t / 2 >= 32) counts.push_back(t /= 2);
  return counts;
}

void report(benchmark::State& state, const eng::Mesh& m, const std::vector<std::vector<std::uint32_t>>& levels) {
  const double size = mesh_size(m);
  state.counters["tris"] = double(eng::mesh::triangle_count(m));
  for (std::size_t k = 0; k < levels.size() && k < 4; ++k) {
    const Deviation d = deviation(m, levels[k]);
    const std::string s = std::to_string(k);
    state.counters["tris_" + s] = double(levels[k].size() / 3);
    state.counters["rms_" + s] = 1000 * d.rms / size;
    state.counters["max_" + s] = 1000 * d.max / size;
  }
}

void BM_Simplify(benchmark::State& state, std::size_t which) {
  const TankMesh& tm = tank_meshes()[which];
  std::vector<std::vector<std::uint32_t>> levels;
  for (auto _ : state) {
    levels = ours(*tm.mesh);
    benchmark::DoNotOptimize(levels.data());
  }
  report(state, *tm.mesh, levels);
  // What each level says of itself (the renderer picks levels by it), to set beside rms_k.
  const auto own = eng::mesh::simplify_levels(*tm.mesh);
  for (std::size_t k = 0; k < own.size() && k < 4; ++k)
    state.counters["est_" + std::to_string(k)] = 1000 * own[k].error / mesh_size(*tm.mesh);
}

#ifdef OARFISH_HAVE_MESHOPT
void BM_Meshopt(benchmark::State& state, std::size_t which) {
  const TankMesh& tm = tank_meshes()[which];
  const std::vector<std::size_t> counts = targets(*tm.mesh);
  std::vector<std::vector<std::uint32_t>> levels;
  for (auto _ : state) {
    levels = meshopt(*tm.mesh, counts);
    benchmark::DoNotOptimize(levels.data());
  }
  report(state, *tm.mesh, levels);
}
#endif

// ---- The picture ----

struct Canvas {
  int w, h;
  std::vector<std::uint8_t> rgba;
  std::vector<float> depth;
  Canvas(int w_, int h_) : w(w_), h(h_), rgba(std::size_t(w_) * h_ * 4, 255), depth(std::size_t(w_) * h_, 1e30f) {}
};

// Flat-shaded, vertex-coloured, seen from above and aside (thin parts show their length),
// fitted into a cell.
void draw(Canvas& cv, const eng::Mesh& full, const std::vector<std::uint32_t>& idx, int cx, int cy, int cell) {
  eng::Mesh m = full;
  const glm::mat3 turn =
      glm::mat3(glm::rotate(glm::mat4(1), 0.45f, vec3(1, 0, 0)) * glm::rotate(glm::mat4(1), 0.6f, vec3(0, 1, 0)));
  for (vec3& p : m.positions) p = turn * p;
  vec3 lo(1e30f), hi(-1e30f);
  for (vec3 p : m.positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
  const float scale = 0.9f * float(cell) / std::max({hi.x - lo.x, hi.y - lo.y, 1e-6f});
  const vec3 mid = (lo + hi) * 0.5f;
  const vec3 light = glm::normalize(vec3(-0.4f, 0.6f, 0.7f));
  auto screen = [&](vec3 p) {
    return vec3(float(cx) + float(cell) * 0.5f + (p.x - mid.x) * scale,
                float(cy) + float(cell) * 0.5f - (p.y - mid.y) * scale, -(p.z - mid.z) * scale);
  };
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    const vec3 a = m.positions[idx[i]], b = m.positions[idx[i + 1]], c = m.positions[idx[i + 2]];
    const vec3 n = glm::normalize(glm::cross(b - a, c - a));
    const float shade = 0.35f + 0.65f * std::abs(glm::dot(n, light));
    eng::vec4 col(0.8f, 0.8f, 0.8f, 1);
    if (idx[i] < m.colors.size()) col = (m.colors[idx[i]] + m.colors[idx[i + 1]] + m.colors[idx[i + 2]]) / 3.0f;
    const vec3 s0 = screen(a), s1 = screen(b), s2 = screen(c);
    const int x0 = std::max(cx, int(std::floor(std::min({s0.x, s1.x, s2.x}))));
    const int x1 = std::min(cx + cell - 1, int(std::ceil(std::max({s0.x, s1.x, s2.x}))));
    const int y0 = std::max(cy, int(std::floor(std::min({s0.y, s1.y, s2.y}))));
    const int y1 = std::min(cy + cell - 1, int(std::ceil(std::max({s0.y, s1.y, s2.y}))));
    const float area = (s1.x - s0.x) * (s2.y - s0.y) - (s2.x - s0.x) * (s1.y - s0.y);
    if (std::abs(area) < 1e-9f) continue;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float px = float(x) + 0.5f, py = float(y) + 0.5f;
        const float w0 = ((s1.x - px) * (s2.y - py) - (s2.x - px) * (s1.y - py)) / area;
        const float w1 = ((s2.x - px) * (s0.y - py) - (s0.x - px) * (s2.y - py)) / area;
        const float w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const float z = w0 * s0.z + w1 * s1.z + w2 * s2.z;
        const std::size_t k = std::size_t(y) * cv.w + x;
        if (z >= cv.depth[k]) continue;
        cv.depth[k] = z;
        for (int ch = 0; ch < 3; ++ch)
          cv.rgba[k * 4 + ch] = std::uint8_t(std::clamp(col[ch] * shade, 0.0f, 1.0f) * 255);
      }
  }
}

int picture(const std::string& file, const std::string& only) {
  std::vector<TankMesh> meshes;
  for (const TankMesh& m : tank_meshes())
    if (only.empty() || ("," + only + ",").find("," + m.name + ",") != std::string::npos) meshes.push_back(m);
  const int cell = 220, cols = 3;
  Canvas cv(cell * cols, cell * int(meshes.size()));
  for (std::size_t r = 0; r < meshes.size(); ++r) {
    const eng::Mesh& m = *meshes[r].mesh;
    const auto levels = ours(m);
    const int y = int(r) * cell;
    draw(cv, m, m.indices, 0, y, cell);
    // Ours at a quarter (or the full mesh where it makes no such level), meshoptimizer at the
    // same count (or a quarter of the full one).
    [[maybe_unused]] const std::vector<std::size_t> counts = targets(m);
    draw(cv, m, levels.size() > 1 ? levels[1] : m.indices, cell, y, cell);
    [[maybe_unused]] std::size_t theirs = 0;
#ifdef OARFISH_HAVE_MESHOPT
    if (counts.size() > 1) {
      const auto level = meshopt(m, {counts[1]})[0];
      theirs = level.size() / 3;
      draw(cv, m, level, 2 * cell, y, cell);
    }
#endif
    std::printf("row %zu: %s, %zu triangles; ours at a quarter %zu, meshoptimizer %zu\n", r, meshes[r].name.c_str(),
                eng::mesh::triangle_count(m), levels.size() > 1 ? levels[1].size() / 3 : 0, theirs);
  }
  eng::Texture image;
  image.width = cv.w;
  image.height = cv.h;
  image.rgba = cv.rgba;
  if (!eng::write_png(file, image)) {
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string only;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--meshes=", 9) == 0) only = argv[i] + 9;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--picture=", 10) == 0) return picture(argv[i] + 10, only);
  const auto& meshes = tank_meshes();
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    benchmark::RegisterBenchmark(("BM_Simplify/" + meshes[i].name).c_str(), BM_Simplify, i)
        ->Unit(benchmark::kMillisecond);
#ifdef OARFISH_HAVE_MESHOPT
    benchmark::RegisterBenchmark(("BM_Meshopt/" + meshes[i].name).c_str(), BM_Meshopt, i)
        ->Unit(benchmark::kMillisecond);
#endif
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
