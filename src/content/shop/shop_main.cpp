// The shop menu "shop_main": three big cards to the background shop ("main_bg") and the two
// pages of the companion shop ("main_kura", "main_kura2"), the review and privacy pages, and
// the way back to the tank. During the tutorial its hint "tuto4" sends the player to the first
// page of companions, at which its arrow "tuto4_y" points.
#include "content/shop/shop.h"
#include "menus/push_ui.h"
#include "tutorial/tuto_shop1.h"

namespace content {

void build_shop_main(eng::Engine& e) {
  const ShopScene s = shop_frame(e, "shop_t");
  struct Card {
    const char* name;
    const char* caption;
    float x;
    eng::vec4 colour;
  };
  const Card cards[] = {{"main_bg", "main_bg_c", -380, palette::teal},
                        {"main_kura", "main_kura_c", 0, palette::coral},
                        {"main_kura2", "main_kura2_c", 380, palette::leaf}};
  for (const Card& c : cards) {
    eng::Button& b = ui::button(e, s.items, {.name = c.name, .pos = {c.x, 20}, .size = {340, 360}, .color = c.colour});
    b.game_object().get<eng::Image>()->corner_radius = 36;
    shop_dispatcher(b.game_object());
    eng::GameObject& pictures = ui::node(e, b.game_object(), {.name = "pics", .pos = {0, 40}, .size = {300, 220}});
    if (c.x < 0) {
      ui::background_picture(e, pictures, 1, {.name = "pic1", .pos = {-40, 30}, .size = {200, 130}});
      ui::background_picture(e, pictures, 5, {.name = "pic2", .pos = {40, -40}, .size = {200, 130}});
    } else {
      const int first = c.x == 0 ? 1 : 5;
      for (int i = 0; i < 4; ++i)
        ui::companion_picture(
            e, pictures, first + i,
            {.name = "pic", .pos = {float(i % 2) * 140 - 70, 55 - float(i / 2) * 120}, .size = {110, 110}});
    }
    const ui::Text& t = shop_text(c.caption);
    ui::bilingual(e, b.game_object(),
                  {.text = t,
                   .name_j = std::string(c.name) + "_j",
                   .name_e = std::string(c.name) + "_e",
                   .anchor = ui::bottom,
                   .pos = {0, 24},
                   .size = {320, 60},
                   .font = 36,
                   .look = ui::TextLook::over_scene});
  }
  const struct {
    const char* name;
    const char* caption;
    float x;
  } links[] = {{"review", "review_c", -170}, {"privacy", "privacy_c", 170}};
  for (const auto& l : links)
    shop_dispatcher(ui::text_button(e, s.items,
                                    {.name = l.name,
                                     .text = shop_text(l.caption),
                                     .anchor = ui::bottom,
                                     .pos = {l.x, ui::banner_reserve.y + 14},  // above the banner ad
                                     .size = {320, 64},
                                     .color = palette::navy,
                                     .font = 24})
                        .game_object());

  // Over the second page's card, beside the first page's; the arrow stands on that card's top.
  tuto_shop1& hint = e.make_object("tuto_shop1", &s.ui).add<tuto_shop1>();
  hint.tuto4 = &shop_hint(s, {.name = "tuto4", .pos = {380, 20}, .size = {340, 300}});
  hint.tuto4_y = &shop_arrow(s, "tuto4_y", {0, 190});
}

}  // namespace content
