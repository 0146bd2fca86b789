// ochi_sound_saisei: a one-shot sound object. Plays its clip once when it starts and
// removes its own object on the first frame after the sound has ended. With `on_show` it
// stays instead and plays each time its object is shown (a panel's opening sound).
// Named operations: sai.
#pragma once
#include <memory>

#include "platform/audio.h"
#include "platform/engine.h"

class ochi_sound_saisei : public eng::Behaviour {
 public:
  std::shared_ptr<eng::AudioClip> audioClip;
  eng::AudioSource* audioSource = nullptr;  // its own, found at start
  bool on_show = false;

  void on_enable() override;

  void start() override;
  void update() override;
  void sai();
};
