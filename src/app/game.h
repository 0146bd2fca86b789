// One run of the game, owned in one place: the saved data, the device, the reminders, the ad
// network and the engine, wired together, with the frame modules installed and the game's
// behaviours and scenes registered. The program, the tests and the benchmarks all make their
// game this way; only the config differs.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "content/game_content.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/morvo_network.h"
#include "platform/notifications.h"
#include "platform/prefs_store.h"
#include "platform/renderer.h"
#include "platform/user_scheduler.h"
#include "platform/vistel_simulated.h"

namespace app {

struct GameConfig {
  // The saved data (prefs.sqlite3) and the reminders' schedule live in this folder; empty:
  // both are kept in memory only.
  std::filesystem::path save_dir;
  // The saved data to use instead of opening the store in save_dir (a test's prepared store).
  std::unique_ptr<eng::PrefsStore> store;
  // Simulated: the wall clock starts at the real local time and then moves only by frame().
  eng::ClockMode clock = eng::ClockMode::Simulated;
  double clock_offset = 0;        // seconds added to the wall clock
  std::string language;           // "ja" or "en"; empty: the system's language
  std::optional<bool> reachable;  // internet reachability; none: the network interfaces say
  bool headless = true;           // no window, as the engine reports it
  bool audio_device = false;      // play on a real sound device (the music is made in the background)
  // Live SDL input, under the script's pointer (it goes to the first engine only).
  std::unique_ptr<eng::SdlInput> live_input;
  // Draw with GL into the current context (a window's); none: nothing is drawn.
  std::optional<eng::RendererConfig> renderer;
  std::optional<std::uint64_t> seed;  // of the engine's random generator; none: its default
  // The desktop's scheduler that the reminders still pending at the close are handed to (and
  // taken back from at the next start). None: they stay in the reminders' file only. Only the
  // program run by a player (a window, no script, no --frames) gives the real one; tests give a recording
  // one, so no test ever schedules anything on the machine it runs on.
  std::unique_ptr<eng::UserScheduler> user_scheduler;
};

class Game {
 public:
  // Opens the saved data, makes the services and the first engine. Null (logged) when the
  // saved game cannot be opened.
  static std::unique_ptr<Game> create(GameConfig config);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  eng::Engine& engine() { return *engine_; }
  eng::PrefsStore& prefs() { return *prefs_; }
  eng::Device& device() { return device_; }
  eng::NotificationService& notifications() { return notifications_; }
  eng::MorvoNetwork& morvo() { return morvo_; }
  eng::SimulatedVistelSdk& vistel() { return vistel_; }
  // The engine's input module, which script events are fed to.
  eng::ScriptInput& input() { return *input_; }
  // The desktop scheduler the reminders are handed to, if any.
  eng::UserScheduler* user_scheduler() { return config_.user_scheduler.get(); }

  // Starts the run in `scene` (a registered one): the game-state object, then the scene.
  void boot(const std::string& scene = content::first_scene);
  // The simulated wall clock moves by `seconds` (the real one moves by itself), then one frame
  // of `seconds` runs.
  void frame(double seconds);
  // The orderly close: on_application_quit everywhere, then the store commits, then the
  // reminders still pending are handed to the desktop's scheduler (when there is one).
  void close();
  // Drops the engine (without a close) for a fresh one on the same services, which keep their
  // state: the device its clock, the reminders their schedule, the ad network its ads. With a
  // `store`, that store is the saved data from now on.
  void make_engine(std::unique_ptr<eng::PrefsStore> store = nullptr);
  // close(), then make_engine(): the next launch, as a test sees it.
  void relaunch();

 private:
  Game(GameConfig config, std::unique_ptr<eng::PrefsStore> store);
  void deliver_ad_event(const std::string& receiver, const std::string& event);

  GameConfig config_;  // every engine is made from it; its store and live input are taken once
  std::unique_ptr<eng::PrefsStore> prefs_;
  eng::Device device_;
  eng::NotificationService notifications_;
  eng::MorvoNetwork morvo_;
  eng::SimulatedVistelSdk vistel_;
  eng::ChildReaper reaper_;
  std::unique_ptr<eng::Engine> engine_;  // last: it goes before the services it uses
  eng::ScriptInput* input_ = nullptr;
};

}  // namespace app
