#include "platform/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/camera.h"
#include "platform/gl_api.h"
#include "platform/gl_util.h"
#include "platform/imgui.h"
#include "platform/log.h"
#include "platform/mesh_builders.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace eng {

namespace {

// ---- shaders ----

// Meshes: one source, four programs (lit or not, textured or not), so no pixel pays for a
// branch it does not take. Lighting is worked out per vertex: the meshes are finely divided
// and the light is soft, so it looks the same, and software GL (phones' low end, the
// offscreen driver) spends its time on vertices instead of on every pixel. Everything is
// highp: software GL emulates mediump slowly.
const char* mesh_vs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_nrm;
layout(location = 2) in vec4 a_col;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_vp;
uniform mat4 u_model;
uniform vec4 u_color;
#ifdef LIT
uniform mat3 u_nrm;
uniform vec3 u_light_dir;
uniform vec3 u_light_col;
uniform vec3 u_ambient;
uniform vec3 u_rim_col;
uniform float u_rim;
uniform float u_spec;
uniform vec3 u_eye;
#endif
out vec4 v_col;
#ifdef TEX
out vec2 v_uv;
#ifdef LIT
out vec3 v_light;
out vec3 v_add;
#endif
#endif
void main() {
  vec4 wp = u_model * vec4(a_pos, 1.0);
  vec4 base = a_col * u_color;
#ifdef LIT
  vec3 n = normalize(u_nrm * a_nrm);
  vec3 v = normalize(u_eye - wp.xyz);
  float nv = dot(n, v);
  if (nv < 0.0) {  // light the side that faces the viewer
    n = -n;
    nv = -nv;
  }
  // Soft wrap-around light, a rim toward the silhouette, a small highlight.
  float wrap = clamp(dot(n, u_light_dir) * 0.6 + 0.4, 0.0, 1.0);
  float r1 = 1.0 - min(nv, 1.0);
  float h = max(dot(n, normalize(u_light_dir + v)), 0.0);
  float h2 = h * h, h4 = h2 * h2, h8 = h4 * h4, h16 = h8 * h8;
  vec3 light = u_ambient + u_light_col * wrap;
  vec3 add = u_rim_col * (r1 * r1 * r1 * u_rim) + vec3(h16 * h16 * h8 * u_spec);
#ifdef TEX
  v_light = light;
  v_add = add;
  v_col = base;
#else
  v_col = vec4(base.rgb * light + add, base.a);
#endif
#else
  v_col = base;
#endif
#ifdef TEX
  v_uv = a_uv;
#endif
  gl_Position = u_vp * wp;
}
)";

const char* mesh_fs = R"(
precision highp float;
in vec4 v_col;
#ifdef TEX
in vec2 v_uv;
uniform sampler2D u_tex;
#ifdef LIT
in vec3 v_light;
in vec3 v_add;
#endif
#endif
uniform vec3 u_emission;
#ifdef TINT
uniform vec4 u_tint;
#endif
out vec4 o_col;
void main() {
#ifdef TEX
  vec4 base = v_col * texture(u_tex, v_uv);
#ifdef LIT
  base.rgb = base.rgb * v_light + v_add;
#endif
#else
  vec4 base = v_col;
#endif
  o_col = vec4(base.rgb + u_emission, base.a);
#ifdef TINT
  o_col.rgb = clamp(o_col.rgb, 0.0, 1.0) * u_tint.a + u_tint.rgb;
#endif
}
)";

// Glyphs (atlas coverage; outlined ones read the coverage grown by the outline's reach from
// the atlas's green, worked out when the atlas is uploaded) and soft round particles, each
// its own program: software GL runs both sides of a branch for every pixel. The BEHIND
// versions also hide what lies behind the backdrop's picture.
//
// The TINT versions of the scene's programs (meshes and sprites) fold in a
// full-screen cover that the UI lays over the scene: out = colour * u_tint.a + u_tint.rgb
// (u_tint.rgb is zero for additive draws), so the cover itself is never drawn. Blending is
// linear, so this is the same picture, except where additive light would have been clipped
// at white before the cover dimmed it.
const char* sprite_vs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_col;
uniform mat4 u_mvp;
out vec2 v_uv;
out vec4 v_col;
void main() {
  v_uv = a_uv;
  v_col = a_col;
  gl_Position = u_mvp * vec4(a_pos, 1.0);
}
)";

const char* sprite_fs = R"(
precision highp float;
in vec2 v_uv;
in vec4 v_col;
uniform sampler2D u_tex;
#ifdef OUTLINE
uniform vec4 u_outline;
#endif
#ifdef BEHIND
uniform sampler2D u_depth;
#endif
#ifdef TINT
uniform vec4 u_tint;
#endif
out vec4 o_col;
void main() {
#ifdef BEHIND
  // Hidden by the backdrop's picture where its depth is nearer.
  if (gl_FragCoord.z > texelFetch(u_depth, ivec2(gl_FragCoord.xy), 0).r) discard;
#endif
#ifdef PARTICLE
  vec2 p = v_uv * 2.0 - 1.0;
  float r2 = dot(p, p);
  if (r2 >= 1.0) discard;
  float a = 1.0 - r2;
  o_col = vec4(v_col.rgb, v_col.a * a * a);
#elif defined(OUTLINE)
  vec2 cm = texture(u_tex, v_uv).rg;  // coverage, and coverage grown by the outline's reach
  vec3 rgb = mix(u_outline.rgb, v_col.rgb, cm.r);
  o_col = vec4(rgb, max(cm.r, cm.g * u_outline.a) * v_col.a);
#else
  o_col = vec4(v_col.rgb, v_col.a * texture(u_tex, v_uv).a);
#endif
#ifdef TINT
  o_col.rgb = clamp(o_col.rgb, 0.0, 1.0) * u_tint.a + u_tint.rgb;
#endif
}
)";

// UI rectangles: rounded corners by a distance field, soft edges for shadows, fill modes.
// A rectangle's corners, or the eight cells of a frame round a hole: a_stop picks one of the
// four x and four y stops (outer edge, hole's edge, hole's other edge, outer edge).
const char* ui_vs = R"(
layout(location = 0) in vec2 a_stop;
uniform vec2 u_screen;
uniform vec4 u_xs;
uniform vec4 u_ys;
uniform vec2 u_center;
out vec2 v_local;
void main() {
  vec2 p = vec2(u_xs[int(a_stop.x)], u_ys[int(a_stop.y)]);
  v_local = p - u_center;
  gl_Position = vec4(p / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* ui_fs = R"(
precision highp float;
in vec2 v_local;
uniform vec2 u_half;
uniform float u_radius;
uniform float u_soft;
uniform vec4 u_color;
#ifdef TEX
uniform sampler2D u_tex;
uniform vec4 u_uv;
#endif
#ifdef FILL
uniform int u_fill;
uniform float u_fill_amount;
uniform float u_fill_reverse;
#endif
#ifdef BORDER
uniform float u_border;
uniform vec4 u_border_color;
#endif
out vec4 o_col;
float sd_round_rect(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  float d = sd_round_rect(v_local, u_half, u_radius);
  float cov = clamp(0.5 - d / u_soft, 0.0, 1.0);
  if (cov <= 0.0) discard;
  vec2 t = (v_local + u_half) / (2.0 * u_half);
#ifdef FILL
  if (u_fill == 1) {
    float x = u_fill_reverse > 0.5 ? 1.0 - t.x : t.x;
    if (u_fill_amount <= 0.0 || x > u_fill_amount) discard;
  } else if (u_fill == 2) {
    float y = u_fill_reverse > 0.5 ? 1.0 - t.y : t.y;
    if (u_fill_amount <= 0.0 || y > u_fill_amount) discard;
  } else if (u_fill == 3) {
    float f = atan(v_local.x, v_local.y) / 6.2831853;
    if (u_fill_reverse > 0.5) f = -f;
    f = fract(f + 1.0);
    if (u_fill_amount <= 0.0 || f > u_fill_amount) discard;
  }
#endif
  vec4 c = u_color;
#ifdef TEX
  c *= texture(u_tex, mix(u_uv.xy, u_uv.zw, vec2(t.x, 1.0 - t.y)));
#endif
#ifdef BORDER
  float inner = clamp(0.5 - (d + u_border), 0.0, 1.0);
  c = mix(u_border_color, c, inner);
#endif
  o_col = vec4(c.rgb, c.a * cov);
}
)";

// The flat inside of a UI rectangle, in one premultiplied colour (see draw_rect).
const char* ui_plain_fs = R"(
precision highp float;
uniform vec4 u_color;
out vec4 o_col;
void main() { o_col = u_color; }
)";

