// The full-screen sheet that a simulated ad network shows while its advertisement is on
// screen: a dimmer that takes every tap, a card with a tag, a title and a hint, and a close
// button. Objects are named after `prefix`: "<prefix>_overlay" (the surviving root, on its
// own canvas), "<prefix>_sheet", "<prefix>_card", "<prefix>_tag", "<prefix>_title",
// "<prefix>_hint", "<prefix>_close" (reachable by a script's `click`) and "<prefix>_x".
#pragma once
#include <string>

#include "platform/maths.h"

namespace eng {

class Engine;
class GameObject;
class Label;
class Button;

struct AdSheetDef {
  std::string prefix;                       // names every object of the sheet
  int order = 1000;                         // canvas order: above every screen of the game
  vec4 dimmer{0.03f, 0.05f, 0.10f, 0.92f};  // the full-screen cover
  vec4 card{0.99f, 0.96f, 0.88f, 1};        // the card's colour
  vec2 card_size{760, 420};
  vec4 tag_color{0.45f, 0.45f, 0.5f, 1};
  vec4 title_color{0.08f, 0.13f, 0.28f, 1};
  vec4 hint_color{0.35f, 0.38f, 0.45f, 1};
  vec4 close_color{0.2f, 0.22f, 0.28f, 1};
  float title_y = 20;  // from the card's middle
  float hint_y = -50;
  std::string title{}, hint{};  // the texts at first (an overlay may change them as it shows)
};

struct AdSheet {
  GameObject* root = nullptr;
  GameObject* sheet = nullptr;  // hidden at first
  Label* title = nullptr;
  Label* hint = nullptr;
  Button* close = nullptr;  // the overlay gives it what closing means
};

// Builds the sheet under a new root object, not yet woken.
AdSheet build_ad_sheet(Engine& e, const AdSheetDef& def);

}  // namespace eng
