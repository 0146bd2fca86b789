// The OpenGL ES renderer's frame (see renderer.h): set-up of the programs and fixed buffers,
// the order of the passes, the fences that keep GL at most a frame behind, and the drawing
// state the passes share (blending, sprite batches). The passes and caches have files of
// their own (see renderer_internal.h).
#include "platform/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/log.h"
#include "platform/renderer_internal.h"

namespace eng {

GlRenderer::Impl::~Impl() {
  for (auto& [k, m] : meshes) free_mesh(m);
  for (auto& [k, t] : textures) gl::api.DeleteTextures(1, &t.id);
  for (auto& [k, t] : glyph_atlases) gl::api.DeleteTextures(1, &t.id);
  if (white) gl::api.DeleteTextures(1, &white);
  if (quad_vbo) gl::api.DeleteBuffers(1, &quad_vbo);
  if (ui_stream.vbo) gl::api.DeleteBuffers(1, &ui_stream.vbo);
  if (ui_vao) gl::api.DeleteVertexArrays(1, &ui_vao);
  if (ui_text_stream.vbo) gl::api.DeleteBuffers(1, &ui_text_stream.vbo);
  if (ui_text_vao) gl::api.DeleteVertexArrays(1, &ui_text_vao);
  if (quad_vao) gl::api.DeleteVertexArrays(1, &quad_vao);
  if (dyn_stream.vbo) gl::api.DeleteBuffers(1, &dyn_stream.vbo);
  if (dyn_vao) gl::api.DeleteVertexArrays(1, &dyn_vao);
  free_msaa();
  free_picture();
  free_ui_cache();
  for (GLsync& f : frame_done)
    if (f) gl::api.DeleteSync(f);
}

namespace {

// The sprite vertex's attributes, for the buffer bound now.
void sprite_attributes() {
  auto& g = gl::api;
  g.EnableVertexAttribArray(0);
  g.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(0));
  g.EnableVertexAttribArray(1);
  g.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(12));
  g.EnableVertexAttribArray(2);
  g.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(20));
}

}  // namespace

GLint StreamBuffer::append(const void* data, std::size_t count, std::size_t stride) {
  const auto bytes = GLsizeiptr(count * stride);
  if (used + bytes > capacity) {
    // Fresh, larger storage; what was drawn from the old one keeps it until done.
    capacity = std::max<GLsizeiptr>(64 << 10, 2 * (used + bytes));
    gl::api.BufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
    used = 0;
  }
  gl::api.BufferSubData(GL_ARRAY_BUFFER, used, bytes, data);
  const auto first = GLint(used / GLsizeiptr(stride));
  used += bytes;
  return first;
}

bool GlRenderer::Impl::init(std::string* error) {
  if (!build_programs(error)) return false;
  auto& g = gl::api;
  // The UI's rectangles (see UiVertex) and text, each a buffer streamed once a frame.
  g.GenVertexArrays(1, &ui_vao);
  g.BindVertexArray(ui_vao);
  g.GenBuffers(1, &ui_stream.vbo);
  g.BindBuffer(GL_ARRAY_BUFFER, ui_stream.vbo);
  {
    const int sizes[] = {2, 2, 4, 4, 2, 4, 4};
    std::size_t at = 0;
    for (GLuint k = 0; k < 7; ++k) {
      g.EnableVertexAttribArray(k);
      g.VertexAttribPointer(k, sizes[k], GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(at));
      at += std::size_t(sizes[k]) * sizeof(float);
    }
  }
  g.GenVertexArrays(1, &ui_text_vao);
  g.BindVertexArray(ui_text_vao);
  g.GenBuffers(1, &ui_text_stream.vbo);
  g.BindBuffer(GL_ARRAY_BUFFER, ui_text_stream.vbo);
  sprite_attributes();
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
  g.GenBuffers(1, &dyn_stream.vbo);
  g.BindBuffer(GL_ARRAY_BUFFER, dyn_stream.vbo);
  sprite_attributes();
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

void GlRenderer::Impl::wait_for_frame_before_last() {
  GLsync& f = frame_done[frame % 2];
  if (!f) return;
  gl::api.ClientWaitSync(f, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
  gl::api.DeleteSync(f);
  f = nullptr;
}

void GlRenderer::Impl::mark_frame_end() { frame_done[frame % 2] = gl::api.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0); }

void GlRenderer::Impl::blend(BlendMode m) {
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

// mode 0 glyphs (outlined or not), 1 particles; `behind` hides what the backdrop's picture
// covers; `tint` folds in a cover (see Cover).
void GlRenderer::Impl::draw_sprites(const glm::mat4& mvp, GLuint tex, int mode, vec4 outline, bool behind, vec4 tint) {
  if (verts.empty()) return;
  auto& g = gl::api;
  gl::Program& pr = sprite[(mode == 1 ? 1 : 0) + (behind ? 2 : 0)];
  pr.use();
  pr.set("u_mvp", mvp);
  pr.set("u_tint", tint);
  if (mode == 0) pr.set("u_outline", outline);
  if (behind) {
    g.ActiveTexture(GL_TEXTURE1);
    g.BindTexture(GL_TEXTURE_2D, picture_depth);
  }
  g.ActiveTexture(GL_TEXTURE0);
  g.BindTexture(GL_TEXTURE_2D, tex);
  g.BindVertexArray(dyn_vao);
  g.BindBuffer(GL_ARRAY_BUFFER, dyn_stream.vbo);
  const GLint first = dyn_stream.append(verts.data(), verts.size(), sizeof(SpriteVertex));
  g.DrawArrays(GL_TRIANGLES, first, GLsizei(verts.size()));
  stats->draw_calls++;
  stats->triangles += int(verts.size() / 3);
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
  // The streams are written from their start again: every draw of the last frame has taken
  // its vertices by now (GL keeps what a pending draw reads, whatever is written after it).
  for (StreamBuffer* s : {&m.ui_stream, &m.ui_text_stream, &m.dyn_stream}) s->used = 0;
  m.screen = glm::max(e.screen_size(), vec2(1));
  const int w = int(m.screen.x), h = int(m.screen.y);
  m.ensure_target(w, h);
  g.BindFramebuffer(GL_FRAMEBUFFER, m.msaa_fbo);
  g.Viewport(0, 0, w, h);
  g.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  const UiLayout layout = compute_ui_layout(e);
  Cover cover;
  const GameObject* folded = m.foldable_cover(layout, cover);
  stats_.cover_folded = folded != nullptr;
  m.world_pass(e, lighting, folded ? &cover : nullptr, m.ui_occluders(layout));
  // The scene goes to the rasteriser now (software GL starts on it while the UI is laid out
  // and submitted, instead of after the whole frame).
  g.Flush();
  m.ui_pass(e, layout, folded);
  // The scene fade: a dark cover over the scene and its UI.
  if (const float cover = e.fade_cover(); cover > 0) {
    RectStyle st;
    st.color = vec4(0.01f, 0.03f, 0.06f, std::clamp(cover, 0.0f, 1.0f));
    m.blend(BlendMode::alpha);
    m.draw_rect({{0, 0}, m.screen}, st);
  }
  m.gui_pass(e);
  m.flush_ui();
  if (m.rolling_pending) {
    m.refresh_rolling(*m.rolling_pending, m.rolling_pending_copy, false);
    m.rolling_pending.reset();
  }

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
