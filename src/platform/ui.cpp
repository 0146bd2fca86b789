#include "platform/ui.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/imgui.h"
#include "platform/log.h"

namespace eng {

float ui_scale_for(vec2 screen) {
  if (screen.x <= 0 || screen.y <= 0) return 1;
  return std::sqrt((screen.x / ui_reference_size.x) * (screen.y / ui_reference_size.y));
}

namespace {

// Screen = offset + s * local, the map from a node's local reference units to pixels.
struct Affine {
  vec2 offset{0};
  vec2 s{1};
  vec2 apply(vec2 p) const { return offset + s * p; }
};

struct Walker {
  UiLayout& out;
  void visit(GameObject& obj, const Rect2& parent_local, const Affine& parent_t, float alpha, bool interactable,
             bool blocks, int depth) {
    if (!obj.active_in_hierarchy() || obj.destroying()) return;
    Rect2 local = parent_local;
    vec2 pivot_pos = parent_local.center();
    if (const UiRect* r = obj.get<UiRect>()) {
      const vec2 psize = parent_local.size();
      const vec2 amin = parent_local.min + psize * r->anchor_min;
      const vec2 amax = parent_local.min + psize * r->anchor_max;
      const vec2 size = (amax - amin) + r->size;
      pivot_pos = amin + (amax - amin) * r->pivot + r->anchored_position;
      local.min = pivot_pos - size * r->pivot;
      local.max = local.min + size;
    }
    vec2 sc = vec2(obj.transform.local_scale);
    if (const Button* b = obj.get<Button>(); b && b->pressed()) {
      // The dip: scale about the centre so the control shrinks in place.
      pivot_pos = local.center();
      sc *= b->pressed_scale;
    }
    // Scale about the pivot: p -> pivot + (p - pivot) * sc, then the parent's map.
    Affine t;
    t.s = parent_t.s * sc;
    t.offset = parent_t.apply(pivot_pos - pivot_pos * sc);
    if (const CanvasGroup* g = obj.get<CanvasGroup>()) {
      alpha *= g->alpha;
      interactable = interactable && g->interactable;
      blocks = blocks && g->blocks_raycasts;
    }
    UiItem& item = out.items.emplace_back();  // filled in place (a layout has many)
    item.obj = &obj;
    vec2 a = t.apply(local.min), b = t.apply(local.max);
    item.rect.min = glm::min(a, b);
    item.rect.max = glm::max(a, b);
    item.scale = glm::abs(t.s);
    item.alpha = alpha;
    item.interactable = interactable;
    item.blocks = blocks;
    item.depth = depth;
    for (GameObject* ch : obj.transform.children()) visit(*ch, local, t, alpha, interactable, blocks, depth + 1);
  }
};

bool has_canvas_above(const GameObject& o) {
  for (const GameObject* p = o.transform.parent(); p; p = p->transform.parent())
    if (p->get<Canvas>()) return true;
  return false;
}

template <class Fn>
void each_behaviour(GameObject& obj, Fn&& fn) {
  std::vector<Ref<Behaviour>> bs;
  for (Behaviour* b : obj.get_all<Behaviour>()) bs.emplace_back(b);
  for (auto& r : bs)
    if (Behaviour* b = r.get(); b && b->is_active_and_enabled()) fn(*b);
}

bool control_interactable(const GameObject& o) {
  if (const Button* b = o.get<Button>()) return b->interactable && b->enabled();
  if (const InputField* f = o.get<InputField>()) return f->interactable && f->enabled();
  if (const ClickTarget* c = o.get<ClickTarget>()) return c->interactable && c->enabled();
  return false;
}

bool is_control(const GameObject& o) { return o.get<Button>() || o.get<InputField>() || o.get<ClickTarget>(); }

bool is_raycast_target(const GameObject& o) {
  if (const Image* im = o.get<Image>(); im && im->enabled() && im->raycast_target) return true;
  if (const Label* l = o.get<Label>(); l && l->enabled() && l->raycast_target) return true;
  return is_control(o);
}

const UiItem* item_of(const UiLayout& l, const GameObject* o) {
  for (const UiItem& it : l.items)
    if (it.obj == o) return &it;
  return nullptr;
}

void pop_last_code_point(std::string& s) {
  if (s.empty()) return;
  std::size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  s.erase(i);
}

}  // namespace

UiLayout compute_ui_layout(const Engine& e) {
  UiLayout out;
  compute_ui_layout(e, out);
  return out;
}

void compute_ui_layout(const Engine& e, UiLayout& out) {
  out.items.clear();
  out.screen = e.screen_size();
  out.scale = ui_scale_for(out.screen);
  std::vector<std::pair<int, GameObject*>> roots;
  for (Canvas* c : e.components_of_type<Canvas>()) {
    GameObject& o = c->game_object();
    if (!o.born() || o.destroying() || !o.active_in_hierarchy()) continue;
    // An object's first live canvas stands for it.
    if (o.get<Canvas>() == c && c->enabled() && !has_canvas_above(o)) roots.emplace_back(c->sorting_order, &o);
  }
  std::stable_sort(roots.begin(), roots.end(), [](auto& a, auto& b) { return a.first < b.first; });
  Walker w{out};
  const Rect2 canvas_rect{{0, 0}, out.screen / out.scale};
  for (auto& [order, obj] : roots) {
    // A canvas fills the screen whatever its own UiRect says.
    Affine t{{0, 0}, vec2(out.scale)};
    UiItem item;
    item.obj = obj;
    item.rect = {{0, 0}, out.screen};
    item.scale = vec2(out.scale);
    float alpha = 1;
    bool inter = true, blocks = true;
    if (const CanvasGroup* g = obj->get<CanvasGroup>())
      alpha = g->alpha, inter = g->interactable, blocks = g->blocks_raycasts;
    item.alpha = alpha, item.interactable = inter, item.blocks = blocks;
    out.items.push_back(item);
    for (GameObject* ch : obj->transform.children()) w.visit(*ch, canvas_rect, t, alpha, inter, blocks, 1);
  }
}

UiSystem::Hit UiSystem::hit_test(const UiLayout& l, vec2 p) const {
  Hit h;
  for (auto it = l.items.rbegin(); it != l.items.rend(); ++it) {
    if (!it->blocks || it->depth == 0 || !it->rect.contains(p) || !is_raycast_target(*it->obj)) continue;
    h.over = true;
    // The nearest control from the graphic up through its parents takes the pointer.
    for (GameObject* o = it->obj; o && !o->get<Canvas>(); o = o->transform.parent()) {
      if (!is_control(*o)) continue;
      const UiItem* ci = item_of(l, o);
      if (ci && ci->interactable && control_interactable(*o)) h.control = o;
      break;
    }
    break;
  }
  return h;
}

bool UiSystem::over_ui_at(const Engine& e, vec2 p) const {
  if (gui::over_button({p.x, e.screen_size().y - p.y})) return true;
  return hit_test(compute_ui_layout(e), p).over;
}

bool UiSystem::pointer_over_ui(const Engine& e) const { return over_ui_at(e, e.input().pointer_position); }

void UiSystem::press(Engine& e, GameObject& control) {
  pressed_ = control.ref();
  press_control(e, control);
}

void UiSystem::press_control(Engine& e, GameObject& control) {
  if (Button* b = control.get<Button>()) b->pressed_ = true;
  if (InputField* f = control.get<InputField>()) focus(e, f);
  each_behaviour(control, [](Behaviour& b) { b.on_press(); });
}

void UiSystem::release(Engine& e, GameObject& control, bool click) {
  if (Button* b = control.get<Button>()) b->pressed_ = false;
  each_behaviour(control, [](Behaviour& b) { b.on_release(); });
  if (!click || control.destroying() || !control.active_in_hierarchy()) return;
  each_behaviour(control, [](Behaviour& b) { b.on_click(); });
  if (Button* b = control.get<Button>()) {
    auto listeners = b->on_click;  // a listener may change the list
    for (auto& fn : listeners)
      if (fn) fn();
  }
}

void UiSystem::focus(Engine& e, InputField* f) {
  if (focused_.get() == f) return;
  end_edit();
  if (!f) return;
  focused_ = Ref<InputField>(f);
  f->focused_ = true;
  f->composition_.clear();
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    const UiLayout l = compute_ui_layout(e);
    if (const UiItem* it = item_of(l, &f->game_object())) {
      SDL_Rect r{int(it->rect.min.x), int(l.screen.y - it->rect.max.y), int(it->rect.size().x), int(it->rect.size().y)};
      SDL_SetTextInputRect(&r);
    }
    SDL_StartTextInput();
  }
}

