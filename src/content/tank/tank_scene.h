// The tank scene "main_s".
#pragma once
#include "platform/engine.h"

class haichi;

namespace content {

void build_tank(eng::Engine& e);
// "Main Camera": the view of the tank's swimming plane that the title shares.
eng::GameObject& make_tank_camera(eng::Engine& e);
// The scene's music player: starts the selected track (0..3) when the scene starts.
eng::GameObject& make_music_player(eng::Engine& e);
// The tutorial's hint panels and arrows of the tank, wired into the tank controller.
void build_tank_hints(eng::Engine& e, eng::GameObject& hud, haichi& h);

}  // namespace content
