// The first ad SDK as the game sees it: a bottom banner, a full-screen interstitial and a
// rewarded video, each an ad object that the game creates with an ad unit identifier, loads
// with an empty request (no targeting, no keywords) and hears back from through handlers.
//
// A real SDK fills these classes in an adapter; SimulatedVistelSdk (vistel_simulated.h) fills
// them on machines without one. Whatever fills them keeps two promises:
//  - handlers run on the main thread, from update(), never inside the call that caused them
//    (an SDK that calls back on its own threads queues the events and delivers them there);
//  - a handler may replace or destroy the ad object it is called for: nothing of the object
//    is touched after its handler returns, and events of a destroyed object are dropped.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace eng {

struct VistelReward {
  double amount = 0;
  std::string type;
};

// Handlers of one ad object; an empty one is simply not called.
struct VistelBannerEvents {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failed_to_load;
  std::function<void()> opening;  // the player tapped the banner and its page opens
  std::function<void()> closed;   // ... and came back from that page
};

struct VistelInterstitialEvents {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failed_to_load;
  std::function<void()> opening;
  std::function<void()> closed;
};

struct VistelRewardedEvents {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failed_to_load;
  std::function<void()> opening;
  std::function<void(const std::string& message)> failed_to_show;
  std::function<void(const VistelReward& reward)> user_earned_reward;
  std::function<void()> closed;
};

enum class VistelBannerPosition { top, bottom };

// A banner: shows itself once it has loaded, until it is destroyed.
class VistelBanner {
 public:
  virtual ~VistelBanner() = default;
  VistelBannerEvents events;

  virtual void load() = 0;
  // Takes the banner off the screen for good; the object stays, inert.
  virtual void destroy() = 0;
  virtual bool shown() const = 0;
  // Size on screen in pixels (0 until loaded).
  virtual int width_pixels() const = 0;
  virtual int height_pixels() const = 0;
};

// An interstitial: shown once, then it is spent (a new one is created for the next).
class VistelInterstitial {
 public:
  virtual ~VistelInterstitial() = default;
  VistelInterstitialEvents events;

  virtual void load() = 0;
  virtual bool is_loaded() const = 0;
  // With nothing loaded, nothing happens (logged).
  virtual void show() = 0;
  virtual void destroy() = 0;
};

// A rewarded video: shown once; watching it to the end earns the reward.
class VistelRewardedAd {
 public:
  virtual ~VistelRewardedAd() = default;
  VistelRewardedEvents events;

  virtual void load() = 0;
  virtual bool is_loaded() const = 0;
  // With nothing loaded, `failed_to_show` follows.
  virtual void show() = 0;
};

// A frame service: added to the engine, it is updated at the end of every frame.
class VistelSdk : public FrameService {
 public:
  virtual ~VistelSdk() = default;

  // `on_complete` runs once the SDK is ready (from update()).
  virtual void initialize(std::function<void()> on_complete) = 0;
  virtual std::unique_ptr<VistelBanner> create_banner(const std::string& unit_id, VistelBannerPosition position) = 0;
  virtual std::unique_ptr<VistelInterstitial> create_interstitial(const std::string& unit_id) = 0;
  virtual std::unique_ptr<VistelRewardedAd> create_rewarded_ad(const std::string& unit_id) = 0;

  // Once a frame, with the real (or, headless, simulated) seconds since any fixed start:
  // finishes what is due and delivers the queued events.
  virtual void update(double now_seconds) = 0;
  void end_of_frame(Engine& e) override { update(e.time().unscaled_time); }
};

// The three ad unit identifiers. The defaults are the simulated SDK's test units.
struct VistelAdUnits {
  std::string banner = "vistel-test/banner";
  std::string interstitial = "vistel-test/interstitial";
  std::string rewarded = "vistel-test/rewarded";
};

// Reads the ad unit identifiers from settings files, in order, each one overriding what came
// before (the file shipped with the game, then the one in the user's config folder):
//
//   { "vistel": { "banner_unit": "...", "interstitial_unit": "...", "rewarded_unit": "..." } }
//
// Other keys are left to their readers. A missing file is skipped quietly; a file that is not
// JSON, or an identifier that is not a non-empty text, is logged and skipped, so the
// identifiers that came before stay.
VistelAdUnits read_vistel_units(const std::vector<std::filesystem::path>& files, VistelAdUnits base = {});
// The same for one settings text (`origin` names it in log lines).
VistelAdUnits read_vistel_units_text(const std::string& json_text, const std::string& origin, VistelAdUnits base);

}  // namespace eng
