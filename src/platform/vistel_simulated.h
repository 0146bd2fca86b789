// The first ad SDK, simulated: banners, interstitials and rewarded videos with load delays, a
// fill rate and offline failures. Full-screen ads stay on screen until the player closes them
// (VistelOverlay draws the sheet and its close button) or, for unattended runs, until they
// close by themselves. A rewarded video earns its reward once it has been on screen for the
// video's length; closing it earlier earns nothing.
//
// Every event goes out from update(), on the main thread, never from inside a call of the
// game; ad objects may outlive the SDK object (they share its state) and the other way round.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/vistel_sdk.h"

namespace eng {

struct VistelSimConfig {
  double banner_load_delay = 1.0;  // seconds from a load request to its result
  double interstitial_load_delay = 1.0;
  double rewarded_load_delay = 2.0;
  double fill_rate = 1.0;         // chance that an online load gets an ad (0..1)
  bool offline = false;           // every load fails as without a connection
  double video_length = 5.0;      // seconds a rewarded video must stay on screen to earn its reward
  double auto_close_after = 8.0;  // a full-screen ad closes by itself after this long; 0 or less: never
  // The banner's size in reference units of the 1280x720 layout; on screen it is scaled with
  // the window as the game's own controls are (ui_scale_for).
  int banner_width = 300;
  int banner_height = 47;
  VistelReward reward{10, "coins"};  // what the rewarded unit reports (the game pays its own amount)
  std::uint32_t seed = 1;            // fill draws are reproducible
};

enum class VistelAdKind { banner, interstitial, rewarded };

class SimulatedVistelSdk final : public VistelSdk {
 public:
  // `reachable` says whether the device is online (none: always online).
  explicit SimulatedVistelSdk(VistelSimConfig config = {}, std::function<bool()> reachable = {});
  ~SimulatedVistelSdk() override;
  SimulatedVistelSdk(const SimulatedVistelSdk&) = delete;
  SimulatedVistelSdk& operator=(const SimulatedVistelSdk&) = delete;

  void set_reachability(std::function<bool()> reachable);
  // Changes apply to loads and shows from here on.
  VistelSimConfig& config();

  // ---- VistelSdk ----
  void initialize(std::function<void()> on_complete) override;
  std::unique_ptr<VistelBanner> create_banner(const std::string& unit_id, VistelBannerPosition position) override;
  std::unique_ptr<VistelInterstitial> create_interstitial(const std::string& unit_id) override;
  std::unique_ptr<VistelRewardedAd> create_rewarded_ad(const std::string& unit_id) override;
  void update(double now_seconds) override;

  bool initialized() const;

  // ---- what is on screen (for the overlay and the renderer) ----
  // A pixel rectangle, origin at the top left of the drawable.
  struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
  };
  bool banner_shown() const;
  // Where the shown banner sits on a screen of this size: in the left corner of its edge (the
  // bottom left, for a bottom banner), where no control of the game's screens lies; scaled with
  // the window. All zero when no banner is shown.
  PixelRect banner_rect(float screen_width, float screen_height) const;
  // The full-screen ad on screen, if any.
  std::optional<VistelAdKind> full_screen_kind() const;
  bool full_screen_on_screen() const { return full_screen_kind().has_value(); }
  // Seconds the full-screen ad has been on screen (0 before its first update).
  double seconds_on_screen() const;
  // The player closes the full-screen ad (a rewarded video that has run its length earns its
  // reward first).
  void close_full_screen();
  // The player taps the banner: its page opens and, when the player comes back, closes.
  void click_banner();

  // ---- counts (logs and tests) ----
  int load_requests(VistelAdKind kind) const;
  int shows(VistelAdKind kind) const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace eng
