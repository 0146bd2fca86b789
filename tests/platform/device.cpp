/*
 * Checks the reading of time, the choice of language, the look for a network and the handing of
 * web addresses to another program. Table tests feed cases to a plain function or to a fresh
 * Device, so that no setting carries over from one case to the next. The address tests start real
 * processes: the fixture makes a temporary directory with a recording script, a Device runs the
 * script, the test polls for its output, and the directory goes only after a wait for the
 * children. The language override and the output test change process-wide state, the environment
 * and descriptors 1 and 2, and put it back before they end.
 */
#include "platform/device.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <thread>

#include "platform/log.h"

namespace {

namespace fs = std::filesystem;
using eng::ClockMode;
using eng::Device;
using eng::Ticks;

// Kept as whole ticks so that expectations stay exact integers: one and a half seconds is written
// 15 * s / 10, with no floating point.
constexpr Ticks s = eng::ticks_per_second;

// |a - b| below `limit`
::testing::AssertionResult near(Ticks a, Ticks b, Ticks limit) {
  // The smaller is taken from the larger, so the order of the arguments does not matter. The limit
  // itself is outside: two stamps exactly `s` apart fail near(a, b, s).
  if ((a > b ? a - b : b - a) < limit) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " and " << b << " differ by " << (a - b) << " ticks";
}

// ---------------------------------------------------------------------------------------------
// Wall clock

TEST(DeviceClock, SimulatedClockMovesOnlyWhenAdvanced) {
  Device d(ClockMode::Simulated);
  const Ticks t0 = d.now();
  // The two clocks are read one after the other, so a few seconds are allowed for a slow machine.
  EXPECT_TRUE(near(t0, eng::local_ticks_now_real(), 5 * s));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(d.now(), t0);
  d.advance(1.5);
  EXPECT_EQ(d.now(), t0 + 15 * s / 10);
  d.advance(-3);  // frame time never runs backwards
  EXPECT_EQ(d.now(), t0 + 15 * s / 10);
}

TEST(DeviceClock, SimulatedFramesDoNotDrift) {
  Device d(ClockMode::Simulated);
  const Ticks t0 = d.now();
  // 60 * 60 * 10 is 36000 frames, or 600 s. At ten million ticks a second a frame is 166666.67
  // ticks; dropping the fraction each time would lose about 24000 ticks by the end, so the exact
  // comparison below needs it carried over.
  for (int i = 0; i < 60 * 60 * 10; ++i) d.advance(1.0 / 60.0);  // ten minutes of frames
  EXPECT_EQ(d.now() - t0, 600 * s);
}

TEST(DeviceClock, OffsetScriptAdvanceAndSetWorkInBothModes) {
  for (ClockMode mode : {ClockMode::Real, ClockMode::Simulated}) {
    SCOPED_TRACE(mode == ClockMode::Real ? "real" : "simulated");
    Device d(mode, 3600);
    EXPECT_TRUE(near(d.now(), eng::local_ticks_now_real() + 3600 * s, 5 * s));
    // Replaces the 3600 given to the constructor and does not add to it: the expected reading is
    // 7200 s behind the real time, not 3600.
    d.set_offset_seconds(-7200);
    EXPECT_TRUE(near(d.now(), eng::local_ticks_now_real() - 7200 * s, 5 * s));
    const Ticks before = d.now();
    d.advance_clock(86400);  // "clock +86400"
    // Unlike the offset, this step counts from the current reading. The second of tolerance covers
    // the time the real clock runs between the two calls.
    EXPECT_TRUE(near(d.now(), before + 86400 * s, s));
    const Ticks stamp = 638397614450000000;
    d.set_clock(stamp);  // "clock =638397614450000000"
    EXPECT_TRUE(near(d.now(), stamp, s));
    d.advance(2);
    if (mode == ClockMode::Simulated)
      EXPECT_EQ(d.now(), stamp + 2 * s);
    else
      EXPECT_TRUE(near(d.now(), stamp, s));  // the real clock ignores frame time
  }
}

TEST(DeviceClock, RealClockKeepsRunningAfterItIsSet) {
  Device d(ClockMode::Real);
  EXPECT_TRUE(near(d.now(), eng::local_ticks_now_real(), s));
  const Ticks stamp = 638397614450000000;
  d.set_clock(stamp);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The lower bound is under the time slept, to forgive coarse timers; the upper one is wide
  // because a busy machine may wake the thread late.
  EXPECT_GE(d.now() - stamp, 400'000);  // 40 ms of 50
  EXPECT_LT(d.now() - stamp, 5 * s);
}

// Offsets and settings beyond what a time stamp can hold hold the clock at the nearest end
// (the command line and scripts refuse them; this is what is left if one gets through).
TEST(DeviceClock, ReadingStaysWithinTheYearsOneTo9999) {
  using Step = std::function<void(Device&)>;
  struct Case {
    const char* name;
    double offset;
    // Runs once after the Device is made with `offset`, so a case can test the constructor's
    // value, a later call, or both.
    Step step;
    Ticks expected;
  };
  // At ten million ticks a second 9.2e11 s is 9.2e18 ticks, which still fits 64 bits (about
  // 9.22e18), but adding a present-day stamp of some 6.4e17 would overflow. The +1e300 then -1e300
  // case must end at the lower limit: the first step is held at the upper end before the second is
  // applied, so the two do not cancel out.
  const Case cases[] = {
      {"offset 9.2e11 s", 9.2e11, [](Device&) {}, eng::max_ticks},
      {"offset -9.2e11 s", -9.2e11, [](Device&) {}, eng::min_ticks},
      {"clock +1e300 twice", 0, [](Device& d) { d.advance_clock(1e300), d.advance_clock(1e300); }, eng::max_ticks},
      {"clock -1e300 after +1e300", 0, [](Device& d) { d.advance_clock(1e300), d.advance_clock(-1e300); },
       eng::min_ticks},
      {"clock =INT64_MIN", 0, [](Device& d) { d.set_clock(std::numeric_limits<Ticks>::min()); }, eng::min_ticks},
      {"clock =INT64_MAX", 0, [](Device& d) { d.set_clock(std::numeric_limits<Ticks>::max()); }, eng::max_ticks},
  };
  for (ClockMode mode : {ClockMode::Real, ClockMode::Simulated}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Device d(mode, c.offset);
      c.step(d);
      const Ticks first = d.now();
      EXPECT_TRUE(near(first, c.expected, s));
      d.advance(1);  // and on from there, as far as the range goes
      // Not strictly greater, because a clock already held at the upper end has nowhere to go.
      EXPECT_GE(d.now(), first);
      EXPECT_TRUE(eng::ticks_in_range(d.now()));
    }
  }
  // From an end the clock can be brought back.
  Device d(ClockMode::Simulated, 9.2e11);
  d.set_clock(638397614450000000);
  EXPECT_EQ(d.now(), 638397614450000000);
}

TEST(DeviceFrameRate, DefaultsToSixtyAndIsSettable) {
  Device d;
  EXPECT_EQ(d.target_frame_rate, 60);
  d.target_frame_rate = 30;
  EXPECT_EQ(d.target_frame_rate, 30);
}

// ---------------------------------------------------------------------------------------------
// Language

TEST(DeviceLanguage, LocaleNames) {
  struct Case {
    const char* name;
    const char* expected;
  };
  // The language part has to be exactly "ja" in either case, ended by the end of the string or by
  // one of _ - . @. So "jam" and "jav_ID" are English although they begin with the same letters,
  // and whatever is not Japanese falls back to English.
  const Case cases[] = {
      {"ja", "Japanese"},       {"ja_JP", "Japanese"},      {"ja_JP.UTF-8", "Japanese"},
      {"ja.UTF-8", "Japanese"}, {"ja-JP", "Japanese"},      {"JA_jp.utf8", "Japanese"},
      {"ja@cjk", "Japanese"},   {"en_US.UTF-8", "English"}, {"jav_ID.UTF-8", "English"},
      {"jam", "English"},       {"C", "English"},           {"C.UTF-8", "English"},
      {"POSIX", "English"},     {"de_DE.UTF-8", "English"}, {"j", "English"},
      {"", "English"},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::language_of_locale(c.name), c.expected) << '"' << c.name << '"';
}

TEST(DeviceLanguage, EnvironmentPrecedence) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    Env env;
    const char* expected;
  };
  // LC_ALL goes before LC_MESSAGES, which goes before LANG, and an empty LC_ALL is passed over as
  // if unset. A LANGUAGE that is set goes before LANG, and only its first entry counts: "en:ja"
  // gives English even with a Japanese LANG.
  const Case cases[] = {
      {{}, "English"},
      {{{"LANG", "ja_JP.UTF-8"}}, "Japanese"},
      {{{"LANG", "en_US.UTF-8"}}, "English"},
      {{{"LANG", "C.UTF-8"}}, "English"},
      {{{"LC_ALL", "ja_JP.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "Japanese"},
      {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, "English"},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "en_US"}}, "Japanese"},
      {{{"LC_MESSAGES", "en_GB.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, "English"},
      {{{"LANGUAGE", "ja:en"}, {"LANG", "C.UTF-8"}}, "Japanese"},
      {{{"LANGUAGE", "en:ja"}, {"LANG", "ja_JP.UTF-8"}}, "English"},
      {{{"LANGUAGE", ""}, {"LANG", "ja_JP.UTF-8"}}, "Japanese"},
      {{{"LANGUAGE", ":ja"}, {"LANG", "en_US"}}, "English"},  // an empty first entry is no choice
  };
  for (const Case& c : cases) {
    // Behaves like getenv: null for a missing name, "" for one set to nothing, so the cases can
    // tell the two apart. The pointers lead into c.env and stay valid during the call.
    const auto getenv_fn = [&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    std::string described;
    for (const auto& [k, v] : c.env) described += k + "=" + v + " ";
    EXPECT_EQ(eng::language_from_environment(getenv_fn), c.expected) << described;
  }
}

TEST(DeviceLanguage, OverrideTakesJaOrEnOnly) {
  eng::set_log_quiet(true);
  const char* old = std::getenv("LANGUAGE");
  // Copied because setenv may invalidate what getenv returned. From here on `old` only tells
  // whether the variable was set at all, so that an unset one is unset again and not left empty.
  const std::string saved = old ? old : "";
  setenv("LANGUAGE", "ja", 1);
  Device d;
  EXPECT_EQ(d.system_language(), "Japanese");
  d.set_language_override("en");
  EXPECT_EQ(d.system_language(), "English");
  // The environment says Japanese here, so the English that follows shows that the earlier
  // override is kept and not cleared.
  d.set_language_override("fr");  // refused
  EXPECT_EQ(d.system_language(), "English");
  d.set_language_override("ja");
  EXPECT_EQ(d.system_language(), "Japanese");
  d.set_language_override("");  // back to the environment
  EXPECT_EQ(d.system_language(), "Japanese");
  if (old)
    setenv("LANGUAGE", saved.c_str(), 1);
  else
    unsetenv("LANGUAGE");
}

// ---------------------------------------------------------------------------------------------
// Reachability

// A hand-made interface list of the kind getifaddrs returns.
class FakeInterfaces {
 public:
  // Only the pointer to `name` is stored, so the string must outlive the list; the cases pass
  // literals.
  void add_v4(const char* name, unsigned flags, const char* addr) {
    auto& ss = new_address();
    auto* sa = reinterpret_cast<sockaddr_in*>(&ss);
    sa->sin_family = AF_INET;
    inet_pton(AF_INET, addr, &sa->sin_addr);
    push(name, flags, reinterpret_cast<sockaddr*>(&ss));
  }
  void add_v6(const char* name, unsigned flags, const char* addr) {
    auto& ss = new_address();
    auto* sa = reinterpret_cast<sockaddr_in6*>(&ss);
    sa->sin6_family = AF_INET6;
    inet_pton(AF_INET6, addr, &sa->sin6_addr);
    push(name, flags, reinterpret_cast<sockaddr*>(&ss));
  }
  // getifaddrs also reports interfaces that have no address, with a null ifa_addr, so a reader of
  // the list must check before looking at the family.
  void add_without_address(const char* name, unsigned flags) { push(name, flags, nullptr); }
  // The nodes still belong to this object: the list is valid while it lives and must not be given
  // to freeifaddrs.
  const ifaddrs* list() const { return nodes_.empty() ? nullptr : nodes_.front().get(); }

 private:
  // Each address has its own heap block, so the pointers kept in the nodes stay good when the
  // vector grows. sockaddr_storage is large enough and aligned for both families, and make_unique
  // zeroes it.
  sockaddr_storage& new_address() { return *addresses_.emplace_back(std::make_unique<sockaddr_storage>()); }
  void push(const char* name, unsigned flags, sockaddr* addr) {
    // Zeroed as well, so ifa_next is null and the newest node ends the list.
    auto node = std::make_unique<ifaddrs>();
    node->ifa_name = const_cast<char*>(name);
    node->ifa_flags = flags;
    node->ifa_addr = addr;
    // Must come before the push_back: afterwards back() would be the new node, and it would point
    // to itself.
    if (!nodes_.empty()) nodes_.back()->ifa_next = node.get();
    nodes_.push_back(std::move(node));
  }
  std::vector<std::unique_ptr<sockaddr_storage>> addresses_;
  std::vector<std::unique_ptr<ifaddrs>> nodes_;
};

TEST(DeviceReachability, LooksForAnOutsideInterface) {
  constexpr unsigned up = IFF_UP | IFF_RUNNING;
  struct Case {
    const char* name;
    std::function<void(FakeInterfaces&)> build;
    bool expected;
  };
  const Case cases[] = {
      {"nothing", [](FakeInterfaces&) {}, false},
      {"loopback only",
       [](FakeInterfaces& f) {
         f.add_v4("lo", up | IFF_LOOPBACK, "127.0.0.1");
         f.add_v6("lo", up | IFF_LOOPBACK, "::1");
       },
       false},
      {"wired, up", [](FakeInterfaces& f) { f.add_v4("eth0", up, "192.168.1.20"); }, true},
      {"wired, down", [](FakeInterfaces& f) { f.add_v4("eth0", 0, "192.168.1.20"); }, false},
      {"up but no address", [](FakeInterfaces& f) { f.add_without_address("wlan0", up); }, false},
      {"link-local v4 only", [](FakeInterfaces& f) { f.add_v4("eth0", up, "169.254.3.4"); }, false},
      {"link-local v6 only", [](FakeInterfaces& f) { f.add_v6("eth0", up, "fe80::1"); }, false},
      {"global v6", [](FakeInterfaces& f) { f.add_v6("eth0", up, "2001:db8::5"); }, true},
      {"loopback first, then wifi",
       [](FakeInterfaces& f) {
         // Two entries that do not count come before the one that does, the second for the same
         // wlan0, so the search may not stop at the first interface or the first entry of a name.
         f.add_v4("lo", up | IFF_LOOPBACK, "127.0.0.1");
         f.add_without_address("wlan0", up);
         f.add_v4("wlan0", up, "10.0.0.7");
       },
       true},
  };
  for (const Case& c : cases) {
    FakeInterfaces f;
    c.build(f);
    EXPECT_EQ(eng::any_outside_interface(f.list()), c.expected) << c.name;
  }
}

TEST(DeviceReachability, OverrideWinsOverTheInterfaces) {
  Device d;
  // Both values are forced in turn, so one of them contradicts the machine whatever its real
  // state.
  d.set_reachability_override(false);
  EXPECT_FALSE(d.internet_reachable());
  d.set_reachability_override(true);
  EXPECT_TRUE(d.internet_reachable());
  // Back to the machine: whatever it says, it agrees with a look at the interfaces now.
  d.set_reachability_override(std::nullopt);
  ifaddrs* list = nullptr;
  ASSERT_EQ(getifaddrs(&list), 0);
  const bool expected = eng::any_outside_interface(list);
  freeifaddrs(list);
  EXPECT_EQ(d.internet_reachable(), expected);
}

// ---------------------------------------------------------------------------------------------
// Outside addresses

class DeviceUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::set_log_quiet(true);
    std::string pattern = (fs::temp_directory_path() / "device_test_XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, which is why `pattern` is a modifiable
    // string and `dir` is taken from it only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // Writes each argument on a line of its own to the file named by its first argument.
    script = dir / "record_args.sh";
    // The script writes to a .tmp file and renames it, so once the final name exists its content
    // is complete and a test may read it at once. The unnamed stream closes at the end of the
    // statement; a script still open for writing could fail to start.
    std::ofstream(script)
        << "#!/bin/sh\nout=$1\nshift\nprintf '%s\\n' \"$@\" > \"$out.tmp\"\nmv \"$out.tmp\" \"$out\"\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  void TearDown() override {
    // An opener may still be writing into the directory, so it has to finish before the files are
    // removed.
    wait_for_children();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Polls up to 500 times at 10 ms, about five seconds, then gives up with false, so a lost child
  // fails a test and does not hang it.
  static bool wait_for(const std::function<bool()>& done) {
    for (int i = 0; i < 500; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  static bool wait_for_children() {
    return wait_for([] { return eng::reap_detached_children() == 0; });
  }
  // A file that cannot be opened reads as an empty string.
  static std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path dir, script;
};

TEST_F(DeviceUrlTest, ArgumentsArriveVerbatimWithoutAShell) {
  Device d;
  const fs::path out = dir / "args.txt";
  // The program comes first, then its fixed arguments; the address is added as the last one. The
  // script takes the output path as $1 and records what remains.
  d.set_url_opener({script.string(), out.string()});
  // Full of characters a shell would act on. A blank would get the address refused, so ${IFS}
  // takes its place: if a shell expanded this, touch would create the file "pwned", which is
  // looked for below.
  const std::string url = "https://example.com/p?q=a;b&c=$(touch${IFS}" + (dir / "pwned").string() + ")|`id`'\"<>";
  ASSERT_TRUE(d.open_url(url));
  ASSERT_TRUE(wait_for([&] { return fs::exists(out); }));
  EXPECT_EQ(read_file(out), url + "\n");
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  EXPECT_TRUE(wait_for_children());
}

TEST_F(DeviceUrlTest, OnlyHttpAndHttpsAreOpened) {
  struct Case {
    const char* url;
    bool opened;
  };
  // An address needs http or https in either case, then "//" and something after it, with no blank
  // or line break anywhere. One that starts with a dash could be read by the opener as an option.
  const Case cases[] = {
      {"http://example.com", true},
      {"https://example.com/path#frag", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"-http://example.com", false},
      {"--help", false},
      {"-", false},
      {"", false},
      {"http://", false},
      {"https:", false},
      {"ftp://example.com", false},
      {"mailto:someone@example.com", false},
      {" http://example.com", false},
      {"http://example.com/a b", false},
      {"http://example.com/\n--version", false},
      {"httpx://example.com", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.url + "\"");
    EXPECT_EQ(eng::is_openable_url(c.url), c.opened);
    Device d;
    const fs::path out = dir / ("case" + std::to_string(n++) + ".txt");
    d.set_url_opener({script.string(), out.string()});
    EXPECT_EQ(d.open_url(c.url), c.opened);
    if (c.opened) {
      ASSERT_TRUE(wait_for([&] { return fs::exists(out); }));
      EXPECT_EQ(read_file(out), std::string(c.url) + "\n");
    }
  }
  // Nothing refused was started at all.
  ASSERT_TRUE(wait_for_children());
  // Counted after the children are done, so a late writer would be seen. Three cases above are
  // marked as opened; a script's unfinished file ends in .tmp and is not counted.
  int written = 0;
  for (const auto& e : fs::directory_iterator(dir)) written += e.path().extension() == ".txt";
  EXPECT_EQ(written, 3);
}

TEST_F(DeviceUrlTest, MissingOpenerReportsFailure) {
  Device d;
  // Nothing has created this path in the fresh directory, so the program cannot be run and
  // open_url() itself has to report it.
  d.set_url_opener({(dir / "no_such_opener").string()});
  EXPECT_FALSE(d.open_url("https://example.com"));
}

TEST_F(DeviceUrlTest, FinishedOpenersAreReaped) {
  Device d;
  d.set_url_opener({"/bin/true"});
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(d.open_url("https://example.com/" + std::to_string(i)));
  EXPECT_TRUE(wait_for_children());
  // None of them is left as a zombie child of ours.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  // ECHILD means the process has no children at all; a child still running would have made waitpid
  // return 0, and a zombie its process id.
  EXPECT_EQ(errno, ECHILD);
}

// Standard output carries the --dump-* lines: what the opener prints must go elsewhere.
TEST_F(DeviceUrlTest, OpenerOutputStaysOffStandardOutput) {
  const fs::path loud = dir / "loud.sh";
  std::ofstream(loud) << "#!/bin/sh\necho \"opener says $1\"\n";
  fs::permissions(loud, fs::perms::owner_all);
  const fs::path out_file = dir / "stdout.txt", err_file = dir / "stderr.txt";
  // Text already buffered must go out to the real output first, or it would end up in the files
  // and spoil the comparison.
  std::fflush(nullptr);
  const int saved_out = dup(1), saved_err = dup(2);
  const int out_fd = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err_fd = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The redirection is made on the descriptors themselves because a child process inherits those,
  // not this program's streams.
  dup2(out_fd, 1);
  dup2(err_fd, 2);
  // Results are only noted while the output is redirected. A failing ASSERT here would print into
  // the files and return before descriptors 1 and 2 are restored.
  bool started = false;
  {
    Device d;
    d.set_url_opener({loud.string()});
    started = d.open_url("https://example.com/x");
  }
  const bool finished = wait_for_children();
  // Whatever this process buffered in the meantime belongs to the files, so it is flushed before
  // the old descriptors return.
  std::fflush(nullptr);
  dup2(saved_out, 1);
  dup2(saved_err, 2);
  close(saved_out);
  close(saved_err);
  close(out_fd);
  close(err_fd);
  ASSERT_TRUE(started);
  ASSERT_TRUE(finished);
  EXPECT_EQ(read_file(out_file), "");
  // The opener's standard output arrives on our standard error. The match is exact, so any other
  // line written there meanwhile fails the test too.
  EXPECT_EQ(read_file(err_file), "opener says https://example.com/x\n");
}

}  // namespace
