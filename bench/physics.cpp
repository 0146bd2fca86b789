// Physics speed: 200 steered sphere bodies in a walled tank, one fixed step per frame,
// against the same bodies stepped in bare Bullet in the same run; and 10,000 ray casts
// against 200 spheres.
//
// Targets: a frame's step ≤ 1 ms median and ≤ 2× bare Bullet; 10,000 rays ≤ 10 ms.
#include "platform/physics.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"

using namespace eng;

namespace {

constexpr int body_count = 200;
constexpr int steps_per_run = 50;
constexpr float radius = 0.3f;
// Half extents: the water spans 12 by 6 by 12, centred on the origin.
constexpr vec3 tank_half{6, 3, 6};

// One seeded set of start and target points, handed to both tanks so that they simulate the same
// problem. The 0.5 inset exceeds the 0.3 radius, so each sphere starts at least 0.2 clear of the
// walls; spheres may still overlap one another.
struct Layout {
  std::vector<vec3> starts, targets;
  explicit Layout(unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> x(-tank_half.x + 0.5f, tank_half.x - 0.5f);
    std::uniform_real_distribution<float> y(-tank_half.y + 0.5f, tank_half.y - 0.5f);
    std::uniform_real_distribution<float> z(-tank_half.z + 0.5f, tank_half.z - 0.5f);
    for (int i = 0; i < body_count; ++i) {
      starts.emplace_back(x(gen), y(gen), z(gen));
      targets.emplace_back(x(gen), y(gen), z(gen));
    }
  }
};

// The steering both versions apply: seek the target at 2 m/s, damped by the velocity.
vec3 steering(vec3 pos, vec3 vel, vec3 target) {
  const vec3 d = target - pos;
  const float len = glm::length(d);
  // A body on its target has no direction to normalise, so below 1e-4 it is only braked. At rest
  // with the target 3 m along x, want is (2, 0, 0) and the force (6, 0, 0); once moving at 2 m/s
  // towards it, the force is zero.
  const vec3 want = len > 1e-4f ? d / len * 2.0f : vec3(0);
  return (want - vel) * 3.0f;
}

// rb must be set before the first fixed step, and the Rigidbody must stay at that address.
struct Steer : Behaviour {
  Rigidbody* rb = nullptr;
  vec3 target{0};
  void fixed_update() override { rb->add_force(steering(rb->position(), rb->velocity(), target)); }
};

// Floor, ceiling and four walls.
struct Wall {
  vec3 pos, size;
};
std::vector<Wall> tank_walls() {
  const vec3 t = tank_half;
  // Each slab is 1 thick and centred 0.5 beyond the tank's half extent, so its inner face lies
  // exactly on the boundary: the floor's centre is at y = -3.5 and its top at -3.
  return {{{0, -t.y - 0.5f, 0}, {2 * t.x, 1, 2 * t.z}}, {{0, t.y + 0.5f, 0}, {2 * t.x, 1, 2 * t.z}},
          {{-t.x - 0.5f, 0, 0}, {1, 2 * t.y, 2 * t.z}}, {{t.x + 0.5f, 0, 0}, {1, 2 * t.y, 2 * t.z}},
          {{0, 0, -t.z - 0.5f}, {2 * t.x, 2 * t.y, 1}}, {{0, 0, t.z + 0.5f}, {2 * t.x, 2 * t.y, 1}}};
}

struct EngineTank {
  Engine e;
  explicit EngineTank(const Layout& l) {
    e.modules().physics = std::make_unique<PhysicsWorld>();
    for (const Wall& w : tank_walls()) {
      GameObject& o = e.make_object("wall");
      o.transform.local_position = w.pos;
      o.add<BoxCollider>(w.size);
      e.awaken(o);
    }
    for (int i = 0; i < body_count; ++i) {
      GameObject& o = e.make_object("fish");
      o.transform.local_position = l.starts[std::size_t(i)];
      o.add<SphereCollider>(radius);
      Rigidbody& rb = o.add<Rigidbody>();
      rb.use_gravity = false;
      Steer& s = o.add<Steer>();
      s.rb = &rb;
      s.target = l.targets[std::size_t(i)];
      e.awaken(o);
    }
    e.frame(Time::fixed_delta);  // wakes, builds, first step
  }
  // Advancing by exactly the fixed delta keeps this at one physics step per frame, to match the
  // bare tank.
  void frame() { e.frame(Time::fixed_delta); }
};

// The same tank in plain Bullet. The world holds raw pointers to the shapes, objects and bodies
// owned here, and the one sphere shape serves all bodies.
struct BareTank {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btSphereShape sphere{radius};
  std::vector<std::unique_ptr<btBoxShape>> boxes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<vec3> targets;

