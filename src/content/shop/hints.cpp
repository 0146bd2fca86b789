// The tutorial's hints in the shops: a panel with its text and, when the hint has one, its OK
// button; the arrows point down at the control to use next. All start hidden; the tutorial's
// behaviours show them.
#include "content/shop/shop.h"
#include "content/sounds/sounds.h"
#include "tutorial/tuto.h"

namespace content {

eng::GameObject& shop_hint(const ShopScene& s, const ShopHintDef& d) {
  constexpr float margin = 20;   // the text's box from the panel's sides and top
  constexpr float ok_room = 84;  // the OK button's band below the text
  eng::Panel& p = ui::panel(s.e, s.ui, {.name = d.name, .anchor = d.anchor, .pos = d.pos, .size = d.size});
  ui::bilingual(s.e, p.game_object(),
                {.text = shop_text(d.name + "_c"),
                 .name_j = d.name + "_j",
                 .name_e = d.name + "_e",
                 .anchor = ui::top,
                 .pos = {0, -margin},
                 .size = {d.size.x - 2 * margin, d.size.y - 2 * margin - (d.ok.empty() ? 0 : ok_room)},
                 .font = 26});
  if (!d.ok.empty()) {
    eng::Button& ok = ui::button(s.e, p.game_object(),
                                 {.name = d.ok,
                                  .caption = "OK",
                                  .anchor = ui::bottom,
                                  .pos = {0, 18},
                                  .size = {180, 66},
                                  .color = palette::coral,
                                  .font = 30});
    tuto& t = ok.game_object().add<tuto>();
    t.oya = &p.game_object();
    t.open_se = sound_template(sound_open);
    s.escape.add(p.game_object(), ok.game_object());
  }
  ui::panel_motion(p.game_object());
  p.game_object().set_active(false);
  return p.game_object();
}

eng::GameObject& shop_arrow(const ShopScene& s, const std::string& name, eng::vec2 pos) {
  eng::GameObject& a = ui::node(s.e, s.ui, {.name = name, .pos = pos, .size = {70, 70}});
  eng::Label& l = a.add<eng::Label>();
  l.text = "▼";
  l.font_size = 60;
  l.color = palette::gold;
  l.outline = true;
  a.set_active(false);
  return a;
}

}  // namespace content
