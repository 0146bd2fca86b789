// The oarfish command line.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct Options {
  std::filesystem::path save_dir;  // empty: the default folder
  std::string lang;                // "ja", "en" or empty (system language)
  std::string scene;               // empty: the first scene
  std::uint64_t seed = 0;
  bool seed_given = false;
  bool headless = false;
  bool offscreen = false;
  long frames = -1;  // -1: until closed
  double frame_time = 1.0 / 60;
  bool frame_time_given = false;
  double clock_offset = 0;
  std::filesystem::path script, record, screenshot;
  bool dump_prefs = false, dump_scene = false, dump_notifications = false;
  int width = 1280, height = 720;
  bool size_given = false;
  bool fullscreen = false;
  bool help = false, version = false;
};

// Parses argv; on a bad argument returns nullopt and sets `error`.
std::optional<Options> parse_options(int argc, char** argv, std::string& error);
const char* usage_text();
// $XDG_DATA_HOME/oarfish, or ~/.local/share/oarfish.
std::filesystem::path default_save_dir();

}  // namespace app
