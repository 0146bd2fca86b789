// Declares the label, floating-text and panel classes and their operations reached by name.
#pragma once
#include "platform/engine.h"

void register_labels(eng::Registry& r);
