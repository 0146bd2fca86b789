// The renderer on SDL's offscreen driver (Mesa's software GLES 3): what the camera sees is
// drawn where the camera says, in the material's colour; transparency is ordered; UI
// graphics, fills and text are drawn; the frame is read back top row first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/gl_util.h"
#include "platform/log.h"
#include "platform/mesh_builders.h"
#include "platform/png_write.h"
#include "platform/renderer.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/window.h"

using namespace eng;

namespace {

struct Gpu {
  std::unique_ptr<Window> window;
  std::unique_ptr<GlRenderer> renderer;
};

Gpu& gpu() {
  static Gpu g = [] {
    set_log_quiet(true);
    Gpu g;
    std::string err;
    WindowConfig cfg;
    cfg.offscreen = true;
    g.window = Window::create(cfg, &err);
    EXPECT_TRUE(g.window) << err;
    if (g.window) {
      RendererConfig rc;
      rc.build_all_programs = true;  // every shader variant must build, not only those drawn here
      g.renderer = GlRenderer::create(rc, &err);
      EXPECT_TRUE(g.renderer) << err;
    }
    return g;
  }();
  return g;
}

struct Px {
  int r, g, b;
};

struct Render : ::testing::Test {
  Engine e;
  Texture frame;
  GameObject* cam_obj = nullptr;
  Camera* cam = nullptr;

  void SetUp() override {
    if (!gpu().renderer) GTEST_SKIP() << "no GLES 3 context";
    e.set_screen_size({1280, 720});
    e.modules().ui = std::make_unique<UiSystem>();
    cam_obj = &e.make_object("Main Camera");
    cam_obj->tag = "MainCamera";
    cam_obj->transform.local_position = {0, 0, -10};
    cam = &cam_obj->add<Camera>();
    cam->clear_color = {0, 0, 1, 1};
    e.awaken(*cam_obj);
  }

  void draw() {
    e.frame(1.0 / 60);
    gpu().renderer->draw(e);
    ASSERT_TRUE(gpu().renderer->read_pixels(frame));
    ASSERT_EQ(frame.width, 1280);
    ASSERT_EQ(frame.height, 720);
  }
  // x, y from the top-left.
  Px at(int x, int y) const {
    const std::size_t i = (std::size_t(y) * frame.width + x) * 4;
    return {frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]};
  }
  // The pixel under a world point (the camera's screen point has y from the bottom).
  Px at_world(vec3 w) const {
    const vec3 s = cam->world_to_screen_point(w, e.screen_size());
    return at(int(s.x), int(720 - 1 - s.y));
  }

  MeshRenderer& shape(const std::string& name, std::shared_ptr<Mesh> m, vec3 pos, vec4 color, bool lit = true,
                      BlendMode blend = BlendMode::opaque, bool wake = true) {
    GameObject& o = e.make_object(name);
    o.transform.local_position = pos;
    auto& mr = o.add<MeshRenderer>();
    mr.mesh = std::move(m);
    mr.color = color;
    mr.lit = lit;
    mr.blend = blend;
    if (wake) e.awaken(o);
    return mr;
  }

  GameObject& canvas() {
    if (GameObject* c = e.find("canvas")) return *c;
    GameObject& c = e.make_object("canvas");
    c.add<Canvas>();
    e.awaken(c);
    return c;
  }
  GameObject& ui_node(const std::string& name, vec2 anchor, vec2 pos, vec2 size) {
    GameObject& o = e.make_object(name, &canvas());
    o.add<UiRect>().place(anchor, pos, size);
    return o;
  }
};

bool near(Px p, int r, int g, int b, int tol = 3) {
  return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

}  // namespace

