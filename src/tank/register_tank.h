// Declares the tank classes and the operations reached by name.
#pragma once
#include "platform/engine.h"

void register_tank(eng::Registry& r);
