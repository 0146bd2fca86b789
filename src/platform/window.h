// The game window: SDL2 with an OpenGL ES 3.0 context, resizable and HiDPI aware.
//
//   std::string err;
//   auto win = eng::Window::create({.offscreen = opt.offscreen}, &err);
//   if (!win) { fprintf(stderr, "oarfish: %s\n", err.c_str()); return 1; }
//   win->poll([&](eng::AppLife l) { ... }, [&](const SDL_Event& ev) { ... });
//
// The viewport is the drawable size (pixels), which on HiDPI screens is larger than the
// window size in screen points. F11 toggles fullscreen. Minimising or hiding is reported
// as a suspend, restoring or showing as a resume, the close button as a quit. A window on a
// display cannot be made smaller than 640x360 points (text stops being readable below it).
//
// The window's size and fullscreen state outlive the run in a small settings file of the
// user's, apart from the saved game (window_state_file()); the command line's --size and
// --fullscreen win over what it remembers.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/maths.h"
#include "platform/render_components.h"

union SDL_Event;
struct SDL_Window;

namespace eng {

inline constexpr int min_window_width = 640, min_window_height = 360;
inline constexpr int max_window_side = 16384;

// What a window remembers between runs: its size when not fullscreen (points), and whether
// it was fullscreen.
struct WindowState {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool operator==(const WindowState&) const = default;
};

// $XDG_CONFIG_HOME/oarfish/window.json when that is an absolute path, else
// ~/.config/oarfish/window.json; empty with neither. `env` reads a variable (nullptr: unset).
std::filesystem::path window_state_file(const std::function<const char*(const char*)>& env);
// The remembered state; nullopt when there is none, or (logged) when the file is damaged or
// holds odd values (a size outside 640x360 .. 16384x16384, a missing or mistyped field).
std::optional<WindowState> read_window_state(const std::filesystem::path& file);
// Writes it (making the folder); false, logged, when it cannot.
bool write_window_state(const std::filesystem::path& file, const WindowState& state);
// The state a run starts in: the remembered one, with the command line's size (when given)
// and fullscreen (when asked for) over it.
WindowState starting_window_state(const std::optional<WindowState>& remembered,
                                  const std::optional<std::pair<int, int>>& size, bool fullscreen);

struct WindowConfig {
  std::string title = "Oarfish";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  // SDL's offscreen video driver (Mesa's software renderer): real drawing, no display.
  bool offscreen = false;
  bool vsync = true;
};

enum class AppLife { suspend, resume, quit };

// The game's icon at `size` x `size` pixels, RGBA rows from the top: the window's (64) and
// the installed ones are all this one drawing.
Texture draw_icon(int size);

class Window {
 public:
  // Nullptr when no display can be opened or no GLES 3 context can be made; `error` (if
  // given) then holds one line saying why.
  static std::unique_ptr<Window> create(const WindowConfig& config, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Pumps every pending SDL event: `on_event` sees each one (input, text input), `on_life`
  // the app-life changes among them. Returns false once a quit has been seen.
  bool poll(const std::function<void(AppLife)>& on_life, const std::function<void(const SDL_Event&)>& on_event = {});

  // Drawable size in pixels (the GL viewport).
  vec2 drawable_size() const;
  // Window size in screen points (mouse coordinates are in these).
  vec2 window_size() const;
  void swap();
  void set_title(const std::string& title);
  void set_fullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  bool offscreen() const { return offscreen_; }
  // The size it has when not fullscreen, and whether it is fullscreen now: what to remember.
  WindowState state() const;
  bool suspended() const { return suspended_; }
  // The refresh rate of the display the window is on, in frames a second; 0 when the display
  // does not say.
  int refresh_rate() const;
  SDL_Window* sdl_window() const { return window_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool offscreen_ = false;
  int windowed_width_ = 0, windowed_height_ = 0;  // points, the last size seen out of fullscreen
  bool suspended_ = false;
  bool quit_seen_ = false;
};

}  // namespace eng