void UiSystem::end_edit() {
  InputField* f = focused_.get();
  focused_ = nullptr;
  if (!f) return;
  f->focused_ = false;
  f->composition_.clear();
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
  if (f->on_end_edit) f->on_end_edit(f->text);
}

void UiSystem::pointer_events(Engine& e) {
  const InputState& in = e.input();
  if (e.input_blocked()) {
    // The screen is being covered: a held control is let go without a click.
    if (GameObject* p = pressed_.get()) release(e, *p, false);
    pressed_ = nullptr;
    if (GameObject* h = hovered_.get()) {
      if (Button* b = h->get<Button>()) b->hovered_ = false;
      each_behaviour(*h, [](Behaviour& b) { b.on_hover(false); });
    }
    hovered_ = nullptr;
    if (GameObject* k = key_pressed_.get()) release(e, *k, false);
    key_pressed_ = nullptr;
    if (Image* r = ring_outer_.get()) r->game_object().set_active(false);
    return;
  }
  // Read only before any behaviour hears an event (their code may lay out the UI itself).
  compute_ui_layout(e, frame_layout_);
  const UiLayout& layout = frame_layout_;
  const Hit hit = hit_test(layout, in.pointer_position);

  // A control that was hidden or switched off while held is let go.
  if (GameObject* p = pressed_.get(); p && (!item_of(layout, p) || !control_interactable(*p))) {
    release(e, *p, false);
    pressed_ = nullptr;
  }

  GameObject* old_hover = hovered_.get();
  if (old_hover != hit.control) {
    if (old_hover) {
      if (Button* b = old_hover->get<Button>()) b->hovered_ = false;
      each_behaviour(*old_hover, [](Behaviour& b) { b.on_hover(false); });
    }
    hovered_ = hit.control ? hit.control->ref() : Ref<GameObject>();
    if (GameObject* h = hovered_.get()) {
      if (Button* b = h->get<Button>()) b->hovered_ = true;
      each_behaviour(*h, [](Behaviour& b) { b.on_hover(true); });
    }
  }

  if (in.pointer_down) {
    if (GameObject* p = pressed_.get()) release(e, *p, false);
    pressed_ = nullptr;
    if (hit.control) {
      InputField* f = hit.control->get<InputField>();
      if (!f) end_edit();
      press(e, *hit.control);
    } else {
      end_edit();
    }
  }
  if (in.pointer_up) {
    if (GameObject* p = pressed_.get()) {
      pressed_ = nullptr;
      // Test the point against the layout of this moment: the press may have changed it.
      const Hit now = hit_test(compute_ui_layout(e), in.pointer_position);
      release(e, *p, now.control == p);
    }
  }
  // A mouse or touch user never sees the ring; the keyboard's own press is let go unclicked.
  if (in.pointer_down) {
    ring_shown_ = false;
    if (Image* r = ring_outer_.get()) r->game_object().set_active(false);
    if (GameObject* k = key_pressed_.get()) release(e, *k, false);
    key_pressed_ = nullptr;
  }
  // The keyboard works on the layout as the pointer's events have left it.
  if (in.pointer_down || in.pointer_up) compute_ui_layout(e, frame_layout_);
  key_events(e, frame_layout_);
  edit_ended_by_key_ = false;
}

