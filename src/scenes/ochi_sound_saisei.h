// ochi_sound_saisei: a one-shot sound object. Plays its clip once when it starts and
// removes its own object on the first frame after the sound has ended.
// Named operations: sai.
#pragma once
#include <memory>

#include "platform/audio.h"
#include "platform/engine.h"

class ochi_sound_saisei : public eng::Behaviour {
 public:
  std::shared_ptr<eng::AudioClip> audioClip;
  eng::AudioSource* audioSource = nullptr;  // its own, found at start

  void start() override;
  void update() override;
  void sai();
};
