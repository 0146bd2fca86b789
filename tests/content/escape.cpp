// Esc as a phone's back button, on every panel of the menus and in the shops: it closes the
// panel on top through that panel's own way back (guards, sounds and locks as a tap on it), or,
// with no panel up, leaves a shop for the tank.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "platform/ui.h"

namespace {

// Esc, pressed in the next frame.
struct Keys : eng::InputModule {
  bool esc = false;
  void sample(eng::Engine&, eng::InputState& s) override {
    s.keys_down.clear();
    if (esc) s.keys_down.insert("Escape");
    esc = false;
  }
};

bool shown(eng::Engine& e, const std::string& name) {
  eng::GameObject* o = e.find(name);
  return o && o->active_in_hierarchy();
}

struct Screen {
  GameHarness g;
  Keys* keys = nullptr;

  void start(const std::string& scene, const std::vector<std::pair<const char*, int>>& prefs = {}) {
    eng::PrefsStore& p = *g.prefs;
    p.set_int("st_start01", 1);
    p.set_string("count_t", "30");
    p.set_string("k_name1_1", "Nameless Oarfish");
    p.set_int("tutorial", 100);
    p.set_int("score_point", 50000);
    p.set_int("manpuku_dosu", 90);
    p.set_int("t_timer_on_m", 1);
    p.set_ticks("startDateTime_m", g.now());
    for (auto [key, value] : prefs) p.set_int(key, value);
    g.boot(scene);
    auto k = std::make_unique<Keys>();
    keys = k.get();
    g.engine->modules().input = std::move(k);
    g.run_for(1);
  }
  bool click(const std::string& name) {
    auto* ui = dynamic_cast<eng::UiSystem*>(g.engine->modules().ui.get());
    const bool done = ui && ui->click_by_name(*g.engine, name);
    g.run_for(0.7);
    return done;
  }
  void escape() {
    keys->esc = true;
    g.run_for(0.7);
  }
  const score& state() { return *find_score(*g.engine); }
};

TEST(Escape, ClosesTheTopPanelOfTheTankAndGoesBackOneStep) {
  struct Case {
    const char* what;
    std::vector<std::string> open;  // clicks that bring the panel up
    const char* panel;              // on top after them
    const char* under;              // shown after Esc, or "" for the bare tank
    bool menu_lock_after;           // b_rock after Esc
  };
  const Case cases[] = {
      {"the menu", {"config"}, "config_ui", "", false},
      {"settings", {"config", "ongaku"}, "settei_ui", "config_ui", true},
      {"hints", {"config", "hint"}, "hint_panel", "config_ui", true},
      {"the collection", {"config", "kurage_i"}, "zukan_ui", "config_ui", true},
      {"a page of it", {"config", "kurage_i", "k_3"}, "k_3_panel", "zukan_ui", true},
      {"the roster", {"config", "nakama"}, "kurage_dashi2", "config_ui", true},
      {"the background chooser", {"config", "bg_i"}, "bg_ui", "config_ui", true},
      {"naming", {"config", "name_b"}, "kura_name", "config_ui", true},
      {"the tank-full note", {"config", "nakama", "k_2np"}, "ipai_ui", "kurage_dashi2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen t;
    // Kind 2 owned and the tank full of kind 5: one more kind 2 does not fit.
    t.start("main_s", {{"kurage2_1_pn", 1}, {"kurage5_1_pn", 2}, {"tomo5", 2}, {"suisou_s", 8}});
    for (const std::string& b : c.open) ASSERT_TRUE(t.click(b)) << b;
    ASSERT_TRUE(shown(*t.g.engine, c.panel));
    t.escape();
    EXPECT_FALSE(shown(*t.g.engine, c.panel));
    if (*c.under) EXPECT_TRUE(shown(*t.g.engine, c.under));
    EXPECT_EQ(t.state().b_rock, c.menu_lock_after);
    EXPECT_FALSE(t.state().b_rock2) << "no second lock is left behind";
    // Esc all the way back: the bare tank, every lock free, and the menu opens again.
    for (int i = 0; i < 4; ++i) t.escape();
    EXPECT_FALSE(shown(*t.g.engine, "config_ui"));
    EXPECT_FALSE(t.state().b_rock);
    EXPECT_TRUE(t.click("config"));
    EXPECT_TRUE(shown(*t.g.engine, "config_ui"));
  }
}

TEST(Escape, EndsTheViewingModeAndFreesTheMenus) {
  Screen t;
  t.start("main_s");
  ASSERT_TRUE(t.click("config"));
  ASSERT_TRUE(t.click("kansyou"));
  ASSERT_TRUE(shown(*t.g.engine, "cap"));
  EXPECT_FALSE(t.click("config")) << "the menu button is hidden with the top bar";
  t.escape();
  EXPECT_FALSE(shown(*t.g.engine, "cap"));
  EXPECT_FALSE(t.state().b_rock);
  EXPECT_TRUE(t.click("config"));
  EXPECT_TRUE(shown(*t.g.engine, "config_ui"));
}

TEST(Escape, InTheShopsClosesTheConfirmationThenLeavesForTheTank) {
  struct Case {
    const char* scene;
    const char* item;
  };
  const Case cases[] = {{"shop_bg", "bgkou_2"}, {"shop_kurage", "kura2n"}, {"shop_kurage2", "kura6n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Screen t;
    t.start(c.scene);
    ASSERT_TRUE(t.click(c.item));
    EXPECT_TRUE(t.state().b_rock || t.state().b_rock2) << "the confirmation holds a lock";
    t.escape();
    EXPECT_FALSE(t.state().b_rock);
    EXPECT_FALSE(t.state().b_rock2);
    EXPECT_EQ(t.g.engine->scene_name(), c.scene) << "the first Esc only closes the confirmation";
    t.escape();
    t.g.run_for(3);
    EXPECT_EQ(t.g.engine->scene_name(), "main_s");
  }
}

}  // namespace
