// The banner that tells the player their progress is not being saved, in a real game on real
// save files: which problem shows which words, on which screens, and that it leaves the tank's
// controls and hints uncovered.
#include "platform/save_notice.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/game.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace {

namespace fs = std::filesystem;
using eng::PrefsStore;
using P = PrefsStore::SaveProblem;

// Checks the wording for each save problem, then runs whole games against stores in a temporary
// directory and looks at the banner they show. A fixture test makes a store, hands it to game(),
// boots a scene, steps some frames and then asks shown() or label(). The frames must come before
// the questions, since the banner follows the running game. Tests that go through several scenes
// reuse one directory, so they destroy the game, and with it the store, before emptying it.
class SaveNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::set_log_quiet(true);
    // mkdtemp replaces the trailing XXXXXX in place, so the path has to sit in a writable string,
    // which afterwards holds the real directory name.
    std::string pattern = (fs::temp_directory_path() / "save_notice_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // Closing comes before the directory is removed and also rolls back a transaction still open,
    // as when a failed ASSERT leaves the test before its ROLLBACK.
    if (other) sqlite3_close(other);
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // A save that this SQLite may read but not write (its header's write version says so).
  std::unique_ptr<PrefsStore> read_only_store() {
    {
      // The inner scope closes this store before the header is edited, so no open connection is
      // working on the file while its bytes change.
      auto s = PrefsStore::open(dir);
      s->set_int("st_start01", 1);  // a game under way, past its tutorial
      s->set_int("tutorial", 100);
      s->set_int("score_point", 1234);
      s->commit();
    }
    const fs::path file = dir / PrefsStore::file_name;
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // Byte 18 of an SQLite header is the write version and byte 19 the read version. Raising only
    // the first above 2 leaves the file readable but not writable.
    f.seekp(18);
    f.put(char(3));
    f.close();
    auto s = PrefsStore::open(dir);
    // Proves the edit had its effect, so a test expecting a hidden banner cannot pass merely
    // because saving works.
    EXPECT_EQ(s->save_status().problem, P::read_only);
    return s;
  }

  std::unique_ptr<app::Game> game(std::unique_ptr<PrefsStore> store, const std::string& lang) {
    app::GameConfig c;
    c.store = std::move(store);
    c.language = lang;
    c.reachable = true;
    auto g = app::Game::create(std::move(c));
    // ASSERT macros return without a value and cannot be used in a function that returns one,
    // hence EXPECT here.
    EXPECT_TRUE(g);
    return g;
  }

  // The banner, shown or hidden (find() sees only shown objects).
  static eng::GameObject* banner(app::Game& g) {
    // Only the root has to be shown for this to work; the banner is reached through its parent, so
    // it is still found after being switched off.
    eng::GameObject* root = g.engine().find("save_notice");
    return root ? root->transform.find_child("save_notice_banner") : nullptr;
  }
  // An object of the scene's HUD, shown or hidden.
  static eng::GameObject* anywhere(app::Game& g, std::string_view name) {
    for (const auto& o : g.engine().objects())
      if (o->name == name && !o->destroying()) return o.get();
    return nullptr;
  }
  static bool shown(app::Game& g) {
    eng::GameObject* b = banner(g);
    return b && b->active_in_hierarchy();
  }
  static std::string label(app::Game& g, const char* name) {
    eng::GameObject* o = g.engine().find(name);
    const auto* l = o ? o->get<eng::Label>() : nullptr;
    // The placeholder keeps a missing or hidden label distinct from one whose text is empty.
    return l ? l->text : "<none>";
  }
  static void frames(app::Game& g, int n) {
    for (int i = 0; i < n; ++i) g.frame(1.0 / 60);
  }

  fs::path dir;
  sqlite3* other = nullptr;
};

