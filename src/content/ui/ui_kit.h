// Small builders for the game's UI content: canvases, boxes, pictures, panels, labels, buttons,
// two-language texts and popups, laid out in the 1280x720 reference resolution.
//
// Each builder takes a def: a struct whose fields all have defaults, set by name:
//
//   ui::label(e, plate, {.name = "point", .text = "0", .anchor = ui::bottom_left, .pos = {18, 6},
//                        .size = {260, 50}, .font = 40, .look = ui::TextLook::over_scene});
//
// A box is placed from an anchor point of its parent (0..1 each, from the bottom left), its
// own pivot at the same point of itself, `pos` reference pixels away.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/looks/food_marks.h"
#include "content/looks/palette.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace content::ui {

// Anchors: where in the parent a box is placed from.
inline constexpr eng::vec2 bottom_left{0, 0}, bottom{0.5f, 0}, bottom_right{1, 0};
inline constexpr eng::vec2 left{0, 0.5f}, centre{0.5f, 0.5f}, right{1, 0.5f};
inline constexpr eng::vec2 top_left{0, 1}, top{0.5f, 1}, top_right{1, 1};

// How a text reads: dark navy on a light panel, or white with a dark outline over the scene.
enum class TextLook { on_panel, over_scene };
// Whether a picture takes the pointer (and so hides what is under it from taps) or lets it pass.
enum class Pointer { catches, passes };

// One text of a scene in both languages, found by the name of the object that shows it.
struct Text {
  const char* name = "";  // the object showing it (for a two-language text, the holder)
  const char* ja = "";    // Japanese
  const char* en = "";    // English
};
// The row of `table` named `name`; a missing row is a programming error.
const Text& find_text(std::span<const Text> table, std::string_view name);

struct CanvasDef {
  std::string name{};  // the canvas root's name
  int order = 0;       // canvases draw in ascending order
};
eng::GameObject& canvas(eng::Engine& e, const CanvasDef& d);

struct BoxDef {
  std::string name{};         // the object's name
  eng::vec2 anchor = centre;  // placed from this point of the parent, and pivots on it
  eng::vec2 pos{0, 0};        // offset from the anchor, reference pixels
  eng::vec2 size{100, 100};   // reference pixels
};
// An empty box.
eng::GameObject& node(eng::Engine& e, eng::GameObject& parent, const BoxDef& d);

struct FillDef {
  std::string name{};  // the object's name
  float inset = 0;     // reference pixels kept free on every side of the parent
};
// A box filling its parent.
eng::GameObject& fill(eng::Engine& e, eng::GameObject& parent, const FillDef& d);

struct ImageDef {
  std::string name{};                        // the object's name
  eng::vec2 anchor = centre;                 // placed from this point of the parent
  eng::vec2 pos{0, 0};                       // offset from the anchor, reference pixels
  eng::vec2 size{100, 100};                  // reference pixels
  eng::vec4 color = palette::white;          // fill colour
  float corner = 0;                          // corner radius, reference pixels
  eng::FillMode fill = eng::FillMode::none;  // a gauge fills its box part way
  float fill_amount = 1;                     // how much of a gauge is filled, 0..1
  Pointer pointer = Pointer::catches;        // marks and badges on a control let it pass
};
// A flat rounded rectangle.
eng::Image& image(eng::Engine& e, eng::GameObject& parent, const ImageDef& d);

struct PanelDef {
  std::string name{};             // the object's name
  eng::vec2 anchor = centre;      // placed from this point of the parent
  eng::vec2 pos{0, 0};            // offset from the anchor, reference pixels
  eng::vec2 size{100, 100};       // reference pixels
  std::optional<float> corner{};  // corner radius; unset: a panel's own
};
// A light panel: off-white, slightly translucent, rounded, with a soft shadow.
eng::Panel& panel(eng::Engine& e, eng::GameObject& parent, const PanelDef& d);

struct LabelDef {
  std::string name{};                       // the object's name
  std::string text{};                       // what it shows
  eng::vec2 anchor = centre;                // placed from this point of the parent
  eng::vec2 pos{0, 0};                      // offset from the anchor, reference pixels
  eng::vec2 size{100, 40};                  // the text's box, reference pixels; no wrapping
  float font = 28;                          // font size, reference pixels
  TextLook look = TextLook::on_panel;       // its colour and outline
  std::optional<eng::vec4> color{};         // instead of the look's colour (the outline stays)
  eng::HAlign align = eng::HAlign::center;  // within its box
};
eng::Label& label(eng::Engine& e, eng::GameObject& parent, const LabelDef& d);

