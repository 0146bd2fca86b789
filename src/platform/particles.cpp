// ParticleSystem (declared in render_components.h): emission, ballistic motion under a
// scaled gravity, colour over life.
#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/render_components.h"

namespace eng {

namespace {
constexpr float two_pi = 6.2831853f;
constexpr float standard_gravity = 9.81f;
}  // namespace

void ParticleSystem::awake() {
  emit_clock_ = 0;
  emit_accum_ = 0;
}

void ParticleSystem::on_enable() {
  if (play_on_awake && !playing_) play();
}

// Does nothing while already playing. After a stop it starts a fresh cycle, fires the burst at
// once and leaves particles still alive in place.
void ParticleSystem::play() {
  if (playing_) return;
  playing_ = true;
  emit_clock_ = 0;
  emit_accum_ = 0;
  if (burst_count > 0) emit(burst_count);
}

// Ends emission only: update() still simulates, so living particles age out.
void ParticleSystem::stop() { playing_ = false; }

void ParticleSystem::clear() { particles.clear(); }

// Spawns beyond max_particles are dropped, not queued.
void ParticleSystem::emit(int count) {
  for (int i = 0; i < count && int(particles.size()) < max_particles; ++i) spawn_one();
}

void ParticleSystem::spawn_one() {
  Random& rnd = engine().random();
  vec3 offset(0), dir(0, 1, 0);
  auto unit_sphere = [&] {
    // A uniform height with a uniform angle spreads directions evenly over the sphere; uniform
    // polar angles would crowd the poles.
    const float z = rnd.range(-1.0f, 1.0f);
    const float phi = rnd.range(0.0f, two_pi);
    const float s = std::sqrt(std::max(0.0f, 1 - z * z));
    return vec3(s * std::cos(phi), z, s * std::sin(phi));
  };
  switch (shape) {
    case ParticleShape::sphere:
    case ParticleShape::hemisphere: {
      dir = unit_sphere();
      if (shape == ParticleShape::hemisphere) dir.y = std::fabs(dir.y);
      // The cube root fills the volume evenly: a draw of 0.125 lands at half the radius, which
      // encloses an eighth of the ball.
      offset = dir * (shape_radius * std::cbrt(rnd.value()));
      break;
    }
    case ParticleShape::cone: {
      const float cos_max = std::cos(std::clamp(shape_angle, 0.0f, 90.0f) * deg2rad);
      // Drawing the cosine rather than the angle keeps directions even over the cap around +Y; a
      // 60 degree shape_angle gives c from 0.5 to 1.
      const float c = rnd.range(cos_max, 1.0f);
      const float s = std::sqrt(std::max(0.0f, 1 - c * c));
      const float phi = rnd.range(0.0f, two_pi);
      dir = vec3(s * std::cos(phi), c, s * std::sin(phi));
      // The square root fills the base disc evenly: a draw of 0.25 gives half the radius.
      const float r = shape_radius * std::sqrt(rnd.value());
      const float psi = rnd.range(0.0f, two_pi);
      offset = vec3(r * std::cos(psi), 0, r * std::sin(psi));
      break;
    }
    case ParticleShape::ring: {
      const float phi = rnd.range(0.0f, two_pi);
      dir = vec3(std::cos(phi), 0, std::sin(phi));
      offset = dir * shape_radius;
      break;
    }
  }
  Particle p;
  p.velocity = dir * start_speed;
  p.position = offset;
  // The pose is applied once at spawn, so later moves of the object don't carry these particles
  // along.
  if (world_space) {
    const Transform& t = game_object().transform;
    const quat q = t.rotation();
    p.position = t.transform_point(offset);
    p.velocity = q * p.velocity;
  }
  p.color = start_color;
  p.size = start_size;
  p.age = 0;
  // The floor keeps the division by lifetime in simulate() defined.
  p.lifetime = std::max(1e-4f, start_lifetime);
  particles.push_back(p);
}

void ParticleSystem::simulate(float dt) {
  if (dt <= 0) return;
  // Gravity pulls toward world -Y; particles kept in local space feel it in local axes.
  vec3 g(0, -standard_gravity * gravity_modifier, 0);
  if (!world_space && gravity_modifier != 0) g = glm::inverse(game_object().transform.rotation()) * g;
  for (Particle& p : particles) {
    p.age += dt;
    // Exact under constant acceleration, whatever the frame length.
    p.position += p.velocity * dt + g * (0.5f * dt * dt);
    // Must follow the position step, which needs the velocity from the frame's start.
    p.velocity += g * dt;
    const float u = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    p.color = start_color + (end_color - start_color) * u;
  }
  std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::update() {
  const float dt = float(engine().time().delta);
  // Runs before emission, so new particles stay at age 0 until the next update.
  simulate(dt);
  if (!playing_ || dt <= 0) return;
  float remaining = dt;
  // Splits the frame at cycle ends: with duration 1, clock 0.9 and dt 0.25, a looping system emits
  // for 0.1, restarts with its burst, then emits for 0.15.
  while (playing_ && remaining > 0) {
    const float room = std::max(0.0f, duration - emit_clock_);
    const float slice = std::min(remaining, room);
    emit_clock_ += slice;
    remaining -= slice;
    emit_accum_ += rate_over_time * slice;
    // A hair of slack so that float slices summing to a whole particle emit it.
    const int n = int(emit_accum_ + 1e-4f);
    if (n > 0) {
      // The fraction carries over: 2.5 emits 2 and keeps 0.5.
      emit_accum_ -= float(n);
      emit(n);
    }
    if (emit_clock_ + 1e-6f >= duration) {
      // A zero duration must not loop, since its empty slices would never use up remaining.
      if (looping && duration > 0) {
        emit_clock_ = 0;
        if (burst_count > 0) emit(burst_count);
      } else {
        playing_ = false;
      }
    }
  }
}

}  // namespace eng