TEST(SaveNoticeText, EveryProblemIsToldInBothLanguagesAndSavingWorkingTellsNothing) {
  EXPECT_TRUE(eng::save_notice_text(P::none, false).title.empty());
  EXPECT_TRUE(eng::save_notice_text(P::none, true).reason.empty());
  const struct {
    P problem;
    const char* en;
    const char* ja;
  } cases[] = {
      {P::read_only, "The save location is read-only", "保存先が読み取り専用です"},
      {P::locked, "Another program has the save open", "他のプログラムが使用中です"},
      {P::disk_full, "The disk is full", "ディスクの空きがありません"},
      {P::refused, "The save file refuses changes", "書き込みが拒否されました"},
      {P::write_error, "The disk reported a write error", "ディスクの書き込みエラーです"},
      {P::unavailable, "The save file could not be opened", "セーブデータを開けませんでした"},
  };
  // A set drops duplicates, so six problems in two languages must leave 12 entries; one shared
  // wording would leave 11.
  std::set<std::string> reasons;
  for (const auto& c : cases) {
    const auto en = eng::save_notice_text(c.problem, false);
    const auto ja = eng::save_notice_text(c.problem, true);
    EXPECT_EQ(en.title, "Progress cannot be saved");
    EXPECT_EQ(ja.title, "進行状況を保存できません");
    EXPECT_EQ(en.reason, c.en);
    EXPECT_EQ(ja.reason, c.ja);
    reasons.insert(en.reason);
    reasons.insert(ja.reason);
  }
  EXPECT_EQ(reasons.size(), 2 * std::size(cases));  // no two problems told alike
}

TEST(SaveNoticeText, EveryTextFitsTheNarrowestBannerOnOneLine) {
  // The room left for text at the banner's smallest width, after both side margins; text that fits
  // here fits any wider banner.
  const float wide = eng::SaveNotice::narrowest - eng::SaveNotice::text_left - eng::SaveNotice::text_right;
  for (bool ja : {false, true}) {
    for (P p : {P::read_only, P::locked, P::disk_full, P::refused, P::write_error, P::unavailable}) {
      const auto t = eng::save_notice_text(p, ja);
      for (const auto& [text, font] : {std::pair{t.title, 26.0f}, std::pair{t.reason, 20.0f}}) {
        const float fitted = eng::fit_font_size(text, font, wide);
        EXPECT_LE(eng::FontSystem::instance().measure(text, fitted).x, wide) << text;
        // Fitting may shrink the font, so width alone proves little. The floor is 18.2 for the
        // title's 26 and 14 for the reason's 20.
        EXPECT_GE(fitted, font * 0.7f) << text;  // still readable
      }
    }
  }
}

TEST_F(SaveNoticeTest, AReadOnlySaveIsToldOnTheTitleAndTheTankInThePlayersLanguage) {
  for (const char* lang : {"en", "ja"}) {
    for (const char* scene : {"tittle", "main_s"}) {
      SCOPED_TRACE(std::string(lang) + " " + scene);
      auto g = game(read_only_store(), lang);
      g->boot(scene);
      frames(*g, 3);
      EXPECT_EQ(g->prefs().get_int("score_point"), 1234);  // what could be read is there
      ASSERT_TRUE(shown(*g));
      const auto want = eng::save_notice_text(P::read_only, std::string(lang) == "ja");
      EXPECT_EQ(label(*g, "save_notice_title"), want.title);
      EXPECT_EQ(label(*g, "save_notice_reason"), want.reason);
      // The game owns the store, so it goes first. The directory is then remade empty, because the
      // next pass must write a fresh save before marking it read-only.
      g.reset();
      fs::remove_all(dir);
      fs::create_directory(dir);
    }
  }
}

TEST_F(SaveNoticeTest, AHealthySaveShowsNothing) {
  for (bool on_disk : {false, true}) {
    auto g = game(on_disk ? PrefsStore::open(dir) : PrefsStore::in_memory(), "en");
    g->boot("tittle");
    frames(*g, 3);
    // shown() is also false when there is no banner at all, so its existence is checked first.
    ASSERT_NE(banner(*g), nullptr);
    EXPECT_FALSE(shown(*g)) << on_disk;
    g->engine().load_scene("main_s");
    frames(*g, 3);
    // Confirms the switch took place; otherwise the check below could be looking at the title
    // again.
    EXPECT_EQ(g->engine().scene_name(), "main_s");
    EXPECT_FALSE(shown(*g)) << on_disk;
  }
}

TEST_F(SaveNoticeTest, ScreensWithTheirOwnHeadingAtTheTopDoNotShowIt) {
  for (const char* scene : {"shop_main", "sukui", "tutinoko"}) {
    auto g = game(read_only_store(), "en");
    g->boot(scene);
    frames(*g, 3);
    EXPECT_FALSE(shown(*g)) << scene;
    g.reset();
    fs::remove_all(dir);
    fs::create_directory(dir);
  }
}

