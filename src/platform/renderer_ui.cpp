// The UI: rounded rectangles (panels, images, their shadows, fill gauges) drawn with a
// distance field, screen text, the canvases' items in order, and the on_gui buttons.
#include <algorithm>
#include <cmath>

#include "platform/imgui.h"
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

// ---- rectangles and text ----

// `hole`: a part left out (hidden under something opaque drawn next).
//
// Where a rectangle is one flat colour (inside its rounded corners, soft edge and border),
// it is drawn with a plain program: the corners' distance field is worked out only for the
// frame round it. Software GL spends most of a panel's time on that field, pixel by pixel.
void GlRenderer::Impl::draw_rect(const Rect2& r, const RectStyle& s, const Rect2* hole) {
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
void GlRenderer::Impl::draw_flat(const Rect2& r, vec4 color) {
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

// Text in screen pixels: `top_left` of the layout box (y up), glyph y grows down.
void GlRenderer::Impl::draw_screen_text(const TextLayout& l, vec2 top_left, vec4 color, bool outline,
                                        vec4 outline_color, float px) {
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
  draw_screen_text(l, {it.rect.min.x, it.rect.max.y}, col, lb.outline, lb.outline_color, px);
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
  draw_screen_text(l, top_left, col, false, vec4(0), px);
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
    draw_screen_text(l, {r.min.x, r.max.y}, vec4(1), false, vec4(0), px);
  }
}

}  // namespace eng
