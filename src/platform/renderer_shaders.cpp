// The renderer's GLSL sources, and the programs built from them: one program for each
// combination of a source's switches (#defines), indexed as GlRenderer::Impl lays them out.
#include <string>

#include "platform/renderer_internal.h"

namespace eng {

namespace {

// Meshes: one source, four programs (lit or not, textured or not), so no pixel pays for a
// branch it does not take. Lighting is worked out per vertex: the meshes are
// finely divided and the light is soft, so it looks the same, and software GL (phones' low
// end, the offscreen driver) spends its time on vertices instead of on every pixel.
// Everything is highp: software GL emulates mediump slowly.
const char* mesh_vs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_nrm;
layout(location = 2) in vec4 a_col;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_vp;
uniform mat4 u_model;
uniform vec4 u_color;
#ifdef SWAY
uniform vec4 u_sway;  // the offset at full weight, and the pulse (see Sway)
uniform vec2 u_wave;  // the two waves' phases at this moment
#endif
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
#ifdef SWAY
  float s = 0.7 * sin(u_wave.x + a_uv.y) + 0.3 * sin(u_wave.y + 1.7 * a_uv.y);
  wp.xyz += u_sway.xyz * (a_uv.x * s);
  base.rgb *= 1.0 + u_sway.w * s;
#endif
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
uniform vec4 u_tint;
#ifdef BEHIND
uniform sampler2D u_depth;
#endif
out vec4 o_col;
void main() {
#ifdef BEHIND
  // Hidden by the backdrop's picture where its depth is nearer.
  if (gl_FragCoord.z > texelFetch(u_depth, ivec2(gl_FragCoord.xy), 0).r) discard;
#endif
#ifdef TEX
  vec4 base = v_col * texture(u_tex, v_uv);
#ifdef LIT
  base.rgb = base.rgb * v_light + v_add;
#endif
#else
  vec4 base = v_col;
#endif
  o_col = vec4(base.rgb + u_emission, base.a);
  o_col.rgb = clamp(o_col.rgb, 0.0, 1.0) * u_tint.a + u_tint.rgb;
}
)";

// Glyphs (the atlas's red is the coverage, its green the coverage grown by the outline's
// reach, worked out when the atlas is uploaded; text without an outline has u_outline.a
// zero) and soft round particles, each their own program: software GL runs both sides of a
// branch for every pixel. The BEHIND versions also hide what lies behind the backdrop's
// picture.
//
// Every program of the scene (meshes and sprites) folds in a full-screen cover that the UI
// lays over the scene: out = colour * u_tint.a + u_tint.rgb (u_tint.rgb is zero for additive
// draws; (0, 0, 0, 1) when there is no cover), so the cover itself is never drawn. Blending is
// linear, so this is the same picture, except where additive light would have been clipped
// at white before the cover dimmed it. It is done always rather than in versions of their
// own: every program and drawing state the software driver meets is compiled and kept, about
// a megabyte each, and the few operations cost a pixel next to nothing.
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
uniform vec4 u_outline;
#ifdef BEHIND
uniform sampler2D u_depth;
#endif
uniform vec4 u_tint;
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
#else
  vec2 cm = texture(u_tex, v_uv).rg;  // coverage, and coverage grown by the outline's reach
  vec3 rgb = u_outline.a > 0.0 ? mix(u_outline.rgb, v_col.rgb, cm.r) : v_col.rgb;
  o_col = vec4(rgb, max(cm.r, cm.g * u_outline.a) * v_col.a);
#endif
  o_col.rgb = clamp(o_col.rgb, 0.0, 1.0) * u_tint.a + u_tint.rgb;
}
)";

// UI rectangles: rounded corners by a distance field, soft edges for shadows, fill modes.
// Every rectangle of a batch brings its own shape and colours in its vertices (see UiVertex),
// so a whole batch is one draw.
const char* ui_vs = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_local;
layout(location = 2) in vec4 a_shape;  // half size, corner radius, soft edge
layout(location = 3) in vec4 a_col;
layout(location = 4) in vec2 a_uv;
layout(location = 5) in vec4 a_fill;  // fill mode, amount, reversed, border width
layout(location = 6) in vec4 a_border;
uniform vec2 u_screen;
out vec2 v_local;
flat out vec4 v_shape;
flat out vec4 v_col;
#ifdef TEX
out vec2 v_uv;
#endif
#if defined(FILL) || defined(BORDER)
flat out vec4 v_fill;
#endif
#ifdef BORDER
flat out vec4 v_border;
#endif
void main() {
  v_local = a_local;
  v_shape = a_shape;
  v_col = a_col;
#ifdef TEX
  v_uv = a_uv;
#endif
#if defined(FILL) || defined(BORDER)
  v_fill = a_fill;
#endif
#ifdef BORDER
  v_border = a_border;
#endif
  gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* ui_fs = R"(
precision highp float;
in vec2 v_local;
flat in vec4 v_shape;
flat in vec4 v_col;
#ifdef TEX
in vec2 v_uv;
uniform sampler2D u_tex;
#endif
#if defined(FILL) || defined(BORDER)
flat in vec4 v_fill;
#endif
#ifdef BORDER
flat in vec4 v_border;
#endif
out vec4 o_col;
float sd_round_rect(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  vec2 half_size = v_shape.xy;
  float d = sd_round_rect(v_local, half_size, v_shape.z);
  float cov = clamp(0.5 - d / v_shape.w, 0.0, 1.0);
  if (cov <= 0.0) discard;
#ifdef FILL
  vec2 t = (v_local + half_size) / (2.0 * half_size);
  int fill = int(v_fill.x);
  float amount = v_fill.y;
  bool reversed = v_fill.z > 0.5;
  if (fill == 1) {
    float x = reversed ? 1.0 - t.x : t.x;
    if (amount <= 0.0 || x > amount) discard;
  } else if (fill == 2) {
    float y = reversed ? 1.0 - t.y : t.y;
    if (amount <= 0.0 || y > amount) discard;
  } else if (fill == 3) {
    float f = atan(v_local.x, v_local.y) / 6.2831853;
    if (reversed) f = -f;
    f = fract(f + 1.0);
    if (amount <= 0.0 || f > amount) discard;
  }
#endif
  vec4 c = v_col;
#ifdef TEX
  c *= texture(u_tex, v_uv);
#endif
#ifdef BORDER
  float inner = clamp(0.5 - (d + v_fill.w), 0.0, 1.0);
  c = mix(v_border, c, inner);
#endif
  o_col = vec4(c.rgb, c.a * cov);
}
)";

