// The HUD of the tsuchinoko game: the combo plate, the food stocks, the countdown and failure
// pictures, the way back and the explanation panel.
#include "content/sounds/sounds.h"
#include "content/tsuchinoko/tutinoko_scene.h"
#include "menus/push_ui.h"
#include "platform/animation.h"
#include "scenes/score_label.h"
#include "tsuchinoko/tuti_setumei.h"
#include "tsuchinoko/tutinoko_m.h"

namespace content {

using ui::TextLook;

namespace {

// One name does three jobs: it is the key into the text table and the stem of both label names, so
// "combo_c" gives "combo_c_j" and "combo_c_e". It must therefore exist in texts.cpp, or the lookup
// in ui::find_text asserts. The pair is returned because wrapping and colour are not parameters
// here; callers set them on both labels afterwards.
ui::Bilingual caption(const TutiScene& s, eng::GameObject& parent, const char* name, eng::vec2 anchor, eng::vec2 pos,
                      eng::vec2 size, float font, TextLook look = TextLook::over_scene,
                      eng::HAlign align = eng::HAlign::center) {
  return ui::bilingual(s.e, parent,
                       {.text = tuti_text(name),
                        .name_j = std::string(name) + "_j",
                        .name_e = std::string(name) + "_e",
                        .anchor = anchor,
                        .pos = pos,
                        .size = size,
                        .font = font,
                        .look = look,
                        .align = align});
}

}  // namespace

// Only the two combo values are wired into the controller. The points label gets a score_label
// component instead, which is why it stands outside the loop.
void build_combo_plate(const TutiScene& s) {
  eng::GameObject& plate = ui::image(s.e, s.hud,
                                     {.name = "combo_plate",
                                      .anchor = ui::top_left,
                                      .pos = {18, -14},
                                      .size = {420, 92},
                                      .color = palette::glass,
                                      .corner = 22})
                               .game_object();
  // The pointer to member lets one loop fill a different controller field on each pass. A new
  // column needs a Label* field in tutinoko_m and a line in the table.
  struct Column {
    const char* caption;
    const char* value;
    float x;
    eng::Label* tutinoko_m::*field;
  };
  // The columns start 132 units apart and are 120 wide, which leaves a gap of 12. The points
  // column starts at 270, exactly 150 + 120, so widening the second column means moving the points
  // too.
  const Column cols[] = {{"combo_c", "t_combo", 18, &tutinoko_m::t_combo_t},
                         {"b_combo_c", "t_b_combo", 150, &tutinoko_m::t_b_combo_t}};
  for (const Column& c : cols) {
    caption(s, plate, c.caption, ui::top_left, {c.x, -6}, {120, 34}, 22, TextLook::over_scene, eng::HAlign::left);
    s.m.*c.field = &ui::label(s.e, plate,
                              {.name = c.value,
                               .text = "0",
                               .anchor = ui::bottom_left,
                               .pos = {c.x, 6},
                               .size = {120, 50},
                               .font = 40,
                               .look = TextLook::over_scene,
                               .align = eng::HAlign::left});
  }
  caption(s, plate, "point_c", ui::top_left, {270, -6}, {140, 34}, 22, TextLook::over_scene, eng::HAlign::left);
  // The controller is given no pointer to this label; whatever text it shows after the "0" has to
  // come from the component on it.
  ui::label(s.e, plate,
            {.name = "point",
             .text = "0",  // score_label shows the points
             .anchor = ui::bottom_left,
             .pos = {270, 6},
             .size = {140, 50},
             .font = 34,
             .look = TextLook::over_scene,
             .align = eng::HAlign::left})
      .game_object()
      .add<score_label>();
}

// Each stock is a coloured chip with its count beside it, laid out from left to right by a running
// x. The counts start at "0" and are handed to the controller as labels, so it can change the text
// without knowing the layout.
void build_tuti_stocks(const TutiScene& s) {
  eng::GameObject& plate = ui::image(s.e, s.hud,
                                     {.name = "esa_plate",
                                      .anchor = ui::top_right,
                                      .pos = {-18, -14},
                                      .size = {420, 74},
                                      .color = palette::glass,
                                      .corner = 22})
                               .game_object();
  caption(s, plate, "esa_c", ui::left, {12, 0}, {70, 34}, 22);
  struct Stock {
    const char* mark;
    const char* label;
    int food;  // white 0, red 1, blue 2, yellow 3, green 4 of palette::food
    eng::Label* tutinoko_m::*field;
  };
  // The order of the lines is the order on screen, and it differs from the palette's: green, 4,
  // stands before yellow, 3. The food number is therefore stored in each line; using the loop's
  // index would swap those two colours.
  const Stock stocks[] = {{"esa_w", "why_l", 0, &tutinoko_m::why_l},
                          {"esa_r", "red_l", 1, &tutinoko_m::red_l},
                          {"esa_b", "blue_l", 2, &tutinoko_m::blue_l},
                          {"esa_g", "green_l", 4, &tutinoko_m::green_l},
                          {"esa_y", "yell_l", 3, &tutinoko_m::yell_l}};
  // Starts just past the caption, which is placed at 12 and is 70 wide. The chips then stand at
  // 92, 156, 220, 284 and 348, and the last count at 380, within the plate's 420.
  float x = 92;
  for (const Stock& st : stocks) {
    ui::food_chip(s.e, plate, {.name = st.mark, .food = st.food, .pos = {x, 0}});
    s.m.*st.field = &ui::label(s.e, plate,
                               {.name = st.label,
                                .text = "0",
                                .anchor = ui::left,
                                .pos = {x + 32, 0},
                                .size = {30, 40},
                                .font = 28,
                                .look = TextLook::over_scene,
                                .align = eng::HAlign::left});
    // One step covers the 32 from chip to count, the count's width of 30 and a gap of 2.
    x += 64;
  }
}

// Each picture is built hidden and stored in the controller, which can then show it. They let the
// pointer pass, so a picture over the field does not swallow taps meant for the figures. This has
// to run before build_explanation, which copies the k3 pointer set here.
void build_countdown(const TutiScene& s) {
  // Big round badges in the middle of the field: 3, 2, 1 gold, the start leaf green.
  struct Pic {
    const char* name;
    const char* number;
    eng::vec4 colour;
    eng::GameObject* tutinoko_m::*field;
  };
  const Pic pics[] = {{"k3", "3", palette::gold, &tutinoko_m::k3},
                      {"k2", "2", palette::gold, &tutinoko_m::k2},
                      {"k1", "1", palette::gold, &tutinoko_m::k1}};
  // The three badges take the same default place, so they are meant to be shown one at a time. A
  // corner of 110 is half of 220 and makes each a circle.
  for (const Pic& p : pics) {
    eng::GameObject& badge =
        ui::image(
            s.e, s.hud,
            {.name = p.name, .size = {220, 220}, .color = p.colour, .corner = 110, .pointer = ui::Pointer::passes})
            .game_object();
    // The number is a child of the badge, so switching the badge on or off takes the number with
    // it.
    ui::label(s.e, badge, {.name = std::string(p.name) + "_t", .text = p.number, .size = {200, 200}, .font = 150});
    badge.set_active(false);
    s.m.*p.field = &badge;
  }
  // The corner of 80 is half the height of 160, which gives the plate fully rounded ends.
  eng::GameObject& go =
      ui::image(
          s.e, s.hud,
          {.name = "start_p", .size = {460, 160}, .color = palette::leaf, .corner = 80, .pointer = ui::Pointer::passes})
          .game_object();
  caption(s, go, "start_c", ui::centre, {0, 0}, {440, 140}, 90);
  go.set_active(false);
  s.m.start_p = &go;

  eng::GameObject& fail = ui::image(s.e, s.hud,
                                    {.name = "failed",
                                     .size = {620, 240},
                                     .color = {0.88f, 0.22f, 0.24f, 0.95f},
                                     .corner = 40,
                                     .pointer = ui::Pointer::passes})
                              .game_object();
  // The two lines share a plate 240 high. Measured from its middle, the big one reaches down to 34
  // - 60 = -26 and the small one up to -70 + 25 = -45, so 19 units stay free between them.
  caption(s, fail, "failed_c", ui::centre, {0, 34}, {580, 120}, 90);
  caption(s, fail, "failed_s", ui::centre, {0, -70}, {580, 50}, 30);
  fail.set_active(false);
  s.m.failed = &fail;
}

void build_tuti_exit(const TutiScene& s) {
  // The button dispatcher takes "s_modori2" back to the tank through its loading screen.
  eng::Button& back = ui::text_button(s.e, s.hud,
                                      {.name = "s_modori2",
                                       .text = tuti_text("modori_c"),
                                       .anchor = ui::bottom_left,
                                       .pos = {18, ui::banner_reserve.y + 14},  // above the banner ad
                                       .size = {280, 80},
                                       .color = palette::teal,
                                       .font = 30});
  push_ui& u = back.game_object().add<push_ui>();
  u.open_se = sound_template(sound_open);
  u.close_se = sound_template(sound_close);
}

// Builds two popups: the closing note first, then the explanation, whose tuti_setumei component
// needs the note's root. The controller's k3 must already be set, so build_countdown has to come
// earlier.
void build_explanation(const TutiScene& s) {
  // The closing note of the tutorial, shown instead of a countdown at its last stage.
  const ui::Popup note = ui::popup(s.e, s.hud, {.name = "setumei", .size = {760, 320}});
  caption(s, note.box, "tuto_end_t", ui::top, {0, -40}, {700, 60}, 40, TextLook::on_panel);
  const ui::Bilingual line =
      caption(s, note.box, "tuto_end_s", ui::centre, {0, -10}, {680, 90}, 28, TextLook::on_panel);
  // ui::label turns wrapping off, so a text of sentence length needs it switched on again, in both
  // languages.
  line.ja.wrap = line.en.wrap = true;
  // This button carries the same object name as the one in the corner of the HUD, so the
  // dispatcher treats both alike. Renaming one of them would separate their behaviour.
  eng::Button& back = ui::text_button(s.e, note.box,
                                      {.name = "s_modori2",
                                       .text = tuti_text("modori_c"),
                                       .anchor = ui::bottom,
                                       .pos = {0, 28},
                                       .size = {320, 80},
                                       .color = palette::teal});
  push_ui& u = back.game_object().add<push_ui>();
  u.open_se = sound_template(sound_open);
  u.close_se = sound_template(sound_close);
  // The note is hidden once its contents are built; tuti_setumei receives its root below and can
  // show it from there.
  note.root.set_active(false);

  // The explanation: a click anywhere closes it.
  const ui::Popup p = ui::popup(s.e, s.hud, {.name = "tuti_setumei", .size = {860, 440}});
  caption(s, p.box, "setumei_t", ui::top, {0, -42}, {780, 60}, 42, TextLook::on_panel);
  const ui::Bilingual text = caption(s, p.box, "setumei_s", ui::centre, {0, 0}, {800, 220}, 27, TextLook::on_panel);
  text.ja.wrap = text.en.wrap = true;
  const ui::Bilingual go = caption(s, p.box, "setumei_go", ui::bottom, {0, 26}, {600, 50}, 32, TextLook::on_panel);
  go.ja.color = go.en.color = palette::coral;
  // The button sits on the root that fills the screen, so a click beside the box counts as well.
  // The pressed scale of 1 keeps the whole screen from shrinking under the finger.
  p.root.add<eng::Button>().pressed_scale = 1;

  // The tracks address the child "box" that ui::popup makes, so only the box moves and the dimmer
  // behind it stays still. Renaming that child would leave the tracks without a target.
  eng::AnimationClip shown = eng::AnimationClip::named("men", 0.25f);
  shown.tracks.push_back(eng::Track::scale("box", {{0, eng::vec3(0.9f)}, {0.25f, eng::vec3(1)}}));
  eng::AnimationClip close = eng::AnimationClip::named("close", 0.4f);
  close.tracks.push_back(eng::Track::scale("box", {{0, eng::vec3(1)}, {0.4f, eng::vec3(0.9f)}}));
  // The box disappears at 0.35 s, shortly before the clip ends at 0.4 s, so it is already gone
  // when the shrinking reaches 0.9.
  close.tracks.push_back(eng::Track::active("box", {{0, true}, {0.35f, false}}));
  auto ctl = std::make_shared<eng::AnimatorController>();
  ctl->add_state("men", shown).add_state("close", close);
  ctl->add_bool("men", true);
  // The "end" trigger leads to "close" from any state, so closing also works while the box is
  // still growing.
  ctl->add_transition("*", "close", "end");
  p.root.add<eng::Animator>().controller = ctl;

  tuti_setumei& t = p.root.add<tuti_setumei>();
  t.tutinoko_m = &s.m;
  // This copies the pointer as it is now; it does not follow later changes to the controller's
  // field.
  t.k3 = s.m.k3;
  t.se = sound_template(sound_open);
  t.setumei = &note.root;
}

}  // namespace content
