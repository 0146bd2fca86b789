// push_particle: push_p() makes its particles rise, and 1 s later settle (push_f).
#pragma once
#include <string>

#include "platform/engine.h"

namespace eng {
class Label;
class ParticleSystem;
}  // namespace eng
class score;

class push_particle : public eng::Behaviour {
 public:
  eng::ParticleSystem* particleSys = nullptr;
  void push_p();
  void push_f();
};
