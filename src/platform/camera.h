// The camera: a perspective view of the scene. Screen points are drawable pixels with the
// origin at the bottom left; rays start on the near plane.
#pragma once
#include "platform/behaviour.h"

namespace eng {

struct Ray {
  vec3 origin{0};
  vec3 direction{0, 0, 1};  // unit length
  vec3 point(float t) const { return origin + direction * t; }
};

class Camera : public Component {
 public:
  float field_of_view = 60;  // vertical, degrees
  float near_clip = 0.3f;
  float far_clip = 1000;
  vec4 clear_color{0.05f, 0.2f, 0.35f, 1};
  int depth = 0;  // cameras draw in ascending depth

  // Matrices for a left-handed world (+Z into the screen) into GL clip space.
  glm::mat4 view() const;
  glm::mat4 projection(float aspect) const;
  glm::mat4 view_projection(vec2 screen) const;

  Ray screen_point_to_ray(vec2 screen_point, vec2 screen) const;
  // x, y in pixels from the bottom left; z the distance in front of the camera.
  vec3 world_to_screen_point(vec3 world, vec2 screen) const;
  vec3 screen_to_world_point(vec3 screen_point, vec2 screen) const;

  // The main camera: the first active one tagged "MainCamera", else the first active one.
  static Camera* main(const Engine& e);
};

}  // namespace eng
