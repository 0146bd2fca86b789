// The tank scene "main_s": its builder, the pieces the title shares, and the HUD's panels.
// Each panel has a builder of its own (one file each) that makes its objects under the HUD
// and wires them into the behaviours of the scene it is given; its texts are in texts.cpp.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/ui/ui_kit.h"
#include "platform/engine.h"

class haichi;
class ui_col;
class auto_p;
class tes_timer4;
class k_name;
class push_ui;
class bgm_no;

namespace content {

void build_tank(eng::Engine& e);
// "Main Camera": the view of the tank's swimming plane that the title shares.
eng::GameObject& make_tank_camera(eng::Engine& e);

// What one panel's builder leaves for the panels built after it to wire.
struct TankLinks {
  eng::GameObject* ui_top = nullptr;  // the HUD's plates and controls (hidden in viewing mode)
  push_ui* config = nullptr;          // the menu button "config" in the corner
  push_ui* bust = nullptr;            // the feeding button "bust" beside it
  ::tes_timer4* growth = nullptr;     // the growth timer of the status plate
  eng::Label* load = nullptr;         // the population plate's count (the roster keeps it current)
  eng::GameObject* menu = nullptr;    // the menu panel "config_ui"
  ::k_name* name_label = nullptr;     // the oarfish's name on the HUD
  // The panels Esc closes and the control that closes each, in the order they stack.
  std::vector<std::pair<eng::GameObject*, eng::GameObject*>> escape;
};

// What every panel of the tank is built into and wired with.
struct TankScene {
  eng::Engine& e;
  eng::GameObject& hud;  // the HUD canvas, the panels' parent
  haichi& h;             // the tank controller on "Main Camera"
  ui_col& colours;       // recolours the HUD's labels to suit the background
  auto_p& away;          // holds the report of the growth while the game was closed
  TankLinks& links;      // filled in as the panels are built
  bgm_no& music;         // the scene's music player (the settings choose its track)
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

// The menu ("config_ui", opened by "config") and what it leads to, all hidden at first: the
// companions' roster ("kurage_dashi2"), the background chooser, the naming panel, the settings
// (sound and the maker's page), the hints, the points video "more_game", the viewing mode and
// the no-connection panel ("tushin_ui"), the collection book.
void build_menu(const TankScene& s);
void build_roster(const TankScene& s, eng::GameObject& menu);
void build_bg_chooser(const TankScene& s, eng::GameObject& menu);
// The collection book ("kurage_i") and its ten pages "k_1_panel" .. "k_10_panel".
void build_collection(const TankScene& s, eng::GameObject& menu);
void build_naming(const TankScene& s, eng::GameObject& menu_box);
void build_settings(const TankScene& s, eng::GameObject& menu);
void build_hint_panel(const TankScene& s, eng::GameObject& menu);
void build_viewing(const TankScene& s, eng::GameObject& menu);
void build_video(const TankScene& s, eng::GameObject& parent);
void build_name_label(const TankScene& s, eng::GameObject& parent);
void build_no_connection(const TankScene& s);
// Esc closes the panel on top or ends the viewing mode, through that panel's own way back.
void build_escape(const TankScene& s);
// The dispatcher of the menu's tile `name`, or nullptr.
push_ui* menu_tile(eng::GameObject& menu, std::string_view name);
// A menu button with its dispatcher, the click sounds and the tank controller.
push_ui& tank_dispatcher(const TankScene& s, eng::GameObject& button);
// A panel's heading at the top of its box: the row `name` of the texts, in both languages.
eng::Label& panel_title(const TankScene& s, eng::GameObject& box, const std::string& name, float width);
// A way back at the top right of a panel's box: "×" in a navy disc, with its dispatcher.
push_ui& panel_back(const TankScene& s, eng::GameObject& box, const char* name);
// A sub-panel of the menu, opened from it by `opener` (a tile named in the dispatcher's list of
// sub-panel buttons) and closed back to it by its `back` button; Esc takes that way too.
ui::Popup sub_panel(const TankScene& s, eng::GameObject& menu, const char* name, const char* opener,
                    const char* title_text, eng::vec2 size, const char* back = "k_modo");

// The tank's texts in both languages, by object name (texts.cpp).
const ui::Text& tank_text(std::string_view name);

}  // namespace content
