// The collection book's pages in the real tank: what the player has fills the slots in the
// book's order, a kind with two or more in the tank shows the stacked look with the count beyond
// the first, and the rest show the empty mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"
#include "menus/kounyu_m.h"
#include "platform/ui.h"

namespace {

TEST(Collection, PagesShowWhatThePlayerHasInOrderWithCountsAndEmptySlots) {
  struct Case {
    const char* page;
    std::vector<std::pair<const char*, int>> prefs;
    std::vector<const char*> looks;  // per slot: "single", "several" or "empty"
    std::vector<std::string> names;  // of the slots with an item
    const char* count;               // slot 0's count label when it shows several
  };
  const Case cases[] = {
      {"k_2",
       {{"kurage4_1_pn", 1}, {"kurage6_1_pn", 2}, {"tomo6", 2}},
       {"single", "several", "empty", "empty"},
       {"Box jelly", "Fried-egg jelly"},
       nullptr},
      {"k_1", {{"kurage2_1_pn", 2}, {"tomo2", 3}}, {"several", "empty"}, {"Comb jelly"}, "2"},
      {"k_1", {}, {"empty", "empty"}, {}, nullptr},
      {"k_4", {{"bg2", 1}}, {"single", "single", "empty", "empty"}, {"Open blue", "Kelp forest"}, nullptr},
      {"k_7", {{"why_s", 0}, {"red_s", 3}}, {"single", "empty"}, {"Red food"}, nullptr},
      {"k_10", {}, {"single"}, {"Oarfish"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    GameHarness g;
    eng::PrefsStore& p = *g.prefs;
    p.set_int("st_start01", 1);
    p.set_string("count_t", "30");
    p.set_int("tutorial", 100);
    p.set_int("manpuku_dosu", 90);
    p.set_int("t_timer_on_m", 1);
    p.set_ticks("startDateTime_m", g.now());
    for (auto [key, value] : c.prefs) p.set_int(key, value);
    g.boot("main_s");
    g.run_for(1);
    auto* ui = dynamic_cast<eng::UiSystem*>(g.engine->modules().ui.get());
    for (const char* b : {"config", "kurage_i", c.page}) {
      ASSERT_TRUE(ui->click_by_name(*g.engine, b)) << b;
      g.run_for(0.7);
    }
    eng::GameObject* panel = g.engine->find(std::string(c.page) + "_panel");
    ASSERT_NE(panel, nullptr);
    kounyu_m& k = *panel->get<kounyu_m>();
    ASSERT_EQ(k.k_s.size(), c.looks.size());
    for (std::size_t i = 0; i < c.looks.size(); ++i) {
      SCOPED_TRACE(i);
      const std::string look = k.k_s[i]->active_self()   ? "several"
                               : k.k_t[i]->active_self() ? "single"
                               : k.k_m[i]->active_self() ? "empty"
                                                         : "none";
      EXPECT_EQ(look, c.looks[i]);
      EXPECT_EQ(k.k_n[i]->active_self(), look != "empty");
      if (i < c.names.size()) {
        eng::GameObject* name = k.k_n[i]->transform.find_child("item_name");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->get<eng::Label>()->text, c.names[i]);
      }
    }
    if (c.count) EXPECT_EQ(k.label1->text, c.count);
  }
}

}  // namespace
