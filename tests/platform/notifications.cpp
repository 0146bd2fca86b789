#include "platform/notifications.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "platform/device.h"
#include "platform/log.h"

namespace {

namespace fs = std::filesystem;
using eng::NotificationRequest;
using eng::NotificationService;
using eng::Ticks;

constexpr Ticks s = eng::ticks_per_second;
constexpr Ticks t0 = 638397614450000000;  // 2024-01-02 03:04:05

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

std::vector<int> ids(const NotificationService& n) {
  std::vector<int> out;
  for (const auto& p : n.pending()) out.push_back(p.id);
  return out;
}

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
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
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    script = dir / "record_args.sh";
    // Appends its arguments, one a line, to the file named by its first argument.
    std::ofstream(script) << "#!/bin/sh\nout=$1\nshift\nprintf '%s\\n' \"$@\" >> \"$out\"\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  void TearDown() override {
    for (int i = 0; i < 500 && eng::reap_detached_children() > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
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
  ASSERT_EQ(ids(n), (std::vector<int>{7, 8}));
  EXPECT_EQ(n.pending()[0].title, "second");
  EXPECT_EQ(n.pending()[0].due, t0 + 10 * s);
}

TEST_F(NotificationsTest, ScheduleOutlivesTheService) {
  {
    NotificationService n(dir);
    n.schedule(request(2147483646, 86400, "リュウグウノツカイ", "リュウグウノツカイが寂しそうです。"), t0);
    n.schedule(request(0, 216000, "Oarfish", "Oarfish is \"hungry\".\n"), t0);
  }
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
    n.cancel_all();
    EXPECT_TRUE(n.pending().empty());
  }
  NotificationService again(dir);
  EXPECT_TRUE(again.pending().empty());
}

TEST_F(NotificationsTest, DeliverRemovesOnlyWhatIsDue) {
  ScopedEnv no_display("DISPLAY", nullptr), no_wayland("WAYLAND_DISPLAY", nullptr);
  {
    NotificationService n(dir);
    n.schedule(request(1, 10), t0);
    n.schedule(request(2, 20), t0);
    n.schedule(request(3, 30), t0);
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
  n.set_launcher({script.string(), shown.string()});
  n.schedule(request(1, 5, "-Oarfish", "Oarfish seems to be sad."), t0);
  n.schedule(request(2, 60, "later", "not yet"), t0);
  n.deliver_due(t0 + 6 * s);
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
    ScopedEnv display("DISPLAY", c.display), wayland("WAYLAND_DISPLAY", c.wayland),
        bus("DBUS_SESSION_BUS_ADDRESS", c.bus);
    EXPECT_FALSE(eng::desktop_session_available());
    NotificationService n(dir);
    n.set_launcher({script.string(), shown.string()});
    n.schedule(request(1, 0), t0);
    n.deliver_due(t0);
    EXPECT_TRUE(n.pending().empty());  // delivered (logged) all the same
  }
  wait_for_launchers();
  EXPECT_FALSE(fs::exists(shown));
  ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0"), bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/x");
  EXPECT_TRUE(eng::desktop_session_available());
}

TEST_F(NotificationsTest, DumpLinesHaveTheAgreedForm) {
  NotificationService n{fs::path()};
  n.schedule(request(7, 60, "リュウグウノツカイ", "say \"hi\""), t0);
  n.schedule(request(3, 1), t0);
  EXPECT_EQ(n.dump_json_lines(),
            "{\"id\":3,\"due\":638397614460000000,\"title\":\"Oarfish\",\"text\":\"Oarfish is hungry.\"}\n"
            "{\"id\":7,\"due\":638397615050000000,\"title\":\"リュウグウノツカイ\",\"text\":\"say \\\"hi\\\"\"}\n");
}

TEST_F(NotificationsTest, EmptyPathKeepsEverythingInMemory) {
  const fs::path before = fs::current_path();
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
    for (const auto& p : aside_files()) fs::remove(p);
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << content;
    NotificationService n(dir);
    EXPECT_TRUE(n.recovered_from_damage());
    EXPECT_TRUE(n.pending().empty());
    const auto aside = aside_files();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(n.moved_aside_to(), aside[0]);
    EXPECT_EQ(read_file(aside[0]), content);
    // Scheduling afterwards writes a good file again.
    n.schedule(request(9, 10), t0);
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
  EXPECT_TRUE(doc["pending"][0]["due"].is_number_integer());
  EXPECT_EQ(doc["pending"][0]["due"].get<Ticks>(), t0 + 86400 * s);
}

}  // namespace
