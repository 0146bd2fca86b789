// The ownership marks of the companion and background panels, the tank-load labels, and the
// HUD label colours.
#include "game_fixture.h"
#include "menus/bg_hyouji.h"
#include "menus/k_k_hyouji.h"
#include "menus/ui_col.h"
#include "platform/ui.h"

namespace {

// Checks components that turn score fields into what a panel shows. The tests start from a booted
// game, build bare objects in its scene and point a component's fields at them. The panel tests
// also set the score, then awaken the panel, so that the component starts with everything wired.
// Marks begin with both sides shown, so a hidden one proves that the component acted, and two
// shown ones that it did not.
struct Displays : ::testing::Test {
  GameHarness g;
  void SetUp() override {
    g.boot();
    g.frames(1);
  }
  eng::Engine& e() { return *g.engine; }

  // A mark pair (owned, not owned) under `parent`, both shown until a display decides.
  std::pair<eng::GameObject*, eng::GameObject*> marks(eng::GameObject& parent, int n) {
    eng::GameObject& on = e().make_object("on" + std::to_string(n), &parent);
    eng::GameObject& off = e().make_object("off" + std::to_string(n), &parent);
    return {&on, &off};
  }
  static bool shown(const eng::GameObject* o) { return o->active_self(); }
};

TEST_F(Displays, MarkRuleShowsOwnedHidesOtherAndIgnoresNegative) {
  struct Case {
    int kou;
    bool on, off;  // before: both shown
  };
  const Case cases[] = {{0, false, true}, {1, true, false}, {2, true, false}, {-1, true, true}};
  eng::GameObject& root = e().make_object("root");
  for (const Case& c : cases) {
    // Adding 10 keeps the number in the name positive: -1 makes on9 and off9. Each case needs a
    // new pair, because the call before has changed the old one.
    auto [on, off] = marks(root, c.kou + 10);
    show_owned(c.kou, on, off);
    EXPECT_EQ(shown(on), c.on) << c.kou;
    EXPECT_EQ(shown(off), c.off) << c.kou;
  }
  show_owned(1, nullptr, nullptr);  // unwired marks are skipped
}

struct Roster {
  k_k_hyouji* display = nullptr;
  std::vector<std::pair<eng::GameObject*, eng::GameObject*>> kinds;
};

// One component serves both panels, and the name of its object decides whether it touches the
// marks: kurage_dashi2 gets marks and load, kurage_dashi the load alone.
TEST_F(Displays, CompanionPanelsMarksOnlyOnTheRosterAndLoadOnBoth) {
  score& s = g.state();
  s.kurage1_1_pn = 1;
  s.kurage2_1_pn = 2;  // some of it in the tank: owned all the same
  s.suisou_s = 6;
  s.suisou_max = 8;
  auto build = [&](const std::string& name) {
    eng::GameObject& panel = e().make_object(name);
    Roster r;
    r.display = &panel.add<k_k_hyouji>();
    // Pointers to the fields let the loop below wire kind k by index. The order must match that of
    // off, or one kind would get another's mark.
    eng::GameObject** on[] = {&r.display->k_1, &r.display->k_2, &r.display->k_3, &r.display->k_4,
                              &r.display->k_5, &r.display->k_6, &r.display->k_7, &r.display->k_8};
    eng::GameObject** off[] = {&r.display->k_1_2, &r.display->k_2_2, &r.display->k_3_2, &r.display->k_4_2,
                               &r.display->k_5_2, &r.display->k_6_2, &r.display->k_7_2, &r.display->k_8_2};
    for (int k = 0; k < 8; ++k) {
      r.kinds.push_back(marks(panel, k));
      *on[k] = r.kinds.back().first;
      *off[k] = r.kinds.back().second;
    }
    r.display->suisou_l = &e().make_object("load", &panel).add<eng::Label>();
    r.display->suisou_max = &e().make_object("max", &panel).add<eng::Label>();
    // Awakened last, so the component finds its marks and labels already set when it starts.
    e().awaken(panel);
    return r;
  };
  Roster roster = build("kurage_dashi2");
  Roster hud = build("kurage_dashi");
  g.frames(1);

  for (Roster* r : {&roster, &hud}) {
    EXPECT_EQ(r->display->suisou_l->text, "6");
    EXPECT_EQ(r->display->suisou_max->text, "8");
  }
  for (int k = 0; k < 8; ++k) {
    // kurage1_1_pn is 1 and kurage2_1_pn is 2, so indexes 0 and 1 count as owned and 2 to 7 do
    // not.
    const bool owned = k < 2;
    EXPECT_EQ(shown(roster.kinds[k].first), owned) << k;
    EXPECT_EQ(shown(roster.kinds[k].second), !owned) << k;
    EXPECT_TRUE(shown(hud.kinds[k].first) && shown(hud.kinds[k].second)) << "kurage_dashi sets no marks, kind " << k;
  }

  // Bought while the roster was up: the next refresh (as when the panel is shown again) marks it.
  s.kurage5_1_pn = 1;
  // Index 4 is the fifth kind. Changing the score alone moves nothing; the marks swap when g_use2
  // reads it again.
  EXPECT_FALSE(shown(roster.kinds[4].first));
  roster.display->g_use2();
  EXPECT_TRUE(shown(roster.kinds[4].first));
  EXPECT_FALSE(shown(roster.kinds[4].second));
}

TEST_F(Displays, BackgroundChooserMarksOwnedBackgroundsOnceAtStart) {
  score& s = g.state();
  s.bg3 = 1;
  s.bg9 = 1;
  eng::GameObject& panel = e().make_object("bg_chooser");
  bg_hyouji& d = panel.add<bg_hyouji>();
  eng::GameObject** on[] = {&d.k_1, &d.k_2, &d.k_3, &d.k_4, &d.k_5, &d.k_6, &d.k_7, &d.k_8, &d.k_9};
  eng::GameObject** off[] = {&d.k_1_2, &d.k_2_2, &d.k_3_2, &d.k_4_2, &d.k_5_2, &d.k_6_2, &d.k_7_2, &d.k_8_2, &d.k_9_2};
  std::vector<std::pair<eng::GameObject*, eng::GameObject*>> pairs;
  for (int n = 0; n < 9; ++n) {
    pairs.push_back(marks(panel, n));
    *on[n] = pairs.back().first;
    *off[n] = pairs.back().second;
  }
  e().awaken(panel);
  g.frames(1);
  for (int n = 0; n < 9; ++n) {
    // Index n stands for background n + 1, so bg3 and bg9 are indexes 2 and 8.
    const bool owned = n == 2 || n == 8;
    EXPECT_EQ(shown(pairs[n].first), owned) << n;
    EXPECT_EQ(shown(pairs[n].second), !owned) << n;
  }
  s.bg1 = 1;  // not refreshed later
  g.frames(2);
  EXPECT_FALSE(shown(pairs[0].first));
}

TEST_F(Displays, HudColoursPaintEveryWiredLabel) {
  eng::GameObject& hud = e().make_object("hud_test");
  ui_col& c = hud.add<ui_col>();
  eng::Label** fields[] = {&c.point_j,  &c.point_e,   &c.manpuku,  &c.manpuku_p, &c.manpuku_e, &c.manpuku_j,
                           &c.taicho,   &c.taicho_p,  &c.taicho_e, &c.taicho_j,  &c.g_sui,     &c.shiiku_t,
                           &c.shiiku_e, &c.shiiku_e2, &c.shiiku_m, &c.shiku_,    &c.point,     &c.shiku_jp};
  std::vector<eng::Label*> labels;
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    // Index 10 is g_sui, which stays null; both colour changes have to pass over it and still
    // paint the 17 others.
    if (i == 10) continue;  // one left unwired: skipped, not a crash
    labels.push_back(&e().make_object("l" + std::to_string(i), &hud).add<eng::Label>());
    labels.back()->color = {0.3f, 0.3f, 0.3f, 0.5f};
    *fields[i] = labels.back();
  }
  e().awaken(hud);
  c.change_b();
  for (eng::Label* l : labels) EXPECT_EQ(l->color, ui_col::second_colour);
  // The labels carry second_colour by now, so the white, alpha included, has to come from this
  // call.
  c.change_h();
  for (eng::Label* l : labels) EXPECT_EQ(l->color, eng::vec4(1, 1, 1, 1));
}

}  // namespace
