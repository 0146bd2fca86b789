// The renderer's caches of what it hands to GL: meshes (uploaded with their bounds and
// whether their back faces can be culled) and their coarser versions for when they are small
// on screen; textures; glyph atlases with the outline worked out ahead; text layouts. Entries
// unused for a while, or whose source is gone, are let go.
#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "platform/mesh_builders.h"
#include "platform/renderer_internal.h"

namespace eng {

namespace {

// The texels of a glyph atlas in the rectangle x0, y0, w x h, two bytes each, into `out`
// (rows of `stride` texels, the rectangle's first texel at `at`): red the coverage, green the
// largest coverage within outline_reach (a round reach: |dx|, |dy| <= 2 but not the corners,
// a little more than two texels). The round reach is the greatest of a five-wide run on the
// row and the rows next to it and a three-wide run two rows away.
void derive_glyph_texels(const GlyphAtlas& a, int x0, int y0, int w, int h, std::uint8_t* out, std::size_t stride) {
  static_assert(outline_reach == 2, "the runs below are for a reach of two texels");
  const int aw = a.width, ah = a.height;
  // Runs for the rows y0 - 2 .. y0 + h + 1: run5[r][i], run3[r][i] for texel x0 + i.
  const int rows = h + 4;
  std::vector<std::uint8_t> run5(std::size_t(rows) * std::size_t(w)), run3(run5.size());
  for (int r = 0; r < rows; ++r) {
    const int y = y0 - 2 + r;
    std::uint8_t* r5 = &run5[std::size_t(r) * std::size_t(w)];
    std::uint8_t* r3 = &run3[std::size_t(r) * std::size_t(w)];
    if (y < 0 || y >= ah) {
      std::fill_n(r5, w, std::uint8_t(0));
      std::fill_n(r3, w, std::uint8_t(0));
      continue;
    }
    const std::uint8_t* c = &a.coverage[std::size_t(y) * std::size_t(aw)];
    auto cov = [&](int x) { return x >= 0 && x < aw ? c[x] : std::uint8_t(0); };
    for (int i = 0; i < w; ++i) {
      const int x = x0 + i;
      const std::uint8_t m3 = std::max({cov(x - 1), cov(x), cov(x + 1)});
      r3[i] = m3;
      r5[i] = std::max({m3, cov(x - 2), cov(x + 2)});
    }
  }
  for (int j = 0; j < h; ++j) {
    const int r = j + 2;
    const std::uint8_t* c = &a.coverage[std::size_t(y0 + j) * std::size_t(aw) + std::size_t(x0)];
    std::uint8_t* o = out + std::size_t(j) * stride * 2;
    auto row5 = [&](int k) { return &run5[std::size_t(k) * std::size_t(w)]; };
    auto row3 = [&](int k) { return &run3[std::size_t(k) * std::size_t(w)]; };
    const std::uint8_t *a5 = row5(r - 1), *b5 = row5(r), *c5 = row5(r + 1), *a3 = row3(r - 2), *c3 = row3(r + 2);
    for (int i = 0; i < w; ++i) {
      o[i * 2] = c[i];
      o[i * 2 + 1] = std::max({a5[i], b5[i], c5[i], a3[i], c3[i]});
    }
  }
}

// The next mipmap level of RGBA pixels: each texel the mean of the 2 x 2 above it (the last
// row or column of an odd size is read twice).
void half_size(const std::uint8_t* src, int w, int h, std::vector<std::uint8_t>& out, int nw, int nh) {
  out.resize(std::size_t(nw) * std::size_t(nh) * 4);
  for (int y = 0; y < nh; ++y) {
    const std::uint8_t* r0 = src + std::size_t(std::min(2 * y, h - 1)) * std::size_t(w) * 4;
    const std::uint8_t* r1 = src + std::size_t(std::min(2 * y + 1, h - 1)) * std::size_t(w) * 4;
    std::uint8_t* o = &out[std::size_t(y) * std::size_t(nw) * 4];
    for (int x = 0; x < nw; ++x) {
      const std::size_t a = std::size_t(std::min(2 * x, w - 1)) * 4, b = std::size_t(std::min(2 * x + 1, w - 1)) * 4;
      for (int c = 0; c < 4; ++c) o[x * 4 + c] = std::uint8_t((r0[a + c] + r0[b + c] + r1[a + c] + r1[b + c] + 2) / 4);
    }
  }
}

// Whether a mesh is a closed surface with every triangle wound the same way and facing out
// (the builders' boxes, spheres, tubes...): then nothing sees its inside and its back faces
// need not be drawn. Open shapes (fins, ribbons, quads) are drawn from both sides.
// Vertices at the same place are one (meshes repeat them at seams for their normals).
bool closed_and_outward(const Mesh& m, const std::vector<std::uint32_t>& idx) {
  if (idx.size() < 12) return false;
  std::unordered_map<std::uint64_t, std::uint32_t> weld;
  std::vector<std::uint32_t> id(m.positions.size());
  auto key = [](vec3 p) {
    auto q = [](float v) { return std::uint64_t(std::int64_t(std::lround(v * 4096.0f)) & 0x1FFFFF); };
    return q(p.x) | q(p.y) << 21 | q(p.z) << 42;
  };
  for (std::size_t i = 0; i < m.positions.size(); ++i)
    id[i] = weld.emplace(key(m.positions[i]), std::uint32_t(weld.size())).first->second;
  std::vector<std::uint64_t> edges;  // directed, welded
  edges.reserve(idx.size());
  vec3 centre(0);
  for (const vec3& p : m.positions) centre += p;
  centre /= float(std::max<std::size_t>(m.positions.size(), 1));
  double volume = 0;
  for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
    const std::uint32_t a = id[idx[t]], b = id[idx[t + 1]], c = id[idx[t + 2]];
    if (a == b || b == c || a == c) continue;  // collapsed at a pole: covers nothing
    edges.push_back(std::uint64_t(a) << 32 | b);
    edges.push_back(std::uint64_t(b) << 32 | c);
    edges.push_back(std::uint64_t(c) << 32 | a);
    const vec3 p0 = m.positions[idx[t]] - centre, p1 = m.positions[idx[t + 1]] - centre,
               p2 = m.positions[idx[t + 2]] - centre;
    volume += double(glm::dot(p0, glm::cross(p1, p2)));
  }
  if (volume <= 0) return false;
  std::sort(edges.begin(), edges.end());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (i > 0 && edges[i] == edges[i - 1]) return false;  // an edge used twice the same way
    const std::uint64_t rev = (edges[i] & 0xFFFFFFFFu) << 32 | edges[i] >> 32;
    if (!std::binary_search(edges.begin(), edges.end(), rev)) return false;  // a border: open
  }
  return true;
}

