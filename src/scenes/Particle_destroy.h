// Particle_destroy: on every one-shot particle effect: removes its object once it stopped.
#pragma once
#include <string>

#include "platform/engine.h"

namespace eng {
class Label;
class ParticleSystem;
}  // namespace eng
class score;

class Particle_destroy : public eng::Behaviour {
 public:
  eng::ParticleSystem* ParticleSystem = nullptr;
  void start() override;
  void late_update() override;
};
