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
#include <unordered_map>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/game.h"
#include "platform/device.h"
#include "platform/frame_signature.h"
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
  // Shown UI objects also give their box on screen: drawable pixels from the top left, as a
  // script's taps are given, [left, top, right, bottom].
  const eng::UiLayout ui = eng::compute_ui_layout(e);
  std::unordered_map<const eng::GameObject*, eng::Rect2> rects;
  for (const eng::UiItem& it : ui.items) rects.emplace(it.obj, it.rect);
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
    if (auto r = rects.find(o.get()); r != rects.end())
      j["rect"] = {r->second.min.x, ui.screen.y - r->second.max.y, r->second.max.x, ui.screen.y - r->second.min.y};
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

// One run of the game, from its checks to its dumps. start() checks the arguments and sets
// everything up; step() is one turn of the loop (one frame, or a look at the clock while in
// the background), called over and over by the desktop's loop below and once per display
// frame by the browser's; finish() closes the game and writes the dumps.
class Run {
 public:
  enum class Turn { over, drew, asleep };

  explicit Run(const Options& o) : o(o) {}
  // -1 when the run can go ahead, else the exit status it ends with.
  int start();
  Turn step();
  int finish();

  // Frames a second: the game's target, or the display's refresh rate when that is lower (a
  // frame the display cannot show is work for nothing).
  int frame_rate() const {
    const int target = std::max(1, game->device().target_frame_rate);
    return display_hz > 0 && display_hz < target ? display_hz : target;
  }
  // Seconds of the frame budget left since the last turn began; how long a desktop run sleeps.
  double budget_left() const {
    const double budget = 1.0 / frame_rate();
    return budget - std::chrono::duration<double>(std::chrono::steady_clock::now() - last).count();
  }
  bool simulated() const { return simulated_; }
  // Whether the desktop's loop sleeps out the frame budget: a window on a display does; an
  // offscreen run runs flat out, unless it is asked to behave as a window would.
  bool paced() const { return !simulated_ && window && (!o.offscreen || offscreen_idle != OffscreenIdle::none); }
  bool in_background() const { return suspended; }
  // The next turn's frame time counts from now (a page's frames stop while it is hidden).
  void restart_frame_clock() { last = std::chrono::steady_clock::now(); }

 private:
  void suspend(bool on, bool from_script);
  void leave_and_quit();
  void read_refresh_rate();
  eng::vec2 screen() const { return window ? window->drawable_size() : eng::vec2(float(o.width), float(o.height)); }

  const Options o;
  const std::chrono::steady_clock::time_point launched = std::chrono::steady_clock::now();
  // Headless runs, and offscreen runs given a frame time, step simulated time frame by frame,
  // so a scripted screenshot repeats pixel for pixel.
  const bool simulated_ = o.headless || (o.offscreen && o.frame_time_given);
  std::optional<eng::Script> script;
  std::unique_ptr<eng::Window> window;
  const std::filesystem::path window_state_file = eng::window_state_file([](const char* n) { return std::getenv(n); });
  std::unique_ptr<Game> game;
  eng::SdlInput* live_input = nullptr;
  eng::UiSystem* ui = nullptr;
  std::unique_ptr<eng::ScriptRecorder> recorder;
  int status = 0;  // 1 when the screenshot asked for could not be written
  bool suspended = false;
  long iterations = 0;
  double run_time = 0;  // unscaled frame time since the first frame

  // An offscreen run is paced, and leaves out its still frames, as a window would when
  // OARFISH_OFFSCREEN_IDLE is "pace" or "skip": a way to measure what a windowed run costs
  // on a machine without a display. Not for players, so not on the command line.
  enum class OffscreenIdle { none, pace, skip };
  const OffscreenIdle offscreen_idle = [] {
    const char* v = std::getenv("OARFISH_OFFSCREEN_IDLE");
    const std::string s = v ? v : "";
    return s == "skip" ? OffscreenIdle::skip : s == "pace" ? OffscreenIdle::pace : OffscreenIdle::none;
  }();
  // Leaves out the frames that would show what the window shows already; only on a run
  // whose every frame need not be drawn (see start()).
  eng::StillFrameSkipper* skipper = nullptr;
  int display_hz = 0;  // the display's refresh rate, 0 unknown
  std::chrono::steady_clock::time_point display_hz_read{};
  std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
};

