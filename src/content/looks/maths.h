// The small maths every look is made with: the circle constant, blends and steps, repeatable
// noise, and the transforms that place parts inside a merged mesh.
#pragma once
#include <algorithm>
#include <cmath>

#include "platform/maths.h"

namespace content {

inline constexpr float pi = 3.14159265358979f;
inline constexpr float two_pi = 2 * pi;

// a at t 0 to b at t 1, t clamped to 0..1.
inline eng::vec4 mix(eng::vec4 a, eng::vec4 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
inline eng::vec3 mix(eng::vec3 a, eng::vec3 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
// 0 below e0, 1 above e1, a smooth S between.
inline float smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}
inline float fract(float x) { return x - std::floor(x); }
// Cheap repeatable noise in 0..1.
inline float hash(float x, float y) { return fract(std::sin(x * 127.1f + y * 311.7f) * 43758.5453f); }

// Placing a part: a move, a turn of `deg` degrees about `axis`, a scale.
inline glm::mat4 at(eng::vec3 p) { return glm::translate(glm::mat4(1), p); }
inline glm::mat4 rot(float deg, eng::vec3 axis) { return glm::rotate(glm::mat4(1), deg * eng::deg2rad, axis); }
inline glm::mat4 scl(eng::vec3 s) { return glm::scale(glm::mat4(1), s); }

}  // namespace content
