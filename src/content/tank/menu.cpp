// The tank's menu "config_ui", opened by the corner button "config": feeding, the shop, the
// scooping game, the backgrounds, the companions, the name, the viewing mode, the hints, the
// settings and the points video. The sub-panels each have a builder of their own (roster.cpp,
// bg_chooser.cpp, naming.cpp, video.cpp, and the small ones below); Esc goes back from any of them.
#include "content/sounds/sounds.h"
#include "content/tank/tank_scene.h"
#include "menus/push_ui.h"
#include "menus/push_ui2.h"
#include "scenes/bgm_no.h"
#include "scenes/bgm_no2.h"
#include "scenes/sound_h_onof.h"
#include "tank/haichi.h"
#include "timers/tes_timer3.h"
#include "timers/tes_timer4.h"
#include "tsuchinoko/tuti_iriguchi.h"

namespace content {

namespace {

using ui::TextLook;

// The grid has to fit this box. Columns at -296, 0 and 296 with 270 wide tiles reach 431 of the
// 480 on each side, and the wide row under the grid ends 262 below the centre, of 280.
constexpr eng::vec2 menu_size{960, 560};
constexpr eng::vec2 tile_size{270, 104};
constexpr float tile_step_x = 296, tile_step_y = 118;

}  // namespace

// Finds a tile's dispatcher by name through the menu's "box" child. The result is null when the
// box or the tile is missing, or when the tile has no push_ui, so callers must test it.
push_ui* menu_tile(eng::GameObject& menu, std::string_view name) {
  eng::GameObject* box = menu.transform.find_child("box");
  eng::GameObject* tile = box ? box->transform.find_child(name) : nullptr;
  return tile ? tile->get<push_ui>() : nullptr;
}

// Sets only what all the tank's buttons share: the two sounds and the tank controller. The panel
// fields are left alone, so the caller must set those its button works with.
push_ui& tank_dispatcher(const TankScene& s, eng::GameObject& button) {
  push_ui& u = button.add<push_ui>();
  u.open_se = sound_template(sound_open);
  u.close_se = sound_template(sound_close);
  u.haichi = &s.h;
  return u;
}

// The name is both the text's key and the stem of the label names: "menu_t" gives "menu_t_j" and
// "menu_t_e". Only the Japanese label is returned, so a caller that changes it leaves the English
// one as it was.
eng::Label& panel_title(const TankScene& s, eng::GameObject& box, const std::string& name, float width) {
  return ui::bilingual(s.e, box,
                       {.text = tank_text(name),
                        .name_j = name + "_j",
                        .name_e = name + "_e",
                        .anchor = ui::top,
                        .pos = {0, -42},
                        .size = {width, 56},
                        .font = 40})
      .ja;
}

// Makes the corner button and its dispatcher but does not say what it closes. The callers set its
// panels and add it to the escape list themselves.
push_ui& panel_back(const TankScene& s, eng::GameObject& box, const char* name) {
  return tank_dispatcher(s, ui::button(s.e, box,
                                       {.name = name,
                                        .caption = "×",
                                        .anchor = ui::top_right,
                                        .pos = {-18, -18},
                                        .size = {72, 72},
                                        .color = palette::navy,
                                        .font = 40})
                                .game_object());
}

// Builds an empty panel and links it both ways: the tile that opens it and the button that goes
// back. The caller then fills p.box. The menu's tiles must exist before this is called.
ui::Popup sub_panel(const TankScene& s, eng::GameObject& menu, const char* name, const char* opener,
                    const char* title_text, eng::vec2 size, const char* back_name) {
  const ui::Popup p = ui::menu_panel(s.e, s.hud, {.name = name, .size = size});
  // Taking 200 off leaves 100 free on each side of the centred title. The back button takes up 72
  // + 18 = 90 on the right, so the two don't meet.
  panel_title(s, p.box, title_text, size.x - 200);
  push_ui& back = panel_back(s, p.box, back_name);
  back.kurage_dashi = &p.root;
  back.config = &menu;
  // A name that matches no tile is passed over silently: the panel is still built, but no tile is
  // linked to it. Check this first if a renamed tile stops opening its panel.
  if (push_ui* open = menu_tile(menu, opener)) open->kurage_dashi = &p.root;
  s.links.escape.push_back({&p.root, &back.obj()});
  return p;
}

// Needs the corner buttons and the food tray to be built already: it uses links.config and
// links.bust without a check, and copies the pointer in esa_ui as it is at this moment.
void build_menu(const TankScene& s) {
  const ui::Popup menu = ui::menu_panel(s.e, s.hud, {.name = "config_ui", .size = menu_size});
  s.h.config_ui = &menu.root;
  s.links.menu = &menu.root;
  panel_title(s, menu.box, "menu_t", 600);
  push_ui& close = panel_back(s, menu.box, "retun");
  // On the menu's own back button, config is the panel being closed. On a sub-panel's back button
  // the same field is the menu to return to.
  close.config = &menu.root;
  s.links.escape.push_back({&menu.root, &close.obj()});

  // The corner buttons: the menu, and feeding straight from the tank.
  for (push_ui* corner : {s.links.config, s.links.bust}) {
    corner->config = &menu.root;
    corner->esa_ui = s.h.esa_ui;
  }

  // The name serves three ends: the button's object name, the text key with "_c" added, and the
  // name by which sub_panel finds the tile. Columns and rows count from 0 at the top left.
  struct Tile {
    const char* name;
    int col, row;
    eng::vec4 colour;
  };
  const Tile tiles[] = {
      {"bust", 0, 0, palette::gold},    {"shop", 1, 0, palette::coral},  {"retray", 2, 0, palette::teal},
      {"bg_i", 0, 1, palette::teal},    {"nakama", 1, 1, palette::leaf}, {"name_b", 2, 1, palette::coral},
      {"kansyou", 0, 2, palette::leaf}, {"hint", 1, 2, palette::gold},   {"ongaku", 2, 2, palette::teal}};
  // The middle column is at x = 0 and rows go down from 98. "hint", at column 1 and row 2, lands
  // at 0 and 98 - 236 = -138.
  for (const Tile& t : tiles) {
    eng::Button& b = ui::text_button(s.e, menu.box,
                                     {.name = t.name,
                                      .text = tank_text(std::string(t.name) + "_c"),
                                      .pos = {tile_step_x * float(t.col - 1), 98 - tile_step_y * float(t.row)},
                                      .size = tile_size,
                                      .color = t.colour,
                                      .font = 30});
    // The string_view makes this compare the characters; comparing two const char* would compare
    // addresses.
    if (std::string_view(t.name) == "name_b") continue;  // the naming panel's own button (naming.cpp)
    // Every remaining tile gets the menu and the food tray, whichever of them it uses. The link to
    // a sub-panel is added later, when that panel's builder finds the tile by name.
    push_ui& u = tank_dispatcher(s, b.game_object());
    u.config = &menu.root;
    u.esa_ui = s.h.esa_ui;
  }
  // Under the grid: the collection book, and the tsuchinoko game on a wide tile. The game's
  // tile has a behaviour of its own that takes it there (the dispatcher's list of names is the
  // menus' own); see tuti_iriguchi for when it opens.
  constexpr float last_row = 98 - tile_step_y * 2 - 92;
  eng::Button& book = ui::text_button(s.e, menu.box,
                                      {.name = "kurage_i",
                                       .text = tank_text("kurage_i_c"),
                                       .pos = {-tile_step_x, last_row},
                                       .size = {tile_size.x, 64},
                                       .color = palette::coral,
                                       .font = 28});
  tank_dispatcher(s, book.game_object()).config = &menu.root;
  // As wide as two tiles and the gap between them, 270 + 296 = 566, and centred at 148, midway
  // between the second and third columns. Its edges, -135 and 431, line up with those of the tiles
  // above.
  eng::Button& tuti = ui::text_button(s.e, menu.box,
                                      {.name = "tuti",
                                       .text = tank_text("tuti_c"),
                                       .pos = {tile_step_x * 0.5f, last_row},
                                       .size = {tile_size.x + tile_step_x, 64},
                                       .color = palette::gold,
                                       .font = 28});
  tuti.game_object().add<tuti_iriguchi>().open_se = sound_template(sound_open);

  // These come after the tiles because sub_panel looks its opener up by name. They also add to the
  // escape list, so build_escape has to run after this function.
  build_roster(s, menu.root);
  build_bg_chooser(s, menu.root);
  build_collection(s, menu.root);
  build_settings(s, menu.root);
  build_hint_panel(s, menu.root);
  build_viewing(s, menu.root);
  build_naming(s, menu.box);
  build_no_connection(s);
}

// ---------------------------------------------------------------- the small sub-panels

void build_settings(const TankScene& s, eng::GameObject& menu) {
  const ui::Popup p = sub_panel(s, menu, "settei_ui", "ongaku", "settei_t", {760, 500});
  // The music: a button per track ("bgm1" .. "bgm4"), the one playing ringed by its mark.
  eng::GameObject** marks[] = {&s.music.bgm1s, &s.music.bgm2s, &s.music.bgm3s, &s.music.bgm4s};
  // The marks array has four entries, so music_track_count must not exceed 4. With four tracks the
  // centres are at -255, -85, 85 and 255.
  for (int t = 0; t < music_track_count; ++t) {
    const std::string n = std::to_string(t + 1);
    eng::GameObject& b = ui::image(s.e, p.box,
                                   {.name = "bgm" + n + "s",
                                    .pos = {-255 + 170 * float(t), 80},
                                    .size = {162, 96},
                                    .color = palette::gold,
                                    .corner = 26,
                                    .pointer = ui::Pointer::passes})
                             .game_object();
    *marks[t] = &b;
    // Same centre as its mark but 12 smaller each way, so the mark shows as a ring 6 wide around
    // it.
    eng::Button& track = ui::text_button(s.e, p.box,
                                         {.name = "bgm" + n,
                                          .text = tank_text("bgm" + n + "_c"),
                                          .pos = {-255 + 170 * float(t), 80},
                                          .size = {150, 84},
                                          .color = palette::navy,
                                          .font = 26});
    // All the track buttons share the one music object. What sets a button apart here is its name,
    // "bgm1" and so on, so keep the names in step with the tracks.
    track.game_object().add<bgm_no2>().bgm_no = &s.music;
  }
  // The sound switch: a wide toggle showing "on" or "off".
  eng::Button& sound =
      ui::button(s.e, p.box, {.name = "sound_b", .pos = {0, -30}, .size = {420, 90}, .color = palette::teal});
  auto& onoff = sound.game_object().add<sound_h_onof>();
  onoff.open_se = sound_template(sound_open);
  // Builds one face of the switch. Both faces have the same size and place, so only one of them
  // should be active at a time.
  const auto mark = [&](const char* name, const char* text, eng::vec4 colour) -> eng::GameObject& {
    eng::GameObject& holder =
        ui::image(s.e, sound.game_object(),
                  {.name = name, .size = {404, 74}, .color = colour, .corner = 37, .pointer = ui::Pointer::passes})
            .game_object();
    ui::bilingual(s.e, holder,
                  {.text = tank_text(text),
                   .name_j = std::string(text) + "_j",
                   .name_e = std::string(text) + "_e",
                   .size = {390, 60},
                   .font = 30,
                   .look = TextLook::over_scene});
    return holder;
  };
  onoff.on_f = &mark("sound_on", "sound_on_c", palette::teal);
  onoff.off_f = &mark("sound_off", "sound_off_c", {0.55f, 0.58f, 0.64f, 1});
  // The switch is built showing "on".
  onoff.off_f->set_active(false);

  // The maker's page.
  eng::Button& page = ui::text_button(
      s.e, p.box,
      {.name = "more", .text = tank_text("more_c"), .pos = {0, -145}, .size = {420, 84}, .color = palette::coral});
  tank_dispatcher(s, page.game_object()).config = &menu;
}

void build_hint_panel(const TankScene& s, eng::GameObject& menu) {
  const ui::Popup p = sub_panel(s, menu, "hint_panel", "hint", "hint_t", {860, 520});
  // "hint" swaps the menu for this panel (its own field names it).
  if (push_ui* open = menu_tile(menu, "hint")) open->hint_panel = &p.root;
  const char* lines[] = {"hint1", "hint2", "hint3", "hint4"};
  // Lines start 120 below the top and step by 86 with a height of 80, so the fourth ends at 120 +
  // 258 + 80 = 458 of the panel's 520. A fifth would run past the bottom.
  for (int i = 0; i < 4; ++i) {
    const ui::Bilingual b = ui::bilingual(s.e, p.box,
                                          {.text = tank_text(lines[i]),
                                           .name_j = std::string(lines[i]) + "_j",
                                           .name_e = std::string(lines[i]) + "_e",
                                           .anchor = ui::top_left,
                                           .pos = {48, -120 - 86 * float(i)},
                                           .size = {764, 80},
                                           .font = 26,
                                           .align = eng::HAlign::left});
    b.ja.wrap = b.en.wrap = true;
  }
}

// Built straight from menu_panel because no tile opens it and there is no menu to go back to. The
// tank controller gets the panel through tushin_ui.
void build_no_connection(const TankScene& s) {
  const ui::Popup p = ui::menu_panel(s.e, s.hud, {.name = "tushin_ui", .size = {660, 320}});
  s.h.tushin_ui = &p.root;
  ui::bilingual(s.e, p.box,
                {.text = tank_text("tushin_t"),
                 .name_j = "tushin_j",
                 .name_e = "tushin_e",
                 .pos = {0, 50},
                 .size = {600, 120},
                 .font = 28});
  eng::GameObject& ok = ui::button(s.e, p.box,
                                   {.name = "retun3",
                                    .caption = "OK",
                                    .anchor = ui::bottom,
                                    .pos = {0, 30},
                                    .size = {220, 76},
                                    .color = palette::coral,
                                    .font = 32})
                            .game_object();
  // OK is the only way out of this panel, so Esc is tied to the same button below.
  tank_dispatcher(s, ok).k_o_pane = &p.root;
  s.links.escape.push_back({&p.root, &ok});
}

// Call this after every panel's builder: the list is read once, so a panel registered later would
// not answer Esc. Both pointers in an entry are dereferenced and must not be null.
void build_escape(const TankScene& s) {
  auto& esc = ui::node(s.e, s.hud, {.name = "escape_back", .size = {0, 0}}).add<ui::escape_back>();
  for (auto [panel, back] : s.links.escape) esc.add(*panel, *back);
}

}  // namespace content
