// The tank's HUD as laid out, held upright and on its side: no control or plate reaches into
// another, none into the bottom left corner the banner advertisement is given; and each food
// colour carries a shape of its own, on its tray button and as its pellet in the water.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/looks/food_marks.h"
#include "content/looks/tank_look.h"
#include "content/ui/ui_kit.h"
#include "game_fixture.h"
#include "platform/render_components.h"
#include "platform/ui.h"

namespace {

bool overlap(const eng::Rect2& a, const eng::Rect2& b) {
  // Boxes that only touch along an edge do not overlap.
  return a.min.x < b.max.x - 0.5f && b.min.x < a.max.x - 0.5f && a.min.y < b.max.y - 0.5f && b.min.y < a.max.y - 0.5f;
}

bool inside(const eng::GameObject* o, const eng::GameObject* ancestor) {
  for (const eng::GameObject* p = o; p; p = p->transform.parent())
    if (p == ancestor) return true;
  return false;
}

// The shown controls, the food tray and the plates of the HUD.
std::vector<const eng::UiItem*> hud_boxes(const eng::UiLayout& l) {
  static const std::set<std::string> plates = {"esa_ui", "point_plate", "kurage_dashi", "status", "gage_back"};
  std::vector<const eng::UiItem*> out;
  for (const eng::UiItem& it : l.items)
    if (it.obj->get<eng::Button>() || plates.count(it.obj->name)) out.push_back(&it);
  return out;
}

TEST(TankHud, NoControlOverlapsAnotherOrTheBannerInEitherOrientation) {
  struct Case {
    eng::vec2 screen;
  };
  const Case cases[] = {{{1280, 720}}, {{720, 1280}}, {{1080, 2400}}, {{1024, 768}}, {{640, 360}}, {{1920, 1080}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    GameHarness g;
    g.prefs->set_int("tutorial", 100);  // past the tutorial, whose hints would hold the screen
    g.engine->set_screen_size(c.screen);
    g.boot("main_s");
    g.frames(5);
    auto* ui = eng::ui_system(*g.engine);
    ASSERT_NE(ui, nullptr);
    ui->click_by_name(*g.engine, "hukatu");  // a new save's oarfish has starved: revive it
    g.frames(5);
    // The food tray shown as "bust" shows it (the layout is under test here, not the button).
    for (auto& o : g.engine->objects())
      if (o->name == "esa_ui") o->set_active(true);
    g.frames(3);
    const eng::UiLayout l = eng::compute_ui_layout(*g.engine);
    const std::vector<const eng::UiItem*> boxes = hud_boxes(l);
    ASSERT_GE(boxes.size(), 9u);  // menu, feed, video, five food buttons, the tray, the plates
    const eng::Rect2 banner{{0, 0}, content::ui::banner_reserve * l.scale};
    const eng::Rect2 screen{{0, 0}, c.screen};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const eng::UiItem& a = *boxes[i];
      EXPECT_FALSE(overlap(a.rect, banner)) << a.obj->name << " reaches into the banner's corner";
      EXPECT_TRUE(screen.contains(a.rect.min) && screen.contains(a.rect.max)) << a.obj->name << " leaves the screen";
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const eng::UiItem& b = *boxes[j];
        if (inside(a.obj, b.obj) || inside(b.obj, a.obj)) continue;  // a button on its tray
        EXPECT_FALSE(overlap(a.rect, b.rect)) << a.obj->name << " and " << b.obj->name << " overlap";
      }
    }
  }
}

TEST(FoodMarks, EachColourHasAShapeOfItsOwnOnItsButtonAndInTheWater) {
  GameHarness g;
  g.boot("main_s");
  g.frames(3);
  const char* buttons[5] = {"w_wh", "w_red", "w_blue", "w_yell", "w_green"};
  std::set<std::string> marks;
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(buttons[k - 1]);
    // The tray button's pellet carries its food's mark.
    eng::GameObject* button = nullptr;
    for (auto& o : g.engine->objects())
      if (o->name == buttons[k - 1] && o->get<eng::Button>()) button = o.get();
    ASSERT_NE(button, nullptr);
    std::string mark;
    std::vector<eng::GameObject*> stack{button};
    while (!stack.empty()) {
      eng::GameObject* o = stack.back();
      stack.pop_back();
      if (o->name.rfind("mark_", 0) == 0) mark = o->name;
      for (eng::GameObject* ch : o->transform.children()) stack.push_back(ch);
    }
    EXPECT_EQ(mark, content::food_mark_name(content::food_marks[k - 1]));
    marks.insert(mark);
  }
  EXPECT_EQ(marks.size(), 5u) << "two foods share a mark";
  // And the pellets in the water differ in shape: their outlines, seen along each axis as
  // they turn, are not all alike (a ball, a cube, a diamond, a cone and a cross differ in how
  // far they reach along the axes and in how many corners they have).
  const content::TankFx fx = content::make_tank_fx();
  std::set<std::pair<std::size_t, int>> shapes;
  for (int k = 1; k <= 5; ++k) {
    eng::GameObject* food = content::build_food(*g.engine, k, fx);
    ASSERT_NE(food, nullptr);
    eng::GameObject* pellet = food->transform.find_child("bob")->transform.find_child("pellet");
    ASSERT_NE(pellet, nullptr);
    const eng::Mesh& m = *pellet->get<eng::MeshRenderer>()->mesh;
    float reach = 0;
    for (const eng::vec3& p : m.positions) reach = std::max(reach, std::abs(p.y));
    shapes.insert({m.positions.size(), int(reach * 1000)});
  }
  EXPECT_EQ(shapes.size(), 5u) << "two foods' pellets share a shape";
}

}  // namespace
