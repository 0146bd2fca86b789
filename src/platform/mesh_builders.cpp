/*
 * Generates shapes as vertex and index lists, edits finished meshes in place and derives coarser
 * index lists from them. The shape builders add vertices and triangles without caring about
 * winding, then pass through done(), which settles it from the vertex normals; a builder must
 * therefore get its normals right, not its index order. Positions, normals, texture coordinates
 * and colours are parallel lists sharing one index. simplify_levels() leaves its mesh unchanged:
 * it welds coincident vertices, gives each welded one an error quadric, collapses the cheapest
 * edges from a heap and records the surviving triangles each time their number has halved.
 */
#include "platform/mesh_builders.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <queue>
#include <unordered_map>

namespace eng::mesh {

namespace {

constexpr float pi = 3.14159265358979f;

// Pushes to all four lists at once, which keeps them equally long, and returns the new vertex's
// index for use in tri().
std::uint32_t add_vertex(Mesh& m, vec3 p, vec3 n, vec2 uv, vec4 c = vec4(1)) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  m.colors.push_back(c);
  return std::uint32_t(m.positions.size() - 1);
}

void tri(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  m.indices.push_back(a);
  m.indices.push_back(b);
  m.indices.push_back(c);
}

// The last step of a builder: triangles are turned to agree with their normals, and the touch() in
// there covers everything added before it.
std::shared_ptr<Mesh> done(std::shared_ptr<Mesh> m) {
  orient_to_normals(*m);
  return m;
}

// u and v are half edges, so the face spans c - u - v to c + u + v. Texture v runs against the v
// axis: it is 1 at the -v edge and 0 at the +v edge.
void quad_face(Mesh& m, vec3 c, vec3 u, vec3 v, vec3 n) {
  const std::uint32_t a = add_vertex(m, c - u - v, n, {0, 1});
  const std::uint32_t b = add_vertex(m, c + u - v, n, {1, 1});
  const std::uint32_t d = add_vertex(m, c + u + v, n, {1, 0});
  const std::uint32_t e = add_vertex(m, c - u + v, n, {0, 0});
  tri(m, a, b, d);
  tri(m, a, d, e);
}

}  // namespace