// The backdrop's picture over the whole view, texel for pixel.
const char* picture_vs = R"(
layout(location = 0) in vec2 a_corner;
out vec2 v_uv;
void main() {
  v_uv = a_corner;
  gl_Position = vec4(a_corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* picture_fs = R"(
precision highp float;
in vec2 v_uv;
uniform sampler2D u_tex;
out vec4 o_col;
void main() { o_col = texture(u_tex, v_uv); }
)";

// Meshes with this many triangles get coarser versions for when they are small on screen
// (building them takes a moment; bigger meshes are backdrops and scenery, drawn full).
constexpr std::size_t lod_min_triangles = 96, lod_max_triangles = 12000;
// A coarser version is drawn when its surface lies within this many pixels of the full one
// and it keeps this many triangles for each pixel of the mesh's size on screen (enough for
// the bends of long bodies and for the shading, which is worked out at the vertices).
constexpr float lod_error_px = 1.0f;
constexpr float lod_triangles_per_px = 0.4f;

struct GpuMesh {
  std::weak_ptr<Mesh> src;
  std::uint64_t version = 0;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  // Coarser versions for when the mesh is small on screen (same vertices, fewer triangles),
  // finest first.
  struct Coarse {
    GLuint vao = 0, ibo = 0;
    GLsizei count = 0;
    float error = 0;  // how far its surface lies from the full one, in the mesh's units
  };
  std::vector<Coarse> coarse;
  bool coarse_pending = false;  // to be built when there is time
  std::int64_t used = 0;
  // The source's indices and vertex count at the last full upload: a mesh that changes only
  // its vertices (bent every frame) keeps its checks, its coarse version and its index buffer.
  std::vector<std::uint32_t> src_indices;
  std::size_t vertex_count = 0;
  bool closed = false;  // a closed, consistently wound surface facing out: its back faces can be culled
  vec3 center{0};       // bounding sphere in the mesh's space, for skipping what the camera cannot see
  float radius = 0;
  vec3 extent{0};  // size of the bounding box
};

struct GpuTexture {
  std::weak_ptr<Texture> src;
  std::uint64_t version = 0;
  GLuint id = 0;
  int w = 0, h = 0;
  std::int64_t used = 0;
  // Glyph atlases: what was uploaded (coverage, the coverage grown by the outline, and
  // coverage again in alpha), so a change re-derives only the rows that changed.
  std::vector<std::uint8_t> glyphs;
};

// Text outlines reach this many atlas texels past the glyph (about two pixels on screen: the
// buckets are close enough to the sizes drawn).
constexpr int outline_reach = 2;

// Glyph atlas rows y0..y1 (inclusive) into `out`: red the coverage, green the largest
// coverage within outline_reach (a round reach, a little more than two texels), alpha the
// coverage.
void derive_glyph_rows(const Texture& t, std::vector<std::uint8_t>& out, int y0, int y1) {
  const int w = t.width, h = t.height;
  auto cov = [&](int x, int y) { return t.rgba[(std::size_t(y) * w + x) * 4 + 3]; };
  auto empty_row = [&](int y) {
    for (int x = 0; x < w; ++x)
      if (cov(x, y)) return false;
    return true;
  };
  std::vector<bool> empty(std::size_t(h), false);  // most of an atlas is still free
  for (int y = std::max(y0 - outline_reach, 0); y <= std::min(y1 + outline_reach, h - 1); ++y) empty[y] = empty_row(y);
  for (int y = std::max(y0, 0); y <= std::min(y1, h - 1); ++y) {
    bool blank = true;
    for (int yy = std::max(y - outline_reach, 0); yy <= std::min(y + outline_reach, h - 1); ++yy)
      blank = blank && empty[yy];
    if (blank) {
      std::fill_n(out.begin() + std::ptrdiff_t(std::size_t(y) * w * 4), std::size_t(w) * 4, std::uint8_t(0));
      continue;
    }
    for (int x = 0; x < w; ++x) {
      std::uint8_t m = 0;
      for (int dy = -outline_reach; dy <= outline_reach; ++dy) {
        const int yy = y + dy;
        if (yy < 0 || yy >= h) continue;
        for (int dx = -outline_reach; dx <= outline_reach; ++dx) {
          const int xx = x + dx;
          if (xx < 0 || xx >= w || dx * dx + dy * dy > 5) continue;
          m = std::max(m, cov(xx, yy));
        }
      }
      std::uint8_t* o = &out[(std::size_t(y) * w + x) * 4];
      o[0] = cov(x, y), o[1] = m, o[2] = 0, o[3] = cov(x, y);
    }
  }
}

struct SpriteVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
};

constexpr std::int64_t keep_unused_frames = 120;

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

glm::mat4 screen_ortho(vec2 screen) { return glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1.0f, 1.0f); }

// What the backdrop's picture shows: the view and every mesh drawn into it, as they were.
struct BakedDraw {
  std::shared_ptr<Mesh> mesh;
  std::uint64_t mesh_version = 0;
  std::shared_ptr<Texture> texture;
  std::uint64_t texture_version = 0;
  glm::mat4 model{1};
  vec4 color{1}, emission{0};
  BlendMode blend = BlendMode::opaque;
  bool lit = false, cast_depth = false;
  bool operator==(const BakedDraw&) const = default;
};
struct BakeKey {
  glm::mat4 vp{0};
  vec4 clear{0};
  vec4 cover{0};  // the full-screen cover folded in (colour, alpha), none when zero
  vec2 screen{0};
  std::array<float, 14> light{};
  std::vector<BakedDraw> draws;
  bool operator==(const BakeKey&) const = default;
};

}  // namespace

struct GlRenderer::Impl {
  RendererConfig cfg;
  gl::Program meshes_prog[8];  // [tinted * 4 + lit * 2 + textured]
  // [shape + behind * 3 + tinted * 6]: shape 0 text, 1 outlined text, 2 particle.
  gl::Program sprite[12];
  gl::Program ui_prog[8];  // [textured | filled << 1 | bordered << 2]
  gl::Program ui_plain;
  BlendMode blend_now = BlendMode::opaque;
  GLuint quad_vao = 0, quad_vbo = 0;
  GLuint ui_vao = 0, ui_vbo = 0;
  GLuint dyn_vao = 0, dyn_vbo = 0;
  GLuint white = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Texture*, GpuTexture> textures;
  GLuint msaa_fbo = 0, msaa_color = 0, msaa_depth = 0;
  // The backdrop's picture (colour texture and depth), what it shows and what the previous
  // frame would have drawn into it.
  gl::Program picture_prog;
  GLuint picture_fbo = 0, picture_tex = 0, picture_depth = 0;
  int picture_w = 0, picture_h = 0;
  bool picture_valid = false, picture_failed = false;
  BakeKey picture_key, last_key;
  std::unordered_map<const GameObject*, bool> backdrop_memo;
  int msaa_w = 0, msaa_h = 0, samples = 0;
  std::int64_t frame = 0;
  // The ends of the last two frames handed to GL. A frame waits for the one before the
  // previous: GL works on one frame while the next is prepared, and a slow driver (software
  // GL queues whole frames) never falls further behind than that.
  GLsync frame_done[2] = {nullptr, nullptr};
  vec2 screen{1, 1};
  RenderStats* stats = nullptr;
  std::vector<SpriteVertex> verts;
  std::vector<float> vertex_scratch;
  std::int64_t coarse_budget = 0;  // triangles whose coarser versions may still be built this frame

  struct CachedText {
    TextLayout layout;
    std::int64_t used = 0;
  };
  std::unordered_map<std::string, CachedText> text_cache;

  ~Impl() {
    for (auto& [k, m] : meshes) free_mesh(m);
    for (auto& [k, t] : textures) gl::api.DeleteTextures(1, &t.id);
    if (white) gl::api.DeleteTextures(1, &white);
    if (quad_vbo) gl::api.DeleteBuffers(1, &quad_vbo);
    if (ui_vbo) gl::api.DeleteBuffers(1, &ui_vbo);
    if (ui_vao) gl::api.DeleteVertexArrays(1, &ui_vao);
    if (quad_vao) gl::api.DeleteVertexArrays(1, &quad_vao);
    if (dyn_vbo) gl::api.DeleteBuffers(1, &dyn_vbo);
    if (dyn_vao) gl::api.DeleteVertexArrays(1, &dyn_vao);
    free_msaa();
    free_picture();
    for (GLsync& f : frame_done)
      if (f) gl::api.DeleteSync(f);
  }

