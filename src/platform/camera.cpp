/*
 * Converts between world space and drawable pixels, and picks the camera to draw with. The view
 * comes from the object's transform and the projection from the camera's own fields; their product
 * is used forwards for world to screen and inverted for screen to world. Nothing is cached, so
 * each call sees the current transform and needs the current screen size.
 */
#include "platform/camera.h"

#include "platform/engine.h"

namespace eng {

glm::mat4 Camera::view() const {
  const Transform& t = game_object().transform;
  const vec3 eye = t.position();
  const quat r = t.rotation();
  return glm::lookAtLH(eye, eye + forward_of(r), up_of(r));
}

glm::mat4 Camera::projection(float aspect) const {
  return glm::perspectiveLH_NO(field_of_view * deg2rad, aspect, near_clip, far_clip);
}

glm::mat4 Camera::view_projection(vec2 screen) const {
  // A screen of zero height, such as a minimised window, falls back to a square aspect instead of
  // dividing by zero.
  const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
  return projection(aspect) * view();
}

vec3 Camera::screen_to_world_point(vec3 sp, vec2 screen) const {
  // Unproject the pixel at distance sp.z along the view axis.
  const glm::mat4 inv = glm::inverse(view_projection(screen));
  const float nx = sp.x / screen.x * 2 - 1;
  const float ny = sp.y / screen.y * 2 - 1;
  vec4 a = inv * vec4(nx, ny, -1, 1);
  vec4 b = inv * vec4(nx, ny, 1, 1);
  const vec3 pa = vec3(a) / a.w, pb = vec3(b) / b.w;
  const vec3 fwd = forward_of(game_object().transform.rotation());
  const vec3 eye = game_object().transform.position();
  const vec3 dir = glm::normalize(pb - pa);
  const float along = glm::dot(dir, fwd);
  // Solves dot(pa + dir * t - eye, fwd) = sp.z. At the screen centre with near_clip 0.3 and sp.z
  // 10, t is 9.7.
  const float t = along != 0 ? (sp.z - glm::dot(pa - eye, fwd)) / along : 0;
  return pa + dir * t;
}

Ray Camera::screen_point_to_ray(vec2 p, vec2 screen) const {
  const glm::mat4 inv = glm::inverse(view_projection(screen));
  const float nx = p.x / screen.x * 2 - 1;
  const float ny = p.y / screen.y * 2 - 1;
  vec4 a = inv * vec4(nx, ny, -1, 1);
  vec4 b = inv * vec4(nx, ny, 1, 1);
  const vec3 pa = vec3(a) / a.w, pb = vec3(b) / b.w;
  return {pa, glm::normalize(pb - pa)};
}

vec3 Camera::world_to_screen_point(vec3 w, vec2 screen) const {
  const vec4 c = view_projection(screen) * vec4(w, 1);
  // Behind the camera w is negative and mirrors x and y, so they mean something only while the
  // returned z is positive.
  const vec3 ndc = vec3(c) / (c.w != 0 ? c.w : 1.0f);
  const Transform& t = game_object().transform;
  const float dist = glm::dot(w - t.position(), forward_of(t.rotation()));
  return {(ndc.x + 1) * 0.5f * screen.x, (ndc.y + 1) * 0.5f * screen.y, dist};
}

Camera* Camera::main(const Engine& e) {
  Camera* first = nullptr;
  for (auto& o : e.objects())
    if (o->born() && o->active_in_hierarchy() && !o->destroying())
      if (Camera* c = o->get<Camera>(); c && c->enabled()) {
        if (o->tag == "MainCamera") return c;
        if (!first) first = c;
      }
  return first;
}

}  // namespace eng
