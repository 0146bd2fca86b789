/*
 * Builds the game's UI from engine components: each builder takes a small definition, makes an
 * object under a parent and returns it, or a component on it, for the caller to adjust. Single
 * images, panels and labels stand on an anchored node, and the buttons, bilingual texts, popups
 * and little pictures are composed from those. Children are added from back to front, which the
 * layered pictures depend on. Three behaviours go on working at run time: one turns Escape into a
 * click on the right back control, one moves boxes when the screen's size changes, and one keeps a
 * label equal to another.
 */
#include "content/ui/ui_kit.h"

#include <algorithm>
#include <cassert>

#include "platform/animation.h"
#include "state/UISpriteLocalize.h"

namespace content::ui {

// Searches from the front and compares contents, so the first of two entries with the same name
// wins. The result refers into the table, which must outlive its use; the scenes pass static
// tables.
const Text& find_text(std::span<const Text> table, std::string_view name) {
  for (const Text& t : table)
    if (name == t.name) return t;
  // A negated string literal is always false, so this assert fails with the message whenever it is
  // reached. With asserts compiled out, the caller gets the empty entry instead.
  assert(!"no text of this name in the scene's table");
  // Static, so that the returned reference stays valid after the call.
  static const Text missing{};
  return missing;
}

// The object has no parent: it is the root that the other builders hang their nodes under.
eng::GameObject& canvas(eng::Engine& e, const CanvasDef& d) {
  eng::GameObject& c = e.make_object(d.name);
  c.add<eng::Canvas>().sorting_order = d.order;
  return c;
}

eng::GameObject& node(eng::Engine& e, eng::GameObject& parent, const BoxDef& d) {
  eng::GameObject& o = e.make_object(d.name, &parent);
  o.add<eng::UiRect>().place(d.anchor, d.pos, d.size);
  return o;
}

// Follows the parent's size instead of having one of its own. A negative inset reaches beyond the
// parent's edges, as menu_panel uses it.
eng::GameObject& fill(eng::Engine& e, eng::GameObject& parent, const FillDef& d) {
  eng::GameObject& o = e.make_object(d.name, &parent);
  o.add<eng::UiRect>().stretch(d.inset);
  return o;
}

eng::Image& image(eng::Engine& e, eng::GameObject& parent, const ImageDef& d) {
  eng::Image& i = node(e, parent, {.name = d.name, .anchor = d.anchor, .pos = d.pos, .size = d.size}).add<eng::Image>();
  i.color = d.color;
  i.corner_radius = d.corner;
  i.fill = d.fill;
  i.fill_amount = d.fill_amount;
  // An image that does not catch the pointer lets a tap through to whatever lies beneath, which
  // decoration on a button or over the playfield needs.
  i.raycast_target = d.pointer == Pointer::catches;
  return i;
}

eng::Panel& panel(eng::Engine& e, eng::GameObject& parent, const PanelDef& d) {
  eng::Panel& p = node(e, parent, {.name = d.name, .anchor = d.anchor, .pos = d.pos, .size = d.size}).add<eng::Panel>();
  // The corner is optional: when it is left out, the Panel keeps its own default radius, while a
  // given 0 is applied like any other number.
  if (d.corner) p.corner_radius = *d.corner;
  return p;
}

// The look chooses both colour and outline. A colour in the definition replaces only the colour,
// so a text over the scene keeps its outline. Wrapping is off, and a caller with long text turns
// it on in the returned label.
eng::Label& label(eng::Engine& e, eng::GameObject& parent, const LabelDef& d) {
  eng::Label& l = node(e, parent, {.name = d.name, .anchor = d.anchor, .pos = d.pos, .size = d.size}).add<eng::Label>();
  const bool over_scene = d.look == TextLook::over_scene;
  l.text = d.text;
  l.font_size = d.font;
  l.color = d.color.value_or(over_scene ? palette::white : palette::navy);
  l.outline = over_scene;
  l.halign = d.align;
  l.wrap = false;
  return l;
}

// The face and the Button are on one object, so the whole area reacts. The radius is half the
// shorter side: a button of 360 x 110 gets 55 and so has round ends.
eng::Button& button(eng::Engine& e, eng::GameObject& parent, const ButtonDef& d) {
  eng::GameObject& o = node(e, parent, {.name = d.name, .anchor = d.anchor, .pos = d.pos, .size = d.size});
  eng::Image& face = o.add<eng::Image>();
  face.color = d.color;
  face.corner_radius = std::min(d.size.x, d.size.y) * 0.5f;
  face.shadow = true;
  eng::Button& b = o.add<eng::Button>();
  // An empty caption means no label at all. text_button relies on this to put its bilingual pair
  // there instead.
  if (!d.caption.empty()) {
    eng::Label& l = label(
        e, o, {.name = d.name + "_t", .text = d.caption, .size = d.size, .font = d.font, .look = TextLook::over_scene});
    l.outline_color = {0, 0, 0, 0.35f};  // a lighter outline than over the scene
  }
  return b;
}

// Both languages are built in the same place under one holder, and UISpriteLocalize gets the two
// objects to choose between. A change to position or visibility belongs on the holder, a change to
// style on both labels.
Bilingual bilingual(eng::Engine& e, eng::GameObject& parent, const BilingualDef& d) {
  eng::GameObject& h = node(e, parent, {.name = d.text.name, .anchor = d.anchor, .pos = d.pos, .size = d.size});
  // The return type has to be written out: without it the lambda would return a copy of the Label
  // and not the component itself.
  const auto version = [&](const std::string& name, const char* text) -> eng::Label& {
    return label(e, h, {.name = name, .text = text, .size = d.size, .font = d.font, .look = d.look, .align = d.align});
  };
  eng::Label& ja = version(d.name_j, d.text.ja);
  eng::Label& en = version(d.name_e, d.text.en);
  auto& loc = h.add<UISpriteLocalize>();
  loc.objJPN = &ja.game_object();
  loc.objENG = &en.game_object();
  return {h, ja, en};
}

// The box is always named "box", and animation clips find it by that name. The popup is returned
// showing and without an Animator; the caller hides it and adds motion if it wants any.
Popup popup(eng::Engine& e, eng::GameObject& parent, const PopupDef& d) {
  eng::GameObject& p = fill(e, parent, {.name = d.name});
  p.add<eng::Image>().color = palette::dimmer;  // also takes the pointer: nothing under it is tapped
  eng::Panel& box = panel(e, p, {.name = "box", .size = d.size});
  return {p, box.game_object()};
}

namespace {

// "idle" plays whenever a panel shows (it grows from 0.9); "close" shrinks it back.
std::shared_ptr<eng::AnimatorController> panel_controller() {
  // Built on the first call and then shared, so a change to this controller affects each panel
  // that uses it.
  static const auto c = [] {
    auto ctl = std::make_shared<eng::AnimatorController>();
    eng::AnimationClip open = eng::AnimationClip::named("idle", 0.25f);
    open.tracks.push_back(eng::Track::scale("", {{0, eng::vec3(0.9f)}, {0.25f, eng::vec3(1)}}));
    eng::AnimationClip close = eng::AnimationClip::named("close", 0.4f);
    close.tracks.push_back(eng::Track::scale("", {{0, eng::vec3(1)}, {0.4f, eng::vec3(0.9f)}}));
    ctl->add_state("idle", std::move(open));
    ctl->add_state("close", std::move(close));
    // No transition is added, so nothing in the controller itself leads to "close"; it has to be
    // asked for from outside.
    ctl->default_state = "idle";
    return ctl;
  }();
  return c;
}

eng::Image& shape(eng::Engine& e, eng::GameObject& parent, const char* name, eng::vec2 pos, eng::vec2 size,
                  eng::vec4 color, float corner) {
  return image(e, parent,
               {.name = name, .pos = pos, .size = size, .color = color, .corner = corner, .pointer = Pointer::passes});
}

}  // namespace

// The tracks have an empty path and so scale the object that carries the Animator: here the whole
// panel with its dimmer, not just the box.
void panel_motion(eng::GameObject& panel) { panel.add<eng::Animator>().controller = panel_controller(); }

Popup menu_panel(eng::Engine& e, eng::GameObject& parent, const MenuPanelDef& d) {
  // The extra 120 on each side is for the opening motion, which starts the whole panel at 0.9.
  // With a parent 1920 wide, (1920 + 240) * 0.9 = 1944 still covers the screen; without the extra,
  // the edges would show undimmed.
  eng::GameObject& p = fill(e, parent, {.name = d.name, .inset = -120});
  p.add<eng::Image>().color = palette::dimmer;
  panel_motion(p);
  eng::Panel& box = panel(e, p, {.name = "box", .size = d.size, .corner = 28});
  // Opaque over its dimmer: through a translucent one the dimmed tank showed as a faint
  // smudge behind the rows, and the renderer draws nothing of the scene under an opaque one.
  box.color.a = 1;
  // The panel is switched on or off last, when its Animator and box are in place.
  p.set_active(d.shown);
  return {p, box.game_object()};
}

// The caption is left empty in the call to button, so the bilingual pair is the only text. The
// pair is 16 narrower than the button, which leaves 8 free at each end.
eng::Button& text_button(eng::Engine& e, eng::GameObject& parent, const TextButtonDef& d) {
  eng::Button& b = button(
      e, parent, {.name = d.name, .anchor = d.anchor, .pos = d.pos, .size = d.size, .color = d.color, .font = d.font});
  const std::string n = d.name;
  Bilingual t = bilingual(e, b.game_object(),
                          {.text = d.text,
                           .name_j = n + "_j",
                           .name_e = n + "_e",
                           .size = {d.size.x - 16, d.size.y},
                           .font = d.font,
                           .look = TextLook::over_scene});
  // bilingual names the holder after the text's entry, such as "privacy_c". It becomes "privacy_t"
  // here, the same pattern that button uses for its own caption.
  t.holder.name = n + "_t";
  // Both labels get the lighter outline, so it stays the same whichever language is shown.
  for (eng::Label* l : {&t.ja, &t.en}) l->outline_color = {0, 0, 0, 0.35f};
  return b;
}

namespace {

// The rim colour is also used for the markings on the bell: rings, stripes, rows and the yolk.
struct CompanionColours {
  eng::vec4 bell, rim, tentacle;
};
// Kinds 1 .. 8: moon jelly, comb jelly, striped nettle, box jelly, lion's mane, fried egg,
// crystal jelly, upside-down jelly.
constexpr CompanionColours companion_colours[8] = {
    {{0.86f, 0.80f, 0.96f, 1}, {0.70f, 0.58f, 0.92f, 1}, {0.90f, 0.86f, 0.98f, 0.9f}},
    {{0.80f, 0.96f, 0.98f, 1}, {0.98f, 0.45f, 0.75f, 1}, {0.50f, 0.90f, 0.95f, 0.9f}},
    {{0.99f, 0.78f, 0.45f, 1}, {0.80f, 0.38f, 0.20f, 1}, {0.96f, 0.62f, 0.36f, 0.9f}},
    {{0.72f, 0.92f, 0.98f, 1}, {0.38f, 0.70f, 0.90f, 1}, {0.70f, 0.90f, 1.00f, 0.9f}},
    {{0.96f, 0.42f, 0.30f, 1}, {0.80f, 0.22f, 0.18f, 1}, {1.00f, 0.62f, 0.40f, 0.9f}},
    {{0.98f, 0.97f, 0.92f, 1}, {0.99f, 0.78f, 0.22f, 1}, {0.96f, 0.90f, 0.70f, 0.9f}},
    {{0.85f, 0.98f, 0.96f, 1}, {0.45f, 0.85f, 0.85f, 1}, {0.80f, 0.98f, 0.95f, 0.9f}},
    {{0.62f, 0.70f, 0.44f, 1}, {0.42f, 0.52f, 0.30f, 1}, {0.74f, 0.80f, 0.56f, 0.9f}},
};

// The bottom colour fills the whole picture and the top colour is laid over its upper part. The
// mark colour serves for the landmark and for the small lights.
struct BackgroundColours {
  eng::vec4 top, bottom, floor, mark;
};
// Backgrounds 0 .. 9: open blue, coral reef, kelp forest, deep abyss, sunset lagoon, moonlit
// night, ice, volcanic vents, sunken ship, bioluminescent night.
constexpr BackgroundColours background_colours[10] = {
    {{0.30f, 0.68f, 0.88f, 1}, {0.10f, 0.40f, 0.66f, 1}, {0.92f, 0.84f, 0.64f, 1}, {0.55f, 0.62f, 0.50f, 1}},
    {{0.28f, 0.76f, 0.86f, 1}, {0.12f, 0.50f, 0.70f, 1}, {0.96f, 0.86f, 0.70f, 1}, {0.98f, 0.48f, 0.52f, 1}},
    {{0.30f, 0.60f, 0.56f, 1}, {0.10f, 0.34f, 0.36f, 1}, {0.70f, 0.66f, 0.48f, 1}, {0.36f, 0.66f, 0.28f, 1}},
    {{0.06f, 0.12f, 0.28f, 1}, {0.01f, 0.03f, 0.10f, 1}, {0.16f, 0.18f, 0.24f, 1}, {0.70f, 0.90f, 1.00f, 1}},
    {{0.98f, 0.62f, 0.42f, 1}, {0.34f, 0.36f, 0.62f, 1}, {0.86f, 0.64f, 0.50f, 1}, {1.00f, 0.86f, 0.50f, 1}},
    {{0.10f, 0.18f, 0.40f, 1}, {0.03f, 0.06f, 0.18f, 1}, {0.30f, 0.34f, 0.46f, 1}, {0.95f, 0.95f, 0.82f, 1}},
    {{0.76f, 0.92f, 0.98f, 1}, {0.36f, 0.64f, 0.82f, 1}, {0.92f, 0.96f, 1.00f, 1}, {0.98f, 1.00f, 1.00f, 1}},
    {{0.30f, 0.20f, 0.24f, 1}, {0.10f, 0.06f, 0.10f, 1}, {0.20f, 0.16f, 0.16f, 1}, {1.00f, 0.46f, 0.16f, 1}},
    {{0.22f, 0.46f, 0.56f, 1}, {0.08f, 0.22f, 0.32f, 1}, {0.66f, 0.60f, 0.46f, 1}, {0.52f, 0.34f, 0.20f, 1}},
    {{0.04f, 0.10f, 0.22f, 1}, {0.01f, 0.02f, 0.08f, 1}, {0.08f, 0.12f, 0.18f, 1}, {0.36f, 1.00f, 0.86f, 1}},
};

}  // namespace

// Draws the picture from rounded rectangles, back to front. Kinds count from 1 and the table from
// 0, hence the - 1; the clamp keeps the index inside the table for a number out of range.
eng::GameObject& companion_picture(eng::Engine& e, eng::GameObject& parent, int kind, const PictureDef& d) {
  const CompanionColours& c = companion_colours[std::clamp(kind, 1, 8) - 1];
  eng::GameObject& root = node(e, parent, {.name = d.name, .anchor = d.anchor, .pos = d.pos, .size = d.size});
  // For a picture of 50 x 80 this gives 0.5: the shorter side decides, so the drawing keeps its
  // proportions and fits.
  const float u = std::min(d.size.x, d.size.y) / 100;  // the picture is drawn on a 100 x 100 grid
  // Tentacles first, so the bell covers their tops.
  const int tentacles = kind == 4 ? 4 : kind == 5 ? 6 : 5;
  for (int i = 0; i < tentacles; ++i) {
    // Centres the row whatever the count: five tentacles stand at -24, -12, 0, 12 and 24.
    const float x = (float(i) - float(tentacles - 1) / 2) * 12 * u;
    // The remainder runs 0, 1, 2, 0, 1, so the lengths are 40, 34, 28, 40, 34: uneven, but the
    // same on each build.
    const float length = (kind == 5 ? 52 : 40) - float((i * 7) % 3) * 6;
    // The centre moves down by half the length, which keeps each top at -8. A bell 46 high reaches
    // down to 8 - 23 = -15 and so hides the tops.
    shape(e, root, "tentacle", {x, -8 * u - length * u / 2}, {5 * u, length * u}, c.tentacle, 2.5f * u);
  }
  const eng::vec2 bell = kind == 4 ? eng::vec2{62, 50} : kind == 2 ? eng::vec2{50, 66} : eng::vec2{72, 46};
  // The rim is 8% larger than the bell and 2 units lower. For a height of 46 it shows almost 4
  // units below the bell and nothing above it: its top is at 30.84, the bell's at 31.
  shape(e, root, "rim", {0, 6 * u}, bell * (u * 1.08f), c.rim, bell.x * u * 0.5f);
  shape(e, root, "bell", {0, 8 * u}, bell * u, c.bell, (kind == 4 ? 14 : bell.x * 0.5f) * u);
  if (kind == 6) shape(e, root, "yolk", {0, 10 * u}, {26 * u, 22 * u}, c.rim, 12 * u);
  // The markings of each kind come after the bell, or it would cover them. The four rings stand at
  // -18, -6, 6 and 18.
  if (kind == 1)
    for (int i = 0; i < 4; ++i)
      shape(e, root, "ring", {(float(i) - 1.5f) * 12 * u, 12 * u}, {9 * u, 9 * u}, c.rim, 4.5f * u);
  if (kind == 3)
    for (int i = 0; i < 3; ++i) shape(e, root, "stripe", {0, (2 + float(i) * 8) * u}, {58 * u, 3 * u}, c.rim, 1.5f * u);
  if (kind == 2)
    for (int i = 0; i < 3; ++i) shape(e, root, "row", {(float(i) - 1) * 14 * u, 8 * u}, {4 * u, 52 * u}, c.rim, 2 * u);
  // Drawn last, so the highlight lies over the markings too.
  shape(e, root, "shine", {-14 * u, 20 * u}, {14 * u, 9 * u}, {1, 1, 1, 0.7f}, 4.5f * u);
  return root;
}

// Measures are shares of the picture's width and height, so the scene stretches with its frame.
// Numbers count from 0 here, unlike the companions' kinds.
eng::GameObject& background_picture(eng::Engine& e, eng::GameObject& parent, int n, const PictureDef& d) {
  const BackgroundColours& c = background_colours[std::clamp(n, 0, 9)];
  eng::GameObject& root = node(e, parent, {.name = d.name, .anchor = d.anchor, .pos = d.pos, .size = d.size});
  const eng::vec2 s = d.size;
  const float r = std::min(s.x, s.y) * 0.14f;
  shape(e, root, "water", {0, 0}, s, c.bottom, r);
  // From -0.18 to 0.50 of the height, so it ends flush with the top. The floor covers -0.50 to
  // -0.22, and the full-size water behind shows in the strip between them.
  shape(e, root, "light", {0, s.y * 0.16f}, {s.x, s.y * 0.68f}, c.top, r);
  shape(e, root, "floor", {0, -s.y * 0.36f}, {s.x, s.y * 0.28f}, c.floor, r);
  // A landmark in the mood's accent colour: three rounded shapes standing on the floor.
  const float h[3] = {0.42f, 0.62f, 0.32f};
  const float x[3] = {-0.30f, -0.18f, 0.28f};
  // Half the height is added to the centre, so each shape has its foot at -0.22 - 0.12 = -0.34,
  // sunk into the floor, however tall it is. The tallest, 0.62, reaches 0.28.
  for (int i = 0; i < 3; ++i)
    shape(e, root, "mark", {s.x * x[i], -s.y * 0.22f + s.y * h[i] * 0.5f - s.y * 0.12f},
          {s.x * (n == 2 ? 0.06f : 0.12f), s.y * h[i]}, c.mark, s.x * 0.05f);
  if (n == 3 || n == 5 || n == 9)  // lights in the dark
    for (int i = 0; i < 4; ++i)
      shape(e, root, "glow", {s.x * (0.05f + 0.1f * float(i)), s.y * (0.25f - 0.08f * float(i % 2))},
            {s.x * 0.04f, s.x * 0.04f}, c.mark, s.x * 0.02f);
  return root;
}

// The order of the calls matters: routes added later are tried first, so a panel that opens on top
// of another must be added after it.
void escape_back::add(eng::GameObject& panel, eng::GameObject& back) {
  routes_.push_back({eng::Ref<eng::GameObject>(&panel), eng::Ref<eng::GameObject>(&back)});
}

void escape_back::update() {
  if (!engine().input().key_down("Escape")) return;
  // Walks from the newest route to the oldest and takes the first whose panel is showing and whose
  // back control still exists.
  for (auto it = routes_.rbegin(); it != routes_.rend(); ++it)
    if (it->panel && it->panel->active_in_hierarchy() && it->back) {
      // The result is ignored on purpose of the early return: even if the control refuses the
      // click, the key press ends here and does not reach a panel further down.
      click_control(*it->back);
      return;
    }
  // Reached only when no open panel took the key, so Escape leaves the scene only from its bare
  // state.
  if (scene_back) click_control(*scene_back);
}

// Clicks a control from code. A hidden control, or one whose Button is not interactable, is
// refused with false and nothing is called; an object without a Button is accepted.
bool click_control(eng::GameObject& control) {
  if (!control.active_in_hierarchy()) return false;
  eng::Button* b = control.get<eng::Button>();
  if (b && !b->interactable) return false;
  // The components' handlers run first and the Button's own callbacks after them.
  for (eng::Behaviour* beh : control.get_all<eng::Behaviour>()) beh->on_click();
  if (b)
    for (auto& f : b->on_click) f();
  // True says that the click was delivered, not that a handler did anything with it.
  return true;
}

// Records the box's present rect as its wide place, so the box must already be placed as it should
// look on a wide screen when this is called.
void narrow_layout::add(eng::GameObject& box, const NarrowPlace& narrow) {
  const eng::UiRect* r = box.get<eng::UiRect>();
  assert(r && "a narrow place is for a box with a UiRect");
  if (!r) return;
  const Wide wide{r->anchor_min, r->anchor_max, r->pivot, r->anchored_position, r->size};
  entries_.push_back({eng::Ref<eng::GameObject>(&box), wide, narrow});
  // No real screen has this size, so the next apply runs in full and includes the new box even if
  // the screen has not changed.
  applied_for_ = {-1, -1};
}

// Compares the width in UI units, not pixels: 1080 pixels at a scale of 1.5 count as 720. A screen
// without width or height is not narrow, and those tests come before the division.
bool narrow_layout::narrow(eng::vec2 screen, float narrow_below) {
  const float s = eng::ui_scale_for(screen);
  return screen.x > 0 && screen.y > 0 && screen.x / s < narrow_below;
}

// Places the boxes before the first update; after that, each frame only compares sizes until the
// screen changes.
void narrow_layout::start() { apply(); }
void narrow_layout::update() { apply(); }

void narrow_layout::apply() {
  const eng::vec2 screen = engine().screen_size();
  // Between size changes the boxes are left alone, so other code can move them, but its changes
  // are overwritten at the next change of size.
  if (screen == applied_for_) return;
  applied_for_ = screen;
  const bool is_narrow = narrow(screen, narrow_below);
  const float across = screen.x / eng::ui_scale_for(screen);
  for (Entry& en : entries_) {
    eng::GameObject* box = en.box.get();
    if (!box) continue;
    eng::UiRect* r = box->get<eng::UiRect>();
    if (!r) continue;
    if (is_narrow) {
      // Shrinks but never enlarges: 600 units across for a fit width of 750 give 0.8, and 900 give
      // 1. A fit width of 0 turns the scaling off.
      const float fit = en.narrow.fit_width > 0 ? std::min(1.0f, across / en.narrow.fit_width) : 1.0f;
      // With fit_pos the offset shrinks along with the box. Without a narrow size of its own, the
      // box keeps its wide one.
      r->place(en.narrow.anchor, en.narrow.pos * (en.narrow.fit_pos ? fit : 1.0f),
               en.narrow.size.value_or(en.wide.size));
      box->transform.local_scale = eng::vec3(fit, fit, 1);
    } else {
      // The fields are restored one by one because place takes a single anchor, while a stretched
      // rect has different minimum and maximum anchors.
      r->anchor_min = en.wide.anchor_min;
      r->anchor_max = en.wide.anchor_max;
      r->pivot = en.wide.pivot;
      r->anchored_position = en.wide.pos;
      r->size = en.wide.size;
      // The wide record holds no scale, so a box that may have been shrunk goes back to 1.
      if (en.narrow.fit_width > 0) box->transform.local_scale = eng::vec3(1);
    }
  }
}

// The food number indexes both the palette and the marks without a check, so it must be valid for
// both. The mark tells the foods apart by shape as well as by colour.
eng::GameObject& food_chip(eng::Engine& e, eng::GameObject& parent, const FoodChipDef& d) {
  eng::GameObject& chip = image(e, parent,
                                {.name = d.name,
                                 .anchor = d.anchor,
                                 .pos = d.pos,
                                 .size = {30, 30},
                                 .color = palette::food[std::size_t(d.food)].button,
                                 .corner = 15,
                                 .pointer = Pointer::passes})
                              .game_object();
  food_mark(e, chip, food_marks[d.food], {.size = 16, .color = {0.06f, 0.11f, 0.26f, 0.85f}});
  return chip;
}

// The shapes are measured in shares of the size, so one drawing serves at any scale. The root is
// named after the mark.
eng::GameObject& food_mark(eng::Engine& e, eng::GameObject& parent, FoodMark mark, const FoodMarkDef& d) {
  const float u = d.size;
  eng::GameObject& root =
      node(e, parent, {.name = food_mark_name(mark), .anchor = d.anchor, .pos = d.pos, .size = {u, u}});
  const auto box = [&](eng::vec2 size, float corner) {
    image(e, root, {.name = "shape", .size = size, .color = d.color, .corner = corner, .pointer = Pointer::passes});
  };
  // The diamond and the triangle are characters of the font, as a rounded rectangle without
  // rotation cannot form them. Their box of 1.4 times the size leaves room for the largest font
  // used, 1.15.
  const auto glyph = [&](const char* text, float font, eng::vec2 pos) {
    label(e, root,
          {.name = "shape", .text = text, .pos = pos, .size = {u * 1.4f, u * 1.4f}, .font = font, .color = d.color});
  };
  switch (mark) {
    case FoodMark::disc:
      // The corner is half the side, which turns the square into a circle.
      box({u * 0.78f, u * 0.78f}, u * 0.39f);
      break;
    case FoodMark::square:
      box({u * 0.74f, u * 0.74f}, u * 0.08f);
      break;
    case FoodMark::diamond:
      glyph("◆", u * 1.15f, {0, u * 0.02f});
      break;
    case FoodMark::triangle:
      glyph("▲", u * 1.05f, {0, u * 0.06f});
      break;
    case FoodMark::cross:
      // Two bars of the same measures, one lying and one standing, cross in the middle.
      box({u * 0.9f, u * 0.3f}, u * 0.06f);
      box({u * 0.3f, u * 0.9f}, u * 0.06f);
      break;
  }
  return root;
}

// Copies in the late step, so a text that the source received during this frame's updates is taken
// over in the same frame. The label is written only when the texts differ.
void same_text::late_update() {
  if (!source) return;
  if (auto* own = obj().get<eng::Label>(); own && own->text != source->text) own->text = source->text;
}

}  // namespace content::ui
