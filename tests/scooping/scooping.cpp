// The scooping game on prepared saved data: scoring, wear and tear, the end of a play, the fish
// and pen creatures' cycles, the live-food pen and its restock, and the ads before a continue
// or a refill.
#include <map>

#include "game_fixture.h"
#include "platform/camera.h"
#include "platform/morvo_network.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "scooping/ami_hantei.h"
#include "scooping/ene_all.h"
#include "scooping/koorogi.h"
#include "scooping/kouhukatu.h"
#include "scooping/koukoku.h"
#include "scooping/poi.h"
#include "scooping/sakana_ai.h"

namespace {

struct Sukui : ::testing::Test {
  GameHarness g;

  void saved(int tutorial = 100) {
    auto& p = *g.prefs;
    p.set_int("st_start01", 1);
    p.set_int("tutorial", tutorial);
  }
  void enter() {
    g.boot("sukui");
    g.frames(1);
  }
  poi& net() { return *g.engine->find("poi")->get<poi>(); }
  ene_all& pen() { return *g.engine->find("ene_all")->get<ene_all>(); }
  int count(const std::string& tag) { return int(g.engine->find_all_with_tag(tag).size()); }
  bool click(const char* name) {
    auto* ui = dynamic_cast<eng::UiSystem*>(g.engine->modules().ui.get());
    return ui->click_by_name(*g.engine, name);
  }
  // Screen pixels (from the top left) of a world point.
  eng::vec2 screen_of(eng::vec3 p) {
    eng::Camera* cam = eng::Camera::main(*g.engine);
    const eng::vec3 s = cam->world_to_screen_point(p, g.engine->screen_size());
    return {s.x, 720 - s.y};
  }
};

TEST(PoiScoring, MultiplierBandsAndBonus) {
  struct Band {
    int hiki, bairitu;
  };
  for (Band b : {Band{1, 13},
                 {4, 13},
                 {5, 16},
                 {9, 16},
                 {10, 19},
                 {15, 21},
                 {19, 21},
                 {20, 24},
                 {25, 27},
                 {104, 72},
                 {105, 75},
                 {114, 75},
                 {115, 78},
                 {130, 87},
                 {134, 87},
                 {135, 90},
                 {100000, 90}})
    EXPECT_EQ(poi::bairitu_of(b.hiki), b.bairitu) << b.hiki;
  struct Bonus {
    int c_ui, points;
  };
  for (Bonus b : {Bonus{0, 0}, {1, 0}, {2, 100}, {3, 200}, {5, 500}, {8, 1500}, {9, 1500}, {30, 1500}})
    EXPECT_EQ(poi::bonus_of(b.c_ui), b.points) << b.c_ui;
}

TEST_F(Sukui, CountingPaysTheMultiplierAndTheGroupBonusOnce) {
  saved();
  enter();
  struct Case {
    const char* name;
    int c_ui;
    bool over_bowl, flag_set;
    int points, c_ui_after;
    const char* popup;
  };
  const Case cases[] = {
      {"three over the bowl", 3, true, false, 200 + 13, 0, "c_ui3"},
      {"one", 1, true, false, 13, 0, nullptr},
      {"away from the bowl", 4, false, false, 13, 0, nullptr},
      {"while a catch lies on the net", 5, true, true, 13, 5, nullptr},
      {"nine or more paid as eight", 9, true, false, 1500 + 13, 0, "c_ui8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    poi& p = net();
    p.hiki = 0, p.point = 0;
    p.c_ui = c.c_ui;
    p.ow_in = c.over_bowl;
    p.catchi_l2 = c.flag_set;
    p.po_keisan();
    EXPECT_EQ(p.point, c.points);
    EXPECT_EQ(p.c_ui, c.c_ui_after);
    EXPECT_EQ(p.bairitu, 13);
    if (c.popup) {
      EXPECT_TRUE(g.engine->find(c.popup));
      g.run_for(1.1);
      EXPECT_FALSE(g.engine->find(c.popup));
    }
    p.catchi_l2 = false;
  }
}

TEST_F(Sukui, WearStopsWhereStrainEndsAndOneChainRunsPerQuadrant) {
  saved();
  enter();
  poi& p = net();
  p.dm_r1 = true;
  p.dmr1();
  p.dmr1();  // strain that begins again: still one chain
  p.dmr1();
  g.run_for(0.6);
  const int worn = 100 - p.dm_r1s;
  EXPECT_GE(worn, 15);
  EXPECT_LE(worn, 24);  // one point per 0.03 s tick, at frame granularity
  p.dm_r1 = false;
  g.run_for(0.2);
  const int kept = p.dm_r1s;
  g.run_for(0.5);
  EXPECT_EQ(p.dm_r1s, kept);
  EXPECT_FALSE(p.r1_yabu);
}

TEST_F(Sukui, TornSetsShowTheirPictures) {
  saved();
  enter();
  poi& p = net();
  p.r2_yabu = true;
  p.hantei();
  EXPECT_TRUE(g.engine->find("w_1_r2"));
  p.l1_yabu = true;
  p.hantei();
  EXPECT_TRUE(g.engine->find("w_22_l"));
  EXPECT_FALSE(g.engine->find("w_1_r2"));
  p.r1_yabu = p.l2_yabu = true;
  p.hantei();
  EXPECT_TRUE(g.engine->find("w_4"));
  EXPECT_FALSE(g.engine->find("w_0"));
}

// The last quadrants wearing out together: each tear runs the end check, and the play is
// credited once, with one fade to the result, the net and the pause button locked from then on.
TEST_F(Sukui, QuadrantsTearingTogetherCreditThePlayOnce) {
  struct Case {
    const char* name;
    int tutorial, allowance;
    bool offer;
  };
  for (const Case& c :
       {Case{"last allowance", 100, 1, false}, Case{"tutorial", 2, 3, false}, Case{"offer", 100, 3, true}}) {
    SCOPED_TRACE(c.name);
    GameHarness h;
    h.prefs->set_int("st_start01", 1);
    h.prefs->set_int("tutorial", c.tutorial);
    h.prefs->set_int("score_point", 1000);
    h.boot("sukui");
    h.frames(1);
    poi& p = *h.engine->find("poi")->get<poi>();
    p.rock_poi = false;
    p.koukoku_nokori = c.allowance;
    p.point = 250;
    p.hiki = 7;
    for (int q = 0; q < 4; ++q) {
      p.dms(q) = 1;
      p.dm(q) = true;
    }
    p.dmr1(), p.dmr2(), p.dml1(), p.dml2();
    h.run_for(0.3);
    EXPECT_TRUE(p.r1_yabu && p.r2_yabu && p.l1_yabu && p.l2_yabu);
    EXPECT_TRUE(p.input_locked());
    EXPECT_TRUE(h.engine->find("w_4"));
    h.run_for(2.5);
    score* s = find_score(*h.engine);
    if (c.offer) {
      EXPECT_TRUE(p.g_over_f);
      EXPECT_EQ(p.koukoku_nokori, 2);
      EXPECT_EQ(s->score_point, 1000);
    } else {
      EXPECT_EQ(s->score_point, 1250);
      EXPECT_EQ(h.prefs->get_int("score_point"), 1250);
      EXPECT_EQ(h.prefs->get_int("b_score"), 7);
      h.run_for(1);
      EXPECT_EQ(h.engine->scene_name(), "result");
      EXPECT_EQ(find_score(*h.engine)->score_point, 1250);
    }
  }
}

TEST_F(Sukui, StartleCancelsTheEndOfTheOldCycle) {
  saved();
  enter();
  g.run_for(0.2);
  sakana_ai* fish = g.engine->find_with_tag("kin")->get<sakana_ai>();
  // Startles in a row: every one ends the cycle before, so the escape runs its full length.
  for (int i = 0; i < 5; ++i) {
    fish->nige_f2();
    g.frames(2);
  }
  EXPECT_FLOAT_EQ(fish->t_pw, 2.0f);
  const float escape = fish->ran_time;
  g.run_for(escape - 0.1);
  EXPECT_FLOAT_EQ(fish->t_pw, 2.0f);
  EXPECT_EQ(fish->k_move, 1);
  g.run_for(0.3);
  EXPECT_GE(fish->t_pw, 2.0f);
  EXPECT_LE(fish->t_pw, 8.0f);
}

TEST(KoorogiRows, EveryPenKindMoves) {
  struct Row {
    const char* tag;
    const char* row;
  };
  for (Row r : {Row{"koaka", "koorogi"},
                {"koorogi", "koorogi"},
                {"kaeru", "ebi"},
                {"miru", "ebi"},
                {"ebi", "ebi"},
                {"zari", "zari"},
                {"kin", ""}})
    EXPECT_EQ(koorogi::syurui(r.tag), r.row) << r.tag;
}

// The pen on entry, by what was saved: the stock on the first frame.
TEST_F(Sukui, PenStockOnEntry) {
  struct Case {
    const char* name;
    int timer_on;
    double seconds_ago;
    int saved_each;  // the count saved for every kind
    int expected;
  };
  const Case cases[] = {
      {"nothing saved", 0, 0, 0, 20},
      {"window ran out 95 s ago, pen empty", 1, 95, 0, 20},
      // A second begun counts as passed: 4.5 s in gives five.
      {"4.5 s into the window, two of each", 1, 4.5, 2, 15},
      {"29 s into the window, pen empty", 1, 29.5, 0, 20},
      {"exactly 30 s", 1, 30, 0, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameHarness h;
    h.prefs->set_int("st_start01", 1);
    h.prefs->set_int("tutorial", 100);
    h.prefs->set_int("a_timer_on", c.timer_on);
    for (const char* k : {"koaka_k", "kaeru_k", "miru_k", "ebi_k", "zari_k"}) h.prefs->set_int(k, c.saved_each);
    h.prefs->set_int("zentai", c.saved_each * 5);
    if (c.timer_on)
      h.prefs->set_ticks("a_startDateTime", h.now() - eng::Ticks(c.seconds_ago * double(eng::ticks_per_second)));
    h.boot("sukui");
    h.frames(1);
    ene_all& p = *h.engine->find("ene_all")->get<ene_all>();
    int shown = 0;
    for (const auto& k : ene_all::kinds) {
      const int n = int(h.engine->find_all_with_tag(k.tag).size());
      EXPECT_LE(n, 4) << k.tag;
      EXPECT_EQ(n, p.count(k.number)) << k.tag;
      shown += n;
    }
    EXPECT_EQ(shown, c.expected);
    EXPECT_EQ(p.zentai, c.expected);
    EXPECT_EQ(h.prefs->get_int("zentai"), c.expected);
  }
}

TEST_F(Sukui, PenRestocksOnePerSecondUpToTheCaps) {
  saved();
  g.prefs->set_int("a_timer_on", 1);
  g.prefs->set_ticks("a_startDateTime", g.now());
  g.prefs->set_int("zentai", 0);
  enter();
  ene_all& p = pen();
  EXPECT_EQ(p.zentai, 1);  // the second begun in the window
  g.run_for(3.05);
  EXPECT_EQ(p.zentai, 4);
  g.run_for(25);
  EXPECT_EQ(p.zentai, 20);
  for (const auto& k : ene_all::kinds) EXPECT_EQ(p.count(k.number), 4);
  EXPECT_EQ(g.prefs->get_int("a_timer_on"), 0);
}

// Collecting by touch: a food unit of the creature's colour, or 50 points once it is full.
TEST_F(Sukui, CollectingFillsTheFoodStockThenPays) {
  saved();
  g.prefs->set_int("red_s", 3);
  g.prefs->set_int("score_point", 100);
  enter();
  g.run_for(1.5);  // the creatures land on the sand
  ene_all& p = pen();
  score& s = g.state();
  auto touch_one = [&](const char* tag) {
    eng::GameObject* c = g.engine->find_with_tag(tag);
    ASSERT_NE(c, nullptr);
    const eng::vec2 at = screen_of(c->transform.position() + eng::vec3(0, 0.4f, 0));
    g.pointer(eng::ScriptAction::press, at.x, at.y);
    g.frames(1);
    g.pointer(eng::ScriptAction::release, at.x, at.y);
    g.frames(1);
  };
  touch_one("koaka");
  EXPECT_EQ(s.red_s, 4);
  EXPECT_EQ(g.prefs->get_int("red_s"), 4);
  EXPECT_EQ(p.koaka_k, 3);
  EXPECT_EQ(p.zentai, 19);
  touch_one("koaka");
  EXPECT_EQ(s.red_s, 4);
  EXPECT_EQ(s.score_point, 150);
  EXPECT_EQ(g.prefs->get_int("score_point"), 150);
  EXPECT_EQ(p.koaka_k, 2);
  EXPECT_EQ(g.prefs->get_int("koaka_k"), 2);
  EXPECT_EQ(g.prefs->get_int("a_timer_on"), 1);
}

// After a resume the waiting restock goes on; a collection then must not start a second one.
TEST_F(Sukui, ResumeKeepsOneRestockRoutine) {
  saved();
  enter();
  g.run_for(1.5);
  ene_all& p = pen();
  auto touch_one = [&](const char* tag) {
    eng::GameObject* c = g.engine->find_with_tag(tag);
    ASSERT_NE(c, nullptr);
    const eng::vec2 at = screen_of(c->transform.position() + eng::vec3(0, 0.4f, 0));
    g.pointer(eng::ScriptAction::press, at.x, at.y);
    g.frames(1);
    g.pointer(eng::ScriptAction::release, at.x, at.y);
    g.frames(1);
  };
  touch_one("ebi");
  touch_one("ebi");
  touch_one("ebi");
  EXPECT_EQ(p.zentai, 17);
  EXPECT_TRUE(p.restocking());
  g.engine->application_pause(true);
  g.engine->application_pause(false);
  touch_one("zari");  // right after the return: the waiting routine still runs
  const int after = p.zentai;
  g.run_for(2.02);
  EXPECT_LE(p.zentai, after + 2);  // one a second, not two
}

// Back from the background with the scene kept: the window is counted from the suspend. Within
// it, one creature per second away joins the stock that is still there; after it, the stock is
// filled up, the creatures still in the scene kept and none made twice.
TEST_F(Sukui, ResumeRestocksByTheTimeAway) {
  struct Case {
    const char* name;
    double away;
    int expected;
    int timer_on;
  };
  const Case cases[] = {
      // Two seconds and the frame after the return: the third second has begun and counts.
      {"2 s away", 2, 16 + 3, 1},
      {"29.5 s away", 29.5, 20, 0},
      {"31 s away", 31, 20, 0},
      {"an hour away", 3600, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameHarness h;
    h.prefs->set_int("st_start01", 1);
    h.prefs->set_int("tutorial", 100);
    h.boot("sukui");
    h.run_for(1.5);  // the creatures land on the sand
    ene_all& p = *h.engine->find("ene_all")->get<ene_all>();
    eng::Camera* cam = eng::Camera::main(*h.engine);
    for (const char* tag : {"ebi", "ebi", "zari", "miru"}) {
      eng::GameObject* o = h.engine->find_with_tag(tag);
      ASSERT_NE(o, nullptr);
      const eng::vec3 s =
          cam->world_to_screen_point(o->transform.position() + eng::vec3(0, 0.4f, 0), h.engine->screen_size());
      h.pointer(eng::ScriptAction::press, s.x, 720 - s.y);
      h.frames(1);
      h.pointer(eng::ScriptAction::release, s.x, 720 - s.y);
      h.frames(1);
    }
    ASSERT_EQ(p.zentai, 16);
    ASSERT_EQ(h.prefs->get_int("a_timer_on"), 1);
    h.engine->application_pause(true);
    h.device.advance_clock(c.away);
    h.engine->application_pause(false);
    h.frames(1);
    EXPECT_EQ(p.zentai, c.expected);
    EXPECT_EQ(h.prefs->get_int("zentai"), c.expected);
    int shown = 0;
    for (const auto& k : ene_all::kinds) {
      const int n = int(h.engine->find_all_with_tag(k.tag).size());
      EXPECT_EQ(n, p.count(k.number)) << k.tag;
      EXPECT_LE(n, 4) << k.tag;
      shown += n;
    }
    EXPECT_EQ(shown, c.expected);
    EXPECT_EQ(h.prefs->get_int("a_timer_on"), c.timer_on);
    // The restock goes on at one a second, and stops at the caps.
    h.run_for(3);
    EXPECT_EQ(p.zentai, 20);
    EXPECT_EQ(int(h.engine->find_all_with_tag("ebi").size()), 4);
  }
}

TEST_F(Sukui, AdFlagsAreClearedWhenNoAdComesUp) {
  saved();
  enter();  // the network's first interstitial is not loaded yet
  score& s = g.state();
  ene_all& p = pen();
  p.koaka_k = 0, p.zentai = 16;
  g.engine->find("kouhukatu")->get<kouhukatu>()->OnClick();
  EXPECT_FALSE(s.koukoku);
  EXPECT_FALSE(s.tap_action);
  EXPECT_EQ(p.koaka_k, 4);
  EXPECT_EQ(p.zentai, 20);
  // With an ad loaded, it shows and the flags stay until it is displayed.
  g.run_for(1.5);
  p.koaka_k = 3, p.zentai = 19;
  g.engine->find("kouhukatu")->get<kouhukatu>()->OnClick();
  EXPECT_TRUE(g.morvo.interstitial_on_screen());
  EXPECT_TRUE(s.tap_action);
}

}  // namespace
