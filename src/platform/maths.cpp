#include "platform/maths.h"

#include <algorithm>
#include <cmath>

namespace eng {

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
