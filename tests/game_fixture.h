// A headless game for tests: real engine, real SQLite store (in memory or in a folder),
// simulated wall clock, reminders kept in memory, the simulated second ad network.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/game_content.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/morvo_network.h"
#include "platform/notifications.h"
#include "platform/prefs_store.h"
#include "platform/script.h"
#include "platform/timestamp.h"
#include "state/score.h"

struct GameHarness {
  std::unique_ptr<eng::PrefsStore> prefs;
  eng::Device device{eng::ClockMode::Simulated};
  eng::NotificationService notifications{std::filesystem::path()};
  eng::MorvoNetwork morvo{eng::MorvoConfig{}};
  std::unique_ptr<eng::Engine> engine;
  eng::ScriptInput* input = nullptr;
  double frame_time = 1.0 / 60;

  explicit GameHarness(std::unique_ptr<eng::PrefsStore> store = eng::PrefsStore::in_memory(),
                       const std::string& lang = "en") {
    eng::set_log_quiet(true);
    prefs = std::move(store);
    device.set_language_override(lang);
    device.set_reachability_override(true);
    make_engine();
  }

  void make_engine() {
    engine = std::make_unique<eng::Engine>();
    engine->services().prefs = prefs.get();
    engine->services().device = &device;
    engine->services().notifications = &notifications;
    engine->services().morvo = &morvo;
    morvo.set_event_sink([this](const std::string& receiver, const std::string& ev) {
      if (eng::GameObject* r = engine->find(receiver)) engine->send_message(*r, "onMorvoEventReceived", ev);
    });
    input = &content::install_modules(*engine, false);
    content::register_game(*engine);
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
  void boot(const std::string& scene = content::first_scene) { content::boot(*engine, scene); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      device.advance(frame_time);
      engine->frame(frame_time);
    }
  }
  // Runs frames covering `seconds` of simulated time.
  void run_for(double seconds) { frames(int(seconds / frame_time + 0.5)); }

  // An orderly close, then a new engine on the same store: the next launch.
  void relaunch() {
    engine->application_quit();
    prefs->commit();
    make_engine();
  }

  score& state() {
    score* s = find_score(*engine);
    EXPECT_NE(s, nullptr);
    return *s;
  }
  eng::Ticks now() const { return device.now(); }
  static eng::Ticks hours(double h) { return eng::Ticks(h * 3600.0 * eng::ticks_per_second); }
};
