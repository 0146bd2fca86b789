#include "platform/frame_signature.h"

#include <cmath>
#include <cstring>
#include <type_traits>
#include <unordered_map>

#include "platform/camera.h"
#include "platform/imgui.h"
#include "platform/renderer.h"

namespace eng {

namespace {

// Appends plain values and length-prefixed strings; a value of another length or kind can
// never line up with the same bytes, as each field is written at its place in a fixed order.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}
  template <class T>
  requires std::is_trivially_copyable_v<T>
  void put(const T& v) {
    const auto* p = reinterpret_cast<const char*>(&v);
    out_.append(p, sizeof(T));
  }
  void put(const std::string& s) {
    put(std::uint64_t(s.size()));
    out_.append(s);
  }
  void put(bool b) { out_.push_back(b ? '\1' : '\0'); }

 private:
  std::string& out_;
};

// Marks what follows, so that an item missing in one frame cannot be taken for another kind.
enum class Mark : std::uint8_t { mesh = 1, text, particles, camera, no_camera, ui_item, image, button, label, field };

class Signer {
 public:
  Signer(const Engine& e, FrameSignature& s) : e_(e), s_(s), w_(s.scene) {}

  void world() {
    for (auto& o : e_.objects()) {
      if (!o->born() || o->destroying() || !o->active_in_hierarchy()) continue;
      for (auto& comp : o->components()) {
        const Component* c = comp.get();
        if (c->destroying() || !c->enabled()) continue;
        if (const auto* mr = dynamic_cast<const MeshRenderer*>(c)) {
          mesh(*o, *mr);
        } else if (const auto* tm = dynamic_cast<const TextMesh*>(c)) {
          if (tm->text.empty()) continue;
          w_.put(Mark::text);
          w_.put(o->transform.local_to_world());
          w_.put(in_backdrop(o.get()));
          w_.put(tm->text);
          w_.put(tm->color);
          w_.put(tm->character_size);
          w_.put(tm->outline);
          w_.put(tm->sorting_order);
        } else if (const auto* ps = dynamic_cast<const ParticleSystem*>(c)) {
          if (ps->particles.empty()) continue;
          w_.put(Mark::particles);
          w_.put(ps->world_space);
          if (!ps->world_space) w_.put(o->transform.local_to_world());
          w_.put(o->transform.position());  // its place in the drawing order
          w_.put(in_backdrop(o.get()));
          w_.put(ps->blend);
          w_.put(ps->sorting_order);
          w_.put(std::uint64_t(ps->particles.size()));
          for (const Particle& p : ps->particles) {
            w_.put(p.position);
            w_.put(p.size);
            w_.put(p.color);
          }
        }
      }
    }
  }

  void camera() {
    const vec2 screen = glm::max(e_.screen_size(), vec2(1));
    w_.put(e_.screen_size());
    const Camera* cam = Camera::main(e_);
    if (!cam) {
      w_.put(Mark::no_camera);
      return;
    }
    w_.put(Mark::camera);
    w_.put(cam->view_projection(screen));
    w_.put(cam->game_object().transform.local_to_world());
    w_.put(cam->field_of_view);
    w_.put(cam->near_clip);
    w_.put(cam->far_clip);
    w_.put(cam->clear_color);
  }

  void ui() {
    compute_ui_layout(e_, s_.layout);
    w_.put(s_.layout.screen);
    w_.put(s_.layout.scale);
    for (const UiItem& it : s_.layout.items) {
      const GameObject& o = *it.obj;
      w_.put(Mark::ui_item);
      w_.put(it.rect);
      w_.put(it.scale);
      w_.put(it.alpha);
      w_.put(it.interactable);
      if (const Image* im = o.get<Image>()) {
        w_.put(Mark::image);
        w_.put(im->enabled());
        w_.put(im->color);
        w_.put(im->corner_radius);
        texture(im->texture);
        w_.put(im->uv_rect);
        w_.put(im->preserve_aspect);
        w_.put(im->shadow);
        w_.put(im->border_width);
        w_.put(im->border_color);
        w_.put(im->fill);
        w_.put(im->fill_amount);
        w_.put(im->fill_reverse);
      }
      if (const Button* b = o.get<Button>()) {
        // Tints the image it targets (see the renderer's image colour).
        w_.put(Mark::button);
        w_.put(b->enabled());
        w_.put(b->interactable);
        w_.put(b->pressed());
        w_.put(static_cast<const void*>(b->target_graphic.get()));
        w_.put(b->pressed_tint);
        w_.put(b->disabled_tint);
      }
      if (const Label* lb = o.get<Label>()) {
        w_.put(Mark::label);
        w_.put(lb->enabled());
        w_.put(lb->text);
        w_.put(lb->color);
        w_.put(lb->font_size);
        w_.put(lb->halign);
        w_.put(lb->valign);
        w_.put(lb->wrap);
        w_.put(lb->outline);
        w_.put(lb->outline_color);
        w_.put(lb->line_spacing);
      }
      if (const InputField* f = o.get<InputField>()) {
        w_.put(Mark::field);
        w_.put(f->enabled());
        w_.put(f->text);
        w_.put(f->placeholder);
        w_.put(f->composition());
        w_.put(f->font_size);
        w_.put(f->text_color);
        w_.put(f->placeholder_color);
        w_.put(f->padding);
        w_.put(f->focused());
        // The caret blinks on the unscaled clock, shown for the first 0.55 s of each second.
        if (f->focused()) w_.put(std::fmod(e_.time().unscaled_time, 1.0) < 0.55);
      }
    }
  }

