#include "content/ui/ui_kit.h"

#include "state/UISpriteLocalize.h"

namespace content::ui {

eng::GameObject& canvas(eng::Engine& e, const std::string& name, int order) {
  eng::GameObject& c = e.make_object(name);
  c.add<eng::Canvas>().sorting_order = order;
  return c;
}

eng::GameObject& node(eng::Engine& e, eng::GameObject& parent, const std::string& name, eng::vec2 anchor, eng::vec2 pos,
                      eng::vec2 size) {
  eng::GameObject& o = e.make_object(name, &parent);
  o.add<eng::UiRect>().place(anchor, pos, size);
  return o;
}

eng::GameObject& fill(eng::Engine& e, eng::GameObject& parent, const std::string& name, float inset) {
  eng::GameObject& o = e.make_object(name, &parent);
  o.add<eng::UiRect>().stretch(inset);
  return o;
}

eng::Image& image(eng::Engine& e, eng::GameObject& parent, const std::string& name, eng::vec2 anchor, eng::vec2 pos,
                  eng::vec2 size, eng::vec4 color, float corner) {
  eng::Image& i = node(e, parent, name, anchor, pos, size).add<eng::Image>();
  i.color = color;
  i.corner_radius = corner;
  return i;
}

eng::Panel& panel(eng::Engine& e, eng::GameObject& parent, const std::string& name, eng::vec2 anchor, eng::vec2 pos,
                  eng::vec2 size) {
  return node(e, parent, name, anchor, pos, size).add<eng::Panel>();
}

eng::Label& label(eng::Engine& e, eng::GameObject& parent, const std::string& name, const std::string& text,
                  eng::vec2 anchor, eng::vec2 pos, eng::vec2 size, float font, eng::vec4 color, eng::HAlign align) {
  eng::Label& l = node(e, parent, name, anchor, pos, size).add<eng::Label>();
  l.text = text;
  l.font_size = font;
  l.color = color;
  l.halign = align;
  l.wrap = false;
  return l;
}

eng::Label& hud_label(eng::Engine& e, eng::GameObject& parent, const std::string& name, const std::string& text,
                      eng::vec2 anchor, eng::vec2 pos, eng::vec2 size, float font, eng::HAlign align) {
  eng::Label& l = label(e, parent, name, text, anchor, pos, size, font, white, align);
  l.outline = true;
  return l;
}

eng::Button& button(eng::Engine& e, eng::GameObject& parent, const std::string& name, const std::string& caption,
                    eng::vec2 anchor, eng::vec2 pos, eng::vec2 size, eng::vec4 color, float font) {
  eng::GameObject& o = node(e, parent, name, anchor, pos, size);
  eng::Image& bg = o.add<eng::Image>();
  bg.color = color;
  bg.corner_radius = std::min(size.x, size.y) * 0.5f;
  bg.shadow = true;
  eng::Button& b = o.add<eng::Button>();
  if (!caption.empty()) {
    eng::Label& l = label(e, o, name + "_t", caption, {0.5f, 0.5f}, {0, 0}, size, font, white);
    l.outline = true;
    l.outline_color = {0, 0, 0, 0.35f};
  }
  return b;
}

eng::GameObject& bilingual(eng::Engine& e, eng::GameObject& parent, const std::string& holder,
                           const std::string& name_j, const std::string& text_j, const std::string& name_e,
                           const std::string& text_e, eng::vec2 anchor, eng::vec2 pos, eng::vec2 size, float font,
                           bool over_scene, eng::HAlign align) {
  eng::GameObject& h = node(e, parent, holder, anchor, pos, size);
  auto make = [&](const std::string& n, const std::string& t) -> eng::Label& {
    eng::Label& l = over_scene ? hud_label(e, h, n, t, {0.5f, 0.5f}, {0, 0}, size, font, align)
                               : label(e, h, n, t, {0.5f, 0.5f}, {0, 0}, size, font, navy, align);
    return l;
  };
  eng::Label& j = make(name_j, text_j);
  eng::Label& en = make(name_e, text_e);
  auto& loc = h.add<UISpriteLocalize>();
  loc.objJPN = &j.game_object();
  loc.objENG = &en.game_object();
  return h;
}

eng::GameObject& popup(eng::Engine& e, eng::GameObject& parent, const std::string& name, eng::vec2 size) {
  eng::GameObject& p = fill(e, parent, name);
  p.add<eng::Image>().color = {0.02f, 0.05f, 0.12f, 0.55f};  // dims the tank and takes the pointer
  panel(e, p, "box", {0.5f, 0.5f}, {0, 0}, size);
  return p;
}

}  // namespace content::ui