// ---- Keyboard ----

namespace {

constexpr float ring_gap = 5;      // reference units between a control's edge and the ring's inner edge
constexpr float ring_width = 5;    // the white ring
constexpr float ring_outline = 3;  // the navy line around it, so it shows on light panels and dark water alike
constexpr vec4 ring_colour{1, 1, 1, 1};
constexpr vec4 ring_outline_colour{0.05f, 0.10f, 0.24f, 0.95f};
constexpr int ring_sorting_order = 1 << 20;  // above every canvas of the game
// The rings' fill: the renderer skips an Image whose fill is wholly clear, border and all, so
// the inside keeps a trace of alpha no eye can see.
constexpr vec4 ring_fill{1, 1, 1, 0.002f};

bool keyboard_control(const GameObject& o) {
  if (const Button* b = o.get<Button>()) return b->key_focus;
  return o.get<InputField>() != nullptr;
}

bool shift_held(const InputState& in) { return in.key_held("Left Shift") || in.key_held("Right Shift"); }

}  // namespace

std::vector<GameObject*> UiSystem::keyboard_controls(const UiLayout& l) const {
  struct Found {
    GameObject* obj;
    Rect2 rect;
  };
  std::vector<Found> found;
  const Rect2 screen{{0, 0}, l.screen};
  for (const UiItem& it : l.items) {
    GameObject& o = *it.obj;
    if (it.depth == 0 || !it.interactable || !it.blocks || !keyboard_control(o) || !control_interactable(o)) continue;
    const vec2 c = it.rect.center();
    if (it.rect.size().x < 1 || it.rect.size().y < 1 || !screen.contains(c)) continue;
    // Only what a tap on its centre would reach: a dimmer over it, or a panel in front, hides it.
    if (hit_test(l, c).control != &o) continue;
    found.push_back({&o, it.rect});
  }
  // Rows from the top: a control joins the row of the first one above whose height holds its centre.
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& a, const Found& b) { return a.rect.center().y > b.rect.center().y; });
  std::vector<GameObject*> out;
  std::size_t row = 0;
  while (row < found.size()) {
    const Rect2 head = found[row].rect;
    std::size_t end = row + 1;
    while (end < found.size() && found[end].rect.center().y >= head.min.y) ++end;
    std::stable_sort(found.begin() + std::ptrdiff_t(row), found.begin() + std::ptrdiff_t(end),
                     [](const Found& a, const Found& b) { return a.rect.center().x < b.rect.center().x; });
    for (std::size_t i = row; i < end; ++i) out.push_back(found[i].obj);
    row = end;
  }
  return out;
}

