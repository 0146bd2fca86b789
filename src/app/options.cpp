#include "app/options.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/text_format.h"
#include "platform/timestamp.h"

namespace app {

const char* usage_text() {
  return "Usage: oarfish [options]\n"
         "Raise an oarfish in your home tank.\n\n"
         "  --save-dir DIR        where the saved game lives (default: $XDG_DATA_HOME/oarfish)\n"
         "  --lang ja|en          language of the game (default: the system language)\n"
         "  --scene NAME          start in this scene\n"
         "  --seed N              seed of the random generator\n"
         "  --headless            no window, no GPU, no audio device; simulated time\n"
         "  --offscreen           real rendering without a window\n"
         "  --frames N            run N frames, then close in an orderly way\n"
         "  --frame-time SEC      simulated frame time of headless runs (default 1/60)\n"
         "  --clock-offset SEC    shift the wall clock\n"
         "  --script FILE         play input and events from FILE ('at SECONDS ACTION ...')\n"
         "  --record FILE         write this run's input to FILE, replayable with --script\n"
         "  --screenshot FILE     write the last frame as PNG at exit\n"
         "  --dump-prefs          print every saved key at exit (JSON lines)\n"
         "  --dump-scene          print every scene object at exit (JSON lines)\n"
         "  --dump-notifications  print every pending reminder at exit (JSON lines)\n"
         "  --size WxH            window or drawable size (default 1280x720)\n"
         "  --fullscreen          start in fullscreen (F11 toggles)\n"
         "  --help, --version\n";
}

std::filesystem::path default_save_dir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "oarfish";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/oarfish";
  return "oarfish-save";
}

std::optional<Options> parse_options(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    auto number = [&](double& out) {
      std::string_view v;
      if (!value(v)) return false;
      auto d = eng::parse_decimal(v);
      if (!d) {
        error = std::string(a) + ": not a number: " + std::string(v);
        return false;
      }
      out = *d;
      return true;
    };
    std::string_view v;
    double d = 0;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--save-dir") {
      if (!value(v)) return std::nullopt;
      o.save_dir = std::string(v);
    } else if (a == "--lang") {
      if (!value(v)) return std::nullopt;
      if (v != "ja" && v != "en") {
        error = "--lang takes ja or en";
        return std::nullopt;
      }
      o.lang = std::string(v);
    } else if (a == "--scene") {
      if (!value(v)) return std::nullopt;
      o.scene = std::string(v);
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      auto n = eng::parse_whole(v);
      if (!n || *n < 0) {
        error = "--seed takes a whole number";
        return std::nullopt;
      }
      o.seed = std::uint64_t(*n);
      o.seed_given = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--offscreen") {
      o.offscreen = true;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      auto n = eng::parse_whole(v);
      if (!n || *n < 0) {
        error = "--frames takes a whole number";
        return std::nullopt;
      }
      o.frames = long(*n);
    } else if (a == "--frame-time") {
      if (!number(d)) return std::nullopt;
      if (d <= 0 || d > 1) {
        error = "--frame-time takes seconds between 0 and 1";
        return std::nullopt;
      }
      o.frame_time = d;
    } else if (a == "--clock-offset") {
      if (!number(d)) return std::nullopt;
      // The shifted clock must stay a time stamp (years 1 to 9999), or stamps saved with it
      // could not be read back and differences between them would overflow.
      const double now_s = eng::seconds_from_ticks(eng::local_ticks_now_real());
      const double lowest = eng::seconds_from_ticks(eng::min_ticks) - now_s;
      const double highest = eng::seconds_from_ticks(eng::max_ticks) - now_s;
      if (!(d >= lowest && d <= highest)) {
        error = fmt::format("--clock-offset {} takes the clock outside the years 1 to 9999 (use {:.0f} to {:.0f})",
                            argv[i], std::ceil(lowest), std::floor(highest));
        return std::nullopt;
      }
      o.clock_offset = d;
    } else if (a == "--script") {
      if (!value(v)) return std::nullopt;
      o.script = std::string(v);
    } else if (a == "--record") {
      if (!value(v)) return std::nullopt;
      o.record = std::string(v);
    } else if (a == "--screenshot") {
      if (!value(v)) return std::nullopt;
      o.screenshot = std::string(v);
    } else if (a == "--dump-prefs") {
      o.dump_prefs = true;
    } else if (a == "--dump-scene") {
      o.dump_scene = true;
    } else if (a == "--dump-notifications") {
      o.dump_notifications = true;
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      const auto x = v.find('x');
      auto w = x == v.npos ? std::nullopt : eng::parse_whole(v.substr(0, x));
      auto h = x == v.npos ? std::nullopt : eng::parse_whole(v.substr(x + 1));
      if (!w || !h || *w < 16 || *h < 16 || *w > 16384 || *h > 16384) {
        error = "--size takes WxH, for example 1280x720";
        return std::nullopt;
      }
      o.width = int(*w);
      o.height = int(*h);
      o.size_given = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else {
      error = "unknown option: " + std::string(a);
      return std::nullopt;
    }
  }
  if (o.headless && o.offscreen) {
    error = "--headless and --offscreen exclude each other";
    return std::nullopt;
  }
  return o;
}

}  // namespace app
