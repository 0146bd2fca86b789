// The tsuchinoko tap game on prepared saved data, played by taps on the screen: catches with a
// rising combo, its points and the food of the item's colour; the forbidden figure, the failure
// and the new countdown; taps that must not count; the holes and the draws; the explanation
// panel at the tutorial's last stage; the way in from the tank's menu.
#include <optional>
#include <set>
#include <string>

#include "game_fixture.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "tsuchinoko/tuti_iriguchi.h"
#include "tsuchinoko/tuti_top.h"
#include "tsuchinoko/tutinoko_c.h"
#include "tsuchinoko/tutinoko_m.h"

namespace {

struct Tuti : ::testing::Test {
  GameHarness g;

  void saved(int tutorial = 100) {
    g.prefs->set_int("st_start01", 1);
    g.prefs->set_int("tutorial", tutorial);
  }
  void enter() {
    g.boot("tutinoko");
    g.frames(2);
  }
  tutinoko_m& m() { return *g.engine->find("tutinoko_m")->get<tutinoko_m>(); }
  bool click(const char* name) {
    auto* ui = dynamic_cast<eng::UiSystem*>(g.engine->modules().ui.get());
    return ui->click_by_name(*g.engine, name);
  }
  bool shown(const char* name) { return g.engine->find(name) != nullptr; }
  // Closes the explanation and runs the first countdown until the attempt is in play.
  void start_play() {
    ASSERT_TRUE(click("tuti_setumei"));
    for (int i = 0; i < 600 && !m().in_play(); ++i) g.frames(1);
    ASSERT_TRUE(m().in_play());
  }
  // A figure out of its burrow and still tappable, of the given tag; null when none is.
  eng::GameObject* figure(const char* tag) {
    for (eng::GameObject* b : g.engine->find_all_with_tag(tag)) {
      auto* c = b->get<tutinoko_c>();
      if (!c || !c->started() || b->transform.local_position.y < -0.05f) continue;
      std::vector<eng::Collider*> cs;
      b->get_all_in_children(cs);
      bool live = false;
      for (eng::Collider* x : cs) live = live || x->enabled();
      if (live && reach(*b)) return b;
    }
    return nullptr;
  }
  eng::GameObject* wait_figure(const char* tag, double seconds = 30) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      if (eng::GameObject* f = figure(tag)) return f;
      g.frames(1);
    }
    return nullptr;
  }
  // The item the figure holds.
  eng::GameObject* item(eng::GameObject& body) {
    auto* c = body.get<tutinoko_c>();
    for (eng::GameObject* o : {c->ika_w, c->ika_r, c->ika_g, c->ika_b, c->ika_y, c->ikayaki, c->daikon, c->kinoko})
      if (o && o->active_self()) return o;
    return nullptr;
  }
  // A tap, as a player gives it, on the screen point of a world position.
  void tap_at(eng::vec3 world) {
    eng::Camera* cam = eng::Camera::main(*g.engine);
    const eng::vec3 s = cam->world_to_screen_point(world, g.engine->screen_size());
    g.pointer(eng::ScriptAction::tap, s.x, 720 - s.y);
    g.frames(2);
  }
  // Where a tap reaches this figure first (its item, else its head), or nothing when others
  // stand in the way.
  std::optional<eng::vec3> reach(eng::GameObject& body) {
    eng::Camera* cam = eng::Camera::main(*g.engine);
    for (eng::vec3 p : {item(body)->transform.position(), body.transform.transform_point({0, 1.9f, 0})}) {
      const eng::vec3 s = cam->world_to_screen_point(p, g.engine->screen_size());
      eng::RaycastHit h;
      if (eng::PhysicsWorld::of(*g.engine)->raycast(cam->screen_point_to_ray({s.x, s.y}, g.engine->screen_size()), 500,
                                                    h) &&
          h.rigidbody && &h.rigidbody->game_object() == &body)
        return p;
    }
    return std::nullopt;
  }
  void tap_item(eng::GameObject& body) { tap_at(item(body)->transform.position()); }
  int stock(const std::string& item) {
    score& s = g.state();
    if (item == "ika_w") return s.why_s;
    if (item == "ika_r") return s.red_s;
    if (item == "ika_g") return s.green_s;
    if (item == "ika_b") return s.blue_s;
    if (item == "ika_y") return s.yell_s;
    return -1;
  }
};

