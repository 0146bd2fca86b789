// Purchases in hand-built shops: backgrounds and companions, with too few points, with exactly
// enough, of something owned already, with a double tap on the yes button, and read back from
// the saved file and from a new run. Also the item panel's slots.
#include "menu_fixture.h"
#include "menus/kounyu_m.h"
#include "scenes/sumi.h"

using namespace menus_test;

namespace {

// The background shop's item button "bgkou_N" with its price and bought marks, its
// confirmation panel with the yes button "bgN_y", and the two result panels.
struct BackgroundShop {
  MenuGame& m;
  int n;
  push_ui* item = nullptr;
  push_ui* yes = nullptr;
  push_ui* close = nullptr;  // "retun3" on the bought panel
  eng::GameObject *price = nullptr, *bought_mark = nullptr, *confirm = nullptr, *bought = nullptr, *short_of = nullptr;

  BackgroundShop(MenuGame& game, int bg) : m(game), n(bg) {
    const std::string N = std::to_string(n);
    item = &m.button("bgkou_" + N);
    price = &m.e().make_object("kakaku_bg" + N, &item->obj());
    bought_mark = &m.e().make_object("kakaku_n" + N, &item->obj());
    confirm = &m.panel("confirm" + N, nullptr, false);
    bought = &m.panel("bought" + N, nullptr, false);
    short_of = &m.panel("short_of" + N, nullptr, false);
    item->kakaku = price;
    item->kakaku_n = bought_mark;
    item->k1_panel = confirm;
    yes = &m.button("bg" + N + "_y", confirm);
    yes->k_o_pane = confirm;
    yes->k_o_pane2 = &item->obj();
    yes->kura_kounyu = bought;
    yes->kura_tarinai = short_of;
    close = &m.button("retun3", bought);
    close->k_o_pane = bought;
  }
};

TEST(Shop, BackgroundPurchaseChargesOnceAndOnlyWhatIsNotOwned) {
  struct Case {
    int points, bg;
    bool owned_before;
    int points_after;
    bool bought_panel;  // else the not-enough-points panel
  };
  const Case cases[] = {
      {1000, 1, false, 0, true},     // equal points and price buy it
      {999, 1, false, 999, false},   // one short
      {9000, 5, false, 5000, true},  // a double tap takes 4000 once
      {30000, 3, true, 30000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("background " + std::to_string(c.bg) + " with " + std::to_string(c.points));
    MenuGame m;
    saved_player(*m.g.prefs, c.points);
    if (c.owned_before) m.g.prefs->set_int("bg" + std::to_string(c.bg), 1);
    m.boot();
    BackgroundShop shop(m, c.bg);
    push_ui* yes = shop.yes;
    m.ready();
    score& s = m.s();

    // An owned background's item button is marked and ignores clicks: open the panel by hand.
    if (c.owned_before) {
      EXPECT_TRUE(shop.item->kou);
      MenuGame::click(*shop.item);
      EXPECT_FALSE(s.b_rock2);
      shop.confirm->set_active(true);
    } else {
      ASSERT_TRUE(MenuGame::click(*shop.item));
      EXPECT_TRUE(s.b_rock2);
      EXPECT_TRUE(shown(shop.confirm));
    }
    MenuGame::click(*yes);
    MenuGame::click(*yes);  // still on screen: a second tap
    m.g.frames(1);
    auto disk = m.on_disk();  // written in the frame of the tap, points and ownership together
    EXPECT_EQ(disk->get_int("score_point"), c.points_after);
    EXPECT_EQ(disk->get_int("bg" + std::to_string(c.bg)), c.bought_panel ? 1 : 0);
    EXPECT_EQ(s.score_point, c.points_after);

    m.g.run_for(0.5);
    EXPECT_FALSE(shown(shop.confirm));
    EXPECT_EQ(shown(shop.bought), c.bought_panel);
    EXPECT_EQ(shown(shop.short_of), !c.bought_panel);
    if (c.bought_panel) {
      EXPECT_TRUE(shop.item->kou);
      EXPECT_FALSE(shown(shop.price));
      EXPECT_TRUE(shown(shop.bought_mark));
    }
  }
}

TEST(Shop, ABoughtBackgroundStaysBoughtInTheNextRun) {
  MenuGame m;
  saved_player(*m.g.prefs, 2500);
  m.boot();
  {
    BackgroundShop shop(m, 3);
    m.ready();
    MenuGame::click(*shop.item);
    MenuGame::click(*shop.yes);
    m.g.run_for(0.6);
    MenuGame::click(*shop.close);
    m.g.run_for(0.6);
    EXPECT_FALSE(m.s().b_rock2);
    EXPECT_FALSE(shown(shop.bought));
    MenuGame::click(*shop.item);  // bought: ignored for the rest of the scene
    EXPECT_FALSE(m.s().b_rock2);
  }
  m.g.relaunch();
  m.root_ = nullptr;
  m.boot();
  EXPECT_EQ(m.s().score_point, 500);
  EXPECT_EQ(m.s().bg3, 1);
  BackgroundShop again(m, 3);
  m.ready();
  EXPECT_TRUE(again.item->kou);
  EXPECT_TRUE(shown(again.bought_mark));
  MenuGame::click(*again.item);
  EXPECT_FALSE(m.s().b_rock2);
  EXPECT_FALSE(shown(again.confirm));
}

// A companion shop's item button ("kura1" or "kuraNn") with its sold mark, its confirmation
// panel with the yes button "kuraN_yn" and the no button "kura_n", and the result panels with
// their "ok_poi" buttons.
struct CompanionShop {
  MenuGame& m;
  push_ui* item = nullptr;
  push_ui* yes = nullptr;
  push_ui* no = nullptr;
  push_ui* ok = nullptr;
  push_ui* ok_short = nullptr;
  ::sumi* marks = nullptr;
  eng::GameObject *confirm = nullptr, *bought = nullptr, *short_of = nullptr;

  CompanionShop(MenuGame& game, int kind, const std::string& item_name) : m(game) {
    const std::string N = std::to_string(kind);
    item = &m.button(item_name);
    marks = &m.e().make_object("kura" + N + "n", &item->obj()).add<::sumi>();
    marks->nedan = &m.e().make_object("price", &marks->obj());
    marks->sumi_g = &m.e().make_object("sold", &marks->obj());
    confirm = &m.panel("confirm", nullptr, false);
    bought = &m.panel("bought", nullptr, false);
    short_of = &m.panel("short_of", nullptr, false);
    item->k1_panel = confirm;
    yes = &m.button("kura" + N + "_yn", confirm);
    yes->k_o_pane = confirm;
    yes->kura_kounyu = bought;
    yes->kura_tarinai = short_of;
    yes->sumi = marks;
    no = &m.button("kura_n", confirm);
    no->k_o_pane = confirm;
    ok = &m.button("ok_poi", bought);
    ok->k_o_pane = bought;
    ok_short = &m.button("ok_poi", short_of);
    ok_short->k_o_pane = short_of;
  }
};

TEST(Shop, CompanionPurchaseChargesOnceAndNeverLowersAnOwnedKind) {
  struct Case {
    int kind;
    const char* item;
    int points, state_before;
    int points_after, state_after;
    const char* sound;  // of the result
  };
  const Case cases[] = {
      {2, "kura2n", 2000, 0, 0, 1, "se_open"},      {2, "kura2n", 1999, 0, 1999, 0, "se_close"},
      {8, "kura8n", 65000, 0, 35000, 1, "se_open"},  // a double tap takes 30000 once
      {1, "kura1", 5000, 2, 5000, 2, "se_open"},     // owned and in the tank: no charge, still 2
      {1, "kura1", 5000, 1, 5000, 1, "se_open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " with " + std::to_string(c.points));
    MenuGame m;
    saved_player(*m.g.prefs, c.points);
    const std::string key = "kurage" + std::to_string(c.kind) + "_1_pn";
    m.g.prefs->set_int(key, c.state_before);
    m.boot();
    CompanionShop shop(m, c.kind, c.item);
    m.ready();
    score& s = m.s();
    ASSERT_TRUE(MenuGame::click(*shop.item));
    EXPECT_TRUE(s.b_rock);
    MenuGame::click(*shop.yes);
    MenuGame::click(*shop.yes);  // still on screen: a second tap does nothing
    ASSERT_TRUE(shop.yes->se_i);
    EXPECT_EQ(shop.yes->se_i->name, c.sound);
    EXPECT_EQ(m.count(c.sound), std::string(c.sound) == "se_open" ? 2 : 1);  // the item button's, and one
    m.g.frames(1);
    auto disk = m.on_disk();
    EXPECT_EQ(disk->get_int("score_point"), c.points_after);
    EXPECT_EQ(disk->get_int(key), c.state_after);
    EXPECT_EQ(s.kurage_pn(c.kind), c.state_after);
    EXPECT_EQ(shown(shop.marks->sumi_g), c.state_after > 0);
    m.g.run_for(0.5);
    EXPECT_EQ(shown(shop.bought), c.state_after > 0);
    EXPECT_EQ(shown(shop.short_of), c.state_after == 0);

    // The item button of an owned kind ("kuraNn") no longer opens its confirmation.
    MenuGame::click(c.state_after > 0 ? *shop.ok : *shop.ok_short);
    m.g.run_for(0.6);
    EXPECT_FALSE(s.b_rock);
    MenuGame::click(*shop.item);
    EXPECT_EQ(s.b_rock, c.state_after == 0 || std::string(c.item) == "kura1");
  }
}

TEST(Shop, EachOpeningOfTheConfirmationAllowsOnePurchase) {
  MenuGame m;
  saved_player(*m.g.prefs, 500);
  m.boot();
  CompanionShop shop(m, 1, "kura1");
  m.ready();
  score& s = m.s();
  MenuGame::click(*shop.item);
  MenuGame::click(*shop.yes);  // 500 of 1000: not enough
  m.g.run_for(0.5);
  EXPECT_TRUE(shown(shop.short_of));
  MenuGame::click(*shop.ok_short);
  m.g.run_for(0.6);

  s.score_point = 1200;  // earned meanwhile
  MenuGame::click(*shop.item);
  EXPECT_TRUE(shown(shop.confirm));
  MenuGame::click(*shop.yes);
  m.g.frames(1);
  EXPECT_EQ(s.score_point, 200);
  EXPECT_EQ(s.kurage1_1_pn, 1);

  // Saying no closes the panel and frees both locks.
  s.b_rock2 = true;
  MenuGame::click(*shop.no);
  EXPECT_FALSE(s.b_rock);
  EXPECT_FALSE(s.b_rock2);

  m.g.relaunch();
  m.boot();
  EXPECT_EQ(m.s().score_point, 200);
  EXPECT_EQ(m.s().kurage1_1_pn, 1);
}

TEST(Shop, BackgroundYesWaitsForTheMenuLockButCompanionYesDoesNot) {
  MenuGame m;
  saved_player(*m.g.prefs, 50000);
  m.boot();
  BackgroundShop bg(m, 2);
  CompanionShop kura(m, 4, "kura4n");
  m.ready();
  score& s = m.s();
  bg.confirm->set_active(true);
  kura.confirm->set_active(true);
  s.b_rock = true;
  MenuGame::click(*bg.yes);
  MenuGame::click(*kura.yes);
  m.g.frames(1);
  EXPECT_EQ(s.bg2, 0);
  EXPECT_EQ(s.kurage4_1_pn, 1);
  EXPECT_EQ(s.score_point, 42000);
}

TEST(Shop, ItemPanelSlotsShowSingleSeveralOrEmpty) {
  MenuGame m;
  m.boot();
  struct Slot {
    eng::GameObject *s, *t, *mm, *n, *nn;
  };
  auto build = [&](const std::string& name, std::vector<Slot>& slots) {
    eng::GameObject& p = m.panel(name);
    kounyu_m& k = p.add<kounyu_m>();
    eng::GameObject** fields[8][5] = {{&k.k_01_s, &k.k_01_t, &k.k_01_m, &k.k_01_n, &k.k_01_nn},
                                      {&k.k_02_s, &k.k_02_t, &k.k_02_m, &k.k_02_n, &k.k_02_nn},
                                      {&k.k_03_s, &k.k_03_t, &k.k_03_m, &k.k_03_n, &k.k_03_nn},
                                      {&k.k_04_s, &k.k_04_t, &k.k_04_m, &k.k_04_n, &k.k_04_nn},
                                      {&k.k_05_s, &k.k_05_t, &k.k_05_m, &k.k_05_n, &k.k_05_nn},
                                      {&k.k_06_s, &k.k_06_t, &k.k_06_m, &k.k_06_n, &k.k_06_nn},
                                      {&k.k_07_s, &k.k_07_t, &k.k_07_m, &k.k_07_n, &k.k_07_nn},
                                      {&k.k_08_s, &k.k_08_t, &k.k_08_m, &k.k_08_n, &k.k_08_nn}};
    for (auto& f : fields) {
      Slot sl;
      eng::GameObject** looks[] = {&sl.s, &sl.t, &sl.mm, &sl.n, &sl.nn};
      for (int i = 0; i < 5; ++i) *f[i] = *looks[i] = &m.e().make_object("look", &p);
      slots.push_back(sl);
    }
    k.label1 = &m.e().make_object("count1", &p).add<eng::Label>();
    return &k;
  };
  std::vector<Slot> four, one;
  kounyu_m* k4 = build("k_2_panel", four);
  kounyu_m* k1 = build("k_9_panel", one);
  m.ready();
  EXPECT_EQ(k4->k_s.size(), 4u);
  EXPECT_EQ(k1->k_s.size(), 1u);

  auto look = [](const Slot& sl) {
    const bool s = shown(sl.s), t = shown(sl.t), mm = shown(sl.mm), n = shown(sl.n) && shown(sl.nn);
    if (mm && !s && !t && !shown(sl.n) && !shown(sl.nn)) return "empty";
    if (s && !t && !mm && n) return "several";
    if (t && !s && !mm && n) return "single";
    return "mixed";
  };
  k4->kounyu(2, 4, 3, 1, 0, 0);
  EXPECT_STREQ(look(four[0]), "several");
  EXPECT_EQ(k4->label1->text, "2");
  EXPECT_STREQ(look(four[1]), "single");
  EXPECT_STREQ(look(four[2]), "empty");
  EXPECT_STREQ(look(four[3]), "empty");
  EXPECT_TRUE(shown(four[4].s) && shown(four[4].mm));  // slot 5 is not on this panel: untouched

  k1->kounyu(3, 4, 1, 1, 1, 1);  // more than the panel holds: its one slot, nothing beyond
  EXPECT_STREQ(look(one[0]), "single");
  EXPECT_TRUE(shown(one[1].s) && shown(one[1].mm));
}

}  // namespace
