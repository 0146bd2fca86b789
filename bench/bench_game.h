// What the game's benchmarks share: the offscreen window and the game they measure, the
// percentiles they report, and the saved data of the fullest tank.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/renderer.h"
#include "platform/timestamp.h"
#include "platform/window.h"

namespace bench {

// The window (when drawn) goes before the game, as in the program.
inline std::unique_ptr<eng::Window> offscreen_window(bool drawn) {
  eng::set_log_quiet(true);
  if (!drawn) return nullptr;
  eng::WindowConfig wc;
  wc.offscreen = true;
  return eng::Window::create(wc);
}

// A headless run's game, in memory, online; drawn with the offscreen renderer when there is a
// window.
inline std::unique_ptr<app::Game> game(bool drawn) {
  app::GameConfig c;
  c.reachable = true;
  if (drawn) {
    c.renderer.emplace();
    c.renderer->msaa_samples = 0;  // offscreen runs draw straight to their surface
  }
  return app::Game::create(std::move(c));
}

inline void report_percentiles(benchmark::State& state, std::vector<double>& us) {
  std::sort(us.begin(), us.end());
  if (us.empty()) return;
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

// The fullest tank: a grown, fed oarfish after the tutorial, and the tank's capacity filled
// with companions of six kinds.
inline void save_fullest_tank(eng::PrefsStore& p, eng::Ticks now) {
  p.set_int("st_start01", 1);
  p.set_int("tutorial", 100);
  p.set_int("manpuku_dosu", 90);
  p.set_float("taicyou", 900000);
  p.set_float("old_taicyou", 900000);
  p.set_int("t_timer_on_c", 1);
  p.set_ticks("startDateTime_c", now - eng::Ticks(900000) * eng::ticks_per_second);
  p.set_int("tuto_lock_t4", 1);
  const int kinds[][2] = {{1, 2}, {2, 2}, {5, 1}, {6, 1}, {7, 1}, {8, 1}};
  for (auto [kind, n] : kinds) {
    p.set_int("kurage" + std::to_string(kind) + "_1_pn", 2);
    p.set_int("tomo" + std::to_string(kind), n);
  }
}

}  // namespace bench
