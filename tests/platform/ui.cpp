// The UI toolkit without a GPU: layout in the 1280x720 reference scaled to the screen, hit
// testing, pointer events delivered by name, click_by_name for scripts, text fields.
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/imgui.h"
#include "platform/log.h"

using namespace eng;

namespace {

std::vector<std::string> journal;

// Records the events it gets under its object's name, as game behaviours do.
struct Recorder : Behaviour {
  void on_press() override { journal.push_back(obj().name + ".press"); }
  void on_release() override { journal.push_back(obj().name + ".release"); }
  void on_click() override { journal.push_back(obj().name + ".click"); }
  void on_hover(bool in) override { journal.push_back(obj().name + (in ? ".enter" : ".exit")); }
};

struct Ui : ::testing::Test {
  Engine e;
  UiSystem* ui = nullptr;
  GameObject* canvas = nullptr;

  void SetUp() override {
    set_log_quiet(true);
    journal.clear();
    auto sys = std::make_unique<UiSystem>();
    ui = sys.get();
    e.modules().ui = std::move(sys);
    canvas = &make_canvas("canvas", 0);
  }

  GameObject& make_canvas(const std::string& name, int order) {
    GameObject& c = e.make_object(name);
    c.add<Canvas>().sorting_order = order;
    e.awaken(c);
    return c;
  }

  GameObject& node(GameObject& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size) {
    GameObject& o = e.make_object(name, &parent);
    o.add<UiRect>().place(anchor, pos, size);
    return o;
  }

  // A button with an image and a caption child, and a recorder.
  GameObject& button(GameObject& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size) {
    GameObject& o = node(parent, name, anchor, pos, size);
    o.add<Image>();
    o.add<Button>();
    o.add<Recorder>();
    GameObject& cap = e.make_object(name + "_t", &o);
    cap.add<UiRect>().stretch();
    cap.add<Label>().text = name;
    return o;
  }

  Rect2 rect_of(const GameObject& o) {
    for (const UiItem& it : compute_ui_layout(e).items)
      if (it.obj == &o) return it.rect;
    ADD_FAILURE() << o.name << " is not laid out";
    return {};
  }

  // One frame with the pointer at a point given from the TOP-left, as a player sees it.
  void pointer(vec2 top_left, bool down, bool up, bool held) {
    InputState& in = e.input_mut();
    in.pointer_position = {top_left.x, e.screen_size().y - top_left.y};
    in.pointer_down = down;
    in.pointer_up = up;
    in.pointer_held = held;
    e.frame(1.0 / 60);
    in.pointer_down = in.pointer_up = false;
  }
  void tap(vec2 p) {
    pointer(p, true, false, true);
    pointer(p, false, true, false);
  }
  std::vector<std::string> take() { return std::exchange(journal, {}); }
};

}  // namespace

using V = std::vector<std::string>;

TEST_F(Ui, AnchorsPivotAndSizeLikeARectTransform) {
  struct Case {
    vec2 anchor_min, anchor_max, pivot, pos, size;
    vec2 screen;
    Rect2 want;  // pixels from the bottom left
  };
  const Case cases[] = {
      // Bottom-left corner, at the reference resolution.
      {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {1280, 720}, {{10, 20}, {110, 70}}},
      // Top-right corner with the pivot there: the box grows left and down.
      {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1280, 720}, {{1170, 660}, {1270, 710}}},
      // Centred.
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {1280, 720}, {{540, 310}, {740, 410}}},
      // Stretched across the bottom, 8 in from each side, 60 high.
      {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-16, 60}, {1280, 720}, {{8, 0}, {1272, 60}}},
      // Twice the reference: everything doubles.
      {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {2560, 1440}, {{20, 40}, {220, 140}}},
      // A wider screen: one factor, sqrt(1.5 * 1), and the right edge stays the right edge.
      {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 100}, {1920, 720}, {{1920 - 122.474f, 0}, {1920, 122.474f}}},
  };
  GameObject& o = e.make_object("box", canvas);
  UiRect& r = o.add<UiRect>();
  o.add<Image>();
  for (const Case& c : cases) {
    e.set_screen_size(c.screen);
    r.anchor_min = c.anchor_min;
    r.anchor_max = c.anchor_max;
    r.pivot = c.pivot;
    r.anchored_position = c.pos;
    r.size = c.size;
    const Rect2 got = rect_of(o);
    EXPECT_NEAR(got.min.x, c.want.min.x, 0.01f);
    EXPECT_NEAR(got.min.y, c.want.min.y, 0.01f);
    EXPECT_NEAR(got.max.x, c.want.max.x, 0.01f);
    EXPECT_NEAR(got.max.y, c.want.max.y, 0.01f);
  }
}

