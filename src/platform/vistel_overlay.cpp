#include "platform/vistel_overlay.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/vistel_simulated.h"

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

GameObject& VistelOverlay::create(Engine& e, SimulatedVistelSdk& sdk) {
  GameObject& root = e.make_object("vistel_overlay");
  root.add<Canvas>().sorting_order = 1001;  // above every screen of the game
  VistelOverlay& overlay = root.add<VistelOverlay>();
  overlay.sdk_ = &sdk;
  overlay.japanese_ = e.services().device && e.device().system_language() == "Japanese";
  const bool ja = overlay.japanese_;

  GameObject& sheet = e.make_object("vistel_sheet", &root);
  sheet.add<UiRect>().stretch();
  sheet.add<Image>().color = {0.02f, 0.04f, 0.08f, 0.94f};  // takes every tap under it
  GameObject& card = box(e, sheet, "vistel_card", {0.5f, 0.5f}, {0, 0}, {800, 440});
  Panel& p = card.add<Panel>();
  p.color = {0.92f, 0.97f, 1.0f, 1};
  text(e, card, "vistel_tag", ja ? "広告" : "Advertisement", {0, 1}, {28, -26}, {240, 34}, 22, {0.4f, 0.45f, 0.5f, 1})
      .halign = HAlign::left;
  overlay.title_ = &text(e, card, "vistel_title", "", {0.5f, 0.5f}, {0, 30}, {740, 60}, 34, {0.06f, 0.16f, 0.3f, 1});
  overlay.hint_ = &text(e, card, "vistel_hint", "", {0.5f, 0.5f}, {0, -44}, {740, 40}, 24, {0.3f, 0.36f, 0.45f, 1});
  GameObject& close = box(e, card, "vistel_close", {1, 1}, {-18, -18}, {64, 64});
  Image& ci = close.add<Image>();
  ci.color = {0.16f, 0.22f, 0.3f, 1};
  ci.corner_radius = 32;
  Button& b = close.add<Button>();
  b.on_click.push_back([&overlay] { overlay.close(); });
  text(e, close, "vistel_x", "×", {0.5f, 0.5f}, {0, 2}, {64, 64}, 40, {1, 1, 1, 1});
  sheet.set_active(false);
  overlay.sheet_ = &sheet;

  e.awaken(root);
  e.dont_destroy_on_load(root);
  return root;
}

void VistelOverlay::update() {
  const auto kind = sdk_ ? sdk_->full_screen_kind() : std::nullopt;
  const bool shown = kind.has_value();
  if (sheet_ && sheet_->active_self() != shown) sheet_->set_active(shown);
  if (!shown) return;
  const bool ja = japanese_;
  if (*kind == VistelAdKind::rewarded) {
    const double left = sdk_->config().video_length - sdk_->seconds_on_screen();
    set_text(title_, ja ? "動画広告" : "A video advertisement");
    if (left > 0) {
      const int s = int(std::ceil(left));
      set_text(hint_, ja ? fmt::format("あと{}秒で報酬がもらえます", s) : fmt::format("Reward in {} s", s));
    } else {
      set_text(hint_, ja ? "報酬を獲得しました。×で閉じます" : "Reward earned: close it to return to the game");
    }
  } else {
    set_text(title_, ja ? "ここに広告が表示されます" : "An advertisement would be shown here");
    set_text(hint_, ja ? "×で閉じてゲームに戻ります" : "Close it to return to the game");
  }
}

void VistelOverlay::close() {
  if (sdk_) sdk_->close_full_screen();
}

}  // namespace eng
