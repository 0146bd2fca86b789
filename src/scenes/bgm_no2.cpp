/*
 * Maps the clicked object's name to a track number, stores it in score and in the preferences,
 * then has bgm_no act on it.
 */
#include "scenes/bgm_no2.h"

#include "platform/prefs_store.h"
#include "scenes/bgm_no.h"
#include "state/score.h"

void bgm_no2::start() {
  if (eng::GameObject* holder = engine().find("score")) score = holder->get<::score>();
}

void bgm_no2::OnClick() {
  static constexpr const char* names[8] = {"bgm1", "bgm2", "bgm3", "bgm4", "bgm5", "bgm6", "bgm7", "bgm8"};
  int track = -1;
  for (int i = 0; i < 8; ++i)
    if (obj().name == names[i]) track = i;
  // An unknown name or a missing score leaves the stored choice untouched.
  if (track < 0 || !score) return;
  // Stored before the keisan() call below, which reads the track from score.
  score->bgm_no = track;
  engine().prefs().set_int("bgm_no", track);
  if (bgm_no) bgm_no->keisan();
}