int Run::start() {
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
    if (!o.offscreen) {
      // A window on a display opens as the last one closed, unless the command line says otherwise.
      const eng::WindowState ws = eng::starting_window_state(
          eng::read_window_state(window_state_file),
          o.size_given ? std::optional(std::pair(o.width, o.height)) : std::nullopt, o.fullscreen);
      wc.width = ws.width;
      wc.height = ws.height;
      wc.fullscreen = ws.fullscreen;
    }
    window = eng::Window::create(wc, &err);
    if (!window) return no_display(err);
  }

  std::signal(SIGTERM, on_terminate_signal);
  std::signal(SIGINT, on_terminate_signal);

  GameConfig config;
  config.save_dir = save_dir;
  config.clock = simulated_ ? eng::ClockMode::Simulated : eng::ClockMode::Real;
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
                    "fonts-vlgothic brings the Japanese ones)");
      config.language = "en";
    }
  }
  config.headless = o.headless;
  // Only a player's run (a window, no script, no frame count) hands reminders to the desktop's
  // scheduler: no test or scripted run ever schedules anything on the machine it runs on.
  if (window && !o.offscreen && !script && o.frames < 0)
    config.user_scheduler = std::make_unique<eng::SystemdUserScheduler>();
  config.audio_device = window && !o.offscreen;
  // Seed: the command line, else the script's, else a fresh one (recorded for replays).
  std::uint64_t seed = o.seed;
  if (!o.seed_given) seed = script && script->seed ? *script->seed : std::random_device{}();
  config.seed = seed;
  if (window) {
    config.live_input = std::make_unique<eng::SdlInput>();
    live_input = config.live_input.get();
    live_input->set_window(window->sdl_window());
    config.renderer.emplace();
    if (o.offscreen) config.renderer->msaa_samples = 0;  // the software renderer pays dearly for multisampling
  }
  game = Game::create(std::move(config));
  if (!game) return 1;
  eng::Engine& e = game->engine();
  ui = dynamic_cast<eng::UiSystem*>(e.modules().ui.get());
  e.set_screen_size(screen());

  // A player's window draws a frame only when it would differ from the one on screen. Runs
  // that read their frames back (a screenshot at the end, a recording) and offscreen runs (the
  // tests and benchmarks count on every frame drawing) draw them all. A script's screenshots
  // and the last of --frames are drawn whatever their signature says (see step()).
#ifdef __EMSCRIPTEN__
  // The page's canvas is left to the browser's own presenting: every frame is drawn there.
  const bool skip = false;
#else
  const bool skip = window && !simulated_ && (!o.offscreen || offscreen_idle == OffscreenIdle::skip) &&
                    o.screenshot.empty() && o.record.empty();
#endif
  if (skip && e.modules().render) {
    auto s = std::make_unique<eng::StillFrameSkipper>(std::move(e.modules().render));
    s->set_skipping(true);
    skipper = s.get();
    e.modules().render = std::move(s);
  }
  if (paced()) read_refresh_rate();

  if (!o.record.empty()) {
    recorder = std::make_unique<eng::ScriptRecorder>(game->device().now(), seed, o.record);
    if (!recorder->ok()) {
      std::fprintf(stderr, "oarfish: --record: cannot write %s\n", o.record.c_str());
      return 1;
    }
  }

  game->boot(o.scene.empty() ? content::first_scene : o.scene);
  last = std::chrono::steady_clock::now();
  return -1;
}

void Run::read_refresh_rate() {
  display_hz_read = std::chrono::steady_clock::now();
  const int hz = window->refresh_rate();
  if (hz == display_hz) return;
  display_hz = hz;
  const int target = game->device().target_frame_rate;
  if (hz > 0 && hz < target)
    eng::log_info("app", "{} frames a second, the display's refresh rate (the game's is {})", hz, target);
  else
    eng::log_info("app", "{} frames a second", std::max(1, target));
}

// `from_script`: the script's own line is recorded already, with every other scripted action.
void Run::suspend(bool on, bool from_script) {
  if (on == suspended) return;
  suspended = on;
  if (!on && skipper) skipper->force_draw();  // the window may have lost its picture meanwhile
  game->engine().application_pause(on);
  if (recorder && !from_script) recorder->record_line(run_time, on ? "suspend" : "resume");
}

// Closing the window or a SIGTERM is a player leaving: on a phone the app is always sent to
// the background (which saves and schedules the reminders) before it is closed. The end of
// --frames and a script's quit stay a plain orderly close, so scripted runs keep their dumps.
void Run::leave_and_quit() {
  suspend(true, false);
  game->engine().request_quit();
  if (recorder) recorder->record_line(run_time, "quit");
}

