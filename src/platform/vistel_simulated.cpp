/*
 * Simulates an ad SDK in memory, with timed loads, random fill and full-screen ads that run on the
 * clock given to update(). The ad objects handed out are thin handles: each holds an id and the
 * shared Core, whose slot for that id keeps the state and points back at the object's handlers.
 * Calls on them change state and queue events; update() finishes what is due and then delivers the
 * queue, so handlers run from there alone. One full-screen ad at a time can hold the screen.
 */
#include "platform/vistel_simulated.h"

#include <deque>
#include <map>
#include <random>
#include <vector>

#include "platform/log.h"
#include "platform/ui.h"

namespace eng {

namespace {
constexpr const char* tag = "vistel";
constexpr const char* no_network = "Network error: no connection";
constexpr const char* no_fill = "No fill: no ad to show for this request";
constexpr const char* not_initialised = "The SDK is not initialised";

const char* kind_name(VistelAdKind k) {
  switch (k) {
    case VistelAdKind::banner:
      return "banner";
    case VistelAdKind::interstitial:
      return "interstitial";
    case VistelAdKind::rewarded:
      return "rewarded video";
  }
  return "ad";
}
}  // namespace

// Shared by the SDK and its ad objects, so an ad object that outlives the SDK still has valid
// state to call into, though nothing advances without update().
struct SimulatedVistelSdk::Core {
  // A load goes from fresh through loading to loaded or failed, and a failed ad may load again.
  // Full-screen ads go on from loaded to on_screen and spent. A banner has no show step: loaded
  // already means visible.
  enum class State { fresh, loading, loaded, failed, on_screen, spent, destroyed };
  struct Slot {
    VistelAdKind kind = VistelAdKind::banner;
    std::string unit;
    VistelBannerPosition position = VistelBannerPosition::bottom;
    State state = State::fresh;
    std::optional<double> load_started;  // unset: at the next update
    bool fail_fast = false;              // offline at request: fails at the next update
    std::optional<double> shown_at;      // on screen: set at the first update
    bool reward_given = false;
    // The create function sets the one pointer that fits the kind. It points into the ad object,
    // whose destructor erases this slot before the handlers themselves are destroyed, so it does
    // not dangle.
    VistelBannerEvents* banner = nullptr;
    VistelInterstitialEvents* inter = nullptr;
    VistelRewardedEvents* rewarded = nullptr;
  };
  enum class What { loaded, failed_to_load, opening, failed_to_show, earned, closed };
  struct Event {
    int id;
    What what;
    std::string message;
  };

  VistelSimConfig config;
  std::function<bool()> reachable;
  // Seeded from the config, so the same seed and the same order of finished loads give the same
  // fills.
  std::mt19937 rng;
  bool initialized = false;
  std::vector<std::function<void()>> init_done;
  // The time of the latest update(); unset before the first.
  std::optional<double> now;
  std::map<int, Slot> slots;
  // Ids are not reused, so an event queued for a deleted ad cannot reach a newer one. Starting at
  // 1 leaves 0 free to mean no ad, and slot(0) finds nothing.
  int next_id = 1;
  int on_screen = 0;  // id of the full-screen ad on screen, 0 for none
  std::deque<Event> events;
  // Both counters are indexed by the numeric value of VistelAdKind, which must stay within 0 to 2.
  int requests[3] = {0, 0, 0};
  int shown[3] = {0, 0, 0};

  Core(VistelSimConfig c, std::function<bool()> r) : config(std::move(c)), reachable(std::move(r)), rng(config.seed) {}

  // The offline setting wins without asking; with no reachability function the network counts as
  // up.
  bool online() const { return !config.offline && (!reachable || reachable()); }
  Slot* slot(int id) {
    auto it = slots.find(id);
    return it == slots.end() ? nullptr : &it->second;
  }
  void queue(int id, What what, std::string message = {}) { events.push_back({id, what, std::move(message)}); }

  // Counts the request even when it is refused below. A load before initialize() ends in failed,
  // not fresh, but either state lets a later call try again.
  void load(int id) {
    Slot* s = slot(id);
    if (!s) return;
    requests[int(s->kind)] += 1;
    if (!initialized) {
      log_warn(tag, "{} load before initialize(); it fails", kind_name(s->kind));
      s->state = State::failed;
      queue(id, What::failed_to_load, not_initialised);
      return;
    }
    if (s->state != State::fresh && s->state != State::failed) {
      log_info(tag, "{} load: this ad is already loading, loaded or used; ignored", kind_name(s->kind));
      return;
    }
    s->state = State::loading;
    s->load_started = now;
    s->fail_fast = !online();
  }

