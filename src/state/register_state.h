// Declares the game-state classes and the operations reached by name.
#pragma once
#include "platform/engine.h"

void register_state(eng::Registry& r);