struct ButtonDef {
  std::string name{};                // the control's name: the buttons' dispatcher acts on it
  std::string caption{};             // shown by a child label named name + "_t"; empty: none
  eng::vec2 anchor = centre;         // placed from this point of the parent
  eng::vec2 pos{0, 0};               // offset from the anchor, reference pixels
  eng::vec2 size{100, 100};          // reference pixels; the corners are fully round
  eng::vec4 color = palette::coral;  // the button's face
  float font = 30;                   // the caption's font size
};
// A round-cornered button with a soft shadow, dipping when pressed.
eng::Button& button(eng::Engine& e, eng::GameObject& parent, const ButtonDef& d);

struct BilingualDef {
  Text text{};                              // both versions; the holder is named as the text
  std::string name_j{};                     // the Japanese version's object
  std::string name_e{};                     // the English version's object
  eng::vec2 anchor = centre;                // the holder is placed from this point of the parent
  eng::vec2 pos{0, 0};                      // offset from the anchor, reference pixels
  eng::vec2 size{100, 40};                  // the holder's box and each version's
  float font = 28;                          // font size, reference pixels
  TextLook look = TextLook::on_panel;       // both versions'
  eng::HAlign align = eng::HAlign::center;  // within the box
};
// A Japanese and an English version of one text; UISpriteLocalize on the holder shows the one
// that fits the system language.
struct Bilingual {
  eng::GameObject& holder;
  eng::Label& ja;
  eng::Label& en;
};
Bilingual bilingual(eng::Engine& e, eng::GameObject& parent, const BilingualDef& d);

struct PopupDef {
  std::string name{};        // the popup's name (show and hide this object)
  eng::vec2 size{600, 300};  // the centred panel, reference pixels
};
// A full-screen dimmer that takes the pointer, with a centred panel, its child "box".
struct Popup {
  eng::GameObject& root;
  eng::GameObject& box;
};
Popup popup(eng::Engine& e, eng::GameObject& parent, const PopupDef& d);

// The menus' panels: a popup (dimmer and centred box) that opens by growing from 0.9 and
// closes with the animator state "close" (shrinking to 0.9), as the buttons' dispatcher plays
// it. Hidden at first unless `shown`. The dimmer reaches past the screen's edges so that it
// still covers everything while the panel shrinks.
struct MenuPanelDef {
  std::string name{};        // the panel's name (the dispatcher shows and hides this object)
  eng::vec2 size{600, 300};  // the centred box, reference pixels
  bool shown = false;
};
Popup menu_panel(eng::Engine& e, eng::GameObject& parent, const MenuPanelDef& d);
// Gives `panel` the opening and the "close" animation of the menus' panels.
void panel_motion(eng::GameObject& panel);

struct TextButtonDef {
  std::string name{};                // the control's name
  Text text{};                       // its caption in both languages
  eng::vec2 anchor = centre;         // placed from this point of the parent
  eng::vec2 pos{0, 0};               // offset from the anchor, reference pixels
  eng::vec2 size{220, 76};           // reference pixels
  eng::vec4 color = palette::coral;  // the button's face
  float font = 30;                   // the caption's font size
};
// A button whose caption shows in the system's language (holder name + "_t", versions "_j", "_e").
eng::Button& text_button(eng::Engine& e, eng::GameObject& parent, const TextButtonDef& d);

struct PictureDef {
  std::string name{};         // the picture's root
  eng::vec2 anchor = centre;  // placed from this point of the parent
  eng::vec2 pos{0, 0};        // offset from the anchor, reference pixels
  eng::vec2 size{120, 120};   // reference pixels
};
// Flat pictures for cards and rows, made of rounded shapes that let the pointer pass: a
// companion of kind 1 .. 8 (its bell, rim and tentacles in its own colours), and a background
// 0 .. 9 (its water, floor and a landmark shape in its mood's colours).
eng::GameObject& companion_picture(eng::Engine& e, eng::GameObject& parent, int kind, const PictureDef& d);
eng::GameObject& background_picture(eng::Engine& e, eng::GameObject& parent, int n, const PictureDef& d);

