// The showcase scene "showcase": a look at what the engine draws (lit shapes in several
// colours on a sea-blue gradient, a panel with Japanese and English text, a button, a
// quarter-filled gauge and the sound switch). The benchmark builds the same scene with
// many creature-sized meshes and the tank's full HUD.
#pragma once
#include <memory>

#include "platform/engine.h"
#include "platform/render_components.h"

namespace content {

void register_showcase(eng::Engine& e);

// Builds the showcase's objects (call inside a scene builder, or then awaken the roots):
// `creatures` extra ribbon-bodied creatures (about 2000 triangles each) across the view,
// and with ShowcaseHud::tank the tank's HUD: points, fullness and length plates, the menu
// button, the food gauge and the tray of five food buttons with their count badges.
enum class ShowcaseHud { panel_only, tank };
void build_showcase(eng::Engine& e, int creatures = 0, ShowcaseHud hud = ShowcaseHud::panel_only);

// A ribbon-shaped creature body: a long, laterally flat tube, about 2000 triangles.
std::shared_ptr<eng::Mesh> creature_mesh();

}  // namespace content
