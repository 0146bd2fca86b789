/*
 * Turns the command line into one Options value, or into one message saying why it cannot be used.
 * parse_options walks the words with getopt_long, which looks long names up in long_options and
 * hands back a Code; the switch on that code checks the value and stores it. The first bad word
 * ends the parse. Whether a scene exists or a file can be opened is not looked at here but when
 * the run starts. getopt keeps its place in process-wide variables (optind, optarg, optopt), so
 * two parses must not overlap.
 */
#include "app/options.h"

#include <fmt/format.h>
#include <getopt.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "platform/text_format.h"
#include "platform/timestamp.h"

namespace app {

// Kept by hand beside the table: a new option needs a line here as well as a Code, a row in
// long_options and a case in the switch.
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
         "  --frame-time SEC      simulated frame time of headless runs (default 1/60); an\n"
         "                        offscreen run given one steps simulated time too\n"
         "  --clock-offset SEC    shift the wall clock\n"
         "  --script FILE         play input and events from FILE ('at SECONDS ACTION ...')\n"
         "  --record FILE         write this run's input to FILE, replayable with --script\n"
         "  --screenshot FILE     write the last frame as PNG at exit\n"
         "  --dump-prefs          print every saved key at exit (JSON lines)\n"
         "  --dump-scene          print every scene object at exit (JSON lines)\n"
         "  --dump-notifications  print every pending reminder at exit (JSON lines)\n"
         "  --size WxH            window or drawable size (default 1280x720)\n"
         "  --fullscreen          start in fullscreen (F11 toggles)\n"
         "  --help, --version\n"
         "Values go after a space or an equals sign (--lang=en); -- ends the options.\n";
}

// Only names the folder and creates nothing. XDG_DATA_HOME=/data gives /data/oarfish; failing
// that, HOME=/home/u gives /home/u/.local/share/oarfish; with neither usable the path is relative
// to the working directory.
std::filesystem::path default_save_dir() {
  // A relative XDG_DATA_HOME is not to be used (it would depend on where the game was started).
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return std::filesystem::path(x) / "oarfish";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/oarfish";
  return "oarfish-save";
}

namespace {

// getopt_long's codes for the options that have no short form.
enum Code : int {
  // The same value as the short form, so -h and --help reach one case.
  opt_help = 'h',
  // Starts above every character code, so no long option can be mistaken for 'h', ':' or '?'. It
  // has to stay the lowest of the long-only codes, because the error branch tests optopt against
  // it.
  opt_version = 1000,
  opt_save_dir,
  opt_lang,
  opt_scene,
  opt_seed,
  opt_headless,
  opt_offscreen,
  opt_frames,
  opt_frame_time,
  opt_clock_offset,
  opt_script,
  opt_record,
  opt_screenshot,
  opt_dump_prefs,
  opt_dump_scene,
  opt_dump_notifications,
  opt_size,
  opt_fullscreen,
};

// The null third column makes getopt_long return the code instead of storing it through a pointer.
// The row of nulls marks the end for getopt_long.
constexpr option long_options[] = {
    {"help", no_argument, nullptr, opt_help},
    {"version", no_argument, nullptr, opt_version},
    {"save-dir", required_argument, nullptr, opt_save_dir},
    {"lang", required_argument, nullptr, opt_lang},
    {"scene", required_argument, nullptr, opt_scene},
    {"seed", required_argument, nullptr, opt_seed},
    {"headless", no_argument, nullptr, opt_headless},
    {"offscreen", no_argument, nullptr, opt_offscreen},
    {"frames", required_argument, nullptr, opt_frames},
    {"frame-time", required_argument, nullptr, opt_frame_time},
    {"clock-offset", required_argument, nullptr, opt_clock_offset},
    {"script", required_argument, nullptr, opt_script},
    {"record", required_argument, nullptr, opt_record},
    {"screenshot", required_argument, nullptr, opt_screenshot},
    {"dump-prefs", no_argument, nullptr, opt_dump_prefs},
    {"dump-scene", no_argument, nullptr, opt_dump_scene},
    {"dump-notifications", no_argument, nullptr, opt_dump_notifications},
    {"size", required_argument, nullptr, opt_size},
    {"fullscreen", no_argument, nullptr, opt_fullscreen},
    {nullptr, 0, nullptr, 0},
};

// "--name" of an option code, for messages.
std::string option_name(int code) {
  if (code == opt_help) return "--help";
  // The closing row has a null name, so the name is tested before it is joined to a string.
  for (const option& o : long_options)
    if (o.name && o.val == code) return std::string("--") + o.name;
  return "the option";
}

// The option as the user typed it, without a value after '='.
std::string typed_option(const char* arg) {
  // Without an '=' find gives npos and substr keeps the whole word; "--help=x" becomes "--help".
  const std::string_view a = arg ? arg : "";
  return std::string(a.substr(0, a.find('=')));
}

// Fits a long even where that has 32 bits, so the cast for --frames loses nothing.
constexpr long max_frames = 2147483647;
constexpr int min_side = 16, max_side = 16384;

}  // namespace

