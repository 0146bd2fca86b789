// The two pages of the companion shop, "shop_kurage" (kinds 1 .. 4) and "shop_kurage2" (kinds
// 5 .. 8): a card per kind with its picture, name and price ("kakakuNn" shows it) or, once
// owned, its bought mark (sumi on "kuraNn"); the card ("kura1" for kind 1, "kuraNn" for the
// others) opens its confirmation, whose "kuraN_yn" buys and whose "kura_n" goes back. The
// bought and the not-enough-points panels close with "ok_poi". A page button leads to the
// other page. During the tutorial the first page's hint "tuto5" points at kind 1 with its arrow
// "tuto5_y"; opening that card hides them, going back from its confirmation brings them back.
#include <string>

#include "content/shop/shop.h"
#include "content/tank/tank_scene.h"
#include "menus/push_ui.h"
#include "scenes/label_m.h"
#include "scenes/sumi.h"
#include "tutorial/tuto_shop2.h"

namespace content {

namespace {

using ui::TextLook;

constexpr eng::vec2 card_size{270, 400};

// The kind's price with its unit (nedan) and its bought mark (sumi_g), under `parent`.
void price_and_mark(const ShopScene& s, eng::GameObject& parent, int kind, ::sumi& marks, float y) {
  const std::string N = std::to_string(kind);
  eng::GameObject& p = ui::node(s.e, parent, {.name = "nedan", .anchor = ui::bottom, .pos = {0, y}, .size = {220, 44}});
  ui::label(s.e, p,
            {.name = "kakaku" + N + "n",
             .text = "0",
             .anchor = ui::left,
             .size = {150, 44},
             .font = 30,
             .color = palette::coral,
             .align = eng::HAlign::right})
      .game_object()
      .add<label_m>();
  ui::label(s.e, p,
            {.name = "pt",
             .text = shop_text("pt_c").en,
             .anchor = ui::left,
             .pos = {156, 0},
             .size = {56, 44},
             .font = 22,
             .align = eng::HAlign::left});
  eng::GameObject& m = ui::image(s.e, parent,
                                 {.name = "sumi_g",
                                  .anchor = ui::bottom,
                                  .pos = {0, y},
                                  .size = {180, 44},
                                  .color = palette::leaf,
                                  .corner = 22,
                                  .pointer = ui::Pointer::passes})
                           .game_object();
  ui::bilingual(s.e, m,
                {.text = shop_text("sold_c"),
                 .name_j = "sold_j",
                 .name_e = "sold_e",
                 .size = {170, 40},
                 .font = 24,
                 .look = TextLook::over_scene});
  m.set_active(false);
  marks.nedan = &p;
  marks.sumi_g = &m;
}

ShopScene build_page(eng::Engine& e, int first, const char* other_page, const char* other_caption) {
  const ShopScene s = shop_frame(e, "shop_kura_t");
  shop_dispatcher(ui::text_button(e, s.items,
                                  {.name = other_page,
                                   .text = shop_text(other_caption),
                                   .anchor = ui::bottom,
                                   .pos = {0, 24},
                                   .size = {260, 64},
                                   .color = palette::teal,
                                   .font = 26})
                      .game_object());
  const ui::Popup bought = result_panel(s, "kura_kounyu", "bought_t", "ok_poi");
  const ui::Popup short_of = result_panel(s, "kura_tarinai", "short_t", "ok_poi");
  for (int i = 0; i < 4; ++i) {
    const int kind = first + i;
    const std::string N = std::to_string(kind);
    const std::string item_name = kind == 1 ? "kura1" : "kura" + N + "n";
    eng::Button& card = ui::button(e, s.items,
                                   {.name = item_name,
                                    .pos = {290 * (float(i) - 1.5f), 10},
                                    .size = card_size,
                                    .color = {0.97f, 0.97f, 0.95f, 0.96f}});
    card.game_object().get<eng::Image>()->corner_radius = 30;
    push_ui& item = shop_dispatcher(card.game_object());
    ui::image(e, card.game_object(),
              {.name = "water",
               .anchor = ui::top,
               .pos = {0, -14},
               .size = {242, 230},
               .color = {0.16f, 0.46f, 0.68f, 1},
               .corner = 22,
               .pointer = ui::Pointer::passes});
    ui::companion_picture(e, card.game_object(), kind,
                          {.name = "pic", .anchor = ui::top, .pos = {0, -40}, .size = {180, 180}});
    ui::bilingual(e, card.game_object(),
                  {.text = tank_text("kind" + N),
                   .name_j = "name_j",
                   .name_e = "name_e",
                   .anchor = ui::bottom,
                   .pos = {0, 84},
                   .size = {250, 44},
                   .font = 26});
    eng::GameObject& marks_at = kind == 1 ? ui::fill(e, card.game_object(), {.name = "kura1n"}) : card.game_object();
    auto& marks = marks_at.add<::sumi>();
    price_and_mark(s, marks_at, kind, marks, 24);

    const ui::Popup ask = confirm_panel(s, "kura_kakunin" + N, "buy_kura_q");
    ui::image(e, ask.box,
              {.name = "water",
               .anchor = ui::top,
               .pos = {0, -24},
               .size = {220, 190},
               .color = {0.16f, 0.46f, 0.68f, 1},
               .corner = 22,
               .pointer = ui::Pointer::passes});
    ui::companion_picture(e, ask.box, kind, {.name = "pic", .anchor = ui::top, .pos = {0, -34}, .size = {170, 170}});
    ui::bilingual(e, ask.box,
                  {.text = tank_text("kind" + N),
                   .name_j = "name_j",
                   .name_e = "name_e",
                   .anchor = ui::bottom,
                   .pos = {0, 210},
                   .size = {400, 40},
                   .font = 28});
    eng::GameObject& yes = ui::text_button(e, ask.box,
                                           {.name = "kura" + N + "_yn",
                                            .text = shop_text("yes_c"),
                                            .anchor = ui::bottom,
                                            .pos = {130, 20},
                                            .size = {220, 72},
                                            .color = palette::coral})
                               .game_object();
    push_ui& buy = shop_dispatcher(yes);
    buy.k_o_pane = &ask.root;
    buy.kura_kounyu = &bought.root;
    buy.kura_tarinai = &short_of.root;
    buy.sumi = &marks;
    eng::GameObject& no = ui::text_button(e, ask.box,
                                          {.name = "kura_n",
                                           .text = shop_text("no_c"),
                                           .anchor = ui::bottom,
                                           .pos = {-130, 20},
                                           .size = {220, 72},
                                           .color = {0.55f, 0.6f, 0.68f, 1}})
                              .game_object();
    shop_dispatcher(no).k_o_pane = &ask.root;
    item.k1_panel = &ask.root;
    s.escape.add(ask.root, no);
  }
  return s;
}

}  // namespace

void build_shop_kurage(eng::Engine& e) {
  const ShopScene s = build_page(e, 1, "main_kura2", "page1_c");
  // Over the third and fourth cards (which do nothing during the tutorial); the arrow stands on
  // the first card's top. Every panel that opens over them hides them first.
  tuto_shop2& hint = e.make_object("tuto_shop2", &s.ui).add<tuto_shop2>();
  hint.tuto5 = &shop_hint(s, {.name = "tuto5", .pos = {290, 10}, .size = {540, 260}});
  hint.tuto5_y = &shop_arrow(s, "tuto5_y", {-435, 190});
}

void build_shop_kurage2(eng::Engine& e) { build_page(e, 5, "main_kura", "page2_c"); }

}  // namespace content
