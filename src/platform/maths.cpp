#include "platform/maths.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

#if defined(__SSE2__)
namespace {
__m128 column(const glm::mat4& m, int i) { return _mm_loadu_ps(&m[i][0]); }
// x·a + y·b + z·c + w·d, added left to right as glm's mat4 product does.
__m128 chain(__m128 a, __m128 b, __m128 c, __m128 d, const float* xyzw) {
  __m128 s = _mm_add_ps(_mm_mul_ps(a, _mm_set1_ps(xyzw[0])), _mm_mul_ps(b, _mm_set1_ps(xyzw[1])));
  s = _mm_add_ps(s, _mm_mul_ps(c, _mm_set1_ps(xyzw[2])));
  return _mm_add_ps(s, _mm_mul_ps(d, _mm_set1_ps(xyzw[3])));
}
}  // namespace

glm::mat4 mat_mul(const glm::mat4& a, const glm::mat4& b) {
  const __m128 a0 = column(a, 0), a1 = column(a, 1), a2 = column(a, 2), a3 = column(a, 3);
  glm::mat4 r;
  for (int j = 0; j < 4; ++j) _mm_storeu_ps(&r[j][0], chain(a0, a1, a2, a3, &b[j][0]));
  return r;
}

vec4 mat_mul(const glm::mat4& m, vec4 v) {
  // glm adds the four products pairwise here: (m0·x + m1·y) + (m2·z + m3·w).
  const __m128 lo = _mm_add_ps(_mm_mul_ps(column(m, 0), _mm_set1_ps(v.x)), _mm_mul_ps(column(m, 1), _mm_set1_ps(v.y)));
  const __m128 hi = _mm_add_ps(_mm_mul_ps(column(m, 2), _mm_set1_ps(v.z)), _mm_mul_ps(column(m, 3), _mm_set1_ps(v.w)));
  vec4 r;
  _mm_storeu_ps(&r.x, _mm_add_ps(lo, hi));
  return r;
}

glm::mat4 trs_matrix(vec3 p, quat q, vec3 s) {
  const glm::mat4 id(1);
  const __m128 i0 = column(id, 0), i1 = column(id, 1), i2 = column(id, 2), i3 = column(id, 3);
  // glm::translate(mat4(1), p): the last column is i0·p.x + i1·p.y + i2·p.z + i3.
  glm::mat4 t(1);
  __m128 c = _mm_add_ps(_mm_mul_ps(i0, _mm_set1_ps(p.x)), _mm_mul_ps(i1, _mm_set1_ps(p.y)));
  c = _mm_add_ps(c, _mm_mul_ps(i2, _mm_set1_ps(p.z)));
  _mm_storeu_ps(&t[3][0], _mm_add_ps(c, i3));
  // glm::scale(mat4(1), s): the first three columns times s.x, s.y, s.z.
  glm::mat4 sc;
  _mm_storeu_ps(&sc[0][0], _mm_mul_ps(i0, _mm_set1_ps(s.x)));
  _mm_storeu_ps(&sc[1][0], _mm_mul_ps(i1, _mm_set1_ps(s.y)));
  _mm_storeu_ps(&sc[2][0], _mm_mul_ps(i2, _mm_set1_ps(s.z)));
  _mm_storeu_ps(&sc[3][0], i3);
  return mat_mul(mat_mul(t, glm::mat4_cast(q)), sc);
}
#else
glm::mat4 mat_mul(const glm::mat4& a, const glm::mat4& b) { return a * b; }
vec4 mat_mul(const glm::mat4& m, vec4 v) { return m * v; }
glm::mat4 trs_matrix(vec3 p, quat q, vec3 s) {
  return glm::translate(glm::mat4(1), p) * glm::mat4_cast(q) * glm::scale(glm::mat4(1), s);
}
#endif

quat euler(float x_deg, float y_deg, float z_deg) {
  const quat qx = glm::angleAxis(x_deg * deg2rad, vec3(1, 0, 0));
  const quat qy = glm::angleAxis(y_deg * deg2rad, vec3(0, 1, 0));
  const quat qz = glm::angleAxis(z_deg * deg2rad, vec3(0, 0, 1));
  return qy * qx * qz;
}

namespace {
float wrap360(float deg) {
  float d = std::fmod(deg, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;
  return d;
}
}  // namespace

vec3 euler_angles(quat q) {
  // With R = Ry Rx Rz: forward = (cx sy, -sx, cx cy); right.y = cx sz; up.y = cx cz.
  const vec3 f = q * vec3(0, 0, 1);
  const vec3 r = q * vec3(1, 0, 0);
  const vec3 u = q * vec3(0, 1, 0);
  const float x = std::asin(std::clamp(-f.y, -1.0f, 1.0f));
  float y, z;
  if (std::abs(f.y) < 0.9999f) {
    y = std::atan2(f.x, f.z);
    z = std::atan2(r.y, u.y);
  } else {
    // Looking straight up or down: put the whole turn into yaw.
    z = 0;
    y = std::atan2(-r.z, r.x);
  }
  return {wrap360(x * rad2deg), wrap360(y * rad2deg), wrap360(z * rad2deg)};
}

quat look_rotation(vec3 forward, vec3 up) {
  if (glm::dot(forward, forward) < 1e-12f) return quat(1, 0, 0, 0);
  const vec3 z = glm::normalize(forward);
  vec3 x = glm::cross(up, z);
  if (glm::dot(x, x) < 1e-12f) x = glm::cross(vec3(0, 0, -1), z);  // forward parallel to up
  x = glm::normalize(x);
  const vec3 y = glm::cross(z, x);
  return glm::quat_cast(glm::mat3(x, y, z));
}

quat slerp(quat a, quat b, float t) { return glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f)); }
vec3 lerp(vec3 a, vec3 b, float t) { return glm::mix(a, b, std::clamp(t, 0.0f, 1.0f)); }
float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace eng
