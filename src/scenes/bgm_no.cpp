#include "scenes/bgm_no.h"

#include "state/score.h"

void bgm_no::start() {
  if (eng::GameObject* holder = engine().find("score")) score = holder->get<::score>();
  keisan();
}

void bgm_no::keisan() {
  if (!score) return;
  const int track = score->bgm_no;
  if (track < 0 || track > 3) return;
  for (eng::GameObject* m : engine().find_all_with_tag("bgm")) engine().destroy(m);
  const eng::Template* templates[4] = {&bgm1, &bgm2, &bgm3, &bgm4};
  bgm_i = *templates[track] ? engine().instantiate(*templates[track]) : nullptr;
  eng::GameObject* marks[4] = {bgm1s, bgm2s, bgm3s, bgm4s};
  for (int i = 0; i < 4; ++i)
    if (marks[i]) marks[i]->set_active(i == track);
}
