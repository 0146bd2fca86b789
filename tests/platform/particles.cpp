// Particle systems: emission by rate and burst, lifetime, scaled gravity, colour over
// life, stop and clear, one-shot versus looping cycles, world and local space.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render_components.h"

using namespace eng;

namespace {

// Drives one ParticleSystem at a time through a real Engine and compares its live particle list
// with values worked out by hand. Most tests take a system from system(), which wakes it with no
// rate and a point-like upward cone, then change its settings, create particles with emit() or
// play(), and advance time with frames(). Settings that the first play must see, such as a burst,
// have to be in place before the object is awoken, so those tests build the object themselves.
struct Particles : ::testing::Test {
  Engine e;
  // Runs before each test body.
  void SetUp() override { set_log_quiet(true); }
  // A system at `pos` whose particles leave straight up (+Y) from one point.
  ParticleSystem& system(vec3 pos = vec3(0), bool awake_play = true) {
    GameObject& o = e.make_object("fx");
    o.transform.local_position = pos;
    ParticleSystem& ps = o.add<ParticleSystem>();
    ps.play_on_awake = awake_play;
    ps.shape = ParticleShape::cone;
    ps.shape_angle = 0;
    ps.shape_radius = 0;
    // With no rate, a test's particle count comes from its own emit() calls and bursts alone.
    ps.rate_over_time = 0;
    // Waking comes last because it reads play_on_awake; whatever a test changes on the returned
    // system comes after that first play.
    e.awaken(o);
    return ps;
  }
  void frames(int n, double dt = 0.05) {
    for (int i = 0; i < n; ++i) e.frame(dt);
  }
};

TEST_F(Particles, LifetimeEndsParticles) {
  ParticleSystem& ps = system();
  ps.start_lifetime = 0.5f;
  ps.emit(5);
  frames(9);  // 0.45 s
  EXPECT_EQ(ps.particles.size(), 5u);
  // The tenth step brings the age to the lifetime, and a particle must be gone at that point, not
  // one step later.
  frames(1);  // 0.5 s
  EXPECT_TRUE(ps.particles.empty());
}

TEST_F(Particles, GravityPullsDownByTheFormula) {
  struct Case {
    float speed, modifier;
  };
  // With speed 4 and modifier 1, after 0.6 s the height is 2 + 2.4 - 1.7658 = 2.6342 and the
  // velocity 4 - 5.886 = -1.886.
  for (Case c : {Case{0, 1}, Case{4, 1}, Case{4, 0.5f}, Case{2, 0}}) {
    ParticleSystem& ps = system(vec3(1, 2, 3));
    ps.start_speed = c.speed;
    ps.gravity_modifier = c.modifier;
    ps.start_lifetime = 10;
    ps.emit(1);
    frames(12, 0.05);  // 0.6 s
    const float t = 0.6f;
    ASSERT_EQ(ps.particles.size(), 1u);
    const Particle& p = ps.particles[0];
    // The tolerance demands the exact parabola at any step size: adding the new velocity times dt
    // each step would end about 0.15 too low at full gravity.
    EXPECT_NEAR(p.position.y, 2 + c.speed * t - 0.5f * 9.81f * c.modifier * t * t, 1e-4f);
    EXPECT_NEAR(p.velocity.y, c.speed - 9.81f * c.modifier * t, 1e-4f);
    EXPECT_NEAR(p.position.x, 1, 1e-5f);
    EXPECT_NEAR(p.position.z, 3, 1e-5f);
    e.destroy(&ps.game_object());
  }
}

TEST_F(Particles, ColourMovesFromStartToEndOverLife) {
  ParticleSystem& ps = system();
  ps.start_color = vec4(1, 0, 0, 1);
  ps.end_color = vec4(0, 0, 1, 0);
  ps.start_lifetime = 1;
  ps.emit(1);
  // Five steps of 0.1 s are half of the one-second life, so each changing channel stands midway
  // between its two ends.
  frames(5, 0.1);
  const vec4 c = ps.particles.at(0).color;
  EXPECT_NEAR(c.r, 0.5f, 1e-4f);
  EXPECT_NEAR(c.b, 0.5f, 1e-4f);
  EXPECT_NEAR(c.a, 0.5f, 1e-4f);
}

TEST_F(Particles, RateEmitsOverTheCycleAndBurstsOnPlay) {
  GameObject& o = e.make_object("fx");
  ParticleSystem& ps = o.add<ParticleSystem>();
  ps.rate_over_time = 10;
  ps.burst_count = 7;
  ps.duration = 1;
  ps.start_lifetime = 100;
  e.awaken(o);  // plays on awake: the burst comes at once
  EXPECT_TRUE(ps.is_playing());
  EXPECT_EQ(ps.particles.size(), 7u);
  frames(10, 0.1);  // one whole cycle at 10 per second
  // 7 from the burst plus 10 per second for 1 s. The long lifetime keeps expiry out of the count.
  EXPECT_EQ(ps.particles.size(), 17u);
  EXPECT_FALSE(ps.is_playing());  // one-shot: done after its duration
  EXPECT_TRUE(ps.is_alive());     // its particles live on
  frames(10, 0.1);
  EXPECT_EQ(ps.particles.size(), 17u);
}

TEST_F(Particles, LoopingKeepsPlayingAndBurstsEachCycle) {
  ParticleSystem& ps = system();
  ps.looping = true;
  ps.duration = 0.5f;
  ps.burst_count = 3;
  ps.start_lifetime = 100;
  // The system already played when it was awoken, before burst_count was set; stopping and playing
  // again starts a cycle that uses the new values.
  ps.stop();
  ps.play();
  EXPECT_EQ(ps.particles.size(), 3u);
  frames(30, 0.1);  // 3 s: six cycles
  EXPECT_TRUE(ps.is_playing());
  // One burst at play and one at each of the six cycle starts that follow, the last falling right
  // at 3 s: 7 bursts of 3 make 21.
  EXPECT_EQ(ps.particles.size(), 3u * 7);
}

TEST_F(Particles, StopEndsEmissionAndLiveParticlesFinish) {
  ParticleSystem& ps = system();
  ps.looping = true;
  ps.rate_over_time = 100;
  ps.start_lifetime = 0.3f;
  frames(2, 0.1);
  const std::size_t before = ps.particles.size();
  EXPECT_GT(before, 0u);
  ps.stop();
  EXPECT_FALSE(ps.is_playing());
  frames(1, 0.1);
  EXPECT_LE(ps.particles.size(), before);  // none new, the oldest expire
  EXPECT_FALSE(ps.particles.empty());
  // This brings the time since stop() to 0.4 s, past the 0.3 s lifetime of even the youngest
  // particle.
  frames(3, 0.1);
  EXPECT_TRUE(ps.particles.empty());
  EXPECT_FALSE(ps.is_alive());
}

TEST_F(Particles, ClearAndTheParticleCap) {
  ParticleSystem& ps = system();
  ps.max_particles = 4;
  ps.start_lifetime = 10;
  ps.emit(10);
  // The cap holds inside a single emit() call too: 10 asked for, 4 made.
  EXPECT_EQ(ps.particles.size(), 4u);
  ps.clear();
  EXPECT_TRUE(ps.particles.empty());
}

TEST_F(Particles, PlayOnAwakeOffWaitsForPlayAndShowingReplays) {
  ParticleSystem& quiet = system(vec3(0), false);
  EXPECT_FALSE(quiet.is_playing());
  ParticleSystem& loud = system();
  loud.duration = 0.1f;
  frames(3, 0.1);
  EXPECT_FALSE(loud.is_playing());
  loud.game_object().set_active(false);
  // The one-shot cycle had run out, so playing again can only come from the object being shown.
  loud.game_object().set_active(true);
  EXPECT_TRUE(loud.is_playing());
}

TEST_F(Particles, WorldSpaceParticlesStayBehindLocalOnesMoveWithTheObject) {
  for (bool world : {true, false}) {
    ParticleSystem& ps = system(vec3(5, 0, 0));
    ps.world_space = world;
    ps.start_lifetime = 10;
    ps.start_speed = 0;
    ps.emit(1);
    // The object moves after emission. A world-space particle keeps the (5, 0, 0) it was born at,
    // while a local one is stored relative to the object and stays at its origin.
    ps.game_object().transform.local_position = vec3(0, 0, 9);
    frames(1);
    const vec3 p = ps.particles.at(0).position;
    EXPECT_EQ(p, world ? vec3(5, 0, 0) : vec3(0)) << world;
    e.destroy(&ps.game_object());
  }
}

TEST_F(Particles, TheObjectsRotationAimsTheShape) {
  GameObject& o = e.make_object("fx");
  o.transform.local_rotation = euler(0, 0, 90);  // +Y turns toward -X
  ParticleSystem& ps = o.add<ParticleSystem>();
  ps.shape = ParticleShape::cone;
  ps.shape_angle = 0;
  ps.shape_radius = 0;
  ps.start_speed = 2;
  ps.rate_over_time = 0;
  e.awaken(o);
  ps.emit(1);
  // Read without running a frame, so this is the launch velocity itself: 2 along the turned +Y
  // axis.
  const vec3 v = ps.particles.at(0).velocity;
  EXPECT_NEAR(v.x, -2, 1e-5f);
  EXPECT_NEAR(v.y, 0, 1e-5f);
}

TEST_F(Particles, ShapesPlaceParticlesWithinTheirBounds) {
  for (ParticleShape shape :
       {ParticleShape::sphere, ParticleShape::hemisphere, ParticleShape::cone, ParticleShape::ring}) {
    ParticleSystem& ps = system();
    ps.shape = shape;
    ps.shape_radius = 0.5f;
    ps.shape_angle = 30;
    ps.start_speed = 1;
    ps.start_lifetime = 10;
    ps.max_particles = 500;
    ps.emit(300);
    // No frame has run since emit(), so these are the spawn positions and launch velocities, not
    // yet moved.
    for (const Particle& p : ps.particles) {
      EXPECT_LE(glm::length(p.position), 0.5f + 1e-5f);
      EXPECT_NEAR(glm::length(p.velocity), 1, 1e-4f);
      if (shape == ParticleShape::hemisphere) {
        EXPECT_GE(p.velocity.y, 0);
      }
      if (shape == ParticleShape::cone) {
        // The angle is measured from the axis to the cone's side: at 30 degrees a unit velocity
        // keeps at least cos 30 = 0.866 of its length along +Y.
        EXPECT_GE(p.velocity.y, std::cos(30 * deg2rad) - 1e-5f);
      }
      if (shape == ParticleShape::ring) {
        // The ring spawns on the rim itself, not inside it, and sends its particles out level.
        EXPECT_NEAR(glm::length(p.position), 0.5f, 1e-5f);
        EXPECT_NEAR(p.velocity.y, 0, 1e-6f);
      }
    }
    e.destroy(&ps.game_object());
    e.frame(0.01);
  }
}

}  // namespace
