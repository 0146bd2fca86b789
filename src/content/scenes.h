// The game's scenes, registered by name.
#pragma once
#include "platform/engine.h"

namespace content {

void register_scenes(eng::Engine& e);

// Each scene's builder.
void build_title(eng::Engine& e);

}  // namespace content
