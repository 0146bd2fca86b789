#include "content/game_content.h"

#include "content/scenes.h"
#include "state/NotificationExample.h"
#include "state/register_state.h"
#include "state/score.h"

namespace content {

void register_game(eng::Engine& e) {
  register_state(e.registry());
  register_scenes(e);
}

eng::GameObject& make_score_object(eng::Engine& e) {
  eng::GameObject& o = e.make_object("score");
  o.tag = "score";
  o.add<NotificationExample>();
  o.add<score>();
  return o;
}

void boot(eng::Engine& e, const std::string& first) {
  e.awaken(make_score_object(e));
  e.load_scene(first);
}

}  // namespace content
