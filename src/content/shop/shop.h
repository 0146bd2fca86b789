// The shops: the shop menu "shop_main", the background shop "shop_bg" and the two pages of the
// companion shop, "shop_kurage" (kinds 1 .. 4) and "shop_kurage2" (kinds 5 .. 8). Each scene
// has its builder (one file each); what they share is below, their texts are in texts.cpp.
#pragma once
#include <string>
#include <string_view>

#include "content/ui/ui_kit.h"
#include "platform/engine.h"

class push_ui;

namespace content {

void build_shop_main(eng::Engine& e);
void build_shop_bg(eng::Engine& e);
void build_shop_kurage(eng::Engine& e);
void build_shop_kurage2(eng::Engine& e);

// The shops' texts in both languages, by object name (texts.cpp).
const ui::Text& shop_text(std::string_view name);

// What a shop scene's panels are built into. The canvas draws its children in order, so the
// layers keep a confirmation over every card and a result over its confirmation, whichever
// card is built after which.
struct ShopScene {
  eng::Engine& e;
  eng::GameObject& ui;       // the canvas: the frame, and the hints over everything
  eng::GameObject& items;    // the cards and the page buttons
  eng::GameObject& asks;     // the confirmations
  eng::GameObject& results;  // the bought and not-enough-points panels
  ui::escape_back& escape;   // Esc: the panel on top, else back to the tank
};

// The backdrop, the title, the player's points and the way back to the tank ("s_modori", or
// `back` when given): the frame of every shop scene.
ShopScene shop_frame(eng::Engine& e, const char* title, const char* back = "s_modori");
// A button of the shops with its dispatcher and the click sounds.
push_ui& shop_dispatcher(eng::GameObject& button);
// A result panel (bought, or not enough points) with its note and the OK button `ok` that
// closes it.
ui::Popup result_panel(const ShopScene& s, const char* name, const char* note, const char* ok);
// A confirmation panel: its question, and a picture area at the top of the box for the item.
ui::Popup confirm_panel(const ShopScene& s, const std::string& name, const char* question);

// A tutorial hint of the shops (hints.cpp): its text is the row `name` + "_c" of the texts;
// with `ok`, an OK button of the tutorial that Esc clicks too. Hidden at first.
struct ShopHintDef {
  std::string name{};             // the panel
  eng::vec2 anchor = ui::centre;  // placed from this point of the canvas
  eng::vec2 pos{0, 0};            // offset from the anchor, reference pixels
  eng::vec2 size{560, 200};       // reference pixels
  std::string ok{};               // the OK button's name; empty: none
};
eng::GameObject& shop_hint(const ShopScene& s, const ShopHintDef& d);
// An arrow pointing down at a control, `pos` from the canvas's centre. Hidden at first.
eng::GameObject& shop_arrow(const ShopScene& s, const std::string& name, eng::vec2 pos);

}  // namespace content
