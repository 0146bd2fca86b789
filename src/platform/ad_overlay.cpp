#include "platform/ad_overlay.h"

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/morvo_network.h"
#include "platform/ui.h"

namespace eng {

namespace {

GameObject& box(Engine& e, GameObject& parent, const char* name, vec2 anchor, vec2 pos, vec2 size) {
  GameObject& o = e.make_object(name, &parent);
  o.add<UiRect>().place(anchor, pos, size);
  return o;
}

Label& text(Engine& e, GameObject& parent, const char* name, const std::string& s, vec2 anchor, vec2 pos, vec2 size,
            float font, vec4 color) {
  Label& l = box(e, parent, name, anchor, pos, size).add<Label>();
  l.text = s;
  l.font_size = font;
  l.color = color;
  l.wrap = false;
  return l;
}

}  // namespace

GameObject& AdOverlay::create(Engine& e) {
  GameObject& root = e.make_object("ad_overlay");
  root.add<Canvas>().sorting_order = 1000;  // above every screen of the game
  AdOverlay& overlay = root.add<AdOverlay>();
  const bool ja = e.services().device && e.device().system_language() == "Japanese";

  GameObject& sheet = e.make_object("ad_sheet", &root);
  sheet.add<UiRect>().stretch();
  sheet.add<Image>().color = {0.03f, 0.05f, 0.10f, 0.92f};  // takes every tap under it
  GameObject& card = box(e, sheet, "ad_card", {0.5f, 0.5f}, {0, 0}, {760, 420});
  Panel& p = card.add<Panel>();
  p.color = {0.99f, 0.96f, 0.88f, 1};
  text(e, card, "ad_tag", ja ? "広告" : "Advertisement", {0, 1}, {28, -26}, {240, 34}, 22, {0.45f, 0.45f, 0.5f, 1})
      .halign = HAlign::left;
  text(e, card, "ad_title", ja ? "ここに広告が表示されます" : "An advertisement would be shown here", {0.5f, 0.5f},
       {0, 20}, {700, 60}, 34, {0.08f, 0.13f, 0.28f, 1});
  text(e, card, "ad_hint", ja ? "×で閉じてゲームに戻ります" : "Close it to return to the game", {0.5f, 0.5f}, {0, -50},
       {700, 40}, 24, {0.35f, 0.38f, 0.45f, 1});
  GameObject& close = box(e, card, "ad_close", {1, 1}, {-18, -18}, {64, 64});
  Image& ci = close.add<Image>();
  ci.color = {0.2f, 0.22f, 0.28f, 1};
  ci.corner_radius = 32;
  Button& b = close.add<Button>();
  b.on_click.push_back([&overlay] { overlay.close(); });
  text(e, close, "ad_x", "×", {0.5f, 0.5f}, {0, 2}, {64, 64}, 40, {1, 1, 1, 1});
  sheet.set_active(false);
  overlay.sheet_ = &sheet;

  e.awaken(root);
  e.dont_destroy_on_load(root);
  return root;
}

void AdOverlay::update() {
  const MorvoNetwork* morvo = engine().find_service<MorvoNetwork>();
  const bool shown = morvo && morvo->interstitial_on_screen();
  if (sheet_ && sheet_->active_self() != shown) sheet_->set_active(shown);
}

void AdOverlay::close() {
  if (MorvoNetwork* morvo = engine().find_service<MorvoNetwork>()) morvo->close_interstitial();
}

}  // namespace eng