TEST(Window, WithoutADisplayCreationFailsWithAReason) {
  // In a child process: no display server, no offscreen driver asked for.
  EXPECT_EXIT(
      {
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        set_log_quiet(true);
        std::string err;
        auto w = Window::create(WindowConfig{}, &err);
        std::exit(!w && !err.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(Render, ShapesAppearWhereTheCameraSaysInTheirColour) {
  struct Case {
    const char* name;
    vec3 pos;
    vec4 color;
    int dominant;  // channel that must lead clearly
  };
  const Case cases[] = {{"red_sphere", {3, 1.5f, 0}, {1, 0.05f, 0.05f, 1}, 0},
                        {"green_box", {-3.5f, -1, 2}, {0.05f, 1, 0.05f, 1}, 1},
                        {"yellow_far", {0, -2.5f, 8}, {1, 1, 0.05f, 1}, -1}};
  shape(cases[0].name, mesh::sphere(0.8f), cases[0].pos, cases[0].color);
  shape(cases[1].name, mesh::box({1.2f, 1.2f, 1.2f}), cases[1].pos, cases[1].color);
  shape(cases[2].name, mesh::sphere(0.8f), cases[2].pos, cases[2].color);
  cam->clear_color = {0.1f, 0.1f, 0.4f, 1};
  draw();
  for (const Case& c : cases) {
    const Px p = at_world(c.pos);
    const int ch[3] = {p.r, p.g, p.b};
    if (c.dominant >= 0) {
      for (int k = 0; k < 3; ++k)
        if (k != c.dominant) EXPECT_GT(ch[c.dominant], ch[k] + 80) << c.name;
      EXPECT_GT(ch[c.dominant], 150) << c.name;
    } else {
      EXPECT_GT(p.r, p.b + 80) << c.name;
      EXPECT_GT(p.g, p.b + 80) << c.name;
    }
  }
  // Away from every shape: the camera's clear colour.
  EXPECT_TRUE(near(at(640, 360), 26, 26, 102)) << at(640, 360).r << "," << at(640, 360).g << "," << at(640, 360).b;
}

TEST_F(Render, UnlitMeshShowsItsExactColourAndGradientsBlend) {
  shape("flat", mesh::quad({2, 2}), {0, 0, 0}, {0.8f, 0.2f, 0.6f, 1}, false);
  shape("bg", mesh::gradient_quad({80, 40}, {1, 1, 1, 1}, {0, 0, 0, 1}), {0, 0, 20}, {1, 1, 1, 1}, false);
  draw();
  EXPECT_TRUE(near(at_world({0, 0, 0}), 204, 51, 153));
  // The gradient: white at the top, black at the bottom, grey between.
  const Px top = at(20, 5), mid = at(20, 360), bottom = at(20, 714);
  EXPECT_GT(top.r, mid.r + 60);
  EXPECT_GT(mid.r, bottom.r + 60);
  EXPECT_NEAR(mid.r, 128, 20);
}

TEST_F(Render, HiddenUnbornAndDestroyedObjectsAreNotDrawn) {
  MeshRenderer& hidden = shape("hidden", mesh::quad({2, 2}), {-4, 0, 0}, {1, 0, 0, 1}, false);
  hidden.game_object().set_active(false);
  shape("unborn", mesh::quad({2, 2}), {0, 0, 0}, {1, 0, 0, 1}, false, BlendMode::opaque, false);
  MeshRenderer& off = shape("switched_off", mesh::quad({2, 2}), {4, 0, 0}, {1, 0, 0, 1}, false);
  off.set_enabled(false);
  MeshRenderer& gone = shape("destroyed", mesh::quad({2, 2}), {0, 3, 0}, {1, 0, 0, 1}, false);
  e.destroy(&gone.game_object());
  draw();
  for (vec3 p : {vec3(-4, 0, 0), vec3(0, 0, 0), vec3(4, 0, 0), vec3(0, 3, 0)})
    EXPECT_TRUE(near(at_world(p), 0, 0, 255)) << p.x << "," << p.y;
}

TEST_F(Render, ClosedShapesShowTheirOutsideOnly) {
  // Faces coloured by their normal: the one toward the camera red, the far one green. Back
  // faces of closed shapes are culled: a wrong winding would show the green inside.
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    vec3 scale;
  };
  const Case cases[] = {{"box", mesh::box({2, 2, 2}), {1, 1, 1}},
                        {"mirrored_box", mesh::box({2, 2, 2}), {-1, 1, 1}},
                        {"sphere", mesh::sphere(1.2f), {1, 1, 1}},
                        {"cylinder", mesh::cylinder(1.0f, 2.0f), {1, 1, 1}}};
  float x = -4.5f;
  std::vector<vec3> centres;
  for (const Case& c : cases) {
    Mesh& m = *c.mesh;
    m.colors.resize(m.positions.size());
    for (std::size_t i = 0; i < m.positions.size(); ++i)
      m.colors[i] = m.normals[i].z < 0 ? vec4(1, 0, 0, 1) : vec4(0, 1, 0, 1);
    m.touch();
    MeshRenderer& mr = shape(c.name, c.mesh, {x, 0, 0}, {1, 1, 1, 1}, false);
    mr.game_object().transform.local_scale = c.scale;
    centres.push_back({x, 0, 0});
    x += 3;
  }
  draw();
  EXPECT_GE(gpu().renderer->stats().single_sided, 4);
  for (std::size_t i = 0; i < centres.size(); ++i) EXPECT_TRUE(near(at_world(centres[i]), 255, 0, 0)) << cases[i].name;
}

TEST_F(Render, TransparentDrawsBySortingOrderThenBackToFront) {
  // Same sorting order: the nearer quad is drawn last, over the farther one.
  shape("far_red", mesh::quad({2, 2}), {-3, 0, 2}, {1, 0, 0, 0.6f}, false, BlendMode::alpha);
  shape("near_green", mesh::quad({2, 2}), {-3, 0, 0}, {0, 1, 0, 0.6f}, false, BlendMode::alpha);
  // A higher sorting order is drawn later even when it is farther.
  MeshRenderer& late = shape("late_red", mesh::quad({2, 2}), {3, 0, 2}, {1, 0, 0, 0.6f}, false, BlendMode::alpha);
  late.sorting_order = 1;
  late.cast_depth = false;
  MeshRenderer& early = shape("early_green", mesh::quad({2, 2}), {3, 0, 0}, {0, 1, 0, 0.6f}, false, BlendMode::alpha);
  early.cast_depth = false;
  draw();
  const Px left = at_world({-3, 0, 0}), right = at_world({3, 0, 0});
  EXPECT_GT(left.g, left.r) << "the nearer green goes over the red";
  EXPECT_GT(right.r, right.g) << "the later sorting order goes over";
  // Blended with what is behind: some of the clear blue shows through.
  EXPECT_GT(left.b, 10);
}

TEST_F(Render, ChangedMeshDataIsUploadedAgain) {
  MeshRenderer& mr = shape("quad", mesh::quad({2, 2}), {0, 0, 0}, {1, 1, 1, 1}, false);
  mesh::set_color(*mr.mesh, {1, 0, 0, 1});
  draw();
  EXPECT_TRUE(near(at_world({0, 0, 0}), 255, 0, 0));
  mesh::set_color(*mr.mesh, {0, 1, 0, 1});  // bumps the version
  draw();
  EXPECT_TRUE(near(at_world({0, 0, 0}), 0, 255, 0));
  // A different mesh given to the same renderer is drawn too.
  mr.mesh = mesh::quad({2, 2});
  mesh::set_color(*mr.mesh, {1, 1, 0, 1});
  draw();
  EXPECT_TRUE(near(at_world({0, 0, 0}), 255, 255, 0));
}

TEST_F(Render, ParticlesAndSceneTextAreDrawn) {
  GameObject& po = e.make_object("sparks");
  ParticleSystem& ps = po.add<ParticleSystem>();
  ps.play_on_awake = false;
  ps.start_color = ps.end_color = {1, 1, 0, 1};
  e.awaken(po);
  Particle p;
  p.position = {-3, 0, 0};
  p.size = 1.5f;
  p.color = {1, 1, 0, 1};
  p.lifetime = 10;
  ps.particles.push_back(p);
  GameObject& to = e.make_object("plus");
  to.transform.local_position = {3, 0, 0};
  TextMesh& tm = to.add<TextMesh>();
  tm.text = "+30";
  tm.character_size = 1.5f;
  tm.color = {1, 0, 1, 1};
  e.awaken(to);
  draw();
  const Px spark = at_world({-3, 0, 0});
  EXPECT_GT(spark.r, 200);
  EXPECT_GT(spark.g, 200);
  // The text: magenta pixels near its position, with the dark outline round them.
  const vec3 s = cam->world_to_screen_point({3, 0, 0}, e.screen_size());
  int magenta = 0, dark = 0;
  for (int y = int(720 - s.y) - 60; y < int(720 - s.y) + 60; ++y)
    for (int x = int(s.x) - 100; x < int(s.x) + 100; ++x) {
      const Px q = at(x, y);
      magenta += q.r > 200 && q.b > 200 && q.g < 60;
      dark += q.r < 40 && q.g < 40 && q.b < 80;
    }
  EXPECT_GT(magenta, 200);
  EXPECT_GT(dark, 100);
}

TEST_F(Render, FillModesCoverTheirShare) {
  struct Case {
    FillMode mode;
    float amount;
    vec2 inside, outside;  // fractions of the box from its top-left
  };
  const Case cases[] = {{FillMode::horizontal, 0.25f, {0.1f, 0.5f}, {0.4f, 0.5f}},
                        {FillMode::vertical, 0.25f, {0.5f, 0.9f}, {0.5f, 0.6f}},
                        {FillMode::radial, 0.25f, {0.75f, 0.25f}, {0.25f, 0.25f}},
                        {FillMode::horizontal, 0.0f, {-1, -1}, {0.05f, 0.5f}}};
  for (const Case& c : cases) {
    Engine& en = e;
    GameObject& o = ui_node("fill", {0, 1}, {100, -100}, {400, 400});
    Image& im = o.add<Image>();
    im.color = {1, 0, 0, 1};
    im.fill = c.mode;
    im.fill_amount = c.amount;
    en.awaken(o);
    draw();
    int red = 0;
    for (int y = 100; y < 500; ++y)
      for (int x = 100; x < 500; ++x) red += near(at(x, y), 255, 0, 0, 8);
    EXPECT_NEAR(red / 160000.0, c.amount, 0.015) << int(c.mode);
    if (c.inside.x >= 0)
      EXPECT_TRUE(near(at(100 + int(400 * c.inside.x), 100 + int(400 * c.inside.y)), 255, 0, 0)) << int(c.mode);
    EXPECT_TRUE(near(at(100 + int(400 * c.outside.x), 100 + int(400 * c.outside.y)), 0, 0, 255)) << int(c.mode);
    e.destroy(&o);
    e.frame(1.0 / 60);
  }
}

TEST_F(Render, LabelsDrawEveryGlyphOfBothScripts) {
  FontSystem& fs = FontSystem::instance();
  struct Case {
    const char* name;
    const char* text;
    float y;
  };
  const Case cases[] = {{"ja", "リュウグウノツカイ", 100}, {"en", "Oarfish", 300}};
  for (const Case& c : cases) {
    std::u32string missing;
    EXPECT_TRUE(fs.covers(c.text, &missing)) << c.text << " lacks " << utf8_encode(missing);
    GameObject& o = ui_node(c.name, {0, 1}, {100, -c.y}, {900, 120});
    Label& l = o.add<Label>();
    l.text = c.text;
    l.font_size = 60;
    l.color = {1, 1, 1, 1};
    l.halign = HAlign::left;
    l.valign = VAlign::top;
    e.awaken(o);
  }
  draw();
  for (const Case& c : cases) {
    // Each glyph's box on screen holds white text pixels: no glyph is left out.
    TextBox box{900, 120, HAlign::left, VAlign::top};
    const TextLayout l = fs.layout(c.text, 60, box);
    ASSERT_EQ(l.quads.size(), utf8_decode(c.text).size());
    for (const GlyphQuad& q : l.quads) {
      int lit = 0;
      for (int y = int(c.y + q.p0.y); y < int(c.y + q.p1.y); ++y)
        for (int x = int(100 + q.p0.x); x < int(100 + q.p1.x); ++x) lit += at(x, y).r > 200 && at(x, y).b > 200;
      EXPECT_GT(lit, 15) << c.name << " U+" << std::hex << unsigned(q.codepoint);
    }
  }
}

// Labels that come in later frames add glyphs to an atlas already on the GPU: beside the
// ones there (only the changed rows are sent) and past its height (it grows and is sent
// again). Every label keeps drawing its glyphs, outlined ones with their outline, and what
// was drawn before does not change.
TEST_F(Render, GlyphsAddedInLaterFramesDrawAndLeaveEarlierLabelsAlone) {
  FontSystem& fs = FontSystem::instance();
  struct Case {
    const char* name;
    const char* text;
    float y;
  };
  // At 90 px (a bucket no other case here draws): two Latin glyphs start the atlas, three more
  // fit their row, then a line of kanji makes it taller.
  const Case cases[] = {
      {"first", "Oa", 20}, {"beside", "rfis", 180}, {"taller", "名無日本語餌色満腹度体長友達水槽", 340}};
  constexpr float px = 90;
  const int first_height_px = 150;
  Texture before;
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    GameObject& o = ui_node(c.name, {0, 1}, {20, -c.y}, {1240, 150});
    Label& l = o.add<Label>();
    l.text = c.text;
    l.font_size = px;
    l.color = {1, 1, 1, 1};
    l.outline = true;
    l.outline_color = {0, 0, 0, 1};
    l.wrap = false;
    l.halign = HAlign::left;
    l.valign = VAlign::top;
    e.awaken(o);
    draw();
    const TextBox box{1240, 150, HAlign::left, VAlign::top, 1.0f, false};
    for (std::size_t j = 0; j <= k; ++j) {
      const TextLayout lay = fs.layout(cases[j].text, px, box);
      ASSERT_EQ(lay.quads.size(), utf8_decode(cases[j].text).size());
      for (const GlyphQuad& q : lay.quads) {
        int lit = 0, dark = 0;
        for (int y = int(cases[j].y + q.p0.y); y < int(cases[j].y + q.p1.y); ++y)
          for (int x = int(20 + q.p0.x); x < int(20 + q.p1.x); ++x) {
            lit += at(x, y).r > 200 && at(x, y).b > 200;
            dark += at(x, y).r < 40 && at(x, y).b < 40;  // the black outline over the blue clear
          }
        EXPECT_GT(lit, 30) << cases[j].name << " after " << c.name << " U+" << std::hex << unsigned(q.codepoint);
        EXPECT_GT(dark, 10) << cases[j].name << " after " << c.name << " U+" << std::hex << unsigned(q.codepoint);
        // The outline reaches up and down too: above the top of the glyph's middle column.
        const int mx = int(20 + (q.p0.x + q.p1.x) * 0.5f);
        int top = int(cases[j].y + q.p0.y);
        while (top < int(cases[j].y + q.p1.y) && !(at(mx, top).r > 200 && at(mx, top).b > 200)) ++top;
        if (j == 0 && top < int(cases[j].y + q.p1.y))
          EXPECT_LT(at(mx, top - 2).b, 100) << "no outline above U+" << std::hex << unsigned(q.codepoint);
      }
    }
    // The first label's pixels are those it had when it was alone.
    if (k == 0) {
      before = frame;
    } else {
      int changed = 0;
      for (int y = 20; y < 20 + first_height_px; ++y)
        for (int x = 20; x < 400; ++x) {
          const std::size_t i = (std::size_t(y) * 1280 + x) * 4;
          changed += std::abs(int(frame.rgba[i]) - int(before.rgba[i])) > 2;
        }
      EXPECT_EQ(changed, 0) << "after " << c.name;
    }
  }
}

// Shader variants are built on first use: a good one is built then and made current; one
// that does not build is tried once (its failure logged), draws with nothing bound and is not
// tried again every draw.
TEST_F(Render, ShaderVariantsAreBuiltOnFirstUseAndABrokenOneIsTriedOnce) {
  const char* vs = "layout(location = 0) in vec3 a_pos;\nvoid main() { gl_Position = vec4(a_pos, 1.0); }\n";
  const char* good_fs =
      "precision highp float;\nuniform sampler2D u_tex;\nout vec4 o;\n"
      "void main() { o = texture(u_tex, vec2(0.5)) * TINT_OF; }\n";
  const char* bad_fs = "precision highp float;\nout vec4 o;\nvoid main() { o = no_such_thing; }\n";
  auto current = [] {
    GLint id = -1;
    gl::api.GetIntegerv(GL_CURRENT_PROGRAM, &id);
    return id;
  };
  gl::Program good, bad;
  good.prepare("good", vs, good_fs, {"a_pos"}, "#define TINT_OF 0.5\n", {{"u_tex", 2}});
  bad.prepare("bad", vs, bad_fs, {"a_pos"});
  EXPECT_FALSE(good.built());
  EXPECT_FALSE(bad.built());
  good.use();
  ASSERT_TRUE(good.built()) << "the defines come before the source";
  EXPECT_EQ(current(), GLint(good.id()));
  bad.use();
  EXPECT_FALSE(bad.built());
  EXPECT_EQ(current(), 0);
  std::string why;
  EXPECT_FALSE(bad.ensure(&why));
  EXPECT_TRUE(why.empty()) << "tried again: " << why;
  // Built outright (as with build_all_programs), a broken one says which it is.
  gl::Program outright;
  std::string err;
  EXPECT_FALSE(outright.build("outright", vs, bad_fs, {"a_pos"}, &err));
  EXPECT_NE(err.find("outright fragment shader does not compile"), std::string::npos) << err;
}

TEST_F(Render, PanelsShadowsAndTheFadeCover) {
  GameObject& o = ui_node("panel", {0.5f, 0.5f}, {0, 0}, {400, 200});
  Panel& p = o.add<Panel>();
  p.color = {1, 1, 1, 1};
  e.awaken(o);
  draw();
  EXPECT_TRUE(near(at(640, 360), 255, 255, 255));
  // Rounded: the very corner is not painted; the shadow darkens below the panel.
  EXPECT_TRUE(near(at(441, 261), 0, 0, 255, 40));
  EXPECT_LT(at(640, 466).b, 245);
  // The fade: a dark cover over everything, the UI included (two frames of a 0.05 s fade).
  e.register_scene("next", [](Engine&) {});
  e.fade_load("next", 0.05);
  e.frame(1.0 / 60);
  draw();
  EXPECT_NEAR(e.fade_cover(), 2.0f / 3.0f, 0.01f);
  EXPECT_NEAR(at(640, 360).r, 255 / 3 + 2, 12);
}

TEST_F(Render, ReadBackIsTopRowFirstAndWritesAPng) {
  GameObject& o = ui_node("corner", {0, 1}, {0, 0}, {50, 50});
  o.add<Image>().color = {1, 1, 0, 1};
  e.awaken(o);
  draw();
  EXPECT_TRUE(near(at(10, 10), 255, 255, 0));
  EXPECT_TRUE(near(at(10, 710), 0, 0, 255));
  const auto dir = std::filesystem::temp_directory_path() / ("oarfish_png_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "shot.png";
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");  // an old file there is replaced
    std::fputs("old", f);
    std::fclose(f);
  }
  ASSERT_TRUE(write_png(file, frame));
  Texture back;
  ASSERT_TRUE(read_png(file, back));
  EXPECT_EQ(back.width, 1280);
  EXPECT_EQ(back.height, 720);
  EXPECT_EQ(back.rgba, frame.rgba);
  EXPECT_FALSE(write_png(dir / "missing_folder" / "x.png", frame));
  EXPECT_FALSE(write_png(dir / "empty.png", Texture{}));
  EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
  std::filesystem::remove_all(dir);
}

TEST_F(Render, ScreenSizeFollowsTheDrawable) {
  e.set_screen_size({640, 360});
  GameObject& o = ui_node("box", {0, 1}, {0, 0}, {200, 100});
  o.add<Image>().color = {0, 1, 0, 1};
  e.awaken(o);
  e.frame(1.0 / 60);
  gpu().renderer->draw(e);
  ASSERT_TRUE(gpu().renderer->read_pixels(frame));
  ASSERT_EQ(frame.width, 640);
  // Half the reference size: the 200x100 box covers 100x50 pixels.
  EXPECT_TRUE(near(at(95, 45), 0, 255, 0));
  EXPECT_TRUE(near(at(105, 45), 0, 0, 255));
  EXPECT_TRUE(near(at(95, 55), 0, 0, 255));
}

TEST_F(Render, BackdropFromItsPictureLooksAsDrawnLive) {
  // A backdrop of layers (a far wall, a near prop, an additive shaft) with its own drifting
  // particle, and live things in front of and behind its prop. Shown from the picture it
  // must look as a renderer drawing everything every frame draws it.
  std::string err;
  RendererConfig live_cfg;
  live_cfg.cache_backdrop = false;
  auto live = GlRenderer::create(live_cfg, &err);
  ASSERT_TRUE(live) << err;
  struct Case {
    const char* name;
    bool mesh_behind_prop;  // a live mesh partly behind the backdrop's prop
  };
  for (const Case c : {Case{"particle behind the prop", false}, Case{"mesh behind the prop", true}}) {
    GameObject& root = e.make_object("backdrop");
    root.add<Backdrop>();
    auto part = [&](const char* name, std::shared_ptr<Mesh> m, vec3 pos, vec4 color, BlendMode blend) -> MeshRenderer& {
      GameObject& o = e.make_object(name, &root);
      o.transform.local_position = pos;
      auto& mr = o.add<MeshRenderer>();
      mr.mesh = std::move(m);
      mr.color = color;
      mr.lit = false;
      mr.blend = blend;
      mr.cast_depth = blend == BlendMode::opaque;
      mr.sorting_order = -70;
      return mr;
    };
    part("wall", mesh::gradient_quad({80, 40}, {0.9f, 0.6f, 0.2f, 1}, {0.1f, 0.2f, 0.5f, 1}), {0, 0, 20}, {1, 1, 1, 1},
         BlendMode::opaque);
    MeshRenderer& prop = part("prop", mesh::box({2, 2, 0.5f}), {0, 0, 6}, {0.2f, 0.8f, 0.3f, 1}, BlendMode::opaque);
    part("shaft", mesh::quad({1.5f, 8}), {-3, 0, 10}, {0.5f, 0.5f, 0.3f, 1}, BlendMode::additive);
    GameObject& po = e.make_object("mote", &root);
    ParticleSystem& ps = po.add<ParticleSystem>();
    ps.play_on_awake = false;
    Particle p;
    p.position = {0.9f, 0.9f, 8};  // half hidden by the prop's corner
    p.size = 1.2f;
    p.color = ps.start_color = ps.end_color = {1, 1, 1, 0.9f};
    p.lifetime = 1000;
    ps.particles.push_back(p);
    e.awaken(root);
    shape("front", mesh::sphere(0.8f), {3, 1, 0}, {1, 0.2f, 0.2f, 1});
    if (c.mesh_behind_prop) shape("behind", mesh::quad({2, 2}), {-0.9f, -0.9f, 9}, {1, 1, 0, 1}, false);
    e.frame(1.0 / 60);

    Texture expected;
    live->draw(e);
    ASSERT_TRUE(live->read_pixels(expected));
    // The first frame draws it live, the second draws it into the picture, the third only
    // shows the picture.
    for (int i = 0; i < 3; ++i) {
      gpu().renderer->draw(e);
      ASSERT_TRUE(gpu().renderer->read_pixels(frame));
      EXPECT_EQ(gpu().renderer->stats().backdrop_from_picture, i == 0 ? 0 : 3) << c.name << " frame " << i;
      int worst = 0;
      for (std::size_t k = 0; k < frame.rgba.size(); ++k)
        worst = std::max(worst, std::abs(int(frame.rgba[k]) - int(expected.rgba[k])));
      EXPECT_LE(worst, 2) << c.name << " frame " << i;
    }
    // A changed backdrop is drawn live again, then shown from a new picture.
    prop.color = {0.9f, 0.1f, 0.9f, 1};
    for (int i = 0; i < 3; ++i) {
      gpu().renderer->draw(e);
      ASSERT_TRUE(gpu().renderer->read_pixels(frame));
      EXPECT_EQ(gpu().renderer->stats().backdrop_from_picture, i == 0 ? 0 : 3) << c.name << " changed, frame " << i;
      EXPECT_TRUE(near(at_world({-0.5f, 0.5f, 6}), 230, 26, 230)) << c.name << " changed, frame " << i;
    }
    e.destroy(&root);
    for (const char* n : {"front", "behind"})
      if (GameObject* o = e.find(n)) e.destroy(o);
    e.frame(1.0 / 60);
  }
}

TEST_F(Render, SwayingPartsOfABackdropMoveWhileItsStillPartsComeFromThePicture) {
  // A backdrop: a far wall, a prop in front of a swaying stalk's foot, and a swaying shaft of
  // additive light partly behind the prop. Drawn with its picture, the stalk and the light
  // must move with the clock, the prop keep hiding them, and the stalk be where a renderer
  // drawing everything every frame puts it.
  std::string err;
  RendererConfig live_cfg;
  live_cfg.cache_backdrop = false;
  auto live = GlRenderer::create(live_cfg, &err);
  ASSERT_TRUE(live) << err;
  GameObject& root = e.make_object("backdrop");
  root.add<Backdrop>();
  auto part = [&](const char* name, std::shared_ptr<Mesh> m, vec3 pos, vec4 color, BlendMode blend) -> MeshRenderer& {
    GameObject& o = e.make_object(name, &root);
    o.transform.local_position = pos;
    auto& mr = o.add<MeshRenderer>();
    mr.mesh = std::move(m);
    mr.color = color;
    mr.lit = false;
    mr.blend = blend;
    mr.cast_depth = blend == BlendMode::opaque;
    return mr;
  };
  // Weights: 0 at the foot (y -3), 1 at the top (y 3).
  auto swaying = [](vec2 size) {
    auto m = mesh::quad(size);
    for (std::size_t i = 0; i < m->positions.size(); ++i) m->uvs[i] = {m->positions[i].y / size.y + 0.5f, 0};
    return m;
  };
  part("wall", mesh::quad({80, 40}), {0, 0, 20}, {0.1f, 0.2f, 0.5f, 1}, BlendMode::opaque);
  part("prop", mesh::quad({3, 2}), {-4, -2, 6}, {0.2f, 0.8f, 0.3f, 1}, BlendMode::opaque);
  MeshRenderer& stalk = part("stalk", swaying({1, 6}), {-4, 0, 10}, {0.9f, 0.5f, 0.1f, 1}, BlendMode::opaque);
  stalk.sway = {.offset = {1.5f, 0, 0}, .pulse = 0, .period = 4};
  MeshRenderer& shaft = part("shaft", swaying({2, 8}), {4, 0, 12}, {0.4f, 0.4f, 0.3f, 1}, BlendMode::additive);
  shaft.sway = {.offset = {1.5f, 0, 0}, .pulse = 0.3f, .period = 4};
  e.awaken(root);
  // The top of the stalk, the shaft's middle, and where the prop hides the stalk's foot.
  const vec3 stalk_top{-4, 2.5f, 10}, shaft_mid{4, 0, 12}, prop_px{-4, -2.5f, 6};
  Texture first;
  std::vector<int> stalk_moved, shaft_moved;
  for (int i = 0; i < 60; ++i) {
    e.frame(1.0 / 30);
    gpu().renderer->draw(e);
    ASSERT_TRUE(gpu().renderer->read_pixels(frame));
    if (i < 2) continue;  // the picture is drawn from the second frame
    EXPECT_GT(gpu().renderer->stats().backdrop_from_picture, 0) << "frame " << i;
    EXPECT_EQ(gpu().renderer->stats().swaying, 2) << "frame " << i;  // the stalk live, a band of the light
    EXPECT_TRUE(near(at_world(prop_px), 51, 204, 77)) << "frame " << i;
    if (i == 2) first = frame;
    // How much the stalk's top and the shaft's middle changed since the first frame measured.
    auto changed = [&](vec3 w) {
      const vec3 sp = cam->world_to_screen_point(w, e.screen_size());
      int worst = 0;
      for (int dy = -20; dy <= 20; dy += 4)
        for (int dx = -60; dx <= 60; dx += 4) {
          const std::size_t k = (std::size_t(720 - 1 - int(sp.y) + dy) * 1280 + int(sp.x) + dx) * 4;
          for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int(frame.rgba[k + c]) - int(first.rgba[k + c])));
        }
      return worst;
    };
    stalk_moved.push_back(changed(stalk_top));
    shaft_moved.push_back(changed(shaft_mid));
  }
  // Over the last second (the light's bands have all been drawn again by then).
  EXPECT_GT(*std::max_element(stalk_moved.end() - 30, stalk_moved.end()), 100);
  EXPECT_GT(*std::max_element(shaft_moved.end() - 30, shaft_moved.end()), 10);
  // The live stalk stands where everything drawn every frame puts it.
  Texture expected;
  live->draw(e);
  ASSERT_TRUE(live->read_pixels(expected));
  int worst = 0;
  const vec3 sp = cam->world_to_screen_point(stalk_top, e.screen_size());
  for (int dy = -20; dy <= 20; ++dy)
    for (int dx = -60; dx <= 60; ++dx) {
      const std::size_t k = (std::size_t(720 - 1 - int(sp.y) + dy) * 1280 + int(sp.x) + dx) * 4;
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(frame.rgba[k + c]) - int(expected.rgba[k + c])));
    }
  EXPECT_LE(worst, 2);
  e.destroy(&root);
  e.frame(1.0 / 60);
}