TEST_F(SaveNoticeTest, ItLeavesTheTankControlsAndHintsUncoveredAndTakesNoTaps) {
  auto g = game(read_only_store(), "en");
  g->boot("main_s");
  frames(*g, 3);
  ASSERT_TRUE(shown(*g));
  // Every hint panel at once, the worst case.
  for (const char* hint : {"tuto1", "tuto2", "tuto6", "tuto7", "tuto8", "tuto9", "tuto10"})
    if (eng::GameObject* h = anywhere(*g, hint)) h->set_active(true);
  ASSERT_NE(anywhere(*g, "esa_ui"), nullptr);
  anywhere(*g, "esa_ui")->set_active(true);  // the food tray, open
  // Serves as both filter and expected result: items named here are tested for overlap, and every
  // name must turn up in the layout.
  const std::set<std::string> kept_clear{"esa_ui", "config", "bust",   "tuto1",       "tuto2",  "tuto6",       "tuto7",
                                         "tuto8",  "tuto9",  "tuto10", "point_plate", "status", "kurage_dashi"};
  // Three sizes are 16:9, one is the narrower 4:3 and one is ultrawide, so the fit is tried at
  // different shapes as well as scales.
  for (const eng::vec2 screen : {eng::vec2{1280, 720}, eng::vec2{960, 540}, eng::vec2{1920, 1080}, eng::vec2{1024, 768},
                                 eng::vec2{2560, 1080}}) {
    g->engine().set_screen_size(screen);
    frames(*g, 1);  // the banner fits itself to the window
    const eng::UiLayout layout = eng::compute_ui_layout(g->engine());
    const eng::UiItem* notice = nullptr;
    std::size_t notice_index = 0;
    for (std::size_t i = 0; i < layout.items.size(); ++i)
      if (layout.items[i].obj->name == "save_notice_banner") notice = &layout.items[i], notice_index = i;
    ASSERT_NE(notice, nullptr);
    std::set<std::string> seen;
    for (std::size_t i = 0; i < layout.items.size(); ++i) {
      const eng::UiItem& it = layout.items[i];
      // The banner and its own parts share this prefix. They are skipped because the banner's
      // index cannot be greater than itself.
      if (it.obj->name.rfind("save_notice", 0) == 0) continue;
      // Drawn beneath all of the game's screens: nothing of theirs is ever hidden by it.
      EXPECT_GT(i, notice_index) << it.obj->name;
      if (!kept_clear.count(it.obj->name)) continue;
      seen.insert(it.obj->name);
      // Rectangles are apart if one ends before the other begins on either axis. Touching counts
      // as apart: an item ending at x = 400 clears a banner starting at 400.
      const bool apart = it.rect.max.x <= notice->rect.min.x || it.rect.min.x >= notice->rect.max.x ||
                         it.rect.max.y <= notice->rect.min.y || it.rect.min.y >= notice->rect.max.y;
      EXPECT_TRUE(apart) << it.obj->name << " at " << screen.x << "x" << screen.y;
    }
    // Without this, an object missing from the layout would pass the overlap check by never being
    // tested.
    EXPECT_EQ(seen, kept_clear);
    // A tap on the banner is what it would be without it (the tank's own touch area).
    const eng::vec2 centre = notice->rect.center();
    const eng::UiSystem& ui = *eng::ui_system(g->engine());
    const bool with = ui.over_ui_at(g->engine(), centre);
    // No frame runs between the two queries, so the banner's state is the only difference. It is
    // switched back on for the next screen size.
    banner(*g)->set_active(false);
    EXPECT_EQ(ui.over_ui_at(g->engine(), centre), with);
    banner(*g)->set_active(true);
  }
}

TEST_F(SaveNoticeTest, ItGoesWhenAnotherProgramLetsGoOfTheSave) {
  { PrefsStore::open(dir)->commit(); }
  ASSERT_EQ(sqlite3_open((dir / PrefsStore::file_name).c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first write. It
  // must be held before the game opens its store.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto g = game(PrefsStore::open(dir), "ja");
  g->boot("main_s");
  frames(*g, 3);
  ASSERT_TRUE(shown(*g));
  EXPECT_EQ(label(*g, "save_notice_reason"), eng::save_notice_text(P::locked, true).reason);
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  g->prefs().set_int("score_point", 5);  // the game's next change gets through
  frames(*g, 3);
  EXPECT_TRUE(g->prefs().save_status().can_save());
  EXPECT_FALSE(shown(*g));
}

}  // namespace
