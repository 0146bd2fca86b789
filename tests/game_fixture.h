// A headless game for tests, made as the program makes it (app::Game): real engine, real
// SQLite store (in memory or in a folder), simulated wall clock, reminders kept in memory,
// the simulated second ad network.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game.h"
#include "platform/log.h"
#include "platform/script.h"
#include "platform/timestamp.h"
#include "state/score.h"

struct GameHarness {
  std::unique_ptr<app::Game> game;
  // The game's services; `prefs` and `engine` change with make_engine() and relaunch().
  eng::PrefsStore* prefs = nullptr;
  eng::Device& device;
  eng::NotificationService& notifications;
  eng::MorvoNetwork& morvo;
  eng::Engine* engine = nullptr;
  eng::ScriptInput* input = nullptr;
  double frame_time = 1.0 / 60;

  explicit GameHarness(std::unique_ptr<eng::PrefsStore> store = eng::PrefsStore::in_memory(),
                       const std::string& lang = "en")
      : game(make_game(std::move(store), lang)),
        device(game->device()),
        notifications(game->notifications()),
        morvo(game->morvo()) {
    follow();
  }

  // A fresh engine on the same services (no close); with a `store`, on that saved data.
  void make_engine(std::unique_ptr<eng::PrefsStore> store = nullptr) {
    game->make_engine(std::move(store));
    follow();
  }

  // Pointer input as a script would give it: pixels from the top left of a 1280x720 screen.
  void pointer(eng::ScriptAction a, float x, float y) {
    eng::ScriptEvent ev;
    ev.action = a;
    ev.x = x;
    ev.y = y;
    input->feed(ev);
  }

  // Starts the game in `scene` as the app does.
  void boot(const std::string& scene = content::first_scene) { game->boot(scene); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) game->frame(frame_time);
  }
  // Runs frames covering `seconds` of simulated time.
  void run_for(double seconds) { frames(int(seconds / frame_time + 0.5)); }

  // An orderly close, then a new engine on the same store: the next launch.
  void relaunch() {
    game->relaunch();
    follow();
  }

  score& state() {
    score* s = find_score(*engine);
    EXPECT_NE(s, nullptr);
    return *s;
  }
  eng::Ticks now() const { return device.now(); }
  static eng::Ticks hours(double h) { return eng::Ticks(h * 3600.0 * eng::ticks_per_second); }

 private:
  static std::unique_ptr<app::Game> make_game(std::unique_ptr<eng::PrefsStore> store, const std::string& lang) {
    eng::set_log_quiet(true);
    app::GameConfig c;
    c.store = std::move(store);
    c.language = lang;
    c.reachable = true;
    auto g = app::Game::create(std::move(c));
    EXPECT_TRUE(g);
    return g;
  }
  void follow() {
    prefs = &game->prefs();
    engine = &game->engine();
    input = &game->input();
  }
};
