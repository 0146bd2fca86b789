// Top left of the scooping game: the play's catch count, points and multiplier.
#include "content/sukui/sukui_scene.h"
#include "scooping/poi.h"

namespace content {

using ui::TextLook;

// Lays one glass plate under the HUD and fills it from a table of three columns, a single loop
// making a bilingual caption and a number for each. The loop then stores the number's label in the
// poi field its row points to, so the net controller can reach each figure directly. Nothing is
// counted here: the numbers start at "0". The poi has to exist before this runs, because the
// wiring writes into it.
void build_catch_plate(const SukuiScene& s) {
  eng::GameObject& plate = ui::image(s.e, s.hud,
                                     {.name = "kekka_plate",
                                      .anchor = ui::top_left,
                                      .pos = {18, -14},
                                      .size = {420, 96},
                                      .color = palette::glass,
                                      .corner = 22})
                               .game_object();
  struct Cell {
    const char* caption;
    const char* label;
    float x;
    // A pointer to member names the slot in poi before the label exists, so another figure takes a
    // field in poi and a row here, with no change to the loop.
    eng::Label* poi::*field;
    eng::vec4 colour;
  };
  const Cell cells[] = {{"hiki_c", "hiki_la", 16, &poi::hiki_la, palette::white},
                        {"point_c", "point_la", 150, &poi::point_la, palette::gold},
                        {"bairitu_c", "bairitu_la", 300, &poi::bairitu_la, palette::white}};
  for (const Cell& c : cells) {
    // The caption key both finds the text and names the two language objects: hiki_c gives
    // hiki_c_j and hiki_c_e.
    const std::string n = c.caption;
    ui::bilingual(s.e, plate,
                  {.text = sukui_text(c.caption),
                   .name_j = n + "_j",
                   .name_e = n + "_e",
                   .anchor = ui::top_left,
                   .pos = {c.x, -6},
                   .size = {130, 30},
                   .font = 20,
                   .look = TextLook::over_scene,
                   .align = eng::HAlign::left});
    eng::Label& value = ui::label(s.e, plate,
                                  {.name = c.label,
                                   .text = "0",
                                   .anchor = ui::bottom_left,
                                   .pos = {c.x, 8},
                                   .size = {130, 50},
                                   .font = 40,
                                   .look = TextLook::over_scene,
                                   .color = c.colour,
                                   .align = eng::HAlign::left});
    // The scene is const, but its net is a reference, so poi can still be written through it.
    s.net.*c.field = &value;
  }
  // "×" before the multiplier.
  ui::label(s.e, plate,
            {.name = "bairitu_x",
             .text = "×",
             .anchor = ui::bottom_left,
             .pos = {276, 8},
             .size = {26, 50},
             .font = 30,
             .look = TextLook::over_scene});
}

}  // namespace content