std::optional<Options> parse_options(int argc, char** argv, std::string& error) {
  Options o;
  auto fail = [&](std::string why) -> std::optional<Options> {
    error = std::move(why);
    return std::nullopt;
  };
  // "+": stop at the first word that is no option (the game takes none); ":": a missing value
  // is reported apart from an unknown option. getopt's own messages are off: ours say more.
  opterr = 0;
  optind = 0;  // glibc: start again from scratch (the tests parse many command lines)
  for (;;) {
    int index = -1;
    // Long names may be shortened while they stay unambiguous: --rec reaches opt_record. An option
    // that needs a value takes the next word whatever it looks like, so "--seed --headless" fails
    // on the seed.
    const int c = getopt_long(argc, argv, "+:h", long_options, &index);
    if (c == -1) break;
    const std::string name = index >= 0 ? std::string("--") + long_options[index].name : option_name(c);
    // optarg is null for an option without a value. The view points into argv, so what is kept in
    // Options is copied out of it.
    const std::string_view v = optarg ? optarg : "";
    // A path option given an empty value (--save-dir=) would quietly mean "the default".
    auto path = [&](std::filesystem::path& out) {
      if (v.empty()) return false;
      out = std::string(v);
      return true;
    };
    // Leaves out untouched when the text is no number, so callers test the result before using d.
    auto decimal = [&](double& out) {
      auto d = eng::parse_decimal(v);
      if (d) out = *d;
      return d.has_value();
    };
    double d = 0;
    switch (c) {
      case opt_help:
        // Parsing goes on, so a bad option after --help is still reported as an error.
        o.help = true;
        break;
      case opt_version:
        o.version = true;
        break;
      case opt_save_dir:
        if (!path(o.save_dir)) return fail("--save-dir needs a folder");
        break;
      case opt_lang:
        if (v != "ja" && v != "en") return fail(fmt::format("--lang takes ja or en, not \"{}\"", v));
        o.lang = std::string(v);
        break;
      case opt_scene:
        if (v.empty()) return fail("--scene needs a scene name");
        o.scene = std::string(v);  // checked against the registered scenes before the run starts
        break;
      case opt_seed: {
        auto n = eng::parse_whole(v);
        if (!n || *n < 0)
          return fail(fmt::format("--seed takes a whole number from 0 to {}, not \"{}\"",
                                  std::numeric_limits<std::int64_t>::max(), v));
        o.seed = std::uint64_t(*n);
        // Tells --seed 0 from no seed at all; without the flag the run takes the script's seed or
        // a fresh one.
        o.seed_given = true;
        break;
      }
      case opt_headless:
        o.headless = true;
        break;
      case opt_offscreen:
        o.offscreen = true;
        break;
      case opt_frames: {
        auto n = eng::parse_whole(v);
        // 0 is allowed and ends the run before its first frame. A negative count is refused
        // because the run reads one as no limit.
        if (!n || *n < 0 || *n > max_frames)
          return fail(fmt::format("--frames takes a whole number from 0 to {}, not \"{}\"", max_frames, v));
        o.frames = long(*n);
        break;
      }
      case opt_frame_time:
        if (!decimal(d)) return fail(fmt::format("--frame-time: not a number: \"{}\"", v));
        if (d <= 0 || d > 1) return fail(fmt::format("--frame-time takes seconds above 0 and up to 1, not {}", v));
        o.frame_time = d;
        // The flag matters beyond the value: it switches an offscreen run from real to simulated
        // time.
        o.frame_time_given = true;
        break;
      case opt_clock_offset: {
        if (!decimal(d)) return fail(fmt::format("--clock-offset: not a number: \"{}\"", v));
        // The shifted clock must stay a time stamp (years 1 to 9999), or stamps saved with it
        // could not be read back and differences between them would overflow.
        const double now_s = eng::seconds_from_ticks(eng::local_ticks_now_real());
        // Both limits are distances from the present, not dates: with the clock in the year 2000,
        // lowest is about -63 billion seconds and highest about 252 billion.
        const double lowest = eng::seconds_from_ticks(eng::min_ticks) - now_s;
        const double highest = eng::seconds_from_ticks(eng::max_ticks) - now_s;
        // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
        // The message rounds the limits inwards, so the range it prints does not reach past the
        // real one.
        if (!(d >= lowest && d <= highest))
          return fail(
              fmt::format("--clock-offset {} takes the clock outside the years 1 to 9999 (use {:.0f} to {:.0f})", v,
                          std::ceil(lowest), std::floor(highest)));
        o.clock_offset = d;
        break;
      }
      case opt_script:
        if (!path(o.script)) return fail("--script needs a file");
        break;
      case opt_record:
        if (!path(o.record)) return fail("--record needs a file");
        break;
      case opt_screenshot:
        if (!path(o.screenshot)) return fail("--screenshot needs a file");
        break;
      case opt_dump_prefs:
        o.dump_prefs = true;
        break;
      case opt_dump_scene:
        o.dump_scene = true;
        break;
      case opt_dump_notifications:
        o.dump_notifications = true;
        break;
      case opt_size: {
        // For "1280x720" x is 4, giving "1280" and "720". Without an 'x' both sides stay empty and
        // the check below refuses them.
        const auto x = v.find('x');
        auto w = x == v.npos ? std::nullopt : eng::parse_whole(v.substr(0, x));
        auto h = x == v.npos ? std::nullopt : eng::parse_whole(v.substr(x + 1));
        if (!w || !h || *w < min_side || *h < min_side || *w > max_side || *h > max_side)
          return fail(
              fmt::format("--size takes WxH with each side from {} to {} pixels, for example 1280x720, not \"{}\"",
                          min_side, max_side, v));
        o.width = int(*w);
        o.height = int(*h);
        // Makes the given size win over the one remembered from the last window.
        o.size_given = true;
        break;
      }
      case opt_fullscreen:
        o.fullscreen = true;
        break;
      // For a missing value optopt holds the option's code, from which option_name finds the name
      // to show.
      case ':':
        return fail(option_name(optopt) + " needs a value");
      case '?':
      default:
        // glibc leaves optopt 0 for an unknown or ambiguous long option, and sets it to the
        // option's code when a valueless one was given a value (--help=x).
        if (optopt == 0) {
          // getopt_long has already stepped past the word it rejected, so that word lies just
          // before optind.
          const std::string typed = typed_option(argv[optind - 1]);
          std::string could_be;
          // Repeats getopt's prefix match to list the candidates: "--dump" finds the three dump
          // options. The length test keeps an empty prefix from matching every name.
          for (const option& l : long_options)
            if (l.name && typed.size() > 2 && std::string_view(l.name).starts_with(typed.substr(2)))
              could_be += (could_be.empty() ? "" : ", ") + std::string("--") + l.name;
          // No option name holds a comma, so one in the list means at least two candidates.
          if (could_be.find(',') != std::string::npos)
            return fail(fmt::format("ambiguous option: {} (could be {})", typed, could_be));
          return fail("unknown option: " + typed);
        }
        // What passes this test is a short letter getopt does not know, such as the z of -z, so it
        // can be shown as a character.
        if (optopt == opt_help || optopt >= opt_version) return fail(option_name(optopt) + " takes no value");
        return fail(fmt::format("unknown option: -{}", char(optopt)));
    }
  }
  // optind is now the first word not consumed, either the one that stopped the parse or one after
  // "--".
  if (optind < argc) return fail(fmt::format("unexpected argument: {} (the game takes options only)", argv[optind]));
  // Tested after the loop so that the order of the two options makes no difference.
  if (o.headless && o.offscreen) return fail("--headless and --offscreen exclude each other");
  return o;
}

}  // namespace app
