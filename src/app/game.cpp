#include "app/game.h"

#include "ads/VistelDemoScript.h"
#include "content/sounds/sounds.h"
#include "menus/settings.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/save_notice.h"
#include "platform/vistel_overlay.h"

namespace app {

std::unique_ptr<Game> Game::create(GameConfig config) {
  std::unique_ptr<eng::PrefsStore> store = std::move(config.store);
  if (!store) store = config.save_dir.empty() ? eng::PrefsStore::in_memory() : eng::PrefsStore::open(config.save_dir);
  if (!store) {
    eng::log_error("app", "cannot open the saved game in {}", config.save_dir.string());
    return nullptr;
  }
  return std::unique_ptr<Game>(new Game(std::move(config), std::move(store)));
}

Game::Game(GameConfig config, std::unique_ptr<eng::PrefsStore> store)
    : config_(std::move(config)),
      prefs_(std::move(store)),
      device_(config_.clock, config_.clock_offset),
      notifications_(config_.save_dir),
      morvo_(eng::MorvoConfig{}, [this] { return device_.internet_reachable(); }),
      vistel_(eng::VistelSimConfig{}, [this] { return device_.internet_reachable(); }) {
  if (!config_.language.empty()) device_.set_language_override(config_.language);
  if (config_.reachable) device_.set_reachability_override(*config_.reachable);
  // Before the first engine: its game state takes back, at wake, what an earlier run handed over.
  notifications_.set_user_scheduler(config_.user_scheduler.get());
  morvo_.set_event_sink(
      [this](const std::string& receiver, const std::string& event) { deliver_ad_event(receiver, event); });
  // The ad controller of every run asks this network, with the unit identifiers of the settings.
  VistelDemoScript::set_default_sdk(&vistel_, eng::read_vistel_units(settings_files()));
  make_engine();
}

Game::~Game() { VistelDemoScript::set_default_sdk(nullptr, {}); }

void Game::deliver_ad_event(const std::string& receiver, const std::string& event) {
  if (eng::GameObject* r = engine_->find(receiver)) engine_->send_message(*r, "onMorvoEventReceived", event);
}

void Game::make_engine(std::unique_ptr<eng::PrefsStore> store) {
  engine_.reset();  // the old engine goes first: nothing of it outlives its store
  if (store) prefs_ = std::move(store);
  engine_ = std::make_unique<eng::Engine>();
  eng::Engine& e = *engine_;
  e.set_headless(config_.headless);
  e.services().prefs = prefs_.get();
  e.services().device = &device_;
  e.services().notifications = &notifications_;
  // Step 12 of every frame, in this order: the two ad networks' events, the reminders that are
  // due; the store commits; then the finished openers and notifiers are collected.
  e.add_service(morvo_);
  e.add_service(vistel_);
  e.add_service(notifications_);
  e.add_service(reaper_);
  if (config_.seed) e.random().seed(*config_.seed);

  if (config_.renderer) {
    e.modules().render = eng::GlRenderer::create(*config_.renderer, nullptr);
    if (!e.modules().render) eng::log_error("app", "the renderer could not start; nothing will be drawn");
  }
  input_ = &content::install_modules(e, config_.audio_device, std::move(config_.live_input));
  if (auto* audio = dynamic_cast<eng::AudioSystem*>(e.modules().audio.get()); audio && audio->has_device())
    content::prepare_sounds(audio->rate());  // the music loops are made in the background
  content::register_game(e);
}

void Game::boot(const std::string& scene) {
  content::boot(*engine_, scene);
  eng::VistelOverlay::create(*engine_, vistel_);
  // The title and the tank keep the top free for it (on the tank between its points plate on
  // the left, 308 wide from the edge, and its status plate on the right, 398); the other
  // screens have their headings there.
  eng::SaveNotice::create(*engine_, {.scenes = {{.name = content::first_scene},
                                                {.name = "main_s", .clear_left = 320, .clear_right = 410}}});
}

void Game::frame(double seconds) {
  device_.advance(seconds);
  engine_->frame(seconds);
}

void Game::close() {
  engine_->application_quit();
  prefs_->commit();
  notifications_.hand_over_pending(device_.now());
}

void Game::relaunch() {
  close();
  make_engine();
}

}  // namespace app
