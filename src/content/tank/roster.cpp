// The companions' roster "kurage_dashi2", opened from the menu by "nakama": a row per kind with
// its picture, its count and limit ("k_Nn"), and a take-out and a put-in button ("k_Nnm",
// "k_Nnp") while the kind is owned ("k_N"), or a "not bought yet" mark ("k_N_2"); the tank's
// load, "all_modoshi" to return them all, and the tank-full panel with its OK ("ipai").
#include <string>

#include "content/sounds/sounds.h"
#include "content/tank/tank_scene.h"
#include "menus/k_k_hyouji.h"
#include "menus/push_ui.h"
#include "menus/push_ui3.h"
#include "scenes/shiiku.h"
#include "state/score.h"

namespace content {

namespace {

using ui::TextLook;

// Two columns of rows have to fit this width: each row is 500 wide and centred 262 from the
// middle, so it spans 12 to 512 of the 540 available on its side, with 24 between the columns.
constexpr eng::vec2 roster_size{1080, 640};
constexpr eng::vec2 row_size{500, 96};
// The row height of 96 plus a gap of 8. The fourth row starts at -104 - 3 * 104 = -416 and ends at
// -512, which leaves 128 of the panel's 640 for the load and the return button.
constexpr float row_step = 104;
constexpr eng::vec2 small_button{72, 72};

}  // namespace

// Works in two passes. The loop builds the eight rows and collects their parts in arrays; the
// marks, load labels and buttons are wired afterwards, because each push_ui3 needs all eight
// counts and the tank-full panel, which do not exist while the first rows are made. Run it after
// build_population, so that s.links.load is set and the HUD's count can follow this one.
void build_roster(const TankScene& s, eng::GameObject& menu) {
  const ui::Popup p = sub_panel(s, menu, "kurage_dashi2", "nakama", "roster_t", roster_size);

  auto& display = p.root.add<k_k_hyouji>();
  // The arrays are indexed by kind minus one: kind 1 is in slot 0 and kind 8 in slot 7.
  eng::GameObject* owned[8] = {};
  eng::GameObject* not_owned[8] = {};
  ::shiiku* counts[8] = {};
  // Ends up with 17 entries: two buttons for each of the eight kinds, and the one that returns
  // them all.
  std::vector<push_ui3*> buttons;

  // Counts from 1 because the number becomes part of the object names and of the text keys.
  for (int k = 1; k <= 8; ++k) {
    const std::string N = std::to_string(k);
    // Kinds 1 to 4 fill the left column and 5 to 8 the right. Kind 6 gives 5 / 4 = 1 and 5 % 4 =
    // 1, so it is the second row on the right, at x 262 and y -208.
    const int col = (k - 1) / 4, row = (k - 1) % 4;
    eng::GameObject& r = ui::image(s.e, p.box,
                                   {.name = "row" + N,
                                    .anchor = ui::top,
                                    .pos = {(col ? 1 : -1) * 262.f, -104 - row_step * float(row)},
                                    .size = row_size,
                                    .color = {0.86f, 0.92f, 0.96f, 1},
                                    .corner = 24})
                             .game_object();
    ui::companion_picture(s.e, r, k, {.name = "pic" + N, .anchor = ui::left, .pos = {14, 0}, .size = {80, 80}});
    ui::bilingual(s.e, r,
                  {.text = tank_text("kind" + N),
                   .name_j = "kind" + N + "_j",
                   .name_e = "kind" + N + "_e",
                   .anchor = ui::left,
                   .pos = {110, 16},
                   .size = {210, 40},
                   .font = 24,
                   .align = eng::HAlign::left});
    // Owned: the count and limit, and the two buttons.
    eng::GameObject& yes = ui::fill(s.e, r, {.name = "k_" + N});
    eng::GameObject& count =
        ui::node(s.e, yes, {.name = "k_" + N + "n", .anchor = ui::left, .pos = {110, -20}, .size = {140, 36}});
    auto& shows = count.add<::shiiku>();
    // The zeros in this label and the limit are starting texts; the shiiku component holds
    // pointers to both labels so it can write them.
    shows.s_label = &ui::label(
        s.e, count,
        {.name = "count", .text = "0", .anchor = ui::left, .size = {44, 36}, .font = 28, .align = eng::HAlign::right});
    ui::label(s.e, count,
              {.name = "slash", .text = "/", .anchor = ui::left, .pos = {48, 0}, .size = {20, 36}, .font = 24});
    shows.max_label = &ui::label(s.e, count,
                                 {.name = "limit",
                                  .text = "0",
                                  .anchor = ui::left,
                                  .pos = {70, 0},
                                  .size = {44, 36},
                                  .font = 24,
                                  .color = eng::vec4{0.35f, 0.42f, 0.55f, 1},
                                  .align = eng::HAlign::left});
    counts[k - 1] = &shows;
    // The offsets are measured from the row's right edge. With 72 wide buttons, plus spans -90 to
    // -18 and minus -176 to -104, which leaves 14 between them.
    const struct {
      const char* suffix;
      const char* caption;
      float x;
      eng::vec4 colour;
    } pair[] = {{"nm", "−", -104, palette::coral}, {"np", "+", -18, palette::leaf}};
    for (const auto& b : pair) {
      eng::GameObject& o = ui::button(s.e, yes,
                                      {.name = "k_" + N + b.suffix,
                                       .caption = b.caption,
                                       .anchor = ui::right,
                                       .pos = {b.x, 0},
                                       .size = small_button,
                                       .color = b.colour,
                                       .font = 44})
                               .game_object();
      buttons.push_back(&o.add<push_ui3>());
      // A row's buttons are tied to that row's count. The button that returns all kinds is not
      // given one.
      buttons.back()->shiiku = &shows;
    }
    owned[k - 1] = &yes;
    // Not owned: a note where the count and buttons would be.
    eng::GameObject& no = ui::fill(s.e, r, {.name = "k_" + N + "_2"});
    ui::bilingual(s.e, no,
                  {.text = tank_text("not_owned"),
                   .name_j = "not_owned_j",
                   .name_e = "not_owned_e",
                   .anchor = ui::right,
                   .pos = {-20, -16},
                   .size = {280, 36},
                   .font = 22,
                   .align = eng::HAlign::right});
    // Both states fill the same row, so one has to start hidden or their contents would be drawn
    // over each other.
    no.set_active(false);
    not_owned[k - 1] = &no;
  }
  // The display has a separately named field for each kind, so these tables hold the fields'
  // addresses and let one loop fill them. Their order must match the owned array, or a row would
  // react to another kind.
  eng::GameObject** marks[8] = {&display.k_1, &display.k_2, &display.k_3, &display.k_4,
                                &display.k_5, &display.k_6, &display.k_7, &display.k_8};
  eng::GameObject** marks_2[8] = {&display.k_1_2, &display.k_2_2, &display.k_3_2, &display.k_4_2,
                                  &display.k_5_2, &display.k_6_2, &display.k_7_2, &display.k_8_2};
  // The comma joins two assignments, so both marks of a kind are set in the same step: slot 0
  // fills k_1 and k_1_2.
  for (int i = 0; i < 8; ++i) *marks[i] = owned[i], *marks_2[i] = not_owned[i];

  // The load: "In the tank 6 / 8".
  eng::GameObject& load =
      ui::node(s.e, p.box, {.name = "load", .anchor = ui::bottom_left, .pos = {60, 34}, .size = {460, 60}});
  ui::bilingual(s.e, load,
                {.text = tank_text("load_c"),
                 .name_j = "load_j",
                 .name_e = "load_e",
                 .anchor = ui::left,
                 .size = {220, 50},
                 .font = 26,
                 .align = eng::HAlign::left});
  // Written now from the game state: the roster starts (and fills them) only when first opened,
  // and the HUD's population plate copies them meanwhile.
  const score* state = find_score(s.e);
  // When no score is found, the labels fall back to "0" and "8" and the panel is still built.
  display.suisou_l = &ui::label(s.e, load,
                                {.name = "suisou_l",
                                 .text = state ? std::to_string(state->suisou_s) : "0",
                                 .anchor = ui::left,
                                 .pos = {220, 0},
                                 .size = {60, 50},
                                 .font = 32,
                                 .align = eng::HAlign::right});
  ui::label(s.e, load,
            {.name = "slash", .text = "/", .anchor = ui::left, .pos = {284, 0}, .size = {24, 50}, .font = 28});
  display.suisou_max = &ui::label(s.e, load,
                                  {.name = "suisou_max",
                                   .text = state ? std::to_string(state->suisou_max) : "8",
                                   .anchor = ui::left,
                                   .pos = {310, 0},
                                   .size = {60, 50},
                                   .font = 28,
                                   .align = eng::HAlign::left});
  // The HUD's population plate shows the same load.
  if (s.links.load) s.links.load->game_object().add<ui::same_text>().source = eng::Ref<eng::Label>(display.suisou_l);

  eng::Button& all = ui::text_button(s.e, p.box,
                                     {.name = "all_modoshi",
                                      .text = tank_text("all_modoshi_c"),
                                      .anchor = ui::bottom_right,
                                      .pos = {-60, 28},
                                      .size = {320, 72},
                                      .color = palette::teal,
                                      .font = 26});
  // Added to the same list as the row buttons so that the last loop wires it too; without that it
  // would have no counts to work on.
  buttons.push_back(&all.game_object().add<push_ui3>());

  // The tank is full: OK ("ipai") closes the note and frees the roster.
  const ui::Popup full = ui::menu_panel(s.e, s.hud, {.name = "ipai_ui", .size = {620, 300}});
  const ui::Bilingual note = ui::bilingual(s.e, full.box,
                                           {.text = tank_text("ipai_t"),
                                            .name_j = "ipai_j",
                                            .name_e = "ipai_e",
                                            .pos = {0, 44},
                                            .size = {560, 110},
                                            .font = 28});
  // Wrapping is turned on for both languages, since the note may need more than one line in its
  // box of 560 by 110.
  note.ja.wrap = note.en.wrap = true;
  eng::GameObject& ok = ui::button(s.e, full.box,
                                   {.name = "ipai",
                                    .caption = "OK",
                                    .anchor = ui::bottom,
                                    .pos = {0, 28},
                                    .size = {220, 76},
                                    .color = palette::coral,
                                    .font = 32})
                            .game_object();
  tank_dispatcher(s, ok).config = &full.root;
  // Escape on the tank-full note is tied to its OK button, so the note has the same way out by key
  // as by click.
  s.links.escape.push_back({&full.root, &ok});

  // Has to stay last: it needs the finished button list, the filled counts and the root of the
  // tank-full panel. A push_ui3 added after this loop would be left without them.
  for (push_ui3* b : buttons) {
    b->open_se = sound_template(sound_open);
    b->close_se = sound_template(sound_close);
    // All the buttons share one tank-full panel, the minus buttons included, so no special case is
    // needed by kind of button.
    b->ipai = &full.root;
    b->k_k_hyouji = &display;
    b->haichi = &s.h;
    ::shiiku** all_counts[8] = {&b->shiiku1, &b->shiiku2, &b->shiiku3, &b->shiiku4,
                                &b->shiiku5, &b->shiiku6, &b->shiiku7, &b->shiiku8};
    // Writes through the field addresses, as with the marks above, giving each button the same
    // eight counts in kind order.
    for (int i = 0; i < 8; ++i) *all_counts[i] = counts[i];
  }
}

}  // namespace content