TEST_F(Ui, LocalScaleShrinksASubtreeAboutItsPivot) {
  GameObject& panel = node(*canvas, "panel", {0.5f, 0.5f}, {0, 0}, {400, 200});
  panel.add<Image>();
  GameObject& child = node(panel, "child", {0, 0}, {0, 0}, {100, 100});
  child.add<Image>();
  EXPECT_NEAR(rect_of(child).min.x, 440, 0.01f);
  panel.transform.local_scale = {0.5f, 0.5f, 1};
  const Rect2 p = rect_of(panel), c = rect_of(child);
  EXPECT_NEAR(p.min.x, 540, 0.01f);  // 200 wide about the centre 640
  EXPECT_NEAR(p.max.y, 410, 0.01f);
  EXPECT_NEAR(c.min.x, 540, 0.01f);  // the child follows, at half size
  EXPECT_NEAR(c.size().x, 50, 0.01f);
}

TEST_F(Ui, PressAndReleaseOnTheSameControlIsAClick) {
  GameObject& a = button(*canvas, "a", {0, 1}, {0, 0}, {200, 100});
  a.transform.find_child("a_t");
  button(*canvas, "b", {0, 1}, {300, 0}, {200, 100});
  e.frame(1.0 / 60);
  take();
  tap({100, 50});  // on the caption: the label is not a target, the button under it is
  EXPECT_EQ(take(), (V{"a.enter", "a.press", "a.release", "a.click"}));
  // Pressed on a, let go on b: a is released without a click.
  pointer({100, 50}, true, false, true);
  pointer({400, 50}, false, true, false);
  EXPECT_EQ(take(), (V{"a.press", "a.exit", "b.enter", "a.release"}));
  // Let go over nothing.
  pointer({400, 50}, true, false, true);
  pointer({800, 500}, false, true, false);
  EXPECT_EQ(take(), (V{"b.press", "b.exit", "b.release"}));
}

TEST_F(Ui, HiddenAndDisabledControlsGetNothing) {
  GameObject& a = button(*canvas, "a", {0, 1}, {0, 0}, {200, 100});
  e.frame(1.0 / 60);
  a.set_active(false);
  tap({100, 50});
  EXPECT_TRUE(take().empty());
  EXPECT_FALSE(ui->click_by_name(e, "a"));
  EXPECT_FALSE(pointer_over_ui(e));

  a.set_active(true);
  a.get<Button>()->interactable = false;
  tap({100, 50});
  EXPECT_TRUE(take().empty());
  EXPECT_FALSE(ui->click_by_name(e, "a"));
  EXPECT_TRUE(pointer_over_ui(e)) << "a disabled button still covers the world";

  a.get<Button>()->interactable = true;
  a.add<CanvasGroup>().interactable = false;
  EXPECT_FALSE(ui->click_by_name(e, "a"));
  tap({100, 50});
  EXPECT_TRUE(take().empty());

  // A hidden canvas hides everything on it.
  a.get<CanvasGroup>()->interactable = true;
  canvas->set_active(false);
  EXPECT_FALSE(ui->click_by_name(e, "a"));
}