TEST_F(Render, AFullScreenCoverUnderThePopUpDimsTheSceneAsIfDrawn) {
  // The scene: a backdrop, opaque, blended and additive meshes and additive particles.
  GameObject& root = e.make_object("backdrop");
  root.add<Backdrop>();
  GameObject& wall = e.make_object("wall", &root);
  wall.transform.local_position = {0, 0, 20};
  auto& wr = wall.add<MeshRenderer>();
  wr.mesh = mesh::gradient_quad({80, 40}, {0.9f, 0.7f, 0.3f, 1}, {0.1f, 0.3f, 0.6f, 1});
  wr.lit = false;
  e.awaken(root);
  shape("solid", mesh::sphere(1), {-3, 0, 0}, {0.9f, 0.3f, 0.2f, 1});
  shape("glass", mesh::quad({2, 2}), {0, 0, 0}, {0.2f, 0.9f, 0.4f, 0.5f}, false, BlendMode::alpha);
  shape("glow", mesh::quad({2, 2}), {3, 0, 0}, {0.4f, 0.3f, 0.5f, 0.8f}, false, BlendMode::additive);
  GameObject& po = e.make_object("sparks");
  ParticleSystem& ps = po.add<ParticleSystem>();
  ps.play_on_awake = false;
  ps.blend = BlendMode::additive;
  e.awaken(po);
  Particle p;
  p.position = {3, -2.5f, 0};
  p.size = 1.5f;
  // Additive light that does not reach white: folded in, a glow that would have been clipped
  // at white under the cover keeps a little more of itself.
  p.color = ps.start_color = ps.end_color = {0.5f, 0.4f, 0.1f, 0.9f};
  p.lifetime = 1000;
  ps.particles.push_back(p);
  // The UI: the cover at the bottom, a panel over it.
  GameObject& sheet = ui_node("sheet", {0.5f, 0.5f}, {0, 0}, {1280, 720});
  Image& cover = sheet.add<Image>();
  cover.color = {0.02f, 0.04f, 0.1f, 0.55f};
  e.awaken(sheet);
  GameObject& panel = ui_node("panel", {0, 1}, {40, -40}, {200, 100});
  panel.add<Image>().color = {1, 1, 0, 1};
  e.awaken(panel);

  auto frames = [&](Texture& out) {
    for (int i = 0; i < 3; ++i) draw();  // the backdrop's picture is in use from the second
    out = frame;
  };
  Texture plain, dimmed;
  sheet.set_active(false);
  frames(plain);
  sheet.set_active(true);
  frames(dimmed);
  int worst = 0;
  for (int y = 150; y < 720; y += 3)  // below the panel
    for (int x = 0; x < 1280; x += 3)
      for (int c = 0; c < 3; ++c) {
        const std::size_t i = (std::size_t(y) * 1280 + x) * 4 + c;
        const float want = float(plain.rgba[i]) * 0.45f + 255.0f * cover.color[c] * 0.55f;
        worst = std::max(worst, int(std::lround(std::abs(float(dimmed.rgba[i]) - want))));
      }
  EXPECT_LE(worst, 2);
  EXPECT_TRUE(gpu().renderer->stats().cover_folded);
  // The panel over the cover keeps its own colour.
  EXPECT_TRUE(near(at(140, 90), 255, 255, 0));
  // A cover that does not reach the edges is drawn as it is, and dims only where it lies.
  sheet.get<UiRect>()->place({0.5f, 0.5f}, {0, 0}, {1000, 600});
  frames(dimmed);
  EXPECT_FALSE(gpu().renderer->stats().cover_folded);
  EXPECT_EQ(std::memcmp(&dimmed.rgba[(5 * 1280 + 5) * 4], &plain.rgba[(5 * 1280 + 5) * 4], 3), 0);
  EXPECT_LT(at(640, 600).r, plain.rgba[(600 * 1280 + 640) * 4] + 1);
}

