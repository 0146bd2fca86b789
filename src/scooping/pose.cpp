#include "scooping/pose.h"

#include "scooping/poi.h"
#include "state/score.h"

void pose::start() { score = find_score(engine()); }

void pose::OnClick() {
  const std::string& n = obj().name;
  eng::GameObject* po = engine().find("poi");
  ::poi* net = po ? po->get<::poi>() : nullptr;
  if (n == "pose") {
    if (!net || net->g_o_ones || net->rock_poi || net->kekka_ones || net->any_strain()) return;
    net->rock_poi = true;
    if (wi) wi->set_active(true);
  } else if (n == "retray2") {
    if (net && net->kekka_ones) return;
    if (score && score->baner_f == 1) {
      score->baner_f = 0;
      if (eng::GameObject* s = engine().find("score")) engine().send_message(*s, "RequestBanner");
    }
    if (net) net->kekka_ones = true;  // nothing more happens in this play
    // Back to the tank through its loading screen (the tank itself while there is none).
    if (engine().has_scene("load"))
      engine().load_scene_async("load");
    else
      engine().load_scene("main_s");
  } else if (n == "no_g") {
    if (net) net->rock_poi = false;
    if (oya) oya->set_active(false);
  }
}