void free_coarse(GpuMesh& m) {
  for (GpuMesh::Coarse& c : m.coarse) {
    gl::api.DeleteBuffers(1, &c.ibo);
    gl::api.DeleteVertexArrays(1, &c.vao);
  }
  m.coarse.clear();
}

void bind_vertex_layout(GLuint vbo) {
  auto& g = gl::api;
  g.BindBuffer(GL_ARRAY_BUFFER, vbo);
  const GLsizei stride = 12 * sizeof(float);
  g.EnableVertexAttribArray(0);
  g.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  g.EnableVertexAttribArray(1);
  g.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
  g.EnableVertexAttribArray(2);
  g.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
  g.EnableVertexAttribArray(3);
  g.VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(40));
}

}  // namespace

void GlRenderer::Impl::free_mesh(GpuMesh& m) {
  if (m.vbo) gl::api.DeleteBuffers(1, &m.vbo);
  if (m.ibo) gl::api.DeleteBuffers(1, &m.ibo);
  if (m.vao) gl::api.DeleteVertexArrays(1, &m.vao);
  free_coarse(m);
  m.vao = m.vbo = m.ibo = 0;
}

GpuMesh* GlRenderer::Impl::mesh(const std::shared_ptr<Mesh>& m) {
  auto& g = gl::api;
  // Nearly always there already: the lookup is inlined, where operator[] would be a call.
  const auto found = meshes.find(m.get());
  GpuMesh& gm = found != meshes.end() ? found->second : meshes[m.get()];
  if (gm.src.lock() != m) {  // a new mesh at a freed one's address
    free_mesh(gm);
    gm = GpuMesh{};
    gm.src = m;
  }
  gm.used = frame;
  if (gm.vao && gm.version == m->version) return &gm;
  const std::size_t n = m->positions.size();
  std::vector<float>& data = vertex_scratch;
  data.resize(n * 12);
  for (std::size_t i = 0; i < n; ++i) {
    float* d = &data[i * 12];
    const vec3 p = m->positions[i];
    const vec3 nr = i < m->normals.size() ? m->normals[i] : vec3(0, 0, -1);
    const vec4 c = i < m->colors.size() ? m->colors[i] : vec4(1);
    const vec2 uv = i < m->uvs.size() ? m->uvs[i] : vec2(0);
    d[0] = p.x, d[1] = p.y, d[2] = p.z, d[3] = nr.x, d[4] = nr.y, d[5] = nr.z;
    d[6] = c.x, d[7] = c.y, d[8] = c.z, d[9] = c.w, d[10] = uv.x, d[11] = uv.y;
  }
  auto bounds = [&] {
    vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const vec3& p : m->positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
    gm.center = n ? (lo + hi) * 0.5f : vec3(0);
    gm.radius = n ? glm::length(hi - lo) * 0.5f : 0;
    gm.extent = n ? hi - lo : vec3(0);
    return std::pair(lo, hi);
  };
  if (gm.vao && n == gm.vertex_count && m->indices == gm.src_indices) {
    // Only the vertices moved: rewritten in place (fresh storage every frame costs more in
    // page faults than it saves), the rest stays.
    g.BindBuffer(GL_ARRAY_BUFFER, gm.vbo);
    g.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(data.size() * sizeof(float)), data.data());
    gm.version = m->version;
    bounds();
    return &gm;
  }
  if (!gm.vao) {
    g.GenVertexArrays(1, &gm.vao);
    g.GenBuffers(1, &gm.vbo);
    g.GenBuffers(1, &gm.ibo);
    g.BindVertexArray(gm.vao);
    bind_vertex_layout(gm.vbo);
    g.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ibo);
  } else {
    g.BindVertexArray(gm.vao);
    g.BindBuffer(GL_ARRAY_BUFFER, gm.vbo);
  }
  const GLenum usage = gm.version ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;  // re-uploaded once: expect more
  g.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), usage);
  // Indices past the vertex count would read outside the buffer: drop such triangles.
  std::vector<std::uint32_t> idx;
  idx.reserve(m->indices.size());
  for (std::size_t i = 0; i + 2 < m->indices.size(); i += 3)
    if (m->indices[i] < n && m->indices[i + 1] < n && m->indices[i + 2] < n)
      idx.insert(idx.end(), {m->indices[i], m->indices[i + 1], m->indices[i + 2]});
  g.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), usage);
  g.BindVertexArray(0);
  gm.count = GLsizei(idx.size());
  gm.version = m->version;
  gm.src_indices = m->indices;
  gm.vertex_count = n;
  gm.closed = closed_and_outward(*m, idx);
  bounds();
  free_coarse(gm);
  gm.coarse_pending = idx.size() / 3 >= lod_min_triangles && idx.size() / 3 <= lod_max_triangles;
  return &gm;
}

