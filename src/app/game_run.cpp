#include "app/game_run.h"

#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>
#include <utility>

#include "app/game.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/png_write.h"
#include "platform/render_components.h"
#include "platform/script.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/window.h"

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
    const eng::vec3 r = o->transform.euler_angles();  // degrees, applied Z, then X, then Y
    nlohmann::json j = {{"name", o->name},
                        {"tag", o->tag},
                        {"active", o->active_in_hierarchy()},
                        {"position", {p.x, p.y, p.z}},
                        {"scale", o->transform.lossy_scale().x},
                        {"rotation", {r.x, r.y, r.z}}};
    if (const auto* l = o->get<eng::Label>())
      j["text"] = l->text;
    else if (const auto* t = o->get<eng::TextMesh>())
      j["text"] = t->text;
    std::fputs((j.dump() + "\n").c_str(), stdout);
  }
}

bool write_screenshot(eng::Engine& e, const std::filesystem::path& file) {
  eng::Texture frame;
  if (!e.modules().render || !e.modules().render->read_pixels(frame)) {
    eng::log_warn("app", "no picture to write to {}: screenshots need --offscreen or a window", file.string());
    return false;
  }
  if (!eng::write_png(file, frame)) {
    eng::log_error("app", "cannot write the screenshot {}", file.string());
    return false;
  }
  eng::log_info("app", "screenshot written to {}", file.string());
  return true;
}

// Where the run will write `file` (a recording, a screenshot): empty when it can, else why not.
// Checked before anything is touched, so a mistyped path stops the run at once.
std::string cannot_write(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(file, ec)) return file.string() + " is a folder";
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  if (!fs::is_directory(folder, ec)) return "the folder " + folder.string() + " does not exist";
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return "cannot write in the folder " + folder.string();
  if (fs::exists(file, ec) && ::access(file.c_str(), W_OK) != 0) return file.string() + " is not writable";
  return {};
}

// The scenes a run can start in, for the message about a mistyped one.
std::string scene_list(const eng::Engine& registered) {
  std::string out;
  for (const std::string& name : registered.scene_names()) out += (out.empty() ? "" : ", ") + name;
  return out;
}

}  // namespace

