// The tsuchinoko tap game "tutinoko": its builder, the field and the figures, and the HUD's
// panels. Each panel has a builder of its own that makes its objects under the HUD and wires
// them into the controller of the scene it is given; its texts are in texts.cpp.
#pragma once
#include <string_view>

#include "content/ui/ui_kit.h"
#include "platform/engine.h"

class tutinoko_m;

namespace content {

void build_tutinoko(eng::Engine& e);

// What every panel of the tsuchinoko game is built into and wired with.
struct TutiScene {
  eng::Engine& e;
  eng::GameObject& hud;  // the HUD canvas, the panels' parent
  tutinoko_m& m;         // the controller on "tutinoko_m"
};

// The sunny field with its 3 x 3 burrows; wires the nine hole markers pos1_1 .. pos3_3.
void build_field(const TutiScene& s);
// A figure: root "tutinoko" (tuti_top) with the body "tuti" (tutinoko_c, its pop-up animation
// ending in end()), tagged "ochi_main", or "jiji_main" for the forbidden one.
eng::GameObject* build_tuti_figure(eng::Engine& e, bool forbidden);
// Top left: the combo and the best combo, and the points.
void build_combo_plate(const TutiScene& s);
// Top right: the five food stocks the catches fill.
void build_tuti_stocks(const TutiScene& s);
// The 3, 2, 1 and start pictures and the failure picture.
void build_countdown(const TutiScene& s);
// Bottom left: the way back to the tank.
void build_tuti_exit(const TutiScene& s);
// The explanation panel that starts the first countdown (or, at the tutorial's last stage,
// finishes the tutorial and shows its closing note).
void build_explanation(const TutiScene& s);

// The scene's texts in both languages, by object name (texts.cpp).
const ui::Text& tuti_text(std::string_view name);

}  // namespace content