  // A refusal leaves the state alone, so an ad blocked by another one stays loaded and can be
  // shown later. Only a rewarded video hears of the refusal through an event.
  void show(int id) {
    Slot* s = slot(id);
    if (!s) return;
    const bool rewarded = s->kind == VistelAdKind::rewarded;
    const char* why = nullptr;
    if (s->state != State::loaded)
      why = "nothing is loaded";
    else if (on_screen != 0)
      why = "another ad is on screen";
    if (why) {
      log_info(tag, "{} show: {}; nothing shown", kind_name(s->kind), why);
      if (rewarded) queue(id, What::failed_to_show, std::string("Ad not ready: ") + why);
      return;
    }
    s->state = State::on_screen;
    // Left unset so that time on screen counts from the next update(), not from the earlier time
    // still in now.
    s->shown_at.reset();
    on_screen = id;
    shown[int(s->kind)] += 1;
    queue(id, What::opening);
  }

  // Frees the screen only if this ad holds it, so destroying a banner or a waiting ad does not
  // disturb the one being shown.
  void take_off(int id, bool closed_event) {
    if (on_screen == id) on_screen = 0;
    if (closed_event) queue(id, What::closed);
  }

  void close_on_screen() {
    Slot* s = slot(on_screen);
    if (!s) {
      log_info(tag, "close: no ad on screen; ignored");
      return;
    }
    const int id = on_screen;
    // The earned event must be queued before the closed one, and reward_given keeps it from being
    // queued twice. With a video_length of 10, closing after 4 seconds queues only closed.
    if (s->kind == VistelAdKind::rewarded && !s->reward_given && s->shown_at && now &&
        *now - *s->shown_at >= config.video_length) {
      s->reward_given = true;
      queue(id, What::earned);
    }
    s->state = State::spent;
    take_off(id, true);
  }

  void destroy(int id) {
    Slot* s = slot(id);
    if (!s) return;
    s->state = State::destroyed;
    take_off(id, false);
  }

  // Called when the ad object is deleted. With the slot gone, deliver() drops whatever is still
  // queued for this id.
  void forget(int id) {
    if (on_screen == id) on_screen = 0;
    slots.erase(id);
  }

  // The connection is tested at the request and again when the delay ends. A load made after an
  // update at 10.0 with a delay of 0.5 finishes in the first update at 10.5 or later; one made
  // before any update starts its delay at the first.
  void advance_load(int id, Slot& s, double t) {
    if (s.state != State::loading) return;
    if (!s.load_started) s.load_started = t;
    const double delay = s.kind == VistelAdKind::banner         ? config.banner_load_delay
                         : s.kind == VistelAdKind::interstitial ? config.interstitial_load_delay
                                                                : config.rewarded_load_delay;
    const char* failure = nullptr;
    if (s.fail_fast) {
      failure = no_network;
    } else if (t - *s.load_started < delay) {
      return;
    } else if (!online()) {
      failure = no_network;
    } else {
      // One draw per finished online load; a 32-bit draw scaled to [0, 1) is the same on
      // every standard library, unlike the distributions.
      const double u = double(rng()) / 4294967296.0;
      // The draw is below 1, so a fill rate of 1 fills every time and a rate of 0 never does.
      if (u >= config.fill_rate) failure = no_fill;
    }
    if (failure) {
      s.state = State::failed;
      queue(id, What::failed_to_load, failure);
    } else {
      s.state = State::loaded;
      queue(id, What::loaded);
    }
  }

  void deliver(const Event& ev) {
    Slot* s = slot(ev.id);
    if (!s) return;  // the ad object is gone: its events go with it
    // Each handler is copied before it runs, so it may replace or destroy its own ad object.
    auto call = [](auto fn, auto&&... args) {
      if (fn) fn(args...);
    };
    // The four events every kind of ad has; false for the rewarded video's own two.
    auto common = [&](const auto& h) {
      // Generic because the three handler structs are separate types that share these four member
      // names.
      switch (ev.what) {
        case What::loaded:
          call(h.loaded);
          return true;
        case What::failed_to_load:
          call(h.failed_to_load, ev.message);
          return true;
        case What::opening:
          call(h.opening);
          return true;
        case What::closed:
          call(h.closed);
          return true;
        default:
          return false;
      }
    };
    if (s->banner) {
      common(VistelBannerEvents(*s->banner));
    } else if (s->inter) {
      common(VistelInterstitialEvents(*s->inter));
    } else if (s->rewarded) {
      VistelRewardedEvents h = *s->rewarded;
      // False means no handler has run yet, so one event calls at most one handler.
      if (common(h)) return;
      if (ev.what == What::failed_to_show) call(h.failed_to_show, ev.message);
      if (ev.what == What::earned) call(h.user_earned_reward, config.reward);
    }
  }
};

namespace {

using Core = SimulatedVistelSdk::Core;

class SimBanner final : public VistelBanner {
 public:
  SimBanner(std::shared_ptr<Core> core, int id) : core_(std::move(core)), id_(id) {}
  ~SimBanner() override { core_->forget(id_); }
  void load() override { core_->load(id_); }
  void destroy() override { core_->destroy(id_); }
  bool shown() const override {
    const Core::Slot* s = core_->slot(id_);
    return s && s->state == Core::State::loaded;
  }
  int width_pixels() const override { return shown() ? core_->config.banner_width : 0; }
  int height_pixels() const override { return shown() ? core_->config.banner_height : 0; }

