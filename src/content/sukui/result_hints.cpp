// The scooping game's last hints, on its result screen: at the tutorial's stage 4 the closing
// hint "tuto12" (OK "ok_tutio9") and then "tuto11", whose OK button "ok_tutio11" finishes the
// tutorial; otherwise the note "setu" under the card.
#include "content/sounds/sounds.h"
#include "content/sukui/sukui_scene.h"
#include "tutorial/tuto.h"
#include "tutorial/tuto_end.h"

namespace content {

namespace {

// `height` leaves room, when the hint has one, for an arrow between its text and its OK button.
tuto& closing_hint(eng::Engine& e, eng::GameObject& hud, const std::string& name, const std::string& ok,
                   float height = 300) {
  const eng::vec2 size{640, height};
  eng::Panel& p = ui::panel(e, hud, {.name = name, .pos = {0, 20}, .size = size});
  ui::bilingual(e, p.game_object(),
                {.text = sukui_text(name + "_c"),
                 .name_j = name + "_j",
                 .name_e = name + "_e",
                 .anchor = ui::top,
                 .pos = {0, -18},
                 .size = {600, 190},
                 .font = 28});
  eng::Button& b = ui::button(e, p.game_object(),
                              {.name = ok,
                               .caption = "OK",
                               .anchor = ui::bottom,
                               .pos = {0, 18},
                               .size = {180, 66},
                               .color = palette::coral,
                               .font = 30});
  tuto& t = b.game_object().add<tuto>();
  t.oya = &p.game_object();
  t.open_se = sound_template(sound_open);
  ui::panel_motion(p.game_object());
  p.game_object().set_active(false);
  return t;
}

}  // namespace

void build_result_hints(eng::Engine& e, eng::GameObject& hud) {
  eng::GameObject& note = ui::node(e, hud, {.name = "setu", .anchor = ui::bottom, .pos = {0, 34}, .size = {900, 40}});
  ui::bilingual(e, note,
                {.text = sukui_text("setu_c"),
                 .name_j = "setu_j",
                 .name_e = "setu_e",
                 .size = {900, 40},
                 .font = 24,
                 .look = ui::TextLook::over_scene});
  note.set_active(false);

  tuto& done = closing_hint(e, hud, "tuto12", "ok_tutio9", 380);
  tuto& last = closing_hint(e, hud, "tuto11", "ok_tutio11");
  done.tuto11 = last.oya;
  eng::GameObject& a =
      ui::node(e, *done.oya, {.name = "tuto9_y", .anchor = ui::bottom, .pos = {0, 127}, .size = {70, 70}});
  eng::Label& l = a.add<eng::Label>();
  l.text = "▼";
  l.font_size = 60;
  l.color = palette::gold;
  l.outline = true;
  done.tuto9_y = &a;

  tuto_end& end = e.make_object("tuto_end", &hud).add<tuto_end>();
  end.setu = &note;
  end.tuto = done.oya;
}

}  // namespace content
