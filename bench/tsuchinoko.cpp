// The tsuchinoko game in full swing: past the tenth catch of an attempt, so both spawn loops
// run and six or more figures are out at once, with a tap on the field every third of a second.
//   BM_TutiHeadless   CPU per frame (headless), p50 and p99 counters; target p99 <= 1 ms
//   BM_TutiOffscreen  the same game drawn at 1280x720 offscreen; target median <= 8 ms
//                     (p50_us). raster_cpu_ms is the rasteriser threads' CPU time per frame.
// Run with LP_NUM_THREADS=2 SDL_VIDEODRIVER=offscreen for the drawn case.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/game.h"
#include "bench_game.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/script.h"
#include "platform/ui.h"
#include "platform/window.h"
#include "raster_time.h"
#include "tsuchinoko/tuti_top.h"
#include "tsuchinoko/tutinoko_m.h"

namespace {

struct Busy {
  std::unique_ptr<eng::Window> window;
  std::unique_ptr<app::Game> game;
  eng::Engine& e;
  tutinoko_m* m = nullptr;
  long frames = 0;

  explicit Busy(bool drawn)
      : window(bench::offscreen_window(drawn)), game(bench::game(drawn && window)), e(game->engine()) {
    auto& p = game->prefs();
    p.set_int("st_start01", 1);
    p.set_int("tutorial", 100);
    game->boot("tutinoko");
    run(2);
    auto* ui = dynamic_cast<eng::UiSystem*>(e.modules().ui.get());
    if (ui) ui->click_by_name(e, "tuti_setumei");
    run(60 * 5);  // the countdown
    if (eng::GameObject* o = e.find("tutinoko_m")) m = o->get<tutinoko_m>();
    if (m) m->hoikaku = 10;  // as after ten catches: the second loop starts
    run(60 * 4);
  }
  void run(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void frame() {
    if (++frames % 20 == 0) {
      eng::ScriptEvent ev;
      ev.action = eng::ScriptAction::tap;
      ev.x = float(400 + (frames * 37) % 480);
      ev.y = float(300 + (frames * 53) % 300);
      game->input().feed(ev);
    }
    game->frame(1.0 / 60);
    if (window) window->swap();
  }
  std::size_t figures() const { return e.find_objects_of_type<tuti_top>().size(); }
};

bool ready(benchmark::State& state, Busy& b, bool drawn) {
  if (drawn && (!b.window || !b.e.modules().render)) {
    state.SkipWithError("no offscreen GL context");
    return false;
  }
  if (!b.m || b.m->start_t != 1) {
    state.SkipWithError("the game did not start");
    return false;
  }
  return true;
}

void BM_TutiHeadless(benchmark::State& state) {
  Busy b(false);
  if (!ready(state, b, false)) return;
  std::vector<double> us;
  for (auto _ : state) {
    const auto a = std::chrono::steady_clock::now();
    b.frame();
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count());
  }
  state.counters["figures"] = double(b.figures());
  state.counters["combo"] = double(b.m->t_combo);
  bench::report_percentiles(state, us);
}
BENCHMARK(BM_TutiHeadless)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_TutiOffscreen(benchmark::State& state) {
  Busy b(true);
  if (!ready(state, b, true)) return;
  std::vector<double> us;
  const double raster0 = raster_thread_ms();
  for (auto _ : state) {
    const auto a = std::chrono::steady_clock::now();
    b.frame();
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count());
  }
  bench::report_percentiles(state, us);
  state.counters["figures"] = double(b.figures());
  state.counters["raster_cpu_ms"] = (raster_thread_ms() - raster0) / double(us.size());
  if (auto* r = dynamic_cast<eng::GlRenderer*>(b.e.modules().render.get())) {
    state.counters["draws"] = r->stats().draw_calls;
    state.counters["triangles"] = r->stats().triangles;
  }
  if (std::getenv("OARFISH_BENCH_SHOTS")) {
    b.game->frame(1.0 / 60);
    shot_if_asked(b.e, "tutinoko");
    b.window->swap();
  }
}
BENCHMARK(BM_TutiOffscreen)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
