// The UI toolkit: screen-space canvases made of scene objects with UI components.
//
// Layout works in a reference resolution of 1280x720. A canvas covers the screen; its
// reference units become pixels by one uniform factor, the geometric mean of the width and
// height ratios (screen / 1280 and screen / 720: "match width or height" at 0.5), so a
// wider or taller window keeps the HUD's proportions and anchors keep it at the edges.
//
// An object's box comes from its UiRect (anchors in the parent's box, pivot, anchored
// position and size, like a rect transform); an object without one fills its parent. The
// object's transform local_scale scales it (and its children) about its pivot, which is how
// panels open and close; local_position and rotation are not used by UI objects.
//
// Drawing order is hierarchy order (depth first) within a canvas, canvases by sorting
// order. Pointer events go to the top-most control under the pointer: the nearest object,
// from the top-most graphic hit up through its parents, that has a Button, InputField or
// ClickTarget. The behaviours on that object get on_press, on_release, on_click (press and
// release on the same control) and on_hover. Hidden objects are not laid out, so they get
// nothing. Any graphic that is a raycast target consumes the pointer: game code asks
// pointer_over_ui() before treating a tap as a tap on the world.
//
// The keyboard reaches the same controls: Tab and Shift+Tab step through the buttons and
// text fields a tap could reach right now (so those of the top-most open panel when it dims
// what is below it, else the scene's HUD) in reading order, the arrow keys move to the nearest
// one in their direction, and Enter or Space press the focused one and let go of it when the
// key comes up: a click through the very same press, release and click events a tap gives.
// The focus ring is drawn only once a key has been used; a press of the mouse or a touch
// hides it again.
//
// Layout, hit testing, events and click_by_name need no GPU; the renderer only draws.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/render_components.h"
#include "platform/text.h"

union SDL_Event;

namespace eng {

inline constexpr vec2 ui_reference_size{1280, 720};
// Reference units to pixels for a screen of this size.
float ui_scale_for(vec2 screen);

// A box in pixels, origin at the bottom left of the drawable.
struct Rect2 {
  vec2 min{0}, max{0};
  vec2 size() const { return max - min; }
  vec2 center() const { return (min + max) * 0.5f; }
  bool contains(vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class UiRect : public Component {
 public:
  vec2 anchor_min{0.5f, 0.5f};
  vec2 anchor_max{0.5f, 0.5f};
  vec2 pivot{0.5f, 0.5f};
  vec2 anchored_position{0, 0};  // pivot's offset from the anchors' reference point
  vec2 size{100, 100};           // added to the anchors' span (the whole size when anchors meet)

  // Anchored at one point of the parent (0..1 each), e.g. {1, 1} for the top right corner,
  // with the pivot at the same point.
  void place(vec2 anchor, vec2 position, vec2 sz) {
    anchor_min = anchor_max = pivot = anchor;
    anchored_position = position;
    size = sz;
  }
  // Fills the parent, less `inset` reference units on every side.
  void stretch(float inset = 0) {
    anchor_min = {0, 0};
    anchor_max = {1, 1};
    pivot = {0.5f, 0.5f};
    anchored_position = {0, 0};
    size = {-2 * inset, -2 * inset};
  }
};

// The root of a UI tree. Canvases draw in ascending sorting order.
class Canvas : public Component {
 public:
  int sorting_order = 0;
};

// Alpha for a whole subtree (fades); can also switch off its controls.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocks_raycasts = true;
};

enum class FillMode { none, horizontal, vertical, radial };

// A rectangle with rounded corners, an optional picture, a soft shadow and a fill mode.
class Image : public Component {
 public:
  vec4 color{1, 1, 1, 1};
  float corner_radius = 0;  // reference units
  std::shared_ptr<Texture> texture;
  vec4 uv_rect{0, 0, 1, 1};  // u0, v0, u1, v1 of the picture (v from the top)
  bool preserve_aspect = false;
  bool shadow = false;
  float border_width = 0;  // reference units; drawn inside the edge
  vec4 border_color{1, 1, 1, 1};
  // Fill: horizontal from the left (or the right when reversed), vertical from the bottom
  // (the top when reversed), radial clockwise from twelve o'clock (anticlockwise reversed).
  FillMode fill = FillMode::none;
  float fill_amount = 1;
  bool fill_reverse = false;
  bool raycast_target = true;
};

// A light panel: off-white, slightly translucent, rounded, with a soft shadow.
class Panel : public Image {
 public:
  Panel() {
    color = {0.97f, 0.97f, 0.95f, 0.94f};
    corner_radius = 18;
    shadow = true;
  }
};

class Label : public Component {
 public:
  std::string text;
  vec4 color{0.08f, 0.13f, 0.28f, 1};  // dark navy for text on panels
  float font_size = 28;                // reference units per em
  HAlign halign = HAlign::center;
  VAlign valign = VAlign::middle;
  bool wrap = true;      // break lines at the box's width
  bool outline = false;  // dark outline for text over the scene
  vec4 outline_color{0.03f, 0.06f, 0.14f, 0.9f};
  float line_spacing = 1;
  bool raycast_target = false;
};

// A pressable control. Its behaviours get the events; listeners are called on click too.
class Button : public Component {
 public:
  bool interactable = true;
  Ref<Image> target_graphic;  // tinted while pressed or disabled; default: the Image here
  vec4 pressed_tint{0.85f, 0.85f, 0.85f, 1};
  vec4 disabled_tint{0.65f, 0.65f, 0.65f, 0.75f};
  float pressed_scale = 0.94f;  // dips while held
  bool key_focus = true;        // false: the keyboard's ring passes it by (a banner ad)
  std::vector<std::function<void()>> on_click;

