// Vector maths in the game's coordinates: +X right, +Y up, +Z forward (left-handed).
// Euler angles are degrees applied Z, then X, then Y about fixed parent axes.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

inline constexpr float deg2rad = 0.017453292519943295f;
inline constexpr float rad2deg = 57.29577951308232f;

// q = qY * qX * qZ: positive yaw turns +Z toward +X, positive pitch turns +Z toward -Y.
quat euler(float x_deg, float y_deg, float z_deg);
inline quat euler(vec3 deg) { return euler(deg.x, deg.y, deg.z); }
// The inverse of euler(), each angle in [0, 360).
vec3 euler_angles(quat q);

// Rotation whose +Z is `forward` and whose +Y leans to `up`; a zero forward gives identity.
quat look_rotation(vec3 forward, vec3 up = vec3(0, 1, 0));

// Interpolations clamp the factor to 0..1.
quat slerp(quat a, quat b, float t);
vec3 lerp(vec3 a, vec3 b, float t);
float lerp(float a, float b, float t);

// glm's 4x4 products, bit for bit: the same operations in the same order, written so that
// they compile to a few vector instructions. (glm's own run as a chain of out-of-line calls
// per column in our builds, which made every world pose cost hundreds of nanoseconds.)
glm::mat4 mat_mul(const glm::mat4& a, const glm::mat4& b);
vec4 mat_mul(const glm::mat4& m, vec4 v);
// translate(mat4(1), p) * mat4_cast(q) * scale(mat4(1), s), exactly as glm works it out.
glm::mat4 trs_matrix(vec3 p, quat q, vec3 s);

// Directions of a rotation.
inline vec3 forward_of(quat q) { return q * vec3(0, 0, 1); }
inline vec3 right_of(quat q) { return q * vec3(1, 0, 0); }
inline vec3 up_of(quat q) { return q * vec3(0, 1, 0); }

}  // namespace eng