  void wait_for_frame_before_last() {
    GLsync& f = frame_done[frame % 2];
    if (!f) return;
    gl::api.ClientWaitSync(f, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
    gl::api.DeleteSync(f);
    f = nullptr;
  }
  void mark_frame_end() { frame_done[frame % 2] = gl::api.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0); }

  static void free_coarse(GpuMesh& m) {
    for (GpuMesh::Coarse& c : m.coarse) {
      gl::api.DeleteBuffers(1, &c.ibo);
      gl::api.DeleteVertexArrays(1, &c.vao);
    }
    m.coarse.clear();
  }

  static void free_mesh(GpuMesh& m) {
    if (m.vbo) gl::api.DeleteBuffers(1, &m.vbo);
    if (m.ibo) gl::api.DeleteBuffers(1, &m.ibo);
    if (m.vao) gl::api.DeleteVertexArrays(1, &m.vao);
    free_coarse(m);
    m.vao = m.vbo = m.ibo = 0;
  }

  void free_msaa() {
    if (msaa_fbo) gl::api.DeleteFramebuffers(1, &msaa_fbo);
    if (msaa_color) gl::api.DeleteRenderbuffers(1, &msaa_color);
    if (msaa_depth) gl::api.DeleteRenderbuffers(1, &msaa_depth);
    msaa_fbo = msaa_color = msaa_depth = 0;
    msaa_w = msaa_h = 0;
  }

  void free_picture() {
    if (picture_fbo) gl::api.DeleteFramebuffers(1, &picture_fbo);
    if (picture_tex) gl::api.DeleteTextures(1, &picture_tex);
    if (picture_depth) gl::api.DeleteTextures(1, &picture_depth);
    picture_fbo = picture_tex = picture_depth = 0;
    picture_w = picture_h = 0;
    picture_valid = false;
  }