TEST_F(Ui, ClickByNameReachesTheBehavioursOfTheShownControl) {
  button(*canvas, "menu_b", {1, 0}, {-10, 10}, {100, 60});
  e.frame(1.0 / 60);
  take();
  EXPECT_TRUE(ui->click_by_name(e, "menu_b"));
  EXPECT_EQ(take(), (V{"menu_b.press", "menu_b.release", "menu_b.click"}));
  EXPECT_FALSE(ui->click_by_name(e, "menu_b_t")) << "a caption is not a control";
  EXPECT_FALSE(ui->click_by_name(e, "nothing"));
  // Listeners run on click too, after the behaviours.
  int heard = 0;
  e.find("menu_b")->get<Button>()->on_click.push_back([&] { ++heard; });
  EXPECT_TRUE(ui->click_by_name(e, "menu_b"));
  EXPECT_EQ(heard, 1);
}

TEST_F(Ui, TopMostTargetTakesThePointer) {
  button(*canvas, "under", {0, 1}, {0, 0}, {300, 300});
  // A later sibling is drawn on top: a plain panel covers part of the button.
  GameObject& cover = node(*canvas, "cover", {0, 1}, {0, 0}, {150, 300});
  cover.add<Image>();
  // A second canvas with a higher sorting order is above the first one, whatever the
  // creation order; one with a lower order is below.
  GameObject& top = make_canvas("top", 5);
  button(top, "over", {0, 1}, {200, 0}, {200, 100});
  GameObject& low = make_canvas("low", -5);
  button(low, "below", {0, 1}, {0, 0}, {1280, 720});
  e.frame(1.0 / 60);
  take();
  tap({50, 50});  // on the cover: the pointer leaves what it was over, and nothing is pressed
  EXPECT_EQ(take(), (V{"below.exit"}));
  EXPECT_TRUE(pointer_over_ui(e));
  tap({250, 50});  // on "over" (canvas 5), above "under"
  EXPECT_EQ(take(), (V{"over.enter", "over.press", "over.release", "over.click"}));
  tap({250, 250});  // only "under" (and "below" beneath it)
  EXPECT_EQ(take(), (V{"over.exit", "under.enter", "under.press", "under.release", "under.click"}));
  tap({900, 600});  // only the low canvas
  EXPECT_EQ(take(), (V{"under.exit", "below.enter", "below.press", "below.release", "below.click"}));
  // A canvas group that lets rays through makes its graphics transparent to the pointer.
  cover.add<CanvasGroup>().blocks_raycasts = false;
  tap({50, 50});
  EXPECT_EQ(take(), (V{"below.exit", "under.enter", "under.press", "under.release", "under.click"}));
}

TEST_F(Ui, PointerOverUiOnlyOverTargets) {
  GameObject& panel = node(*canvas, "panel", {0, 1}, {0, 0}, {200, 200});
  panel.add<Image>();
  GameObject& text = node(*canvas, "text", {1, 1}, {0, 0}, {200, 200});
  text.add<Label>().text = "over the scene";
  GameObject& see_through = node(*canvas, "deco", {0, 0}, {0, 0}, {200, 200});
  see_through.add<Image>().raycast_target = false;
  e.frame(1.0 / 60);
  struct Case {
    vec2 at;  // from the top-left
    bool over;
  };
  for (const Case& c :
       {Case{{100, 100}, true}, Case{{1180, 100}, false}, Case{{100, 620}, false}, Case{{640, 360}, false}}) {
    e.input_mut().pointer_position = {c.at.x, 720 - c.at.y};
    EXPECT_EQ(pointer_over_ui(e), c.over) << c.at.x << "," << c.at.y;
  }
}

TEST_F(Ui, AButtonDipsWhileHeld) {
  GameObject& a = button(*canvas, "a", {0.5f, 0.5f}, {0, 0}, {200, 100});
  e.frame(1.0 / 60);
  const Rect2 before = rect_of(a);
  pointer({640, 360}, true, false, true);
  const Rect2 held = rect_of(a);
  EXPECT_TRUE(a.get<Button>()->pressed());
  EXPECT_LT(held.size().x, before.size().x);
  EXPECT_NEAR(held.center().x, before.center().x, 0.01f);
  pointer({640, 360}, false, true, false);
  EXPECT_FALSE(a.get<Button>()->pressed());
  EXPECT_NEAR(rect_of(a).size().x, before.size().x, 0.01f);
}

