/*
 * Plays the clip from start() or, with on_show, from on_enable(), so that the two never both play
 * it for the same setting.
 */
#include "scenes/ochi_sound_saisei.h"

void ochi_sound_saisei::start() {
  audioSource = obj().get<eng::AudioSource>();
  if (!on_show) sai();
}

void ochi_sound_saisei::on_enable() {
  if (!on_show) return;
  audioSource = obj().get<eng::AudioSource>();
  sai();
}

void ochi_sound_saisei::sai() {
  if (!audioSource) return;
  audioSource->clip = audioClip;
  audioSource->play();
}

// A missing audio source counts as a finished sound, so the object is removed then too.
void ochi_sound_saisei::update() {
  if (!on_show && (!audioSource || !audioSource->is_playing())) engine().destroy(&obj());
}
