// The menu buttons that act on the tank, in the tank scene on prepared saved data: reviving a
// starved oarfish, feeding mode, the background choice, and the roster that puts companions in
// and takes them out.
#include <map>

#include "menu_fixture.h"
#include "menus/k_k_hyouji.h"
#include "menus/push_ui3.h"
#include "scenes/shiiku.h"
#include "tank/haichi.h"
#include "timers/tes_timer3.h"
#include "timers/tes_timer4.h"

using namespace menus_test;

namespace {

struct TankScreen {
  MenuGame m;

  // A player who finished the tutorial, growing for `hours`, fed `fullness` percent.
  void saved(double hours = 1, int fullness = 80) {
    eng::PrefsStore& p = *m.g.prefs;
    saved_player(p, 1000);
    p.set_int("rf", 40), p.set_int("gf", 40), p.set_int("bf", 40);
    p.set_int("manpuku_dosu", fullness);
    p.set_int("t_timer_on_c", 1);
    p.set_ticks("startDateTime_c", m.g.now() - GameHarness::hours(hours));
    p.set_int("tuto_lock_t4", 1);
    p.set_float("taicyou", float(hours * 3600));
    p.set_int("t_timer_on_m", 1);
    p.set_ticks("startDateTime_m", m.g.now() - eng::Ticks((100 - fullness) / 100.0 * 259200 * eng::ticks_per_second));
  }
  void enter() { m.boot("main_s"); }
  haichi& tank() { return *m.e().find("Main Camera")->get<haichi>(); }
  int count(const std::string& tag) { return int(m.e().find_all_with_tag(tag).size()); }
  push_ui& tank_button(const std::string& name, eng::GameObject* config = nullptr) {
    push_ui& b = m.button(name);
    b.haichi = &tank();
    b.config = config;
    return b;
  }
};

struct TankMenus : ::testing::Test, TankScreen {};

TEST_F(TankMenus, ReviveStartsAYoungOarfishOverOnceForADoubleTap) {
  saved(100, 0);  // grown, and starved long ago
  m.g.prefs->set_ticks("startDateTime_m", m.g.now() - GameHarness::hours(80));
  m.g.prefs->set_int("manpuku_dosu", 30);
  m.g.prefs->set_int("henka", 1);
  enter();
  m.g.frames(1);
  score& s = m.s();
  ASSERT_EQ(s.manpuku_dosu, 0);
  ASSERT_EQ(count("Player"), 0);
  eng::GameObject* dead = tank().shibou_ui;
  ASSERT_TRUE(shown(dead));
  ASSERT_TRUE(s.b_rock);

  push_ui& revive = tank_button("hukatu", dead);
  revive.tes_timer3 = m.e().find_object_of_type<tes_timer3>();
  revive.tes_timer4 = m.e().find_object_of_type<tes_timer4>();
  ASSERT_TRUE(revive.tes_timer3 && revive.tes_timer4);
  m.ready();
  MenuGame::click(revive);
  MenuGame::click(revive);  // the panel is still up for half a second
  m.g.frames(2);
  EXPECT_EQ(count("Player"), 1);
  EXPECT_EQ(m.e().find_with_tag("Player")->name, "k_01");
  EXPECT_EQ(s.henka, 0);
  EXPECT_LT(s.taicyou, 5);
  EXPECT_GT(s.manpuku_dosu, 0);
  EXPECT_FALSE(s.b_rock);
  m.g.run_for(0.5);
  EXPECT_FALSE(shown(dead));
  EXPECT_EQ(count("Player"), 1);

  auto disk = m.on_disk();
  EXPECT_EQ(disk->get_int("henka"), 0);
  EXPECT_LT(disk->get_float("taicyou"), 5);
  m.g.relaunch();
  enter();
  m.g.frames(2);
  EXPECT_EQ(m.s().henka, 0);
  EXPECT_GT(m.s().manpuku_dosu, 0);
  EXPECT_EQ(m.e().find_with_tag("Player")->name, "k_01");
}

// Leaving feeding mode through the menu hides the food tray half a second later; feeding again
// within that time keeps the tray up.
TEST_F(TankMenus, FeedingModeAndTheMenuHandTheTrayOver) {
  saved();
  enter();
  eng::GameObject& menu = m.panel("config_panel", nullptr, false);
  push_ui& feed = tank_button("bust", &menu);
  push_ui& open = tank_button("config", &menu);
  feed.esa_ui = open.esa_ui = tank().esa_ui;
  m.ready();
  score& s = m.s();
  s.tutorial = 100;
  eng::GameObject* tray = tank().esa_ui;
  tray->set_active(false);

  MenuGame::click(feed);
  EXPECT_TRUE(tank().esa_tyu);
  EXPECT_TRUE(shown(tray));
  EXPECT_TRUE(s.b_rock);
  MenuGame::click(open);  // works in feeding mode although the lock is held
  EXPECT_FALSE(tank().esa_tyu);
  EXPECT_TRUE(shown(&menu));
  m.g.run_for(0.2);
  MenuGame::click(feed);
  m.g.run_for(1);
  EXPECT_TRUE(tank().esa_tyu);
  EXPECT_TRUE(shown(tray));
  EXPECT_FALSE(shown(&menu));
}

TEST_F(TankMenus, BackgroundChoiceTakesTheNumberAfterTheUnderscoreAndOnlyOwnedOnes) {
  saved();
  m.g.prefs->set_int("bg9", 1);
  enter();
  eng::GameObject& chooser = m.panel("bg_chooser");
  push_ui& first = tank_button("kbg_1");
  push_ui& last = tank_button("kbg_10");
  push_ui& unowned = tank_button("kbg_5");
  for (push_ui* b : {&first, &last, &unowned}) b->k_o_pane = &chooser;
  m.ready();
  score& s = m.s();

  struct Step {
    push_ui* button;
    int bg;
    const char* shown_bg;
    bool chooser_after;
  };
  const Step steps[] = {{&last, 9, "bg10", false}, {&unowned, 9, "bg10", true}, {&first, 0, "bg01", false}};
  for (const Step& st : steps) {
    SCOPED_TRACE(st.button->obj().name);
    chooser.set_active(true);
    s.b_rock = true;
    MenuGame::click(*st.button);
    m.g.run_for(0.6);
    EXPECT_EQ(s.sui1_bg, st.bg);
    EXPECT_EQ(m.on_disk()->get_int("sui1_bg"), st.bg);
    ASSERT_EQ(count("bg"), 1);
    EXPECT_EQ(m.e().find_with_tag("bg")->name, st.shown_bg);
    EXPECT_EQ(shown(&chooser), st.chooser_after);
    EXPECT_EQ(s.b_rock, st.chooser_after);  // a refused choice keeps the menu as it was
  }
}

// The roster panel: put-in and take-out buttons for kinds 1 .. 8, "all_modoshi", the tank-full
// panel with its OK button, the load label and a count display per kind.
struct RosterScreen : TankScreen {
  eng::GameObject* full = nullptr;
  push_ui* full_ok = nullptr;
  k_k_hyouji* display = nullptr;
  std::map<std::string, push_ui3*> buttons;
  ::shiiku* counts[9] = {};

