#include "app/game_run.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "content/game_content.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/morvo_network.h"
#include "platform/notifications.h"
#include "platform/prefs_store.h"

#ifndef OARFISH_VERSION
#define OARFISH_VERSION "dev"
#endif

namespace app {

const char* version() { return OARFISH_VERSION; }

namespace {

std::atomic<bool> terminate_requested{false};
extern "C" void on_terminate_signal(int) { terminate_requested = true; }

void print_scene(const eng::Engine& e) {
  for (auto& o : e.objects()) {
    if (!o->born() || o->destroying()) continue;
    const eng::vec3 p = o->transform.position();
    nlohmann::json j = {{"name", o->name},
                        {"tag", o->tag},
                        {"active", o->active_in_hierarchy()},
                        {"position", {p.x, p.y, p.z}},
                        {"scale", o->transform.lossy_scale().x}};
    std::fputs((j.dump() + "\n").c_str(), stdout);
  }
}

}  // namespace

int run_game(const Options& o) {
  const bool simulated = o.headless;
  const std::filesystem::path save_dir = o.save_dir.empty() ? default_save_dir() : o.save_dir;

  std::signal(SIGTERM, on_terminate_signal);
  std::signal(SIGINT, on_terminate_signal);

  // Platform services.
  auto prefs = eng::PrefsStore::open(save_dir);
  if (!prefs) {
    eng::log_error("app", "cannot open the saved game in {}", save_dir.string());
    return 1;
  }
  eng::Device device(simulated ? eng::ClockMode::Simulated : eng::ClockMode::Real, o.clock_offset);
  if (!o.lang.empty()) device.set_language_override(o.lang);
  eng::NotificationService notifications(save_dir);
  eng::MorvoNetwork morvo(eng::MorvoConfig{}, [&device] { return device.internet_reachable(); });

  eng::Engine e;
  e.set_headless(o.headless);
  e.set_screen_size({float(o.width), float(o.height)});
  if (o.seed_given) e.random().seed(o.seed);
  e.services().prefs = prefs.get();
  e.services().device = &device;
  e.services().notifications = &notifications;
  e.services().morvo = &morvo;
  morvo.set_event_sink([&e](const std::string& receiver, const std::string& ev) {
    if (eng::GameObject* r = e.find(receiver)) e.send_message(*r, "onMorvoEventReceived", ev);
  });

  content::register_game(e);
  const std::string first = o.scene.empty() ? content::first_scene : o.scene;
  if (!e.has_scene(first)) {
    eng::log_error("app", "no scene named \"{}\"", first);
    return 2;
  }
  content::boot(e, first);

  // The loop. Headless runs step simulated time as fast as they can; the wall clock
  // moves with it, so a run is a pure function of its saved data, seed and script.
  bool suspended = false;
  long iterations = 0;
  auto last = std::chrono::steady_clock::now();
  while (!e.quit_requested() && !terminate_requested) {
    if (o.frames >= 0 && iterations >= o.frames) break;
    ++iterations;
    double elapsed = o.frame_time;
    if (!simulated) {
      const auto now = std::chrono::steady_clock::now();
      elapsed = std::chrono::duration<double>(now - last).count();
      last = now;
    } else {
      device.advance(o.frame_time);
    }
    if (suspended) continue;
    e.frame(elapsed);
    if (!simulated) {
      // Cap the frame rate at the target.
      const double budget = 1.0 / std::max(1, device.target_frame_rate);
      const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - last).count();
      if (spent < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
    }
  }

  e.application_quit();
  prefs->commit();
  if (o.dump_prefs) std::fputs(prefs->dump_json_lines().c_str(), stdout);
  if (o.dump_scene) print_scene(e);
  if (o.dump_notifications) std::fputs(notifications.dump_json_lines().c_str(), stdout);
  std::fflush(stdout);
  return 0;
}

}  // namespace app