  // The picture at the screen's size; false (and never again) when the driver cannot draw
  // into one. Leaves the frame's own target bound.
  bool ensure_picture(int w, int h) {
    auto& g = gl::api;
    if (picture_fbo && picture_w == w && picture_h == h) return true;
    free_picture();
    g.GenFramebuffers(1, &picture_fbo);
    g.BindFramebuffer(GL_FRAMEBUFFER, picture_fbo);
    g.GenTextures(1, &picture_tex);
    g.BindTexture(GL_TEXTURE_2D, picture_tex);
    g.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture_tex, 0);
    g.GenTextures(1, &picture_depth);
    g.BindTexture(GL_TEXTURE_2D, picture_depth);
    g.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, picture_depth, 0);
    const bool ok = g.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    g.BindFramebuffer(GL_FRAMEBUFFER, msaa_fbo);
    if (!ok) {
      log_warn("render", "cannot draw into a picture at {}x{}; the backdrop is drawn every frame", w, h);
      free_picture();
      picture_failed = true;
      return false;
    }
    picture_w = w;
    picture_h = h;
    return true;
  }

  // Whether the object is a Backdrop or below one (remembered for the frame).
  bool in_backdrop(const GameObject* o) {
    const GameObject* chain[64];
    int n = 0;
    bool found = false;
    for (const GameObject* p = o; p; p = p->transform.parent()) {
      if (auto it = backdrop_memo.find(p); it != backdrop_memo.end()) {
        found = it->second;
        break;
      }
      if (n < 64) chain[n++] = p;
      if (const Backdrop* b = p->get<Backdrop>(); b && b->enabled()) {
        found = true;
        break;
      }
    }
    for (int i = 0; i < n; ++i) backdrop_memo[chain[i]] = found;
    return found;
  }

  bool init(std::string* error) {
    for (int k = 0; k < 8; ++k) {
      const std::string defines =
          std::string(k & 2 ? "#define LIT\n" : "") + (k & 1 ? "#define TEX\n" : "") + (k & 4 ? "#define TINT\n" : "");
      if (!meshes_prog[k].build("mesh", mesh_vs, mesh_fs, {"a_pos", "a_nrm", "a_col", "a_uv"}, error, defines))
        return false;
    }
    for (int k = 0; k < 12; ++k) {
      const int shape = k % 3;
      const bool behind = k % 6 >= 3;
      const std::string defines = std::string(shape == 1   ? "#define OUTLINE\n"
                                              : shape == 2 ? "#define PARTICLE\n"
                                                           : "") +
                                  (behind ? "#define BEHIND\n" : "") + (k >= 6 ? "#define TINT\n" : "");
      if (!sprite[k].build("sprite", sprite_vs, sprite_fs, {"a_pos", "a_uv", "a_col"}, error, defines)) return false;
      sprite[k].use();
      sprite[k].set("u_tex", 0);
      if (behind) sprite[k].set("u_depth", 1);
    }
    if (!picture_prog.build("picture", picture_vs, picture_fs, {"a_corner"}, error)) return false;
    picture_prog.use();
    picture_prog.set("u_tex", 0);
    for (int k = 0; k < 8; ++k) {
      const std::string defines = std::string(k & 1 ? "#define TEX\n" : "") + (k & 2 ? "#define FILL\n" : "") +
                                  (k & 4 ? "#define BORDER\n" : "");
      if (!ui_prog[k].build("ui", ui_vs, ui_fs, {"a_stop"}, error, defines)) return false;
    }
    if (!ui_plain.build("ui_plain", ui_vs, ui_plain_fs, {"a_stop"}, error)) return false;
    auto& g = gl::api;
    {
      // UI rectangles: the whole (stops 0 and 3), then the frame round a hole (8 cells).
      std::vector<float> stops = {0, 0, 3, 0, 3, 3, 0, 0, 3, 3, 0, 3};
      for (int cy = 0; cy < 3; ++cy)
        for (int cx = 0; cx < 3; ++cx) {
          if (cx == 1 && cy == 1) continue;
          const float x0 = float(cx), x1 = float(cx + 1), y0 = float(cy), y1 = float(cy + 1);
          stops.insert(stops.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
        }
      g.GenVertexArrays(1, &ui_vao);
      g.BindVertexArray(ui_vao);
      g.GenBuffers(1, &ui_vbo);
      g.BindBuffer(GL_ARRAY_BUFFER, ui_vbo);
      g.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(stops.size() * sizeof(float)), stops.data(), GL_STATIC_DRAW);
      g.EnableVertexAttribArray(0);
      g.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    }
    const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    g.GenVertexArrays(1, &quad_vao);
    g.BindVertexArray(quad_vao);
    g.GenBuffers(1, &quad_vbo);
    g.BindBuffer(GL_ARRAY_BUFFER, quad_vbo);
    g.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    g.EnableVertexAttribArray(0);
    g.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    g.GenVertexArrays(1, &dyn_vao);
    g.BindVertexArray(dyn_vao);
    g.GenBuffers(1, &dyn_vbo);
    g.BindBuffer(GL_ARRAY_BUFFER, dyn_vbo);
    g.EnableVertexAttribArray(0);
    g.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(0));
    g.EnableVertexAttribArray(1);
    g.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(12));
    g.EnableVertexAttribArray(2);
    g.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(20));
    g.BindVertexArray(0);
    const std::uint8_t px[4] = {255, 255, 255, 255};
    g.GenTextures(1, &white);
    g.BindTexture(GL_TEXTURE_2D, white);
    g.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (cfg.msaa_samples > 0) {
      GLint max_samples = 0;
      g.GetIntegerv(GL_MAX_SAMPLES, &max_samples);
      samples = std::min(cfg.msaa_samples, int(max_samples));
    }
    return true;
  }

  // ---- resources ----

  static void bind_vertex_layout(GLuint vbo) {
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

  GpuMesh* mesh(const std::shared_ptr<Mesh>& m) {
    auto& g = gl::api;
    GpuMesh& gm = meshes[m.get()];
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
  void build_coarse(GpuMesh& gm, const Mesh& m) {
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

  // The cache entry of a texture with pixels to show (nullptr when it has none), marked used
  // this frame; an entry left by a freed texture at the same address starts afresh.
  GpuTexture* texture_entry(const std::shared_ptr<Texture>& t) {
    if (!t || t->width <= 0 || t->height <= 0 || t->rgba.size() < std::size_t(t->width) * t->height * 4) return nullptr;
    GpuTexture& gt = textures[t.get()];
    if (gt.src.lock() != t) {
      if (gt.id) gl::api.DeleteTextures(1, &gt.id);
      gt = GpuTexture{};
      gt.src = t;
    }
    gt.used = frame;
    return &gt;
  }

  GLuint texture(const std::shared_ptr<Texture>& t, bool mipmaps) {
    GpuTexture* entry = texture_entry(t);
    if (!entry) return white;
    GpuTexture& gt = *entry;
    if (gt.id && gt.version == t->version) return gt.id;
    auto& g = gl::api;
    if (!gt.id) g.GenTextures(1, &gt.id);
    g.BindTexture(GL_TEXTURE_2D, gt.id);
    g.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (gt.w == t->width && gt.h == t->height && gt.version != 0)
      g.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
    else
      g.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
      g.GenerateMipmap(GL_TEXTURE_2D);
      g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
      g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    gt.w = t->width;
    gt.h = t->height;
    gt.version = t->version;
    return gt.id;
  }

  // A glyph atlas with the outline worked out ahead (see derive_glyph_rows): outlined text
  // takes one texture tap per pixel instead of nine.
  GLuint glyph_texture(const std::shared_ptr<Texture>& t) {
    GpuTexture* entry = texture_entry(t);
    if (!entry) return white;
    GpuTexture& gt = *entry;
    if (gt.id && gt.version == t->version) return gt.id;
    auto& g = gl::api;
    const int w = t->width, h = t->height;
    const std::size_t row = std::size_t(w) * 4;
    int y0 = 0, y1 = h - 1;
    const bool same_size = gt.id && gt.w == w && gt.h == h && gt.glyphs.size() == row * h;
    if (same_size) {
      // Only rows whose coverage changed (new glyphs), and their reach.
      auto changed = [&](int y) {
        for (int x = 0; x < w; ++x)
          if (gt.glyphs[y * row + x * 4 + 3] != t->rgba[y * row + x * 4 + 3]) return true;
        return false;
      };
      while (y0 < h && !changed(y0)) ++y0;
      while (y1 >= y0 && !changed(y1)) --y1;
    } else {
      gt.glyphs.assign(row * h, 0);
    }
    if (!gt.id) g.GenTextures(1, &gt.id);
    g.BindTexture(GL_TEXTURE_2D, gt.id);
    g.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (y0 <= y1) {
      const int a = std::max(y0 - outline_reach, 0), b = std::min(y1 + outline_reach, h - 1);
      // Coverage first (the reach reads it), then the rows it touches.
      for (int y = y0; y <= y1; ++y)
        for (int x = 0; x < w; ++x) gt.glyphs[y * row + x * 4 + 3] = t->rgba[y * row + x * 4 + 3];
      derive_glyph_rows(*t, gt.glyphs, a, b);
      if (same_size)
        g.TexSubImage2D(GL_TEXTURE_2D, 0, 0, a, w, b - a + 1, GL_RGBA, GL_UNSIGNED_BYTE, gt.glyphs.data() + a * row);
      else
        g.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, gt.glyphs.data());
    } else if (!same_size) {
      g.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, gt.glyphs.data());
    }
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gt.w = w;
    gt.h = h;
    gt.version = t->version;
    return gt.id;
  }

  void drop_unused() {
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

  void ensure_target(int w, int h) {
    auto& g = gl::api;
    if (samples <= 0) return;
    if (msaa_fbo && msaa_w == w && msaa_h == h) return;
    free_msaa();
    g.GenFramebuffers(1, &msaa_fbo);
    g.BindFramebuffer(GL_FRAMEBUFFER, msaa_fbo);
    g.GenRenderbuffers(1, &msaa_color);
    g.BindRenderbuffer(GL_RENDERBUFFER, msaa_color);
    g.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    g.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_color);
    g.GenRenderbuffers(1, &msaa_depth);
    g.BindRenderbuffer(GL_RENDERBUFFER, msaa_depth);
    g.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    g.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaa_depth);
    if (g.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      log_warn("render", "multisampling unavailable at {}x{}; drawing without it", w, h);
      free_msaa();
      samples = 0;
      g.BindFramebuffer(GL_FRAMEBUFFER, 0);
      return;
    }
    msaa_w = w;
    msaa_h = h;
  }

  // ---- text ----

  const TextLayout& text_layout(const std::string& text, float px, const TextBox& box) {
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

  // mode 0 glyphs (outlined or not), 1 particles; `behind` hides what the backdrop's picture
  // covers; `tint` folds in a cover (see Cover).
  void draw_sprites(const glm::mat4& mvp, GLuint tex, int mode, vec4 outline, bool outlined, bool behind = false,
                    const vec4* tint = nullptr) {
    if (verts.empty()) return;
    auto& g = gl::api;
    const int shape = mode == 1 ? 2 : outlined ? 1 : 0;
    gl::Program& pr = sprite[shape + (behind ? 3 : 0) + (tint ? 6 : 0)];
    pr.use();
    pr.set("u_mvp", mvp);
    if (tint) pr.set("u_tint", *tint);
    if (shape == 1) pr.set("u_outline", outline);
    if (behind) {
      g.ActiveTexture(GL_TEXTURE1);
      g.BindTexture(GL_TEXTURE_2D, picture_depth);
    }
    g.ActiveTexture(GL_TEXTURE0);
    g.BindTexture(GL_TEXTURE_2D, tex);
    g.BindVertexArray(dyn_vao);
    g.BindBuffer(GL_ARRAY_BUFFER, dyn_vbo);
    g.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(SpriteVertex)), verts.data(), GL_STREAM_DRAW);
    g.DrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size()));
    stats->draw_calls++;
    stats->triangles += int(verts.size() / 3);
  }

  void push_quad(vec3 p00, vec3 p10, vec3 p11, vec3 p01, vec2 uv0, vec2 uv1, vec4 c) {
    // p00 at uv0 (top-left of the glyph), p11 at uv1.
    const SpriteVertex a{p00.x, p00.y, p00.z, uv0.x, uv0.y, c.r, c.g, c.b, c.a};
    const SpriteVertex b{p10.x, p10.y, p10.z, uv1.x, uv0.y, c.r, c.g, c.b, c.a};
    const SpriteVertex d{p11.x, p11.y, p11.z, uv1.x, uv1.y, c.r, c.g, c.b, c.a};
    const SpriteVertex e{p01.x, p01.y, p01.z, uv0.x, uv1.y, c.r, c.g, c.b, c.a};
    verts.insert(verts.end(), {a, b, d, a, d, e});
  }

  // Text in screen pixels: `top_left` of the layout box (y up), glyph y grows down.
  void draw_screen_text(const TextLayout& l, vec2 top_left, vec4 color, bool outline, vec4 outline_color, float px) {
    if (l.quads.empty() || color.a <= 0) return;
    FontSystem& fs = FontSystem::instance();
    const GLuint tex = glyph_texture(fs.atlas(l.bucket));
    verts.clear();
    for (const GlyphQuad& q : l.quads) {
      const vec3 p00{top_left.x + q.p0.x, top_left.y - q.p0.y, 0}, p11{top_left.x + q.p1.x, top_left.y - q.p1.y, 0};
      push_quad(p00, {p11.x, p00.y, 0}, p11, {p00.x, p11.y, 0}, q.uv0, q.uv1, color);
    }
    draw_sprites(screen_ortho(screen), tex, 0, outline_color * vec4(1, 1, 1, color.a), outline);
  }

  // ---- UI rectangles ----

  struct RectStyle {
    vec4 color{1};
    float radius = 0;
    float soft = 1;
    GLuint tex = 0;
    vec4 uv{0, 0, 1, 1};
    int fill = 0;
    float fill_amount = 1;
    bool fill_reverse = false;
    float border = 0;
    vec4 border_color{1};
  };

  // The part of a rectangle drawn in its own colour at full coverage: inside its rounded
  // corners, its soft edge and its border. Coverage is whole and the border left behind once
  // the corners' field is below -m; the nearest such inset rectangle touches the rounded
  // corners with its own corners.
  static Rect2 flat_inside(const Rect2& r, float radius, float soft, float border) {
    const vec2 half = r.size() * 0.5f;
    const float rad = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    const float m = std::max(0.5f * std::max(soft, 0.5f), std::max(border, 0.0f) + 0.5f);
    const float in = std::max(rad * 0.2929f + m * 0.7072f, m) + 1;
    return {r.min + in, r.max - in};
  }

  // `hole`: a part left out (hidden under something opaque drawn next).
  //
  // Where a rectangle is one flat colour (inside its rounded corners, soft edge and border),
  // it is drawn with a plain program: the corners' distance field is worked out only for the
  // frame round it. Software GL spends most of a panel's time on that field, pixel by pixel.
  void draw_rect(const Rect2& r, const RectStyle& s, const Rect2* hole = nullptr) {
    auto& g = gl::api;
    const vec2 half = r.size() * 0.5f;
    if (half.x <= 0 || half.y <= 0 || s.color.a <= 0) return;
    if (!hole && !s.tex && s.fill == 0 && blend_now == BlendMode::alpha) {
      const Rect2 inside = flat_inside(r, s.radius, s.soft, s.border);
      if (inside.size().x >= 16 && inside.size().y >= 16) {
        draw_rect(r, s, &inside);
        draw_flat(inside, s.color);
        return;
      }
    }
    const float margin = s.soft + 1;
    const int k = (s.tex ? 1 : 0) | (s.fill != 0 ? 2 : 0) | (s.border > 0 ? 4 : 0);
    gl::Program& ui = ui_prog[k];
    ui.use();
    ui.set("u_screen", screen);
    const vec2 lo = r.min - margin, hi = r.max + margin;
    const bool framed = hole && hole->min.x > lo.x && hole->min.y > lo.y && hole->max.x < hi.x && hole->max.y < hi.y &&
                        hole->min.x < hole->max.x && hole->min.y < hole->max.y;
    const vec2 h0 = framed ? hole->min : lo, h1 = framed ? hole->max : hi;
    ui.set("u_xs", vec4(lo.x, h0.x, h1.x, hi.x));
    ui.set("u_ys", vec4(lo.y, h0.y, h1.y, hi.y));
    ui.set("u_center", r.center());
    ui.set("u_half", half);
    ui.set("u_radius", std::clamp(s.radius, 0.0f, std::min(half.x, half.y)));
    ui.set("u_soft", std::max(s.soft, 0.5f));
    ui.set("u_color", s.color);
    if (k & 1) {
      ui.set("u_uv", s.uv);
      ui.set("u_tex", 0);
    }
    if (k & 2) {
      ui.set("u_fill", s.fill);
      ui.set("u_fill_amount", s.fill_amount);
      ui.set("u_fill_reverse", s.fill_reverse ? 1.0f : 0.0f);
    }
    if (k & 4) {
      ui.set("u_border", s.border);
      ui.set("u_border_color", s.border_color);
    }
    g.ActiveTexture(GL_TEXTURE0);
    g.BindTexture(GL_TEXTURE_2D, s.tex ? s.tex : white);
    g.BindVertexArray(ui_vao);
    if (framed)
      g.DrawArrays(GL_TRIANGLES, 6, 48);
    else
      g.DrawArrays(GL_TRIANGLES, 0, 6);
    stats->draw_calls++;
    stats->triangles += framed ? 16 : 2;
  }

  // A plain rectangle over the alpha-blended UI. Premultiplied blending gives the same
  // colours as the UI's own blending with less work per pixel, and none at all when opaque.
  void draw_flat(const Rect2& r, vec4 color) {
    auto& g = gl::api;
    if (color.a >= 1) {
      g.Disable(GL_BLEND);
    } else {
      g.BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    ui_plain.use();
    ui_plain.set("u_screen", screen);
    ui_plain.set("u_xs", vec4(r.min.x, r.min.x, r.max.x, r.max.x));
    ui_plain.set("u_ys", vec4(r.min.y, r.min.y, r.max.y, r.max.y));
    ui_plain.set("u_color", vec4(vec3(color) * color.a, color.a));
    g.BindVertexArray(ui_vao);
    g.DrawArrays(GL_TRIANGLES, 0, 6);
    stats->draw_calls++;
    stats->triangles += 2;
    blend(BlendMode::alpha);
  }

  void blend(BlendMode m) {
    auto& g = gl::api;
    blend_now = m;
    if (m == BlendMode::opaque) {
      g.Disable(GL_BLEND);
    } else {
      g.Enable(GL_BLEND);
      if (m == BlendMode::additive)
        g.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      else
        g.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
  }

  // A full-screen cover (colour, alpha) folded into the scene's colours instead of drawn.
  struct Cover {
    vec3 color{0};
    float alpha = 0;
    // The colour transform for a draw with this blending.
    vec4 tint(BlendMode m) const { return vec4(m == BlendMode::additive ? vec3(0) : color * alpha, 1 - alpha); }
  };
  void world_pass(Engine& e, const Lighting& light, const Cover* cover);
  void ui_pass(Engine& e, const UiLayout& layout, const GameObject* folded);
  // The image at the bottom of the UI when it is a plain, opaque-free rectangle over the
  // whole screen (a dimming sheet under a pop-up): it can be folded into the scene.
  const GameObject* foldable_cover(const UiLayout& layout, Cover& out) const;
  void gui_pass(Engine& e);
};

// ---- the scene ----

void GlRenderer::Impl::world_pass(Engine& e, const Lighting& light, const Cover* cover) {
  auto& g = gl::api;
  Camera* cam = Camera::main(e);
  const vec4 clear = cam ? cam->clear_color : vec4(0, 0, 0, 1);
  const vec4 shown_clear = cover ? vec4(vec3(clear) * (1 - cover->alpha) + cover->color * cover->alpha, 1) : clear;
  g.ClearColor(shown_clear.r, shown_clear.g, shown_clear.b, 1);
  g.ClearDepthf(1);
  g.DepthMask(GL_TRUE);
  if (!cam) {
    g.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }

  const glm::mat4 vp = cam->view_projection(screen);
  const Transform& ct = cam->game_object().transform;
  const vec3 eye = ct.position();
  const quat cr = ct.rotation();
  const vec3 fwd = forward_of(cr), right = right_of(cr), up = up_of(cr);

  struct Item {
    int kind;  // 0 mesh, 1 text, 2 particles
    Component* c;
    int order;
    float depth;
    bool backdrop;
  };
  struct Solid {
    MeshRenderer* mr;
    float depth;
    bool backdrop;
  };
  std::vector<Solid> opaque;
  std::vector<Item> transparent;
  backdrop_memo.clear();
  bool any_backdrop = false;
  for (auto& o : e.objects()) {
    if (!o->born() || o->destroying() || !o->active_in_hierarchy()) continue;
    for (auto& comp : o->components()) {
      Component* c = comp.get();
      if (c->destroying() || !c->enabled()) continue;
      int kind = -1;
      if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
        if (mr->mesh && !mr->mesh->indices.empty()) kind = 0;
      } else if (auto* tm = dynamic_cast<TextMesh*>(c)) {
        if (!tm->text.empty()) kind = 1;
      } else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
        if (!ps->particles.empty()) kind = 2;
      }
      if (kind < 0) continue;
      const bool bd = cfg.cache_backdrop && in_backdrop(o.get());
      any_backdrop = any_backdrop || bd;
      const float depth = glm::dot(o->transform.position() - eye, fwd);
      if (kind == 0 && static_cast<MeshRenderer*>(c)->blend == BlendMode::opaque) {
        opaque.push_back({static_cast<MeshRenderer*>(c), depth, bd});
        continue;
      }
      const int order = kind == 0   ? static_cast<MeshRenderer*>(c)->sorting_order
                        : kind == 1 ? static_cast<TextMesh*>(c)->sorting_order
                                    : static_cast<ParticleSystem*>(c)->sorting_order;
      transparent.push_back({kind, c, order, depth, bd});
    }
  }

  for (int k = 0; k < 8; ++k) {
    gl::Program& pr = meshes_prog[k];
    pr.use();
    pr.set("u_vp", vp);
    pr.set("u_tex", 0);
    if (k & 2) {
      pr.set("u_eye", eye);
      pr.set("u_light_dir", glm::normalize(light.direction_to_light));
      pr.set("u_light_col", light.light_color);
      pr.set("u_ambient", light.ambient);
      pr.set("u_rim_col", light.rim_color);
      pr.set("u_rim", light.rim_strength);
      pr.set("u_spec", light.specular);
    }
  }
  g.ActiveTexture(GL_TEXTURE0);
  int current = -1;
  // The cover is folded into everything drawn, the backdrop's picture included (a picture of
  // its own while the cover stays: copying it out then stays a plain copy).
  const bool tinting = cover != nullptr;

  const float focal = screen.y / (2 * std::tan(cam->field_of_view * deg2rad * 0.5f));
  // The view's side planes: a mesh whose bounding sphere is wholly outside one is not drawn.
  const glm::mat4 vpt = glm::transpose(vp);
  const vec4 planes[4] = {vpt[3] + vpt[0], vpt[3] - vpt[0], vpt[3] + vpt[1], vpt[3] - vpt[1]};
  auto outside_view = [&](const GpuMesh& gm, const glm::mat4& model) {
    const vec3 c = vec3(model * vec4(gm.center, 1));
    const float r =
        gm.radius * std::max({glm::length(vec3(model[0])), glm::length(vec3(model[1])), glm::length(vec3(model[2]))});
    for (const vec4& p : planes)
      if (glm::dot(vec3(p), c) + p.w < -r * glm::length(vec3(p))) return true;
    return false;
  };
  // Nearest and farthest distance along the view of a mesh's box.
  auto depth_range = [&](const GpuMesh& gm, const glm::mat4& model) {
    vec2 r(std::numeric_limits<float>::max(), -std::numeric_limits<float>::max());
    for (int k = 0; k < 8; ++k) {
      const vec3 corner = gm.center + (vec3(float(k & 1), float(k >> 1 & 1), float(k >> 2 & 1)) - 0.5f) * gm.extent;
      const float d = glm::dot(vec3(model * vec4(corner, 1)) - eye, fwd);
      r = {std::min(r.x, d), std::max(r.y, d)};
    }
    return r;
  };

  // depth_only: lays down the mesh's depth with the colour left alone.
  auto draw_mesh = [&](MeshRenderer& mr, bool depth_only = false) {
    GpuMesh* gm = mesh(mr.mesh);
    if (!gm || gm->count == 0) return;
    const glm::mat4 model = mr.game_object().transform.local_to_world();
    if (outside_view(*gm, model)) return;
    const GLuint tex = mr.texture ? texture(mr.texture, true) : 0;
    const int k = depth_only ? 0 : (mr.lit ? 2 : 0) + (tex ? 1 : 0) + (tinting ? 4 : 0);
    gl::Program& pr = meshes_prog[k];
    if (k != current) {
      pr.use();
      current = k;
    }
    if (k & 4) pr.set("u_tint", cover->tint(mr.blend));
    if (gm->closed) {
      // The left-handed world reaches GL's window space without a mirror, so outward faces
      // seen from outside turn clockwise; a mirroring model matrix turns them back.
      g.Enable(GL_CULL_FACE);
      stats->single_sided++;
      g.FrontFace(glm::determinant(glm::mat3(model)) >= 0 ? GL_CW : GL_CCW);
    } else {
      g.Disable(GL_CULL_FACE);
    }
    pr.set("u_model", model);
    if (k & 2) pr.set("u_nrm", glm::mat3(glm::transpose(glm::inverse(model))));
    pr.set("u_color", mr.color);
    pr.set("u_emission", vec3(mr.emission));
    if (k & 1) g.BindTexture(GL_TEXTURE_2D, tex);
    g.DepthMask(mr.cast_depth || depth_only ? GL_TRUE : GL_FALSE);
    // Small on screen: the coarsest version that stays within lod_error_px of the full one
    // (textured meshes keep their detail, so their pictures do not swim).
    const GpuMesh::Coarse* coarse = nullptr;
    if (gm->coarse_pending && !tex && coarse_budget > 0) build_coarse(*gm, *mr.mesh);
    if (!gm->coarse.empty() && !tex) {
      const float scale =
          std::max({glm::length(vec3(model[0])), glm::length(vec3(model[1])), glm::length(vec3(model[2]))});
      const float depth = std::max(glm::dot(vec3(model * vec4(gm->center, 1)) - eye, fwd), cam->near_clip);
      const float px_per_unit = focal * scale / depth;
      const float size_px = 2 * gm->radius * px_per_unit;
      for (auto it = gm->coarse.rbegin(); it != gm->coarse.rend() && !coarse; ++it)
        if (it->error * px_per_unit <= lod_error_px && float(it->count / 3) >= lod_triangles_per_px * size_px)
          coarse = &*it;
    }
    g.BindVertexArray(coarse ? coarse->vao : gm->vao);
    const GLsizei count = coarse ? coarse->count : gm->count;
    g.DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
    stats->draw_calls++;
    stats->triangles += count / 3;
    stats->coarse += coarse ? 1 : 0;
  };

  // Nearest first, so the depth test turns away hidden pixels before they are shaded.
  std::stable_sort(opaque.begin(), opaque.end(), [](const Solid& a, const Solid& b) { return a.depth < b.depth; });
  std::stable_sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.depth > b.depth;
  });

  // ---- the backdrop's picture ----
  // Drawn from the picture: every opaque mesh of the backdrop, and the transparent meshes of
  // the backdrop at the head of the drawing order that lie wholly behind every other opaque
  // mesh and write no depth (so nothing drawn live would have come between).
  std::size_t from_picture = 0;  // transparent items shown by the picture
  bool use_picture = false;
  float occluder_near = 0;    // nearest depth of the backdrop's opaque meshes in the picture
  bool relaid_depth = false;  // their depth was drawn again for the live meshes
  // Whether a sprite lying as far as `far` must test the picture's depth.
  auto behind_picture = [&](float far) { return use_picture && !relaid_depth && far > occluder_near; };
  if (any_backdrop && samples == 0 && !picture_failed) {
    float live_far = -std::numeric_limits<float>::max();
    for (const Solid& s : opaque) {
      if (s.backdrop) continue;
      if (GpuMesh* gm = mesh(s.mr->mesh))
        live_far = std::max(live_far, depth_range(*gm, s.mr->game_object().transform.local_to_world()).y);
    }
    while (from_picture < transparent.size()) {
      const Item& it = transparent[from_picture];
      if (it.kind != 0 || !it.backdrop) break;
      auto* mr = static_cast<MeshRenderer*>(it.c);
      GpuMesh* gm = mesh(mr->mesh);
      if (mr->cast_depth || !gm || depth_range(*gm, mr->game_object().transform.local_to_world()).x < live_far) break;
      ++from_picture;
    }
    BakeKey key;
    key.vp = vp;
    key.clear = clear;
    if (cover) key.cover = vec4(cover->color, cover->alpha);
    key.screen = screen;
    key.light = {light.direction_to_light.x,
                 light.direction_to_light.y,
                 light.direction_to_light.z,
                 light.light_color.r,
                 light.light_color.g,
                 light.light_color.b,
                 light.ambient.r,
                 light.ambient.g,
                 light.ambient.b,
                 light.rim_color.r,
                 light.rim_color.g,
                 light.rim_color.b,
                 light.rim_strength,
                 light.specular};
    auto entry = [](const MeshRenderer& mr) {
      return BakedDraw{mr.mesh,
                       mr.mesh->version,
                       mr.texture,
                       mr.texture ? mr.texture->version : 0,
                       mr.game_object().transform.local_to_world(),
                       mr.color,
                       mr.emission,
                       mr.blend,
                       mr.lit,
                       mr.cast_depth};
    };
    for (const Solid& s : opaque)
      if (s.backdrop) key.draws.push_back(entry(*s.mr));
    for (std::size_t i = 0; i < from_picture; ++i)
      key.draws.push_back(entry(*static_cast<MeshRenderer*>(transparent[i].c)));
    if (picture_valid && key == picture_key) {
      use_picture = true;
    } else if (key == last_key && ensure_picture(int(screen.x), int(screen.y))) {
      // The same two frames running: worth drawing once into the picture.
      g.BindFramebuffer(GL_FRAMEBUFFER, picture_fbo);
      g.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      g.Enable(GL_DEPTH_TEST);
      g.DepthFunc(GL_LEQUAL);
      blend(BlendMode::opaque);
      for (const Solid& s : opaque)
        if (s.backdrop) draw_mesh(*s.mr);
      for (std::size_t i = 0; i < from_picture; ++i) {
        auto* mr = static_cast<MeshRenderer*>(transparent[i].c);
        blend(mr->blend);
        draw_mesh(*mr);
      }
      g.BindFramebuffer(GL_FRAMEBUFFER, msaa_fbo);
      picture_key = key;
      picture_valid = true;
      use_picture = true;
    }
    last_key = std::move(key);
  }
  if (!any_backdrop) {  // let go of the last backdrop's meshes
    picture_valid = false;
    picture_key = BakeKey{};
    last_key = BakeKey{};
  }
  if (!use_picture) from_picture = 0;

  g.Disable(GL_CULL_FACE);
  if (use_picture) {
    // The picture covers the whole view: only the depth needs clearing.
    g.Clear(GL_DEPTH_BUFFER_BIT);
    g.Disable(GL_DEPTH_TEST);
    blend(BlendMode::opaque);
    picture_prog.use();
    current = -1;
    g.BindTexture(GL_TEXTURE_2D, picture_tex);
    g.BindVertexArray(quad_vao);
    g.DrawArrays(GL_TRIANGLES, 0, 6);
    stats->draw_calls++;
    stats->triangles += 2;
    stats->backdrop_from_picture =
        int(from_picture) + int(std::count_if(opaque.begin(), opaque.end(), [](const Solid& s) { return s.backdrop; }));
    g.Enable(GL_DEPTH_TEST);
    g.DepthFunc(GL_LEQUAL);
    // What is drawn live and could lie behind the backdrop's opaque meshes must be hidden by
    // them: sprites test the picture's depth themselves; for meshes, the depth of those
    // backdrop meshes is laid down again.
    occluder_near = std::numeric_limits<float>::max();
    for (const Solid& s : opaque)
      if (s.backdrop && s.mr->cast_depth)
        if (GpuMesh* gm = mesh(s.mr->mesh))
          occluder_near = std::min(occluder_near, depth_range(*gm, s.mr->game_object().transform.local_to_world()).x);
    float live_far = -std::numeric_limits<float>::max();
    for (const Solid& s : opaque) {
      if (s.backdrop) continue;
      if (GpuMesh* gm = mesh(s.mr->mesh))
        live_far = std::max(live_far, depth_range(*gm, s.mr->game_object().transform.local_to_world()).y);
    }
    for (std::size_t i = from_picture; i < transparent.size(); ++i) {
      if (transparent[i].kind != 0) continue;
      auto* mr = static_cast<MeshRenderer*>(transparent[i].c);
      if (GpuMesh* gm = mesh(mr->mesh))
        live_far = std::max(live_far, depth_range(*gm, mr->game_object().transform.local_to_world()).y);
    }
    if (live_far > occluder_near) {
      relaid_depth = true;
      g.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      for (const Solid& s : opaque) {
        if (!s.backdrop || !s.mr->cast_depth) continue;
        GpuMesh* gm = mesh(s.mr->mesh);
        if (gm && depth_range(*gm, s.mr->game_object().transform.local_to_world()).x < live_far) draw_mesh(*s.mr, true);
      }
      g.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
  } else {
    g.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    g.Enable(GL_DEPTH_TEST);
    g.DepthFunc(GL_LEQUAL);
  }

  blend(BlendMode::opaque);
  for (const Solid& s : opaque)
    if (!use_picture || !s.backdrop) draw_mesh(*s.mr);

  FontSystem& fs = FontSystem::instance();
  for (std::size_t i = from_picture; i < transparent.size(); ++i) {
    const Item& it = transparent[i];
    if (it.kind == 0) {
      auto* mr = static_cast<MeshRenderer*>(it.c);
      blend(mr->blend);
      draw_mesh(*mr);
    } else if (it.kind == 1) {
      auto* tm = static_cast<TextMesh*>(it.c);
      constexpr float raster_px = 64;
      const TextLayout& l = text_layout(tm->text, raster_px, TextBox{0, 0, HAlign::center, VAlign::top});
      if (l.quads.empty()) continue;
      const Transform& t = tm->game_object().transform;
      const vec3 s = t.lossy_scale();
      const float k = tm->character_size / std::max(l.line_height, 1.0f);
      const vec3 rx = right * (k * s.x), ry = up * (k * s.y);
      const vec3 origin = t.position();
      const float cy = l.size.y * 0.5f;
      verts.clear();
      for (const GlyphQuad& q : l.quads) {
        auto at = [&](float x, float y) { return origin + rx * x - ry * (y - cy); };
        push_quad(at(q.p0.x, q.p0.y), at(q.p1.x, q.p0.y), at(q.p1.x, q.p1.y), at(q.p0.x, q.p1.y), q.uv0, q.uv1,
                  tm->color);
      }
      blend(BlendMode::alpha);
      g.DepthMask(GL_FALSE);
      g.Disable(GL_CULL_FACE);
      const float far = it.depth + tm->character_size * float(tm->text.size()) * std::max({s.x, s.y, s.z});
      const vec4 tint = cover ? cover->tint(BlendMode::alpha) : vec4(0);
      draw_sprites(vp, glyph_texture(fs.atlas(l.bucket)), 0, vec4(0.03f, 0.06f, 0.14f, 0.9f * tm->color.a), tm->outline,
                   behind_picture(far), cover ? &tint : nullptr);
      current = -1;
    } else {
      auto* ps = static_cast<ParticleSystem*>(it.c);
      const glm::mat4 model = ps->world_space ? glm::mat4(1) : ps->game_object().transform.local_to_world();
      verts.clear();
      float far = -std::numeric_limits<float>::max();
      for (const Particle& p : ps->particles) {
        const vec3 c = vec3(model * vec4(p.position, 1));
        far = std::max(far, glm::dot(c - eye, fwd) + p.size);
        const vec3 hx = right * (p.size * 0.5f), hy = up * (p.size * 0.5f);
        push_quad(c - hx + hy, c + hx + hy, c + hx - hy, c - hx - hy, {0, 0}, {1, 1}, p.color);
      }
      const BlendMode bm = ps->blend == BlendMode::opaque ? BlendMode::alpha : ps->blend;
      blend(bm);
      g.DepthMask(GL_FALSE);
      g.Disable(GL_CULL_FACE);
      const vec4 tint = cover ? cover->tint(bm) : vec4(0);
      draw_sprites(vp, white, 1, vec4(0), false, behind_picture(far), cover ? &tint : nullptr);
      current = -1;
    }
  }
  g.DepthMask(GL_TRUE);
  g.Disable(GL_CULL_FACE);
}