// Every face brings its own four vertices, 24 in all, because a corner needs three different
// normals for the edges to stay hard.
std::shared_ptr<Mesh> box(vec3 size) {
  auto m = std::make_shared<Mesh>();
  const vec3 h = size * 0.5f;
  quad_face(*m, {0, 0, -h.z}, {h.x, 0, 0}, {0, h.y, 0}, {0, 0, -1});
  quad_face(*m, {0, 0, h.z}, {-h.x, 0, 0}, {0, h.y, 0}, {0, 0, 1});
  quad_face(*m, {h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0}, {1, 0, 0});
  quad_face(*m, {-h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0}, {-1, 0, 0});
  quad_face(*m, {0, h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, {0, 1, 0});
  quad_face(*m, {0, -h.y, 0}, {h.x, 0, 0}, {0, 0, -h.z}, {0, -1, 0});
  return done(m);
}

std::shared_ptr<Mesh> ellipsoid(vec3 r, int rings, int segments) {
  auto m = std::make_shared<Mesh>();
  rings = std::max(rings, 2);
  segments = std::max(segments, 3);
  for (int i = 0; i <= rings; ++i) {
    const float th = pi * float(i) / float(rings);
    // The last column repeats the first one's positions with u = 1 instead of 0; sharing them
    // would squeeze the whole texture backwards into the last segment.
    for (int j = 0; j <= segments; ++j) {
      const float ph = 2 * pi * float(j) / float(segments);
      const vec3 unit{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
      // The gradient of the ellipsoid at unit * r is unit / r, which differs from the direction to
      // the point unless all radii are equal. The floor on r avoids a division by zero for a
      // flattened axis.
      const vec3 n = glm::normalize(unit / glm::max(r, vec3(1e-6f)));
      add_vertex(*m, unit * r, n, {float(j) / float(segments), float(i) / float(rings)});
    }
  }
  const int row = segments + 1;
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      const std::uint32_t a = std::uint32_t(i * row + j), b = a + 1, c = a + std::uint32_t(row), d = c + 1;
      // In the first ring a and b both lie on the pole, and in the last ring c and d do, so the
      // triangle that would have no area is left out. With 16 rings and 24 segments this gives 2 *
      // 24 * 15 = 720 triangles.
      if (i > 0) tri(*m, a, b, c);
      if (i < rings - 1) tri(*m, b, d, c);
    }
  return done(m);
}

std::shared_ptr<Mesh> sphere(float radius, int rings, int segments) { return ellipsoid(vec3(radius), rings, segments); }

std::shared_ptr<Mesh> cylinder(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>();
  segments = std::max(segments, 3);
  const float h = height * 0.5f;
  for (int j = 0; j <= segments; ++j) {
    const float a = 2 * pi * float(j) / float(segments);
    const vec3 n{std::cos(a), 0, std::sin(a)};
    add_vertex(*m, n * radius + vec3(0, -h, 0), n, {float(j) / float(segments), 1});
    add_vertex(*m, n * radius + vec3(0, h, 0), n, {float(j) / float(segments), 0});
  }
  for (int j = 0; j < segments; ++j) {
    // The side's vertices alternate bottom, top: column j is at 2j and 2j + 1, and the next column
    // follows at 2j + 2 and 2j + 3.
    const std::uint32_t a = std::uint32_t(2 * j), b = a + 1, c = a + 2, d = a + 3;
    tri(*m, a, c, b);
    tri(*m, b, c, d);
  }
  // The caps repeat the rim positions because their normals point along Y while the side's point
  // outward.
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap ? h : -h;
    const vec3 n{0, cap ? 1.0f : -1.0f, 0};
    const std::uint32_t centre = add_vertex(*m, {0, y, 0}, n, {0.5f, 0.5f});
    for (int j = 0; j <= segments; ++j) {
      const float a = 2 * pi * float(j) / float(segments);
      add_vertex(*m, {std::cos(a) * radius, y, std::sin(a) * radius}, n,
                 {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int j = 0; j < segments; ++j) tri(*m, centre, centre + 1 + std::uint32_t(j), centre + 2 + std::uint32_t(j));
  }
  return done(m);
}

// The base lies at y = 0 and the tip at y = height, so the local origin is the middle of the base,
// not halfway up as in cylinder().
std::shared_ptr<Mesh> cone(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>();
  segments = std::max(segments, 3);
  // The Y part of the side normal. For radius 1 and height 2 the side runs along (-1, 2) and the
  // normal along (1, 0.5), whose dot product is 0.
  const float slope = radius / std::max(height, 1e-6f);
  for (int j = 0; j <= segments; ++j) {
    const float a = 2 * pi * float(j) / float(segments);
    const vec3 n = glm::normalize(vec3(std::cos(a), slope, std::sin(a)));
    add_vertex(*m, {std::cos(a) * radius, 0, std::sin(a) * radius}, n, {float(j) / float(segments), 1});
    // The tip is repeated for each column, since it has no single normal: each copy takes the
    // normal of its own column.
    add_vertex(*m, {0, height, 0}, n, {float(j) / float(segments), 0});
  }
  for (int j = 0; j < segments; ++j) tri(*m, std::uint32_t(2 * j), std::uint32_t(2 * j + 2), std::uint32_t(2 * j + 1));
  const std::uint32_t centre = add_vertex(*m, {0, 0, 0}, {0, -1, 0}, {0.5f, 0.5f});
  for (int j = 0; j <= segments; ++j) {
    const float a = 2 * pi * float(j) / float(segments);
    add_vertex(*m, {std::cos(a) * radius, 0, std::sin(a) * radius}, {0, -1, 0}, {0.5f, 0.5f});
  }
  for (int j = 0; j < segments; ++j) tri(*m, centre, centre + 2 + std::uint32_t(j), centre + 1 + std::uint32_t(j));
  return done(m);
}

std::shared_ptr<Mesh> torus(float R, float r, int ms, int ns) {
  auto m = std::make_shared<Mesh>();
  ms = std::max(ms, 3);
  ns = std::max(ns, 3);
  for (int i = 0; i <= ms; ++i) {
    const float a = 2 * pi * float(i) / float(ms);
    const vec3 dir{std::cos(a), 0, std::sin(a)};
    for (int j = 0; j <= ns; ++j) {
      const float b = 2 * pi * float(j) / float(ns);
      // The tube's circle lies in the plane of dir and Y; its unit offset from the ring's centre
      // line is also the surface normal.
      const vec3 n = dir * std::cos(b) + vec3(0, std::sin(b), 0);
      add_vertex(*m, dir * R + n * r, n, {float(i) / float(ms), float(j) / float(ns)});
    }
  }
  const int row = ns + 1;
  for (int i = 0; i < ms; ++i)
    for (int j = 0; j < ns; ++j) {
      const std::uint32_t a = std::uint32_t(i * row + j), b = a + 1, c = a + std::uint32_t(row), d = c + 1;
      tri(*m, a, c, b);
      tri(*m, b, c, d);
    }
  return done(m);
}

std::shared_ptr<Mesh> disk(float radius, int segments) {
  auto m = std::make_shared<Mesh>();
  segments = std::max(segments, 3);
  const vec3 n{0, 0, -1};
  const std::uint32_t centre = add_vertex(*m, {0, 0, 0}, n, {0.5f, 0.5f});
  for (int j = 0; j <= segments; ++j) {
    const float a = 2 * pi * float(j) / float(segments);
    add_vertex(*m, {std::cos(a) * radius, std::sin(a) * radius, 0}, n,
               {0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a)});
  }
  for (int j = 0; j < segments; ++j) tri(*m, centre, centre + 1 + std::uint32_t(j), centre + 2 + std::uint32_t(j));
  return done(m);
}

std::shared_ptr<Mesh> quad(vec2 size) {
  auto m = std::make_shared<Mesh>();
  quad_face(*m, {0, 0, 0}, {size.x * 0.5f, 0, 0}, {0, size.y * 0.5f, 0}, {0, 0, -1});
  return done(m);
}

std::shared_ptr<Mesh> gradient_quad(vec2 size, vec4 top, vec4 bottom) {
  auto m = quad(size);
  // Works on the corners quad() made, which lie at plus and minus half the height, so the sign of
  // y tells top from bottom.
  for (std::size_t i = 0; i < m->positions.size(); ++i) m->colors[i] = m->positions[i].y > 0 ? top : bottom;
  return done(m);
}

std::shared_ptr<Mesh> gradient_quad(vec2 size, vec4 top, vec4 middle, vec4 bottom) {
  auto m = std::make_shared<Mesh>();
  const vec3 n{0, 0, -1};
  const vec2 h = size * 0.5f;
  const vec4 cols[3] = {bottom, middle, top};
  for (int row = 0; row < 3; ++row) {
    // Rows go upward to match cols: a height of 2 gives y = -1, 0, 1 with texture v = 1, 0.5, 0.
    const float y = -h.y + size.y * 0.5f * float(row);
    add_vertex(*m, {-h.x, y, 0}, n, {0, 1 - 0.5f * float(row)}, cols[row]);
    add_vertex(*m, {h.x, y, 0}, n, {1, 1 - 0.5f * float(row)}, cols[row]);
  }
  for (std::uint32_t row = 0; row < 2; ++row) {
    const std::uint32_t a = row * 2;
    tri(*m, a, a + 1, a + 3);
    tri(*m, a, a + 3, a + 2);
  }
  return done(m);
}

std::shared_ptr<Mesh> rounded_panel(vec2 size, float radius, int corner_segments) {
  auto m = std::make_shared<Mesh>();
  const vec2 h = size * 0.5f;
  // A radius above half the shorter side would push the corner centres past each other. Both sides
  // of size must be positive, as the texture coordinates below divide by them.
  radius = std::clamp(radius, 0.0f, std::min(h.x, h.y));
  corner_segments = std::max(corner_segments, 1);
  const vec3 n{0, 0, -1};
  const std::uint32_t centre = add_vertex(*m, {0, 0, 0}, n, {0.5f, 0.5f});
  // Counter-clockwise from the upper right, matching the angle below: corner c sweeps from c * 90
  // to (c + 1) * 90 degrees, so the arcs join into one outline.
  const vec2 corners[4] = {{h.x - radius, h.y - radius},
                           {-h.x + radius, h.y - radius},
                           {-h.x + radius, -h.y + radius},
                           {h.x - radius, -h.y + radius}};
  for (int c = 0; c < 4; ++c)
    for (int s = 0; s <= corner_segments; ++s) {
      const float a = pi * 0.5f * (float(c) + float(s) / float(corner_segments));
      const vec2 p = corners[c] + vec2(std::cos(a), std::sin(a)) * radius;
      add_vertex(*m, {p.x, p.y, 0}, n, {p.x / size.x + 0.5f, 0.5f - p.y / size.y});
    }
  const std::uint32_t ring = std::uint32_t(4 * (corner_segments + 1));
  // The modulo joins the last outline vertex to the first. No repeated seam vertex is needed,
  // because texture coordinates come from position and do not wrap. Six corner segments make a
  // ring of 28.
  for (std::uint32_t i = 0; i < ring; ++i) tri(*m, centre, centre + 1 + i, centre + 1 + (i + 1) % ring);
  return done(m);
}

namespace {
// Frame along a spine: tangent, and the side and up axes of its cross-section.
void spine_frame(const std::vector<TubeSection>& s, std::size_t i, vec3& t, vec3& side, vec3& up) {
  // The direction is taken between the neighbours on both sides, which smooths bends; at either
  // end the section itself replaces the missing neighbour.
  const vec3 a = s[i == 0 ? 0 : i - 1].center, b = s[std::min(i + 1, s.size() - 1)].center;
  t = b - a;
  if (glm::length(t) < 1e-6f) t = {1, 0, 0};
  t = glm::normalize(t);
  vec3 ref{0, 1, 0};
  // Within about 18 degrees of vertical, Y is too close to the tangent for a stable cross product,
  // so Z takes over. For a spine along X the result is side = +Z and up = +Y.
  if (std::abs(glm::dot(ref, t)) > 0.95f) ref = {0, 0, 1};
  side = glm::normalize(glm::cross(t, ref));
  up = glm::normalize(glm::cross(side, t));
}
}  // namespace

std::shared_ptr<Mesh> tube(const std::vector<TubeSection>& spine, int sides) {
  auto m = std::make_shared<Mesh>();
  // One section has no direction, and the division by spine.size() - 1 below would be by zero.
  if (spine.size() < 2) return m;
  sides = std::max(sides, 3);
  const int row = sides + 1;
  for (std::size_t i = 0; i < spine.size(); ++i) {
    vec3 t, side, up;
    spine_frame(spine, i, t, side, up);
    const TubeSection& s = spine[i];
    for (int j = 0; j <= sides; ++j) {
      const float a = 2 * pi * float(j) / float(sides);
      const float ca = std::cos(a), sa = std::sin(a);
      const vec3 p = s.center + up * (ca * s.half_height) + side * (sa * s.half_width);
      // Normal of an ellipse: gradient of (x/a)^2 + (y/b)^2.
      vec3 n = up * (ca / std::max(s.half_height, 1e-5f)) + side * (sa / std::max(s.half_width, 1e-5f));
      n = glm::normalize(n);
      add_vertex(*m, p, n, {float(i) / float(spine.size() - 1), float(j) / float(sides)}, s.color);
    }
  }
  for (std::size_t i = 0; i + 1 < spine.size(); ++i)
    for (int j = 0; j < sides; ++j) {
      const std::uint32_t a = std::uint32_t(i * row + j), b = a + 1, c = a + std::uint32_t(row), d = c + 1;
      tri(*m, a, b, c);
      tri(*m, b, d, c);
    }
  // Close both ends.
  for (int end = 0; end < 2; ++end) {
    const std::size_t i = end ? spine.size() - 1 : 0;
    vec3 t, side, up;
    spine_frame(spine, i, t, side, up);
    const vec3 n = end ? t : -t;
    const std::uint32_t centre = add_vertex(*m, spine[i].center, n, {0.5f, 0.5f}, spine[i].color);
    // The caps reuse the rim vertices of the first and last ring, with their sideways normals.
    // Those are perpendicular to the tangent, so the centre's normal alone decides the winding in
    // orient_to_normals().
    const std::uint32_t base = std::uint32_t(i * row);
    for (int j = 0; j < sides; ++j) tri(*m, centre, base + std::uint32_t(j), base + std::uint32_t(j + 1));
  }
  return done(m);
}

std::shared_ptr<Mesh> ribbon(const std::vector<TubeSection>& spine) {
  auto m = std::make_shared<Mesh>();
  if (spine.size() < 2) return m;
  for (std::size_t i = 0; i < spine.size(); ++i) {
    vec3 t, side, up;
    spine_frame(spine, i, t, side, up);
    const TubeSection& s = spine[i];
    const float v = float(i) / float(spine.size() - 1);
    add_vertex(*m, s.center - up * s.half_height, side, {v, 1}, s.color);
    add_vertex(*m, s.center + up * s.half_height, side, {v, 0}, s.color);
  }
  for (std::uint32_t i = 0; i + 1 < spine.size(); ++i) {
    const std::uint32_t a = 2 * i;
    tri(*m, a, a + 1, a + 2);
    tri(*m, a + 1, a + 3, a + 2);
  }
  return done(m);
}

// Compares the face normal implied by the index order with the sum of the corner normals, and
// swaps two corners when they disagree. A triangle lacking a normal keeps its order, as the sum
// stays zero, and one with an index out of range is skipped.
void orient_to_normals(Mesh& m) {
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    std::uint32_t& a = m.indices[t];
    std::uint32_t& b = m.indices[t + 1];
    const std::uint32_t c = m.indices[t + 2];
    if (a >= m.positions.size() || b >= m.positions.size() || c >= m.positions.size()) continue;
    const vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    vec3 n(0);
    if (a < m.normals.size() && b < m.normals.size() && c < m.normals.size())
      n = m.normals[a] + m.normals[b] + m.normals[c];
    if (glm::dot(face, n) < 0) std::swap(a, b);
  }
  m.touch();
}

