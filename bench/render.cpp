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
#include "platform/gl_util.h"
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

// The ways to put a full-screen picture (the backdrop's) at the start of a frame, 1280x720,
// each frame finished before the next: 0 a quad sampling it with texture(), 1 a quad reading
// it with texelFetch(), 2 glBlitFramebuffer, 3 only clearing (the floor under the others),
// 4 glBlitFramebuffer from a picture in the window's own BGRA layout.
void BM_FullScreenPicture(benchmark::State& state) {
  Gpu* g = gpu();
  if (!g) {
    state.SkipWithError("no GLES 3 context");
    return;
  }
  auto& api = eng::gl::api;
  constexpr int w = 1280, h = 720;
  const int way = int(state.range(0));
  const char* vs = R"(
layout(location = 0) in vec2 a_corner;
out vec2 v_uv;
void main() {
  v_uv = a_corner;
  gl_Position = vec4(a_corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
  const char* fs = R"(
precision highp float;
in vec2 v_uv;
uniform sampler2D u_tex;
out vec4 o_col;
void main() {
#ifdef FETCH
  o_col = texelFetch(u_tex, ivec2(gl_FragCoord.xy), 0);
#else
  o_col = texture(u_tex, v_uv);
#endif
}
)";
  eng::gl::Program prog;
  std::string err;
  if (!prog.build("picture", vs, fs, {"a_corner"}, &err, way == 1 ? "#define FETCH\n" : "")) {
    state.SkipWithError(err.c_str());
    return;
  }
  std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = std::uint8_t(i * 7 % 251);
  GLuint tex = 0, fbo = 0, vao = 0, vbo = 0;
  api.GenTextures(1, &tex);
  api.BindTexture(GL_TEXTURE_2D, tex);
  if (way == 4)
    api.TexImage2D(GL_TEXTURE_2D, 0, 0x80E1, w, h, 0, 0x80E1, GL_UNSIGNED_BYTE, px.data());
  else
    api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  api.GenFramebuffers(1, &fbo);
  api.BindFramebuffer(GL_FRAMEBUFFER, fbo);
  api.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  if (api.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    state.SkipWithError("cannot draw into the picture");
    return;
  }
  api.BindFramebuffer(GL_FRAMEBUFFER, 0);
  const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  api.GenVertexArrays(1, &vao);
  api.BindVertexArray(vao);
  api.GenBuffers(1, &vbo);
  api.BindBuffer(GL_ARRAY_BUFFER, vbo);
  api.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  api.EnableVertexAttribArray(0);
  api.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  api.Viewport(0, 0, w, h);
  api.Disable(GL_BLEND);
  api.Disable(GL_DEPTH_TEST);
  std::vector<double> ms;
  const double raster0 = raster_thread_ms();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    api.Clear(GL_DEPTH_BUFFER_BIT | (way == 3 ? GL_COLOR_BUFFER_BIT : 0));
    if (way == 0 || way == 1) {
      prog.use();
      api.BindTexture(GL_TEXTURE_2D, tex);
      api.BindVertexArray(vao);
      api.DrawArrays(GL_TRIANGLES, 0, 6);
    } else if (way == 2 || way == 4) {
      api.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
      api.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      api.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    }
    api.Finish();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["raster_cpu_ms"] = (raster_thread_ms() - raster0) / double(ms.size());
  api.BindVertexArray(0);
  api.DeleteBuffers(1, &vbo);
  api.DeleteVertexArrays(1, &vao);
  api.DeleteFramebuffers(1, &fbo);
  api.DeleteTextures(1, &tex);
}

}  // namespace

BENCHMARK(BM_FullScreenPicture)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(400);
BENCHMARK(BM_Showcase)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ShowcaseThirtyCreaturesFullHud)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

BENCHMARK_MAIN();
