/*
 * Turns sound_sw into a master volume of 1 or 0. The score is looked up on every call, so
 * s_onoff() also works before start() has run.
 */
#include "scenes/sound_onoff.h"

#include "platform/audio.h"
#include "state/score.h"

void sound_onoff::start() { s_onoff(); }

void sound_onoff::s_onoff() {
  eng::GameObject* holder = engine().find("score");
  score = holder ? holder->get<::score>() : nullptr;
  if (!score) return;
  if (score->sound_sw == 0)
    s_on();
  else if (score->sound_sw == 1)
    s_off();
}

void sound_onoff::s_on() { eng::set_master_volume(engine(), 1); }

void sound_onoff::s_off() { eng::set_master_volume(engine(), 0); }