TEST(TutiTables, PointsByCombo) {
  struct Case {
    int combo, points;
  };
  for (Case c : {Case{1, 5},
                 {5, 5},
                 {6, 10},
                 {15, 10},
                 {16, 13},
                 {25, 13},
                 {26, 16},
                 {55, 25},
                 {56, 30},
                 {105, 43},
                 {106, 46},
                 {115, 46},
                 {116, 50},
                 {5000, 50}})
    EXPECT_EQ(tutinoko_m::points_of(c.combo), c.points) << c.combo;
}

TEST(TutiTables, ItemByDraw) {
  struct Case {
    int draw;
    const char* item;
  };
  for (Case c : {Case{0, "ika_w"},
                 {19, "ika_w"},
                 {20, "ika_r"},
                 {39, "ika_r"},
                 {40, "ika_g"},
                 {59, "ika_g"},
                 {60, "ika_b"},
                 {80, "ika_b"},
                 {81, "ika_y"},
                 {100, "ika_y"},
                 {101, "ikayaki"},
                 {120, "ikayaki"},
                 {121, "daikon"},
                 {140, "daikon"},
                 {141, "kinoko"},
                 {159, "kinoko"}})
    EXPECT_STREQ(tutinoko_m::item_of(c.draw), c.item) << c.draw;
}

TEST_F(Tuti, NothingSpawnsAndTapsDoNothingBeforeTheFirstCountdownEnds) {
  saved();
  enter();
  EXPECT_FALSE(m().in_play());
  g.run_for(5);
  EXPECT_TRUE(g.engine->find_all_with_tag("ochi_main").empty());
  EXPECT_TRUE(g.engine->find_all_with_tag("jiji_main").empty());
  ASSERT_TRUE(click("tuti_setumei"));
  g.run_for(0.1);
  EXPECT_TRUE(shown("k3"));
  g.run_for(1);
  EXPECT_FALSE(shown("k3"));
  EXPECT_TRUE(shown("k2"));
  g.run_for(1);
  EXPECT_TRUE(shown("k1"));
  g.run_for(1);
  EXPECT_TRUE(shown("start_p"));
  EXPECT_FALSE(m().in_play());
  g.run_for(1);
  EXPECT_FALSE(shown("start_p"));
  EXPECT_TRUE(m().in_play());
  EXPECT_EQ(m().spawn_loops(), 1);
}

