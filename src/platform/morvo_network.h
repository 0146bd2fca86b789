// The second ad network, simulated: full-screen interstitials (and rewarded interstitials) with
// a load delay, a fill rate and offline failures. Its events reach the game as text ("LOADEDINTER",
// "HIDDENINTER", ...) addressed to a receiver object name, always from update() on the main
// thread, never from inside one of the calls below. Added to the engine as a frame service, it
// updates itself once a frame (on the unscaled frame time).
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "platform/engine.h"

namespace eng {

struct MorvoConfig {
  double load_delay = 1.0;        // seconds from a load request to its result
  double fill_rate = 1.0;         // chance that an online load gets an ad (0..1)
  double auto_close_after = 5.0;  // a shown ad closes by itself after this long; 0 or less: never
  std::uint32_t seed = 1;         // fill draws are reproducible
};

class MorvoNetwork final : public FrameService {
 public:
  using EventSink = std::function<void(const std::string& receiver, const std::string& event)>;

  // Event names, as delivered.
  static constexpr const char* loaded_inter = "LOADEDINTER";
  static constexpr const char* load_inter_failed = "LOADINTERFAILED";
  static constexpr const char* displayed_inter = "DISPLAYEDINTER";
  static constexpr const char* hidden_inter = "HIDDENINTER";
  static constexpr const char* loaded_rewarded = "LOADEDREWARDED";
  static constexpr const char* load_rewarded_failed = "LOADREWARDEDFAILED";
  static constexpr const char* hidden_rewarded = "HIDDENREWARDED";
  static constexpr const char* reward_approved = "REWARDAPPROVEDINFO";

  // `reachable` says whether the device is online (none: always online).
  explicit MorvoNetwork(MorvoConfig config = {}, std::function<bool()> reachable = {});

  void set_reachability(std::function<bool()> reachable) { reachable_ = std::move(reachable); }
  void set_event_sink(EventSink sink) { sink_ = std::move(sink); }
  // The scene object whose handler gets the events. Works before initialize().
  void set_event_receiver(std::string object_name) { receiver_ = std::move(object_name); }

  // Nothing below works before initialize(): such calls are logged and ignored.
  void initialize();
  bool initialized() const { return initialized_; }
  // Starts loading an interstitial unless one is loading, loaded or on screen.
  void preload_interstitial();
  void load_rewarded_interstitial();
  // Shows the loaded interstitial: "DISPLAYEDINTER" at the next update, and it stays on screen
  // until close_interstitial() or auto_close_after seconds; then "HIDDENINTER", and nothing is
  // loaded any more. With nothing loaded this does nothing (logged).
  void show_interstitial();
  // Same for the rewarded interstitial; closing it gives "REWARDAPPROVEDINFO" then
  // "HIDDENREWARDED". (The game never shows one; it is here so the network is whole.)
  void show_rewarded_interstitial();
  // The player closes the overlay.
  void close_interstitial();

  bool interstitial_loaded() const { return inter_.state == State::Loaded; }
  bool rewarded_loaded() const { return rewarded_.state == State::Loaded; }
  // True from an accepted show until the overlay is closed.
  bool interstitial_on_screen() const;

  // Once a frame with the real (or, headless, simulated) seconds since any fixed start:
  // finishes loads that are due, closes an overlay that has run out, delivers queued events.
  void update(double now_seconds);
  void end_of_frame(Engine& e) override;

 private:
  enum class State { None, Loading, Loaded, OnScreen };
  struct Slot {
    State state = State::None;
    std::optional<double> started_at;  // load: when it started (unset: at the next update)
    bool fail_fast = false;            // offline at request: fails at the next update
    std::optional<double> shown_at;    // on screen: when DISPLAYEDINTER went out
  };

  bool online() const { return !reachable_ || reachable_(); }
  bool usable(const char* what) const;
  void start_load(Slot& slot, const char* what);
  void advance_load(Slot& slot, double now, const char* loaded_event, const char* failed_event);
  void hide(Slot& slot, bool rewarded);
  void queue(const char* event) { events_.emplace_back(event); }

  MorvoConfig config_;
  std::function<bool()> reachable_;
  EventSink sink_;
  std::string receiver_;
  bool initialized_ = false;
  std::optional<double> last_now_;
  std::mt19937 rng_;
  Slot inter_, rewarded_;
  std::deque<std::string> events_;
  bool close_requested_ = false;
};

}  // namespace eng
