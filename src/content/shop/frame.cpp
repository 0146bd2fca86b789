// What the shop scenes share: the backdrop, the title bar with the points, the way back, the
// result and confirmation panels.
#include "content/looks/tank_look.h"
#include "content/shop/shop.h"
#include "content/sounds/sounds.h"
#include "content/tank/tank_scene.h"
#include "menus/push_ui.h"
#include "platform/camera.h"
#include "platform/mesh_builders.h"
#include "scenes/score_label.h"

namespace content {

using ui::TextLook;

// Only the two sounds are set here. The caller wires the panels through the returned reference, as
// result_panel does with k_o_pane; the way back in shop_frame needs none and drops it.
push_ui& shop_dispatcher(eng::GameObject& button) {
  push_ui& u = button.add<push_ui>();
  u.open_se = sound_template(sound_open);
  u.close_se = sound_template(sound_close);
  return u;
}

ShopScene shop_frame(eng::Engine& e, const char* title, const char* back) {
  make_tank_camera(e).get<eng::Camera>()->clear_color = {0.05f, 0.28f, 0.5f, 1};
  make_music_player(e);
  eng::GameObject& sky = e.make_object("shop_bg_gradient");
  sky.transform.local_position = {0, 2, 16};
  add_mesh_part(
      e, sky, "gradient",
      eng::mesh::gradient_quad({140, 80}, {0.22f, 0.62f, 0.80f, 1}, {0.10f, 0.40f, 0.64f, 1}, {0.04f, 0.20f, 0.40f, 1}))
      .lit = false;

  eng::GameObject& root = ui::canvas(e, {.name = "shop_ui"});
  // The node has no size because it only carries the component. It is made before the button it
  // leads back to, so scene_back is filled in further down, once that button exists.
  auto& esc = ui::node(e, root, {.name = "escape_back", .size = {0, 0}}).add<ui::escape_back>();

  // `title` is both the key of the text and the stem of the object names: "shop_t" gives
  // "shop_t_j" and "shop_t_e".
  ui::bilingual(e, root,
                {.text = shop_text(title),
                 .name_j = std::string(title) + "_j",
                 .name_e = std::string(title) + "_e",
                 .anchor = ui::top,
                 .pos = {0, -24},
                 .size = {640, 70},
                 .font = 44,
                 .look = TextLook::over_scene});
  // The points, top right.
  eng::GameObject& plate = ui::image(e, root,
                                     {.name = "point_plate",
                                      .anchor = ui::top_right,
                                      .pos = {-18, -14},
                                      .size = {300, 70},
                                      .color = palette::glass,
                                      .corner = 22})
                               .game_object();
  ui::bilingual(e, plate,
                {.text = tank_text("point_c"),
                 .name_j = "point_j",
                 .name_e = "point_e",
                 .anchor = ui::left,
                 .pos = {16, 0},
                 .size = {120, 40},
                 .font = 22,
                 .look = TextLook::over_scene,
                 .align = eng::HAlign::left});
  ui::label(e, plate,
            {.name = "point",
             .text = "0",
             .anchor = ui::right,
             .pos = {-16, 0},
             .size = {160, 50},
             .font = 34,
             .look = TextLook::over_scene,
             .align = eng::HAlign::right})
      .game_object()
      .add<score_label>();

  // Only the object's name varies between the shops: shop_bg passes "s_modori_bg", the others keep
  // the default. The caption is the row "back_c" either way.
  eng::Button& out = ui::text_button(e, root,
                                     {.name = back,
                                      .text = shop_text("back_c"),
                                      .anchor = ui::top_left,
                                      .pos = {18, -14},
                                      .size = {220, 70},
                                      .color = palette::navy,
                                      .font = 28});
  shop_dispatcher(out.game_object());
  esc.scene_back = eng::Ref<eng::GameObject>(&out.game_object());
  // Keep these three in this order, since later siblings draw over earlier ones. It frees the
  // builders from any order of their own: shop_bg makes its result panels before the cards, yet
  // they still land on top. Hints go straight into the canvas after this and so cover all three
  // layers.
  eng::GameObject& items = ui::fill(e, root, {.name = "items"});
  eng::GameObject& asks = ui::fill(e, root, {.name = "asks"});
  eng::GameObject& results = ui::fill(e, root, {.name = "results"});
  return {e, root, items, asks, results, esc};
}

ui::Popup result_panel(const ShopScene& s, const char* name, const char* note, const char* ok) {
  const ui::Popup p = ui::menu_panel(s.e, s.results, {.name = name, .size = {620, 300}});
  const ui::Bilingual t = ui::bilingual(s.e, p.box,
                                        {.text = shop_text(note),
                                         .name_j = std::string(note) + "_j",
                                         .name_e = std::string(note) + "_e",
                                         .pos = {0, 44},
                                         .size = {560, 120},
                                         .font = 30});
  t.ja.wrap = t.en.wrap = true;
  eng::GameObject& b = ui::button(s.e, p.box,
                                  {.name = ok,
                                   .caption = "OK",
                                   .anchor = ui::bottom,
                                   .pos = {0, 28},
                                   .size = {220, 76},
                                   .color = palette::coral,
                                   .font = 32})
                           .game_object();
  // The button gets the panel's root, not the box it sits in, so that closing takes the whole
  // panel away. This pointer is also what tells two panels apart when their OK buttons share a
  // name, as they do in each shop.
  shop_dispatcher(b).k_o_pane = &p.root;
  // Pairs the panel with its OK button, so Esc closes it the same way as a click.
  s.escape.add(p.root, b);
  return p;
}

// The panel comes without buttons and is not yet known to Esc: the caller adds a cancel button and
// passes both to s.escape.add. The question's box spans 130 to 180 from the bottom; the buttons
// and the price go below it, the name and the picture above.
ui::Popup confirm_panel(const ShopScene& s, const std::string& name, const char* question) {
  const ui::Popup p = ui::menu_panel(s.e, s.asks, {.name = name, .size = {640, 460}});
  ui::bilingual(s.e, p.box,
                {.text = shop_text(question),
                 .name_j = std::string(question) + "_j",
                 .name_e = std::string(question) + "_e",
                 .anchor = ui::bottom,
                 .pos = {0, 130},
                 .size = {580, 50},
                 .font = 30});
  return p;
}

}  // namespace content
