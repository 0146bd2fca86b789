// Small builders for the game's UI content: canvases, panels, labels, buttons and pictures
// laid out in the 1280x720 reference resolution. Anchors are (0..1, 0..1) from the bottom left.
#pragma once
#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace content::ui {

// Palette of the game (art direction): sea blues, sand, warm accents, light panels, navy text.
inline constexpr eng::vec4 navy{0.08f, 0.13f, 0.28f, 1};
inline constexpr eng::vec4 white{1, 1, 1, 1};
inline constexpr eng::vec4 coral{0.96f, 0.44f, 0.38f, 1};
inline constexpr eng::vec4 gold{0.98f, 0.78f, 0.26f, 1};
inline constexpr eng::vec4 leaf{0.38f, 0.78f, 0.42f, 1};
inline constexpr eng::vec4 teal{0.16f, 0.62f, 0.70f, 1};
inline constexpr eng::vec4 glass{0.05f, 0.16f, 0.30f, 0.45f};  // dark translucent HUD plate
inline constexpr eng::vec4 clear{1, 1, 1, 0};

eng::GameObject& canvas(eng::Engine& e, const std::string& name, int order);
// An empty box anchored at `anchor` of its parent, with its pivot at the same point.
eng::GameObject& node(eng::Engine& e, eng::GameObject& parent, const std::string& name, eng::vec2 anchor, eng::vec2 pos,
                      eng::vec2 size);
// The same box filling its parent less `inset` on every side.
eng::GameObject& fill(eng::Engine& e, eng::GameObject& parent, const std::string& name, float inset = 0);
eng::Image& image(eng::Engine& e, eng::GameObject& parent, const std::string& name, eng::vec2 anchor, eng::vec2 pos,
                  eng::vec2 size, eng::vec4 color, float corner = 0);
eng::Panel& panel(eng::Engine& e, eng::GameObject& parent, const std::string& name, eng::vec2 anchor, eng::vec2 pos,
                  eng::vec2 size);
eng::Label& label(eng::Engine& e, eng::GameObject& parent, const std::string& name, const std::string& text,
                  eng::vec2 anchor, eng::vec2 pos, eng::vec2 size, float font = 28, eng::vec4 color = navy,
                  eng::HAlign align = eng::HAlign::center);
// Text over the scene: white with a dark outline.
eng::Label& hud_label(eng::Engine& e, eng::GameObject& parent, const std::string& name, const std::string& text,
                      eng::vec2 anchor, eng::vec2 pos, eng::vec2 size, float font = 28,
                      eng::HAlign align = eng::HAlign::center);
// A rounded button with a caption (the caption is a child named name + "_t").
eng::Button& button(eng::Engine& e, eng::GameObject& parent, const std::string& name, const std::string& caption,
                    eng::vec2 anchor, eng::vec2 pos, eng::vec2 size, eng::vec4 color, float font = 30);
// A Japanese and an English version of one text; UISpriteLocalize shows the one that fits.
// Returns the holder; the versions are named `name_j` and `name_e`.
eng::GameObject& bilingual(eng::Engine& e, eng::GameObject& parent, const std::string& holder,
                           const std::string& name_j, const std::string& text_j, const std::string& name_e,
                           const std::string& text_e, eng::vec2 anchor, eng::vec2 pos, eng::vec2 size, float font,
                           bool over_scene, eng::HAlign align = eng::HAlign::center);
// A full-screen dimmer with a centred panel (popups); the panel is the returned object's child "box".
eng::GameObject& popup(eng::Engine& e, eng::GameObject& parent, const std::string& name, eng::vec2 size);

}  // namespace content::ui