TEST(Simplify, CoarserLevelsKeepTheShapeItsBordersAndItsMarks) {
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    bool closed;
  };
  // A sphere with a red spot painted at its top, and a flat sheet (open: all border).
  auto spotted = mesh::sphere(1.0f, 24, 32);
  for (std::size_t i = 0; i < spotted->positions.size(); ++i)
    if (spotted->positions[i].y > 0.93f) spotted->colors[i] = {1, 0, 0, 1};
  auto sheet = std::make_shared<Mesh>();
  for (int j = 0; j <= 20; ++j)
    for (int i = 0; i <= 20; ++i) {
      sheet->positions.push_back({i * 0.1f - 1, j * 0.1f - 1, 0});
      sheet->normals.push_back({0, 0, -1});
    }
  for (std::uint32_t j = 0; j < 20; ++j)
    for (std::uint32_t i = 0; i < 20; ++i) {
      const std::uint32_t a = j * 21 + i;
      sheet->indices.insert(sheet->indices.end(), {a, a + 22, a + 1, a, a + 21, a + 22});
    }
  for (const Case& c : {Case{"spotted sphere", spotted, true}, Case{"sheet", sheet, false}}) {
    const Mesh& m = *c.mesh;
    const auto levels = mesh::simplify_levels(m);
    ASSERT_GE(levels.size(), 2u) << c.name;
    std::size_t before = mesh::triangle_count(m);
    float error = 0;
    for (const mesh::Simplified& l : levels) {
      const std::size_t tris = l.indices.size() / 3;
      EXPECT_LE(tris, before * 6 / 10) << c.name;
      EXPECT_GE(l.error, error) << c.name << ": coarser levels move the surface more";
      before = tris, error = l.error;
      bool red = false;
      vec2 lo(1e9f), hi(-1e9f);
      for (std::size_t t = 0; t < l.indices.size(); t += 3) {
        const std::uint32_t a = l.indices[t], b = l.indices[t + 1], d = l.indices[t + 2];
        ASSERT_LT(std::max({a, b, d}), m.positions.size()) << c.name;
        const vec3 pa = m.positions[a], pb = m.positions[b], pd = m.positions[d];
        const vec3 face = glm::cross(pb - pa, pd - pa);
        // Wound as before: outward on the sphere, toward -Z on the sheet.
        if (c.closed) {
          EXPECT_GT(glm::dot(face, pa + pb + pd), 0) << c.name;
        } else {
          EXPECT_LT(face.z, 0) << c.name;
        }
        for (std::uint32_t v : {a, b, d}) {
          red = red || (v < m.colors.size() && m.colors[v] == vec4(1, 0, 0, 1));
          lo = glm::min(lo, vec2(m.positions[v])), hi = glm::max(hi, vec2(m.positions[v]));
          if (c.closed) {
            EXPECT_NEAR(glm::length(m.positions[v]), 1.0f, 1e-4f);
          }
        }
        if (c.closed) {
          EXPECT_GT(glm::length((pa + pb + pd) / 3.0f), 0.7f) << c.name << ": no face cuts deep into it";
        }
      }
      if (c.closed) {
        EXPECT_TRUE(red) << c.name << ": the painted spot is kept";
        // ... with its outline: every vertex where the colour changes is still used.
        std::vector<bool> used(m.positions.size(), false);
        for (std::uint32_t v : l.indices) used[v] = true;
        for (std::size_t t = 0; t < m.indices.size(); t += 3)
          for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = m.indices[t + k], b = m.indices[t + (k + 1) % 3];
            if (m.colors[a] == m.colors[b]) continue;
            const vec3 pa = m.positions[a];
            bool kept = false;  // this vertex, or one at the same place (seams repeat them)
            for (std::size_t v = 0; v < m.positions.size() && !kept; ++v)
              kept = used[v] && glm::length(m.positions[v] - pa) < 1e-5f;
            EXPECT_TRUE(kept) << c.name << ": the spot's edge at " << pa.x << "," << pa.y << "," << pa.z;
          }
      } else {
        EXPECT_EQ(lo, vec2(-1, -1)) << c.name << ": the border stays";
        EXPECT_EQ(hi, vec2(1, 1)) << c.name;
      }
    }
  }
}

