// One run of the game: services, engine, content, the loop and the orderly close.
#pragma once
#include "app/options.h"

namespace app {

// Returns the process exit status.
int run_game(const Options& o);
const char* version();

}  // namespace app
