#include "scenes/bgm_no.h"

#include <vector>

#include "state/score.h"

void bgm_no::start() {
  if (eng::GameObject* holder = engine().find("score")) score = holder->get<::score>();
  // Music outlives its scene so that the next one can carry it on; a scene with no track
  // to play ends what the last one left.
  if (score && (score->bgm_no < 0 || score->bgm_no > 3))
    for (eng::GameObject* m : engine().find_all_with_tag("bgm")) engine().destroy(m);
  keisan();
}

void bgm_no::keisan() {
  if (!score) return;
  const int track = score->bgm_no;
  if (track < 0 || track > 3) return;
  const eng::Template* templates[4] = {&bgm1, &bgm2, &bgm3, &bgm4};
  const eng::Template& wanted = *templates[track];
  // The same track already playing (from the last scene) goes on where it is.
  const std::vector<eng::GameObject*> playing = engine().find_all_with_tag("bgm");
  if (playing.size() == 1 && wanted && playing[0]->name == wanted.name) {
    bgm_i = playing[0];
  } else {
    for (eng::GameObject* m : playing) engine().destroy(m);
    bgm_i = wanted ? engine().instantiate(wanted) : nullptr;
    if (eng::GameObject* m = bgm_i.get()) engine().dont_destroy_on_load(*m);
  }
  eng::GameObject* marks[4] = {bgm1s, bgm2s, bgm3s, bgm4s};
  for (int i = 0; i < 4; ++i)
    if (marks[i]) marks[i]->set_active(i == track);
}