TEST_F(Render, PanelsWithAFlatInsideLookAsWhenDrawnByTheirCornerField) {
  // A panel's flat inside is drawn on its own; a full horizontal fill takes the whole panel
  // through the corner field instead. Both must give the same picture, seams included.
  // (The bordered and the round cases place the seams on a slant and in the border's reach.)
  struct Case {
    const char* name;
    vec2 size;
    float radius, border;
    vec4 color;
  };
  const Case cases[] = {{"translucent, bordered", {300, 160}, 24, 3, {0.95f, 0.95f, 0.92f, 0.6f}},
                        {"opaque, square", {240, 120}, 0, 0, {0.2f, 0.4f, 0.9f, 1}},
                        {"round, faint", {120, 120}, 60, 0, {1, 1, 1, 0.3f}}};
  for (const Case& c : cases) {
    GameObject& o = ui_node(c.name, {0.5f, 0.5f}, {7.4f, 3.3f}, c.size);
    Image& im = o.add<Image>();
    im.color = c.color;
    im.corner_radius = c.radius;
    im.border_width = c.border;
    im.border_color = {0.1f, 0.2f, 0.3f, 1};
    e.awaken(o);
    draw();
    const Texture split = frame;
    im.fill = FillMode::horizontal;
    im.fill_amount = 1;
    draw();
    int worst = 0;
    // Compared inside the panel: the fill also trims the soft fringe just outside it.
    const vec2 centre{640 + 7.4f, 360 - 3.3f}, half = c.size * 0.5f;
    for (int y = 0; y < 720; ++y)
      for (int x = 0; x < 1280; ++x) {
        const vec2 q = glm::abs(vec2(float(x) + 0.5f, float(y) + 0.5f) - centre) - half + c.radius;
        if (glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - c.radius > -1.5f) continue;
        for (int k = 0; k < 3; ++k) {
          const std::size_t i = (std::size_t(y) * 1280 + std::size_t(x)) * 4 + std::size_t(k);
          worst = std::max(worst, std::abs(int(frame.rgba[i]) - int(split.rgba[i])));
        }
      }
    EXPECT_LE(worst, 2) << c.name;
    e.destroy(&o);
    e.frame(1.0 / 60);
  }
}

