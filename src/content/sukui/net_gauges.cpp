// Top right of the scooping game: the durability of the net's four quadrants, laid out as they
// lie on the net (l1 r1 above, l2 r2 below). Each round gauge whitens to red as its paper wears.
#include "content/sukui/sukui_scene.h"
#include "scooping/poi.h"

namespace content {

using ui::TextLook;

void build_net_gauges(const SukuiScene& s) {
  eng::GameObject& plate = ui::image(s.e, s.hud,
                                     {.name = "taikyu_plate",
                                      .anchor = ui::top_right,
                                      .pos = {-18, -14},
                                      .size = {250, 170},
                                      .color = palette::glass,
                                      .corner = 22})
                               .game_object();
  ui::bilingual(s.e, plate,
                {.text = sukui_text("taikyu_c"),
                 .name_j = "taikyu_j",
                 .name_e = "taikyu_e",
                 .anchor = ui::top,
                 .pos = {0, -4},
                 .size = {220, 30},
                 .font = 20,
                 .look = TextLook::over_scene});
  struct Cell {
    const char* gauge;
    eng::vec2 pos;
    eng::Image* poi::*image;
    eng::Label* poi::*number;
  };
  const Cell cells[] = {{"pui_l1", {-56, 18}, &poi::pui_l1, &poi::pui_l1_la},
                        {"pui_r1", {56, 18}, &poi::pui_r1, &poi::pui_r1_la},
                        {"pui_l2", {-56, -46}, &poi::pui_l2, &poi::pui_l2_la},
                        {"pui_r2", {56, -46}, &poi::pui_r2, &poi::pui_r2_la}};
  for (const Cell& c : cells) {
    eng::Image& g = ui::image(
        s.e, plate,
        {.name = c.gauge, .pos = {c.pos.x, c.pos.y - 12}, .size = {100, 56}, .color = palette::white, .corner = 18});
    eng::Label& n = ui::label(
        s.e, g.game_object(),
        {.name = std::string(c.gauge) + "_la", .text = "100", .size = {96, 48}, .font = 30, .color = palette::navy});
    s.net.*c.image = &g;
    s.net.*c.number = &n;
  }
}

}  // namespace content
