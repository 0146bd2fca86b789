// Fields the scene content must wire: a behaviour class declares them in the Registry, a
// forgotten one is reported with its object, class and field, and every scene of the game
// wires all that its behaviours declare.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/add_scene.h"
#include "game_fixture.h"
#include "platform/engine.h"

namespace {

// A base field, declared through the derived class (as haichi declares shibou_ui).
struct probe_base : eng::Behaviour {
  eng::GameObject* panel = nullptr;
};
struct probe : probe_base {
  eng::GameObject* target = nullptr;
  eng::Ref<eng::GameObject> held;
  eng::Template look;
  int count = 0;  // not declared: plain values are not wiring
};

// What can be declared: things that tell whether they are set; not plain values.
static_assert(eng::is_wirable<eng::GameObject*> && eng::is_wirable<eng::Ref<eng::GameObject>> &&
              eng::is_wirable<eng::Template>);
static_assert(!eng::is_wirable<int> && !eng::is_wirable<float> && !eng::is_wirable<std::string>);

void declare(eng::Registry& r) {
  r.add<probe>("probe")
      .wired("panel", &probe::panel)
      .wired("target", &probe::target)
      .wired("held", &probe::held)
      .wired("look", &probe::look);
}

std::vector<std::string> field_names(const std::vector<eng::Registry::Unwired>& u) {
  std::vector<std::string> out;
  for (const auto& f : u) out.emplace_back(f.field);
  return out;
}

struct WiredFields : ::testing::Test {
  eng::Engine e;
  WiredFields() { declare(e.registry()); }
};

TEST_F(WiredFields, EachKindOfFieldIsUnsetUntilWired) {
  eng::GameObject& other = e.make_object("other");
  struct Case {
    const char* wire;  // the one field set
    std::vector<std::string> unwired;
  };
  const Case cases[] = {{"", {"panel", "target", "held", "look"}},
                        {"panel", {"target", "held", "look"}},
                        {"target", {"panel", "held", "look"}},
                        {"held", {"panel", "target", "look"}},
                        {"look", {"panel", "target", "held"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wire);
    eng::GameObject& o = e.make_object("o");
    probe& p = o.add<probe>();
    const std::string w = c.wire;
    if (w == "panel") p.panel = &other;
    if (w == "target") p.target = &other;
    if (w == "held") p.held = other.ref();
    if (w == "look") p.look = {"look", [](eng::Engine& en) { return &en.make_object("copy"); }};
    EXPECT_EQ(field_names(e.registry().unwired_fields(o)), c.unwired);
  }
}

TEST_F(WiredFields, AHeldObjectThatIsGoneCountsAsUnwired) {
  eng::GameObject& o = e.make_object("o");
  probe& p = o.add<probe>();
  eng::GameObject& other = e.make_object("other");
  p.panel = p.target = &o;
  p.look = {"look", [](eng::Engine& en) { return &en.make_object("copy"); }};
  p.held = other.ref();
  e.awaken(o);
  e.awaken(other);
  e.destroy(&other);
  e.frame(1.0 / 60);
  EXPECT_EQ(field_names(e.registry().unwired_fields(o)), std::vector<std::string>{"held"});
}

TEST_F(WiredFields, UndeclaredClassesAndOtherObjectsReportNothing) {
  struct plain : eng::Behaviour {
    eng::GameObject* anything = nullptr;
  };
  eng::GameObject& o = e.make_object("o");
  o.add<plain>();
  EXPECT_TRUE(e.registry().unwired_fields(o).empty());
  eng::GameObject& child = e.make_object("child", &o);
  child.add<probe>();
  EXPECT_TRUE(e.registry().unwired_fields(o).empty()) << "children are not the object's own";
  EXPECT_EQ(e.registry().unwired_fields(child).size(), 4u);
}

TEST_F(WiredFields, TheReportNamesPathClassAndFieldOfObjectsMadeSinceFirst) {
  e.make_object("before").add<probe>();  // not part of what is checked
  const std::size_t first = e.objects().size();
  eng::GameObject& hud = e.make_object("hud");
  eng::GameObject& panel = e.make_object("panel", &hud);
  probe& p = panel.add<probe>();
  p.panel = p.target = &hud;
  p.held = hud.ref();
  testing::internal::CaptureStderr();
  const std::size_t n = content::report_unwired(e, first);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(n, 1u);
  EXPECT_NE(log.find("hud/panel: probe.look is not wired"), std::string::npos) << log;
  EXPECT_EQ(log.find("before"), std::string::npos) << log;
}

#ifndef NDEBUG
TEST_F(WiredFields, ASceneThatForgetsAFieldAssertsWhenBuilt) {
  content::add_scene(e, "forgetful", [](eng::Engine& en) {
    probe& p = en.make_object("keeper").add<probe>();
    p.panel = p.target = &p.game_object();
    p.held = p.game_object().ref();
    // p.look forgotten
  });
  content::add_scene(e, "careful", [](eng::Engine& en) {
    probe& p = en.make_object("keeper").add<probe>();
    p.panel = p.target = &p.game_object();
    p.held = p.game_object().ref();
    p.look = {"look", [](eng::Engine& e2) { return &e2.make_object("copy"); }};
  });
  e.load_scene("careful");
  e.frame(1.0 / 60);
  EXPECT_EQ(e.scene_name(), "careful");
  e.load_scene("forgetful");
  EXPECT_DEATH(e.frame(1.0 / 60), "keeper: probe.look is not wired");
}
#endif

// Every scene of the game, as built and started: no declared field is left unset, on the
// scene's objects or on the creatures the tank puts in soon after.
TEST(GameScenes, WireEveryDeclaredField) {
  std::vector<std::string> scenes = {
      "tittle", "main_s", "showcase", "tank_look", "tank_look_fish", "tank_look_jellies", "tank_look_fx"};
  for (int n = 0; n <= 9; ++n) scenes.push_back("tank_look_bg" + std::to_string(n));
  for (const std::string& s : scenes) {
    SCOPED_TRACE(s);
    GameHarness g;
    ASSERT_TRUE(g.engine->has_scene(s));
    g.boot(s);
    g.run_for(2);
    ASSERT_EQ(g.engine->scene_name(), s);
    EXPECT_EQ(content::report_unwired(*g.engine), 0u);
  }
}

}  // namespace
