// Cold start: `oarfish --offscreen --frames 1` from exec to its first presented frame, timed
// here from just before the fork to the moment the program's "first frame presented" line
// arrives (so the loader's and the libraries' start-up count too), and as the program itself
// reports it (from its own main).
//   BM_ColdStartOffscreen   the title, the first scene of a run; target: median <= 120 ms
//   BM_StartToTankOffscreen `--scene main_s`, the tank, which takes taps from its first
//                           frame; target: median <= 300 ms
// Counters are medians over the iterations. Run with LP_NUM_THREADS=2 SDL_VIDEODRIVER=offscreen.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Start {
  double exec_ms = -1;      // fork to the line's arrival
  double reported_ms = -1;  // as the program measured it
};

// One run of the game with `args`, its standard error read line by line as it comes.
Start run_once(const std::vector<std::string>& args) {
  Start out;
  int fds[2];
  if (pipe(fds) != 0) return out;
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    if (std::FILE* null = std::fopen("/dev/null", "w")) dup2(fileno(null), STDOUT_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(OARFISH_BINARY));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(OARFISH_BINARY, argv.data());
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return out;
  }
  std::FILE* err = fdopen(fds[0], "r");
  char line[512];
  while (err && std::fgets(line, sizeof line, err)) {
    double ms = 0;
    if (out.exec_ms < 0 && std::sscanf(line, "[app] first frame presented after %lf ms", &ms) == 1) {
      out.exec_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      out.reported_ms = ms;
    }
  }
  if (err) std::fclose(err);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out = Start{};
  return out;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void cold_start(benchmark::State& state, const std::vector<std::string>& scene) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("LP_NUM_THREADS", "2", 0);
  const std::filesystem::path save = std::filesystem::temp_directory_path() / "oarfish-bench-cold";
  std::vector<double> exec_ms, reported_ms;
  for (auto _ : state) {
    std::filesystem::remove_all(save);  // a first launch each time
    std::vector<std::string> args = {"--offscreen", "--frames", "1", "--save-dir", save.string()};
    args.insert(args.end(), scene.begin(), scene.end());
    const Start s = run_once(args);
    if (s.exec_ms < 0) {
      state.SkipWithError("the game did not present a first frame");
      break;
    }
    exec_ms.push_back(s.exec_ms);
    reported_ms.push_back(s.reported_ms);
  }
  state.counters["exec_to_first_frame_ms"] = median(exec_ms);
  state.counters["first_frame_ms"] = median(reported_ms);  // the program's own figure
  std::filesystem::remove_all(save);
}

void BM_ColdStartOffscreen(benchmark::State& state) { cold_start(state, {}); }
BENCHMARK(BM_ColdStartOffscreen)->Unit(benchmark::kMillisecond)->Iterations(21);

void BM_StartToTankOffscreen(benchmark::State& state) { cold_start(state, {"--scene", "main_s"}); }
BENCHMARK(BM_StartToTankOffscreen)->Unit(benchmark::kMillisecond)->Iterations(21);

}  // namespace

BENCHMARK_MAIN();
