// The game's colours, each defined once: sea blues, sand, warm accents (coral red, gold, leaf
// green) for buttons and rewards, light panels, navy text, and the five food colours.
#pragma once
#include "platform/maths.h"

namespace content::palette {

inline constexpr eng::vec4 navy{0.08f, 0.13f, 0.28f, 1};  // text on panels, count badges
inline constexpr eng::vec4 white{1, 1, 1, 1};             // text over the scene
inline constexpr eng::vec4 coral{0.96f, 0.44f, 0.38f, 1};
inline constexpr eng::vec4 gold{0.98f, 0.78f, 0.26f, 1};
inline constexpr eng::vec4 leaf{0.38f, 0.78f, 0.42f, 1};
inline constexpr eng::vec4 teal{0.16f, 0.62f, 0.70f, 1};
inline constexpr eng::vec4 glass{0.05f, 0.16f, 0.30f, 0.45f};   // dark translucent HUD plate
inline constexpr eng::vec4 clear{1, 1, 1, 0};                   // takes the pointer, shows nothing
inline constexpr eng::vec4 dimmer{0.02f, 0.05f, 0.12f, 0.55f};  // behind a popup: dims the tank

// The five foods, kinds 1 .. 5: white, red, blue, yellow, green. A food shows in two places
// with its own shade in each: the pellet in the water (lit, with a halo, so a little brighter)
// and the mark on its button in the food tray.
struct FoodColour {
  eng::vec4 piece;   // the pellet in the tank
  eng::vec4 button;  // its mark in the food tray
};
inline constexpr FoodColour food[5] = {
    {{1.0f, 0.98f, 0.92f, 1}, {0.97f, 0.97f, 0.95f, 1}},  // white
    {{1.0f, 0.28f, 0.26f, 1}, {0.93f, 0.27f, 0.27f, 1}},  // red
    {{0.3f, 0.58f, 1.0f, 1}, {0.27f, 0.52f, 0.96f, 1}},   // blue
    {{1.0f, 0.86f, 0.22f, 1}, {0.99f, 0.83f, 0.22f, 1}},  // yellow
    {{0.36f, 0.9f, 0.36f, 1}, {0.36f, 0.80f, 0.40f, 1}},  // green
};

}  // namespace content::palette
