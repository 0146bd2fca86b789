// Declares the scene-flow classes (loading screens, loading dots, the timed jump to the title)
// and their operations reached by name.
#pragma once
#include "platform/engine.h"

void register_flow(eng::Registry& r);
