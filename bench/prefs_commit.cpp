// One frame's commit of the preferences store on disk: 100 changed keys (ints, floats and
// strings, as a busy frame of the game writes them) in one transaction. Target: median <= 1 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/prefs_store.h"

namespace {

namespace fs = std::filesystem;

// A save folder in the system's temporary folder, removed afterwards.
struct TempSaveDir {
  TempSaveDir() {
    std::string pattern = (fs::temp_directory_path() / "prefs_bench_XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TempSaveDir() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  fs::path path;
};

std::vector<std::string> make_keys(int n) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("bench_key_" + std::to_string(i));
  return keys;
}

void BM_CommitChangedKeys(benchmark::State& state) {
  eng::set_log_quiet(true);
  const int changed = int(state.range(0));
  TempSaveDir dir;
  if (dir.path.empty()) {
    state.SkipWithError("cannot make a temporary save folder");
    return;
  }
  auto store = eng::PrefsStore::open(dir.path);
  if (store->file_path().empty()) {
    state.SkipWithError("the store could not open its file");
    return;
  }
  const auto keys = make_keys(changed);
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++frame;
    for (int i = 0; i < changed; ++i) {
      switch (i % 3) {
        case 0:
          store->set_int(keys[std::size_t(i)], frame * 7 + i);
          break;
        case 1:
          store->set_float(keys[std::size_t(i)], float(frame) * 0.25f + float(i));
          break;
        default:
          store->set_string(keys[std::size_t(i)], "638397614450000000-" + std::to_string(frame));
          break;
      }
    }
    state.ResumeTiming();
    store->commit();
  }
  if (store->uncommitted_count() != 0) state.SkipWithError("a commit failed");
  state.SetItemsProcessed(state.iterations() * changed);
}
BENCHMARK(BM_CommitChangedKeys)->Arg(100)->Arg(10)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The frame loop commits every frame; most frames change nothing.
void BM_CommitNothingChanged(benchmark::State& state) {
  eng::set_log_quiet(true);
  TempSaveDir dir;
  auto store = eng::PrefsStore::open(dir.path);
  for (const auto& key : make_keys(100)) store->set_int(key, 1);
  store->commit();
  for (auto _ : state) store->commit();
}
BENCHMARK(BM_CommitNothingChanged)->Unit(benchmark::kNanosecond);

// Setting the 100 keys alone, to separate the in-memory part from the transaction.
void BM_SetHundredKeys(benchmark::State& state) {
  auto store = eng::PrefsStore::in_memory();
  const auto keys = make_keys(100);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (std::size_t i = 0; i < keys.size(); ++i) store->set_int(keys[i], frame);
    store->commit();
  }
}
BENCHMARK(BM_SetHundredKeys)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