int run_game(const Options& o) {
  const auto launched = std::chrono::steady_clock::now();
  // Headless runs, and offscreen runs given a frame time, step simulated time frame by frame,
  // so a scripted screenshot repeats pixel for pixel.
  const bool simulated = o.headless || (o.offscreen && o.frame_time_given);
  const std::filesystem::path save_dir = o.save_dir.empty() ? default_save_dir() : o.save_dir;

  // Everything the arguments name is checked before the run touches anything: no window, no
  // save folder, no file is made for a run that cannot go ahead.
  const auto refuse = [](const std::string& why) {
    std::fprintf(stderr, "oarfish: %s\n", why.c_str());
    return 2;
  };
  if (!o.scene.empty()) {
    eng::Engine registered;  // a bare engine: only the names are wanted
    content::register_game(registered);
    if (!registered.has_scene(o.scene))
      return refuse("no scene named \"" + o.scene + "\" (scenes: " + scene_list(registered) + ")");
  }
  if (!o.screenshot.empty() && o.headless)
    return refuse("--screenshot needs a picture: use it with --offscreen or a window, not --headless");
  for (const auto& [option, file] : {std::pair{"--record", &o.record}, std::pair{"--screenshot", &o.screenshot}})
    if (!file->empty())
      if (const std::string why = cannot_write(*file); !why.empty()) return refuse(std::string(option) + ": " + why);

  // The script is read before anything else, so a bad line stops the run before its first frame.
  std::optional<eng::Script> script;
  if (!o.script.empty()) {
    std::string err;
    script = eng::load_script(o.script, err);
    if (!script) {
      std::fprintf(stderr, "oarfish: %s\n", err.c_str());
      return 2;
    }
  }

  // The window (or an offscreen surface) before the saved game is touched, so a machine
  // without a display fails cleanly.
  std::unique_ptr<eng::Window> window;
  const auto no_display = [](const std::string& why) {
    std::fprintf(stderr, "oarfish: %s; to run without one use --offscreen --screenshot FILE or --headless\n",
                 why.c_str());
    return 1;
  };
#ifdef __linux__
  // On the desktop, say so plainly before the video layer goes looking (and printing) itself.
  if (!o.headless && !o.offscreen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    return no_display("cannot open a display (no X11 or Wayland server found)");
#endif
  if (!o.headless) {
    eng::FontSystem::start_loading();  // the fonts open while the window and GL start
    std::string err;
    eng::WindowConfig wc;
    wc.width = o.width;
    wc.height = o.height;
    wc.fullscreen = o.fullscreen;
    wc.offscreen = o.offscreen;
    window = eng::Window::create(wc, &err);
    if (!window) return no_display(err);
  }

  std::signal(SIGTERM, on_terminate_signal);
  std::signal(SIGINT, on_terminate_signal);

  GameConfig config;
  config.save_dir = save_dir;
  config.clock = simulated ? eng::ClockMode::Simulated : eng::ClockMode::Real;
  config.clock_offset = o.clock_offset;
  config.language = o.lang;
  // Japanese texts drawn without a font that has them would be rows of boxes: English then.
  if (window) {
    const bool japanese =
        o.lang == "ja" ||
        (o.lang.empty() && eng::language_from_environment([](const char* n) { return std::getenv(n); }) == "Japanese");
    if (japanese && !eng::FontSystem::instance().draws_japanese()) {
      eng::log_warn("text",
                    "no installed font draws Japanese; showing the English texts (a CJK font such as "
                    "fonts-noto-cjk brings the Japanese ones)");
      config.language = "en";
    }
  }
  config.headless = o.headless;
  config.audio_device = window && !o.offscreen;
  // Seed: the command line, else the script's, else a fresh one (recorded for replays).
  std::uint64_t seed = o.seed;
  if (!o.seed_given) seed = script && script->seed ? *script->seed : std::random_device{}();
  config.seed = seed;
  eng::SdlInput* live_input = nullptr;
  if (window) {
    config.live_input = std::make_unique<eng::SdlInput>();
    live_input = config.live_input.get();
    live_input->set_window(window->sdl_window());
    config.renderer.emplace();
    if (o.offscreen) config.renderer->msaa_samples = 0;  // the software renderer pays dearly for multisampling
  }
  const std::unique_ptr<Game> game = Game::create(std::move(config));
  if (!game) return 1;
  eng::Engine& e = game->engine();
  eng::Device& device = game->device();
  eng::ScriptInput& input = game->input();
  auto* ui = dynamic_cast<eng::UiSystem*>(e.modules().ui.get());
  auto screen = [&] { return window ? window->drawable_size() : eng::vec2(float(o.width), float(o.height)); };
  e.set_screen_size(screen());

  std::unique_ptr<eng::ScriptRecorder> recorder;
  if (!o.record.empty()) {
    recorder = std::make_unique<eng::ScriptRecorder>(device.now(), seed, o.record);
    if (!recorder->ok()) {
      std::fprintf(stderr, "oarfish: --record: cannot write %s\n", o.record.c_str());
      return 1;
    }
  }

  game->boot(o.scene.empty() ? content::first_scene : o.scene);

  int status = 0;  // 1 when the screenshot asked for could not be written
  bool suspended = false;
  long iterations = 0;
  double run_time = 0;  // unscaled frame time since the first frame
  auto last = std::chrono::steady_clock::now();
  // `from_script`: the script's own line is recorded already, with every other scripted action.
  auto suspend = [&](bool on, bool from_script) {
    if (on == suspended) return;
    suspended = on;
    e.application_pause(on);
    if (recorder && !from_script) recorder->record_line(run_time, on ? "suspend" : "resume");
  };

  // Closing the window or a SIGTERM is a player leaving: on a phone the app is always sent to
  // the background (which saves and schedules the reminders) before it is closed. The end of
  // --frames and a script's quit stay a plain orderly close, so scripted runs keep their dumps.
  const auto leave_and_quit = [&] {
    suspend(true, false);
    e.request_quit();
    if (recorder) recorder->record_line(run_time, "quit");
  };

  while (!e.quit_requested() && !terminate_requested) {
    if (o.frames >= 0 && iterations >= o.frames) break;
    ++iterations;

    if (window) {
      window->poll(
          [&](eng::AppLife l) {
            if (l == eng::AppLife::quit) {
              leave_and_quit();
            } else {
              suspend(l == eng::AppLife::suspend, false);
            }
          },
          [&](const SDL_Event& ev) {
            if (live_input) live_input->handle_event(ev);
            if (ui) ui->handle_event(e, ev);
          });
      e.set_screen_size(screen());
    }

    // Script actions due at the start of this frame, in file order.
    std::vector<std::filesystem::path> screenshots;
    if (script) {
      for (const eng::ScriptEvent& ev : script->due(run_time)) {
        if (recorder && !ev.is_pointer()) recorder->record_line(run_time, ev.action_text());
        switch (ev.action) {
          case eng::ScriptAction::tap:
          case eng::ScriptAction::press:
          case eng::ScriptAction::move:
          case eng::ScriptAction::release:
            input.feed(ev);
            break;
          case eng::ScriptAction::click:
            if (!ui || !ui->click_by_name(e, ev.text))
              eng::log_warn("script", "line {}: no shown control named \"{}\"", ev.line, eng::printable(ev.text));
            break;
          case eng::ScriptAction::type:
            if (ui) ui->type_text(e, ev.text);
            break;
          case eng::ScriptAction::suspend:
            suspend(true, true);
            break;
          case eng::ScriptAction::resume:
            suspend(false, true);
            break;
          case eng::ScriptAction::clock_add:
            device.advance_clock(ev.seconds);
            break;
          case eng::ScriptAction::clock_set:
            device.set_clock(ev.ticks);
            break;
          case eng::ScriptAction::screenshot:
            screenshots.emplace_back(ev.text);
            break;
          case eng::ScriptAction::quit:
            e.request_quit();
            break;
        }
      }
    }

    double elapsed = o.frame_time;
    if (!simulated) {
      const auto now = std::chrono::steady_clock::now();
      elapsed = std::chrono::duration<double>(now - last).count();
      last = now;
    } else {
      device.advance(o.frame_time);
    }
    run_time += elapsed;

    if (suspended) {
      // As on a phone: no frames while in the background; the desktop game sleeps. Reminders
      // that fall due meanwhile are shown at their time, as the phone would show them.
      game->notifications().deliver_due(device.now());
      if (!simulated) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }

    e.frame(elapsed);
    if (recorder) recorder->record_pointer(e.input(), run_time - elapsed, e.screen_size());
    for (const auto& file : screenshots) write_screenshot(e, file);
    const bool last_frame = (o.frames >= 0 && iterations >= o.frames) || e.quit_requested() || terminate_requested;
    if (last_frame && !o.screenshot.empty() && !write_screenshot(e, o.screenshot)) status = 1;
    if (window) {
      window->swap();
      if (iterations == 1)
        eng::log_info("app", "first frame presented after {:.1f} ms",
                      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launched).count());
    }

    if (!simulated && !o.offscreen) {
      const double budget = 1.0 / std::max(1, device.target_frame_rate);
      const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - last).count();
      if (spent < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
    }
  }

  if (terminate_requested && !e.quit_requested()) leave_and_quit();
  game->close();
  if (o.dump_prefs) std::fputs(game->prefs().dump_json_lines().c_str(), stdout);
  if (o.dump_scene) print_scene(e);
  if (o.dump_notifications) std::fputs(game->notifications().dump_json_lines().c_str(), stdout);
  std::fflush(stdout);
  return status;
}

}  // namespace app
