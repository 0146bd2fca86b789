// The continue offer of the scooping game ("g_over"): the net tore; go on with a new net after
// an ad ("yes") or finish ("no"), with the offers left and the multiplier the play has reached.
#include "content/sounds/sounds.h"
#include "content/sukui/sukui_scene.h"
#include "scooping/koukoku.h"
#include "scooping/poi.h"

namespace content {

using ui::TextLook;

// Builds the offer as a popup with two figures and two buttons, wires it, and leaves it hidden.
// Data goes two ways: the net controller receives the popup's root and both number labels, while
// each button's koukoku receives the controller, the root to act on and a shared chime. Whoever
// opens the offer therefore needs only the poi's fields, and no lookup by name.
void build_offer(const SukuiScene& s) {
  const ui::Popup g = ui::popup(s.e, s.hud, {.name = "g_over", .size = {640, 400}});
  ui::bilingual(s.e, g.box,
                {.text = sukui_text("g_over_t"),
                 .name_j = "g_over_j",
                 .name_e = "g_over_e",
                 .anchor = ui::top,
                 .pos = {0, -34},
                 .size = {600, 60},
                 .font = 42});
  ui::bilingual(s.e, g.box,
                {.text = sukui_text("g_over_s"),
                 .name_j = "g_over_sj",
                 .name_e = "g_over_se",
                 .anchor = ui::top,
                 .pos = {0, -100},
                 .size = {600, 40},
                 .font = 24});
  ui::bilingual(s.e, g.box,
                {.text = sukui_text("nokori_c"),
                 .name_j = "nokori_j",
                 .name_e = "nokori_e",
                 .pos = {-170, 10},
                 .size = {120, 40},
                 .font = 26});
  eng::Label& left = ui::label(s.e, g.box,
                               {.name = "kukoku_nokori_la",
                                .text = "2",
                                .pos = {-80, 10},
                                .size = {60, 60},
                                .font = 44,
                                .color = palette::coral});
  // The text row is the one the catch plate uses, but the objects are named bairitu2_j and
  // bairitu2_e, which keeps them distinct from that plate's captions.
  ui::bilingual(s.e, g.box,
                {.text = sukui_text("bairitu_c"),
                 .name_j = "bairitu2_j",
                 .name_e = "bairitu2_e",
                 .pos = {70, 10},
                 .size = {100, 40},
                 .font = 26});
  eng::Label& rate = ui::label(
      s.e, g.box,
      {.name = "bairitu_la2", .text = "10", .pos = {170, 10}, .size = {100, 60}, .font = 44, .color = palette::coral});
  s.net.kukoku_nokori_la = &left;
  s.net.bairitu_la2 = &rate;
  // The root is handed over rather than the box, because it is the object that is switched on and
  // off as a whole; the box only holds the contents.
  s.net.g_over = &g.root;
  // The "yes" chime: a one-shot sound object shown on "yes".
  eng::GameObject* chime = sound_template(sound_coin).build(s.e);
  // The build can yield null. The offer is then still completed, and both buttons get a reference
  // made from null. A chime that exists is switched off by itself, so showing the root later does
  // not show it too.
  if (chime) {
    chime->transform.set_parent(&g.root, false);
    chime->set_active(false);
  }
  struct Choice {
    const char* name;
    const char* caption;
    eng::vec2 pos;
    eng::vec4 colour;
  };
  for (const Choice& c :
       {Choice{"yes", "yes_c", {-140, 40}, palette::leaf}, Choice{"no", "no_c", {140, 40}, palette::coral}}) {
    eng::Button& b = ui::button(
        s.e, g.box, {.name = c.name, .anchor = ui::bottom, .pos = c.pos, .size = {240, 84}, .color = c.colour});
    ui::bilingual(s.e, b.game_object(),
                  {.text = sukui_text(c.caption),
                   .name_j = std::string(c.name) + "_j",
                   .name_e = std::string(c.name) + "_e",
                   .size = {230, 44},
                   .font = 30,
                   .look = TextLook::over_scene});
    // Both buttons get the same component with the same three values. Apart from caption, place
    // and colour, only the object names "yes" and "no" tell them apart, so keep those names.
    koukoku& k = b.game_object().add<koukoku>();
    k.poi = &s.net;
    k.oya = &g.root;
    k.sound_se = eng::Ref<eng::GameObject>(chime);
  }
  // Hidden last, once every child and reference is in place.
  g.root.set_active(false);
}

}  // namespace content
