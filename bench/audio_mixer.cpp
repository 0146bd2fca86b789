// The mixer that feeds the sound device: CPU to mix one second of 48 kHz stereo with N voices
// playing (the device asks for 1024 frames at a time). The busiest tank plays the music loop
// and a few effects; 32 voices is far past it.
//   BM_MixOneSecond/N   target: under 2 ms per second of sound with 8 voices (0.2% of a core)
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/audio.h"

namespace {

std::shared_ptr<const eng::Pcm> noise(std::size_t frames, unsigned seed) {
  auto p = std::make_shared<eng::Pcm>();
  p->samples.resize(frames * 2);
  for (float& s : p->samples) {
    seed = seed * 1664525u + 1013904223u;
    s = float(seed >> 8) / float(1u << 24) * 0.2f - 0.1f;
  }
  return p;
}

void BM_MixOneSecond(benchmark::State& state) {
  eng::Mixer m;
  for (int v = 0; v < state.range(0); ++v) m.start(noise(96000, unsigned(v + 1)), true, 0.6f);
  std::vector<float> out(1024 * 2);
  for (auto _ : state) {
    for (int b = 0; b < 48000 / 1024; ++b) m.mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = double(m.voices());
}
BENCHMARK(BM_MixOneSecond)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
