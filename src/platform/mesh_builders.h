// Procedural meshes. All are centred on the origin of their local space unless said
// otherwise; flat shapes lie in the XY plane with their face toward -Z (toward a camera
// that looks along +Z). Normals point outward and triangles wind counter-clockwise about
// them; colours are white unless given.
#pragma once
#include <memory>
#include <vector>

#include "platform/render_components.h"

namespace eng::mesh {

std::shared_ptr<Mesh> box(vec3 size);
std::shared_ptr<Mesh> sphere(float radius, int rings = 16, int segments = 24);
// Sphere squashed or stretched per axis (bells, pellets, eyes).
std::shared_ptr<Mesh> ellipsoid(vec3 radii, int rings = 16, int segments = 24);
// Along Y, with caps.
std::shared_ptr<Mesh> cylinder(float radius, float height, int segments = 24);
std::shared_ptr<Mesh> cone(float radius, float height, int segments = 24);
// In the XZ plane around Y.
std::shared_ptr<Mesh> torus(float major_radius, float minor_radius, int major_segments = 32, int minor_segments = 12);
std::shared_ptr<Mesh> disk(float radius, int segments = 32);
std::shared_ptr<Mesh> quad(vec2 size);
// A quad with one colour at the top and another at the bottom (backgrounds); the optional
// middle colour sits halfway.
std::shared_ptr<Mesh> gradient_quad(vec2 size, vec4 top, vec4 bottom);
std::shared_ptr<Mesh> gradient_quad(vec2 size, vec4 top, vec4 middle, vec4 bottom);
std::shared_ptr<Mesh> rounded_panel(vec2 size, float radius, int corner_segments = 6);

// A tube along a spine with an elliptic cross-section: `half_height` is the extent along the
// spine's up (Y), `half_width` across it. Ribbon-shaped bodies use a small half_width.
// `sides` points around each ring; the ends are closed.
struct TubeSection {
  vec3 center{0};
  float half_height = 0.1f;
  float half_width = 0.1f;
  vec4 color{1, 1, 1, 1};
};
std::shared_ptr<Mesh> tube(const std::vector<TubeSection>& spine, int sides = 10);
// A flat strip along a spine, `half_height` above and below it (fins): two-sided.
std::shared_ptr<Mesh> ribbon(const std::vector<TubeSection>& spine);

// Turns every triangle to wind counter-clockwise about its vertices' normals (the builders
// all do; closed shapes made this way have their back faces culled by the renderer).
void orient_to_normals(Mesh& m);
// Every vertex gets this colour.
void set_color(Mesh& m, vec4 c);
// Adds `other` to `m`, moved by `offset` (merging parts into one draw).
void append(Mesh& m, const Mesh& other, const glm::mat4& transform = glm::mat4(1));
// Triangles of a mesh.
inline std::size_t triangle_count(const Mesh& m) { return m.indices.size() / 3; }

// Coarser versions of a mesh for drawing it small on screen. Each keeps the mesh's own
// vertices (its indices pick from the same list, wound the same way) and has about half the
// triangles of the one before, down to `min_triangles`; edges are collapsed where the
// surface moves least (quadric error); borders and marks painted in vertex colours stay
// where they are. `error` estimates how far the surface moved (the root mean square
// distance of the vertices left from the faces merged into them), in the mesh's units; the
// levels stop before it passes `max_error` times the mesh's size.
struct Simplified {
  std::vector<std::uint32_t> indices;
  float error = 0;
};
std::vector<Simplified> simplify_levels(const Mesh& m, std::size_t min_triangles = 32, float max_error = 0.08f);

}  // namespace eng::mesh