TEST_F(Render, ShadowsUnderOpaqueImagesLookTheSameWithTheirHiddenMiddleLeftOut) {
  // An opaque image leaves out the middle of its shadow; one a hair short of opaque does
  // not. Both must look the same.
  struct Case {
    const char* name;
    vec2 size;
    float radius;
  };
  const Case cases[] = {{"square", {200, 120}, 0}, {"rounded", {220, 90}, 20}, {"round", {108, 108}, 54}};
  for (const Case& c : cases) {
    GameObject& o = ui_node(c.name, {0.5f, 0.5f}, {13.3f, -7.6f}, c.size);
    Image& im = o.add<Image>();
    im.color = {0.95f, 0.45f, 0.35f, 1};
    im.corner_radius = c.radius;
    im.shadow = true;
    e.awaken(o);
    draw();
    const Texture framed = frame;
    im.color.a = 0.998f;
    draw();
    int worst = 0;
    for (std::size_t k = 0; k < frame.rgba.size(); ++k)
      worst = std::max(worst, std::abs(int(frame.rgba[k]) - int(framed.rgba[k])));
    EXPECT_LE(worst, 2) << c.name;
    EXPECT_LT(at(640, 360 + int(c.size.y / 2) + 12).b, 250) << c.name << ": the shadow shows below";
    e.destroy(&o);
    e.frame(1.0 / 60);
  }
}

