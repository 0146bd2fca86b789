#include "content/game_content.h"

namespace content {

void register_game(eng::Engine& e) { (void)e; }

}  // namespace content