 private:
  std::shared_ptr<Core> core_;
  int id_;
};

class SimInterstitial final : public VistelInterstitial {
 public:
  SimInterstitial(std::shared_ptr<Core> core, int id) : core_(std::move(core)), id_(id) {}
  ~SimInterstitial() override { core_->forget(id_); }
  void load() override { core_->load(id_); }
  // Turns false as soon as the ad is shown, since the state moves on to on_screen and then spent.
  bool is_loaded() const override {
    const Core::Slot* s = core_->slot(id_);
    return s && s->state == Core::State::loaded;
  }
  void show() override { core_->show(id_); }
  void destroy() override { core_->destroy(id_); }

 private:
  std::shared_ptr<Core> core_;
  int id_;
};

// Has no destroy(): deleting the object is what withdraws it, even from the screen, and then no
// closed event follows.
class SimRewarded final : public VistelRewardedAd {
 public:
  SimRewarded(std::shared_ptr<Core> core, int id) : core_(std::move(core)), id_(id) {}
  ~SimRewarded() override { core_->forget(id_); }
  void load() override { core_->load(id_); }
  bool is_loaded() const override {
    const Core::Slot* s = core_->slot(id_);
    return s && s->state == Core::State::loaded;
  }
  void show() override { core_->show(id_); }

