// Frame cost of the renderer on SDL's offscreen driver (Mesa's software GLES 3 with two
// rasteriser threads unless LP_NUM_THREADS says otherwise), 1280x720: the showcase scene,
// and the showcase with 30 creature-sized lit meshes (about 2000 triangles each) and the
// tank's full HUD. A frame is the engine frame and the draw; frames follow each other as
// in the game (GL works on one frame while the next is prepared, never more than one
// behind), so the time between frames is the frame rate. The median_ms counter is the
// median frame; raster_cpu_ms the rasteriser threads' CPU time per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "content/showcase/showcase.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/ui.h"
#include "platform/window.h"
#include "raster_time.h"

namespace {

struct Gpu {
  std::unique_ptr<eng::Window> window;
  std::unique_ptr<eng::GlRenderer> renderer;
};

Gpu* gpu() {
  static Gpu g = [] {
    eng::set_log_quiet(true);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    Gpu g;
    eng::WindowConfig cfg;
    cfg.offscreen = true;
    g.window = eng::Window::create(cfg);
    if (g.window) g.renderer = eng::GlRenderer::create();
    return g;
  }();
  return g.renderer ? &g : nullptr;
}

void run_scene(benchmark::State& state, int creatures, content::ShowcaseHud hud) {
  Gpu* g = gpu();
  if (!g) {
    state.SkipWithError("no GLES 3 context");
    return;
  }
  eng::Engine e;
  e.set_screen_size({1280, 720});
  e.modules().ui = std::make_unique<eng::UiSystem>();
  e.register_scene("bench", [creatures, hud](eng::Engine& en) { content::build_showcase(en, creatures, hud); });
  e.load_scene("bench");
  for (int i = 0; i < 3; ++i) {  // uploads, glyphs and shader variants settle first
    e.frame(1.0 / 60);
    g->renderer->draw(e);
    g->renderer->finish();
  }
  std::vector<double> ms;
  const double raster0 = raster_thread_ms();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    e.frame(1.0 / 60);
    g->renderer->draw(e);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  if (!ms.empty()) {
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["raster_cpu_ms"] = (raster_thread_ms() - raster0) / double(ms.size());
    state.counters["triangles"] = g->renderer->stats().triangles;
    state.counters["draws"] = g->renderer->stats().draw_calls;
    state.counters["coarse_draws"] = g->renderer->stats().coarse;
  }
}

void BM_Showcase(benchmark::State& state) { run_scene(state, 0, content::ShowcaseHud::panel_only); }
void BM_ShowcaseThirtyCreaturesFullHud(benchmark::State& state) { run_scene(state, 30, content::ShowcaseHud::tank); }

}  // namespace

BENCHMARK(BM_Showcase)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ShowcaseThirtyCreaturesFullHud)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

BENCHMARK_MAIN();
