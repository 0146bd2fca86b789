// The loading screens "load" and "load2": they load the tank while the oarfish swims by, three
// dots take turns and a bar fills with the load's progress.
#pragma once
#include "platform/engine.h"

namespace content {

void build_loading(eng::Engine& e);

}  // namespace content