TEST_F(Tuti, ScriptedPlayCatchesWithARisingComboAndBreaksItOnTheForbiddenOne) {
  saved();
  g.prefs->set_int("t_b_combo", 3);
  enter();
  start_play();
  score& s = g.state();
  // Catches: the combo rises by one, the points of its band are added, the item's food too.
  int caught = 0;
  std::set<std::string> items;
  while (caught < 12) {
    eng::GameObject* f = wait_figure("ochi_main");
    ASSERT_TRUE(f) << "no figure to catch after " << caught;
    const std::string what = item(*f)->name;
    const int combo = m().t_combo, points = s.score_point, food = stock(what);
    tap_at(*reach(*f));
    ++caught;
    SCOPED_TRACE(what);
    EXPECT_EQ(m().t_combo, combo + 1);
    EXPECT_EQ(s.score_point, points + tutinoko_m::points_of(combo + 1));
    EXPECT_EQ(g.prefs->get_int("score_point"), s.score_point);
    if (food >= 0) {
      EXPECT_EQ(stock(what), std::min(food + 1, s.esa_yari_max));
      EXPECT_EQ(g.prefs->get_int(what == "ika_w"   ? "why_s"
                                 : what == "ika_r" ? "red_s"
                                 : what == "ika_g" ? "green_s"
                                 : what == "ika_b" ? "blue_s"
                                                   : "yell_s"),
                stock(what));
    }
    items.insert(what);
    // Caught once: a second tap on the same spot changes nothing.
    const int after = m().t_combo;
    tap_at(f->transform.position() + eng::vec3(0, 1.0f, 0));
    EXPECT_LE(m().t_combo, after + 1);
  }
  EXPECT_GE(m().t_combo, 12);
  EXPECT_EQ(m().t_b_combo, m().t_combo);
  EXPECT_EQ(g.prefs->get_int("t_b_combo"), m().t_combo);
  EXPECT_EQ(g.engine->find("t_combo")->get<eng::Label>()->text, std::to_string(m().t_combo));
  // Ten catches in the attempt: the second, faster loop runs beside the first.
  g.run_for(1.2);
  EXPECT_EQ(m().spawn_loops(), 2);

  // The forbidden figure: the combo breaks, the best stays, failure, then the countdown.
  eng::GameObject* old = wait_figure("jiji_main", 60);
  ASSERT_TRUE(old);
  const int best = m().t_b_combo;
  tap_at(*reach(*old));
  EXPECT_EQ(m().t_combo, 0);
  EXPECT_EQ(m().t_b_combo, best);
  EXPECT_TRUE(shown("failed"));
  EXPECT_FALSE(m().in_play());
  // Taps during the failure display count for nothing: not the forbidden one again (its
  // colliders are off) and not a figure still out.
  for (int i = 0; i < 3; ++i) tap_item(*old);
  if (eng::GameObject* f = figure("ochi_main")) tap_item(*f);
  EXPECT_EQ(m().t_combo, 0);
  g.run_for(2.1);
  EXPECT_FALSE(shown("failed"));
  EXPECT_TRUE(shown("k3"));
  if (eng::GameObject* f = figure("ochi_main")) tap_item(*f);  // during the countdown
  EXPECT_EQ(m().t_combo, 0);
  EXPECT_EQ(m().spawn_loops(), 0);
  g.run_for(4.2);
  EXPECT_TRUE(m().in_play());
  EXPECT_EQ(m().hoikaku, 0);
  g.run_for(3);
  EXPECT_EQ(m().spawn_loops(), 1);  // one countdown, one loop, however many taps
}

