// Declares the timer classes and the operations reached by name.
#pragma once
#include "platform/engine.h"

void register_timers(eng::Registry& r);
