// Top middle of the scooping game: the five food stocks that collecting fills (red, green,
// white, blue, yellow: the colours of the pen's creatures), and the refill button.
#include "content/sukui/sukui_scene.h"
#include "scooping/ene_all.h"
#include "scooping/kouhukatu.h"

namespace content {

using ui::TextLook;

// Builds a row of five food slots from a table, each a coloured chip with a number beside it, and
// puts the refill button next to the row. The number labels go into fields of the pen, and the
// button's behaviour gets a pointer to that same pen, so stocks and refill meet in one object. The
// pen must already exist, and it must outlive these controls, since they keep its address.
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
    eng::Label* ene_all::*field;
  };
  // Rows stand in screen order, not in order of kind. The chip counts food from 0, so the red
  // row's kind 2 asks for food 1. Kind and field in a row belong together: swapping only one would
  // show a count beside the wrong chip.
  const Stock stocks[] = {{"esa_r", 2, "koaka_l", &ene_all::koaka_l},
                          {"esa_g", 5, "kaeru_l", &ene_all::kaeru_l},
                          {"esa_w", 1, "miru_l", &ene_all::miru_l},
                          {"esa_b", 3, "ebi_l", &ene_all::ebi_l},
                          {"esa_y", 4, "zari_l", &ene_all::zari_l}};
  // The chips land at 92, 156, 220, 284 and 348, each number 32 further on, the last at 380. A
  // sixth chip would start at 412 on a plate 420 wide, so another stock needs a wider plate or a
  // smaller step.
  float x = 92;
  for (const Stock& st : stocks) {
    // The food's colour and its shape, as on the tank's tray.
    ui::food_chip(s.e, plate, {.name = st.mark, .food = st.kind - 1, .pos = {x, 0}});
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
  // The button hangs from the HUD and not from the plate, so moving the plate does not take it
  // along.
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
