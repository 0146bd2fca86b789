// Everything the game shows: scenes, templates, panels, pictures and sounds, built in code
// and wired into the behaviours' public fields.
#pragma once
#include "platform/engine.h"

namespace content {

// Registers every behaviour class with its named operations and every scene.
void register_game(eng::Engine& e);

// The scene a fresh start opens.
inline constexpr const char* first_scene = "tittle";

}  // namespace content
