/*
 * Opens the SDL window with its OpenGL ES context, turns SDL events into suspend, resume and quit,
 * draws the icon in code, and keeps the window's size and fullscreen flag in a small JSON file.
 * Window::create starts the video subsystem, the window, the context and the GL functions in that
 * order, since each needs the one before, and undoes them in reverse when a step fails. poll()
 * then keeps the flags and the windowed size current, and state() hands these back in the form
 * write_window_state stores.
 */
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/gl_api.h"
#include "platform/log.h"

namespace eng {

// A sea-blue disc with a silver ribbon fish and a red crest, drawn at `size` pixels: sampled
// on a finer grid and averaged, so the thin crest rays stay even at the small sizes.
Texture draw_icon(int size) {
  Texture out;
  if (size <= 0) return out;
  // Rounded up so the fine grid is at least 256 samples across: size 64 gives k = 4 and n = 256,
  // size 48 gives k = 6 and n = 288, and from 256 upwards k is 1.
  const int k = std::max(1, (256 + size - 1) / size);  // samples a pixel across
  const int n = size * k;
  out.width = out.height = size;
  out.rgba.assign(std::size_t(size) * size * 4, 0);
  std::vector<float> sum(std::size_t(size) * size * 4, 0.0f);  // premultiplied colour, then alpha
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Sample centres mapped to -1..1 with y pointing down, so the disc is the unit circle and
      // smaller fy is nearer the top.
      const float fx = (x + 0.5f) / n * 2 - 1, fy = (y + 0.5f) / n * 2 - 1;
      const float r = std::sqrt(fx * fx + fy * fy);
      // Lighter towards the top. At fy = -1 the blue reaches 1.05, which is why the colours are
      // clamped before they are summed.
      float cr = 0.10f + 0.15f * (1 - fy), cg = 0.35f + 0.2f * (1 - fy), cb = 0.65f + 0.2f * (1 - fy);
      const float a = r <= 1.0f ? 1.0f : 0.0f;  // the rim is smoothed by the averaging
      // Body: a wavy band across the disc.
      const float wave = 0.18f * std::sin(fx * 3.2f);
      // Negative inside the band. Its half thickness shrinks from 0.12 at the left rim to 0.048 at
      // the right one.
      const float body = std::abs(fy - wave) - (0.12f * (1 - 0.6f * (fx + 1) * 0.5f));
      if (body < 0 && fx > -0.85f && fx < 0.8f) cr = cg = cb = 0.92f;
      // Crest: red rays above the head.
      if (fx > 0.35f && fx < 0.75f && fy < wave - 0.1f && fy > wave - 0.45f && std::fmod((fx + 1) * 20, 2) < 1)
        cr = 0.9f, cg = 0.15f, cb = 0.2f;
      // Integer division sends each block of k by k samples to the one output pixel it covers.
      float* p = &sum[(std::size_t(y / k) * size + std::size_t(x / k)) * 4];
      p[0] += std::clamp(cr, 0.f, 1.f) * a;
      p[1] += std::clamp(cg, 0.f, 1.f) * a;
      p[2] += std::clamp(cb, 0.f, 1.f) * a;
      p[3] += a;
    }
  for (std::size_t i = 0; i < sum.size(); i += 4) {
    const float a = sum[i + 3];
    // Dividing by the summed alpha, not by the sample count, keeps rim pixels from darkening: with
    // 4 of 16 samples inside the disc the colour stays full and the alpha becomes 64.
    for (int c = 0; c < 3; ++c) out.rgba[i + c] = a > 0 ? Uint8(std::lround(sum[i + c] / a * 255)) : 0;
    out.rgba[i + 3] = Uint8(std::lround(a / float(k * k) * 255));
  }
  return out;
}

namespace {

// The caller owns the surface and must free it; nullptr when SDL cannot make one.
SDL_Surface* make_icon() {
  const Texture t = draw_icon(64);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, t.width, t.height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  // Copied row by row because the surface's pitch may be wider than the pixels of a row.
  for (int y = 0; y < t.height; ++y)
    std::copy_n(&t.rgba[std::size_t(y) * t.width * 4], t.width * 4, static_cast<Uint8*>(s->pixels) + y * s->pitch);
  return s;
}

}  // namespace

std::filesystem::path window_state_file(const std::function<const char*(const char*)>& env) {
  // As the XDG rules say: a relative XDG_CONFIG_HOME is not to be used.
  if (const char* x = env("XDG_CONFIG_HOME"); x && *x == '/') return std::filesystem::path(x) / "oarfish/window.json";
  if (const char* h = env("HOME"); h && *h) return std::filesystem::path(h) / ".config/oarfish/window.json";
  // The empty path means there is nowhere to remember: read_window_state then finds nothing and
  // write_window_state returns false.
  return {};
}

