// The tank scene "main_s": its builder, the pieces the title shares, and the HUD's panels.
// Each panel has a builder of its own (one file each) that makes its objects under the HUD
// and wires them into the behaviours of the scene it is given; its texts are in texts.cpp.
#pragma once
#include <string_view>

#include "content/ui/ui_kit.h"
#include "platform/engine.h"

class haichi;
class ui_col;
class auto_p;

namespace content {

void build_tank(eng::Engine& e);
// "Main Camera": the view of the tank's swimming plane that the title shares.
eng::GameObject& make_tank_camera(eng::Engine& e);

// What every panel of the tank is built into and wired with.
struct TankScene {
  eng::Engine& e;
  eng::GameObject& hud;  // the HUD canvas, the panels' parent
  haichi& h;             // the tank controller on "Main Camera"
  ui_col& colours;       // recolours the HUD's labels to suit the background
  auto_p& away;          // holds the report of the growth while the game was closed
};

// Top left: the points (point_plate) and, below them, the tank's population (kurage_dashi).
void build_points(const TankScene& s);
void build_population(const TankScene& s);
// Top right: fullness and body length, with the hunger and growth timers (status).
void build_status(const TankScene& s);
// Bottom middle: the tray of five food buttons (esa_ui).
void build_food_tray(const TankScene& s);
// Bottom right: menu and feeding buttons, food gauge, cooldown display, capture button.
void build_controls(const TankScene& s);
// Popups: the oarfish starved (shibou_ui), and it grew while the game was closed (au_p).
void build_starved(const TankScene& s);
void build_grew_away(const TankScene& s);
// The tutorial's hint panels and arrows (tuto1 .. tuto10), all hidden at first.
void build_hints(const TankScene& s);

// The tank's texts in both languages, by object name (texts.cpp).
const ui::Text& tank_text(std::string_view name);

}  // namespace content
