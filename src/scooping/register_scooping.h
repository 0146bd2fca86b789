// The scooping game's behaviours, their operations reached by name and their wired fields.
#pragma once
#include "platform/behaviour.h"

void register_scooping(eng::Registry& r);
