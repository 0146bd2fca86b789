/*
 * Checks how reminders are kept, delivered and passed to the desktop. A NotificationService stores
 * its schedule in a file in the given folder, so many tests build a second service on the same
 * folder to see what a restart would find. Delivery goes through a launcher command, here a script
 * that records its arguments, and handing over goes through a user scheduler that only records.
 * The systemd scheduler is tested with its commands caught as argument lists. Times are passed in
 * as ticks, so due times never depend on the real clock.
 */
#include "platform/notifications.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/user_scheduler.h"

namespace {

namespace fs = std::filesystem;
using eng::NotificationRequest;
using eng::NotificationService;
using eng::Ticks;

// Ten million ticks make a second: in the dump test below a delay of 1 s turns t0,
// 638397614450000000, into 638397614460000000.
constexpr Ticks s = eng::ticks_per_second;
constexpr Ticks t0 = 638397614450000000;  // 2024-01-02 03:04:05

// Sound, vibrate and lights are left at their defaults, which ScheduleOutlivesTheService expects
// to be on after a reload.
NotificationRequest request(int id, double delay, std::string title = "Oarfish",
                            std::string text = "Oarfish is hungry.") {
  NotificationRequest r;
  r.id = id;
  r.delay_seconds = delay;
  r.title = std::move(title);
  r.text = std::move(text);
  r.ticker = "Ticker";
  r.small_icon = "icon_heart";
  r.small_icon_color = {0.0f, 0.5f, 0.0f, 1.0f};
  r.large_icon = "app_icon";
  return r;
}

// Keeps the order in which pending() gives the reminders, so comparing the result checks order as
// well as content.
std::vector<int> ids(const NotificationService& n) {
  std::vector<int> out;
  for (const auto& p : n.pending()) out.push_back(p.id);
  return out;
}

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string because a later setenv or unsetenv may invalidate the
    // pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    // A variable that was unset is unset again rather than left empty, so both states come back as
    // they were.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class NotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::set_log_quiet(true);
    std::string pattern = (fs::temp_directory_path() / "notifications_test_XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so it needs the string's own
    // buffer, and pattern is the real folder afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    script = dir / "record_args.sh";
    // Appends its arguments, one a line, to the file named by its first argument.
    std::ofstream(script) << "#!/bin/sh\nout=$1\nshift\nprintf '%s\\n' \"$@\" >> \"$out\"\n";
    // The unnamed stream above closes at the end of its statement, so the script is fully written
    // before it can be run.
    fs::permissions(script, fs::perms::owner_all);
  }
  void TearDown() override {
    // Waits up to 5 s (500 rounds of 10 ms) for launchers still running, since one of them could
    // write into the folder while it is being removed.
    for (int i = 0; i < 500 && eng::reap_detached_children() > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The overload with an error code doesn't throw, so a folder that can't be removed doesn't
    // fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path file() const { return dir / NotificationService::file_name; }
  static std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Finds damaged files by their prefix: rfind with position 0 matches only at the start of the
  // name, whatever follows it.
  std::vector<fs::path> aside_files() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("notifications.json.damaged-", 0) == 0) out.push_back(e.path());
    return out;
  }
  // Waits until every started launcher has finished.
  static void wait_for_launchers() {
    for (int i = 0; i < 500 && eng::reap_detached_children() > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  fs::path dir, script;
};

TEST_F(NotificationsTest, PendingInDueOrderWithTiesInScheduleOrder) {
  NotificationService n(dir);
  n.schedule(request(1, 216000), t0);
  n.schedule(request(2, 86400), t0);
  n.schedule(request(3, 216000), t0);
  n.schedule(request(4, 86400), t0);
  n.schedule(request(5, -30), t0);  // a negative delay counts as none
  // Number 5 is due at t0 itself, 2 and 4 share 86400 s, and 1 and 3 share 216000 s. Equal times
  // keep the order of the schedule calls, not the order of ids.
  EXPECT_EQ(ids(n), (std::vector<int>{5, 2, 4, 1, 3}));
  const auto p = n.pending();
  EXPECT_EQ(p[0].due, t0);
  EXPECT_EQ(p[1].due, t0 + 86400 * s);
  EXPECT_EQ(p[3].due, t0 + 216000 * s);
}

TEST_F(NotificationsTest, SameIdReplacesThePendingOne) {
  NotificationService n(dir);
  n.schedule(request(7, 100, "first"), t0);
  n.schedule(request(8, 50), t0);
  n.schedule(request(7, 10, "second"), t0);
  // The new delay of 10 s also moves number 7 ahead of number 8 at 50 s. If the first entry had
  // stayed, there would be three.
  ASSERT_EQ(ids(n), (std::vector<int>{7, 8}));
  EXPECT_EQ(n.pending()[0].title, "second");
  EXPECT_EQ(n.pending()[0].due, t0 + 10 * s);
}

TEST_F(NotificationsTest, ScheduleOutlivesTheService) {
  {
    NotificationService n(dir);
    // An id close to the largest int, and text outside ASCII, must survive the trip through the
    // file unchanged. The next reminder does the same for id 0, quotes and a line break.
    n.schedule(request(2147483646, 86400, "リュウグウノツカイ", "リュウグウノツカイが寂しそうです。"), t0);
    n.schedule(request(0, 216000, "Oarfish", "Oarfish is \"hungry\".\n"), t0);
  }
  // The temporary file must not be left behind once the schedule is saved.
  EXPECT_FALSE(fs::exists(dir / "notifications.json.tmp"));
  NotificationService again(dir);
  EXPECT_FALSE(again.recovered_from_damage());
  const auto p = again.pending();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].id, 2147483646);
  EXPECT_EQ(p[0].due, t0 + 86400 * s);
  EXPECT_EQ(p[0].title, "リュウグウノツカイ");
  EXPECT_EQ(p[0].text, "リュウグウノツカイが寂しそうです。");
  EXPECT_EQ(p[0].ticker, "Ticker");
  EXPECT_TRUE(p[0].sound && p[0].vibrate && p[0].lights);
  EXPECT_EQ(p[0].small_icon, "icon_heart");
  EXPECT_EQ(p[0].small_icon_color, (std::array<float, 4>{0.0f, 0.5f, 0.0f, 1.0f}));
  EXPECT_EQ(p[0].large_icon, "app_icon");
  EXPECT_EQ(p[1].id, 0);
  EXPECT_EQ(p[1].text, "Oarfish is \"hungry\".\n");
}

