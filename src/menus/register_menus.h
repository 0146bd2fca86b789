// Declares the menu and display classes and the operations reached by name.
#pragma once
#include "platform/engine.h"

void register_menus(eng::Registry& r);
