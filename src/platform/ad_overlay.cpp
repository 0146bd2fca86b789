/*
 * Shows or hides an advertisement sheet to match what the ad network reports. The network alone
 * holds the state: update polls it, and the close button only asks it to end the interstitial, so
 * the sheet disappears on a later update.
 */
#include "platform/ad_overlay.h"

#include "platform/ad_sheet.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/morvo_network.h"
#include "platform/ui.h"

namespace eng {

GameObject& AdOverlay::create(Engine& e) {
  const bool ja = e.services().device && e.device().system_language() == "Japanese";
  const AdSheet sheet =
      build_ad_sheet(e, {.prefix = "ad",
                         .title = ja ? "ここに広告が表示されます" : "An advertisement would be shown here",
                         .hint = ja ? "×で閉じてゲームに戻ります" : "Close it to return to the game"});
  AdOverlay& overlay = sheet.root->add<AdOverlay>();
  overlay.sheet_ = sheet.sheet;
  // Capturing by reference relies on the button living under the same root object as the overlay.
  sheet.close->on_click.push_back([&overlay] { overlay.close(); });
  e.awaken(*sheet.root);
  e.dont_destroy_on_load(*sheet.root);
  return *sheet.root;
}

void AdOverlay::update() {
  const MorvoNetwork* morvo = engine().find_service<MorvoNetwork>();
  const bool shown = morvo && morvo->interstitial_on_screen();
  // Switches only on a change; without the network service the sheet is hidden.
  if (sheet_ && sheet_->active_self() != shown) sheet_->set_active(shown);
}

void AdOverlay::close() {
  if (MorvoNetwork* morvo = engine().find_service<MorvoNetwork>()) morvo->close_interstitial();
}

}  // namespace eng