  void fade() { w_.put(e_.fade_cover()); }

 private:
  void mesh(const GameObject& o, const MeshRenderer& mr) {
    if (!mr.mesh || mr.mesh->indices.empty()) return;  // nothing the renderer would draw
    w_.put(Mark::mesh);
    w_.put(o.transform.local_to_world());
    w_.put(in_backdrop(&o));
    hold(mr.mesh);
    w_.put(static_cast<const void*>(mr.mesh.get()));
    w_.put(mr.mesh->version);
    texture(mr.texture);
    w_.put(mr.color);
    w_.put(mr.emission);
    w_.put(mr.blend);
    w_.put(mr.lit);
    w_.put(mr.cast_depth);
    w_.put(mr.sorting_order);
    w_.put(mr.sway.offset);
    w_.put(mr.sway.pulse);
    w_.put(mr.sway.period);
    // A swaying mesh moves with the game's clock, without anything of it being touched.
    if (mr.sway.moves()) w_.put(e_.time().time);
  }

  void texture(const std::shared_ptr<Texture>& t) {
    w_.put(static_cast<const void*>(t.get()));
    if (!t) return;
    hold(t);
    w_.put(t->version);
  }

  void hold(std::shared_ptr<const void> p) { s_.held.push_back(std::move(p)); }

  // Whether the object is in a backdrop: such meshes may be shown from the renderer's picture,
  // which it remakes when they change.
  bool in_backdrop(const GameObject* o) { return eng::in_backdrop(o, backdrop_memo_); }

  const Engine& e_;
  FrameSignature& s_;
  Writer w_;
  std::unordered_map<const GameObject*, bool> backdrop_memo_;
};

}  // namespace

void FrameSignature::clear() {
  scene.clear();
  gui.clear();
  held.clear();
}

void sign_frame(const Engine& e, FrameSignature& out) {
  out.clear();
  Signer s(e, out);
  s.camera();
  s.world();
  s.ui();
  s.fade();
  sign_gui(out);
}

void sign_gui(FrameSignature& out) {
  out.gui.clear();
  Writer w(out.gui);
  for (const gui::Command& c : gui::commands()) {
    w.put(c.rect);
    w.put(c.label);
    w.put(c.hot);
    w.put(c.active);
  }
}

void StillFrameSkipper::draw(Engine& e) {
  if (!skipping_) {
    draw_now(e);
    have_last_ = false;  // nothing was signed: the next skipping frame compares with nothing
    return;
  }
  sign_frame(e, next_);
  if (const auto* gl = dynamic_cast<const GlRenderer*>(inner_.get())) Writer(next_.scene).put(gl->lighting);
  const bool due = forced_ || !have_last_ || e.time().unscaled_time - last_drawn_at_ >= max_still_seconds ||
                   e.time().capture_framerate > 0;  // a recording of frames reads every one back
  if (due || next_.scene != last_.scene) {
    draw_now(e);  // the GUI runs inside the draw
  } else {
    // The scene is as drawn: the GUI's buttons run (they are logic), and only a change in
    // them makes a frame. Drawing then runs them a second time in this frame, which counts
    // no click twice (see imgui.h).
    gui::run_on_gui(e);
    sign_gui(next_);
    if (next_.gui == last_.gui) {
      drew_ = false;
      ++skipped_;
      return;
    }
    draw_now(e);
  }
  sign_gui(next_);  // the buttons as this frame drew them
  std::swap(last_, next_);
  next_.held.clear();  // the spare holds on to nothing: what went out of the picture can go
  have_last_ = true;
  forced_ = false;
  last_drawn_at_ = e.time().unscaled_time;
}

void StillFrameSkipper::draw_now(Engine& e) {
  inner_->draw(e);
  drew_ = true;
  ++drawn_;
}

}  // namespace eng
