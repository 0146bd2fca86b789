// Top right of the tank's HUD: fullness and body length, with the timers that compute them.
#include "content/tank/tank_scene.h"
#include "menus/ui_col.h"
#include "scenes/ScoreTextScript.h"
#include "scenes/auto_p.h"
#include "tank/haichi.h"
#include "tank/kuufuku.h"
#include "timers/tes_timer3.h"
#include "timers/tes_timer4.h"

namespace content {

namespace {

using ui::TextLook;

// The "+1" that rises from the length while the oarfish grows (copies are made under the plate).
eng::Template growth_point_text() {
  // The name and the recipe travel together, and nothing is made until the lambda runs. It
  // captures nothing and takes the engine as its argument, so the template can safely outlive
  // build_status. The offset counts from the bottom right corner of whatever parent the copy is
  // given, so another parent would move the number.
  return {"score_t", [](eng::Engine& en) {
            eng::GameObject& o = en.make_object("score_t");
            o.add<eng::UiRect>().place(ui::bottom_right, {-60, -34}, {120, 40});
            eng::Label& l = o.add<eng::Label>();
            l.font_size = 30;
            l.outline = true;
            l.color = palette::white;
            l.wrap = false;
            o.add<ScoreTextScript>();  // fades out
            return &o;
          }};
}

}  // namespace

// Objects come first and behaviours last, because the timers and the warning are wired with the
// addresses of labels that must already exist. The scene is const, but its members are references,
// so the writes at the end still reach the controller, the colour table and the links that later
// panels read.
void build_status(const TankScene& s) {
  // Parent of everything below, so the rows move and shrink with it. lay_out_narrow finds it by
  // the name "status", and a renamed plate would silently miss the narrow layout. Two rows of 50
  // fit the height of 128: the upper takes 10 to 60 from the top, the lower 66 to 116.
  eng::GameObject& plate = ui::image(s.e, s.hud,
                                     {.name = "status",
                                      .anchor = ui::top_right,
                                      .pos = {-18, -14},
                                      .size = {380, 128},
                                      .color = palette::glass,
                                      .corner = 22})
                               .game_object();
  // The hunger warning's backing behind the fullness row (kuufuku tints and shows it).
  eng::Image& warn_back = ui::image(s.e, plate,
                                    {.name = "kuufuku_back",
                                     .anchor = ui::top_left,
                                     .pos = {6, -6},
                                     .size = {368, 58},
                                     .color = palette::coral,
                                     .corner = 16,
                                     .pointer = ui::Pointer::passes});
  // Each row: a caption at the left, the value right-aligned before its unit at the right.
  constexpr float caption_font = 28;
  // Shared by both rows so that their numbers end on one line. In the upper row the unit's box is
  // 40 wide and ends 18 from the edge, so it starts at 58, just where the value stops.
  constexpr float value_right = -58;  // the value's right edge, from the plate's
  // The pair is kept because each language has its own label, and both are handed to the colour
  // table at the end.
  const ui::Bilingual full = ui::bilingual(s.e, plate,
                                           {.text = tank_text("manpuku_c"),
                                            .name_j = "manpuku_j",
                                            .name_e = "manpuku_e",
                                            .anchor = ui::top_left,
                                            .pos = {18, -10},
                                            .size = {170, 50},
                                            .font = caption_font,
                                            .look = TextLook::over_scene,
                                            .align = eng::HAlign::left});
  // Right-aligned, so a longer number grows to the left and its last digit stays beside the unit.
  // The box runs from 152 to 322 across the plate's 380. The hunger timer is attached to this
  // label's own object further down.
  eng::Label& fullness = ui::label(s.e, plate,
                                   {.name = "manpuku",
                                    .text = "50",  // the hunger timer shows the fullness
                                    .anchor = ui::top_right,
                                    .pos = {value_right, -10},
                                    .size = {170, 50},
                                    .font = 36,
                                    .look = TextLook::over_scene,
                                    .align = eng::HAlign::right});
  // A label apart from the number, so that new text in the value leaves the unit alone.
  eng::Label& percent = ui::label(s.e, plate,
                                  {.name = "manpuku_p",
                                   .text = "%",
                                   .anchor = ui::top_right,
                                   .pos = {-18, -10},
                                   .size = {40, 50},
                                   .font = 28,
                                   .look = TextLook::over_scene,
                                   .align = eng::HAlign::left});
  // Anchored to the bottom edge, so its offset is positive where the upper row's is negative. The
  // box is narrower than the upper caption's, 130 against 170, as the length beside it needs more
  // room.
  const ui::Bilingual len = ui::bilingual(s.e, plate,
                                          {.text = tank_text("taicho_c"),
                                           .name_j = "taicho_j",
                                           .name_e = "taicho_e",
                                           .anchor = ui::bottom_left,
                                           .pos = {18, 12},
                                           .size = {130, 50},
                                           .font = caption_font,
                                           .look = TextLook::over_scene,
                                           .align = eng::HAlign::left});
  // Wider and in a smaller font than the fullness, since it carries five decimals: "30.00000" is
  // eight characters where "50" is two.
  eng::Label& length = ui::label(s.e, plate,
                                 {.name = "taicho",
                                  .text = "30.00000",  // the growth timer shows the length
                                  .anchor = ui::bottom_right,
                                  .pos = {value_right, 12},
                                  .size = {230, 50},
                                  .font = 32,
                                  .look = TextLook::over_scene,
                                  .align = eng::HAlign::right});
  // The label shows millimetres whatever the variable is called, so a length of 10 m reads as
  // 10000 here.
  eng::Label& cm = ui::label(s.e, plate,
                             {.name = "taicho_p",
                              .text = "mm",  // 30 mm when it hatches, about 10 m grown
                              .anchor = ui::bottom_right,
                              .pos = {-14, 12},
                              .size = {48, 50},
                              .font = 28,
                              .look = TextLook::over_scene,
                              .align = eng::HAlign::left});

  // The warning mark: a white disc with a red "!" between the caption and the value.
  eng::Image& mark = ui::image(s.e, plate,
                               {.name = "kuufuku_mark",
                                .anchor = ui::top_left,
                                .pos = {150, -15},
                                .size = {40, 40},
                                .color = palette::white,
                                .corner = 20,
                                .pointer = ui::Pointer::passes});
  // A child of the disc and of the same size, so it sits over it and is shown or hidden along with
  // it. No reference is kept because nothing addresses it on its own.
  ui::label(
      s.e, mark.game_object(),
      {.name = "kuufuku_bang", .text = "!", .size = {40, 40}, .font = 32, .color = eng::vec4{0.82f, 0.1f, 0.1f, 1}});
  // Attached to the plate and not to the mark or the backing, as those two are switched off below
  // while the warning has to keep working.
  auto& warning = plate.add<kuufuku>();
  warning.value = &fullness;
  // The whole object is passed, not just the image, so the "!" inside follows the disc.
  warning.mark = &mark.game_object();
  warning.backing = &warn_back;
  // Both parts of the warning start hidden. Switching them off does not destroy them, so the
  // pointers given to the warning stay good.
  warn_back.game_object().set_active(false);
  mark.game_object().set_active(false);

  // Sits on the label's own object, which ties the timer to the number it shows.
  auto& hunger = fullness.game_object().add<tes_timer3>();
  hunger.haichi = &s.h;
  // This timer takes the report's game object, as it hides the holder as a whole, while the growth
  // timer below takes the auto_p behaviour itself.
  hunger.auto_p = &s.away.game_object();
  auto& growth = length.game_object().add<tes_timer4>();
  growth.haichi = &s.h;
  growth.auto_p = &s.away;
  // The rising "+1" is placed under the plate and not under the length label, so its offset in
  // growth_point_text is measured from the plate's corner.
  growth.score_t_pos = &plate;
  growth.score_ti = growth_point_text();
  // The link runs both ways: the timer holds the controller, and the controller holds the timer.
  s.h.tes_timer3 = &hunger;
  // Null until this point, so a panel that needs the growth timer has to be built after this one.
  // build_tank keeps to that by building the popups and the menu later.
  s.links.growth = &growth;

  // Captions are handed over in both languages, so the one not on show is recoloured too. The mark
  // and its "!" are left out and keep their white and red. A label added to the plate needs a
  // field here if it is to follow the background.
  s.colours.manpuku = &fullness;
  s.colours.manpuku_p = &percent;
  s.colours.manpuku_j = &full.ja;
  s.colours.manpuku_e = &full.en;
  s.colours.taicho = &length;
  s.colours.taicho_p = &cm;
  s.colours.taicho_j = &len.ja;
  s.colours.taicho_e = &len.en;
}

}  // namespace content
