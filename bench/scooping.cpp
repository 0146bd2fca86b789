// The fullest scooping game: every pool fish, the pen's twenty creatures, and the net carried
// slowly through the water (its paper and zone triggers touching fish, its strain judged every
// frame), the bowl beside it.
//   BM_FullPoolHeadless      CPU per frame (headless), p50 and p99 counters; target p99 <= 1 ms
//   BM_BareBulletSameBodies  one step of the same spheres and boxes in bare Bullet; target: the
//                            headless frame within twice this step
//   BM_FullPoolOffscreen     the same scene drawn at 1280x720 offscreen; target median <= 8 ms.
//                            raster_cpu_ms is the rasteriser threads' CPU time per frame.
// Run with LP_NUM_THREADS=2 SDL_VIDEODRIVER=offscreen for the drawn case.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "bench_game.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/window.h"
#include "raster_time.h"
#include "scooping/ene_all.h"
#include "scooping/poi.h"

namespace {

struct FullPool {
  std::unique_ptr<eng::Window> window;
  std::unique_ptr<app::Game> game;
  eng::Engine& e;
  poi* net = nullptr;
  ene_all* pen = nullptr;
  double t = 0;

  explicit FullPool(bool drawn)
      : window(bench::offscreen_window(drawn)), game(bench::game(drawn && window)), e(game->engine()) {
    auto& p = game->prefs();
    p.set_int("st_start01", 1);
    p.set_int("tutorial", 100);
    game->boot("sukui");
    game->frame(1.0 / 60);  // the scene is built
    if (eng::GameObject* o = e.find("poi")) net = o->get<poi>();
    if (eng::GameObject* o = e.find("ene_all")) pen = o->get<ene_all>();
    run(120);  // the pen's creatures land, the fish spread out
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) frame();
  }
  // The net goes round a small circle in the middle of the pool at 0.4 units a second: slow
  // enough that the paper never wears, so the scene stays as full as it is.
  void frame() {
    t += 1.0 / 60;
    if (net) {
      const float a = float(t * 0.4 / 1.5);
      net->transform().set_position({-1.0f + 1.5f * std::cos(a), 1.0f, -9.6f + 1.5f * std::sin(a)});
    }
    game->frame(1.0 / 60);
    if (window) window->swap();
  }
  std::size_t bodies() const { return e.find_objects_of_type<eng::Rigidbody>().size(); }
  int fish() const { return int(e.find_all_with_tag("kin").size()); }
};

bool ready(benchmark::State& state, FullPool& p, bool drawn) {
  if (drawn && (!p.window || !p.e.modules().render)) {
    state.SkipWithError("no offscreen GL context");
    return false;
  }
  if (!p.net || !p.pen) {
    state.SkipWithError("the scooping scene did not come up");
    return false;
  }
  if (p.pen->zentai != 20) {
    state.SkipWithError(("the pen holds " + std::to_string(p.pen->zentai) + " creatures, not 20").c_str());
    return false;
  }
  return true;
}

void BM_FullPoolHeadless(benchmark::State& state) {
  FullPool p(false);
  if (!ready(state, p, false)) return;
  std::vector<double> us;
  for (auto _ : state) {
    const auto a = std::chrono::steady_clock::now();
    p.frame();
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count());
  }
  state.counters["bodies"] = double(p.bodies());
  state.counters["fish"] = p.fish();
  state.counters["pen"] = p.pen->zentai;
  state.counters["net_worn"] = 400 - (p.net->dm_r1s + p.net->dm_r2s + p.net->dm_l1s + p.net->dm_l2s);
  bench::report_percentiles(state, us);
}
BENCHMARK(BM_FullPoolHeadless)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The same spheres and boxes in bare Bullet, the creatures moving, one fixed step each.
void BM_BareBulletSameBodies(benchmark::State& state) {
  FullPool p(false);
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity({0, -9.81f, 0});
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btMotionState>> motions;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  auto place = [&](std::unique_ptr<btCollisionShape> shape, eng::vec3 c, float mass) {
    shapes.push_back(std::move(shape));
    motions.push_back(
        std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), {c.x, c.y, c.z})));
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shapes.back()->calculateLocalInertia(mass, inertia);
    bodies.push_back(std::make_unique<btRigidBody>(mass, motions.back().get(), shapes.back().get(), inertia));
    world.addRigidBody(bodies.back().get());
    return bodies.back().get();
  };
  for (eng::BoxCollider* b : p.e.find_objects_of_type<eng::BoxCollider>()) {
    const eng::vec3 h = b->size * 0.5f;
    place(std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z)), b->game_object().transform.position(), 0);
  }
  for (eng::Rigidbody* rb : p.e.find_objects_of_type<eng::Rigidbody>()) {
    const eng::SphereCollider* s = rb->game_object().get<eng::SphereCollider>();
    btRigidBody* body = place(std::make_unique<btSphereShape>(s ? s->radius : 0.3f),
                              rb->game_object().transform.position(), rb->is_kinematic ? 0 : 1);
    body->setActivationState(DISABLE_DEACTIVATION);
    if (!rb->use_gravity) body->setGravity({0, 0, 0});
    body->setLinearVelocity({0.5f, 0, 0.2f});
  }
  for (auto _ : state) world.stepSimulation(0.02f, 1, 0.02f);
  state.counters["bodies"] = double(bodies.size());
}
BENCHMARK(BM_BareBulletSameBodies)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_FullPoolOffscreen(benchmark::State& state) {
  FullPool p(true);
  if (!ready(state, p, true)) return;
  std::vector<double> us;
  const double raster0 = raster_thread_ms();
  for (auto _ : state) {
    const auto a = std::chrono::steady_clock::now();
    p.frame();
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count());
  }
  bench::report_percentiles(state, us);
  state.counters["raster_cpu_ms"] = (raster_thread_ms() - raster0) / double(us.size());
  if (auto* r = dynamic_cast<eng::GlRenderer*>(p.e.modules().render.get())) {
    state.counters["draws"] = r->stats().draw_calls;
    state.counters["triangles"] = r->stats().triangles;
  }
  if (std::getenv("OARFISH_BENCH_SHOTS")) {
    p.game->frame(1.0 / 60);
    shot_if_asked(p.e, "full_pool");
    p.window->swap();
  }
}
BENCHMARK(BM_FullPoolOffscreen)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
