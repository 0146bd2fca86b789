// The scooping game "sukui": its builder and the HUD's panels. Each panel has a builder of its
// own (one file each) that makes its objects under the HUD and wires them into the behaviours
// of the scene it is given; its texts are in texts.cpp.
#pragma once
#include <string_view>

#include "content/ui/ui_kit.h"
#include "platform/engine.h"

class poi;
class ene_all;

namespace content {

void build_sukui(eng::Engine& e);

// What every panel of the scooping game is built into and wired with.
struct SukuiScene {
  eng::Engine& e;
  eng::GameObject& hud;  // the HUD canvas, the panels' parent
  poi& net;              // the net controller on "poi"
  ene_all& pen;          // the live-food pen on "ene_all"
};

// Top left: catch count, points and multiplier of the play.
void build_catch_plate(const SukuiScene& s);
// Top right: the four quadrants' durability, laid out like the net.
void build_net_gauges(const SukuiScene& s);
// Top middle: the five food stocks the pen fills, and the refill button.
void build_food_stocks(const SukuiScene& s);
// Bottom left: the pause button and its window.
void build_pause(const SukuiScene& s);
// The continue offer, the multi-catch popups and the first-play hint.
void build_offer(const SukuiScene& s);
void build_multi_catch(const SukuiScene& s);
void build_hint(const SukuiScene& s);

// The result screen's tutorial hints and note, under its HUD (result_hints.cpp).
void build_result_hints(eng::Engine& e, eng::GameObject& hud);

// The scene's texts in both languages, by object name (texts.cpp).
const ui::Text& sukui_text(std::string_view name);

}  // namespace content
