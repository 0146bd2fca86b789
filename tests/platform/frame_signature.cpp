// Leaving out still frames: a scene where nothing moves stops drawing after its first frame,
// and anything that would change the picture draws again in the very frame it happens.
#include "platform/frame_signature.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/imgui.h"
#include "platform/log.h"
#include "platform/render_components.h"

using namespace eng;

namespace {

// Stands in for the GL renderer: counts its draws and runs the immediate-mode GUI inside
// them, as the real one does.
struct CountingRenderer : RenderModule {
  int draws = 0;
  void draw(Engine& e) override {
    ++draws;
    gui::run_on_gui(e);
  }
};

// An immediate-mode button, shown when asked, counting its clicks.
struct GuiButton : Behaviour {
  bool show = false;
  std::string label = "Go";
  int clicks = 0;
  void on_gui() override {
    if (show && gui::button({10, 10, 120, 40}, label)) ++clicks;
  }
};

std::shared_ptr<Mesh> triangle() {
  auto m = std::make_shared<Mesh>();
  m->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  m->normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
  m->indices = {0, 1, 2};
  return m;
}

// A small still scene: a camera, a mesh, 3D text, an idle particle system, and a canvas with
// a panel, a label, a button with a caption and a text field.
struct StillScene {
  Engine e;
  UiSystem* ui = nullptr;
  StillFrameSkipper* skipper = nullptr;
  CountingRenderer* renderer = nullptr;
  GameObject *cam = nullptr, *fish = nullptr, *sign = nullptr, *sparks = nullptr;
  GameObject *canvas = nullptr, *panel = nullptr, *title = nullptr, *button = nullptr, *field = nullptr;
  GuiButton* gui_button = nullptr;

  StillScene() {
    set_log_quiet(true);
    auto sys = std::make_unique<UiSystem>();
    ui = sys.get();
    e.modules().ui = std::move(sys);
    auto r = std::make_unique<CountingRenderer>();
    renderer = r.get();
    auto s = std::make_unique<StillFrameSkipper>(std::move(r));
    skipper = s.get();
    skipper->set_skipping(true);
    e.modules().render = std::move(s);
    e.register_scene("next", [](Engine&) {});

    cam = &e.make_object("camera");
    cam->add<Camera>();
    cam->transform.set_position({0, 0, -10});
    gui_button = &cam->add<GuiButton>();
    e.awaken(*cam);

    fish = &e.make_object("fish");
    fish->add<MeshRenderer>().mesh = triangle();
    e.awaken(*fish);

    sign = &e.make_object("sign");
    sign->add<TextMesh>().text = "hello";
    e.awaken(*sign);

    sparks = &e.make_object("sparks");
    auto& ps = sparks->add<ParticleSystem>();
    ps.play_on_awake = false;
    ps.start_speed = 2;
    ps.start_lifetime = 0.5f;
    e.awaken(*sparks);

    canvas = &e.make_object("canvas");
    canvas->add<Canvas>();
    panel = &ui_node(*canvas, "panel", {0.5f, 0.5f}, {0, 0}, {600, 400});
    panel->add<Panel>();
    title = &ui_node(*panel, "title", {0.5f, 1}, {0, -40}, {400, 60});
    title->add<Label>().text = "Shop";
    button = &ui_node(*panel, "buy", {0.5f, 0}, {0, 60}, {200, 60});
    button->add<Image>();
    button->add<Button>();
    ui_node(*button, "buy_t", {0.5f, 0.5f}, {0, 0}, {200, 60}).add<Label>().text = "Buy";
    field = &ui_node(*panel, "name", {0.5f, 0.5f}, {0, 0}, {400, 60});
    field->add<Image>();
    field->add<InputField>().placeholder = "Name";
    e.awaken(*canvas);
  }

  GameObject& ui_node(GameObject& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size) {
    GameObject& o = e.make_object(name, &parent);
    o.add<UiRect>().place(anchor, pos, size);
    return o;
  }

  // Runs `n` frames; how many of them drew.
  int frames(int n) {
    const int before = renderer->draws;
    for (int i = 0; i < n; ++i) e.frame(1.0 / 60);
    return renderer->draws - before;
  }