// ---- the UI ----

// The colour an Image is drawn in: tinted by the button that owns it, faded with its canvas.
static vec4 image_color(const UiItem& it, const Image& im) {
  vec4 col = im.color;
  const Button* button = it.obj->get<Button>();
  if (button && button->enabled() && (!button->target_graphic || button->target_graphic.get() == &im)) {
    if (!button->interactable || !it.interactable)
      col *= button->disabled_tint;
    else if (button->pressed())
      col *= button->pressed_tint;
  }
  col.a *= it.alpha;
  return col;
}

const GameObject* GlRenderer::Impl::foldable_cover(const UiLayout& layout, Cover& out) const {
  for (const UiItem& it : layout.items) {
    if (it.alpha <= 0.001f) continue;
    const GameObject& o = *it.obj;
    const Image* im = o.get<Image>();
    const bool draws_image = im && im->enabled() && image_color(it, *im).a > 0;
    if (!draws_image) {
      // Something else drawn first (it would lie under the cover): nothing to fold.
      const Label* lb = o.get<Label>();
      const InputField* f = o.get<InputField>();
      if ((lb && lb->enabled() && !lb->text.empty()) || (f && f->enabled())) return nullptr;
      continue;
    }
    const vec4 col = image_color(it, *im);
    const bool plain = !im->texture && im->fill == FillMode::none && im->border_width * it.scale.y <= 0 &&
                       !im->shadow && im->corner_radius * it.scale.y < 0.5f;
    const bool covers =
        it.rect.min.x <= 0 && it.rect.min.y <= 0 && it.rect.max.x >= screen.x && it.rect.max.y >= screen.y;
    if (!plain || !covers || col.a >= 1) return nullptr;
    out.color = vec3(col);
    out.alpha = col.a;
    return &o;
  }
  return nullptr;
}

