#include "content/ui/ui_kit.h"

#include <algorithm>
#include <cassert>

#include "state/UISpriteLocalize.h"

namespace content::ui {

const Text& find_text(std::span<const Text> table, std::string_view name) {
  for (const Text& t : table)
    if (name == t.name) return t;
  assert(!"no text of this name in the scene's table");
  static const Text missing{};
  return missing;
}

eng::GameObject& canvas(eng::Engine& e, const CanvasDef& d) {
  eng::GameObject& c = e.make_object(d.name);
  c.add<eng::Canvas>().sorting_order = d.order;
  return c;
}

eng::GameObject& node(eng::Engine& e, eng::GameObject& parent, const BoxDef& d) {
  eng::GameObject& o = e.make_object(d.name, &parent);
  o.add<eng::UiRect>().place(d.anchor, d.pos, d.size);
  return o;
}

eng::GameObject& fill(eng::Engine& e, eng::GameObject& parent, const FillDef& d) {
  eng::GameObject& o = e.make_object(d.name, &parent);
  o.add<eng::UiRect>().stretch(d.inset);
  return o;
}

eng::Image& image(eng::Engine& e, eng::GameObject& parent, const ImageDef& d) {
  eng::Image& i = node(e, parent, {.name = d.name, .anchor = d.anchor, .pos = d.pos, .size = d.size}).add<eng::Image>();
  i.color = d.color;
  i.corner_radius = d.corner;
  i.fill = d.fill;
  i.fill_amount = d.fill_amount;
  i.raycast_target = d.pointer == Pointer::catches;
  return i;
}

eng::Panel& panel(eng::Engine& e, eng::GameObject& parent, const PanelDef& d) {
  eng::Panel& p = node(e, parent, {.name = d.name, .anchor = d.anchor, .pos = d.pos, .size = d.size}).add<eng::Panel>();
  if (d.corner) p.corner_radius = *d.corner;
  return p;
}

eng::Label& label(eng::Engine& e, eng::GameObject& parent, const LabelDef& d) {
  eng::Label& l = node(e, parent, {.name = d.name, .anchor = d.anchor, .pos = d.pos, .size = d.size}).add<eng::Label>();
  const bool over_scene = d.look == TextLook::over_scene;
  l.text = d.text;
  l.font_size = d.font;
  l.color = d.color.value_or(over_scene ? palette::white : palette::navy);
  l.outline = over_scene;
  l.halign = d.align;
  l.wrap = false;
  return l;
}

eng::Button& button(eng::Engine& e, eng::GameObject& parent, const ButtonDef& d) {
  eng::GameObject& o = node(e, parent, {.name = d.name, .anchor = d.anchor, .pos = d.pos, .size = d.size});
  eng::Image& face = o.add<eng::Image>();
  face.color = d.color;
  face.corner_radius = std::min(d.size.x, d.size.y) * 0.5f;
  face.shadow = true;
  eng::Button& b = o.add<eng::Button>();
  if (!d.caption.empty()) {
    eng::Label& l = label(
        e, o, {.name = d.name + "_t", .text = d.caption, .size = d.size, .font = d.font, .look = TextLook::over_scene});
    l.outline_color = {0, 0, 0, 0.35f};  // a lighter outline than over the scene
  }
  return b;
}

Bilingual bilingual(eng::Engine& e, eng::GameObject& parent, const BilingualDef& d) {
  eng::GameObject& h = node(e, parent, {.name = d.text.name, .anchor = d.anchor, .pos = d.pos, .size = d.size});
  const auto version = [&](const std::string& name, const char* text) -> eng::Label& {
    return label(e, h, {.name = name, .text = text, .size = d.size, .font = d.font, .look = d.look, .align = d.align});
  };
  eng::Label& ja = version(d.name_j, d.text.ja);
  eng::Label& en = version(d.name_e, d.text.en);
  auto& loc = h.add<UISpriteLocalize>();
  loc.objJPN = &ja.game_object();
  loc.objENG = &en.game_object();
  return {h, ja, en};
}

Popup popup(eng::Engine& e, eng::GameObject& parent, const PopupDef& d) {
  eng::GameObject& p = fill(e, parent, {.name = d.name});
  p.add<eng::Image>().color = palette::dimmer;  // also takes the pointer: nothing under it is tapped
  eng::Panel& box = panel(e, p, {.name = "box", .size = d.size});
  return {p, box.game_object()};
}

}  // namespace content::ui
