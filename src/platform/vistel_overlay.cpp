#include "platform/vistel_overlay.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/ad_sheet.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/vistel_simulated.h"

namespace eng {

GameObject& VistelOverlay::create(Engine& e, SimulatedVistelSdk& sdk) {
  const AdSheet sheet = build_ad_sheet(e, {.prefix = "vistel",
                                           .order = 1001,
                                           .dimmer = {0.02f, 0.04f, 0.08f, 0.94f},
                                           .card = {0.92f, 0.97f, 1.0f, 1},
                                           .card_size = {800, 440},
                                           .tag_color = {0.4f, 0.45f, 0.5f, 1},
                                           .title_color = {0.06f, 0.16f, 0.3f, 1},
                                           .hint_color = {0.3f, 0.36f, 0.45f, 1},
                                           .close_color = {0.16f, 0.22f, 0.3f, 1},
                                           .title_y = 30,
                                           .hint_y = -44});
  VistelOverlay& overlay = sheet.root->add<VistelOverlay>();
  overlay.sdk_ = &sdk;
  overlay.japanese_ = e.services().device && e.device().system_language() == "Japanese";
  overlay.sheet_ = sheet.sheet;
  overlay.title_ = sheet.title;
  overlay.hint_ = sheet.hint;
  sheet.close->on_click.push_back([&overlay] { overlay.close(); });
  e.awaken(*sheet.root);
  e.dont_destroy_on_load(*sheet.root);
  return *sheet.root;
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