Run::Turn Run::step() {
  eng::Engine& e = game->engine();
  eng::Device& device = game->device();
  if (e.quit_requested() || terminate_requested) return Turn::over;
  if (o.frames >= 0 && iterations >= o.frames) return Turn::over;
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
          if (ev.type == SDL_WINDOWEVENT) {
            // Exposed, resized, shown, moved: the window's picture may need drawing again.
            if (skipper) skipper->force_draw();
            if (ev.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED && paced()) read_refresh_rate();
          }
        });
    e.set_screen_size(screen());
    // A display's rate can also change under the window (a new mode): looked at now and then.
    if (paced() && std::chrono::steady_clock::now() - display_hz_read > std::chrono::seconds(5)) read_refresh_rate();
  }

  // Script actions due at the start of this frame, in file order.
  std::vector<std::filesystem::path> screenshots;
  if (script) {
    for (const eng::ScriptEvent& ev : script->due(run_time)) {
      if (recorder && !ev.is_input()) recorder->record_line(run_time, ev.action_text());
      switch (ev.action) {
        case eng::ScriptAction::tap:
        case eng::ScriptAction::press:
        case eng::ScriptAction::move:
        case eng::ScriptAction::release:
        case eng::ScriptAction::key:
          game->input().feed(ev);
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
  if (!simulated_) {
    const auto now = std::chrono::steady_clock::now();
    elapsed = std::chrono::duration<double>(now - last).count();
    last = now;
  } else {
    device.advance(o.frame_time);
  }
  run_time += elapsed;

  if (suspended) {
    // As on a phone: no frames while in the background. Reminders that fall due meanwhile are
    // shown at their time, as the phone would show them.
    game->notifications().deliver_due(device.now());
    return Turn::asleep;
  }

  // A frame whose picture is read back, and the run's last, are always drawn.
  if (skipper && (!screenshots.empty() || (o.frames >= 0 && iterations >= o.frames))) skipper->force_draw();
  e.frame(elapsed);
  if (recorder) recorder->record_input(e.input(), run_time - elapsed, e.screen_size());
  for (const auto& file : screenshots) write_screenshot(e, file);
  const bool last_frame = (o.frames >= 0 && iterations >= o.frames) || e.quit_requested() || terminate_requested;
  if (last_frame && !o.screenshot.empty() && !write_screenshot(e, o.screenshot)) status = 1;
  if (window && (!skipper || skipper->drew())) {
    window->swap();
    if (iterations == 1)
      eng::log_info("app", "first frame presented after {:.1f} ms",
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launched).count());
  }
  return Turn::drew;
}

int Run::finish() {
  eng::Engine& e = game->engine();
  if (terminate_requested && !e.quit_requested()) leave_and_quit();
  game->close();
  if (skipper)
    eng::log_info("app", "{} frames drawn, {} left out as the same as the one shown", skipper->frames_drawn(),
                  skipper->frames_skipped());
  if (window && !o.offscreen) eng::write_window_state(window_state_file, window->state());
  if (o.dump_prefs) std::fputs(game->prefs().dump_json_lines().c_str(), stdout);
  if (o.dump_scene) print_scene(e);
  if (o.dump_notifications) std::fputs(game->notifications().dump_json_lines().c_str(), stdout);
  std::fflush(stdout);
  return status;
}

#ifdef __EMSCRIPTEN__
Run* browser_run = nullptr;  // the run the page drives, until it ends

void end_browser_run() {
  emscripten_cancel_main_loop();
  const int status = browser_run->finish();
  delete browser_run;
  browser_run = nullptr;
  eng::log_info("app", "the game has ended (status {})", status);
}

// The browser calls this once per display frame. A frame comes only when the game's frame
// budget has passed (a 120 Hz phone still runs a 60 frames-a-second game at 60), less a little
// so a frame that lands just early is not put off a whole display frame.
void browser_frame(void*) {
  if (!browser_run) return;
  // Back from hidden: the time away is the wall clock's business, not one long frame's.
  if (browser_run->in_background())
    browser_run->restart_frame_clock();
  else if (!browser_run->simulated() && browser_run->budget_left() > 0.004)
    return;
  if (browser_run->step() == Run::Turn::over) end_browser_run();
}
#endif

}  // namespace

int run_game(const Options& o) {
#ifdef __EMSCRIPTEN__
  // The page must return to the browser between frames: the run lives on past this call and
  // the browser's frame callback drives it.
  auto run = std::make_unique<Run>(o);
  if (const int refused = run->start(); refused >= 0) return refused;
  browser_run = run.release();
  emscripten_set_main_loop_arg(browser_frame, nullptr, 0, false);
  return 0;
#else
  Run run(o);
  if (const int refused = run.start(); refused >= 0) return refused;
  for (;;) {
    const Run::Turn turn = run.step();
    if (turn == Run::Turn::over) break;
    if (run.simulated()) continue;
    if (turn == Run::Turn::asleep) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the desktop game sleeps in the background
    } else if (run.paced()) {
      if (const double left = run.budget_left(); left > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(left));
    }
  }
  return run.finish();
#endif
}

}  // namespace app

#ifdef __EMSCRIPTEN__
// The page calls this when it is hidden: a hidden page gets no frames, so one turn is run at
// once, which takes the game to the background (and saves it) as a phone's app would be.
extern "C" EMSCRIPTEN_KEEPALIVE void oarfish_web_turn() {
  if (app::browser_run && app::browser_run->step() == app::Run::Turn::over) app::end_browser_run();
}
#endif
