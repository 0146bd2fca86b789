// Declares the developer tools and their operations reached by name.
#pragma once
#include "platform/engine.h"

void register_devtools(eng::Registry& r);