TEST_F(Ui, AControlHiddenWhileHeldIsLetGoWithoutAClick) {
  GameObject& a = button(*canvas, "a", {0, 1}, {0, 0}, {200, 100});
  e.frame(1.0 / 60);
  pointer({100, 50}, true, false, true);
  take();
  a.set_active(false);
  pointer({100, 50}, false, false, true);
  a.set_active(true);
  pointer({100, 50}, false, true, false);
  const V got = take();
  EXPECT_EQ(std::count(got.begin(), got.end(), "a.click"), 0);
  EXPECT_FALSE(a.get<Button>()->pressed());
}

TEST_F(Ui, NoEventsWhileAFadeCoversTheScreen) {
  e.register_scene("next", [](Engine&) {});
  button(*canvas, "a", {0, 1}, {0, 0}, {200, 100});
  e.frame(1.0 / 60);
  e.fade_load("next", 1.0);
  e.frame(1.0 / 60);
  take();
  tap({100, 50});
  EXPECT_TRUE(take().empty());
  EXPECT_FALSE(ui->click_by_name(e, "a"));
}

TEST_F(Ui, TextFieldTakesTypingAndEndsOnNewLine) {
  GameObject& f = node(*canvas, "name_field", {0.5f, 0.5f}, {0, 0}, {400, 60});
  f.add<Image>();
  InputField& field = f.add<InputField>();
  field.character_limit = 10;
  std::vector<std::string> ended;
  field.on_end_edit = [&](const std::string& s) { ended.push_back(s); };
  e.frame(1.0 / 60);
  ui->type_text(e, "ignored");  // nothing focused
  EXPECT_EQ(field.text, "");
  ASSERT_TRUE(ui->click_by_name(e, "name_field"));
  EXPECT_TRUE(field.focused());
  ui->type_text(e, "リュウ");
  ui->type_text(e, "グウノツカイです");  // past the limit of ten code points
  EXPECT_EQ(field.text, "リュウグウノツカイで");
  ui->type_text(e, "\n");
  EXPECT_FALSE(field.focused());
  EXPECT_EQ(ended, (std::vector<std::string>{"リュウグウノツカイで"}));
  // A tap elsewhere also ends an edit.
  tap({640, 360});
  EXPECT_TRUE(field.focused());
  tap({10, 10});
  EXPECT_FALSE(field.focused());
  EXPECT_EQ(ended.size(), 2u);
}

TEST_F(Ui, ImmediateButtonsClickOnceAFrameAndCoverTheWorld) {
  struct Gui : Behaviour {
    int clicks = 0;
    void on_gui() override {
      if (gui::button({0, 0, 200, 50}, "Go")) ++clicks;
    }
  };
  GameObject& o = e.make_object("gui");
  Gui& g = o.add<Gui>();
  e.awaken(o);
  e.frame(1.0 / 60);
  InputState& in = e.input_mut();
  in.pointer_position = {100, 720 - 25};
  in.pointer_down = true;
  e.frame(1.0 / 60);
  gui::run_on_gui(e);
  in.pointer_down = false;
  in.pointer_up = true;
  e.frame(1.0 / 60);
  gui::run_on_gui(e);
  gui::run_on_gui(e);  // a second pass in the same frame: no second click
  EXPECT_EQ(g.clicks, 1);
  EXPECT_TRUE(pointer_over_ui(e));
  in.pointer_up = false;
  in.pointer_position = {600, 300};
  e.frame(1.0 / 60);
  gui::run_on_gui(e);
  EXPECT_EQ(g.clicks, 1);
  EXPECT_FALSE(pointer_over_ui(e));
}