GameObject* UiSystem::current_key_focus(const std::vector<GameObject*>& controls) {
  const auto reachable = [&](GameObject* o) {
    return o && std::find(controls.begin(), controls.end(), o) != controls.end();
  };
  if (reachable(key_focus_.get())) return key_focus_.get();
  // The focus went under a panel or away: back to the latest one reachable again (the button
  // that opened a panel, once it closes), else the first control.
  for (std::size_t i = key_history_.size(); i-- > 0;)
    if (GameObject* back = key_history_[i].get(); reachable(back)) {
      key_history_.erase(key_history_.begin() + std::ptrdiff_t(i), key_history_.end());
      key_focus_ = back->ref();
      return back;
    }
  // Covered, not gone: it comes back when the panel over it closes.
  if (GameObject* k = key_focus_.get(); k && k->active_in_hierarchy() && !k->destroying()) move_key_focus(nullptr);
  GameObject* first = controls.empty() ? nullptr : controls.front();
  key_focus_ = first ? first->ref() : Ref<GameObject>();
  return first;
}

// Moves the focus to `to`, remembering the one it leaves; nullptr only remembers it.
void UiSystem::move_key_focus(GameObject* to) {
  if (to == key_focus_.get() && to) return;
  if (key_focus_.get()) {
    key_history_.push_back(key_focus_);
    if (key_history_.size() > 32) key_history_.erase(key_history_.begin());
  }
  key_focus_ = to ? to->ref() : Ref<GameObject>();
}

