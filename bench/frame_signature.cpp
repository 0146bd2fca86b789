// Telling a still frame from a changed one: the signature of the fullest tank (every
// companion swimming, food falling, the HUD up), taken on every frame of a window's run
// before it decides whether to draw. Target: median at most 200 us, a small part of a
// 60 Hz frame and far below what drawing it costs on software GL.
#include "platform/frame_signature.h"

#include "bench_game.h"
#include "platform/ui.h"

namespace {

void BM_SignFullestTank(benchmark::State& state) {
  auto game = bench::game(false);
  eng::Engine& e = game->engine();
  bench::save_fullest_tank(game->prefs(), game->device().now());
  game->boot("main_s");
  for (int i = 0; i < 90; ++i) game->frame(1.0 / 60);
  if (auto* ui = dynamic_cast<eng::UiSystem*>(e.modules().ui.get())) ui->click_by_name(e, "retun_kou");
  for (int i = 0; i < 240; ++i) game->frame(1.0 / 60);
  eng::FrameSignature sig;
  for (auto _ : state) {
    eng::sign_frame(e, sig);
    benchmark::DoNotOptimize(sig.scene.data());
  }
  state.counters["bytes"] = double(sig.scene.size() + sig.gui.size());
  state.counters["held"] = double(sig.held.size());
}
BENCHMARK(BM_SignFullestTank)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