TEST_F(Render, UiDrawnInBatchesKeepsItsOrderWhereThingsOverlap) {
  // Two opaque red squares share a batch; the translucent green one lies over the first and
  // under the second, so the second must still come out on top.
  auto square = [&](const char* name, vec2 pos, vec4 color) {
    GameObject& o = ui_node(name, {0.5f, 0.5f}, pos, {200, 200});
    o.add<Image>().color = color;
    e.awaken(o);
  };
  square("first red", {-150, 0}, {1, 0, 0, 1});
  square("green", {0, 0}, {0, 1, 0, 0.5f});
  square("second red", {150, 0}, {1, 0, 0, 1});
  draw();
  EXPECT_TRUE(near(at(640 - 75, 360), 128, 128, 0, 6));  // green over the first
  EXPECT_TRUE(near(at(640 + 75, 360), 255, 0, 0));       // the second over green
  EXPECT_TRUE(near(at(640, 360 - 150), 0, 0, 255));      // the clear colour around them
}

TEST_F(Render, StillUiIsShownFromItsPictureAndRedrawnOnlyWhereItChanges) {
  GameObject& p = ui_node("panel", {0.5f, 0.5f}, {0, 0}, {600, 300});
  p.add<Panel>().color = {0.95f, 0.95f, 0.9f, 1};
  GameObject& veil = ui_node("veil", {0, 1}, {20, -20}, {300, 120});
  veil.add<Image>().color = {1, 1, 1, 0.4f};
  GameObject& l = ui_node("count", {0.5f, 0.5f}, {0, 0}, {400, 100});
  Label& count = l.add<Label>();
  count.text = "123";
  count.font_size = 60;
  for (GameObject* o : {&p, &veil, &l}) e.awaken(*o);
  draw();  // a new UI is drawn live
  EXPECT_EQ(gpu().renderer->stats().ui_tiles_shown, 0);
  const Texture live = frame;
  auto worst_difference = [&](const Texture& a, const Texture& b, Rect2 skip) {
    int worst = 0;
    for (int y = 0; y < 720; ++y)
      for (int x = 0; x < 1280; ++x) {
        if (skip.contains({float(x), float(y)})) continue;
        for (int k = 0; k < 3; ++k) {
          const std::size_t i = (std::size_t(y) * 1280 + std::size_t(x)) * 4 + std::size_t(k);
          worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
        }
      }
    return worst;
  };
  draw();  // the same again: taken into the picture
  draw();  // and shown from it, nothing drawn anew
  const RenderStats& st = gpu().renderer->stats();
  EXPECT_GT(st.ui_tiles_shown, 0);
  EXPECT_EQ(st.ui_tiles_redrawn, 0);
  EXPECT_LE(worst_difference(frame, live, {}), 2) << "the picture shows what was drawn live";

  // A new count redraws the tiles under it, and only those; it shows.
  count.text = "987";
  draw();
  EXPECT_GT(st.ui_tiles_redrawn, 0);
  EXPECT_LT(st.ui_tiles_redrawn, st.ui_tiles_shown);
  const Rect2 label_px{{440, 300}, {840, 420}};  // where the count lies, rows from the top
  EXPECT_LE(worst_difference(frame, live, label_px), 2) << "outside the count nothing changed";
  EXPECT_GT(worst_difference(frame, live, {{0, 0}, {0, 0}}), 100) << "the new count is shown";

  // Most of it changing (the panel moving up) is drawn live, and right.
  p.get<UiRect>()->place({0.5f, 0.5f}, {0, 200}, {600, 300});
  draw();
  EXPECT_EQ(st.ui_tiles_shown, 0);
  EXPECT_TRUE(near(at(640 - 250, 160), 242, 242, 230)) << "the panel where it went";
  EXPECT_TRUE(near(at(640 - 250, 360 + 100), 0, 0, 255)) << "the scene where it was";
}