TEST_F(NotificationsTest, CancelAllIsKeptToo) {
  {
    NotificationService n(dir);
    n.schedule(request(1, 10), t0);
    n.schedule(request(2, 20), t0);
    // Cancelling has to write the empty schedule to the file as well, or the next service would
    // bring both reminders back.
    n.cancel_all();
    EXPECT_TRUE(n.pending().empty());
  }
  NotificationService again(dir);
  EXPECT_TRUE(again.pending().empty());
}

TEST_F(NotificationsTest, DeliverRemovesOnlyWhatIsDue) {
  // With no display set, delivery launches nothing on the machine that runs the tests.
  ScopedEnv no_display("DISPLAY", nullptr), no_wayland("WAYLAND_DISPLAY", nullptr);
  {
    NotificationService n(dir);
    n.schedule(request(1, 10), t0);
    n.schedule(request(2, 20), t0);
    n.schedule(request(3, 30), t0);
    // One tick before the first due time nothing is taken. At 20 s both 1 and 2 are due and go
    // together, leaving 3.
    n.deliver_due(t0 + 10 * s - 1);
    EXPECT_EQ(ids(n), (std::vector<int>{1, 2, 3}));
    n.deliver_due(t0 + 20 * s);  // exactly due counts
    EXPECT_EQ(ids(n), (std::vector<int>{3}));
  }
  NotificationService again(dir);
  EXPECT_EQ(ids(again), (std::vector<int>{3}));
}

TEST_F(NotificationsTest, DueReminderIsShownOnTheDesktopWhenThereIsOne) {
  const fs::path shown = dir / "shown.txt";
  ScopedEnv display("DISPLAY", ":0"), bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
  NotificationService n(dir);
  // The service appends title and text to this command. The script takes the first argument as its
  // output file and writes the rest, so the file ends up with exactly those two lines.
  n.set_launcher({script.string(), shown.string()});
  // The leading dash shows that a title that looks like an option still arrives as it is.
  n.schedule(request(1, 5, "-Oarfish", "Oarfish seems to be sad."), t0);
  n.schedule(request(2, 60, "later", "not yet"), t0);
  n.deliver_due(t0 + 6 * s);
  // The launcher runs as a separate process, so the file may not be complete until it has
  // finished.
  wait_for_launchers();
  EXPECT_EQ(read_file(shown), "-Oarfish\nOarfish seems to be sad.\n");
  EXPECT_EQ(ids(n), (std::vector<int>{2}));
}

