// The fullest tank: a grown oarfish, companions at the tank's capacity and 20 food pieces.
//   BM_FullTankHeadless   CPU per frame (headless), p50 and p99 counters; target p99 <= 1 ms
//   BM_BareBulletSameBodies  one step of the same spheres and walls in bare Bullet
//   BM_MenuTankHeadless, BM_MenuTankOffscreen  the same with the menu and roster open
//   BM_FullTankOffscreen  the same tank drawn at 1280x720 offscreen; target median <= 8 ms.
//                         Frames follow each other as in the game (GL works on one frame
//                         while the next is prepared), so the mean is the true frame rate;
//                         raster_cpu_ms is the rasteriser threads' CPU time per frame.
// Run with LP_NUM_THREADS=2 SDL_VIDEODRIVER=offscreen for the drawn case.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/game.h"
#include "bench_game.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/ui.h"
#include "platform/window.h"
#include "raster_time.h"
#include "state/score.h"
#include "tank/haichi.h"

namespace {

// What is open over the tank while it is measured.
enum class Menus { closed, roster };

struct FullTank {
  std::unique_ptr<eng::Window> window;
  std::unique_ptr<app::Game> game;
  eng::Engine& e;
  eng::Device& device;
  bool panel_closed = false;
  bool menus_open = true;

  explicit FullTank(bool drawn, Menus menus = Menus::closed)
      : window(bench::offscreen_window(drawn)),
        game(bench::game(drawn && window)),
        e(game->engine()),
        device(game->device()) {
    // A grown, fed oarfish after the tutorial; the capacity filled with companions.
    bench::save_fullest_tank(game->prefs(), device.now());
    game->boot("main_s");
    run(90);  // companions are placed, one every 0.5 s per kind
    // The "grew while you were away" panel comes up first and locks the menus, feeding
    // included: a player closes it before dropping any food.
    auto* ui = dynamic_cast<eng::UiSystem*>(e.modules().ui.get());
    panel_closed = ui && ui->click_by_name(e, "retun_kou");
    haichi* h = e.find("Main Camera")->get<haichi>();
    for (int i = 0; i < 20; ++i) h->esa_m(1 + i % 5);
    run(240);  // the pieces have dropped in and everybody swims
    if (menus == Menus::roster) {
      // The menu, then the companions' roster over it, as a player opens them.
      menus_open = ui && ui->click_by_name(e, "config");
      run(40);
      menus_open = menus_open && ui->click_by_name(e, "nakama");
      run(40);
      eng::GameObject* roster = e.find("kurage_dashi2");
      menus_open = menus_open && roster && roster->active_in_hierarchy();
    }
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) frame();
  }
  void frame() {
    game->frame(1.0 / 60);
    if (window) window->swap();
  }
  std::size_t bodies() const { return e.find_objects_of_type<eng::Rigidbody>().size(); }
};

// Whether the tank came up as it should (the reason is reported otherwise).
bool ready(benchmark::State& state, FullTank& t, bool drawn) {
  if (drawn && (!t.window || !t.e.modules().render)) {
    state.SkipWithError("no offscreen GL context");
    return false;
  }
  if (!t.panel_closed) {
    state.SkipWithError("the growth panel did not close");
    return false;
  }
  if (!t.menus_open) {
    state.SkipWithError("the menu and roster did not open");
    return false;
  }
  return true;
}

void headless_frames(benchmark::State& state, Menus menus) {
  FullTank t(false, menus);
  if (!ready(state, t, false)) return;
  std::vector<double> us;
  for (auto _ : state) {
    const auto a = std::chrono::steady_clock::now();
    t.frame();
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count());
  }
  state.counters["bodies"] = double(t.bodies());
  bench::report_percentiles(state, us);
}
void BM_FullTankHeadless(benchmark::State& state) { headless_frames(state, Menus::closed); }
BENCHMARK(BM_FullTankHeadless)->Unit(benchmark::kMicrosecond)->Iterations(3000);
// The same tank with the menu and the roster open: every row, button and count label live.
void BM_MenuTankHeadless(benchmark::State& state) { headless_frames(state, Menus::roster); }
BENCHMARK(BM_MenuTankHeadless)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The same spheres moving through the same walls in bare Bullet, one fixed step each.
void BM_BareBulletSameBodies(benchmark::State& state) {
  FullTank t(false);
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity({0, 0, 0});
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btMotionState>> motions;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  for (eng::BoxCollider* b : t.e.find_objects_of_type<eng::BoxCollider>()) {
    const eng::vec3 h = b->size * 0.5f;
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z)));
    const eng::vec3 c = b->game_object().transform.position();
    motions.push_back(
        std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), {c.x, c.y, c.z})));
    bodies.push_back(std::make_unique<btRigidBody>(0, motions.back().get(), shapes.back().get()));
    world.addRigidBody(bodies.back().get());
  }
  for (eng::Rigidbody* rb : t.e.find_objects_of_type<eng::Rigidbody>()) {
    shapes.push_back(std::make_unique<btSphereShape>(0.8f));
    const eng::vec3 c = rb->game_object().transform.position();
    motions.push_back(
        std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), {c.x, c.y, c.z})));
    btVector3 inertia;
    shapes.back()->calculateLocalInertia(1, inertia);
    bodies.push_back(std::make_unique<btRigidBody>(1, motions.back().get(), shapes.back().get(), inertia));
    bodies.back()->setActivationState(DISABLE_DEACTIVATION);
    bodies.back()->setLinearVelocity({0.5f, 0, 0.2f});
    world.addRigidBody(bodies.back().get());
  }
  for (auto _ : state) world.stepSimulation(0.02f, 1, 0.02f);
  state.counters["bodies"] = double(t.bodies());
}
BENCHMARK(BM_BareBulletSameBodies)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void drawn_frames(benchmark::State& state, Menus menus) {
  FullTank t(true, menus);
  if (!ready(state, t, true)) return;
  std::vector<double> us;
  const double raster0 = raster_thread_ms();
  for (auto _ : state) {
    const auto a = std::chrono::steady_clock::now();
    t.frame();
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count());
  }
  bench::report_percentiles(state, us);
  state.counters["raster_cpu_ms"] = (raster_thread_ms() - raster0) / double(us.size());
  if (auto* r = dynamic_cast<eng::GlRenderer*>(t.e.modules().render.get())) {
    state.counters["draws"] = r->stats().draw_calls;
    state.counters["triangles"] = r->stats().triangles;
    state.counters["from_picture"] = r->stats().backdrop_from_picture;
    state.counters["ui_tiles_shown"] = r->stats().ui_tiles_shown;
    state.counters["ui_tiles_redrawn"] = r->stats().ui_tiles_redrawn;
  }
  if (std::getenv("OARFISH_BENCH_SHOTS")) {
    t.game->frame(1.0 / 60);
    shot_if_asked(t.e, menus == Menus::roster ? "menu_tank" : "full_tank");
    t.window->swap();
  }
}
void BM_FullTankOffscreen(benchmark::State& state) { drawn_frames(state, Menus::closed); }
BENCHMARK(BM_FullTankOffscreen)->Unit(benchmark::kMillisecond)->Iterations(300);
void BM_MenuTankOffscreen(benchmark::State& state) { drawn_frames(state, Menus::roster); }
BENCHMARK(BM_MenuTankOffscreen)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