void set_color(Mesh& m, vec4 c) {
  m.colors.assign(m.positions.size(), c);
  m.touch();
}

// `o` must be a different mesh from `m`: the loop reads o's size while m grows, so appending a
// mesh to itself would never end.
void append(Mesh& m, const Mesh& o, const glm::mat4& xf) {
  const std::uint32_t base = std::uint32_t(m.positions.size());
  // The inverse transpose keeps normals perpendicular under uneven scaling. Stretching X by 2
  // turns the normal (1, 1, 0) into (0.5, 1, 0) and the surface direction (1, -1, 0) into (2, -1,
  // 0), still at right angles. The transform must be invertible.
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(xf)));
  const bool m_colors = !m.colors.empty() || !o.colors.empty();
  const bool m_uvs = !m.uvs.empty() || !o.uvs.empty();
  // If either mesh has colours, the result needs one per vertex, so m's older vertices are filled
  // with white before o's are added; otherwise the new colours would land on the wrong indices.
  // Texture coordinates get the same treatment.
  if (m_colors && m.colors.size() < m.positions.size()) m.colors.resize(m.positions.size(), vec4(1));
  if (m_uvs && m.uvs.size() < m.positions.size()) m.uvs.resize(m.positions.size(), vec2(0));
  for (std::size_t i = 0; i < o.positions.size(); ++i) {
    m.positions.push_back(vec3(xf * vec4(o.positions[i], 1)));
    m.normals.push_back(i < o.normals.size() ? glm::normalize(nm * o.normals[i]) : vec3(0, 0, -1));
    if (m_colors) m.colors.push_back(i < o.colors.size() ? o.colors[i] : vec4(1));
    if (m_uvs) m.uvs.push_back(i < o.uvs.size() ? o.uvs[i] : vec2(0));
  }
  for (std::uint32_t idx : o.indices) m.indices.push_back(base + idx);
  m.touch();
}

