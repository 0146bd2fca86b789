// The world pass: the scene through the main camera. Opaque meshes nearest first, then
// everything transparent (alpha and additive meshes, 3D text, particles) by sorting order and
// back to front; the backdrop's picture (renderer_targets.cpp) stands in for the Backdrop
// meshes it shows.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/renderer_internal.h"

namespace eng {

namespace {

using Solid = WorldFrame::Solid;
using Item = WorldFrame::Item;

}  // namespace

WorldFrame::WorldFrame(const Camera& cam, vec2 screen, const Cover* cover) : cover(cover) {
  vp = cam.view_projection(screen);
  const Transform& ct = cam.game_object().transform;
  eye = ct.position();
  const quat cr = ct.rotation();
  fwd = forward_of(cr), right = right_of(cr), up = up_of(cr);
  const glm::mat4 vpt = glm::transpose(vp);
  planes[0] = vpt[3] + vpt[0];
  planes[1] = vpt[3] - vpt[0];
  planes[2] = vpt[3] + vpt[1];
  planes[3] = vpt[3] - vpt[1];
  focal = screen.y / (2 * std::tan(cam.field_of_view * deg2rad * 0.5f));
  near_clip = cam.near_clip;
}

void GlRenderer::Impl::world_pass(Engine& e, const Lighting& light, const Cover* cover,
                                  const std::vector<Rect2>& hidden) {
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

  WorldFrame f(*cam, screen, cover);
  f.time = e.time().time;
  f.hidden = hidden;
  gather(e, f);
  f.light = &light;
  gl::api.ActiveTexture(GL_TEXTURE0);
  choose_picture(f, light, clear);
  g.Disable(GL_CULL_FACE);
  if (f.use_picture) {
    show_picture(f);
  } else {
    g.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    g.Enable(GL_DEPTH_TEST);
    g.DepthFunc(GL_LEQUAL);
  }
  lay_occluders(f.hidden);
  f.program = -1;
  draw_opaque(f);
  draw_transparent(f);
  g.DepthMask(GL_TRUE);
  g.Disable(GL_CULL_FACE);
}

void GlRenderer::Impl::lay_occluders(const std::vector<Rect2>& hidden) {
  if (hidden.empty()) return;
  auto& g = gl::api;
  std::vector<UiVertex>& v = ui_rect_scratch;
  v.clear();
  for (const Rect2& r : hidden) push_rect(v, r, UiVertex{});
  g.BindBuffer(GL_ARRAY_BUFFER, ui_stream.vbo);
  const GLint first = ui_stream.append(v.data(), v.size(), sizeof(UiVertex));
  blend(BlendMode::opaque);
  g.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  g.DepthMask(GL_TRUE);
  g.DepthFunc(GL_ALWAYS);
  g.DepthRangef(0, 0);
  ui_plain.use();
  ui_plain.set("u_screen", screen);
  g.BindVertexArray(ui_vao);
  g.DrawArrays(GL_TRIANGLES, first, GLsizei(v.size()));
  stats->draw_calls++;
  stats->triangles += int(v.size() / 3);
  g.DepthRangef(0, 1);
  g.DepthFunc(GL_LEQUAL);
  g.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// What there is to draw: every enabled mesh, 3D text and particle system of the live
// objects, in drawing order.
void GlRenderer::Impl::gather(Engine& e, WorldFrame& f) {
  backdrop_memo.clear();
  for (auto& o : e.objects()) {
    if (!o->born() || o->destroying() || !o->active_in_hierarchy()) continue;
    for (auto& comp : o->components()) {
      Component* c = comp.get();
      if (c->destroying() || !c->enabled()) continue;
      Item::Kind kind;
      int order;
      if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
        if (!mr->mesh || mr->mesh->indices.empty()) continue;
        kind = Item::Kind::mesh, order = mr->sorting_order;
      } else if (auto* tm = dynamic_cast<TextMesh*>(c)) {
        if (tm->text.empty()) continue;
        kind = Item::Kind::text, order = tm->sorting_order;
      } else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
        if (ps->particles.empty()) continue;
        kind = Item::Kind::particles, order = ps->sorting_order;
      } else {
        continue;
      }
      const bool bd = cfg.cache_backdrop && in_backdrop(o.get(), backdrop_memo);
      f.any_backdrop = f.any_backdrop || bd;
      const float depth = glm::dot(o->transform.position() - f.eye, f.fwd);
      const bool moving = kind == Item::Kind::mesh && static_cast<MeshRenderer*>(c)->sway.moves();
      if (kind == Item::Kind::mesh && static_cast<MeshRenderer*>(c)->blend == BlendMode::opaque)
        f.opaque.push_back({static_cast<MeshRenderer*>(c), depth, bd, moving});
      else
        f.transparent.push_back({kind, c, order, depth, bd, moving});
    }
  }
  std::stable_sort(f.opaque.begin(), f.opaque.end(), [](const Solid& a, const Solid& b) { return a.depth < b.depth; });
  std::stable_sort(f.transparent.begin(), f.transparent.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.depth > b.depth;
  });
}