void UiSystem::key_events(Engine& e, const UiLayout& l) {
  const InputState& in = e.input();
  const bool tab = in.key_down("Tab");
  const bool left = in.key_down("Left"), right = in.key_down("Right"), up = in.key_down("Up"),
             down = in.key_down("Down");
  std::string activate;
  for (const char* k : {"Return", "Keypad Enter", "Space"})
    if (in.key_down(k)) activate = k;
  if (edit_ended_by_key_) activate.clear();
  // While a text field is being typed into, its keys are its own; Tab leaves it.
  if (focused_.get()) {
    if (!tab) {
      place_ring(e, l);
      return;
    }
    end_edit();
  }

  // The key that pressed a control lets go of it: a click when the control is still there.
  if (GameObject* k = key_pressed_.get(); k && !in.key_held(key_pressed_by_)) {
    key_pressed_ = nullptr;
    const std::vector<GameObject*> now = keyboard_controls(compute_ui_layout(e));
    release(e, *k, std::find(now.begin(), now.end(), k) != now.end());
  }

  const bool any = tab || left || right || up || down || !activate.empty();
  if (!any && !ring_shown_) return;
  const std::vector<GameObject*> controls = keyboard_controls(l);
  const bool kept = std::find(controls.begin(), controls.end(), key_focus_.get()) != controls.end();
  GameObject* cur = current_key_focus(controls);
  if (any && !ring_shown_) {
    // The first key only shows where the keyboard is, activating nothing; a first Shift+Tab
    // starts from the last control.
    ring_shown_ = true;
    if (!kept && tab && shift_held(in) && !controls.empty()) key_focus_ = controls.back()->ref();
    place_ring(e, l);
    return;
  }
  if (!cur) {
    place_ring(e, l);
    return;
  }
  const auto at = std::find(controls.begin(), controls.end(), cur);
  if (tab) {
    const std::ptrdiff_t n = std::ptrdiff_t(controls.size()), i = at - controls.begin();
    move_key_focus(controls[std::size_t((i + (shift_held(in) ? n - 1 : 1)) % n)]);
  } else if (left || right || up || down) {
    const vec2 dir = left ? vec2{-1, 0} : right ? vec2{1, 0} : up ? vec2{0, 1} : vec2{0, -1};
    const auto centre = [&](GameObject* o) {
      const UiItem* it = item_of(l, o);
      return it ? it->rect.center() : vec2(0);
    };
    const vec2 from = centre(cur);
    GameObject* best = nullptr;
    float best_score = 0;
    for (GameObject* o : controls) {
      if (o == cur) continue;
      const vec2 d = centre(o) - from;
      const float along = glm::dot(d, dir);
      if (along <= 1) continue;
      const float across = std::abs(glm::dot(d, vec2{dir.y, -dir.x}));
      // The nearest in that direction, straying sideways counting double.
      const float score = along + 2 * across;
      if (!best || score < best_score) best = o, best_score = score;
    }
    move_key_focus(best);
  } else if (!activate.empty() && !key_pressed_.get()) {
    key_pressed_ = cur->ref();
    key_pressed_by_ = activate;
    if (cur->get<InputField>()) {
      end_edit();
      focus(e, cur->get<InputField>());
      edit_ended_by_key_ = true;  // the Return that started the edit does not also end it
    }
    press_control(e, *cur);
  }
  place_ring(e, l);
}

