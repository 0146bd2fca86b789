// The renderer's targets: the multisampled buffer the frame is drawn into (when there is
// one), and the backdrop's picture: a colour and depth texture holding the Backdrop meshes
// as last drawn, shown instead of drawing them again while the view and they stay the same.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/log.h"
#include "platform/renderer_internal.h"

namespace eng {

namespace {

using Solid = WorldFrame::Solid;
using Item = WorldFrame::Item;

BakedDraw baked(const MeshRenderer& mr) {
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
}

// What the picture would show this frame: the frame's view, light and cover, the backdrop's
// opaque meshes and the transparent ones the picture takes from the head of the order.
BakeKey bake_key(const WorldFrame& f, const Lighting& light, vec4 clear, vec2 screen) {
  BakeKey key;
  key.vp = f.vp;
  key.clear = clear;
  if (f.cover) key.cover = vec4(f.cover->color, f.cover->alpha);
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
  for (const Solid& s : f.opaque)
    if (s.backdrop && !s.moving) key.draws.push_back(baked(*s.mr));
  for (const Item& it : f.transparent)
    if (it.in_picture) key.draws.push_back(baked(*static_cast<MeshRenderer*>(it.c)));
  return key;
}

}  // namespace

// ---- the multisampled target ----

void GlRenderer::Impl::ensure_target(int w, int h) {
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

void GlRenderer::Impl::free_msaa() {
  if (msaa_fbo) gl::api.DeleteFramebuffers(1, &msaa_fbo);
  if (msaa_color) gl::api.DeleteRenderbuffers(1, &msaa_color);
  if (msaa_depth) gl::api.DeleteRenderbuffers(1, &msaa_depth);
  msaa_fbo = msaa_color = msaa_depth = 0;
  msaa_w = msaa_h = 0;
}

// ---- the backdrop's picture ----

// The window's layout, as the driver reads it back (BGRA textures need their extension):
// pictures of the screen are kept in it where the driver allows.
int GlRenderer::Impl::window_layout() {
  if (picture_layout >= 0) return picture_layout;
  auto& g = gl::api;
  GLint read_format = GL_RGBA;
  g.BindFramebuffer(GL_FRAMEBUFFER, msaa_fbo);
  g.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &read_format);
  const char* ext = reinterpret_cast<const char*>(g.GetString(GL_EXTENSIONS));
  const bool bgra_textures = ext && std::strstr(ext, "GL_EXT_texture_format_BGRA8888");
  picture_layout = read_format == bgra_format && bgra_textures ? bgra_format : GL_RGBA;
  g.GetError();  // a driver that does not know the query leaves RGBA
  return picture_layout;
}

// A colour texture the screen's size, attached to the bound framebuffer: in the window's own
// layout when `layout` asks for it and the driver can draw into that, else in RGBA. The
// layout it got.
GLenum GlRenderer::Impl::screen_texture(GLuint& tex, int w, int h, GLenum layout) {
  auto& g = gl::api;
  g.GenTextures(1, &tex);
  g.BindTexture(GL_TEXTURE_2D, tex);
  g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (layout == bgra_format) {
    g.TexImage2D(GL_TEXTURE_2D, 0, bgra_format, w, h, 0, bgra_format, GL_UNSIGNED_BYTE, nullptr);
    g.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    if (g.GetError() == GL_NO_ERROR && g.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
      return bgra_format;
  }
  g.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  g.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  return GL_RGBA;
}

// The picture at the screen's size; false (and never again) when the driver cannot draw
// into one. Leaves the frame's own target bound.
bool GlRenderer::Impl::ensure_picture(int w, int h) {
  auto& g = gl::api;
  if (picture_fbo && picture_w == w && picture_h == h) return true;
  free_picture();
  const GLenum layout = window_layout();
  g.GenFramebuffers(1, &picture_fbo);
  g.BindFramebuffer(GL_FRAMEBUFFER, picture_fbo);
  picture_blits = screen_texture(picture_tex, w, h, layout) == bgra_format;
  if (!picture_blits) picture_layout = GL_RGBA;  // not drawable into here: the quad it is
  g.GenTextures(1, &picture_depth);
  g.BindTexture(GL_TEXTURE_2D, picture_depth);
  g.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  g.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, picture_depth, 0);
  bool ok = g.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok) {
    // The copies' own depth, a copy of the picture's: the frame reads the picture's depth
    // (sprites and swaying plants test it), and drawing into a target whose depth the frame
    // reads would wait for the frame to finish.
    g.GenTextures(1, &rolling_depth);
    g.BindTexture(GL_TEXTURE_2D, rolling_depth);
    g.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  for (int r = 0; r < 2 && ok; ++r) {
    g.GenFramebuffers(1, &rolling_fbo[r]);
    g.BindFramebuffer(GL_FRAMEBUFFER, rolling_fbo[r]);
    screen_texture(rolling_tex[r], w, h, picture_blits ? bgra_format : GL_RGBA);
    g.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, rolling_depth, 0);
    ok = g.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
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

void GlRenderer::Impl::free_picture() {
  if (picture_fbo) gl::api.DeleteFramebuffers(1, &picture_fbo);
  if (picture_tex) gl::api.DeleteTextures(1, &picture_tex);
  if (picture_depth) gl::api.DeleteTextures(1, &picture_depth);
  for (int r = 0; r < 2; ++r) {
    if (rolling_fbo[r]) gl::api.DeleteFramebuffers(1, &rolling_fbo[r]);
    if (rolling_tex[r]) gl::api.DeleteTextures(1, &rolling_tex[r]);
    rolling_fbo[r] = rolling_tex[r] = 0;
  }
  if (rolling_depth) gl::api.DeleteTextures(1, &rolling_depth);
  picture_fbo = picture_tex = picture_depth = rolling_depth = 0;
  picture_w = picture_h = 0;
  picture_valid = rolling_valid = false;
}

bool in_backdrop(const GameObject* o, std::unordered_map<const GameObject*, bool>& memo) {
  const GameObject* chain[64];
  int n = 0;
  bool found = false;
  for (const GameObject* p = o; p; p = p->transform.parent()) {
    if (auto it = memo.find(p); it != memo.end()) {
      found = it->second;
      break;
    }
    if (n < 64) chain[n++] = p;
    if (const Backdrop* b = p->get<Backdrop>(); b && b->enabled()) {
      found = true;
      break;
    }
  }
  for (int i = 0; i < n; ++i) memo[chain[i]] = found;
  return found;
}

// How far along the view the meshes drawn live reach: the opaque ones, and with
// `with_transparent` the transparent ones after those the picture shows.
// The backdrop's own meshes drawn live are hidden by the picture's depth themselves.
float GlRenderer::Impl::live_far(const WorldFrame& f, bool with_transparent) {
  float far = -std::numeric_limits<float>::max();
  for (const Solid& s : f.opaque) {
    if (s.backdrop) continue;
    if (GpuMesh* gm = mesh(s.mr->mesh))
      far = std::max(far, f.depth_range(*gm, s.mr->game_object().transform.local_to_world()).y);
  }
  if (!with_transparent) return far;
  for (const Item& it : f.transparent) {
    if (it.in_picture || it.backdrop || it.kind != Item::Kind::mesh) continue;
    auto* mr = static_cast<MeshRenderer*>(it.c);
    if (GpuMesh* gm = mesh(mr->mesh))
      far = std::max(far, f.depth_range(*gm, mr->game_object().transform.local_to_world()).y);
  }
  return far;
}

// Drawn from the picture: every opaque mesh of the backdrop that does not sway, and the
// transparent meshes of the backdrop at the head of the drawing order that lie wholly behind
// every other opaque mesh and write no depth (so nothing drawn live would have come between).
// Swaying ones among those are drawn live; a still one after them still joins the picture
// when it and they are all additive (light adds up in any order). The picture is drawn when
// the same frame comes twice running, and shown while it stays the same.
void GlRenderer::Impl::choose_picture(WorldFrame& f, const Lighting& light, vec4 clear) {
  if (!f.any_backdrop) {  // let go of the last backdrop's meshes
    picture_valid = false;
    picture_key = BakeKey{};
    last_key = BakeKey{};
    return;
  }
  if (samples != 0 || picture_failed) return;
  const float far = live_far(f, false);
  bool skipped = false, skipped_additive = true;  // swaying items left live so far
  for (Item& it : f.transparent) {
    if (it.kind != Item::Kind::mesh || !it.backdrop) break;
    auto* mr = static_cast<MeshRenderer*>(it.c);
    if (it.moving && !mr->cast_depth) {
      skipped = true;
      skipped_additive = skipped_additive && mr->blend == BlendMode::additive;
      // Swaying light that nothing live comes between: into the rolling copy.
      it.rolling = skipped_additive;
      continue;
    }
    GpuMesh* gm = mesh(mr->mesh);
    if (mr->cast_depth || !gm || f.depth_range(*gm, mr->game_object().transform.local_to_world()).x < far) break;
    if (skipped && !(skipped_additive && mr->blend == BlendMode::additive)) break;
    it.in_picture = true;
    ++f.from_picture;
  }
  BakeKey key = bake_key(f, light, clear, screen);
  if (picture_valid && key == picture_key) {
    f.use_picture = true;
  } else if (key == last_key && ensure_picture(int(screen.x), int(screen.y))) {
    // The same two frames running: worth drawing once into the picture.
    bake_picture(f);
    picture_key = key;
    picture_valid = true;
    rolling_valid = false;  // drawn anew from the new picture
    f.use_picture = true;
  }
  last_key = std::move(key);
  if (!f.use_picture) {
    f.from_picture = 0;
    for (Item& it : f.transparent) it.in_picture = it.rolling = false;
  }
}

void GlRenderer::Impl::bake_picture(WorldFrame& f) {
  auto& g = gl::api;
  g.BindFramebuffer(GL_FRAMEBUFFER, picture_fbo);
  g.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  g.Enable(GL_DEPTH_TEST);
  g.DepthFunc(GL_LEQUAL);
  blend(BlendMode::opaque);
  for (const Solid& s : f.opaque)
    if (s.backdrop && !s.moving) draw_mesh(f, *s.mr);
  for (const Item& it : f.transparent) {
    if (!it.in_picture) continue;
    auto* mr = static_cast<MeshRenderer*>(it.c);
    blend(mr->blend);
    draw_mesh(f, *mr);
  }
  g.BindFramebuffer(GL_FRAMEBUFFER, msaa_fbo);
}

// The picture over the whole view, in place of clearing it, and the depth the live meshes
// must be hidden by.
void GlRenderer::Impl::show_picture(WorldFrame& f) {
  auto& g = gl::api;
  g.Disable(GL_DEPTH_TEST);
  blend(BlendMode::opaque);
  f.program = -1;
  const bool rolling = rolling_fbo[1] && std::any_of(f.transparent.begin(), f.transparent.end(),
                                                     [](const Item& it) { return it.rolling; });
  const int shown = int(frame % 2);
  if (rolling && !rolling_valid) {
    // Both copies drawn whole from a new picture, with its depth (once; this frame waits
    // for them).
    g.BindFramebuffer(GL_READ_FRAMEBUFFER, picture_fbo);
    g.BindFramebuffer(GL_DRAW_FRAMEBUFFER, rolling_fbo[0]);
    g.BlitFramebuffer(0, 0, picture_w, picture_h, 0, 0, picture_w, picture_h, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    g.BindFramebuffer(GL_FRAMEBUFFER, msaa_fbo);
    for (int r = 0; r < 2; ++r) refresh_rolling(f, r, true);
    rolling_valid = true;
  }
  if (picture_blits) {
    // Not where opaque UI will cover it.
    std::vector<Rect2> parts{{{0, 0}, {float(picture_w), float(picture_h)}}}, scratch;
    for (const Rect2& cut : f.hidden) cut_away(parts, cut, scratch);
    g.BindFramebuffer(GL_READ_FRAMEBUFFER, rolling ? rolling_fbo[shown] : picture_fbo);
    for (const Rect2& r : parts) {
      const int x0 = int(r.min.x), y0 = int(r.min.y), x1 = int(std::ceil(r.max.x)), y1 = int(std::ceil(r.max.y));
      if (x0 < x1 && y0 < y1) g.BlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    g.BindFramebuffer(GL_FRAMEBUFFER, msaa_fbo);
  } else {
    picture_prog.use();
    g.BindTexture(GL_TEXTURE_2D, rolling ? rolling_tex[shown] : picture_tex);
    g.BindVertexArray(quad_vao);
    g.DrawArrays(GL_TRIANGLES, 0, 6);
  }
  // The copy just shown gets its next band, for when it is shown again two frames on: at
  // the end of the frame, so that the frame stays one batch of work for the rasteriser.
  // Under a panel that hides most of the scene the light may rest until it closes.
  const bool mostly_hidden = std::any_of(f.hidden.begin(), f.hidden.end(), [&](const Rect2& h) {
    return h.size().x * h.size().y > 0.5f * float(picture_w) * float(picture_h);
  });
  if (rolling && !mostly_hidden) {
    rolling_pending = std::make_unique<WorldFrame>(f);
    rolling_pending_copy = shown;
  }
  // The picture covers the whole view: only the depth needs clearing (after the copy, which
  // is done at once, so that it does not wait for the clear).
  g.Clear(GL_DEPTH_BUFFER_BIT);
  stats->draw_calls++;
  stats->triangles += 2;
  stats->backdrop_from_picture =
      int(f.from_picture) +
      int(std::count_if(f.opaque.begin(), f.opaque.end(), [](const Solid& s) { return s.backdrop && !s.moving; }));
  g.Enable(GL_DEPTH_TEST);
  g.DepthFunc(GL_LEQUAL);
  // What is drawn live and could lie behind the backdrop's opaque meshes must be hidden by
  // them: sprites test the picture's depth themselves; for meshes, the depth of those
  // backdrop meshes is laid down again.
  f.occluder_near = std::numeric_limits<float>::max();
  for (const Solid& s : f.opaque)
    if (s.backdrop && !s.moving && s.mr->cast_depth)
      if (GpuMesh* gm = mesh(s.mr->mesh))
        f.occluder_near =
            std::min(f.occluder_near, f.depth_range(*gm, s.mr->game_object().transform.local_to_world()).x);
  const float far = live_far(f, true);
  if (far <= f.occluder_near) return;
  f.relaid_depth = true;
  g.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  for (const Solid& s : f.opaque) {
    if (!s.backdrop || s.moving || !s.mr->cast_depth) continue;
    GpuMesh* gm = mesh(s.mr->mesh);
    if (gm && f.depth_range(*gm, s.mr->game_object().transform.local_to_world()).x < far) draw_mesh(f, *s.mr, true);
  }
  g.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// One band of rows of rolling copy `r` (all of it when `whole`): the picture's rows copied
// in, the swaying light drawn over them at this moment, tested against the picture's depth.
void GlRenderer::Impl::refresh_rolling(WorldFrame& f, int r, bool whole) {
  auto& g = gl::api;
  const int w = picture_w, h = picture_h;
  const int band = (h + rolling_bands - 1) / rolling_bands;
  int y0 = 0, y1 = h;
  if (!whole) {
    y0 = rolling_next[r] * band;
    y1 = std::min(h, y0 + band);
    rolling_next[r] = (rolling_next[r] + 1) % rolling_bands;
  } else {
    // The two copies take their bands in between each other's.
    rolling_next[r] = r * rolling_bands / 2;
  }
  // The picture's rows go in by drawing, not by a copy: the driver copies memory at once,
  // and the copy being drawn into is still read by the frame just handed to GL, so copying
  // would wait for that whole frame. A draw just queues behind it.
  g.BindFramebuffer(GL_FRAMEBUFFER, rolling_fbo[r]);
  g.Enable(GL_SCISSOR_TEST);
  g.Scissor(0, y0, w, y1 - y0);
  g.Disable(GL_DEPTH_TEST);
  blend(BlendMode::opaque);
  picture_prog.use();
  g.BindTexture(GL_TEXTURE_2D, picture_tex);
  g.BindVertexArray(quad_vao);
  g.DrawArrays(GL_TRIANGLES, 0, 6);
  stats->draw_calls++;
  g.Enable(GL_DEPTH_TEST);
  g.DepthFunc(GL_LEQUAL);
  g.DepthMask(GL_FALSE);
  f.program = -1;
  for (const Item& it : f.transparent) {
    if (!it.rolling) continue;
    auto* mr = static_cast<MeshRenderer*>(it.c);
    blend(mr->blend);
    draw_mesh(f, *mr);
  }
  g.DepthMask(GL_TRUE);
  g.Disable(GL_SCISSOR_TEST);
  g.BindFramebuffer(GL_FRAMEBUFFER, msaa_fbo);
}

}  // namespace eng
