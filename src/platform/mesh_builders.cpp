#include "platform/mesh_builders.h"

#include <algorithm>
#include <cmath>

namespace eng::mesh {

namespace {

constexpr float pi = 3.14159265358979f;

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

std::shared_ptr<Mesh> done(std::shared_ptr<Mesh> m) {
  orient_to_normals(*m);
  return m;
}

void quad_face(Mesh& m, vec3 c, vec3 u, vec3 v, vec3 n) {
  const std::uint32_t a = add_vertex(m, c - u - v, n, {0, 1});
  const std::uint32_t b = add_vertex(m, c + u - v, n, {1, 1});
  const std::uint32_t d = add_vertex(m, c + u + v, n, {1, 0});
  const std::uint32_t e = add_vertex(m, c - u + v, n, {0, 0});
  tri(m, a, b, d);
  tri(m, a, d, e);
}

}  // namespace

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
    for (int j = 0; j <= segments; ++j) {
      const float ph = 2 * pi * float(j) / float(segments);
      const vec3 unit{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
      const vec3 n = glm::normalize(unit / glm::max(r, vec3(1e-6f)));
      add_vertex(*m, unit * r, n, {float(j) / float(segments), float(i) / float(rings)});
    }
  }
  const int row = segments + 1;
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      const std::uint32_t a = std::uint32_t(i * row + j), b = a + 1, c = a + std::uint32_t(row), d = c + 1;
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
    const std::uint32_t a = std::uint32_t(2 * j), b = a + 1, c = a + 2, d = a + 3;
    tri(*m, a, c, b);
    tri(*m, b, c, d);
  }
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap ? h : -h;
    const vec3 n{0, cap ? 1.0f : -1.0f, 0};
    const std::uint32_t centre = add_vertex(*m, {0, y, 0}, n, {0.5f, 0.5f});
    for (int j = 0; j <= segments; ++j) {
      const float a = 2 * pi * float(j) / float(segments);
      add_vertex(*m, {std::cos(a) * radius, y, std::sin(a) * radius}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int j = 0; j < segments; ++j) tri(*m, centre, centre + 1 + std::uint32_t(j), centre + 2 + std::uint32_t(j));
  }
  return done(m);
}

std::shared_ptr<Mesh> cone(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>();
  segments = std::max(segments, 3);
  const float slope = radius / std::max(height, 1e-6f);
  for (int j = 0; j <= segments; ++j) {
    const float a = 2 * pi * float(j) / float(segments);
    const vec3 n = glm::normalize(vec3(std::cos(a), slope, std::sin(a)));
    add_vertex(*m, {std::cos(a) * radius, 0, std::sin(a) * radius}, n, {float(j) / float(segments), 1});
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
    add_vertex(*m, {std::cos(a) * radius, std::sin(a) * radius, 0}, n, {0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a)});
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
  for (std::size_t i = 0; i < m->positions.size(); ++i) m->colors[i] = m->positions[i].y > 0 ? top : bottom;
  return done(m);
}

std::shared_ptr<Mesh> gradient_quad(vec2 size, vec4 top, vec4 middle, vec4 bottom) {
  auto m = std::make_shared<Mesh>();
  const vec3 n{0, 0, -1};
  const vec2 h = size * 0.5f;
  const vec4 cols[3] = {bottom, middle, top};
  for (int row = 0; row < 3; ++row) {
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
  radius = std::clamp(radius, 0.0f, std::min(h.x, h.y));
  corner_segments = std::max(corner_segments, 1);
  const vec3 n{0, 0, -1};
  const std::uint32_t centre = add_vertex(*m, {0, 0, 0}, n, {0.5f, 0.5f});
  const vec2 corners[4] = {{h.x - radius, h.y - radius}, {-h.x + radius, h.y - radius}, {-h.x + radius, -h.y + radius}, {h.x - radius, -h.y + radius}};
  for (int c = 0; c < 4; ++c)
    for (int s = 0; s <= corner_segments; ++s) {
      const float a = pi * 0.5f * (float(c) + float(s) / float(corner_segments));
      const vec2 p = corners[c] + vec2(std::cos(a), std::sin(a)) * radius;
      add_vertex(*m, {p.x, p.y, 0}, n, {p.x / size.x + 0.5f, 0.5f - p.y / size.y});
    }
  const std::uint32_t ring = std::uint32_t(4 * (corner_segments + 1));
  for (std::uint32_t i = 0; i < ring; ++i) tri(*m, centre, centre + 1 + i, centre + 1 + (i + 1) % ring);
  return done(m);
}

namespace {
// Frame along a spine: tangent, and the side and up axes of its cross-section.
void spine_frame(const std::vector<TubeSection>& s, std::size_t i, vec3& t, vec3& side, vec3& up) {
  const vec3 a = s[i == 0 ? 0 : i - 1].center, b = s[std::min(i + 1, s.size() - 1)].center;
  t = b - a;
  if (glm::length(t) < 1e-6f) t = {1, 0, 0};
  t = glm::normalize(t);
  vec3 ref{0, 1, 0};
  if (std::abs(glm::dot(ref, t)) > 0.95f) ref = {0, 0, 1};
  side = glm::normalize(glm::cross(t, ref));
  up = glm::normalize(glm::cross(side, t));
}
}  // namespace

std::shared_ptr<Mesh> tube(const std::vector<TubeSection>& spine, int sides) {
  auto m = std::make_shared<Mesh>();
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

void orient_to_normals(Mesh& m) {
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    std::uint32_t& a = m.indices[t];
    std::uint32_t& b = m.indices[t + 1];
    const std::uint32_t c = m.indices[t + 2];
    if (a >= m.positions.size() || b >= m.positions.size() || c >= m.positions.size()) continue;
    const vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    vec3 n(0);
    if (a < m.normals.size() && b < m.normals.size() && c < m.normals.size()) n = m.normals[a] + m.normals[b] + m.normals[c];
    if (glm::dot(face, n) < 0) std::swap(a, b);
  }
  m.touch();
}

void set_color(Mesh& m, vec4 c) {
  m.colors.assign(m.positions.size(), c);
  m.touch();
}

void append(Mesh& m, const Mesh& o, const glm::mat4& xf) {
  const std::uint32_t base = std::uint32_t(m.positions.size());
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(xf)));
  const bool m_colors = !m.colors.empty() || !o.colors.empty();
  const bool m_uvs = !m.uvs.empty() || !o.uvs.empty();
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

}  // namespace eng::mesh
