// The loading screens "load" and "load2" (one builder: HamonLoadingScene acts on the scene's
// name, showing an interstitial on "load2" only): a deep-blue gradient with the oarfish
// swimming across, "Loading" with three dots taking turns (ochi_load_ten), and a bar showing
// the tank's load progress.
#include "content/loading/loading.h"

#include "content/looks/tank_look.h"
#include "content/tank/tank_scene.h"
#include "content/ui/ui_kit.h"
#include "platform/camera.h"
#include "platform/mesh_builders.h"
#include "scenes/HamonLoadingScene.h"
#include "scenes/ochi_load_ten.h"
#include "tank/k_ai1.h"

namespace content {

namespace {

using ui::TextLook;

constexpr ui::Text texts[] = {
    {"load_c", "よみこみ中", "Loading"},
};

// Shared by the fill and its backing, which adds 8 each way to become 528 by 30. The corner radii,
// 11 and 15, are half the heights 22 and 30, so changing the height means changing them too.
constexpr eng::vec2 bar_size{520, 22};

// Fills the bar with the load's progress.
class load_bar : public eng::Behaviour {
 public:
  eng::Ref<HamonLoadingScene> loader;
  eng::Ref<eng::Image> bar;
  void update() override {
    // The maximum keeps the bar from running backwards: after 0.6, a progress of 0.4 still shows
    // 0.6. Until both references are set, a frame changes nothing.
    if (loader && bar) bar->fill_amount = std::max(bar->fill_amount, loader->progress);
  }
};

}  // namespace

void build_loading(eng::Engine& e) {
  make_tank_camera(e).get<eng::Camera>()->clear_color = {0.02f, 0.08f, 0.2f, 1};
  eng::GameObject& sky = e.make_object("load_bg");
  sky.transform.local_position = {0, 2, 16};
  // At z 16 the quad is 42 units from the tank camera at z -26. A 60 degree angle spans about 48.5
  // units there, well inside the quad's height of 80.
  add_mesh_part(
      e, sky, "gradient",
      eng::mesh::gradient_quad({140, 80}, {0.08f, 0.36f, 0.60f, 1}, {0.03f, 0.16f, 0.38f, 1}, {0.01f, 0.04f, 0.14f, 1}))
      .lit = false;
  const TankFx fx = make_tank_fx();
  eng::GameObject* fish = build_oarfish(e, Growth::young, fx);
  fish->transform.local_position = {-4, 2.5f, -9.6f};
  fish->transform.local_rotation = eng::euler(0, 90, 0);
  fish->transform.local_scale = eng::vec3(1.1f);
  // The pointer is used unchecked, so this relies on build_oarfish having attached a k_ai1.
  fish->get<k_ai1>()->f_move_on = true;

  eng::GameObject& root = ui::canvas(e, {.name = "load_ui"});
  auto& loader = root.add<HamonLoadingScene>();
  eng::GameObject& caption =
      ui::node(e, root, {.name = "load_t", .anchor = ui::bottom, .pos = {0, 120}, .size = {520, 60}});
  // Right alignment ends the text at 360 in either language, so the dots starting at 370 follow it
  // closely whatever its length.
  ui::bilingual(e, caption,
                {.text = ui::find_text(texts, "load_c"),
                 .name_j = "load_j",
                 .name_e = "load_e",
                 .anchor = ui::left,
                 .size = {360, 60},
                 .font = 40,
                 .look = TextLook::over_scene,
                 .align = eng::HAlign::right});
  auto& dots = caption.add<ochi_load_ten>();
  // Addresses of the three fields, so the loop can fill ten1 to ten3 by index.
  eng::GameObject** ten[] = {&dots.ten1, &dots.ten2, &dots.ten3};
  for (int i = 0; i < 3; ++i) {
    eng::GameObject& dot = ui::node(
        e, caption, {.name = "ten" + std::to_string(i + 1), .anchor = ui::left, .pos = {370, 0}, .size = {120, 40}});
    // Dot i shows i + 1 of the three places filled.
    for (int j = 0; j < 3; ++j)
      ui::image(e, dot,
                {.name = "dot",
                 .anchor = ui::left,
                 .pos = {float(j) * 32, 0},
                 .size = {18, 18},
                 .color = j <= i ? palette::white : eng::vec4{1, 1, 1, 0.25f},
                 .corner = 9,
                 .pointer = ui::Pointer::passes});
    // The three groups occupy the same spot, so only the first starts active; otherwise they would
    // be drawn over one another.
    dot.set_active(i == 0);
    *ten[i] = &dot;
  }
  eng::GameObject& back = ui::image(e, root,
                                    {.name = "load_bar_back",
                                     .anchor = ui::bottom,
                                     .pos = {0, 80},
                                     .size = bar_size + eng::vec2{8, 8},
                                     .color = palette::glass,
                                     .corner = 15})
                              .game_object();
  // The fill has to start at 0 because load_bar can only raise it.
  eng::Image& bar = ui::image(e, back,
                              {.name = "load_bar",
                               .size = bar_size,
                               .color = palette::gold,
                               .corner = 11,
                               .fill = eng::FillMode::horizontal,
                               .fill_amount = 0});
  auto& fills = back.add<load_bar>();
  fills.loader = eng::Ref<HamonLoadingScene>(&loader);
  fills.bar = eng::Ref<eng::Image>(&bar);
}

}  // namespace content