TEST_F(NotificationsTest, WithoutADesktopSessionNothingIsLaunched) {
  const fs::path shown = dir / "shown.txt";
  struct Case {
    const char* display;
    const char* wayland;
    const char* bus;
  };
  const Case cases[] = {
      {nullptr, nullptr, "unix:path=/x"},  // no display
      {":0", nullptr, nullptr},            // no session bus
      {nullptr, "wayland-0", ""},          // empty counts as unset
  };
  for (const Case& c : cases) {
    // Each round sets all three variables, null meaning unset, so the environment of the test
    // machine can't change the outcome. The old values return at the end of the round.
    ScopedEnv display("DISPLAY", c.display), wayland("WAYLAND_DISPLAY", c.wayland),
        bus("DBUS_SESSION_BUS_ADDRESS", c.bus);
    EXPECT_FALSE(eng::desktop_session_available());
    NotificationService n(dir);
    n.set_launcher({script.string(), shown.string()});
    n.schedule(request(1, 0), t0);
    n.deliver_due(t0);
    EXPECT_TRUE(n.pending().empty());  // delivered (logged) all the same
  }
  // Without this wait, a script started by mistake might not have created the file yet and the
  // check below would pass wrongly.
  wait_for_launchers();
  EXPECT_FALSE(fs::exists(shown));
  ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0"), bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/x");
  EXPECT_TRUE(eng::desktop_session_available());
}

TEST_F(NotificationsTest, DumpLinesHaveTheAgreedForm) {
  // Braces are needed here: with round brackets the line would declare a function instead of an
  // object.
  NotificationService n{fs::path()};
  n.schedule(request(7, 60, "リュウグウノツカイ", "say \"hi\""), t0);
  n.schedule(request(3, 1), t0);
  // Lines come in due order, not in the order of the calls or of the ids. Number 7 is due 60 s
  // after t0, which adds 600000000 ticks.
  EXPECT_EQ(n.dump_json_lines(),
            "{\"id\":3,\"due\":638397614460000000,\"title\":\"Oarfish\",\"text\":\"Oarfish is hungry.\"}\n"
            "{\"id\":7,\"due\":638397615050000000,\"title\":\"リュウグウノツカイ\",\"text\":\"say \\\"hi\\\"\"}\n");
}

