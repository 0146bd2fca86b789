// Reminders still pending when the game closes go to the desktop's scheduler, and the next
// start takes them back, as a run of the real game does it (with a recording scheduler: no
// test ever schedules anything on the machine it runs on).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/game.h"
#include "platform/log.h"
#include "platform/user_scheduler.h"

namespace {

namespace fs = std::filesystem;

struct DesktopReminders : ::testing::Test {
  fs::path dir;
  eng::RecordingUserScheduler* desktop = nullptr;
  std::unique_ptr<app::Game> game;

  void SetUp() override {
    eng::set_log_quiet(true);
    std::string pattern = (fs::temp_directory_path() / "desktop_reminders_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    game.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A launch of the program on the save folder, with or without a desktop scheduler.
  void launch(bool with_scheduler) {
    game.reset();
    app::GameConfig c;
    c.save_dir = dir;
    c.language = "en";
    c.reachable = true;
    if (with_scheduler) {
      auto s = std::make_unique<eng::RecordingUserScheduler>();
      desktop = s.get();
      c.user_scheduler = std::move(s);
    } else {
      desktop = nullptr;
    }
    game = app::Game::create(std::move(c));
    ASSERT_TRUE(game);
    game->prefs().set_int("st_start01", 1);
    game->prefs().set_int("tutorial", 100);
    game->boot("main_s");
    for (int i = 0; i < 120; ++i) game->frame(1.0 / 60);
  }
  // The player leaves (the suspend schedules the reminders), then the window is closed.
  void leave_and_close() {
    game->engine().application_pause(true);
    game->close();
  }
};

TEST_F(DesktopReminders, LeavingHandsThemOverAndTheNextStartTakesThemBack) {
  launch(true);
  leave_and_close();
  ASSERT_EQ(desktop->scheduled.size(), 2u);
  EXPECT_EQ(desktop->scheduled[0].text, "Oarfish seems to be sad.");
  EXPECT_NEAR(desktop->scheduled[0].delay_seconds, 86400, 1);
  EXPECT_EQ(desktop->scheduled[1].text, "Oarfish is hungry.");
  EXPECT_NEAR(desktop->scheduled[1].delay_seconds, 216000, 1);
  const std::vector<std::string> units = game->notifications().handed_over();
  ASSERT_EQ(units.size(), 2u);

  launch(true);  // the next start, a new process on the same folder
  EXPECT_EQ(desktop->cancelled, units);
  EXPECT_TRUE(desktop->scheduled.empty());
  EXPECT_TRUE(game->notifications().pending().empty());
  EXPECT_TRUE(game->notifications().handed_over().empty());
}

TEST_F(DesktopReminders, RunsWithoutASchedulerHandNothingOverAndLeaveWhatWasHandedOver) {
  launch(true);
  leave_and_close();
  const std::vector<std::string> units = game->notifications().handed_over();
  ASSERT_EQ(units.size(), 2u);
  launch(false);  // a scripted run on the same folder
  EXPECT_TRUE(game->notifications().pending().empty());
  EXPECT_EQ(game->notifications().handed_over(), units);
  leave_and_close();
  EXPECT_EQ(game->notifications().handed_over(), units);  // nothing new handed over
  launch(true);
  EXPECT_EQ(desktop->cancelled, units);
}

TEST_F(DesktopReminders, ACloseWithNothingPendingHandsNothingOver) {
  launch(true);
  game->close();  // the end of a run that never left: the game had scheduled nothing
  EXPECT_TRUE(desktop->scheduled.empty());
}

}  // namespace