  // The pointer over the middle of a laid-out object, as the UI sees it (from the bottom left).
  vec2 centre_of(const GameObject& o) {
    for (const UiItem& it : compute_ui_layout(e).items)
      if (it.obj == &o) return it.rect.center();
    ADD_FAILURE() << o.name << " is not laid out";
    return {};
  }
  void pointer(vec2 at, bool down, bool held, bool up) {
    InputState& in = e.input_mut();
    in.pointer_position = at;
    in.pointer_down = down;
    in.pointer_held = held;
    in.pointer_up = up;
  }
};

TEST(StillFrames, DrawsItsFirstFrameThenNoMore) {
  StillScene s;
  EXPECT_EQ(s.frames(1), 1);
  EXPECT_TRUE(s.skipper->drew());
  EXPECT_EQ(s.frames(30), 0);
  EXPECT_FALSE(s.skipper->drew());
  EXPECT_EQ(s.skipper->frames_skipped(), 30u);
}

TEST(StillFrames, TheSignatureOfAnUnchangedEngineIsTheSameAndOfAChangedOneIsNot) {
  StillScene s;
  s.frames(1);
  FrameSignature a, b;
  sign_frame(s.e, a);
  sign_frame(s.e, b);
  EXPECT_EQ(a, b);
  s.title->get<Label>()->text = "Shop!";
  sign_frame(s.e, b);
  EXPECT_FALSE(a == b);
}

struct Change {
  const char* what;
  std::function<void(StillScene&)> make;
  bool settles;  // once made, the scene is still again (else it keeps changing a while)
};

TEST(StillFrames, EveryChangeToThePictureDrawsInTheFrameItHappens) {
  const std::vector<Change> changes = {
      {"a label's text", [](StillScene& s) { s.title->get<Label>()->text = "Shop (2)"; }, true},
      {"a label's colour", [](StillScene& s) { s.title->get<Label>()->color.r += 0.1f; }, true},
      {"a label's size", [](StillScene& s) { s.title->get<Label>()->font_size += 1; }, true},
      {"a panel's colour", [](StillScene& s) { s.panel->get<Panel>()->color.a = 1; }, true},
      {"a gauge's fill",
       [](StillScene& s) {
         auto* im = s.button->get<Image>();
         im->fill = FillMode::horizontal;
         im->fill_amount = 0.5f;
       },
       true},
      {"a UI box moving", [](StillScene& s) { s.panel->get<UiRect>()->anchored_position.x += 3; }, true},
      {"a panel scaled", [](StillScene& s) { s.panel->transform.local_scale = vec3(0.9f); }, true},
      {"a panel hidden", [](StillScene& s) { s.panel->set_active(false); }, true},
      {"a label switched off", [](StillScene& s) { s.title->get<Label>()->set_enabled(false); }, true},
      {"a canvas faded", [](StillScene& s) { s.canvas->add<CanvasGroup>().alpha = 0.5f; }, true},
      {"a button made unpressable", [](StillScene& s) { s.button->get<Button>()->interactable = false; }, true},
      {"a picture on an image",
       [](StillScene& s) {
         auto t = std::make_shared<Texture>();
         t->width = t->height = 1;
         t->rgba = {255, 0, 0, 255};
         s.button->get<Image>()->texture = t;
       },
       true},
      {"typed text", [](StillScene& s) { s.field->get<InputField>()->text = "Ryu"; }, true},
      {"an object moving",
       [](StillScene& s) {
         s.fish->transform.set_position({0.01f, 0, 0});
       },
       true},
      {"an object turning", [](StillScene& s) { s.fish->transform.set_rotation(quat(vec3(0, 0.1f, 0))); }, true},
      {"an object hidden", [](StillScene& s) { s.fish->set_active(false); }, true},
      {"a mesh switched off", [](StillScene& s) { s.fish->get<MeshRenderer>()->set_enabled(false); }, true},
      {"a mesh's colour", [](StillScene& s) { s.fish->get<MeshRenderer>()->color.g = 0.5f; }, true},
      {"a mesh's glow",
       [](StillScene& s) {
         s.fish->get<MeshRenderer>()->emission = {0.2f, 0, 0, 0};
       },
       true},
      {"a mesh's data",
       [](StillScene& s) {
         Mesh& m = *s.fish->get<MeshRenderer>()->mesh;
         m.positions[2].y = 2;
         m.touch();
       },
       true},
      {"another mesh", [](StillScene& s) { s.fish->get<MeshRenderer>()->mesh = triangle(); }, true},
      {"a picture on a mesh",
       [](StillScene& s) {
         auto t = std::make_shared<Texture>();
         s.fish->get<MeshRenderer>()->texture = t;
       },
       true},
      {"a new object",
       [](StillScene& s) {
         GameObject& o = s.e.make_object("rock");
         o.add<MeshRenderer>().mesh = triangle();
         s.e.awaken(o);
       },
       true},
      {"3D text", [](StillScene& s) { s.sign->get<TextMesh>()->text = "hello!"; }, true},
      {"the camera moving",
       [](StillScene& s) {
         s.cam->transform.set_position({0, 0.5f, -10});
       },
       true},
      {"the camera's view", [](StillScene& s) { s.cam->get<Camera>()->field_of_view = 50; }, true},
      {"the camera's clear colour", [](StillScene& s) { s.cam->get<Camera>()->clear_color.b = 0.9f; }, true},
      {"a resize",
       [](StillScene& s) {
         s.e.set_screen_size({1000, 700});
       },
       true},
      {"a GUI button shown", [](StillScene& s) { s.gui_button->show = true; }, true},
      {"particles let out", [](StillScene& s) { s.sparks->get<ParticleSystem>()->emit(5); }, false},
      {"a mesh swaying",
       [](StillScene& s) {
         s.fish->get<MeshRenderer>()->sway.offset = {0, 0.1f, 0};
       },
       false},
      {"a scene fade", [](StillScene& s) { s.e.fade_load("next", 1.0); }, false},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    StillScene s;
    s.frames(3);
    ASSERT_EQ(s.frames(1), 0) << "still before the change";
    c.make(s);
    EXPECT_EQ(s.frames(1), 1) << "the change is drawn at once";
    if (c.settles) {
      EXPECT_EQ(s.frames(5), 0) << "still again afterwards";
    }
  }
}

TEST(StillFrames, APictureChangedInPlaceCountsByItsVersion) {
  StillScene s;
  auto t = std::make_shared<Texture>();
  s.button->get<Image>()->texture = t;
  s.frames(2);
  ASSERT_EQ(s.frames(1), 0);
  t->rgba = {1, 2, 3, 4};  // a new picture, not yet announced: the renderer would not see it either
  EXPECT_EQ(s.frames(1), 0);
  ++t->version;
  EXPECT_EQ(s.frames(1), 1);
}

TEST(StillFrames, PressingAButtonDrawsItsTintAndLettingGoDrawsAgain) {
  StillScene s;
  s.frames(2);
  const vec2 at = s.centre_of(*s.button);
  s.pointer(at, false, false, false);
  ASSERT_EQ(s.frames(1), 0) << "a pointer resting on a button does not change its look";
  s.pointer(at, true, true, false);
  EXPECT_EQ(s.frames(1), 1);
  EXPECT_TRUE(s.button->get<Button>()->pressed());
  s.pointer(at, false, true, false);
  EXPECT_EQ(s.frames(3), 0) << "held: still";
  s.pointer(at, false, false, true);
  EXPECT_EQ(s.frames(1), 1);
}

TEST(StillFrames, AFocusedFieldDrawsOnlyWhenItsCaretBlinks) {
  StillScene s;
  s.frames(2);
  ASSERT_TRUE(s.ui->click_by_name(s.e, "name"));
  const int drawn = s.frames(120);  // two seconds
  EXPECT_GE(drawn, 3) << "the caret is seen blinking";
  EXPECT_LE(drawn, 120 / 10) << "but the frames between its blinks are left out";
}

TEST(StillFrames, GuiButtonsWorkOnLeftOutFramesAndCountOneClickOnce) {
  StillScene s;
  s.gui_button->show = true;
  s.frames(3);
  // The button is at {10, 10} from the top left; the UI's pointer is from the bottom left.
  const vec2 at{50, s.e.screen_size().y - 30};
  s.pointer(at, true, true, false);
  EXPECT_EQ(s.frames(1), 1) << "the button shows it is held";
  s.pointer(at, false, true, false);
  EXPECT_EQ(s.frames(2), 0);
  s.pointer(at, false, false, true);
  s.frames(1);
  EXPECT_EQ(s.gui_button->clicks, 1);
  s.pointer(at, false, false, false);
  s.frames(3);
  EXPECT_EQ(s.gui_button->clicks, 1);
  // Its caption changing while nothing else does: the GUI alone makes the frame.
  ASSERT_EQ(s.frames(1), 0);
  s.gui_button->label = "Stop";
  EXPECT_EQ(s.frames(1), 1);
}

TEST(StillFrames, AForcedFrameDraws) {
  StillScene s;
  s.frames(3);
  s.skipper->force_draw();
  EXPECT_EQ(s.frames(1), 1);
  EXPECT_EQ(s.frames(1), 0) << "only the one";
}

TEST(StillFrames, AStillScreenIsStillDrawnNowAndThen) {
  StillScene s;
  s.frames(2);
  const double seconds = 3 * StillFrameSkipper::max_still_seconds;
  const int drawn = s.frames(int(seconds * 60));
  EXPECT_GE(drawn, 2);
  EXPECT_LE(drawn, 4);
}

TEST(StillFrames, EveryFrameDrawsWhenSkippingIsOffOrFramesAreRecorded) {
  StillScene s;
  s.skipper->set_skipping(false);
  EXPECT_EQ(s.frames(10), 10);
  s.skipper->set_skipping(true);
  EXPECT_EQ(s.frames(1), 1) << "back on: compares with nothing drawn under it";
  EXPECT_EQ(s.frames(5), 0);
  s.e.set_capture_framerate(30);
  EXPECT_EQ(s.frames(10), 10);
}

TEST(StillFrames, TheMeshesOfTheLastDrawnFrameOutliveTheirRenderers) {
  StillScene s;
  s.frames(2);
  auto& mr = *s.fish->get<MeshRenderer>();
  std::weak_ptr<Mesh> old = mr.mesh;
  mr.mesh.reset();
  // Were it freed, the next mesh made could take its address, with the same version, and be
  // taken for it.
  EXPECT_FALSE(old.expired());
  mr.mesh = triangle();
  EXPECT_EQ(s.frames(1), 1);
  EXPECT_TRUE(old.expired()) << "once a frame without it is the last drawn, it goes";
}

}  // namespace
