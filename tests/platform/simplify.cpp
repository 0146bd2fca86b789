// Coarser levels of meshes painted in colour gradients: where too few vertices are free of a
// colour edge to halve the mesh there is no level, and a partly painted mesh still gets its
// levels (the early "no level" answer must not come where a level can be made).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/mesh_builders.h"

using namespace eng;

namespace {

// A sphere whose red rises with the polar angle over `painted` of it (0..1 from the top): each
// ring differs from the next by far more than a colour edge needs; the rest is one colour.
std::shared_ptr<Mesh> painted_sphere(float painted) {
  auto m = mesh::sphere(1.0f, 24, 32);
  for (std::size_t i = 0; i < m->positions.size(); ++i) {
    const float angle = std::acos(std::clamp(m->positions[i].y, -1.0f, 1.0f)) / 3.14159265f;  // 0 top, 1 bottom
    const float t = painted > 0 ? std::min(angle / painted, 1.0f) : 1.0f;
    // A triangle wave (up and down twice over the painted part): no ring pair alike.
    const float r = std::abs(std::fmod(t * 4.0f, 2.0f) - 1.0f);
    m->colors[i] = {r, 0.5f, 0.5f, 1};
  }
  return m;
}

}  // namespace

TEST(SimplifyPainted, LevelsWhereThereIsRoomAndNoneWhereThereIsNot) {
  struct Case {
    const char* what;
    float painted;
    bool levels;
  };
  const Case cases[] = {
      {"one colour", 0.0f, true},
      {"the top third painted", 1.0f / 3, true},
      {"the upper half painted", 0.5f, false},  // the free half collapsed whole still leaves more than half
      {"painted all over", 1.0f, false},
  };
  for (const Case& c : cases) {
    const auto m = painted_sphere(c.painted);
    const auto levels = mesh::simplify_levels(*m);
    EXPECT_EQ(!levels.empty(), c.levels) << c.what;
    std::set<float> reds;
    for (const vec4& col : m->colors) reds.insert(col.r);
    for (const mesh::Simplified& l : levels) {
      EXPECT_LE(l.indices.size(), m->indices.size() * 6 / 10) << c.what;
      // The painted rings keep their vertices: each ring's colour is still drawn.
      std::set<float> drawn;
      for (std::uint32_t v : l.indices) {
        ASSERT_LT(v, m->positions.size()) << c.what;
        drawn.insert(m->colors[v].r);
      }
      EXPECT_EQ(drawn, reds) << c.what;
    }
  }
}
