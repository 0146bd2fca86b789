// Top left of the tank's HUD: the points plate and, below it, the tank's population.
#include "content/tank/tank_scene.h"
#include "menus/k_k_hyouji.h"
#include "menus/ui_col.h"
#include "scenes/score_label.h"

namespace content {

using ui::TextLook;

// Builds the plate, then hands its three labels to s.colours so that their colour can be changed
// later without searching the scene by name. Offsets run down from the top left corner: this plate
// starts at -14 and is 92 high, so it ends at -106, and the population plate at -114 leaves a gap
// of 8. Changing the height here means moving that plate, and the name label under it, as well.
void build_points(const TankScene& s) {
  eng::GameObject& plate = ui::image(s.e, s.hud,
                                     {.name = "point_plate",
                                      .anchor = ui::top_left,
                                      .pos = {18, -14},
                                      .size = {290, 92},
                                      .color = palette::glass,
                                      .corner = 22})
                               .game_object();
  const ui::Bilingual caption = ui::bilingual(s.e, plate,
                                              {.text = tank_text("point_c"),
                                               .name_j = "point_j",
                                               .name_e = "point_e",
                                               .anchor = ui::top_left,
                                               .pos = {18, -6},
                                               .size = {220, 38},
                                               .font = 28,
                                               .look = TextLook::over_scene,
                                               .align = eng::HAlign::left});
  eng::Label& value = ui::label(s.e, plate,
                                {.name = "point",
                                 .text = "0",  // score_label shows the points
                                 .anchor = ui::bottom_left,
                                 .pos = {18, 6},
                                 .size = {260, 50},
                                 .font = 40,
                                 .look = TextLook::over_scene,
                                 .align = eng::HAlign::left});
  // score_label goes on the label's own object, not on the plate, and no pointer to the label is
  // passed to it.
  value.game_object().add<score_label>();
  // Both language labels are registered, since the caption is a pair of separate labels and each
  // has to be recoloured.
  s.colours.point_j = &caption.ja;
  s.colours.point_e = &caption.en;
  s.colours.point = &value;
}

// Builds the plate that shows the tank's load. It has to run before build_roster, which looks at
// s.links.load and attaches its text copier only if that link is set. The plate takes y from -114
// to -160, just above the name label at -166.
void build_population(const TankScene& s) {
  eng::GameObject& plate = ui::image(s.e, s.hud,
                                     {.name = "kurage_dashi",
                                      .anchor = ui::top_left,
                                      .pos = {18, -114},
                                      .size = {290, 46},
                                      .color = palette::glass,
                                      .corner = 18})
                               .game_object();
  const ui::Bilingual caption = ui::bilingual(s.e, plate,
                                              {.text = tank_text("shiiku_c"),
                                               .name_j = "shiku_jp",
                                               .name_e = "shiiku_e",
                                               .anchor = ui::left,
                                               .pos = {16, 0},
                                               .size = {130, 38},
                                               .font = 28,
                                               .look = TextLook::over_scene,
                                               .align = eng::HAlign::left});
  // "count / limit", filled in by k_k_hyouji.
  constexpr float font = 28;
  // Count, slash and limit are three boxes laid edge to edge from the plate's right side: the
  // count spans -156 to -96, the slash -96 to -72 and the limit -72 to -16. Changing one width
  // means shifting its neighbours. The count is aligned right and the limit left, so the digits
  // stay close to the slash whether they have one digit or two.
  eng::Label& count = ui::label(s.e, plate,
                                {.name = "shiiku_m",
                                 .text = "0",
                                 .anchor = ui::right,
                                 .pos = {-96, 0},
                                 .size = {60, 34},
                                 .font = font,
                                 .look = TextLook::over_scene,
                                 .align = eng::HAlign::right});
  eng::Label& slash = ui::label(s.e, plate,
                                {.name = "shiku_",
                                 .text = "/",
                                 .anchor = ui::right,
                                 .pos = {-72, 0},
                                 .size = {24, 34},
                                 .font = font,
                                 .look = TextLook::over_scene});
  // The "8" is only a starting text; the label is handed to k_k_hyouji below as suisou_max.
  eng::Label& max = ui::label(s.e, plate,
                              {.name = "shiiku_e2",
                               .text = "8",
                               .anchor = ui::right,
                               .pos = {-16, 0},
                               .size = {56, 34},
                               .font = font,
                               .look = TextLook::over_scene,
                               .align = eng::HAlign::left});
  // This k_k_hyouji is given just the two load labels. The one in the roster also gets the owned
  // and not-owned marks for the eight kinds.
  auto& load = plate.add<k_k_hyouji>();
  load.suisou_l = &count;
  load.suisou_max = &max;
  // Publishes the count label so that build_roster can make it repeat the roster's own count. The
  // link covers the count alone, not the limit.
  s.links.load = &count;
  // All five labels are registered, the slash included, so the whole line can change colour
  // together.
  s.colours.shiku_jp = &caption.ja;
  s.colours.shiiku_e = &caption.en;
  s.colours.shiiku_m = &count;
  s.colours.shiku_ = &slash;
  s.colours.shiiku_e2 = &max;
}

}  // namespace content