  bool pressed() const { return pressed_; }
  bool hovered() const { return hovered_; }

 private:
  friend class UiSystem;
  bool pressed_ = false;
  bool hovered_ = false;
};

// Marks a plain graphic as a receiver of pointer events (no look of its own).
class ClickTarget : public Component {
 public:
  bool interactable = true;
};

// A one-line text entry with IME composition. Its background is the Image on the object.
class InputField : public Component {
 public:
  std::string text;
  std::string placeholder;
  int character_limit = 0;  // code points; 0 = none
  bool interactable = true;
  float font_size = 28;
  vec4 text_color{0.08f, 0.13f, 0.28f, 1};
  vec4 placeholder_color{0.45f, 0.5f, 0.58f, 1};
  float padding = 14;  // reference units left and right of the text
  std::function<void(const std::string&)> on_end_edit;
  std::function<void(const std::string&)> on_value_changed;

  bool focused() const { return focused_; }
  const std::string& composition() const { return composition_; }

 private:
  friend class UiSystem;
  bool focused_ = false;
  std::string composition_;
};

// Sets a label's text when there is a label (content may leave a field unwired).
inline void set_text(Label* l, std::string text) {
  if (l) l->text = std::move(text);
}

// One laid-out object of a canvas, in drawing order.
struct UiItem {
  GameObject* obj = nullptr;
  Rect2 rect;        // on screen, pixels
  vec2 scale{1, 1};  // reference units to pixels here (canvas factor times local scales)
  float alpha = 1;   // product of the canvas groups above
  bool interactable = true;
  bool blocks = true;
  int depth = 0;  // in the hierarchy below the canvas
};

struct UiLayout {
  std::vector<UiItem> items;
  vec2 screen{0};
  float scale = 1;
};

// Lays out every shown canvas of the engine for its current screen size.
UiLayout compute_ui_layout(const Engine& e);
// The same into `out`, reusing its storage (for callers that lay out every frame).
void compute_ui_layout(const Engine& e, UiLayout& out);

class UiSystem : public UiModule {
 public:
  void pointer_events(Engine& e) override;
  bool click_by_name(Engine& e, std::string_view name) override;
  void type_text(Engine& e, std::string_view text) override;

  // Whether a UI graphic or immediate-mode button lies under the pointer right now.
  bool pointer_over_ui(const Engine& e) const;
  bool over_ui_at(const Engine& e, vec2 pixel) const;

  // Text input from SDL (text, composition, Backspace, Return) for the focused field.
  void handle_event(Engine& e, const SDL_Event& ev);
  InputField* focused_field() const { return focused_.get(); }
  void end_edit();

  // The control the keyboard acts on, while its ring is shown (else nullptr).
  GameObject* keyboard_focus() const { return ring_shown_ ? key_focus_.get() : nullptr; }
  // The controls the keyboard steps through, in Tab order: reading order, rows from the top,
  // each row from the left (two controls share a row when one's centre lies within the
  // other's height).
  std::vector<GameObject*> keyboard_controls(const UiLayout& l) const;

 private:
  struct Hit {
    GameObject* control = nullptr;  // the object that takes the events, if any
    bool over = false;              // a raycast target is under the point
  };
  Hit hit_test(const UiLayout& l, vec2 p) const;
  void deliver(GameObject& obj, void (*fn)(Behaviour&));
  void focus(Engine& e, InputField* f);
  void press(Engine& e, GameObject& control);
  void press_control(Engine& e, GameObject& control);
  void release(Engine& e, GameObject& control, bool click);
  void key_events(Engine& e, const UiLayout& l);
  GameObject* current_key_focus(const std::vector<GameObject*>& controls);
  void move_key_focus(GameObject* to);
  void place_ring(Engine& e, const UiLayout& l);

  Ref<GameObject> pressed_;
  Ref<GameObject> hovered_;
  Ref<InputField> focused_;
  UiLayout frame_layout_;  // pointer_events' layout, kept so its items need no new memory each frame

  Ref<GameObject> key_focus_;                 // under the ring
  std::vector<Ref<GameObject>> key_history_;  // focused before, latest last: back to it when a panel closes
  Ref<GameObject> key_pressed_;               // held down by Enter or Space
  std::string key_pressed_by_;                // which of them
  bool ring_shown_ = false;
  bool edit_ended_by_key_ = false;  // Return ended a text edit this frame: it activates nothing else
  Ref<GameObject> ring_;            // the ring's own canvas, made when first shown
  Ref<UiRect> ring_rect_;
  Ref<Image> ring_outer_, ring_inner_;
};

// The engine's UiSystem, or nullptr when none is installed.
UiSystem* ui_system(const Engine& e);
// For game code deciding whether a tap is on the world: false without a UiSystem.
bool pointer_over_ui(const Engine& e);

}  // namespace eng