// Esc as the way back: it clicks the back control of the top-most shown panel among those
// given (the last one added that is shown), or, with none shown, the scene's own back control
// if it has one. The click goes through the control's behaviours, guards and all, exactly as a
// tap on it would.
class escape_back : public eng::Behaviour {
 public:
  // A panel and the control that closes it, from the bottom-most to the top-most.
  void add(eng::GameObject& panel, eng::GameObject& back);
  eng::Ref<eng::GameObject> scene_back;  // clicked when no panel is shown (content, optional)
  void update() override;

 private:
  struct Route {
    eng::Ref<eng::GameObject> panel, back;
  };
  std::vector<Route> routes_;
};
// Clicks `control` as a tap would (its behaviours' on_click and its listeners); false when it
// is hidden or switched off.
bool click_control(eng::GameObject& control);

// The places of a HUD's boxes in a narrow canvas: a portrait window (a phone held upright), or
// any window whose canvas is too narrow for the wide layout's rows (below `narrow_below`
// reference units across; a 720x1280 window's canvas is 720 across, a 1280x720 one 1280). Each
// box given a narrow place goes there while the canvas is narrow and back to the place it was
// built with when it widens again; one given a `fit_width` also shrinks (about its pivot) when
// the canvas is narrower than that, so a row that fits 720 units still fits a taller phone.
// Boxes whose scale an animation plays must not be given a fit_width.
struct NarrowPlace {
  eng::vec2 anchor = centre;        // placed from this point of the parent
  eng::vec2 pos{0, 0};              // offset from the anchor, reference pixels
  std::optional<eng::vec2> size{};  // unset: the size it was built with
  float fit_width = 0;              // shrinks in canvases narrower than this (0: never)
  bool fit_pos = false;             // its offset shrinks with it (boxes stacked from a corner)
};
class narrow_layout : public eng::Behaviour {
 public:
  float narrow_below = 1220;  // reference units across
  void add(eng::GameObject& box, const NarrowPlace& narrow);
  void start() override;
  void update() override;
  // Whether a screen of this size lays its HUD out narrow.
  static bool narrow(eng::vec2 screen, float narrow_below = 1220);

 private:
  struct Wide {  // the box's UiRect as built
    eng::vec2 anchor_min, anchor_max, pivot, pos, size;
  };
  struct Entry {
    eng::Ref<eng::GameObject> box;
    Wide wide;
    NarrowPlace narrow;
  };
  void apply();
  std::vector<Entry> entries_;
  eng::vec2 applied_for_{-1, -1};
};

// The bottom left corner kept free for the bottom banner advertisement, reference pixels, in
// either orientation: no HUD control may reach into it.
inline constexpr eng::vec2 banner_reserve{300, 47};

struct FoodMarkDef {
  eng::vec2 anchor = centre;        // placed from this point of the parent
  eng::vec2 pos{0, 0};              // offset from the anchor, reference pixels
  float size = 40;                  // across, reference pixels
  eng::vec4 color = palette::navy;  // the shape's colour
};
// A food's mark (food_marks.h), named food_mark_name(mark), letting the pointer pass: a disc, a
// square and a cross drawn as rounded boxes, a diamond and a triangle as glyphs every font
// that the game uses has (JIS symbols).
eng::GameObject& food_mark(eng::Engine& e, eng::GameObject& parent, FoodMark mark, const FoodMarkDef& d);

struct FoodChipDef {
  std::string name{};       // the chip's name
  int food = 0;             // the food, by its index in palette::food and food_marks
  eng::vec2 anchor = left;  // placed from this point of the parent
  eng::vec2 pos{0, 0};      // offset from the anchor, reference pixels
};
// A small disc of a food's colour with its mark, as the food stocks of the mini-games show it.
eng::GameObject& food_chip(eng::Engine& e, eng::GameObject& parent, const FoodChipDef& d);

// Keeps a label's text equal to another's (a count shown in two places).
class same_text : public eng::Behaviour {
 public:
  eng::Ref<eng::Label> source;
  void late_update() override;
};

}  // namespace content::ui
