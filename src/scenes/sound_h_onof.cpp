/*
 * Keeps the two marks, the saved setting and the master volume in step with sound_sw, where 0 is
 * on and 1 is off. Other values are left alone by both start() and a click.
 */
#include "scenes/sound_h_onof.h"

#include "platform/prefs_store.h"
#include "scenes/sound_onoff.h"
#include "state/score.h"

void sound_h_onof::start() {
  if (eng::GameObject* cam = engine().find("Main Camera")) sound_onoff = cam->get<::sound_onoff>();
  if (eng::GameObject* holder = engine().find("score")) score = holder->get<::score>();
  if (!score) return;
  if (score->sound_sw == 0) {
    if (on_f) on_f->set_active(true);
    if (off_f) off_f->set_active(false);
  } else if (score->sound_sw == 1) {
    if (on_f) on_f->set_active(false);
    if (off_f) off_f->set_active(true);
  } else {
    return;
  }
  // Applied here as well, so the volume matches the marks from the start.
  if (sound_onoff) sound_onoff->s_onoff();
}

void sound_h_onof::OnClick() {
  // Comes before the score check, so the click is heard even when no setting can be changed.
  open_s();
  if (!score) return;
  if (score->sound_sw == 1)
    score->sound_sw = 0;
  else if (score->sound_sw == 0)
    score->sound_sw = 1;
  else
    return;
  engine().prefs().set_int("sound_sw", score->sound_sw);
  if (on_f) on_f->set_active(score->sound_sw == 0);
  if (off_f) off_f->set_active(score->sound_sw == 1);
  // Must follow the change of sound_sw, since s_onoff() reads the new value from score.
  if (sound_onoff) sound_onoff->s_onoff();
}

void sound_h_onof::open_s() {
  if (open_se) se_i = engine().instantiate(open_se);
}