TEST_F(Tuti, FoodByItemAndAFullStockGivesPointsOnly) {
  saved();
  enter();
  start_play();
  score& s = g.state();
  s.red_s = 4;
  s.blue_s = 1;
  g.prefs->set_int("red_s", 4);
  g.prefs->set_int("blue_s", 1);
  struct Case {
    int draw;
    const char* stock;  // nullptr: no food
    int before, after;
  };
  const Case cases[] = {
      {20, "red_s", 4, 4}, {60, "blue_s", 1, 2}, {110, nullptr, 0, 0}, {130, nullptr, 0, 0}, {150, nullptr, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    eng::GameObject* f = wait_figure("ochi_main");
    ASSERT_TRUE(f);
    f->get<tutinoko_c>()->show_item(c.draw);
    const int foods = s.why_s + s.red_s + s.blue_s + s.green_s + s.yell_s;
    const int points = s.score_point;
    if (!reach(*f)) continue;
    tap_at(item(*f)->transform.position());
    EXPECT_GT(s.score_point, points);
    if (c.stock) {
      EXPECT_EQ(g.prefs->get_int(c.stock), c.after);
      EXPECT_EQ(foods + c.after - c.before, s.why_s + s.red_s + s.blue_s + s.green_s + s.yell_s);
    } else {
      EXPECT_EQ(foods, s.why_s + s.red_s + s.blue_s + s.green_s + s.yell_s);
    }
  }
}

TEST_F(Tuti, EveryHoleHoldsAFigureAndAFullBoardGivesUp) {
  saved();
  enter();
  tutinoko_m& c = m();
  std::set<int> used;
  for (int i = 0; i < 200 && used.size() < 9; ++i) {
    c.start_routine("haichi");
    g.frames(1);
    for (tuti_top* t : g.engine->find_objects_of_type<tuti_top>()) {
      used.insert(t->posi);
      EXPECT_EQ(t->transform().position(), c.pos_list[std::size_t(t->posi - 1)]);
    }
    for (int n = 1; n <= tutinoko_m::hole_count; ++n) c.hole(n) = false;  // free them again
    for (tuti_top* t : g.engine->find_objects_of_type<tuti_top>()) g.engine->destroy(&t->obj());
    g.frames(1);
  }
  EXPECT_EQ(used, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

  // Eight occupied: one try fills the ninth at once; nine occupied: a try spawns nothing.
  for (int n = 1; n <= 9; ++n) c.hole(n) = n != 1;
  c.start_routine("haichi");
  g.frames(1);
  EXPECT_TRUE(c.hole(1));
  ASSERT_EQ(g.engine->find_objects_of_type<tuti_top>().size(), 1u);
  EXPECT_EQ(g.engine->find_objects_of_type<tuti_top>()[0]->posi, 1);
  c.start_routine("haichi");
  g.frames(2);
  EXPECT_EQ(g.engine->find_objects_of_type<tuti_top>().size(), 1u);
}

TEST_F(Tuti, AFigureFreesItsHoleWhenItsAnimationEnds) {
  saved();
  enter();
  start_play();
  eng::GameObject* f = wait_figure("ochi_main");
  if (!f) f = wait_figure("jiji_main");
  ASSERT_TRUE(f);
  const int hole = f->transform.parent()->get<tuti_top>()->posi;
  ASSERT_TRUE(m().hole(hole));
  eng::Ref<eng::GameObject> root(f->transform.parent());
  g.run_for(2.5);
  EXPECT_FALSE(root);
  // Another figure may have come up in that hole meanwhile; none is left from this one.
  bool again = false;
  for (tuti_top* t : g.engine->find_objects_of_type<tuti_top>()) again = again || t->posi == hole;
  EXPECT_EQ(m().hole(hole), again);
}

TEST_F(Tuti, TheExplanationAtTheTutorialsLastStageFinishesIt) {
  saved(0);
  enter();
  g.state().tutorial = 4;
  ASSERT_TRUE(click("tuti_setumei"));
  g.run_for(0.3);
  EXPECT_FALSE(shown("setumei"));
  g.run_for(0.2);
  EXPECT_TRUE(shown("setumei"));
  EXPECT_EQ(g.state().tutorial, 100);
  EXPECT_EQ(g.prefs->get_int("tutorial"), 100);
  g.run_for(6);
  EXPECT_FALSE(shown("k3"));
  EXPECT_FALSE(m().in_play());
  EXPECT_TRUE(g.engine->find_all_with_tag("ochi_main").empty());
  // Its button leads back to the tank.
  ASSERT_TRUE(click("s_modori2"));
  g.run_for(3);
  EXPECT_NE(g.engine->scene_name(), "tutinoko");
}

TEST_F(Tuti, TheTankMenuLeadsInWhenTheTutorialAllowsIt) {
  struct Case {
    int tutorial;
    bool enters;
  };
  for (Case c : {Case{100, true}, {4, true}, {2, false}}) {
    SCOPED_TRACE(c.tutorial);
    GameHarness h;
    h.prefs->set_int("st_start01", 1);
    h.prefs->set_int("tutorial", 100);
    h.boot("main_s");
    h.run_for(4);
    auto* ui = dynamic_cast<eng::UiSystem*>(h.engine->modules().ui.get());
    ui->click_by_name(*h.engine, "hukatu");  // a new save's oarfish is revived first
    h.run_for(1);
    h.state().tutorial = c.tutorial;
    // The menu, then its tile (at a stage where the menu stays shut, there is no tile to click).
    ui->click_by_name(*h.engine, "config");
    h.run_for(0.5);
    const bool menu = h.engine->find("config_ui") != nullptr;
    EXPECT_EQ(ui->click_by_name(*h.engine, "tuti"), menu) << "b_rock " << h.state().b_rock;
    // The tile's behaviour itself refuses a stage the game is not open at.
    if (!menu) h.engine->components_of_type<tuti_iriguchi>().front()->OnClick();
    h.run_for(1.5);
    EXPECT_EQ(h.engine->scene_name() == "tutinoko", c.enters) << "menu " << menu;
  }
}

}  // namespace
