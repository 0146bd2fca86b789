// Top middle of the scooping game: the five food stocks that collecting fills (red, green,
// white, blue, yellow: the colours of the pen's creatures), and the refill button.
#include "content/sukui/sukui_scene.h"
#include "scooping/ene_all.h"
#include "scooping/kouhukatu.h"

namespace content {

using ui::TextLook;

void build_food_stocks(const SukuiScene& s) {
  eng::GameObject& plate = ui::image(s.e, s.hud,
                                     {.name = "esa_plate",
                                      .anchor = ui::top,
                                      .pos = {30, -14},
                                      .size = {420, 74},
                                      .color = palette::glass,
                                      .corner = 22})
                               .game_object();
  ui::bilingual(s.e, plate,
                {.text = sukui_text("esa_c"),
                 .name_j = "esa_j",
                 .name_e = "esa_e",
                 .anchor = ui::left,
                 .pos = {12, 0},
                 .size = {70, 34},
                 .font = 22,
                 .look = TextLook::over_scene});
  struct Stock {
    const char* mark;
    int kind;  // the food kind 1 .. 5 it stocks
    const char* label;
    eng::vec4 colour;
    eng::Label* ene_all::*field;
  };
  // Food colours: red 1, green 4, white 0, blue 2, yellow 3 of palette::food.
  const Stock stocks[] = {{"esa_r", 2, "koaka_l", palette::food[1].button, &ene_all::koaka_l},
                          {"esa_g", 5, "kaeru_l", palette::food[4].button, &ene_all::kaeru_l},
                          {"esa_w", 1, "miru_l", palette::food[0].button, &ene_all::miru_l},
                          {"esa_b", 3, "ebi_l", palette::food[2].button, &ene_all::ebi_l},
                          {"esa_y", 4, "zari_l", palette::food[3].button, &ene_all::zari_l}};
  float x = 92;
  for (const Stock& st : stocks) {
    // The food's colour and its shape, as on the tank's tray.
    eng::GameObject& mark = ui::image(s.e, plate,
                                      {.name = st.mark,
                                       .anchor = ui::left,
                                       .pos = {x, 0},
                                       .size = {30, 30},
                                       .color = st.colour,
                                       .corner = 15,
                                       .pointer = ui::Pointer::passes})
                                .game_object();
    ui::food_mark(s.e, mark, food_marks[st.kind - 1], {.size = 16, .color = {0.06f, 0.11f, 0.26f, 0.85f}});
    eng::Label& n = ui::label(s.e, plate,
                              {.name = st.label,
                               .text = "0",
                               .anchor = ui::left,
                               .pos = {x + 32, 0},
                               .size = {30, 40},
                               .font = 28,
                               .look = TextLook::over_scene,
                               .align = eng::HAlign::left});
    s.pen.*st.field = &n;
    x += 64;
  }
  eng::Button& refill = ui::button(
      s.e, s.hud,
      {.name = "kouhukatu", .anchor = ui::top, .pos = {306, -18}, .size = {116, 66}, .color = palette::leaf});
  ui::bilingual(s.e, refill.game_object(),
                {.text = sukui_text("hukatu_c"),
                 .name_j = "hukatu_j",
                 .name_e = "hukatu_e",
                 .size = {108, 40},
                 .font = 26,
                 .look = TextLook::over_scene});
  refill.game_object().add<kouhukatu>().ene_all = &s.pen;
}

}  // namespace content
