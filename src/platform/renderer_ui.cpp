// The UI: rounded rectangles (panels, images, their shadows, fill gauges) drawn with a
// distance field, screen text, the canvases' items in order, and the on_gui buttons.
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/imgui.h"
#include "platform/log.h"
#include "platform/renderer_internal.h"

namespace eng {

namespace {

glm::mat4 screen_ortho(vec2 screen) { return glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1.0f, 1.0f); }

// The part of a rectangle drawn in its own colour at full coverage: inside its rounded
// corners, its soft edge and its border. Coverage is whole and the border left behind once
// the corners' field is below -m; the nearest such inset rectangle touches the rounded
// corners with its own corners.
Rect2 flat_inside(const Rect2& r, float radius, float soft, float border) {
  const vec2 half = r.size() * 0.5f;
  const float rad = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  const float m = std::max(0.5f * std::max(soft, 0.5f), std::max(border, 0.0f) + 0.5f);
  const float in = std::max(rad * 0.2929f + m * 0.7072f, m) + 1;
  return {r.min + in, r.max - in};
}

// The colour an Image is drawn in: tinted by the button that owns it, faded with its canvas.
vec4 image_color(const UiItem& it, const Image& im) {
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

}  // namespace

// ---- batches ----

// A frame's UI is a few hundred rectangles and runs of text, and on software GL each draw
// costs more to hand over than most of them cost to fill. So each piece joins the latest
// batch of its kind that nothing drawn since overlaps (then it lands in front of everything
// it covers, as it would drawn in order), and each batch is one draw at the end of the frame.
bool UiBatch::overlaps(const Rect2& r) const {
  return meet(reach, r) && std::any_of(pieces.begin(), pieces.end(), [&](const Piece& p) { return meet(p.bounds, r); });
}

UiBatch& GlRenderer::Impl::ui_batch(const UiBatch::Key& key, const Rect2& bounds) {
  // How far back a piece looks for its batch: enough for a panel's rows of buttons and
  // labels, and a bound on the time spent looking.
  constexpr std::size_t lookback = 24;
  for (std::size_t i = ui_batch_count, n = 0; i > 0 && n < lookback; --i, ++n) {
    UiBatch& b = ui_batches[i - 1];
    if (b.key == key) {
      b.reach = {glm::min(b.reach.min, bounds.min), glm::max(b.reach.max, bounds.max)};
      b.pieces.push_back({bounds, std::uint32_t(key.kind == UiBatch::Kind::text ? b.glyphs.size() : b.rects.size())});
      return b;
    }
    if (b.overlaps(bounds)) break;
  }
  if (ui_batch_count == ui_batches.size()) ui_batches.emplace_back();
  UiBatch& b = ui_batches[ui_batch_count++];
  b.key = key;
  b.reach = bounds;
  b.pieces.assign(1, {bounds, 0});
  b.rects.clear();
  b.glyphs.clear();
  return b;
}

void GlRenderer::Impl::flush_ui() {
  if (ui_batch_count == 0) return;
  auto& g = gl::api;
  // What an opaque piece drawn later covers is never seen: a piece wholly under one is left
  // out, and flat ones (a dimming sheet, a panel under the next) lose the parts under them.
  // Pieces that overlap keep their order in the batches, so "later" is plain to tell.
  struct Opaque {
    Rect2 r;
    std::size_t batch, piece;
  };
  std::vector<Opaque> opaque;
  for (std::size_t i = 0; i < ui_batch_count; ++i)
    if (ui_batches[i].key.kind == UiBatch::Kind::opaque)
      for (std::size_t j = 0; j < ui_batches[i].pieces.size(); ++j)
        opaque.push_back({ui_batches[i].pieces[j].bounds, i, j});
  const Rect2 view{{0, 0}, screen};
  ui_rect_scratch.clear();
  ui_text_scratch.clear();
  ui_drawn.clear();
  // What a piece shows, for the UI's picture: its vertices, its drawing and its texture as it is.
  std::unordered_map<GLuint, std::uint64_t> versions;
  for (const auto& [k, t] : textures) versions[t.id] = t.version;
  for (const auto& [k, t] : glyph_atlases) versions[t.id] = t.version;
  auto note = [&](const UiBatch::Key& key, const Rect2& r, const void* data, std::size_t bytes, bool opaque_piece) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, std::size_t n) {
      const auto* c = static_cast<const unsigned char*>(p);
      for (std::size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 1099511628211ull;
    };
    mix(data, bytes);
    const std::uint64_t version = versions.count(key.tex) ? versions[key.tex] : 0;
    const float outline[4] = {key.outline.r, key.outline.g, key.outline.b, key.outline.a};
    const int head[3] = {int(key.kind), key.program, int(key.tex)};
    mix(head, sizeof head);
    mix(outline, sizeof outline);
    mix(&version, sizeof version);
    ui_drawn.push_back({{glm::max(r.min, view.min), glm::min(r.max, view.max)}, h | 1, opaque_piece});
  };
  for (std::size_t i = 0; i < ui_batch_count; ++i) {
    UiBatch& b = ui_batches[i];
    const bool text = b.key.kind == UiBatch::Kind::text;
    const bool flat = b.key.kind == UiBatch::Kind::flat || b.key.kind == UiBatch::Kind::opaque;
    b.first = GLint(text ? ui_text_scratch.size() : ui_rect_scratch.size());
    const std::size_t vertices = text ? b.glyphs.size() : b.rects.size();
    for (std::size_t j = 0; j < b.pieces.size(); ++j) {
      const UiBatch::Piece& p = b.pieces[j];
      const std::size_t end = j + 1 < b.pieces.size() ? b.pieces[j + 1].first : vertices;
      auto later = [&](const Opaque& o) { return o.batch > i || (o.batch == i && o.piece > j); };
      if (!meet(p.bounds, view) ||
          std::any_of(opaque.begin(), opaque.end(), [&](const Opaque& o) { return later(o) && inside(p.bounds, o.r); }))
        continue;
      if (text) {
        ui_text_scratch.insert(ui_text_scratch.end(), b.glyphs.begin() + p.first, b.glyphs.begin() + end);
        note(b.key, p.bounds, &b.glyphs[p.first], (end - p.first) * sizeof(SpriteVertex), false);
      } else if (!flat) {
        ui_rect_scratch.insert(ui_rect_scratch.end(), b.rects.begin() + p.first, b.rects.begin() + end);
        note(b.key, p.bounds, &b.rects[p.first], (end - p.first) * sizeof(UiVertex), false);
      } else {
        // What shows of a flat piece: on the screen, less what later opaque ones cover (up to a
        // few dozen parts; past that the rest is drawn, hidden or not).
        std::vector<Rect2>& parts = ui_hidden_scratch;
        parts.assign(1, {glm::max(p.bounds.min, view.min), glm::min(p.bounds.max, view.max)});
        for (const Opaque& o : opaque)
          if (later(o) && parts.size() <= 32) cut_away(parts, o.r, ui_cut_scratch);
        for (const Rect2& r : parts) {
          push_rect(ui_rect_scratch, r, b.rects[p.first]);
          note(b.key, r, &ui_rect_scratch[ui_rect_scratch.size() - 6], 6 * sizeof(UiVertex),
               b.key.kind == UiBatch::Kind::opaque);
        }
      }
    }
    b.count = GLsizei((text ? ui_text_scratch.size() : ui_rect_scratch.size()) - std::size_t(b.first));
  }
  g.Disable(GL_DEPTH_TEST);
  g.DepthMask(GL_FALSE);
  g.ActiveTexture(GL_TEXTURE0);
  if (!ui_rect_scratch.empty()) {
    g.BindBuffer(GL_ARRAY_BUFFER, ui_stream.vbo);
    ui_rect_base = ui_stream.append(ui_rect_scratch.data(), ui_rect_scratch.size(), sizeof(UiVertex));
  }
  if (!ui_text_scratch.empty()) {
    g.BindBuffer(GL_ARRAY_BUFFER, ui_text_stream.vbo);
    ui_text_base = ui_text_stream.append(ui_text_scratch.data(), ui_text_scratch.size(), sizeof(SpriteVertex));
  }
  if (!cfg.cache_ui || !show_ui_from_cache()) {
    draw_ui_batches();
    ui_cache_valid = false;
  }
  blend(BlendMode::alpha);
  g.BindVertexArray(0);
  ui_batch_count = 0;
}

