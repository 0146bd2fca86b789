// The renderer's private parts, shared by its source files: what the GPU caches keep, what
// the backdrop's picture shows, and GlRenderer::Impl, whose work is spread over
//   renderer.cpp          the frame: set-up, the order of the passes, blending, sprite batches
//   renderer_shaders.cpp  the GLSL sources and the programs built from them
//   renderer_cache.cpp    meshes and their coarse versions, textures, glyph atlases, text layouts
//   renderer_targets.cpp  the multisampled target, and the backdrop's picture and its use
//   renderer_world.cpp    the scene through the main camera
//   renderer_ui.cpp       UI rectangles and text: canvases, on_gui buttons
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/camera.h"
#include "platform/gl_api.h"
#include "platform/gl_util.h"
#include "platform/renderer.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace eng {

// Meshes with this many triangles get coarser versions for when they are small on screen
// (building them takes a moment; bigger meshes are backdrops and scenery, drawn full).
constexpr std::size_t lod_min_triangles = 96, lod_max_triangles = 12000;
// A coarser version is drawn when its surface lies within this many pixels of the full one
// and it keeps this many triangles for each pixel of the mesh's size on screen (enough for
// the bends of long bodies and for the shading, which is worked out at the vertices).
constexpr float lod_error_px = 1.0f;
constexpr float lod_triangles_per_px = 0.4f;

// Text outlines reach this many atlas texels past the glyph (about two pixels on screen: the
// buckets are close enough to the sizes drawn).
constexpr int outline_reach = 2;

// Bands of rows the picture's rolling copy is redrawn in, one a frame.
constexpr int rolling_bands = 12;

// GL_BGRA_EXT (EXT_texture_format_BGRA8888), not in the core headers.
constexpr GLenum bgra_format = 0x80E1;

// Cached meshes, textures and text layouts not used for this many frames are let go.
constexpr std::int64_t keep_unused_frames = 120;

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
};

// A glyph atlas on the GPU: two channels, the coverage (red) and the coverage grown by the
// outline's reach (green), so outlined text takes one tap per pixel instead of a dozen. No
// copy stays on this side: a change re-derives and sends only the rows that changed.
struct GpuGlyphAtlas {
  std::weak_ptr<const GlyphAtlas> src;
  std::uint64_t version = 0;  // of the source, as uploaded
  GLuint id = 0;
  int w = 0, h = 0;
};

struct SpriteVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
};

