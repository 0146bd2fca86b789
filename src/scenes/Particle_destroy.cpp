/*
 * Destroys its object once the particle system found at start is no longer alive.
 */
#include "scenes/Particle_destroy.h"

#include "platform/render_components.h"

void Particle_destroy::start() { ParticleSystem = obj().get<eng::ParticleSystem>(); }

void Particle_destroy::late_update() {
  if (ParticleSystem && !ParticleSystem->is_alive()) engine().destroy(&obj());
}