void GlRenderer::Impl::use_mesh_program(WorldFrame& f, int k) {
  gl::Program& pr = k < 4 ? meshes_prog[k] : sway_prog[k - 4];
  pr.use();
  f.program = k;
  if (f.viewed & (1u << k)) return;
  f.viewed |= 1u << k;
  pr.set("u_vp", f.vp);
  if (k < 4) pr.set("u_tex", 0);
  const bool lit = k < 4 ? (k & 2) != 0 : (k & 1) != 0;
  if (lit && f.light) {
    const Lighting& light = *f.light;
    pr.set("u_eye", f.eye);
    pr.set("u_light_dir", glm::normalize(light.direction_to_light));
    pr.set("u_light_col", light.light_color);
    pr.set("u_ambient", light.ambient);
    pr.set("u_rim_col", light.rim_color);
    pr.set("u_rim", light.rim_strength);
    pr.set("u_spec", light.specular);
  }
}

// depth_only: lays down the mesh's depth with the colour left alone (as it stands, unswayed).
void GlRenderer::Impl::draw_mesh(WorldFrame& f, MeshRenderer& mr, bool depth_only, bool behind) {
  auto& g = gl::api;
  GpuMesh* gm = mesh(mr.mesh);
  if (!gm || gm->count == 0) return;
  const glm::mat4 model = mr.game_object().transform.local_to_world();
  const bool sways = !depth_only && mr.sway.moves();
  // What sways may reach past its bounds by its offset.
  if (!sways && (f.outside_view(*gm, model) || f.under_ui(*gm, model, screen))) return;
  const GLuint tex = mr.texture && !sways ? texture(mr.texture, true) : 0;
  int k;
  gl::Program* prp;
  if (sways || (behind && !depth_only)) {
    const int j = (mr.lit ? 1 : 0) + (behind ? 2 : 0);
    k = 4 + j;
    prp = &sway_prog[j];
  } else {
    k = depth_only ? 0 : (mr.lit ? 2 : 0) + (tex ? 1 : 0);
    prp = &meshes_prog[k];
  }
  gl::Program& pr = *prp;
  if (k != f.program) use_mesh_program(f, k);
  if (!depth_only) pr.set("u_tint", f.tint(mr.blend));
  if (k >= 4) {
    // The waves' phases worked out here in double precision, so the motion stays smooth
    // however long the game runs.
    const double period = std::max(double(mr.sway.period), 0.05);
    constexpr double turn = 6.283185307179586;
    const float w0 = float(std::fmod(f.time / period, 1.0) * turn);
    const float w1 = float(std::fmod(f.time / (period * 0.37), 1.0) * turn);
    pr.set("u_sway", sways ? vec4(mr.sway.offset, mr.sway.pulse) : vec4(0));
    pr.set("u_wave", vec2(w0, w1));
    if (behind) {
      g.ActiveTexture(GL_TEXTURE1);
      g.BindTexture(GL_TEXTURE_2D, picture_depth);
      g.ActiveTexture(GL_TEXTURE0);
    }
    stats->swaying += sways ? 1 : 0;
  }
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
  // Textured meshes keep their detail, so their pictures do not swim; what sways keeps its
  // weights.
  const GpuMesh::Coarse* coarse = tex || sways ? nullptr : coarse_version(f, *gm, *mr.mesh, model);
  g.BindVertexArray(coarse ? coarse->vao : gm->vao);
  const GLsizei count = coarse ? coarse->count : gm->count;
  g.DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
  stats->draw_calls++;
  stats->triangles += count / 3;
  stats->coarse += coarse ? 1 : 0;
}

// The coarsest version of a mesh small on screen that stays within lod_error_px of the full
// one (nullptr: the full mesh), its coarse versions built first when it is their turn.
const GpuMesh::Coarse* GlRenderer::Impl::coarse_version(const WorldFrame& f, GpuMesh& gm, const Mesh& m,
                                                        const glm::mat4& model) {
  if (gm.coarse_pending && coarse_budget > 0) build_coarse(gm, m);
  if (gm.coarse.empty()) return nullptr;
  const float depth = std::max(glm::dot(vec3(model * vec4(gm.center, 1)) - f.eye, f.fwd), f.near_clip);
  const float px_per_unit = f.focal * max_scale(model) / depth;
  const float size_px = 2 * gm.radius * px_per_unit;
  for (auto it = gm.coarse.rbegin(); it != gm.coarse.rend(); ++it)
    if (it->error * px_per_unit <= lod_error_px && float(it->count / 3) >= lod_triangles_per_px * size_px) return &*it;
  return nullptr;
}

// The opaque meshes the backdrop's picture does not show.
// The backdrop's meshes that sway are drawn live over its picture, hidden by its nearer parts.
void GlRenderer::Impl::draw_opaque(WorldFrame& f) {
  blend(BlendMode::opaque);
  for (const Solid& s : f.opaque)
    if (!f.use_picture || !s.backdrop)
      draw_mesh(f, *s.mr);
    else if (s.moving)
      draw_mesh(f, *s.mr, false, true);
}

