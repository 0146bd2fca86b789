/*
 * Builds the object tree of an advertisement sheet and returns pointers to the parts an overlay
 * needs later. The root carries the canvas and stays active while the sheet below it is hidden, so
 * a component on the root can still run and decide when to show it. The caller wires the close
 * button and wakes the root.
 */
#include "platform/ad_sheet.h"

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace eng {

namespace {

GameObject& box(Engine& e, GameObject& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size) {
  GameObject& o = e.make_object(name, &parent);
  o.add<UiRect>().place(anchor, pos, size);
  return o;
}

Label& text(Engine& e, GameObject& parent, const std::string& name, const std::string& s, vec2 anchor, vec2 pos,
            vec2 size, float font, vec4 color) {
  Label& l = box(e, parent, name, anchor, pos, size).add<Label>();
  l.text = s;
  l.font_size = font;
  l.color = color;
  l.wrap = false;
  return l;
}

}  // namespace

AdSheet build_ad_sheet(Engine& e, const AdSheetDef& def) {
  const std::string& n = def.prefix;
  // Without a device service the tag falls back to English.
  const bool ja = e.services().device && e.device().system_language() == "Japanese";
  AdSheet out;
  out.root = &e.make_object(n + "_overlay");
  out.root->add<Canvas>().sorting_order = def.order;

  GameObject& sheet = e.make_object(n + "_sheet", out.root);
  sheet.add<UiRect>().stretch();
  sheet.add<Image>().color = def.dimmer;  // takes every tap under it
  GameObject& card = box(e, sheet, n + "_card", {0.5f, 0.5f}, {0, 0}, def.card_size);
  card.add<Panel>().color = def.card;
  text(e, card, n + "_tag", ja ? "広告" : "Advertisement", {0, 1}, {28, -26}, {240, 34}, 22, def.tag_color).halign =
      HAlign::left;
  // Leaves 30 units free on each side: a card 760 wide gives texts of 700.
  const float wide = def.card_size.x - 60;
  out.title = &text(e, card, n + "_title", def.title, {0.5f, 0.5f}, {0, def.title_y}, {wide, 60}, 34, def.title_color);
  out.hint = &text(e, card, n + "_hint", def.hint, {0.5f, 0.5f}, {0, def.hint_y}, {wide, 40}, 24, def.hint_color);
  GameObject& close = box(e, card, n + "_close", {1, 1}, {-18, -18}, {64, 64});
  Image& ci = close.add<Image>();
  ci.color = def.close_color;
  // Half the button's 64 units, which rounds the square into a circle.
  ci.corner_radius = 32;
  out.close = &close.add<Button>();
  text(e, close, n + "_x", "×", {0.5f, 0.5f}, {0, 2}, {64, 64}, 40, {1, 1, 1, 1});
  // Hidden before the caller wakes the root, so the sheet is not shown until an overlay asks for
  // it.
  sheet.set_active(false);
  out.sheet = &sheet;
  return out;
}

}  // namespace eng
