// Peak memory, each case in a child process of its own (this program started again with
// `--child CASE`), read from the kernel's peak resident set of the child when it ends:
//   floor      a bare program that only opens the same offscreen GL context, clears and presents
//   shaded     the floor that also draws one triangle over the screen with one tiny shader
//              program: what the software driver costs as soon as anything is drawn (it starts
//              its compiler then)
//   tank       the fullest tank (as in tank.cpp) drawn offscreen at 1280x720
//   headless   the same tank without a window
// BM_PeakRss reports them all from one run, and the drawn tank above the floor
// (target: tank - floor <= 40 MB) and above the shaded floor. Run with LP_NUM_THREADS=2
// SDL_VIDEODRIVER=offscreen.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "bench_game.h"
#include "platform/gl_api.h"
#include "platform/gl_util.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/window.h"
#include "tank/haichi.h"

namespace {

int floor_case(bool shaded) {
  auto window = bench::offscreen_window(true);
  if (!window || !eng::gl::loaded()) return 3;
  auto& g = eng::gl::api;
  eng::gl::Program program;
  GLuint vao = 0;
  if (shaded) {
    const char* vs =
        "void main() { gl_Position = vec4(float(gl_VertexID % 2) * 4.0 - 1.0, "
        "float(gl_VertexID / 2) * 4.0 - 1.0, 0.0, 1.0); }";
    const char* fs = "precision highp float; out vec4 o; void main() { o = vec4(0.2, 0.4, 0.6, 1.0); }";
    if (!program.build("floor", vs, fs, {}, nullptr)) return 4;
    g.GenVertexArrays(1, &vao);
  }
  for (int i = 0; i < 60; ++i) {
    g.ClearColor(0.1f, 0.2f, 0.3f, 1);
    g.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (shaded) {
      program.use();
      g.BindVertexArray(vao);
      g.DrawArrays(GL_TRIANGLES, 0, 3);
    }
    window->swap();
  }
  if (vao) g.DeleteVertexArrays(1, &vao);
  return 0;
}

// The fullest tank of tank.cpp: a grown, fed oarfish after the tutorial, the capacity filled
// with companions, the growth panel closed, 20 food pieces dropped in.
int tank_case(bool drawn) {
  std::unique_ptr<eng::Window> window = bench::offscreen_window(drawn);
  if (drawn && !window) return 3;
  auto game = bench::game(drawn);
  if (!game) return 3;
  eng::Engine& e = game->engine();
  bench::save_fullest_tank(game->prefs(), game->device().now());
  game->boot("main_s");
  auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      game->frame(1.0 / 60);
      if (window) window->swap();
    }
  };
  run(90);
  auto* ui = dynamic_cast<eng::UiSystem*>(e.modules().ui.get());
  if (!ui || !ui->click_by_name(e, "retun_kou")) return 4;
  haichi* h = e.find("Main Camera")->get<haichi>();
  for (int i = 0; i < 20; ++i) h->esa_m(1 + i % 5);
  run(300);
  game->close();
  return 0;
}

// Peak resident set of `exe --child name`, in MB; negative when the child failed.
double child_peak_mb(const char* name) {
  const pid_t pid = fork();
  if (pid == 0) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) _exit(5);
    self[n] = 0;
    execl(self, self, "--child", name, static_cast<char*>(nullptr));
    _exit(5);
  }
  if (pid < 0) return -1;
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return double(ru.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_PeakRss(benchmark::State& state) {
  std::vector<double> floor, shaded, tank, headless;
  for (auto _ : state) {
    floor.push_back(child_peak_mb("floor"));
    shaded.push_back(child_peak_mb("shaded"));
    tank.push_back(child_peak_mb("tank"));
    headless.push_back(child_peak_mb("headless"));
    if (floor.back() < 0 || shaded.back() < 0 || tank.back() < 0 || headless.back() < 0) {
      state.SkipWithError("a child run failed (no offscreen GL context?)");
      return;
    }
  }
  state.counters["floor_mb"] = median(floor);
  state.counters["tank_mb"] = median(tank);
  state.counters["above_floor_mb"] = median(tank) - median(floor);
  state.counters["shaded_floor_mb"] = median(shaded);
  state.counters["above_shaded_mb"] = median(tank) - median(shaded);
  state.counters["headless_mb"] = median(headless);
}
BENCHMARK(BM_PeakRss)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
    eng::set_log_quiet(true);
    const std::string which = argv[2];
    if (which == "floor") return floor_case(false);
    if (which == "shaded") return floor_case(true);
    if (which == "tank") return tank_case(true);
    if (which == "headless") return tank_case(false);
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