void GlRenderer::Impl::draw_ui_batches() {
  auto& g = gl::api;
  const glm::mat4 ortho = screen_ortho(screen);
  for (std::size_t i = 0; i < ui_batch_count; ++i) {
    const UiBatch& b = ui_batches[i];
    if (b.count == 0) continue;
    switch (b.key.kind) {
      case UiBatch::Kind::text: {
        blend(BlendMode::alpha);
        gl::Program& pr = sprite[0];
        pr.use();
        pr.set("u_mvp", ortho);
        pr.set("u_tint", Cover::none);
        pr.set("u_outline", b.key.outline);
        g.BindTexture(GL_TEXTURE_2D, b.key.tex);
        g.BindVertexArray(ui_text_vao);
        break;
      }
      case UiBatch::Kind::rect: {
        blend(BlendMode::alpha);
        gl::Program& pr = ui_prog[b.key.program];
        pr.use();
        pr.set("u_screen", screen);
        g.BindTexture(GL_TEXTURE_2D, b.key.tex);
        g.BindVertexArray(ui_vao);
        break;
      }
      case UiBatch::Kind::flat:
      case UiBatch::Kind::opaque:
        // Premultiplied blending gives the same colours as the UI's own blending with less
        // work per pixel, and none at all when opaque.
        if (b.key.kind == UiBatch::Kind::opaque) {
          blend(BlendMode::opaque);
        } else {
          blend(BlendMode::alpha);
          g.BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        ui_plain.use();
        ui_plain.set("u_screen", screen);
        g.BindVertexArray(ui_vao);
        break;
    }
    g.DrawArrays(GL_TRIANGLES, (b.key.kind == UiBatch::Kind::text ? ui_text_base : ui_rect_base) + b.first, b.count);
    stats->draw_calls++;
    stats->triangles += b.count / 3;
  }
}

// ---- the UI's picture ----

bool GlRenderer::Impl::ensure_ui_cache(int w, int h) {
  auto& g = gl::api;
  if (ui_cache_fbo && ui_cache_w == w && ui_cache_h == h) return true;
  free_ui_cache();
  // In the window's own layout where the driver allows: the UI is then drawn into the
  // picture and onto the screen by the same compiled programs (the software driver builds
  // one for each layout drawn into).
  const GLenum layout = window_layout();
  g.GenFramebuffers(1, &ui_cache_fbo);
  g.BindFramebuffer(GL_FRAMEBUFFER, ui_cache_fbo);
  screen_texture(ui_cache_tex, w, h, layout);
  const bool ok = g.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  g.BindFramebuffer(GL_FRAMEBUFFER, msaa_fbo);
  if (!ok) {
    log_warn("render", "cannot draw the UI into a picture at {}x{}; it is drawn live", w, h);
    free_ui_cache();
    cfg.cache_ui = false;
    return false;
  }
  ui_cache_w = w, ui_cache_h = h;
  return true;
}

void GlRenderer::Impl::free_ui_cache() {
  if (ui_cache_fbo) gl::api.DeleteFramebuffers(1, &ui_cache_fbo);
  if (ui_cache_tex) gl::api.DeleteTextures(1, &ui_cache_tex);
  ui_cache_fbo = ui_cache_tex = 0;
  ui_cache_w = ui_cache_h = 0;
  ui_cache_valid = false;
}

// The UI changes in small places from frame to frame (a counter, a gauge) and its panels
// stay: software GL fills a panel's pixels more slowly than it copies them. So the UI is kept
// in a picture, tile by tile: a tile is drawn anew when what lies on it changed, and shown
// from the picture otherwise. While most of it changes every frame (a panel opening), it is
// drawn live, and the picture is taken again once it holds still for two frames.
bool GlRenderer::Impl::show_ui_from_cache() {
  auto& g = gl::api;
  const int w = int(screen.x), h = int(screen.y);
  const int tx = (w + ui_tile - 1) / ui_tile, ty = (h + ui_tile - 1) / ui_tile;
  const std::size_t tiles = std::size_t(tx) * std::size_t(ty);
  ui_frame_sig.assign(tiles, 0);
  ui_tile_opaque.assign(tiles, 0);
  auto each_tile = [&](const Rect2& r, auto&& fn) {
    const int x0 = std::max(0, int(r.min.x) / ui_tile), x1 = std::min(tx - 1, int(std::ceil(r.max.x)) / ui_tile);
    const int y0 = std::max(0, int(r.min.y) / ui_tile), y1 = std::min(ty - 1, int(std::ceil(r.max.y)) / ui_tile);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) fn(std::size_t(y) * std::size_t(tx) + std::size_t(x), x, y);
  };
  for (const UiPiece& p : ui_drawn) {
    if (p.bounds.min.x >= p.bounds.max.x || p.bounds.min.y >= p.bounds.max.y) continue;
    each_tile(p.bounds, [&](std::size_t t, int x, int y) {
      std::uint64_t& s = ui_frame_sig[t];
      s = (s ^ p.sig) * 1099511628211ull + 0x9e3779b97f4a7c15ull;
      // A tile wholly under an opaque piece is shown without blending.
      const Rect2 tile{{float(x * ui_tile), float(y * ui_tile)},
                       {float(std::min(w, (x + 1) * ui_tile)), float(std::min(h, (y + 1) * ui_tile))}};
      if (p.opaque && inside(tile, p.bounds)) ui_tile_opaque[t] = 1;
    });
  }
  // Tiles that changed since the last frame: while they are most of it, live is cheaper than
  // drawing them into the picture and then showing it.
  std::size_t shown = 0, moving = 0;
  const bool comparable = ui_last_sig.size() == tiles;
  for (std::size_t t = 0; t < tiles; ++t) {
    shown += ui_frame_sig[t] != 0;
    moving += ui_frame_sig[t] != 0 && (!comparable || ui_last_sig[t] != ui_frame_sig[t]);
  }
  ui_last_sig = ui_frame_sig;
  if (shown == 0 || moving * 2 > shown) return false;
  if (!ensure_ui_cache(w, h)) return false;
  if (!ui_cache_valid || ui_tile_sig.size() != tiles) ui_tile_sig.assign(tiles, ~0ull);  // all drawn anew

  // The changed tiles, a run of them along a row at a time, cleared and drawn anew.
  auto runs = [&](auto&& pick, auto&& fn) {
    for (int y = 0; y < ty; ++y)
      for (int x = 0; x < tx;) {
        if (!pick(std::size_t(y) * std::size_t(tx) + std::size_t(x))) {
          ++x;
          continue;
        }
        int e = x;
        while (e + 1 < tx && pick(std::size_t(y) * std::size_t(tx) + std::size_t(e + 1))) ++e;
        fn(x * ui_tile, y * ui_tile, std::min(w, (e + 1) * ui_tile), std::min(h, (y + 1) * ui_tile));
        x = e + 1;
      }
  };
  g.BindFramebuffer(GL_FRAMEBUFFER, ui_cache_fbo);
  g.Enable(GL_SCISSOR_TEST);
  g.ClearColor(0, 0, 0, 0);
  // Each run is a pass over every batch; past a few, one pass over the box round them all.
  std::vector<Rect2> redraw;
  runs([&](std::size_t t) { return ui_tile_sig[t] != ui_frame_sig[t]; },
       [&](int x0, int y0, int x1, int y1) {
         redraw.push_back({{float(x0), float(y0)}, {float(x1), float(y1)}});
       });
  constexpr std::size_t most_passes = 6;
  if (redraw.size() > most_passes) {
    Rect2 box = redraw.front();
    for (const Rect2& r : redraw) box = {glm::min(box.min, r.min), glm::max(box.max, r.max)};
    redraw.assign(1, box);
  }
  for (const Rect2& r : redraw) {
    const int x0 = int(r.min.x), y0 = int(r.min.y), x1 = int(r.max.x), y1 = int(r.max.y);
    g.Scissor(x0, y0, x1 - x0, y1 - y0);
    g.Clear(GL_COLOR_BUFFER_BIT);
    draw_ui_batches();
    stats->ui_tiles_redrawn += ((x1 - x0 + ui_tile - 1) / ui_tile) * ((y1 - y0 + ui_tile - 1) / ui_tile);
  }
  g.Disable(GL_SCISSOR_TEST);
  g.BindFramebuffer(GL_FRAMEBUFFER, msaa_fbo);
  ui_tile_sig = ui_frame_sig;
  ui_cache_valid = true;

  // Shown over the scene: premultiplied, and plainly copied where an opaque piece covers the
  // tile.
  std::vector<UiVertex>& v = ui_rect_scratch;
  for (int pass = 0; pass < 2; ++pass) {
    v.clear();
    runs([&](std::size_t t) { return ui_frame_sig[t] != 0 && ui_tile_opaque[t] == (pass == 0 ? 1 : 0); },
         [&](int x0, int y0, int x1, int y1) {
           push_rect(v, {{float(x0), float(y0)}, {float(x1), float(y1)}}, UiVertex{});
           stats->ui_tiles_shown += (x1 - x0 + ui_tile - 1) / ui_tile;
         });
    if (v.empty()) continue;
    if (pass == 0) {
      blend(BlendMode::opaque);
    } else {
      blend(BlendMode::alpha);
      g.BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    g.BindBuffer(GL_ARRAY_BUFFER, ui_stream.vbo);
    const GLint first = ui_stream.append(v.data(), v.size(), sizeof(UiVertex));
    ui_cache_prog.use();
    ui_cache_prog.set("u_screen", screen);
    g.BindTexture(GL_TEXTURE_2D, ui_cache_tex);
    g.BindVertexArray(ui_vao);
    g.DrawArrays(GL_TRIANGLES, first, GLsizei(v.size()));
    stats->draw_calls++;
    stats->triangles += int(v.size() / 3);
  }
  return true;
}

// ---- rectangles and text ----

// `hole`: a part left out (hidden under something opaque drawn next).
//
// Where a rectangle is one flat colour (inside its rounded corners, soft edge and border),
// it is drawn with a plain program: the corners' distance field is worked out only for the
// frame round it. Software GL spends most of a panel's time on that field, pixel by pixel.
void GlRenderer::Impl::draw_rect(const Rect2& r, const RectStyle& s, const Rect2* hole) {
  const vec2 half = r.size() * 0.5f;
  if (half.x <= 0 || half.y <= 0 || s.color.a <= 0) return;
  if (!hole && !s.tex && s.fill == 0) {
    const Rect2 inside = flat_inside(r, s.radius, s.soft, s.border);
    if (inside.size().x >= 16 && inside.size().y >= 16) {
      draw_rect(r, s, &inside);
      draw_flat(inside, s.color);
      return;
    }
  }
  const float margin = s.soft + 1;
  // Untextured rectangles always take the bordered program (no border is one of no width,
  // in the rectangle's own colour), so there is one program fewer for the driver to build
  // and keep, and bordered and plain rectangles join one batch.
  const bool bordered = !s.tex || s.border > 0;
  const int k = (s.tex ? 1 : 0) | (s.fill != 0 ? 2 : 0) | (bordered ? 4 : 0);
  const vec2 lo = r.min - margin, hi = r.max + margin;
  const bool framed = hole && hole->min.x > lo.x && hole->min.y > lo.y && hole->max.x < hi.x && hole->max.y < hi.y &&
                      hole->min.x < hole->max.x && hole->min.y < hole->max.y;
  UiBatch& b = ui_batch({UiBatch::Kind::rect, k, s.tex ? s.tex : white, vec4(0)}, {lo, hi});
  const vec2 c = r.center();
  UiVertex v{};
  v.hx = half.x, v.hy = half.y;
  v.radius = std::clamp(s.radius, 0.0f, std::min(half.x, half.y));
  v.soft = std::max(s.soft, 0.5f);
  v.r = s.color.r, v.g = s.color.g, v.b = s.color.b, v.a = s.color.a;
  v.fill = float(s.fill), v.fill_amount = s.fill_amount, v.fill_reverse = s.fill_reverse ? 1.0f : 0.0f;
  v.border = std::max(s.border, 0.0f);
  const vec4 edge = s.border > 0 ? s.border_color : s.color;
  v.br = edge.r, v.bg = edge.g, v.bb = edge.b, v.ba = edge.a;
  auto corner = [&](float x, float y) {
    v.x = x, v.y = y, v.lx = x - c.x, v.ly = y - c.y;
    // Texture coordinates are linear over the rectangle (top row at uv.y).
    const vec2 t = (vec2(v.lx, v.ly) + half) / (2.0f * half);
    v.u = s.uv.x + (s.uv.z - s.uv.x) * t.x;
    v.v = s.uv.y + (s.uv.w - s.uv.y) * (1 - t.y);
    b.rects.push_back(v);
  };
  auto cell = [&](float x0, float y0, float x1, float y1) {
    corner(x0, y0), corner(x1, y0), corner(x1, y1);
    corner(x0, y0), corner(x1, y1), corner(x0, y1);
  };
  if (!framed) {
    cell(lo.x, lo.y, hi.x, hi.y);
    return;
  }
  // The eight cells of the frame round the hole.
  const float xs[4] = {lo.x, hole->min.x, hole->max.x, hi.x}, ys[4] = {lo.y, hole->min.y, hole->max.y, hi.y};
  for (int cy = 0; cy < 3; ++cy)
    for (int cx = 0; cx < 3; ++cx)
      if (cx != 1 || cy != 1) cell(xs[cx], ys[cy], xs[cx + 1], ys[cy + 1]);
}

// A plain rectangle over the alpha-blended UI, in a premultiplied colour.
void GlRenderer::Impl::draw_flat(const Rect2& r, vec4 color) {
  const bool opaque = color.a >= 1;
  UiBatch& b = ui_batch({opaque ? UiBatch::Kind::opaque : UiBatch::Kind::flat, 0, 0, vec4(0)}, r);
  UiVertex v{};
  v.r = color.r * color.a, v.g = color.g * color.a, v.b = color.b * color.a, v.a = color.a;
  push_rect(b.rects, r, v);
}

// Text in screen pixels: `top_left` of the layout box (y up), glyph y grows down.
void GlRenderer::Impl::draw_screen_text(const TextLayout& l, vec2 top_left, vec4 color, bool outline,
                                        vec4 outline_color) {
  if (l.quads.empty() || color.a <= 0) return;
  FontSystem& fs = FontSystem::instance();
  const GLuint tex = glyph_texture(fs.atlas(l.bucket));
  Rect2 bounds{vec2(std::numeric_limits<float>::max()), vec2(-std::numeric_limits<float>::max())};
  for (const GlyphQuad& q : l.quads) {
    bounds.min = glm::min(bounds.min, vec2(top_left.x + q.p0.x, top_left.y - q.p1.y));
    bounds.max = glm::max(bounds.max, vec2(top_left.x + q.p1.x, top_left.y - q.p0.y));
  }
  const vec4 edge = outline ? outline_color * vec4(1, 1, 1, color.a) : vec4(0);
  UiBatch& b = ui_batch({UiBatch::Kind::text, 0, tex, edge}, bounds);
  for (const GlyphQuad& q : l.quads) {
    const vec3 p00{top_left.x + q.p0.x, top_left.y - q.p0.y, 0}, p11{top_left.x + q.p1.x, top_left.y - q.p1.y, 0};
    push_quad(b.glyphs, p00, {p11.x, p00.y, 0}, p11, {p00.x, p11.y, 0}, q.uv0, q.uv1, color);
  }
}

// ---- the passes ----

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

std::vector<Rect2> GlRenderer::Impl::ui_occluders(const UiLayout& layout) const {
  // Only large parts are worth it: each costs a rectangle of depth and splits the picture's copy.
  constexpr float least_area = 128 * 128;
  constexpr std::size_t most = 6;
  std::vector<Rect2> out;
  for (const UiItem& it : layout.items) {
    if (it.alpha <= 0.001f) continue;
    const Image* im = it.obj->get<Image>();
    if (!im || !im->enabled() || im->texture || im->fill != FillMode::none || image_color(it, *im).a < 1) continue;
    // What draw_image fills in its own colour, whole (see draw_rect).
    const float s = it.scale.y;
    const Rect2 r = flat_inside(it.rect, im->corner_radius * s, 1, im->border_width * s);
    const vec2 size = r.size();
    if (size.x * size.y >= least_area && size.x >= 16 && size.y >= 16) out.push_back(r);
  }
  std::sort(out.begin(), out.end(),
            [](const Rect2& a, const Rect2& b) { return a.size().x * a.size().y > b.size().x * b.size().y; });
  if (out.size() > most) out.resize(most);
  return out;
}

void GlRenderer::Impl::ui_pass(Engine& e, const UiLayout& layout, const GameObject* folded) {
  auto& g = gl::api;
  g.Disable(GL_DEPTH_TEST);
  g.DepthMask(GL_FALSE);
  blend(BlendMode::alpha);
  for (const UiItem& it : layout.items) {
    const GameObject& o = *it.obj;
    if (it.alpha <= 0.001f) continue;
    if (const Image* im = o.get<Image>(); im && im->enabled() && &o != folded) draw_image(it, *im);
    if (const Label* lb = o.get<Label>(); lb && lb->enabled() && !lb->text.empty()) draw_label(it, *lb);
    if (const InputField* f = o.get<InputField>(); f && f->enabled()) draw_input_field(e, it, *f);
  }
}

// An image with its shadow, fitted to its texture's shape when it keeps it.
void GlRenderer::Impl::draw_image(const UiItem& it, const Image& im) {
  const float s = it.scale.y;
  const vec4 col = image_color(it, im);
  Rect2 r = it.rect;
  if (im.preserve_aspect && im.texture && im.texture->width > 0 && im.texture->height > 0) {
    const float ta = float(im.texture->width) / float(im.texture->height);
    const vec2 sz = r.size();
    vec2 fit = sz.x / sz.y > ta ? vec2(sz.y * ta, sz.y) : vec2(sz.x, sz.x / ta);
    r.min = r.center() - fit * 0.5f;
    r.max = r.min + fit;
  }
  if (im.shadow) {
    RectStyle sh;
    sh.color = vec4(0.02f, 0.05f, 0.12f, 0.28f * col.a);
    sh.radius = im.corner_radius * s + 6 * s;
    sh.soft = 14 * s;
    Rect2 sr{r.min + vec2(0, -5 * s), r.max + vec2(0, -5 * s)};
    // Under an opaque image the shadow's middle is never seen: leave out the part the
    // image covers whole (inside its rounded corners and its soft edge). Under a nearly
    // opaque one (a panel at 90 % or more) it would show at a few percent of its light
    // shade, which nobody sees either.
    const Rect2 hidden = flat_inside(r, im.corner_radius * s, 1, 0);
    const bool opaque = !im.texture && im.fill == FillMode::none && col.a >= 0.9f;
    draw_rect(sr, sh, opaque ? &hidden : nullptr);
  }
  RectStyle st;
  st.color = col;
  st.radius = im.corner_radius * s;
  st.soft = 1;
  st.tex = im.texture ? texture(im.texture, true) : 0;
  st.uv = im.uv_rect;
  st.fill = int(im.fill);
  st.fill_amount = std::clamp(im.fill_amount, 0.0f, 1.0f);
  st.fill_reverse = im.fill_reverse;
  st.border = im.border_width * s;
  st.border_color = im.border_color * vec4(1, 1, 1, it.alpha);
  draw_rect(r, st);
}

void GlRenderer::Impl::draw_label(const UiItem& it, const Label& lb) {
  const float px = lb.font_size * it.scale.y;
  const vec2 sz = it.rect.size();
  TextBox box{sz.x, sz.y, lb.halign, lb.valign, lb.line_spacing, lb.wrap};
  const TextLayout& l = text_layout(lb.text, px, box);
  vec4 col = lb.color;
  col.a *= it.alpha;
  draw_screen_text(l, {it.rect.min.x, it.rect.max.y}, col, lb.outline, lb.outline_color);
}

// A text field: its text (or the placeholder), what the input method is composing,
// underlined, and the blinking caret while it has the focus.
void GlRenderer::Impl::draw_input_field(Engine& e, const UiItem& it, const InputField& f) {
  FontSystem& fs = FontSystem::instance();
  const float s = it.scale.y;
  const float px = f.font_size * s;
  const float pad = f.padding * s;
  const vec2 sz = it.rect.size();
  TextBox box{std::max(sz.x - 2 * pad, 1.0f), sz.y, HAlign::left, VAlign::middle, 1, false};
  const bool show_placeholder = f.text.empty() && f.composition().empty();
  const std::string shown = show_placeholder ? f.placeholder : f.text + f.composition();
  vec4 col = show_placeholder ? f.placeholder_color : f.text_color;
  col.a *= it.alpha;
  const vec2 top_left{it.rect.min.x + pad, it.rect.max.y};
  const TextLayout& l = text_layout(shown, px, box);
  draw_screen_text(l, top_left, col, false, vec4(0));
  const float line_top = it.rect.max.y - l.origin.y;
  if (!f.composition().empty()) {
    // Underline the text being composed by the input method.
    const float x0 = top_left.x + fs.measure(f.text, px).x;
    const float x1 = top_left.x + fs.measure(f.text + f.composition(), px).x;
    RectStyle ul;
    ul.color = f.text_color * vec4(1, 1, 1, it.alpha);
    draw_rect({{x0, line_top - l.line_height + 2 * s}, {x1, line_top - l.line_height + 4 * s}}, ul);
  }
  if (f.focused() && std::fmod(e.time().unscaled_time, 1.0) < 0.55) {
    const float x = top_left.x + (show_placeholder ? 0 : fs.measure(shown, px).x) + 1;
    RectStyle caret;
    caret.color = f.text_color * vec4(1, 1, 1, it.alpha);
    draw_rect({{x, line_top - l.line_height * 0.9f}, {x + std::max(2 * s, 1.0f), line_top - l.line_height * 0.1f}},
              caret);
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
    draw_screen_text(l, {r.min.x, r.max.y}, vec4(1), false, vec4(0));
  }
}

}  // namespace eng