void GlRenderer::Impl::ui_pass(Engine& e, const UiLayout& layout, const GameObject* folded) {
  auto& g = gl::api;
  g.Disable(GL_DEPTH_TEST);
  g.DepthMask(GL_FALSE);
  blend(BlendMode::alpha);
  FontSystem& fs = FontSystem::instance();

  for (const UiItem& it : layout.items) {
    GameObject& o = *it.obj;
    if (it.alpha <= 0.001f) continue;
    const float s = it.scale.y;
    if (Image* im = o.get<Image>(); im && im->enabled() && &o != folded) {
      const vec4 col = image_color(it, *im);
      Rect2 r = it.rect;
      if (im->preserve_aspect && im->texture && im->texture->width > 0 && im->texture->height > 0) {
        const float ta = float(im->texture->width) / float(im->texture->height);
        const vec2 sz = r.size();
        vec2 fit = sz.x / sz.y > ta ? vec2(sz.y * ta, sz.y) : vec2(sz.x, sz.x / ta);
        r.min = r.center() - fit * 0.5f;
        r.max = r.min + fit;
      }
      if (im->shadow) {
        RectStyle sh;
        sh.color = vec4(0.02f, 0.05f, 0.12f, 0.28f * col.a);
        sh.radius = im->corner_radius * s + 6 * s;
        sh.soft = 14 * s;
        Rect2 sr{r.min + vec2(0, -5 * s), r.max + vec2(0, -5 * s)};
        // Under an opaque image the shadow's middle is never seen: leave out the part the
        // image covers whole (inside its rounded corners and its soft edge). Under a nearly
        // opaque one (a panel at 90 % or more) it would show at a few percent of its light
        // shade, which nobody sees either.
        const Rect2 hidden = flat_inside(r, im->corner_radius * s, 1, 0);
        const bool opaque = !im->texture && im->fill == FillMode::none && col.a >= 0.9f;
        draw_rect(sr, sh, opaque ? &hidden : nullptr);
      }
      RectStyle st;
      st.color = col;
      st.radius = im->corner_radius * s;
      st.soft = 1;
      st.tex = im->texture ? texture(im->texture, true) : 0;
      st.uv = im->uv_rect;
      st.fill = int(im->fill);
      st.fill_amount = std::clamp(im->fill_amount, 0.0f, 1.0f);
      st.fill_reverse = im->fill_reverse;
      st.border = im->border_width * s;
      st.border_color = im->border_color * vec4(1, 1, 1, it.alpha);
      draw_rect(r, st);
    }
    if (Label* lb = o.get<Label>(); lb && lb->enabled() && !lb->text.empty()) {
      const float px = lb->font_size * s;
      const vec2 sz = it.rect.size();
      TextBox box{sz.x, sz.y, lb->halign, lb->valign, lb->line_spacing, lb->wrap};
      const TextLayout& l = text_layout(lb->text, px, box);
      vec4 col = lb->color;
      col.a *= it.alpha;
      draw_screen_text(l, {it.rect.min.x, it.rect.max.y}, col, lb->outline, lb->outline_color, px);
    }
    if (InputField* f = o.get<InputField>(); f && f->enabled()) {
      const float px = f->font_size * s;
      const float pad = f->padding * s;
      const vec2 sz = it.rect.size();
      TextBox box{std::max(sz.x - 2 * pad, 1.0f), sz.y, HAlign::left, VAlign::middle, 1, false};
      const bool show_placeholder = f->text.empty() && f->composition().empty();
      const std::string shown = show_placeholder ? f->placeholder : f->text + f->composition();
      vec4 col = show_placeholder ? f->placeholder_color : f->text_color;
      col.a *= it.alpha;
      const vec2 top_left{it.rect.min.x + pad, it.rect.max.y};
      const TextLayout& l = text_layout(shown, px, box);
      draw_screen_text(l, top_left, col, false, vec4(0), px);
      const float line_top = it.rect.max.y - l.origin.y;
      if (!f->composition().empty()) {
        // Underline the text being composed by the input method.
        const float x0 = top_left.x + fs.measure(f->text, px).x;
        const float x1 = top_left.x + fs.measure(f->text + f->composition(), px).x;
        RectStyle ul;
        ul.color = f->text_color * vec4(1, 1, 1, it.alpha);
        draw_rect({{x0, line_top - l.line_height + 2 * s}, {x1, line_top - l.line_height + 4 * s}}, ul);
      }
      if (f->focused() && std::fmod(e.time().unscaled_time, 1.0) < 0.55) {
        const float x = top_left.x + (show_placeholder ? 0 : fs.measure(shown, px).x) + 1;
        RectStyle caret;
        caret.color = f->text_color * vec4(1, 1, 1, it.alpha);
        draw_rect({{x, line_top - l.line_height * 0.9f}, {x + std::max(2 * s, 1.0f), line_top - l.line_height * 0.1f}},
                  caret);
      }
    }
  }
}