inline bool meet(const Rect2& a, const Rect2& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

inline bool inside(const Rect2& a, const Rect2& outer) {
  return a.min.x >= outer.min.x && a.min.y >= outer.min.y && a.max.x <= outer.max.x && a.max.y <= outer.max.y;
}

// `parts` less what `cut` covers (each part leaves up to four); `scratch` is for the work.
inline void cut_away(std::vector<Rect2>& parts, const Rect2& cut, std::vector<Rect2>& scratch) {
  scratch.clear();
  for (const Rect2& r : parts) {
    if (!meet(r, cut)) {
      scratch.push_back(r);
      continue;
    }
    const float y0 = std::max(r.min.y, cut.min.y), y1 = std::min(r.max.y, cut.max.y);
    if (r.min.y < cut.min.y) scratch.push_back({r.min, {r.max.x, cut.min.y}});
    if (cut.max.y < r.max.y) scratch.push_back({{r.min.x, cut.max.y}, r.max});
    if (r.min.x < cut.min.x) scratch.push_back({{r.min.x, y0}, {cut.min.x, y1}});
    if (cut.max.x < r.max.x) scratch.push_back({{cut.max.x, y0}, {r.max.x, y1}});
  }
  parts.swap(scratch);
}

// A corner of a UI rectangle: where it is, and the rectangle's shape and colours, which every
// corner of it carries (see renderer_ui.cpp).
struct UiVertex {
  float x, y;                  // on the screen, in pixels
  float lx, ly;                // from the rectangle's centre
  float hx, hy, radius, soft;  // half size, corner radius, soft edge
  float r, g, b, a;            // colour (premultiplied for flat insides)
  float u, v;                  // texture coordinates
  float fill, fill_amount, fill_reverse, border;
  float br, bg, bb, ba;  // border colour
};

// A rectangle as two triangles of `v` (only its position changes from corner to corner).
inline void push_rect(std::vector<UiVertex>& out, const Rect2& r, UiVertex v) {
  const float xs[6] = {r.min.x, r.max.x, r.max.x, r.min.x, r.max.x, r.min.x};
  const float ys[6] = {r.min.y, r.min.y, r.max.y, r.min.y, r.max.y, r.max.y};
  for (int k = 0; k < 6; ++k) {
    v.x = xs[k], v.y = ys[k];
    out.push_back(v);
  }
}

// UI drawing that shares a draw: rectangles of one program and texture, flat insides of one
// blending, or text of one atlas and outline.
struct UiBatch {
  enum class Kind { rect, flat, opaque, text };
  struct Key {
    Kind kind = Kind::rect;
    int program = 0;  // rectangles: the ui_prog variant
    GLuint tex = 0;
    vec4 outline{0};  // text: the outline's colour (none when its alpha is zero)
    bool operator==(const Key&) const = default;
  };
  Key key;
  Rect2 reach;  // round everything in it
  struct Piece {
    Rect2 bounds;         // what it covers
    std::uint32_t first;  // its first vertex
  };
  std::vector<Piece> pieces;
  std::vector<UiVertex> rects;
  std::vector<SpriteVertex> glyphs;
  GLint first = 0;    // where its vertices start in the frame's buffer
  GLsizei count = 0;  // and how many of them are drawn
  bool overlaps(const Rect2& r) const;
};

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

// A full-screen cover (colour, alpha) folded into the scene's colours instead of drawn.
struct Cover {
  vec3 color{0};
  float alpha = 0;
  // The colour transform for a draw with this blending.
  vec4 tint(BlendMode m) const { return vec4(m == BlendMode::additive ? vec3(0) : color * alpha, 1 - alpha); }
  static constexpr vec4 none{0, 0, 0, 1};  // the transform when nothing covers the scene
};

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

// One frame of the world pass: the camera's view, what there is to draw in drawing order, and
// how much of it the backdrop's picture shows.
struct WorldFrame {
  WorldFrame(const Camera& cam, vec2 screen, const Cover* cover);

  // The cover is folded into everything drawn, the backdrop's picture included (a picture of
  // its own while the cover stays: copying it out then stays a plain copy).
  const Cover* cover;
  vec4 tint(BlendMode m) const { return cover ? cover->tint(m) : Cover::none; }
  glm::mat4 vp;
  vec3 eye, fwd, right, up;
  vec4 planes[4];  // the view's side planes
  float focal;     // pixels for a unit across at a unit's distance
  float near_clip;

  // Opaque meshes, nearest first, so the depth test turns away hidden pixels before they
  // are shaded.
  struct Solid {
    MeshRenderer* mr;
    float depth;
    bool backdrop;
    bool moving;  // sways (drawn live even when its backdrop is shown from the picture)
  };
  // Everything else, by sorting order, then back to front.
  struct Item {
    enum class Kind { mesh, text, particles } kind;
    Component* c;
    int order;
    float depth;
    bool backdrop;
    bool moving;
    bool in_picture = false;  // shown by the backdrop's picture
    bool rolling = false;     // drawn into the picture's rolling copy (see refresh_rolling)
  };
  std::vector<Solid> opaque;
  std::vector<Item> transparent;
  bool any_backdrop = false;

  bool use_picture = false;
  std::size_t from_picture = 0;  // the transparent items shown by the picture
  double time = 0;               // the game's clock, for what sways
  float occluder_near = 0;       // nearest depth of the backdrop's opaque meshes in the picture
  bool relaid_depth = false;     // their depth was drawn again for the live meshes
  // Where opaque UI covers the scene: the picture is not copied there, and the depth there
  // is laid nearest of all, so no pixel of the scene is shaded under it.
  std::vector<Rect2> hidden;

  int program = -1;  // the mesh program in use; -1 after any other
  // The light of this frame, and which mesh programs (bit k) have it and the view already: a
  // program takes them when first drawn with, so a frame pays only for the variants it uses.
  const Lighting* light = nullptr;
  unsigned viewed = 0;

  // Whether a mesh's bounding sphere lies wholly outside one of the view's side planes.
  bool outside_view(const GpuMesh& gm, const glm::mat4& model) const;
  // Whether a mesh lies wholly under opaque UI (its bounding sphere's square on the screen).
  bool under_ui(const GpuMesh& gm, const glm::mat4& model, vec2 screen) const;
  // Nearest and farthest distance along the view of a mesh's box.
  vec2 depth_range(const GpuMesh& gm, const glm::mat4& model) const;
  // Whether a sprite lying as far as `far` must test the picture's depth.
  bool behind_picture(float far) const { return use_picture && !relaid_depth && far > occluder_near; }
};

// The largest scale a model matrix gives any of its axes.
inline float max_scale(const glm::mat4& model) {
  return std::max({glm::length(vec3(model[0])), glm::length(vec3(model[1])), glm::length(vec3(model[2]))});
}

inline bool WorldFrame::outside_view(const GpuMesh& gm, const glm::mat4& model) const {
  const vec3 c = vec3(model * vec4(gm.center, 1));
  const float r = gm.radius * max_scale(model);
  for (const vec4& p : planes)
    if (glm::dot(vec3(p), c) + p.w < -r * glm::length(vec3(p))) return true;
  return false;
}

inline bool WorldFrame::under_ui(const GpuMesh& gm, const glm::mat4& model, vec2 screen) const {
  if (hidden.empty()) return false;
  const vec3 c = vec3(model * vec4(gm.center, 1));
  const float depth = glm::dot(c - eye, fwd);
  if (depth <= near_clip) return false;
  const vec4 clip = vp * vec4(c, 1);
  const vec2 at = (vec2(clip) / clip.w * 0.5f + 0.5f) * screen;
  // The sphere's outline seen from the side is a little wider than radius / depth.
  const float r = gm.radius * max_scale(model) * focal / depth * 1.1f + 2;
  const Rect2 box{at - r, at + r};
  return std::any_of(hidden.begin(), hidden.end(), [&](const Rect2& h) { return inside(box, h); });
}

inline vec2 WorldFrame::depth_range(const GpuMesh& gm, const glm::mat4& model) const {
  vec2 r(std::numeric_limits<float>::max(), -std::numeric_limits<float>::max());
  for (int k = 0; k < 8; ++k) {
    const vec3 corner = gm.center + (vec3(float(k & 1), float(k >> 1 & 1), float(k >> 2 & 1)) - 0.5f) * gm.extent;
    const float d = glm::dot(vec3(model * vec4(corner, 1)) - eye, fwd);
    r = {std::min(r.x, d), std::max(r.y, d)};
  }
  return r;
}

// A vertex buffer a frame's streamed vertices are appended to, its storage kept from frame
// to frame. Fresh storage for every draw (glBufferData each time) left thousands of small
// buffers alive in the software driver, megabytes at the peak.
struct StreamBuffer {
  GLuint vbo = 0;
  GLsizeiptr capacity = 0, used = 0;
  // Appends `count` vertices of `stride` bytes to the bound buffer; the first one's index.
  GLint append(const void* data, std::size_t count, std::size_t stride);
};

struct GlRenderer::Impl {
  RendererConfig cfg;
  RenderStats* stats = nullptr;
  vec2 screen{1, 1};
  std::int64_t frame = 0;
  // The ends of the last two frames handed to GL. A frame waits for the one before the
  // previous: GL works on one frame while the next is prepared, and a slow driver (software
  // GL queues whole frames) never falls further behind than that.
  GLsync frame_done[2] = {nullptr, nullptr};

  // Programs (see renderer_shaders.cpp).
  gl::Program meshes_prog[4];  // [lit * 2 + textured]
  // Meshes that sway (see Sway), and backdrop meshes drawn over the picture, hidden where
  // its depth is nearer: [behind * 2 + lit].
  gl::Program sway_prog[4];
  // [particle + behind * 2]: text (outlined or not), or particles.
  gl::Program sprite[4];
  gl::Program ui_prog[8];  // [textured | filled << 1 | bordered << 2]
  gl::Program ui_plain;
  gl::Program ui_cache_prog;
  gl::Program picture_prog;
  BlendMode blend_now = BlendMode::opaque;

  // Buffers: a full-view quad, the UI's rectangles and text, and the sprite batch (`verts`,
  // streamed into dyn_stream at each draw).
  GLuint quad_vao = 0, quad_vbo = 0;
  GLuint ui_vao = 0;
  StreamBuffer ui_stream;
  GLuint dyn_vao = 0;
  StreamBuffer dyn_stream;
  GLuint white = 0;
  std::vector<SpriteVertex> verts;
  // The UI's batches this frame (the first ui_batch_count of them; the rest keep their
  // storage for the next frame), drawn from ui_stream and ui_text_stream.
  std::vector<UiBatch> ui_batches;
  std::size_t ui_batch_count = 0;
  GLuint ui_text_vao = 0;
  StreamBuffer ui_text_stream;
  GLint ui_rect_base = 0, ui_text_base = 0;  // where this frame's batches start in their streams
  std::vector<UiVertex> ui_rect_scratch;
  std::vector<SpriteVertex> ui_text_scratch;
  std::vector<Rect2> ui_hidden_scratch, ui_cut_scratch;
  // The UI's picture: the UI drawn over transparent black (colours premultiplied), shown
  // over the scene tile by tile; tiles are drawn anew only where what lies on them changed.
  // `ui_tile_sig` is what each tile of the picture shows (0: nothing), `ui_last_sig` what the
  // last frame would have shown, `ui_frame_sig` this frame's.
  static constexpr int ui_tile = 64;
  GLuint ui_cache_fbo = 0, ui_cache_tex = 0;
  int ui_cache_w = 0, ui_cache_h = 0;
  bool ui_cache_valid = false;
  std::vector<std::uint64_t> ui_tile_sig, ui_last_sig, ui_frame_sig;
  std::vector<std::uint8_t> ui_tile_opaque;
  struct UiPiece {
    Rect2 bounds;
    std::uint64_t sig;
    bool opaque;
  };
  std::vector<UiPiece> ui_drawn;  // the pieces this frame draws, in drawing order

  // Caches.
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Texture*, GpuTexture> textures;
  std::unordered_map<const GlyphAtlas*, GpuGlyphAtlas> glyph_atlases;
  std::vector<std::uint8_t> upload_scratch;  // rows on their way to GL, reused
  struct CachedText {
    TextLayout layout;
    std::int64_t used = 0;
  };
  std::unordered_map<std::string, CachedText> text_cache;
  std::vector<float> vertex_scratch;
  std::int64_t coarse_budget = 0;  // triangles whose coarser versions may still be built this frame

  // Targets.
  GLuint msaa_fbo = 0, msaa_color = 0, msaa_depth = 0;
  int msaa_w = 0, msaa_h = 0, samples = 0;
  // The backdrop's picture (colour texture and depth), what it shows and what the previous
  // frame would have drawn into it.
  GLuint picture_fbo = 0, picture_tex = 0, picture_depth = 0;
  int picture_w = 0, picture_h = 0;
  bool picture_valid = false, picture_failed = false;
  // The picture is kept in the window's own pixel layout when the driver allows (BGRA on
  // Mesa's software GL): then showing it is the driver's blit, about half the cost of a
  // textured quad over the whole screen, the largest single cost of a software-drawn frame.
  // (The window's rows run the other way from a texture's, so even then it is not a plain
  // copy of memory.)
  bool picture_blits = false;
  // The picture's rolling copies: the picture with the backdrop's swaying light over it
  // (shafts, the band under the surface, light on the floor), shown instead of it. Large
  // translucent layers are what software GL is slowest at, so a frame redraws only one band
  // of rows of a copy, in turn, often enough for light that moves a few pixels a second.
  // There are two, used on alternate frames: a frame shows the one drawn two frames ago,
  // which GL has finished (see frame_done), and its band is drawn after the frame, queued
  // behind it. They share a copy of the picture's depth, which hides the light behind the
  // backdrop's nearer shapes.
  GLuint rolling_fbo[2] = {0, 0}, rolling_tex[2] = {0, 0}, rolling_depth = 0;
  int rolling_next[2] = {0, 0};
  bool rolling_valid = false;
  std::unique_ptr<WorldFrame> rolling_pending;  // this frame's band, drawn at its end
  int rolling_pending_copy = 0;
  int picture_layout = -1;  // -1 not yet known; else the GL format the window reads back in
  BakeKey picture_key, last_key;
  std::unordered_map<const GameObject*, bool> backdrop_memo;

  ~Impl();

  // renderer.cpp
  bool init(std::string* error);
  void wait_for_frame_before_last();
  void mark_frame_end();
  void blend(BlendMode m);
  // mode 0 glyphs (outlined or not), 1 particles; `behind` hides what the backdrop's picture
  // covers; `tint` folds in a cover (see Cover).
  void draw_sprites(const glm::mat4& mvp, GLuint tex, int mode, vec4 outline, bool behind = false,
                    vec4 tint = Cover::none);
  static void push_quad(std::vector<SpriteVertex>& out, vec3 p00, vec3 p10, vec3 p11, vec3 p01, vec2 uv0, vec2 uv1,
                        vec4 c) {
    // p00 at uv0 (top-left of the glyph), p11 at uv1.
    const SpriteVertex a{p00.x, p00.y, p00.z, uv0.x, uv0.y, c.r, c.g, c.b, c.a};
    const SpriteVertex b{p10.x, p10.y, p10.z, uv1.x, uv0.y, c.r, c.g, c.b, c.a};
    const SpriteVertex d{p11.x, p11.y, p11.z, uv1.x, uv1.y, c.r, c.g, c.b, c.a};
    const SpriteVertex e{p01.x, p01.y, p01.z, uv0.x, uv1.y, c.r, c.g, c.b, c.a};
    out.insert(out.end(), {a, b, d, a, d, e});
  }
  void push_quad(vec3 p00, vec3 p10, vec3 p11, vec3 p01, vec2 uv0, vec2 uv1, vec4 c) {
    push_quad(verts, p00, p10, p11, p01, uv0, uv1, c);
  }

  // renderer_shaders.cpp
  bool build_programs(std::string* error);

  // renderer_cache.cpp
  static void free_mesh(GpuMesh& m);
  GpuMesh* mesh(const std::shared_ptr<Mesh>& m);
  void build_coarse(GpuMesh& gm, const Mesh& m);
  GpuTexture* texture_entry(const std::shared_ptr<Texture>& t);
  GLuint texture(const std::shared_ptr<Texture>& t, bool mipmaps);
  GLuint glyph_texture(const std::shared_ptr<const GlyphAtlas>& a);
  const TextLayout& text_layout(const std::string& text, float px, const TextBox& box);
  void drop_unused();

  // renderer_targets.cpp
  void ensure_target(int w, int h);
  void free_msaa();
  bool ensure_picture(int w, int h);
  void free_picture();
  void choose_picture(WorldFrame& f, const Lighting& light, vec4 clear);
  void bake_picture(WorldFrame& f);
  void show_picture(WorldFrame& f);
  void refresh_rolling(WorldFrame& f, int r, bool whole);
  int window_layout();
  GLenum screen_texture(GLuint& tex, int w, int h, GLenum layout);
  float live_far(const WorldFrame& f, bool with_transparent);

  // renderer_world.cpp
  // `hidden`: where opaque UI will cover the scene (see ui_occluders).
  void world_pass(Engine& e, const Lighting& light, const Cover* cover, const std::vector<Rect2>& hidden);
  // The depth nearest of all over `hidden`, so nothing of the scene is drawn there.
  void lay_occluders(const std::vector<Rect2>& hidden);
  void gather(Engine& e, WorldFrame& f);
  // Mesh program k (0..7 plain, 8..15 swaying) in use, with this frame's view and light.
  void use_mesh_program(WorldFrame& f, int k);
  // `behind`: a backdrop mesh drawn live over the picture, hidden where the picture is nearer.
  void draw_mesh(WorldFrame& f, MeshRenderer& mr, bool depth_only = false, bool behind = false);
  const GpuMesh::Coarse* coarse_version(const WorldFrame& f, GpuMesh& gm, const Mesh& m, const glm::mat4& model);
  void draw_opaque(WorldFrame& f);
  void draw_transparent(WorldFrame& f);
  void draw_text_mesh(WorldFrame& f, TextMesh& tm, float depth);
  float push_particles(const WorldFrame& f, const ParticleSystem& ps);
  static BlendMode particle_blend(const ParticleSystem& ps);
  void draw_particles(WorldFrame& f, BlendMode bm, bool behind);

  // renderer_ui.cpp
  // The batch a piece covering `bounds` joins: the latest one of its key that nothing drawn
  // since overlaps it, or a new one at the end.
  UiBatch& ui_batch(const UiBatch::Key& key, const Rect2& bounds);
  void flush_ui();
  void draw_ui_batches();
  bool ensure_ui_cache(int w, int h);
  void free_ui_cache();
  // Draws the UI from its picture, redrawing the tiles that changed; false when the UI is
  // better drawn live this frame.
  bool show_ui_from_cache();
  void draw_rect(const Rect2& r, const RectStyle& s, const Rect2* hole = nullptr);
  void draw_flat(const Rect2& r, vec4 color);
  void draw_screen_text(const TextLayout& l, vec2 top_left, vec4 color, bool outline, vec4 outline_color);
  // The image at the bottom of the UI when it is a plain, opaque-free rectangle over the
  // whole screen (a dimming sheet under a pop-up): it can be folded into the scene.
  const GameObject* foldable_cover(const UiLayout& layout, Cover& out) const;
  // The largest parts of the screen that opaque UI will cover whole this frame.
  std::vector<Rect2> ui_occluders(const UiLayout& layout) const;
  void ui_pass(Engine& e, const UiLayout& layout, const GameObject* folded);
  void draw_image(const UiItem& it, const Image& im);
  void draw_label(const UiItem& it, const Label& lb);
  void draw_input_field(Engine& e, const UiItem& it, const InputField& f);
  void gui_pass(Engine& e);
};

}  // namespace eng
