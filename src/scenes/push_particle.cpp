/*
 * Gives the particles negative gravity so that they rise, then a one-second timer sets a slight
 * downward pull.
 */
#include "scenes/push_particle.h"

#include "platform/render_components.h"

void push_particle::push_p() {
  particleSys = obj().get<eng::ParticleSystem>();
  if (!particleSys) return;
  particleSys->gravity_modifier = -1;
  invoke("push_f", 1);
}

void push_particle::push_f() {
  if (particleSys) particleSys->gravity_modifier = 0.02f;
}
