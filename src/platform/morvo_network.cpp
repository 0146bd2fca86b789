/*
 * Acts out an ad network on a clock, with one slot for plain interstitials and one for rewarded
 * ones. A slot goes from empty to loading, loaded, on screen and back to empty; requests start
 * loads and show or close ads, while update() finishes loads and closes ads whose time is up.
 * Outcomes are queued as named events and reach the sink only from update(), so a caller never
 * gets an event from inside its own request. initialize() must come first, or requests are
 * ignored.
 */
#include "platform/morvo_network.h"

#include "platform/log.h"

namespace eng {

namespace {
constexpr const char* tag = "morvo";
}

// Seeding from the config makes the sequence of fill draws repeatable.
MorvoNetwork::MorvoNetwork(MorvoConfig config, std::function<bool()> reachable)
    : config_(config), reachable_(std::move(reachable)), rng_(config.seed) {}

void MorvoNetwork::initialize() {
  if (initialized_) {
    log_info(tag, "already initialised");
    return;
  }
  initialized_ = true;
  log_info(tag, "initialised (load delay {} s, fill rate {})", config_.load_delay, config_.fill_rate);
}

bool MorvoNetwork::usable(const char* what) const {
  if (initialized_) return true;
  log_warn(tag, "{} before initialize(); ignored", what);
  return false;
}

bool MorvoNetwork::interstitial_on_screen() const {
  // Covers both slots, so an ad of one kind also blocks showing the other.
  return inter_.state == State::OnScreen || rewarded_.state == State::OnScreen;
}

void MorvoNetwork::start_load(Slot& slot, const char* what) {
  if (slot.state != State::None) {
    log_info(tag, "{}: one is already {}; ignored", what,
             slot.state == State::Loading  ? "loading"
             : slot.state == State::Loaded ? "loaded"
                                           : "on screen");
    return;
  }
  slot.state = State::Loading;
  // The time of the last update stands in for the present; if it is empty, advance_load() starts
  // the count at its next call.
  slot.started_at = last_now_;
  // Decided at the time of the request: an offline load fails at the next update without waiting
  // out the delay, even if the connection is back by then.
  slot.fail_fast = !online();
}

void MorvoNetwork::preload_interstitial() {
  if (usable("preload interstitial")) start_load(inter_, "preload interstitial");
}

void MorvoNetwork::load_rewarded_interstitial() {
  if (usable("load rewarded interstitial")) start_load(rewarded_, "load rewarded interstitial");
}

void MorvoNetwork::show_interstitial() {
  if (!usable("show interstitial")) return;
  if (interstitial_on_screen()) {
    log_info(tag, "show interstitial: an ad is already on screen; ignored");
    return;
  }
  if (inter_.state != State::Loaded) {
    log_info(tag, "show interstitial: none is loaded; nothing shown");
    return;
  }
  inter_.state = State::OnScreen;
  // Left empty for the next update() to fill, so the automatic close counts from that update.
  inter_.shown_at.reset();
  queue(displayed_inter);
}

void MorvoNetwork::show_rewarded_interstitial() {
  if (!usable("show rewarded interstitial")) return;
  if (interstitial_on_screen()) {
    log_info(tag, "show rewarded interstitial: an ad is already on screen; ignored");
    return;
  }
  if (rewarded_.state != State::Loaded) {
    log_info(tag, "show rewarded interstitial: none is loaded; nothing shown");
    return;
  }
  rewarded_.state = State::OnScreen;
  rewarded_.shown_at.reset();
}

void MorvoNetwork::hide(Slot& slot, bool rewarded) {
  // Empties the slot at once, so a new load can be requested before the events below are
  // delivered.
  slot = Slot{};
  if (rewarded) {
    // The reward is queued ahead of the hidden event and for every close, manual or automatic.
    queue(reward_approved);
    queue(hidden_rewarded);
  } else {
    queue(hidden_inter);
  }
}

void MorvoNetwork::close_interstitial() {
  if (inter_.state == State::OnScreen)
    hide(inter_, false);
  else if (rewarded_.state == State::OnScreen)
    hide(rewarded_, true);
  else
    log_info(tag, "close: no ad on screen; ignored");
}

// With a delay of 2, a load begun at 10 stays pending until an update at 12 or later; the
// connection is then checked again before the draw.
void MorvoNetwork::advance_load(Slot& slot, double now, const char* loaded_event, const char* failed_event) {
  if (slot.state != State::Loading) return;
  if (!slot.started_at) slot.started_at = now;
  bool ok = false;
  if (slot.fail_fast) {
    ok = false;
  } else if (now - *slot.started_at < config_.load_delay) {
    return;
  } else if (!online()) {
    ok = false;
  } else {
    // One draw per finished online load; a 32-bit draw scaled to [0, 1) is the same on every
    // standard library, unlike the distributions.
    const double u = double(rng_()) / 4294967296.0;
    // A rate of 1 always fills, since u stays below 1, and a rate of 0 never does.
    ok = u < config_.fill_rate;
  }
  if (ok) {
    slot.state = State::Loaded;
    slot.started_at.reset();
    queue(loaded_event);
  } else {
    slot = Slot{};
    queue(failed_event);
  }
}

void MorvoNetwork::end_of_frame(Engine& e) { update(e.time().unscaled_time); }

void MorvoNetwork::update(double now_seconds) {
  last_now_ = now_seconds;
  if (initialized_) {
    // Must run before the automatic close below, which reads shown_at without checking it.
    for (Slot* s : {&inter_, &rewarded_})
      if (s->state == State::OnScreen && !s->shown_at) s->shown_at = now_seconds;
    advance_load(inter_, now_seconds, loaded_inter, load_inter_failed);
    advance_load(rewarded_, now_seconds, loaded_rewarded, load_rewarded_failed);
    // Zero or less leaves ads open until close_interstitial().
    if (config_.auto_close_after > 0) {
      if (inter_.state == State::OnScreen && now_seconds - *inter_.shown_at >= config_.auto_close_after)
        hide(inter_, false);
      if (rewarded_.state == State::OnScreen && now_seconds - *rewarded_.shown_at >= config_.auto_close_after)
        hide(rewarded_, true);
    }
  }
  if (events_.empty()) return;
  // Take the batch first: a handler that calls back into the network (preloading on
  // "HIDDENINTER") queues its events for the next update instead of re-entering this loop.
  std::deque<std::string> batch;
  batch.swap(events_);
  for (const std::string& event : batch) {
    // Undeliverable events are not kept for later, so the sink and receiver must be in place
    // before the update that delivers.
    if (!sink_ || receiver_.empty()) {
      log_warn(tag, "event {} dropped: {}", event, sink_ ? "no receiver object named" : "no event sink");
      continue;
    }
    sink_(receiver_, event);
  }
}

}  // namespace eng
