// One run of the program: the script, the window, the Game (see game.h), the loop with its
// script actions, the orderly close and the dumps.
#pragma once
#include "app/options.h"

namespace app {

// Returns the process exit status.
int run_game(const Options& o);
const char* version();

}  // namespace app