// Builds the coarser versions of a mesh (a few milliseconds for a few thousand triangles:
// a frame builds those of a limited number of triangles, the rest are drawn full until
// their turn).
void GlRenderer::Impl::build_coarse(GpuMesh& gm, const Mesh& m) {
  auto& g = gl::api;
  gm.coarse_pending = false;
  coarse_budget -= std::int64_t(gm.count / 3);
  const GLenum usage = GL_STATIC_DRAW;
  {
    std::size_t shown = std::size_t(gm.count);
    for (mesh::Simplified& level : mesh::simplify_levels(m)) {
      if (level.indices.size() * 10 > shown * 8) continue;  // not worth a draw of its own
      GpuMesh::Coarse c;
      g.GenVertexArrays(1, &c.vao);
      g.GenBuffers(1, &c.ibo);
      g.BindVertexArray(c.vao);
      bind_vertex_layout(gm.vbo);
      g.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, c.ibo);
      g.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(level.indices.size() * 4), level.indices.data(), usage);
      g.BindVertexArray(0);
      c.count = GLsizei(level.indices.size());
      c.error = level.error;
      shown = level.indices.size();
      gm.coarse.push_back(c);
    }
  }
  g.BindVertexArray(0);
}

// this frame; an entry left by a freed texture at the same address starts afresh.
GpuTexture* GlRenderer::Impl::texture_entry(const std::shared_ptr<Texture>& t) {
  if (!t || t->width <= 0 || t->height <= 0 || t->rgba.size() < std::size_t(t->width) * t->height * 4) return nullptr;
  const auto found = textures.find(t.get());  // as in mesh()
  GpuTexture& gt = found != textures.end() ? found->second : textures[t.get()];
  if (gt.src.lock() != t) {
    if (gt.id) gl::api.DeleteTextures(1, &gt.id);
    gt = GpuTexture{};
    gt.src = t;
  }
  gt.used = frame;
  return &gt;
}