void UiSystem::place_ring(Engine& e, const UiLayout& l) {
  GameObject* target = ring_shown_ ? key_focus_.get() : nullptr;
  const UiItem* it = target ? item_of(l, target) : nullptr;
  if (!it) {
    if (Image* r = ring_outer_.get()) r->game_object().set_active(false);
    return;
  }
  if (!ring_.get() || !ring_outer_.get() || !ring_inner_.get()) {
    // The ring lives in the scene (a scene change takes it away; it is made again when needed).
    GameObject& root = e.make_object("focus_ring");
    root.add<Canvas>().sorting_order = ring_sorting_order;
    GameObject& outer = e.make_object("focus_ring_outer", &root);
    UiRect& rect = outer.add<UiRect>();
    rect.anchor_min = rect.anchor_max = rect.pivot = {0, 0};
    Image& o = outer.add<Image>();
    o.color = ring_fill;
    o.border_width = ring_outline;
    o.border_color = ring_outline_colour;
    o.raycast_target = false;
    GameObject& inner = e.make_object("focus_ring_inner", &outer);
    inner.add<UiRect>().stretch(ring_outline);
    Image& i = inner.add<Image>();
    i.color = ring_fill;
    i.border_width = ring_width;
    i.border_color = ring_colour;
    i.raycast_target = false;
    e.awaken(root);
    ring_ = root.ref();
    ring_rect_ = Ref<UiRect>(&rect);
    ring_outer_ = Ref<Image>(&o);
    ring_inner_ = Ref<Image>(&i);
  }
  const float s = l.scale > 0 ? l.scale : 1;
  const float margin = ring_gap + ring_width + ring_outline;
  UiRect& r = *ring_rect_.get();
  r.anchored_position = it->rect.min / s - vec2(margin);
  r.size = it->rect.size() / s + vec2(2 * margin);
  float corner = 0;
  if (const Image* face = target->get<Image>()) corner = face->corner_radius * (it->scale.x / s);
  ring_outer_->corner_radius = corner + margin;
  ring_inner_->corner_radius = corner + margin - ring_outline;
  ring_outer_->game_object().set_active(true);
}

bool UiSystem::click_by_name(Engine& e, std::string_view name) {
  if (e.input_blocked()) {
    log_warn("ui", "click {} ignored: the screen is covered by a fade", name);
    return false;
  }
  const UiLayout layout = compute_ui_layout(e);
  for (auto it = layout.items.rbegin(); it != layout.items.rend(); ++it) {
    GameObject& o = *it->obj;
    if (o.name != name || !is_control(o) || !it->interactable || !control_interactable(o)) continue;
    if (InputField* f = o.get<InputField>()) {
      focus(e, f);
    } else {
      end_edit();
    }
    press(e, o);
    pressed_ = nullptr;
    release(e, o, true);
    return true;
  }
  return false;
}

void UiSystem::type_text(Engine& e, std::string_view text) {
  InputField* f = focused_.get();
  if (!f) {
    log_warn("ui", "typed text with no field focused");
    return;
  }
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t nl = text.find('\n', i);
    const std::string_view part = text.substr(i, nl == std::string_view::npos ? std::string_view::npos : nl - i);
    std::string add(part);
    if (f->character_limit > 0) {
      const std::size_t have = utf8_decode(f->text).size();
      std::u32string cps = utf8_decode(add);
      const std::size_t room = have >= std::size_t(f->character_limit) ? 0 : std::size_t(f->character_limit) - have;
      if (cps.size() > room) cps.resize(room);
      add = utf8_encode(cps);
    }
    if (!add.empty()) {
      f->text += add;
      if (f->on_value_changed) f->on_value_changed(f->text);
    }
    if (nl == std::string_view::npos) break;
    end_edit();  // a new line ends the edit, as Return does
    return;
  }
}

void UiSystem::handle_event(Engine& e, const SDL_Event& ev) {
  InputField* f = focused_.get();
  if (!f) return;
  switch (ev.type) {
    case SDL_TEXTINPUT:
      f->composition_.clear();
      type_text(e, ev.text.text);
      break;
    case SDL_TEXTEDITING:
      f->composition_ = ev.edit.text;
      break;
    case SDL_KEYDOWN:
      if (!f->composition_.empty()) break;  // the IME owns these keys while composing
      if (ev.key.keysym.sym == SDLK_BACKSPACE) {
        pop_last_code_point(f->text);
        if (f->on_value_changed) f->on_value_changed(f->text);
      } else if (ev.key.keysym.sym == SDLK_RETURN || ev.key.keysym.sym == SDLK_KP_ENTER ||
                 ev.key.keysym.sym == SDLK_ESCAPE) {
        end_edit();
        edit_ended_by_key_ = true;
      }
      break;
    default:
      break;
  }
}

UiSystem* ui_system(const Engine& e) { return dynamic_cast<UiSystem*>(const_cast<Engine&>(e).modules().ui.get()); }

bool pointer_over_ui(const Engine& e) {
  const UiSystem* u = ui_system(e);
  return u && u->pointer_over_ui(e);
}

}  // namespace eng