namespace {

// A symmetric 4x4 quadric: the sum of squared distances to a set of planes.
struct Quadric {
  // The upper triangle, row by row: aa ab ac ad, bb bc bd, cc cd, dd. at() doubles the mixed terms
  // to make up for the other half. The plane y = 2 (normal +Y, d = -2) sets q[4] = 1, q[6] = -2,
  // q[9] = 4, so at y = 5 the sum is 25 - 20 + 4 = 9, the distance 3 squared.
  double q[10] = {0};
  double weight = 0;  // of the planes summed
  void add_plane(vec3 n, float d, double w) {
    const double a = n.x, b = n.y, c = n.z, e = d;
    weight += w;
    q[0] += w * a * a, q[1] += w * a * b, q[2] += w * a * c, q[3] += w * a * e;
    q[4] += w * b * b, q[5] += w * b * c, q[6] += w * b * e;
    q[7] += w * c * c, q[8] += w * c * e, q[9] += w * e * e;
  }
  void add(const Quadric& o) {
    for (int i = 0; i < 10; ++i) q[i] += o.q[i];
    weight += o.weight;
  }
  double at(vec3 p) const {
    const double x = p.x, y = p.y, z = p.z;
    return q[0] * x * x + 2 * q[1] * x * y + 2 * q[2] * x * z + 2 * q[3] * x + q[4] * y * y + 2 * q[5] * y * z +
           2 * q[6] * y + q[7] * z * z + 2 * q[8] * z + q[9];
  }
};

}  // namespace

