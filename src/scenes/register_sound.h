// Declares the sound-setting behaviours and their operations reached by name.
#pragma once
#include "platform/engine.h"

void register_sound(eng::Registry& r);
