// The field: grass under a blue sky with soft hills and a sun, and a 3 x 3 grid of burrows
// (dark holes in ringed mounds of earth). The markers pos1_1 .. pos3_3 stand at the holes,
// pos1_1 at the back left, row by row toward the camera.
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/looks/tank_look.h"
#include "content/tsuchinoko/tutinoko_scene.h"
#include "platform/mesh_builders.h"
#include "tsuchinoko/tutinoko_m.h"

namespace content {

namespace {

using eng::vec3;
using eng::vec4;
namespace mesh = eng::mesh;

// Settings.
constexpr float col_x[3] = {-4.6f, 0, 4.6f};
constexpr float row_z[3] = {3.4f, 0.2f, -3.0f};  // back to front
constexpr vec4 grass{0.30f, 0.60f, 0.24f, 1};
constexpr vec4 grass_far{0.22f, 0.50f, 0.26f, 1};
constexpr vec4 earth{0.62f, 0.44f, 0.28f, 1};
constexpr vec4 hole_dark{0.16f, 0.10f, 0.07f, 1};

void hill(eng::Engine& e, eng::GameObject& parent, vec3 pos, vec3 radii, vec4 colour) {
  eng::MeshRenderer& r = add_mesh_part(e, parent, "yama", mesh::ellipsoid(radii), colour);
  r.game_object().transform.local_position = pos;
}

}  // namespace

void build_field(const TutiScene& s) {
  eng::GameObject& field = s.e.make_object("field");
  eng::MeshRenderer& ground = add_mesh_part(s.e, field, "ground", mesh::box({60, 1, 50}), grass);
  ground.game_object().transform.local_position = {0, -0.5f, 10};
  hill(s.e, field, {-14, -2, 32}, {16, 9, 6}, grass_far);
  hill(s.e, field, {12, -3, 36}, {20, 10, 6}, grass_far);
  eng::MeshRenderer& sun =
      add_mesh_part(s.e, field, "taiyou", mesh::disk(2.4f), {1, 0.95f, 0.7f, 1}, {0.9f, 0.8f, 0.4f, 1});
  sun.lit = false;
  sun.game_object().transform.local_position = {15, 15, 44};

  // The nine burrows are two draws: the mounds of earth and the dark holes.
  eng::Mesh mounds, pits;
  eng::Mesh ring = *mesh::torus(1.05f, 0.28f, 28, 10);
  eng::Mesh hole = *mesh::disk(1.0f, 28);
  mesh::set_color(ring, earth);
  mesh::set_color(hole, hole_dark);
  eng::GameObject** markers[9] = {&s.m.pos1_1, &s.m.pos1_2, &s.m.pos1_3, &s.m.pos2_1, &s.m.pos2_2,
                                  &s.m.pos2_3, &s.m.pos3_1, &s.m.pos3_2, &s.m.pos3_3};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const std::string name = "pos" + std::to_string(row + 1) + "_" + std::to_string(col + 1);
      eng::GameObject& at = s.e.make_object(name, &field);
      const vec3 p{col_x[col], 0, row_z[row]};
      at.transform.local_position = p;
      mesh::append(mounds, ring, glm::translate(glm::mat4(1), p) * glm::scale(glm::mat4(1), {1, 0.6f, 1}));
      // The disk stands in XY; laid flat, a little above the grass.
      mesh::append(pits, hole,
                   glm::translate(glm::mat4(1), p + vec3(0, 0.02f, 0)) * glm::mat4_cast(eng::euler({90, 0, 0})));
      *markers[row * 3 + col] = &at;
    }
  add_mesh_part(s.e, field, "tuka", std::make_shared<eng::Mesh>(std::move(mounds)));
  add_mesh_part(s.e, field, "ana", std::make_shared<eng::Mesh>(std::move(pits))).lit = false;
}

}  // namespace content