void GlRenderer::Impl::gui_pass(Engine& e) {
  gui::run_on_gui(e);
  const float h = screen.y;
  for (const gui::Command& c : gui::commands()) {
    Rect2 r{{c.rect.x, h - c.rect.y - c.rect.h}, {c.rect.x + c.rect.w, h - c.rect.y}};
    RectStyle st;
    st.color = c.active ? vec4(0.06f, 0.08f, 0.12f, 0.92f)
               : c.hot  ? vec4(0.2f, 0.26f, 0.34f, 0.9f)
                        : vec4(0.12f, 0.15f, 0.2f, 0.85f);
    st.radius = 6;
    st.border = 1;
    st.border_color = vec4(0.6f, 0.7f, 0.8f, 0.8f);
    draw_rect(r, st);
    const float px = std::clamp(c.rect.h * 0.42f, 10.0f, 40.0f);
    TextBox box{c.rect.w, c.rect.h, HAlign::center, VAlign::middle, 1, false};
    const TextLayout& l = text_layout(c.label, px, box);
    draw_screen_text(l, {r.min.x, r.max.y}, vec4(1), false, vec4(0), px);
  }
}

// ---- GlRenderer ----

std::unique_ptr<GlRenderer> GlRenderer::create(const RendererConfig& config, std::string* error) {
  if (!gl::loaded()) {
    if (error) *error = "no OpenGL ES context: make the window first";
    log_error("render", "no OpenGL ES context: make the window first");
    return nullptr;
  }
  std::unique_ptr<GlRenderer> r(new GlRenderer());
  r->impl_ = std::make_unique<Impl>();
  r->impl_->cfg = config;
  if (const char* drv = SDL_GetCurrentVideoDriver(); drv && std::strcmp(drv, "offscreen") == 0)
    r->impl_->cfg.msaa_samples = 0;  // software rendering without a screen: not worth its cost
  r->impl_->stats = &r->stats_;
  if (!r->impl_->init(error)) return nullptr;
  return r;
}

