// Cold start: `oarfish --offscreen --frames 1` from launch to its first presented frame, as the
// program itself reports it, and the whole run with its orderly close. Target: median <= 150 ms.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void BM_ColdStartOffscreen(benchmark::State& state) {
  const std::filesystem::path save = std::filesystem::temp_directory_path() / "oarfish-bench-cold";
  std::filesystem::remove_all(save);
  const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2 " +
                          std::string(OARFISH_BINARY) + " --offscreen --frames 1 --save-dir " + save.string() +
                          " 2>&1 >/dev/null";
  double presented_total = 0;
  int presented_runs = 0;
  for (auto _ : state) {
    FILE* p = popen(cmd.c_str(), "r");
    char line[512];
    while (p && std::fgets(line, sizeof line, p)) {
      double ms = 0;
      if (std::sscanf(line, "[app] first frame presented after %lf ms", &ms) == 1) {
        presented_total += ms;
        ++presented_runs;
      }
    }
    if (p) pclose(p);
  }
  if (presented_runs) state.counters["first_frame_ms"] = presented_total / presented_runs;
  std::filesystem::remove_all(save);
}
BENCHMARK(BM_ColdStartOffscreen)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