GLuint GlRenderer::Impl::texture(const std::shared_ptr<Texture>& t, bool mipmaps) {
  GpuTexture* entry = texture_entry(t);
  if (!entry) return white;
  GpuTexture& gt = *entry;
  if (gt.id && gt.version == t->version) return gt.id;
  auto& g = gl::api;
  if (!gt.id) g.GenTextures(1, &gt.id);
  g.BindTexture(GL_TEXTURE_2D, gt.id);
  g.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const bool same_size = gt.w == t->width && gt.h == t->height && gt.version != 0;
  auto send = [&](int level, int w, int h, const std::uint8_t* px) {
    if (same_size)
      g.TexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px);
    else
      g.TexImage2D(GL_TEXTURE_2D, level, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  };
  send(0, t->width, t->height, t->rgba.data());
  g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (mipmaps) {
    // The smaller levels are averaged here rather than by GenerateMipmap: software GL builds
    // (and keeps) a blit shader for it, tens of milliseconds and megabytes on the first frame.
    std::vector<std::uint8_t> above, below;
    int w = t->width, h = t->height;
    const std::uint8_t* src = t->rgba.data();
    for (int level = 1; w > 1 || h > 1; ++level) {
      const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
      half_size(src, w, h, below, nw, nh);
      send(level, nw, nh, below.data());
      std::swap(above, below);
      src = above.data();
      w = nw, h = nh;
    }
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  gt.w = t->width;
  gt.h = t->height;
  gt.version = t->version;
  return gt.id;
}

// A glyph atlas with the outline worked out ahead (see derive_glyph_texels): outlined text
// takes one texture tap per pixel. Only the glyphs that came since the last upload are sent
// (the rectangle round them); an atlas that grew or was emptied is sent whole.
GLuint GlRenderer::Impl::glyph_texture(const std::shared_ptr<const GlyphAtlas>& a) {
  if (!a || a->width <= 0 || a->height <= 0 || a->coverage.size() < std::size_t(a->width) * std::size_t(a->height))
    return white;  // nothing rasterised yet: no glyph reads it
  const auto found = glyph_atlases.find(a.get());
  GpuGlyphAtlas& gt = found != glyph_atlases.end() ? found->second : glyph_atlases[a.get()];
  if (gt.src.lock() != a) {  // a new atlas at a freed one's address
    if (gt.id) {
      flush_ui();  // text still to be drawn from the old one
      gl::api.DeleteTextures(1, &gt.id);
    }
    gt = GpuGlyphAtlas{};
    gt.src = a;
  }
  if (gt.id && gt.version == a->version) return gt.id;
  auto& g = gl::api;
  const int w = a->width, h = a->height;
  const bool whole = !gt.id || gt.w != w || gt.h != h || gt.version < a->remade;
  // The UI's text still to be drawn reads the atlas as it is (its uvs are fractions of its
  // size): drawn first. New glyphs alone change nothing it reads.
  if (whole && gt.id) flush_ui();
  if (!gt.id) g.GenTextures(1, &gt.id);
  g.BindTexture(GL_TEXTURE_2D, gt.id);
  g.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  auto inside = [&](const GlyphAtlas::Box& b) { return b.x >= 0 && b.y >= 0 && b.x + b.w <= w && b.y + b.h <= h; };
  if (whole) {
    upload_scratch.assign(std::size_t(w) * std::size_t(h) * 2, 0);
    for (const GlyphAtlas::Box& b : a->boxes)
      if (inside(b))
        derive_glyph_texels(*a, b.x, b.y, b.w, b.h, &upload_scratch[(std::size_t(b.y) * std::size_t(w) + b.x) * 2],
                            std::size_t(w));
    g.TexImage2D(GL_TEXTURE_2D, 0, GL_RG8, w, h, 0, GL_RG, GL_UNSIGNED_BYTE, upload_scratch.data());
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  } else {
    // The boxes come in order: the new ones are at the end. One rectangle round them all (they
    // sit at the pen, on a row or two), derived afresh from the coverage, neighbours included.
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (auto it = a->boxes.rbegin(); it != a->boxes.rend() && it->version > gt.version; ++it)
      if (inside(*it)) {
        x0 = std::min(x0, it->x), y0 = std::min(y0, it->y);
        x1 = std::max(x1, it->x + it->w), y1 = std::max(y1, it->y + it->h);
      }
    if (x0 < x1 && y0 < y1) {
      const int rw = x1 - x0, rh = y1 - y0;
      upload_scratch.resize(std::size_t(rw) * std::size_t(rh) * 2);
      derive_glyph_texels(*a, x0, y0, rw, rh, upload_scratch.data(), std::size_t(rw));
      g.TexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, rw, rh, GL_RG, GL_UNSIGNED_BYTE, upload_scratch.data());
    }
  }
  // The scratch is an upload's worth; a whole atlas's is not kept past it.
  if (upload_scratch.capacity() > std::size_t(w) * 2 * 64) std::vector<std::uint8_t>().swap(upload_scratch);
  gt.w = w;
  gt.h = h;
  gt.version = a->version;
  return gt.id;
}