void GlRenderer::Impl::draw_transparent(WorldFrame& f) {
  auto live = [&](const Item& it) { return !(f.use_picture && (it.in_picture || it.rolling)); };
  for (std::size_t i = 0; i < f.transparent.size(); ++i) {
    const Item& it = f.transparent[i];
    if (!live(it)) continue;
    switch (it.kind) {
      case Item::Kind::mesh: {
        auto* mr = static_cast<MeshRenderer*>(it.c);
        blend(mr->blend);
        draw_mesh(f, *mr, false, f.use_picture && it.backdrop);
        break;
      }
      case Item::Kind::text:
        draw_text_mesh(f, *static_cast<TextMesh*>(it.c), it.depth);
        break;
      case Item::Kind::particles: {
        // A run of particle systems blended alike, next to each other in the drawing order,
        // is one draw (the scene's bubbles are a dozen systems or more).
        auto* ps = static_cast<ParticleSystem*>(it.c);
        const BlendMode bm = particle_blend(*ps);
        verts.clear();
        const bool behind = f.behind_picture(push_particles(f, *ps));
        while (i + 1 < f.transparent.size()) {
          const Item& next = f.transparent[i + 1];
          if (next.kind != Item::Kind::particles || !live(next)) break;
          auto* more = static_cast<ParticleSystem*>(next.c);
          if (particle_blend(*more) != bm) break;
          const std::size_t mark = verts.size();
          if (f.behind_picture(push_particles(f, *more)) != behind) {
            verts.resize(mark);
            break;
          }
          ++i;
        }
        draw_particles(f, bm, behind);
        break;
      }
    }
  }
}

// Text in the scene, facing the camera, centred on its object; `depth` that of its object.
void GlRenderer::Impl::draw_text_mesh(WorldFrame& f, TextMesh& tm, float depth) {
  auto& g = gl::api;
  constexpr float raster_px = 64;
  const TextLayout& l = text_layout(tm.text, raster_px, TextBox{0, 0, HAlign::center, VAlign::top});
  if (l.quads.empty()) return;
  const Transform& t = tm.game_object().transform;
  const vec3 s = t.lossy_scale();
  const float k = tm.character_size / std::max(l.line_height, 1.0f);
  const vec3 rx = f.right * (k * s.x), ry = f.up * (k * s.y);
  const vec3 origin = t.position();
  const float cy = l.size.y * 0.5f;
  verts.clear();
  for (const GlyphQuad& q : l.quads) {
    auto at = [&](float x, float y) { return origin + rx * x - ry * (y - cy); };
    push_quad(at(q.p0.x, q.p0.y), at(q.p1.x, q.p0.y), at(q.p1.x, q.p1.y), at(q.p0.x, q.p1.y), q.uv0, q.uv1, tm.color);
  }
  blend(BlendMode::alpha);
  g.DepthMask(GL_FALSE);
  g.Disable(GL_CULL_FACE);
  const float far = depth + tm.character_size * float(tm.text.size()) * std::max({s.x, s.y, s.z});
  draw_sprites(f.vp, glyph_texture(FontSystem::instance().atlas(l.bucket)), 0,
               tm.outline ? vec4(0.03f, 0.06f, 0.14f, 0.9f * tm.color.a) : vec4(0), f.behind_picture(far),
               f.tint(BlendMode::alpha));
  f.program = -1;
}

// Particles as soft round sprites facing the camera: a system's quads added to `verts`; how
// far along the view they reach.
float GlRenderer::Impl::push_particles(const WorldFrame& f, const ParticleSystem& ps) {
  const glm::mat4 model = ps.world_space ? glm::mat4(1) : ps.game_object().transform.local_to_world();
  float far = -std::numeric_limits<float>::max();
  for (const Particle& p : ps.particles) {
    const vec3 c = vec3(model * vec4(p.position, 1));
    far = std::max(far, glm::dot(c - f.eye, f.fwd) + p.size);
    const vec3 hx = f.right * (p.size * 0.5f), hy = f.up * (p.size * 0.5f);
    push_quad(c - hx + hy, c + hx + hy, c + hx - hy, c - hx - hy, {0, 0}, {1, 1}, p.color);
  }
  return far;
}

BlendMode GlRenderer::Impl::particle_blend(const ParticleSystem& ps) {
  return ps.blend == BlendMode::opaque ? BlendMode::alpha : ps.blend;
}

// The particles in `verts`, blended with `bm`, hidden behind the backdrop's picture when
// `behind`.
void GlRenderer::Impl::draw_particles(WorldFrame& f, BlendMode bm, bool behind) {
  auto& g = gl::api;
  blend(bm);
  g.DepthMask(GL_FALSE);
  g.Disable(GL_CULL_FACE);
  draw_sprites(f.vp, white, 1, vec4(0), behind, f.tint(bm));
  f.program = -1;
}

}  // namespace eng
