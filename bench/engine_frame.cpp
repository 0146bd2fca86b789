// One frame of the engine with 1,000 behaviours, each with an update, a routine that waits
// one frame, and a delayed call re-armed every frame. Target: median at most 100 us.
#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/log.h"

namespace {

struct Busy : eng::Behaviour {
  int ticks = 0;
  void start() override { start_routine(loop()); }
  void update() override {
    ++ticks;
    invoke("rearm", 0);
  }
  void rearm() { ticks += 2; }
  eng::Routine loop() {
    for (;;) {
      ++ticks;
      co_await eng::next_frame{};
    }
  }
};

void BM_FrameWith1000Behaviours(benchmark::State& state) {
  eng::set_log_quiet(true);
  eng::Engine e;
  e.registry().add<Busy>("Busy").op("rearm", &Busy::rearm);
  for (int i = 0; i < 1000; ++i) {
    eng::GameObject& o = e.make_object("busy");
    o.add<Busy>();
    e.awaken(o);
  }
  e.frame(1.0 / 60);
  for (auto _ : state) e.frame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000Behaviours)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