  explicit BareTank(const Layout& l) : targets(l.targets) {
    world.setGravity(btVector3(0, 0, 0));
    for (const Wall& w : tank_walls()) {
      // btBoxShape takes half extents, hence the 0.5 on the full size.
      boxes.push_back(std::make_unique<btBoxShape>(btVector3(w.size.x, w.size.y, w.size.z) * 0.5f));
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(boxes.back().get());
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(w.pos.x, w.pos.y, w.pos.z)));
      // Walls are masked out of collisions with other static objects, so their touching edges make
      // no pairs.
      world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      statics.push_back(std::move(o));
    }
    btVector3 inertia;
    // For mass 1 and radius 0.3 this gives 0.4 * 0.09 = 0.036 about each axis.
    sphere.calculateLocalInertia(1, inertia);
    for (const vec3& p : l.starts) {
      btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, &sphere, inertia);
      ci.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
      auto b = std::make_unique<btRigidBody>(ci);
      // Keeps bodies that settle at their targets from falling asleep, which would make later
      // steps cheaper.
      b->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(b.get());
      bodies.push_back(std::move(b));
    }
    // Takes the first step here, as EngineTank does, so neither tank's set-up step is timed.
    frame();
  }
  // The vectors are declared after the world and so are destroyed before it; everything has to
  // leave the world first, or it would be left with dangling pointers.
  ~BareTank() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
  }
  // Bullet clears the applied forces after a step, so steering is added again each frame, for all
  // bodies before any of them moves.
  void frame() {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      btRigidBody& b = *bodies[i];
      const btVector3& p = b.getWorldTransform().getOrigin();
      const btVector3& v = b.getLinearVelocity();
      const vec3 f = steering(vec3(p.x(), p.y(), p.z()), vec3(v.x(), v.y(), v.z()), targets[i]);
      b.applyCentralForce(btVector3(f.x, f.y, f.z));
    }
    // A time step equal to the fixed step, with at most one substep, runs one step without
    // interpolation.
    world.stepSimulation(float(Time::fixed_delta), 1, float(Time::fixed_delta));
  }
};

// Sorts its own copy, so the caller's samples keep their order. The input must not be empty; for
// an even count it takes the upper middle, index 25 of 50.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <class F>
double time_us(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// One iteration: a fresh tank of each kind, 50 frames of each, interleaved so that both
// see the same machine state. The reported time is the engine's median frame.
void BM_Step200SteeredSpheres(benchmark::State& state) {
  set_log_quiet(true);
  const Layout layout(7);
  std::vector<double> ours_all, bare_all;
  for (auto _ : state) {
    // Building the tanks happens inside the loop but is not counted, because the benchmark uses
    // manual time.
    EngineTank ours(layout);
    BareTank bare(layout);
    std::vector<double> a, b;
    for (int i = 0; i < steps_per_run; ++i) {
      a.push_back(time_us([&] { ours.frame(); }));
      b.push_back(time_us([&] { bare.frame(); }));
    }
    const double m = median(a);
    // Manual time is in seconds: a 250 us median is passed as 0.00025.
    state.SetIterationTime(m * 1e-6);
    // The counters take their medians over the pooled frames, 20 * 50 = 1000 for each tank, rather
    // than averaging the medians of the runs.
    ours_all.insert(ours_all.end(), a.begin(), a.end());
    bare_all.insert(bare_all.end(), b.begin(), b.end());
  }
  const double ours_median = median(ours_all), bare_median = median(bare_all);
  state.counters["engine_median_us"] = ours_median;
  state.counters["bullet_median_us"] = bare_median;
  state.counters["ratio"] = ours_median / bare_median;
}
BENCHMARK(BM_Step200SteeredSpheres)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

// 10,000 rays through a field of 200 sphere bodies (one iteration = all of them).
void BM_Raycast10000Against200Spheres(benchmark::State& state) {
  set_log_quiet(true);
  const Layout layout(11);
  EngineTank tank(layout);
  PhysicsWorld& w = *PhysicsWorld::of(tank.e);
  std::mt19937 gen(3);
  std::uniform_real_distribution<float> u(-1, 1);
  // The rays are made before the loop, so only the casts are timed.
  std::vector<Ray> rays;
  for (int i = 0; i < 10000; ++i) {
    // Rays start 0.1 inside the -z wall and lean at most 0.3 sideways per unit of depth, so they
    // cross the tank lengthwise.
    const vec3 from(u(gen) * tank_half.x, u(gen) * tank_half.y, -tank_half.z + 0.1f);
    const vec3 dir = glm::normalize(vec3(u(gen) * 0.3f, u(gen) * 0.3f, 1));
    rays.push_back({from, dir});
  }
  int hits = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counter reports one pass of 10,000 rays and not a running total.
    hits = 0;
    for (const Ray& r : rays) {
      RaycastHit hit;
      // The reach of 50 exceeds the tank's diagonal of 18, so a ray that misses every sphere can
      // still reach a wall.
      hits += w.raycast(r, 50, hit, all_layers, true);
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
}
BENCHMARK(BM_Raycast10000Against200Spheres)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