std::vector<Simplified> simplify_levels(const Mesh& m, std::size_t min_triangles, float max_error) {
  std::vector<Simplified> levels;
  const std::size_t n = m.positions.size();
  // Vertices at the same place are one (meshes repeat them at seams for their normals).
  std::unordered_map<std::uint64_t, std::uint32_t> weld;
  std::vector<std::uint32_t> wid(n);
  std::vector<vec3> wpos;
  std::vector<std::vector<std::uint32_t>> members;  // the mesh's vertices at each welded one
  auto key = [](vec3 p) {
    // Positions snap to steps of 1/4096 and each axis keeps 21 bits, negative values in two's
    // complement. The range is thus 512 units: points exactly 512 apart on an axis would get the
    // same key and be welded.
    auto q = [](float v) { return std::uint64_t(std::int64_t(std::lround(v * 4096.0f)) & 0x1FFFFF); };
    return q(p.x) | q(p.y) << 21 | q(p.z) << 42;
  };
  vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (std::size_t i = 0; i < n; ++i) {
    const auto [it, fresh] = weld.emplace(key(m.positions[i]), std::uint32_t(wpos.size()));
    if (fresh) {
      wpos.push_back(m.positions[i]);
      members.emplace_back();
    }
    wid[i] = it->second;
    members[it->second].push_back(std::uint32_t(i));
    lo = glm::min(lo, m.positions[i]), hi = glm::max(hi, m.positions[i]);
  }
  const float size = n ? glm::length(hi - lo) : 0;
  struct Tri {
    std::uint32_t w[3];  // welded corners
    // Follows w through the collapses, so that the levels can index the original vertex list.
    std::uint32_t o[3];  // the mesh's vertices at the corners
    vec3 facing{0};      // the unit normal it had at first
    bool alive = true;
  };
  std::vector<Tri> tris;
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const std::uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
    if (a >= n || b >= n || c >= n) continue;
    // A triangle with two corners welded together is already flat and would upset the edge counts
    // below.
    if (wid[a] == wid[b] || wid[b] == wid[c] || wid[a] == wid[c]) continue;
    const vec3 f = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    const float len = glm::length(f);
    // A triangle without area gets a zero facing, which can never pass the turn check below, so
    // its corners can move only in a collapse that removes it.
    tris.push_back({{wid[a], wid[b], wid[c]}, {a, b, c}, len > 0 ? f / len : vec3(0)});
  }
  std::size_t alive = tris.size();
  // The first level aims at half the triangles, and that half must not be below the minimum: with
  // 32, a mesh of 63 gives no levels and one of 64 aims at 32.
  if (alive < min_triangles * 2 || size <= 0) return levels;
  const std::size_t nw = wpos.size();
  std::vector<Quadric> quad(nw);
  // Dead triangles are not taken out of these lists, so readers test `alive` during the collapses.
  std::vector<std::vector<std::uint32_t>> around(nw);  // triangles at each welded vertex
  std::unordered_map<std::uint64_t, int> edge_use;     // undirected welded edge -> triangles using it
  auto edge_key = [](std::uint32_t a, std::uint32_t b) {
    return a < b ? std::uint64_t(a) << 32 | b : std::uint64_t(b) << 32 | a;
  };
  for (std::uint32_t t = 0; t < tris.size(); ++t) {
    const Tri& tr = tris[t];
    const vec3 p0 = wpos[tr.w[0]], p1 = wpos[tr.w[1]], p2 = wpos[tr.w[2]];
    vec3 nrm = glm::cross(p1 - p0, p2 - p0);
    const float len = glm::length(nrm);
    for (int k = 0; k < 3; ++k) {
      around[tr.w[k]].push_back(t);
      ++edge_use[edge_key(tr.w[k], tr.w[(k + 1) % 3])];
    }
    if (len <= 0) continue;
    nrm /= len;
    for (int k = 0; k < 3; ++k) quad[tr.w[k]].add_plane(nrm, -glm::dot(nrm, p0), 1);
  }
  // Borders: a plane through each border edge, across the face, keeps the border in place.
  for (const Tri& tr : tris) {
    const vec3 p0 = wpos[tr.w[0]], p1 = wpos[tr.w[1]], p2 = wpos[tr.w[2]];
    const vec3 face = glm::cross(p1 - p0, p2 - p0);
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t a = tr.w[k], b = tr.w[(k + 1) % 3];
      if (edge_use[edge_key(a, b)] != 1) continue;
      // Perpendicular to both the edge and the face normal, so sliding along a straight border
      // costs nothing while leaving it does. The weight of 4 outvotes single faces, which count 1.
      vec3 side = glm::cross(wpos[b] - wpos[a], face);
      const float len = glm::length(side);
      if (len <= 0) continue;
      side /= len;
      const float d = -glm::dot(side, wpos[a]);
      quad[a].add_plane(side, d, 4);
      quad[b].add_plane(side, d, 4);
    }
  }
  // Colours are painted at the vertices: a vertex next to one of another colour edges a mark
  // and stays where it is, so marks keep their shape.
  auto colour_of = [&](std::uint32_t w) { return members[w][0] < m.colors.size() ? m.colors[members[w][0]] : vec4(1); };
  std::vector<bool> edging(nw, false);
  for (const Tri& tr : tris)
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t a = tr.w[k], b = tr.w[(k + 1) % 3];
      const vec4 d = glm::abs(colour_of(a) - colour_of(b));
      // One channel is enough. In 8-bit terms a step of 10 (0.039) passes as the same colour and a
      // step of 11 (0.043) marks both ends.
      if (std::max({d.r, d.g, d.b, d.a}) > 0.04f) edging[a] = edging[b] = true;
    }
  // Each collapse takes away one vertex that edges no mark and, in a surface, two triangles
  // (one at a border). Where too few such vertices are left to halve the mesh even with room
  // to spare (a mesh coloured in gradients all over, like a body shaded from back to belly),
  // there will be no level: say so now rather than after collapsing all the others.
  const auto free_vertices = std::size_t(std::count(edging.begin(), edging.end(), false));
  // For 200 triangles, 100 must go: 33 free vertices give 99 and stop here, while 34 give 102 and
  // go on.
  if (free_vertices * 3 < alive - alive / 2) return levels;
  // Counts the changes to a vertex's quadric. A candidate remembers both counts, so outdated heap
  // entries can be recognised when popped instead of being searched for.
  std::vector<std::uint32_t> stamp(nw, 0);
  std::vector<bool> gone(nw, false);
  struct Cand {
    double cost;
    std::uint32_t from, to, sf, st;
    // Together with std::greater this puts the cheapest collapse on top.
    bool operator>(const Cand& o) const { return cost > o.cost; }
  };
  std::priority_queue<Cand, std::vector<Cand>, std::greater<Cand>> heap;
  // The cost of a collapse: the mean squared distance of the vertex left from the planes of
  // every face merged into it.
  auto consider = [&](std::uint32_t a, std::uint32_t b) {
    Quadric q = quad[a];
    q.add(quad[b]);
    const double w = std::max(q.weight, 1.0);
    heap.push({std::max(0.0, q.at(wpos[b])) / w, a, b, stamp[a], stamp[b]});
    heap.push({std::max(0.0, q.at(wpos[a])) / w, b, a, stamp[b], stamp[a]});
  };
  for (const auto& [k, uses] : edge_use) consider(std::uint32_t(k >> 32), std::uint32_t(k & 0xFFFFFFFFu));

  // The mesh's vertex at welded `to` that best stands in for vertex `o` (same normal and colour).
  auto stand_in = [&](std::uint32_t to, std::uint32_t o) {
    std::uint32_t best = members[to][0];
    float best_score = -1e30f;
    for (std::uint32_t c : members[to]) {
      float score = 0;
      if (c < m.normals.size() && o < m.normals.size()) score += glm::dot(m.normals[c], m.normals[o]);
      // The factor 4 lets colour outweigh the normal: a matching normal with colours 0.5 apart
      // scores 1 - 2 = -1 and loses to a perpendicular normal of the same colour at 0.
      if (c < m.colors.size() && o < m.colors.size()) score -= glm::length(m.colors[c] - m.colors[o]) * 4;
      if (c < m.uvs.size() && o < m.uvs.size()) score -= glm::length(m.uvs[c] - m.uvs[o]);
      if (score > best_score) best_score = score, best = c;
    }
    return best;
  };
  auto emit = [&](double cost) {
    Simplified s;
    for (const Tri& tr : tris)
      if (tr.alive) s.indices.insert(s.indices.end(), {tr.o[0], tr.o[1], tr.o[2]});
    s.error = float(std::sqrt(cost));
    levels.push_back(std::move(s));
  };
  std::size_t target = alive / 2;
  double worst = 0;
  // Costs are squared distances, so the limit is squared too: 0.08 on a mesh 10 across allows 0.8,
  // hence 0.64.
  const double limit = double(max_error) * size * double(max_error) * size;
  while (!heap.empty() && target >= min_triangles) {
    const Cand c = heap.top();
    heap.pop();
    if (gone[c.from] || gone[c.to] || stamp[c.from] != c.sf || stamp[c.to] != c.st) continue;
    // The heap is ordered by cost, so nothing left in it can be within the limit either. Progress
    // towards an unfinished level is dropped.
    if (c.cost > limit) break;
    // Only `from` has to be free; a free vertex may still collapse onto a marked one.
    if (edging[c.from]) continue;
    // Moving `from` onto `to` must not turn a remaining triangle over or squash it flat.
    bool ok = true;
    for (std::uint32_t t : around[c.from]) {
      const Tri& tr = tris[t];
      // Triangles that also touch `to` vanish in the collapse, so their shape does not matter.
      if (!tr.alive || tr.w[0] == c.to || tr.w[1] == c.to || tr.w[2] == c.to) continue;
      vec3 p[3], q[3];
      for (int k = 0; k < 3; ++k) p[k] = q[k] = wpos[tr.w[k]], q[k] = tr.w[k] == c.from ? wpos[c.to] : p[k];
      const vec3 before = glm::cross(p[1] - p[0], p[2] - p[0]), after = glm::cross(q[1] - q[0], q[2] - q[0]);
      const float kept = glm::length(after), was = glm::length(before);
      // Checked against the way it faced at first too, so that small turns do not add up.
      if (glm::dot(before, after) <= 0.25f * was * kept || glm::dot(tr.facing, after) <= 0.3f * kept ||
          kept <= 0.02f * was) {
        ok = false;
        break;
      }
    }
    // The candidate is lost for now; the edge is queued again if a later collapse changes one of
    // its ends.
    if (!ok) continue;
    for (std::uint32_t t : around[c.from]) {
      Tri& tr = tris[t];
      if (!tr.alive) continue;
      bool has_to = false;
      for (int k = 0; k < 3; ++k) has_to = has_to || tr.w[k] == c.to;
      if (has_to) {
        tr.alive = false;
        --alive;
        continue;
      }
      for (int k = 0; k < 3; ++k)
        if (tr.w[k] == c.from) tr.w[k] = c.to, tr.o[k] = stand_in(c.to, tr.o[k]);
      around[c.to].push_back(t);
    }
    gone[c.from] = true;
    quad[c.to].add(quad[c.from]);
    // Must come before consider() below: it outdates every queued candidate at `to`, and the new
    // ones have to carry the new count.
    ++stamp[c.to];
    worst = std::max(worst, c.cost);
    // The collapse changed every edge at `to`.
    std::vector<std::uint32_t> next;
    for (std::uint32_t t : around[c.to]) {
      const Tri& tr = tris[t];
      if (!tr.alive) continue;
      for (int k = 0; k < 3; ++k)
        if (tr.w[k] != c.to) next.push_back(tr.w[k]);
    }
    std::sort(next.begin(), next.end());
    // A neighbour usually appears twice, once for each triangle sharing the edge, and would
    // otherwise be queued twice.
    next.erase(std::unique(next.begin(), next.end()), next.end());
    for (std::uint32_t v : next) consider(c.to, v);
    // A collapse can overshoot by a triangle, so the next target comes from the real count: 101
    // aims at 50, is recorded at 49 and then aims at 24.
    if (alive <= target) {
      emit(worst);
      target = alive / 2;
    }
  }
  return levels;
}

}  // namespace eng::mesh
