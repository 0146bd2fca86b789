// The engine's own 4x4 products must give glm's results bit for bit: world poses, physics
// and saved positions were all worked out with glm's, and must not drift by one rounding.
#include "platform/maths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace eng;

namespace {

template <class T>
bool same_bits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Values where a changed order of additions or a skipped 0·x would show: signed zeros,
// mixed magnitudes whose sum rounds, tiny and huge factors.
const std::vector<float> awkward = {0.0f,  -0.0f, 1.0f, -1.0f,  1e-30f, -3e-39f,
                                    1e30f, 0.1f,  3.0f, -7.25f, 1e-7f,  16777217.0f};

struct Inputs {
  std::mt19937 gen{7};
  float pick() {
    if (gen() % 3 == 0) return awkward[gen() % awkward.size()];
    return std::uniform_real_distribution<float>(-50.0f, 50.0f)(gen);
  }
  glm::mat4 matrix() {
    glm::mat4 m;
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) m[c][r] = pick();
    return m;
  }
  vec3 v3() { return {pick(), pick(), pick()}; }
  vec4 v4() { return {pick(), pick(), pick(), pick()}; }
};

TEST(MatrixProducts, MatchGlmBitForBit) {
  Inputs in;
  for (int i = 0; i < 2000; ++i) {
    const glm::mat4 a = in.matrix(), b = in.matrix();
    const vec4 v = in.v4();
    ASSERT_TRUE(same_bits(mat_mul(a, b), a * b)) << "case " << i;
    ASSERT_TRUE(same_bits(mat_mul(a, v), a * v)) << "case " << i;
  }
}

TEST(MatrixProducts, PoseMatrixMatchesGlmBitForBit) {
  Inputs in;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<std::tuple<vec3, quat, vec3>> cases = {
      {vec3(0), quat(1, 0, 0, 0), vec3(1)},
      {vec3(-0.0f), quat(1, -0.0f, 0, -0.0f), vec3(-0.0f, 1, 0)},
      {vec3(1e30f, -1e-30f, 3), euler(10, 20, 30), vec3(2, 1e-20f, -1)},
      {vec3(nan, 0, 0), euler(0, 90, 0), vec3(1)},
  };
  for (int i = 0; i < 2000; ++i) {
    const vec4 q = in.v4();
    cases.emplace_back(in.v3(), quat(q.w, q.x, q.y, q.z), in.v3());
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& [p, q, s] = cases[i];
    const glm::mat4 want = glm::translate(glm::mat4(1), p) * glm::mat4_cast(q) * glm::scale(glm::mat4(1), s);
    ASSERT_TRUE(same_bits(trs_matrix(p, q, s), want)) << "case " << i;
  }
}

}  // namespace