const TextLayout& GlRenderer::Impl::text_layout(const std::string& text, float px, const TextBox& box) {
  std::string key = fmt::format("{}|{:.2f}|{:.1f}|{:.1f}|{}|{}|{:.2f}|{}", text, px, box.width, box.height,
                                int(box.halign), int(box.valign), box.line_spacing, box.wrap);
  auto it = text_cache.find(key);
  FontSystem& fs = FontSystem::instance();
  if (it != text_cache.end()) {
    it->second.used = frame;
    // The atlas was started again since: lay out anew.
    if (fs.atlas_generation(it->second.layout.bucket) != it->second.layout.atlas_generation)
      it->second.layout = fs.layout(text, px, box);
    return it->second.layout;
  }
  CachedText ct;
  ct.layout = fs.layout(text, px, box);
  ct.used = frame;
  return text_cache.emplace(std::move(key), std::move(ct)).first->second.layout;
}

void GlRenderer::Impl::drop_unused() {
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (it->second.src.expired() || frame - it->second.used > keep_unused_frames) {
      free_mesh(it->second);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures.begin(); it != textures.end();) {
    if (it->second.src.expired() || frame - it->second.used > keep_unused_frames) {
      gl::api.DeleteTextures(1, &it->second.id);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = text_cache.begin(); it != text_cache.end();) {
    if (frame - it->second.used > keep_unused_frames)
      it = text_cache.erase(it);
    else
      ++it;
  }
}

}  // namespace eng