 private:
  std::shared_ptr<Core> core_;
  int id_;
};

}  // namespace

SimulatedVistelSdk::SimulatedVistelSdk(VistelSimConfig config, std::function<bool()> reachable)
    : core_(std::make_shared<Core>(std::move(config), std::move(reachable))) {}

SimulatedVistelSdk::~SimulatedVistelSdk() = default;

void SimulatedVistelSdk::set_reachability(std::function<bool()> reachable) { core_->reachable = std::move(reachable); }

// A live reference: changed delays, rates and sizes count from their next use, but the seed was
// consumed at construction.
VistelSimConfig& SimulatedVistelSdk::config() { return core_->config; }

bool SimulatedVistelSdk::initialized() const { return core_->initialized; }

// Loads are accepted as soon as this returns; only the callback waits for update(). A repeated
// call logs nothing but still gets its callback.
void SimulatedVistelSdk::initialize(std::function<void()> on_complete) {
  if (!core_->initialized)
    log_info(tag, "initialised (load delays {}/{}/{} s, fill rate {})", core_->config.banner_load_delay,
             core_->config.interstitial_load_delay, core_->config.rewarded_load_delay, core_->config.fill_rate);
  core_->initialized = true;
  if (on_complete) core_->init_done.push_back(std::move(on_complete));
}

std::unique_ptr<VistelBanner> SimulatedVistelSdk::create_banner(const std::string& unit_id,
                                                                VistelBannerPosition position) {
  const int id = core_->next_id++;
  auto ad = std::make_unique<SimBanner>(core_, id);
  Core::Slot s;
  s.kind = VistelAdKind::banner;
  s.unit = unit_id;
  s.position = position;
  // Stays valid when the unique_ptr is moved to the caller, since the ad object itself keeps its
  // address.
  s.banner = &ad->events;
  core_->slots.emplace(id, std::move(s));
  return ad;
}

std::unique_ptr<VistelInterstitial> SimulatedVistelSdk::create_interstitial(const std::string& unit_id) {
  const int id = core_->next_id++;
  auto ad = std::make_unique<SimInterstitial>(core_, id);
  Core::Slot s;
  s.kind = VistelAdKind::interstitial;
  s.unit = unit_id;
  s.inter = &ad->events;
  core_->slots.emplace(id, std::move(s));
  return ad;
}

std::unique_ptr<VistelRewardedAd> SimulatedVistelSdk::create_rewarded_ad(const std::string& unit_id) {
  const int id = core_->next_id++;
  auto ad = std::make_unique<SimRewarded>(core_, id);
  Core::Slot s;
  s.kind = VistelAdKind::rewarded;
  s.unit = unit_id;
  s.rewarded = &ad->events;
  core_->slots.emplace(id, std::move(s));
  return ad;
}

void SimulatedVistelSdk::update(double now_seconds) {
  Core& c = *core_;
  // Set before anything else, so a load made by a handler below starts its delay at this time.
  c.now = now_seconds;
  // Events are only queued inside this loop: a handler that creates or deletes an ad would change
  // the map being walked.
  for (auto& [id, s] : c.slots) {
    c.advance_load(id, s, now_seconds);
    if (s.state != Core::State::on_screen) continue;
    if (!s.shown_at) s.shown_at = now_seconds;
    const double on = now_seconds - *s.shown_at;
    // Tested before the automatic close, so when both fall due in one pass the reward comes first.
    // An automatic close earlier than video_length ends the video unrewarded.
    if (s.kind == VistelAdKind::rewarded && !s.reward_given && on >= c.config.video_length) {
      s.reward_given = true;
      c.queue(id, Core::What::earned);
    }
    if (c.config.auto_close_after > 0 && on >= c.config.auto_close_after) {
      s.state = Core::State::spent;
      c.take_off(id, true);
    }
  }
  // Take the batches first: a handler that calls back into the SDK (a new load after a close)
  // queues its events for the next update instead of re-entering this loop.
  auto done = std::move(c.init_done);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  c.init_done.clear();
  std::deque<Core::Event> batch;
  // Includes what the loop above has just queued, so a load that finishes in this update is
  // reported in it.
  batch.swap(c.events);
  auto keep = core_;  // a handler may drop the last SDK object; the state stays until we are done
  // Completion callbacks come before ad events, so the game hears that the SDK is ready first.
  for (auto& fn : done) fn();
  for (const Core::Event& ev : batch) keep->deliver(ev);
}

bool SimulatedVistelSdk::banner_shown() const {
  for (const auto& [id, s] : core_->slots)
    if (s.kind == VistelAdKind::banner && s.state == Core::State::loaded) return true;
  return false;
}

// Uses the loaded banner with the lowest id, with y measured from the top. At a scale of 2, a
// 300x47 banner is 600x94, and at the bottom of a screen 1440 high its y is 1346.
SimulatedVistelSdk::PixelRect SimulatedVistelSdk::banner_rect(float screen_width, float screen_height) const {
  for (const auto& [id, s] : core_->slots) {
    if (s.kind != VistelAdKind::banner || s.state != Core::State::loaded) continue;
    const float scale = ui_scale_for({screen_width, screen_height});
    PixelRect r;
    r.width = float(core_->config.banner_width) * scale;
    r.height = float(core_->config.banner_height) * scale;
    r.x = 0;
    r.y = s.position == VistelBannerPosition::bottom ? screen_height - r.height : 0;
    return r;
  }
  return {};
}

std::optional<VistelAdKind> SimulatedVistelSdk::full_screen_kind() const {
  if (const Core::Slot* s = core_->slot(core_->on_screen)) return s->kind;
  return std::nullopt;
}

// Moves only with update(), and is 0 between show() and the update that follows it.
double SimulatedVistelSdk::seconds_on_screen() const {
  const Core::Slot* s = core_->slot(core_->on_screen);
  if (!s || !s->shown_at || !core_->now) return 0;
  return *core_->now - *s->shown_at;
}

void SimulatedVistelSdk::close_full_screen() { core_->close_on_screen(); }

// No page is simulated: opening and closed are queued together and arrive in that order at the
// next delivery, while the banner stays visible.
void SimulatedVistelSdk::click_banner() {
  for (const auto& [id, s] : core_->slots) {
    if (s.kind != VistelAdKind::banner || s.state != Core::State::loaded) continue;
    core_->queue(id, Core::What::opening);
    core_->queue(id, Core::What::closed);
    return;
  }
  log_info(tag, "banner tap: no banner is shown; ignored");
}

int SimulatedVistelSdk::load_requests(VistelAdKind kind) const { return core_->requests[int(kind)]; }

// Counts shows that reached the screen, not refused ones. Banners stay at 0 here, as they never go
// through show().
int SimulatedVistelSdk::shows(VistelAdKind kind) const { return core_->shown[int(kind)]; }

}  // namespace eng