  void build(std::initializer_list<std::pair<int, int>> in_tank) {
    saved();
    eng::PrefsStore& p = *m.g.prefs;
    int load = 0;
    for (int k : {1, 2, 3, 5, 6}) p.set_int("kurage" + std::to_string(k) + "_1_pn", 1);  // owned
    for (auto [kind, n] : in_tank) {
      p.set_int("kurage" + std::to_string(kind) + "_1_pn", 2);
      p.set_int("tomo" + std::to_string(kind), n);
      load += n * push_ui3::size_units(kind);
    }
    p.set_int("suisou_s", load);
    enter();
    eng::GameObject& panel = m.panel("kurage_dashi");
    display = &panel.add<k_k_hyouji>();
    display->suisou_l = &m.e().make_object("suisou_l", &panel).add<eng::Label>();
    full = &m.panel("ipai_panel", nullptr, false);
    full_ok = &m.button("ipai");
    full_ok->config = full;
    auto add = [&](const std::string& name, int kind) {
      push_ui3& b = m.e().make_object(name, &panel).add<push_ui3>();
      b.haichi = &tank();
      b.ipai = full;
      b.k_k_hyouji = display;
      b.close_se = content::sound_template(content::sound_close);
      b.shiiku = kind ? counts[kind] : nullptr;
      ::shiiku** all[] = {&b.shiiku1, &b.shiiku2, &b.shiiku3, &b.shiiku4,
                          &b.shiiku5, &b.shiiku6, &b.shiiku7, &b.shiiku8};
      for (int k = 1; k <= 8; ++k) *all[k - 1] = counts[k];
      buttons[name] = &b;
    };
    for (int k = 1; k <= 8; ++k) {
      eng::GameObject& c = m.e().make_object("k_" + std::to_string(k) + "n", &panel);
      counts[k] = &c.add<::shiiku>();
      counts[k]->s_label = &m.e().make_object("count", &c).add<eng::Label>();
      counts[k]->max_label = &m.e().make_object("limit", &c).add<eng::Label>();
    }
    for (int k = 1; k <= 8; ++k) {
      add("k_" + std::to_string(k) + "np", k);
      add("k_" + std::to_string(k) + "nm", k);
    }
    add("all_modoshi", 0);
    m.ready();
    m.g.run_for(2);  // the companions in the tank have been placed
  }
  void tap(const std::string& name) {
    push_ui3* b = buttons.at(name);
    ASSERT_TRUE(b->obj().active_in_hierarchy());
    b->OnClick();
    m.g.frames(1);
  }
  // The tank as the game state, the saved file, the placed companions and the labels show it.
  void expect_tank(int load, std::initializer_list<std::pair<int, int>> kinds) {
    score& s = m.s();
    auto disk = m.on_disk();
    EXPECT_EQ(s.suisou_s, load);
    EXPECT_EQ(disk->get_int("suisou_s"), load);
    EXPECT_EQ(display->suisou_l->text, std::to_string(load));
    for (auto [kind, n] : kinds) {
      SCOPED_TRACE("kind " + std::to_string(kind));
      const std::string N = std::to_string(kind);
      EXPECT_EQ(s.tomo(kind), n);
      EXPECT_EQ(disk->get_int("tomo" + N), n);
      EXPECT_EQ(count("tomo" + N), n);
      EXPECT_EQ(counts[kind]->s_label->text, std::to_string(n));
      const int state = s.kurage_pn(kind);
      EXPECT_EQ(disk->get_int("kurage" + N + "_1_pn"), state);
      if (state > 0) {
        EXPECT_EQ(state, n > 0 ? 2 : 1);
      }
    }
  }
};

TEST(Roster, PutInStopsAtTheTanksCapacity) {
  RosterScreen r;
  r.build({{3, 3}});  // 6 of 8 units
  r.expect_tank(6, {{3, 3}});
  r.tap("k_5np");  // 4 more units: full
  EXPECT_TRUE(shown(r.full));
  EXPECT_TRUE(r.m.s().b_rock2);
  r.expect_tank(6, {{3, 3}, {5, 0}});
  r.tap("k_2np");  // refused while the full panel holds the lock
  r.expect_tank(6, {{2, 0}});
  MenuGame::click(*r.full_ok);
  r.m.g.run_for(0.6);
  EXPECT_FALSE(shown(r.full));
  EXPECT_FALSE(r.m.s().b_rock2);
  r.tap("k_2np");
  r.expect_tank(7, {{2, 1}});
  r.tap("k_2nm");
  r.expect_tank(6, {{2, 0}});
  r.tap("k_1np");  // exactly the capacity
  r.expect_tank(8, {{1, 1}, {2, 0}, {3, 3}});
  r.tap("k_2np");
  EXPECT_TRUE(shown(r.full));
  r.expect_tank(8, {{2, 0}});
}

TEST(Roster, EachKindStopsAtItsOwnLimit) {
  struct Case {
    int kind, limit;
  };
  for (const Case c : {Case{5, 2}, Case{2, 8}, Case{1, 4}}) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    RosterScreen r;
    r.build({});
    const std::string put = "k_" + std::to_string(c.kind) + "np";
    for (int i = 0; i < c.limit + 1; ++i) r.tap(put);
    r.expect_tank(c.limit * push_ui3::size_units(c.kind), {{c.kind, c.limit}});
    EXPECT_FALSE(shown(r.full));  // the limit, not the tank, stopped it
    EXPECT_EQ(r.counts[c.kind]->max_label->text, std::to_string(c.limit));
  }
  RosterScreen r;
  r.build({});
  r.tap("k_4np");  // kind 4 is not owned
  r.expect_tank(0, {{4, 0}});
  EXPECT_EQ(r.m.s().kurage4_1_pn, 0);
}

TEST(Roster, TakeOutAndReturnAll) {
  RosterScreen r;
  r.build({{3, 1}, {2, 2}, {6, 1}});
  r.expect_tank(2 + 2 + 4, {{3, 1}, {2, 2}, {6, 1}});
  r.tap("k_3nm");  // the last of kind 3
  r.expect_tank(6, {{3, 0}, {2, 2}, {6, 1}});
  EXPECT_EQ(r.m.s().kurage3_1_pn, 1);
  const eng::Ref<eng::GameObject> sound = r.buttons["k_3nm"]->se_i;
  EXPECT_TRUE(sound);
  r.tap("k_3nm");  // none left: nothing, no sound
  r.expect_tank(6, {{3, 0}});
  EXPECT_TRUE(r.buttons["k_3nm"]->se_i == sound);
  r.tap("all_modoshi");
  r.expect_tank(0, {{2, 0}, {6, 0}, {3, 0}});
  r.m.g.prefs->set_int("suisou_s", 5);  // as if something else had written it
  r.tap("all_modoshi");                 // nothing in the tank: still saved as 0
  r.expect_tank(0, {{2, 0}});
}

}  // namespace
