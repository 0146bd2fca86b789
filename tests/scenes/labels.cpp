// Labels chosen by their object's name, the growth-while-away report and floating texts.
#include "game_fixture.h"
#include "platform/render_components.h"
#include "platform/ui.h"
#include "scenes/ScoreTextScript.h"
#include "scenes/auto_p.h"
#include "scenes/label_m.h"
#include "scenes/label_m2.h"
#include "scenes/shiiku.h"
#include "scenes/sumi.h"

namespace {

// Checks behaviours that fill in labels, marks and panels, where the name of the object decides
// what is shown. The fixture boots the game once per test, and the tests then build small objects
// by hand. The order is to add the components, set their fields, awaken the object and run a frame
// before reading the text. Expected values come from the shared game state, which a test sets
// before the frame that reads it.
struct Labels : ::testing::Test {
  GameHarness g;
  void SetUp() override {
    g.boot();
    g.frames(1);
  }
  // Adds the label before T, so that it is there when T awakens. The "-" marks a label nobody
  // wrote to, which is how the tests recognise a name that T does not know.
  template <class T>
  T& on(const std::string& name) {
    eng::GameObject& o = g.engine->make_object(name);
    o.add<eng::Label>().text = "-";
    T& t = o.add<T>();
    g.engine->awaken(o);
    return t;
  }
  std::string text(eng::Behaviour& b) { return b.game_object().get<eng::Label>()->text; }
};

TEST_F(Labels, PricesAndNamesByObjectName) {
  struct Case {
    const char* name;
    const char* shows;
  };
  // The two price lists are numbered differently: 30000 belongs to number 8 in one and to 9 in the
  // other. One number further the name is unknown and the label stays as it was.
  const Case cases[] = {{"kakaku8n", "30000"},
                        {"kakaku1n", "1000"},
                        {"kakaku_bg1", "1000"},
                        {"kakaku_bg9", "30000"},
                        {"name_bg_e10", "buckground10"},
                        {"name_bg_j3", "背景3"},
                        {"kakaku9n", "-"},
                        {"kakaku_bg10", "-"},
                        {"something", "-"}};
  for (const Case& c : cases) {
    label_m& l = on<label_m>(c.name);
    g.frames(1);
    EXPECT_EQ(text(l), c.shows) << c.name;
  }
}

TEST_F(Labels, ResultValuesByObjectName) {
  score& s = g.state();
  // Four different values, so a label that reads the wrong field cannot pass.
  s.score_kin = 7, s.b_score = 12, s.score_point_kakutoku = 340, s.score_point = 999;
  struct Case {
    const char* name;
    const char* shows;
  };
  for (Case c : {Case{"score_s0", "7"}, Case{"score_b0", "12"}, Case{"score_g0", "340"}, Case{"score_gt", "999"},
                 Case{"score_esa", "-"}}) {
    label_m2& l = on<label_m2>(c.name);
    g.frames(1);
    EXPECT_EQ(text(l), c.shows) << c.name;
  }
}

TEST_F(Labels, RosterCountsAndLimits) {
  score& s = g.state();
  s.tomo2 = 5;
  s.tomo8 = 1;
  struct Case {
    const char* name;
    const char* count;
    const char* limit;
  };
  // The third row's count was not set above, so it shows 0 while its limit is still filled in.
  for (Case c : {Case{"k_2n", "5", "8"}, Case{"k_8n", "1", "2"}, Case{"k_1n", "0", "4"}}) {
    eng::GameObject& o = g.engine->make_object(c.name);
    shiiku& sh = o.add<shiiku>();
    eng::GameObject& a = g.engine->make_object("count", &o);
    eng::GameObject& b = g.engine->make_object("limit", &o);
    // Both labels are plain pointers and must be set before the object awakens.
    sh.s_label = &a.add<eng::Label>();
    sh.max_label = &b.add<eng::Label>();
    g.engine->awaken(o);
    g.frames(1);
    EXPECT_EQ(sh.s_label->text, c.count) << c.name;
    EXPECT_EQ(sh.max_label->text, c.limit) << c.name;
  }
}

TEST_F(Labels, BoughtMarkFollowsOwnership) {
  g.state().kurage3_1_pn = 2;
  // Exactly one of mark and price is visible: the mark for the kind owned, the price for the
  // other.
  for (auto [name, owned] : {std::pair{"kura3n", true}, std::pair{"kura4n", false}}) {
    eng::GameObject& o = g.engine->make_object(name);
    sumi& s = o.add<sumi>();
    s.nedan = &g.engine->make_object("price", &o);
    s.sumi_g = &g.engine->make_object("bought", &o);
    g.engine->awaken(o);
    g.frames(1);
    EXPECT_EQ(s.sumi_g->active_self(), owned) << name;
    EXPECT_EQ(s.nedan->active_self(), !owned) << name;
  }
}

TEST_F(Labels, GrowthWhileAwayReport) {
  struct Case {
    float taicyou, old_taicyou;
    const char* shows;
  };
  // Growth of 20000 - 2720 = 17280 shows as 10, so 1728 counts as one there. Growth of 10000 shows
  // as 1, so the divisor is not the same for every size.
  for (Case c : {Case{20000, 2720, "10.00000"}, Case{1800000, 1790000, "1.00000"}}) {
    eng::GameObject& o = g.engine->make_object("auto_p");
    auto_p& a = o.add<auto_p>();
    eng::GameObject& panel = g.engine->make_object("au_p", &o);
    panel.set_active(false);
    a.au_p = &panel;
    a.label2 = &g.engine->make_object("label2", &o).add<eng::Label>();
    g.engine->awaken(o);
    // The row before left this true, so it is cleared to prove that the call sets it.
    g.state().b_rock = false;
    g.state().taicyou = c.taicyou;
    g.state().old_taicyou = c.old_taicyou;
    a.tai_hyouji();
    EXPECT_EQ(a.label2->text, c.shows);
    EXPECT_TRUE(panel.active_self());
    EXPECT_TRUE(g.state().b_rock);
  }
}

TEST_F(Labels, FloatingTextRisesFadesAndGoesAfterOneSecond) {
  eng::GameObject& o = g.engine->make_object("plus");
  auto& tm = o.add<eng::TextMesh>();
  tm.text = "+3";
  o.add<ScoreTextScript>();
  g.engine->awaken(o);
  // Becomes empty when the object is destroyed, whereas o and tm would then refer to freed memory.
  eng::Ref<eng::GameObject> ref = o.ref();
  g.run_for(0.4);
  EXPECT_FLOAT_EQ(tm.color.a, 1);
  const float y = o.transform.position().y;
  EXPECT_GT(y, 0.5f);
  // Now 0.75 s in: the fade has begun but is not complete.
  g.run_for(0.35);
  ASSERT_TRUE(ref);
  EXPECT_LT(tm.color.a, 1);
  EXPECT_GT(tm.color.a, 0);
  // Brings the total to 1.05 s, just past the text's one second.
  g.run_for(0.3);
  EXPECT_FALSE(ref);
}

}  // namespace
