// Declares the tutorial's classes and the operations reached by name.
#pragma once
#include "platform/engine.h"

void register_tutorial(eng::Registry& r);