TEST_F(NotificationsTest, EmptyPathKeepsEverythingInMemory) {
  const fs::path before = fs::current_path();
  // Working inside the test folder means a file written to a relative path by mistake would land
  // where the last check looks for it.
  fs::current_path(dir);
  {
    NotificationService n{fs::path()};
    n.schedule(request(1, 10), t0);
    EXPECT_EQ(ids(n), (std::vector<int>{1}));
  }
  NotificationService again{fs::path()};
  EXPECT_TRUE(again.pending().empty());
  fs::current_path(before);
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(NotificationsTest, DamagedFileIsMovedAsideAndTheScheduleStartsEmpty) {
  // Covers text that doesn't parse, JSON of the wrong shape and single bad entries: an id that is
  // a string, a missing text, a due with a fraction, an id of 2 to the power 32, which doesn't fit
  // an int, and a colour with two of its four parts. One bad entry is enough to set the whole file
  // aside.
  const char* cases[] = {
      "",
      "not json at all",
      "{\"pending\": [",
      "[1, 2, 3]",
      "{}",
      "{\"pending\": {}}",
      "{\"pending\": [{\"id\": \"one\", \"due\": 5, \"title\": \"a\", \"text\": \"b\"}]}",
      "{\"pending\": [{\"id\": 1, \"due\": 5, \"title\": \"a\"}]}",
      "{\"pending\": [{\"id\": 1, \"due\": 5.5, \"title\": \"a\", \"text\": \"b\"}]}",
      "{\"pending\": [{\"id\": 4294967296, \"due\": 5, \"title\": \"a\", \"text\": \"b\"}]}",
      "{\"pending\": [{\"id\": 1, \"due\": 5, \"title\": \"a\", \"text\": \"b\", \"small_icon_color\": [1, 2]}]}",
  };
  for (const char* content : cases) {
    SCOPED_TRACE(content);
    // Clears what the previous case left, so that exactly one moved file can be expected below.
    for (const auto& p : aside_files()) fs::remove(p);
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << content;
    NotificationService n(dir);
    EXPECT_TRUE(n.recovered_from_damage());
    EXPECT_TRUE(n.pending().empty());
    const auto aside = aside_files();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(n.moved_aside_to(), aside[0]);
    // The damaged content is kept byte for byte, so nothing the player had is lost by starting
    // empty.
    EXPECT_EQ(read_file(aside[0]), content);
    // Scheduling afterwards writes a good file again.
    n.schedule(request(9, 10), t0);
    // The first service is still alive here, so schedule itself must have saved the file; waiting
    // for the destructor would be too late.
    NotificationService again(dir);
    EXPECT_FALSE(again.recovered_from_damage());
    EXPECT_EQ(ids(again), (std::vector<int>{9}));
    fs::remove(file());
  }
}

TEST_F(NotificationsTest, FileIsReadableJsonWithDueAsANumber) {
  NotificationService n(dir);
  n.schedule(request(5, 86400), t0);
  const auto doc = nlohmann::json::parse(read_file(file()));
  ASSERT_TRUE(doc["pending"].is_array());
  ASSERT_EQ(doc["pending"].size(), 1u);
  // Tick counts of this size are past 2 to the power 53, where a double can no longer hold every
  // integer; near t0 neighbouring doubles are 128 ticks apart.
  EXPECT_TRUE(doc["pending"][0]["due"].is_number_integer());
  EXPECT_EQ(doc["pending"][0]["due"].get<Ticks>(), t0 + 86400 * s);
}

// ---- handing reminders to the desktop's scheduler (a recording one: nothing is scheduled on
// the machine running the tests) ----

TEST_F(NotificationsTest, PendingRemindersAreHandedOverAtTheirTimeAndTakenBackAtTheNextStart) {
  // Declared before the services that point to it, so it outlives them and collects the calls of
  // both runs.
  eng::RecordingUserScheduler desktop;
  std::vector<std::string> units;
  {
    NotificationService n(dir);
    n.set_user_scheduler(&desktop);
    n.schedule(request(7, 86400, "Oarfish", "lonely"), t0);
    n.schedule(request(-3, 216000, "Oarfish", "hungry"), t0);
    // The desktop is given the time that remains, not the original delay: 86400 - 100 = 86300 and
    // 216000 - 100 = 215900.
    n.hand_over_pending(t0 + 100 * s);  // the game closes 100 s later
    ASSERT_EQ(desktop.scheduled.size(), 2u);
    EXPECT_EQ(desktop.scheduled[0].unit, n.unit_name(7));
    EXPECT_DOUBLE_EQ(desktop.scheduled[0].delay_seconds, 86300);
    EXPECT_EQ(desktop.scheduled[0].text, "lonely");
    EXPECT_EQ(desktop.scheduled[1].unit, n.unit_name(-3));
    EXPECT_DOUBLE_EQ(desktop.scheduled[1].delay_seconds, 215900);
    EXPECT_EQ(desktop.scheduled[1].title, "Oarfish");
    units = n.handed_over();
    EXPECT_EQ(units, (std::vector<std::string>{n.unit_name(7), n.unit_name(-3)}));
    EXPECT_EQ(ids(n), (std::vector<int>{7, -3}));  // still pending here as well
    EXPECT_TRUE(desktop.cancelled.empty());
  }
  {
    // The next start: the game cancels its reminders, and with them the desktop's.
    NotificationService n(dir);
    n.set_user_scheduler(&desktop);
    // The unit names come back from the file, which is how a new run knows what to take back.
    EXPECT_EQ(n.handed_over(), units);
    n.cancel_all();
    EXPECT_EQ(desktop.cancelled, units);
    EXPECT_TRUE(n.pending().empty());
    EXPECT_TRUE(n.handed_over().empty());
  }
  NotificationService again(dir);
  again.set_user_scheduler(&desktop);
  EXPECT_TRUE(again.handed_over().empty());
  again.cancel_all();
  // The earlier cancel_all also saved the emptied list, so this run finds no names and the count
  // stays at the first two.
  EXPECT_EQ(desktop.cancelled.size(), 2u);  // nothing taken back twice
}

TEST_F(NotificationsTest, ARunWithoutAschedulerLeavesTheHandedOverOnesForTheNextRunWithOne) {
  eng::RecordingUserScheduler desktop;
  std::string unit;
  {
    NotificationService n(dir);
    n.set_user_scheduler(&desktop);
    n.schedule(request(1, 60), t0);
    n.hand_over_pending(t0);
    unit = n.unit_name(1);
  }
  {
    NotificationService headless(dir);  // a scripted run on the same folder
    headless.cancel_all();
    EXPECT_TRUE(headless.pending().empty());
    // The reminders are gone but the names stay, because nobody has stopped the desktop's timers
    // yet. Dropping the names here would leave those timers to fire with no way to find them.
    EXPECT_EQ(headless.handed_over(), std::vector<std::string>{unit});
  }
  {
    eng::RecordingUserScheduler none;  // a desktop without one: it cannot take them back either
    none.is_available = false;
    NotificationService n(dir);
    n.set_user_scheduler(&none);
    n.cancel_all();
    EXPECT_TRUE(none.cancelled.empty());
    EXPECT_EQ(n.handed_over(), std::vector<std::string>{unit});
  }
  NotificationService n(dir);
  n.set_user_scheduler(&desktop);
  n.cancel_all();
  EXPECT_EQ(desktop.cancelled, std::vector<std::string>{unit});
}

TEST_F(NotificationsTest, HandingOverAgainTakesBackTheFirstOnesAndOverdueOnesGoAtOnce) {
  eng::RecordingUserScheduler desktop;
  NotificationService n(dir);
  n.set_user_scheduler(&desktop);
  n.schedule(request(1, 60), t0);
  n.hand_over_pending(t0);
  n.hand_over_pending(t0 + 600 * s);  // long past due: handed over due now
  // The recorder keeps both calls. The second asks for 60 - 600 = -540 s, which is raised to 0,
  // and the unit of the first call is taken back.
  ASSERT_EQ(desktop.scheduled.size(), 2u);
  EXPECT_DOUBLE_EQ(desktop.scheduled[1].delay_seconds, 0);
  EXPECT_EQ(desktop.cancelled, std::vector<std::string>{n.unit_name(1)});
  EXPECT_EQ(n.handed_over().size(), 1u);

  eng::RecordingUserScheduler absent;
  absent.is_available = false;
  // A folder of its own keeps m from loading the reminder that n saved.
  NotificationService m(dir / "other");
  m.set_user_scheduler(&absent);
  m.schedule(request(2, 60), t0);
  m.hand_over_pending(t0);
  EXPECT_TRUE(m.handed_over().empty());
  NotificationService memory({});
  memory.schedule(request(3, 60), t0);
  memory.hand_over_pending(t0);  // no scheduler at all: nothing happens
  EXPECT_EQ(ids(memory), std::vector<int>{3});
}

TEST_F(NotificationsTest, UnitNamesTellSaveFoldersApartAndHoldOnlySafeCharacters) {
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  // The second path leads through b back to a. Both spellings must give the same names, or a run
  // started through another path could not recognise its own units.
  NotificationService a(dir / "a"), a_again(dir / "b" / ".." / "a"), b(dir / "b"), memory({});
  EXPECT_EQ(a.unit_name(5), a_again.unit_name(5));
  EXPECT_NE(a.unit_name(5), b.unit_name(5));
  // The sign of the id has to survive in the name, although the two differ in nothing else.
  EXPECT_NE(a.unit_name(5), a.unit_name(-5));
  // Includes both ends of the int range. The lowest value is written as a subtraction because
  // 2147483648 alone doesn't fit an int.
  for (const std::string& name :
       {a.unit_name(0), a.unit_name(2147483647), a.unit_name(-2147483647 - 1), memory.unit_name(1)}) {
    EXPECT_EQ(name.rfind("oarfish-reminder-", 0), 0u) << name;
    EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"), std::string::npos) << name;
  }
}

TEST_F(NotificationsTest, AHandedOverListThatWasTamperedWithKeepsOnlyOurUnits) {
  eng::RecordingUserScheduler desktop;
  std::string good;
  {
    NotificationService n(dir);
    n.set_user_scheduler(&desktop);
    n.schedule(request(4, 60), t0);
    n.hand_over_pending(t0);
    good = n.unit_name(4);
  }
  auto doc = nlohmann::json::parse(read_file(file()));
  // Only the first entry is a name the service could have made. The others are options, a bare
  // prefix, foreign units, values that are not strings, and names with characters outside
  // lower-case letters, digits and dashes.
  doc["handed_over"] = {good, "--help", "oarfish-reminder-",        "oarfish-reminder-x;rm -rf ~", "sshd",
                        5,    nullptr,  "oarfish-reminder-ab/../x", "oarfish-reminder-\u001b[31m"};
  std::ofstream(file()) << doc.dump();
  NotificationService n(dir);
  EXPECT_EQ(ids(n), std::vector<int>{4});  // the schedule itself is kept
  EXPECT_EQ(n.handed_over(), std::vector<std::string>{good});
  n.set_user_scheduler(&desktop);
  n.cancel_all();
  EXPECT_EQ(desktop.cancelled, std::vector<std::string>{good});

  // A handed_over that isn't a list counts as empty, but it doesn't make the file damaged, so the
  // schedule beside it is still used.
  std::ofstream(file()) << R"({"version":1,"pending":[],"handed_over":"oarfish-reminder-1"})";
  NotificationService not_a_list(dir);
  EXPECT_TRUE(not_a_list.handed_over().empty());
  EXPECT_FALSE(not_a_list.recovered_from_damage());
}

// The real scheduler, with its commands caught before they run.
struct CaughtCommands {
  std::vector<std::vector<std::string>> runs;
  std::vector<int> statuses;  // given back in turn; 0 once they run out
  std::set<std::string> missing;
  bool instance = true;
  int finder_calls = 0;

  // The lambdas hold a pointer to this object, so it must stay in place and outlive the scheduler
  // it returns.
  eng::SystemdUserScheduler scheduler() {
    return eng::SystemdUserScheduler(
        [this](const std::vector<std::string>& argv) {
          runs.push_back(argv);
          if (statuses.empty()) return 0;
          const int st = statuses.front();
          statuses.erase(statuses.begin());
          return st;
        },
        [this](const std::string& program) -> std::optional<std::string> {
          // Counted before the missing check, so failed lookups count as well.
          ++finder_calls;
          if (missing.count(program)) return std::nullopt;
          return "/usr/bin/" + program;
        },
        [this] { return instance; });
  }
};

TEST(SystemdUserScheduler, ATimerPerReminderWithItsTextAsPlainArguments) {
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus");
  CaughtCommands c;
  auto sched = c.scheduler();
  // Holds command substitution, quotes, a backslash and a wildcard. It must come out as one
  // unchanged argument, since the command is a list of arguments and no shell reads it.
  const std::string title = "$(touch /tmp/pwned); `id` \"quoted\" 'single' \\ *";
  ASSERT_TRUE(sched.available());
  // The delay is rounded up to whole seconds, so 86299.2 becomes 86300s in the command and the
  // reminder never comes early.
  ASSERT_TRUE(sched.schedule("oarfish-reminder-0123abcd-7", 86299.2, title, "オアフィッシュがおなかをすかせています"));
  ASSERT_EQ(c.runs.size(), 1u);
  EXPECT_EQ(c.runs[0],
            (std::vector<std::string>{"/usr/bin/systemd-run", "--user", "--quiet", "--collect",
                                      "--unit=oarfish-reminder-0123abcd-7", "--description=Oarfish reminder",
                                      "--on-active=86300s", "--timer-property=AccuracySec=1s",
                                      "--setenv=DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus", "--",
                                      "/usr/bin/notify-send", "--", title, "オアフィッシュがおなかをすかせています"}));
  // Both units go into one stop command, with .timer added, because the waiting timer is what has
  // to be stopped.
  sched.cancel({"oarfish-reminder-0123abcd-7", "oarfish-reminder-0123abcd-m2"});
  ASSERT_EQ(c.runs.size(), 2u);
  EXPECT_EQ(c.runs[1],
            (std::vector<std::string>{"/usr/bin/systemctl", "--user", "--quiet", "stop", "--",
                                      "oarfish-reminder-0123abcd-7.timer", "oarfish-reminder-0123abcd-m2.timer"}));
}

TEST(SystemdUserScheduler, DelaysAreWholeSecondsOfAtLeastOne) {
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
  // Anything at or below one second, and NaN too, gives 1s; 59.01 is rounded up to 60s, and a huge
  // value is capped at 3000000000 s so that the argument stays a plain whole number.
  const struct {
    double delay;
    const char* arg;
  } cases[] = {{0, "--on-active=1s"},
               {-50, "--on-active=1s"},
               {0.2, "--on-active=1s"},
               {1.0, "--on-active=1s"},
               {59.01, "--on-active=60s"},
               {216000, "--on-active=216000s"},
               {1e300, "--on-active=3000000000s"},
               {std::nan(""), "--on-active=1s"}};
  for (const auto& k : cases) {
    CaughtCommands c;
    auto sched = c.scheduler();
    ASSERT_TRUE(sched.schedule("oarfish-reminder-x-1", k.delay, "t", "x"));
    ASSERT_EQ(c.runs.size(), 1u);
    // Counting from the program at 0, the delay is argument 6. Argument 8 is where the bus setting
    // would stand, so finding the separator there shows that it was left out.
    EXPECT_EQ(c.runs[0][6], k.arg) << k.delay;
    // Without a session bus in the game's environment none is passed on.
    EXPECT_EQ(c.runs[0][8], "--") << k.delay;
  }
}

TEST(SystemdUserScheduler, WithoutSystemdNothingRunsAndItIsToldOnce) {
  const struct {
    const char* name;
    std::set<std::string> missing;
    bool instance;
  } cases[] = {{"no systemd-run", {"systemd-run"}, true},
               {"no systemctl", {"systemctl"}, true},
               {"no notify-send", {"notify-send"}, true},
               {"no user instance", {}, false}};
  for (const auto& k : cases) {
    CaughtCommands c;
    c.missing = k.missing;
    c.instance = k.instance;
    auto sched = c.scheduler();
    // Available, schedule and cancel all depend on the same check, and together they make three
    // lookups, one for each program, even when the first is missing.
    EXPECT_FALSE(sched.available()) << k.name;
    EXPECT_FALSE(sched.schedule("oarfish-reminder-x-1", 10, "t", "x")) << k.name;
    sched.cancel({"oarfish-reminder-x-1"});
    EXPECT_TRUE(c.runs.empty()) << k.name;
    EXPECT_EQ(c.finder_calls, 3) << k.name;  // looked for once, not at every call
  }
}

TEST(SystemdUserScheduler, AUnitLeftUnderTheSameNameIsStoppedAndTriedOnceMore) {
  CaughtCommands c;
  c.statuses = {1, 0, 0};  // "unit already exists", the stop, the second try
  auto sched = c.scheduler();
  EXPECT_TRUE(sched.schedule("oarfish-reminder-x-1", 10, "t", "x"));
  ASSERT_EQ(c.runs.size(), 3u);
  EXPECT_EQ(c.runs[1][3], "stop");
  // The retry must be the same command, with the same unit and delay, once the stop has freed the
  // name.
  EXPECT_EQ(c.runs[2], c.runs[0]);

  CaughtCommands refusing;
  refusing.statuses = {1, 0, 1};
  auto no = refusing.scheduler();
  EXPECT_FALSE(no.schedule("oarfish-reminder-x-1", 10, "t", "x"));
  EXPECT_EQ(refusing.runs.size(), 3u);  // tried twice, never more
}

TEST(RunAndWait, GivesTheExitStatusAndNeverWaitsPastItsTime) {
  EXPECT_EQ(eng::run_and_wait({"true"}, 5), 0);
  EXPECT_EQ(eng::run_and_wait({"sh", "-c", "exit 3"}, 5), 3);
  // A program that can't be started, an empty command and a timeout all give -1, which no exit
  // status can be.
  EXPECT_EQ(eng::run_and_wait({"/nonexistent/program"}, 5), -1);
  EXPECT_EQ(eng::run_and_wait({}, 5), -1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(eng::run_and_wait({"sleep", "30"}, 0.2), -1);
  // The limit is loose so that a slow machine passes, yet far below the 30 s that a full wait for
  // sleep would take.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(FindOnPath, FindsProgramsAndNeverTheCurrentFolder) {
  EXPECT_TRUE(eng::find_on_path("sh").has_value());
  EXPECT_FALSE(eng::find_on_path("no-such-program-anywhere").has_value());
  EXPECT_FALSE(eng::find_on_path("").has_value());
  // By custom an empty entry in PATH, here the one before the colon, means the current folder; the
  // search has to pass over it.
  ScopedEnv path("PATH", ":/nonexistent");
  EXPECT_FALSE(eng::find_on_path("sh").has_value());
  // A name with a slash is taken as a path and given back as it is, even though this PATH doesn't
  // contain /bin.
  EXPECT_EQ(eng::find_on_path("/bin/sh"), std::optional<std::string>("/bin/sh"));
}

}  // namespace