// The flat inside of a UI rectangle, in one premultiplied colour (see draw_flat).
const char* ui_plain_vs = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 3) in vec4 a_col;
uniform vec2 u_screen;
flat out vec4 v_col;
void main() {
  v_col = a_col;
  gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* ui_plain_fs = R"(
precision highp float;
flat in vec4 v_col;
out vec4 o_col;
void main() { o_col = v_col; }
)";

// The UI's picture shown over the scene, texel for pixel (premultiplied).
const char* ui_cache_fs = R"(
precision highp float;
uniform sampler2D u_tex;
out vec4 o_col;
void main() { o_col = texelFetch(u_tex, ivec2(gl_FragCoord.xy), 0); }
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

}  // namespace

// Each program is built when first drawn with (see Program::prepare): a scene uses a few of
// the 23 variants, and building them all would cost the first frame tens of milliseconds and
// the driver tens of megabytes. With RendererConfig::build_all_programs every one is built now
// and a failure stops the renderer from starting (the tests' way to check them all).
bool GlRenderer::Impl::build_programs(std::string* error) {
  for (int k = 0; k < 4; ++k) {
    std::string defines = std::string(k & 2 ? "#define LIT\n" : "") + (k & 1 ? "#define TEX\n" : "");
    meshes_prog[k].prepare("mesh", mesh_vs, mesh_fs, {"a_pos", "a_nrm", "a_col", "a_uv"}, std::move(defines));
  }
  for (int k = 0; k < 4; ++k) {
    const bool behind = k >= 2;
    std::string defines = std::string(k % 2 ? "#define PARTICLE\n" : "") + (behind ? "#define BEHIND\n" : "");
    if (behind)
      sprite[k].prepare("sprite", sprite_vs, sprite_fs, {"a_pos", "a_uv", "a_col"}, std::move(defines),
                        {{"u_tex", 0}, {"u_depth", 1}});
    else
      sprite[k].prepare("sprite", sprite_vs, sprite_fs, {"a_pos", "a_uv", "a_col"}, std::move(defines), {{"u_tex", 0}});
  }
  picture_prog.prepare("picture", picture_vs, picture_fs, {"a_corner"}, "", {{"u_tex", 0}});
  for (int k = 0; k < 8; ++k) {
    std::string defines =
        std::string(k & 1 ? "#define TEX\n" : "") + (k & 2 ? "#define FILL\n" : "") + (k & 4 ? "#define BORDER\n" : "");
    ui_prog[k].prepare("ui", ui_vs, ui_fs, {"a_pos", "a_local", "a_shape", "a_col", "a_uv", "a_fill", "a_border"},
                       std::move(defines), {{"u_tex", 0}});
  }
  ui_plain.prepare("ui_plain", ui_plain_vs, ui_plain_fs, {"a_pos", "a_local", "a_shape", "a_col"});
  ui_cache_prog.prepare("ui_cache", ui_plain_vs, ui_cache_fs, {"a_pos", "a_local", "a_shape", "a_col"}, "",
                        {{"u_tex", 0}});
  // Scenery that sways, and the backdrop's meshes drawn live over its picture (BEHIND).
  for (int k = 0; k < 4; ++k) {
    std::string defines =
        std::string("#define SWAY\n") + (k & 1 ? "#define LIT\n" : "") + (k & 2 ? "#define BEHIND\n" : "");
    if (k & 2)
      sway_prog[k].prepare("mesh", mesh_vs, mesh_fs, {"a_pos", "a_nrm", "a_col", "a_uv"}, std::move(defines),
                           {{"u_depth", 1}});
    else
      sway_prog[k].prepare("mesh", mesh_vs, mesh_fs, {"a_pos", "a_nrm", "a_col", "a_uv"}, std::move(defines));
  }
  if (!cfg.build_all_programs) return true;
  for (gl::Program* p : {&picture_prog, &ui_plain, &ui_cache_prog})
    if (!p->ensure(error)) return false;
  for (gl::Program& p : meshes_prog)
    if (!p.ensure(error)) return false;
  for (gl::Program& p : sprite)
    if (!p.ensure(error)) return false;
  for (gl::Program& p : ui_prog)
    if (!p.ensure(error)) return false;
  for (gl::Program& p : sway_prog)
    if (!p.ensure(error)) return false;
  return true;
}

}  // namespace eng
