// Preview scenes of the tank's look, for screenshots while tuning it: "tank_look" (every
// creature, some food and a background in one view), "tank_look_bg0" .. "tank_look_bg9",
// "tank_look_fish", "tank_look_jellies" and "tank_look_fx" (see tank_preview.cpp).
#pragma once
#include "platform/engine.h"

namespace content {

void register_tank_preview(eng::Engine& e);

}  // namespace content