std::optional<WindowState> read_window_state(const std::filesystem::path& file) {
  std::error_code ec;
  // A missing file is normal on a first run, so it is not logged. The error_code overload keeps a
  // failed lookup from throwing.
  if (file.empty() || !std::filesystem::exists(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Catches a file that did not open. An empty one gets past this and is turned away below, as it
  // does not parse.
  if (!in) {
    log_warn("window", "cannot read {}; the window opens at its default size", file.string());
    return std::nullopt;
  }
  // The last argument makes a syntax error yield a discarded value instead of an exception.
  const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  const auto whole = [&](const char* k) { return j.contains(k) && j[k].is_number_integer(); };
  if (j.is_discarded() || !j.is_object() || !whole("width") || !whole("height") || !j.contains("fullscreen") ||
      !j["fullscreen"].is_boolean()) {
    log_warn("window", "ignoring {}: not a window state (width, height, fullscreen)", file.string());
    return std::nullopt;
  }
  // Compared as long long before narrowing: 5000000000 would not fit an int, but here it is
  // plainly over the limit and refused.
  const auto w = j["width"].get<long long>(), h = j["height"].get<long long>();
  if (w < min_window_width || h < min_window_height || w > max_window_side || h > max_window_side) {
    log_warn("window", "ignoring {}: a window of {}x{} is outside {}x{} .. {}x{}", file.string(), w, h,
             min_window_width, min_window_height, max_window_side, max_window_side);
    return std::nullopt;
  }
  return WindowState{int(w), int(h), j["fullscreen"].get<bool>()};
}

bool write_window_state(const std::filesystem::path& file, const WindowState& state) {
  if (file.empty()) return false;
  std::error_code ec;
  // A failure here is not checked: without the folder the file below cannot be opened, and that is
  // reported.
  std::filesystem::create_directories(file.parent_path(), ec);
  // Written aside and moved over, so a crash halfway leaves the old file whole.
  const std::filesystem::path part = file.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << nlohmann::json{{"width", state.width}, {"height", state.height}, {"fullscreen", state.fullscreen}}.dump()
        << '\n';
    // Flushing brings out late errors such as a full disk before the old file is replaced. The
    // enclosing block closes the stream before the rename.
    if (!out.flush()) {
      log_warn("window", "cannot write {}; the window's size is not remembered", file.string());
      std::filesystem::remove(part, ec);
      return false;
    }
  }
  std::filesystem::rename(part, file, ec);
  if (ec) {
    log_warn("window", "cannot write {} ({}); the window's size is not remembered", file.string(), ec.message());
    std::filesystem::remove(part, ec);
    return false;
  }
  return true;
}

// A remembered 800x600 fullscreen state with a size of 1024x768 given starts as 1024x768, still
// fullscreen: the flag can turn fullscreen on but not off.
WindowState starting_window_state(const std::optional<WindowState>& remembered,
                                  const std::optional<std::pair<int, int>>& size, bool fullscreen) {
  WindowState s = remembered.value_or(WindowState{});
  if (size) {
    s.width = size->first;
    s.height = size->second;
  }
  if (fullscreen) s.fullscreen = true;
  return s;
}

std::unique_ptr<Window> Window::create(const WindowConfig& cfg, std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<Window> {
    log_error("window", "{}", why);
    if (error) *error = std::move(why);
    return nullptr;
  };
  // Must come before the video subsystem starts, because that is when SDL picks its driver.
  if (cfg.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // Minimising must not stop the game from seeing its own suspend: keep the default.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("cannot open a display (") + SDL_GetError() + ")");
  // With no display server SDL falls back to drivers that show nothing: a windowed game
  // must not run invisibly.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string drv = driver ? driver : "";
  if (!cfg.offscreen && (drv == "offscreen" || drv == "dummy" || drv == "evdev")) {
    // No Window exists yet whose destructor would do this, so each failure from here on has to
    // balance the init itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("cannot open a display (no X11 or Wayland server found)");
  }

  // SDL reads these attributes while it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  // The default framebuffer stays single-sampled so it can be read back; the renderer does
  // its own multisampling into a buffer of its own where that is worth it.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (cfg.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Offscreen runs keep whatever size is asked for, down to 1x1; the limits below apply to windows
  // on a display.
  int width = std::max(1, cfg.width), height = std::max(1, cfg.height);
  if (!cfg.offscreen) {
    // Not below the readable minimum, and not past the screen (a size remembered from a
    // larger display would open off its edges).
    width = std::max(width, min_window_width);
    height = std::max(height, min_window_height);
    SDL_Rect usable;
    // With 1920x1040 usable, a remembered 2560x1440 opens at 1920x1040. When the usable area is
    // unknown or below the minimum, the size is left alone.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= min_window_width && usable.h >= min_window_height) {
      width = std::min(width, usable.w);
      height = std::min(height, usable.h);
    }
  }
  SDL_Window* w =
      SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!w) {
    // The message is built before the cleanup, since further SDL calls may replace the error text.
    std::string why = std::string("cannot open a window (") + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) {
    std::string why = std::string("cannot make an OpenGL ES 3.0 context (") + SDL_GetError() + ")";
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  std::string missing;
  // Needs a current context, which SDL_GL_CreateContext has just made this one.
  if (!gl::load(&missing)) {
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("the OpenGL ES driver lacks " + missing);
  }
  if (!cfg.offscreen) {
    // -1 asks for adaptive sync, which swaps late frames at once; where the driver refuses it,
    // plain vsync is used.
    if (cfg.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!cfg.vsync) SDL_GL_SetSwapInterval(0);
  }
  // Without an icon surface the window simply keeps the system's default icon.
  if (SDL_Surface* icon = make_icon()) {
    SDL_SetWindowIcon(w, icon);
    SDL_FreeSurface(icon);
  }
  if (!cfg.offscreen) SDL_SetWindowMinimumSize(w, min_window_width, min_window_height);
  std::unique_ptr<Window> win(new Window());
  win->window_ = w;
  // Stored even when opening in fullscreen, so state() has a windowed size to give before any
  // resize event arrives.
  win->windowed_width_ = width;
  win->windowed_height_ = height;
  win->context_ = ctx;
  win->fullscreen_ = cfg.fullscreen;
  win->offscreen_ = cfg.offscreen;
  log_info("window", "{} on {}", reinterpret_cast<const char*>(gl::api.GetString(GL_VERSION)),
           reinterpret_cast<const char*>(gl::api.GetString(GL_RENDERER)));
  return win;
}

// The context goes before the window it was made for, and the video subsystem last.
Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::poll(const std::function<void(AppLife)>& on_life, const std::function<void(const SDL_Event&)>& on_event) {
  // Suspend and resume reach the game only on a change: a minimise followed by a hide gives one
  // suspend. Quit is not filtered, so on_life may get it more than once. The flags are set first,
  // so suspended() is already right inside the callback.
  auto life = [&](AppLife l) {
    if (l == AppLife::suspend) {
      if (suspended_) return;
      suspended_ = true;
    } else if (l == AppLife::resume) {
      if (!suspended_) return;
      suspended_ = false;
    } else {
      quit_seen_ = true;
    }
    if (on_life) on_life(l);
  };
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        life(AppLife::quit);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        life(AppLife::suspend);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        life(AppLife::resume);
        break;
      case SDL_APP_TERMINATING:
        life(AppLife::quit);
        break;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            life(AppLife::suspend);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          // Maximising counts as coming back too; it does nothing when the window was not
          // suspended.
          case SDL_WINDOWEVENT_MAXIMIZED:
            life(AppLife::resume);
            break;
          case SDL_WINDOWEVENT_CLOSE:
            life(AppLife::quit);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Remembered only out of fullscreen, and not while maximised: the next run opens
            // at the size the player gave it.
            if (!fullscreen_ && !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN))) {
              windowed_width_ = ev.window.data1;
              windowed_height_ = ev.window.data2;
            }
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
        // Key repeats are skipped, or holding F11 would flip the mode over and over.
        if (ev.key.keysym.sym == SDLK_F11 && !ev.key.repeat) set_fullscreen(!fullscreen_);
        break;
      default:
        break;
    }
    // Runs after the handling above, so on_event sees the new state, and F11 reaches it too.
    if (on_event) on_event(ev);
  }
  // quit_seen_ is not cleared again, so every later call returns false as well.
  return !quit_seen_;
}

vec2 Window::drawable_size() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  // At least 1 each way, so a caller can divide by either side for an aspect ratio.
  return {float(std::max(1, w)), float(std::max(1, h))};
}

vec2 Window::window_size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {float(std::max(1, w)), float(std::max(1, h))};
}

WindowState Window::state() const { return {windowed_width_, windowed_height_, fullscreen_}; }

int Window::refresh_rate() const {
  const int display = SDL_GetWindowDisplayIndex(window_);
  SDL_DisplayMode mode;
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return std::max(0, mode.refresh_rate);
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

void Window::set_title(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void Window::set_fullscreen(bool on) {
  // Offscreen windows ignore the request, F11 included.
  if (offscreen_) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log_warn("window", "cannot switch fullscreen: {}", SDL_GetError());
    return;
  }
  // Changed only after SDL agreed, so a failed switch leaves the flag and the state to remember as
  // they were.
  fullscreen_ = on;
}

}  // namespace eng
