// The background shop "shop_bg": a card per background 1 .. 9 ("bgkou_N") with its picture,
// name and price ("kakaku_bgN", or the bought mark "kakaku_nN" once owned); each opens its
// confirmation, whose "bgN_y" buys and whose "retun3" goes back. The bought and the
// not-enough-points panels close with "retun3" too. Before the tutorial is finished the shop
// is locked: its hint "tuto7_o" says so, and its OK button "ok_tutio10" leads back to the tank.
#include <string>

#include "content/shop/shop.h"
#include "content/tank/tank_scene.h"
#include "menus/push_ui.h"
#include "scenes/label_m.h"
#include "tutorial/tuto7.h"

namespace content {

namespace {

using ui::TextLook;

// Cards are set 236 apart across and 270 down, which leaves gaps of 16 and 20 around this size;
// change them together.
constexpr eng::vec2 card_size{220, 250};

// The price ("kakaku_bgN" shows it) with its unit, or the bought mark.
void price_and_mark(const ShopScene& s, eng::GameObject& parent, int n, eng::GameObject** price,
                    eng::GameObject** mark) {
  const std::string N = std::to_string(n);
  // Number and unit share one parent object so that they are shown and hidden as one. The mark
  // below takes the same place at the bottom of the parent, so only one of the two should be
  // visible at a time.
  eng::GameObject& p =
      ui::node(s.e, parent, {.name = "price", .anchor = ui::bottom, .pos = {0, 10}, .size = {200, 40}});
  ui::label(s.e, p,
            {.name = "kakaku_bg" + N,
             .text = "0",
             .anchor = ui::left,
             .size = {140, 40},
             .font = 28,
             .color = palette::coral,
             .align = eng::HAlign::right})
      .game_object()
      .add<label_m>();
  // The unit reads the same in both languages, so one plain label with the English text does. It
  // starts at 146, 6 pixels after the number's right-aligned box ends.
  ui::label(s.e, p,
            {.name = "pt",
             .text = shop_text("pt_c").en,
             .anchor = ui::left,
             .pos = {146, 0},
             .size = {50, 40},
             .font = 22,
             .align = eng::HAlign::left});
  // On a card the mark lies over the button; letting the pointer through keeps that part of the
  // card clickable.
  eng::GameObject& m = ui::image(s.e, parent,
                                 {.name = "kakaku_n" + N,
                                  .anchor = ui::bottom,
                                  .pos = {0, 10},
                                  .size = {170, 40},
                                  .color = palette::leaf,
                                  .corner = 20,
                                  .pointer = ui::Pointer::passes})
                           .game_object();
  ui::bilingual(s.e, m,
                {.text = shop_text("sold_c"),
                 .name_j = "sold_j",
                 .name_e = "sold_e",
                 .size = {160, 36},
                 .font = 22,
                 .look = TextLook::over_scene});
  m.set_active(false);
  *price = &p;
  *mark = &m;
}

void name_of(const ShopScene& s, eng::GameObject& parent, int n, float y, float font) {
  ui::bilingual(s.e, parent,
                {.text = tank_text("bg_name" + std::to_string(n)),
                 .name_j = "name_j",
                 .name_e = "name_e",
                 .anchor = ui::bottom,
                 .pos = {0, y},
                 .size = {210, 40},
                 .font = font});
}

}  // namespace

void build_shop_bg(eng::Engine& e) {
  const ShopScene s = shop_frame(e, "shop_bg_t", "s_modori_bg");
  // Built before the loop because every buy button is given both result panels; one pair serves
  // all nine backgrounds.
  const ui::Popup bought = result_panel(s, "kura_kounyu", "bought_t", "retun3");
  const ui::Popup short_of = result_panel(s, "kura_tarinai", "short_t", "retun3");
  for (int n = 1; n <= 9; ++n) {
    const std::string N = std::to_string(n);
    // Five cards in the first row and four in the second, each row centred. n = 5 gives col 4, row
    // 0 and x = 472; n = 6 gives col 0, row 1, so x = 236 * -1.5 = -354 and y = 130 - 270 = -140.
    const int col = (n - 1) % 5, row = (n - 1) / 5;
    const float x = row == 0 ? 236 * float(col - 2) : 236 * (float(col) - 1.5f);
    eng::Button& card = ui::button(e, s.items,
                                   {.name = "bgkou_" + N,
                                    .pos = {x, 130 - 270 * float(row)},
                                    .size = card_size,
                                    .color = {0.97f, 0.97f, 0.95f, 0.96f}});
    card.game_object().get<eng::Image>()->corner_radius = 24;
    push_ui& item = shop_dispatcher(card.game_object());
    ui::background_picture(e, card.game_object(), n,
                           {.name = "pic", .anchor = ui::top, .pos = {0, -12}, .size = {196, 130}});
    name_of(s, card.game_object(), n, 56, 24);
    price_and_mark(s, card.game_object(), n, &item.kakaku, &item.kakaku_n);

    // Its confirmation, drawn over every card.
    const ui::Popup ask = confirm_panel(s, "bg_kakunin" + N, "buy_bg_q");
    ui::background_picture(e, ask.box, n, {.name = "pic", .anchor = ui::top, .pos = {0, -30}, .size = {300, 180}});
    name_of(s, ask.box, n, 186, 30);
    eng::GameObject* price = nullptr;
    eng::GameObject* mark = nullptr;
    price_and_mark(s, ask.box, n, &price, &mark);
    // price_and_mark puts the row 10 above the bottom, where this box has its buttons. They take
    // 20 to 92, so the row moves up to start at 92.
    price->get<eng::UiRect>()->anchored_position = {0, 92};
    eng::GameObject& yes = ui::text_button(e, ask.box,
                                           {.name = "bg" + N + "_y",
                                            .text = shop_text("yes_c"),
                                            .anchor = ui::bottom,
                                            .pos = {130, 20},
                                            .size = {220, 72},
                                            .color = palette::coral})
                               .game_object();
    push_ui& buy = shop_dispatcher(yes);
    buy.k_o_pane = &ask.root;
    buy.k_o_pane2 = &card.game_object();
    buy.kura_kounyu = &bought.root;
    buy.kura_tarinai = &short_of.root;
    eng::GameObject& no = ui::text_button(e, ask.box,
                                          {.name = "retun3",
                                           .text = shop_text("no_c"),
                                           .anchor = ui::bottom,
                                           .pos = {-130, 20},
                                           .size = {220, 72},
                                           .color = {0.55f, 0.6f, 0.68f, 1}})
                              .game_object();
    // Every cancel button and both OK buttons are named "retun3", so the name cannot say which
    // panel to close; this pointer does.
    shop_dispatcher(no).k_o_pane = &ask.root;
    item.k1_panel = &ask.root;
    // Esc on a confirmation acts as the cancel button, never as the buy button.
    s.escape.add(ask.root, no);
  }

  // Over everything, on a dimmer that keeps the cards from the pointer.
  eng::GameObject& locked = ui::fill(e, s.ui, {.name = "tuto7_o"});
  locked.add<eng::Image>().color = palette::dimmer;
  eng::GameObject& note = shop_hint(s, {.name = "tuto7", .size = {620, 240}, .ok = "ok_tutio10"});
  // shop_hint hangs its panel on the canvas itself, so it is moved under the dimmer to share its
  // visibility.
  note.transform.set_parent(&locked, false);
  // shop_hint returns the panel hidden. It is switched on here and its parent off below, so that
  // showing the parent alone brings up dimmer and hint together.
  note.set_active(true);
  locked.set_active(false);
  // The component sits on an object of its own, outside the hidden layer, and is handed that layer
  // through tuto7_o.
  e.make_object("tuto7", &s.ui).add<tuto7>().tuto7_o = &locked;
}

}  // namespace content