GlRenderer::~GlRenderer() = default;

void GlRenderer::draw(Engine& e) {
  Impl& m = *impl_;
  auto& g = gl::api;
  stats_ = RenderStats{};
  ++m.frame;
  m.wait_for_frame_before_last();
  m.coarse_budget = 4000;
  m.screen = glm::max(e.screen_size(), vec2(1));
  const int w = int(m.screen.x), h = int(m.screen.y);
  m.ensure_target(w, h);
  g.BindFramebuffer(GL_FRAMEBUFFER, m.msaa_fbo);
  g.Viewport(0, 0, w, h);
  g.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  const UiLayout layout = compute_ui_layout(e);
  Impl::Cover cover;
  const GameObject* folded = m.foldable_cover(layout, cover);
  stats_.cover_folded = folded != nullptr;
  m.world_pass(e, lighting, folded ? &cover : nullptr);
  // The scene goes to the rasteriser now (software GL starts on it while the UI is laid out
  // and submitted, instead of after the whole frame).
  g.Flush();
  m.ui_pass(e, layout, folded);
  // The scene fade: a dark cover over the scene and its UI.
  if (const float cover = e.fade_cover(); cover > 0) {
    Impl::RectStyle st;
    st.color = vec4(0.01f, 0.03f, 0.06f, std::clamp(cover, 0.0f, 1.0f));
    m.blend(BlendMode::alpha);
    m.draw_rect({{0, 0}, m.screen}, st);
  }
  m.gui_pass(e);

  if (m.msaa_fbo) {
    g.BindFramebuffer(GL_READ_FRAMEBUFFER, m.msaa_fbo);
    g.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    g.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    const GLenum depth = GL_DEPTH_ATTACHMENT;
    g.BindFramebuffer(GL_FRAMEBUFFER, m.msaa_fbo);
    g.InvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
    g.BindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  g.BindVertexArray(0);
  m.mark_frame_end();
  m.drop_unused();
  stats_.cached_meshes = m.meshes.size();
  stats_.cached_textures = m.textures.size();
  if (const GLenum err = g.GetError(); err != GL_NO_ERROR)
    log_warn("render", "GL error 0x{:04x} this frame", unsigned(err));
}

void GlRenderer::finish() { gl::api.Finish(); }

bool GlRenderer::read_pixels(Texture& out) {
  auto& g = gl::api;
  const int w = int(impl_->screen.x), h = int(impl_->screen.y);
  if (w <= 0 || h <= 0) return false;
  std::vector<std::uint8_t> raw(std::size_t(w) * h * 4);
  g.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  g.PixelStorei(GL_PACK_ALIGNMENT, 1);
  g.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  if (g.GetError() != GL_NO_ERROR) {
    log_warn("render", "cannot read the frame back");
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.resize(raw.size());
  const std::size_t row = std::size_t(w) * 4;
  for (int y = 0; y < h; ++y)
    std::memcpy(out.rgba.data() + std::size_t(y) * row, raw.data() + std::size_t(h - 1 - y) * row, row);
  for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  ++out.version;
  return true;
}

}  // namespace eng
