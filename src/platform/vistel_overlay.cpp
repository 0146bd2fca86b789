/*
 * Draws the simulated ad SDK's state: one full-screen sheet for interstitials and videos, and one
 * banner strip. create() builds both once; update() then reads the SDK and brings visibility,
 * position and texts into line with it. Input goes the other way: the close button and a tap on
 * the strip only call the SDK, and the picture follows when update() next looks.
 */
#include "platform/vistel_overlay.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/ad_sheet.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/vistel_simulated.h"

namespace eng {

namespace {

// The banner's strip: a deep-teal card with an "Ad" tag and the sample's line. Its size is
// the SDK's banner size in reference units, so the canvas scales it as banner_rect says.
GameObject& make_banner(Engine& e, GameObject& root, SimulatedVistelSdk& sdk, bool ja) {
  const vec2 size{float(sdk.config().banner_width), float(sdk.config().banner_height)};
  GameObject& banner = e.make_object("vistel_banner", &root);
  banner.add<UiRect>().place({0, 0}, {0, 0}, size);  // a top banner moves up in update()
  Image& back = banner.add<Image>();
  back.color = {0.07f, 0.26f, 0.34f, 0.96f};
  back.border_width = 1.5f;
  back.border_color = {0.55f, 0.8f, 0.85f, 1};
  Button& tap = banner.add<Button>();
  tap.on_click.push_back([&sdk] { sdk.click_banner(); });
  tap.key_focus = false;  // an ad is there to be seen; the keyboard's ring goes to the game's controls

  GameObject& tag = e.make_object("vistel_banner_tag", &banner);
  tag.add<UiRect>().place({0, 0.5f}, {8, 0}, {ja ? 44.f : 34.f, 26});
  Image& tag_back = tag.add<Image>();
  tag_back.color = {0.98f, 0.8f, 0.3f, 1};
  tag_back.corner_radius = 6;
  // Keeps the tag out of pointer hits, so a tap there goes to the strip's button behind it.
  tag_back.raycast_target = false;
  Label& tag_text = e.make_object("vistel_banner_ad", &tag).add<Label>();
  tag_text.text = ja ? "広告" : "Ad";
  tag_text.font_size = 17;
  tag_text.color = {0.1f, 0.12f, 0.2f, 1};

  GameObject& line = e.make_object("vistel_banner_text", &banner);
  // The text starts 8 units after the tag: 8 + 34 + 8 = 50, or 8 + 44 + 8 = 60 in Japanese. The
  // width also leaves 8 on the right, so a strip 300 wide gives it 242 or 232.
  line.add<UiRect>().place({0, 0.5f}, {ja ? 60.f : 50.f, 0}, {size.x - (ja ? 68.f : 58.f), size.y - 6});
  Label& text = line.add<Label>();
  text.text = ja ? "バナー広告のサンプル" : "A sample banner ad";
  text.font_size = 17;
  text.wrap = false;
  text.color = {0.92f, 0.97f, 1, 1};
  text.halign = HAlign::left;
  banner.set_active(false);
  return banner;
}

}  // namespace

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
  // Without a device service the texts are English. The language is read once, so a later change
  // does not reach this overlay.
  overlay.japanese_ = e.services().device && e.device().system_language() == "Japanese";
  overlay.sheet_ = sheet.sheet;
  overlay.title_ = sheet.title;
  overlay.hint_ = sheet.hint;
  sheet.close->on_click.push_back([&overlay] { overlay.close(); });
  // Hung on the root, beside the sheet: as a child of the sheet it would vanish whenever update()
  // hides that.
  overlay.banner_ = &make_banner(e, *sheet.root, sdk, overlay.japanese_);
  e.awaken(*sheet.root);
  e.dont_destroy_on_load(*sheet.root);
  return *sheet.root;
}

void VistelOverlay::update() {
  const auto kind = sdk_ ? sdk_->full_screen_kind() : std::nullopt;
  const bool shown = kind.has_value();
  if (sheet_ && sheet_->active_self() != shown) sheet_->set_active(shown);
  const bool banner = sdk_ && sdk_->banner_shown() && !shown;
  if (banner_ && banner_->active_self() != banner) banner_->set_active(banner);
  if (banner_ && banner) {
    // The rectangle's y grows downwards, anchors upwards: at 1280x720 a bottom banner 47 high has
    // y = 673, giving anchor 0; a top one has y = 0, giving anchor 1.
    const float y = sdk_->banner_rect(ui_reference_size.x, ui_reference_size.y).y > 0 ? 0.f : 1.f;
    if (auto* r = banner_->get<UiRect>(); r && r->anchor_min.y != y) r->place({0, y}, {0, 0}, r->size);
  }
  if (!shown) return;
  const bool ja = japanese_;
  if (*kind == VistelAdKind::rewarded) {
    const double left = sdk_->config().video_length - sdk_->seconds_on_screen();
    set_text(title_, ja ? "動画広告" : "A video advertisement");
    if (left > 0) {
      // Rounded up, so 4.2 seconds left reads 5 and the countdown does not reach 0 before the
      // reward.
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

// Hides nothing itself: the SDK frees its screen, and the next update() finds no full-screen ad
// and switches the sheet off.
void VistelOverlay::close() {
  if (sdk_) sdk_->close_full_screen();
}

}  // namespace eng
