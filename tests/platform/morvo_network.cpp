/*
 * Drives a MorvoNetwork through loading, showing and closing its overlays and checks which events
 * come out, in what order and when. The fixture supplies both the clock and the online answer, so
 * no test waits in real time. Showing and closing change the network's state at once, while the
 * events reach the sink in a later update, so the tests step the clock before they read the
 * recorded list. Requests count only after initialize, and events are delivered only once a
 * receiver is named.
 */
#include "platform/morvo_network.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/log.h"

namespace {

using eng::MorvoConfig;
using eng::MorvoNetwork;

struct Event {
  double time;
  std::string receiver, name;
};

// A network with a clock that the test steps in quarter seconds (exact in binary), recording
// every event it delivers with the time of the update that delivered it.
class MorvoTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::set_log_quiet(true); }

  void make(MorvoConfig config = {}) {
    // The network asks through this lambda instead of holding a copy of the flag, so a test can
    // change online in the middle of a load.
    net = std::make_unique<MorvoNetwork>(config, [this] { return online; });
    net->set_event_sink([this](const std::string& receiver, const std::string& event) {
      // An event delivered while on_event is still running would raise depth to 2 and leave that
      // in max_depth.
      ++depth;
      max_depth = std::max(max_depth, depth);
      events.push_back({now, receiver, event});
      // Runs after the event is recorded, so a handler that searches events also finds the one it
      // is handling.
      if (on_event) on_event(event);
      --depth;
    });
  }
  void ready(MorvoConfig config = {}) {
    make(config);
    net->initialize();
    net->set_event_receiver("score");
    step();
  }
  void step() { net->update(now += 0.25); }
  void run_until(double t) {
    while (now < t) step();
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Event& e : events) out.push_back(e.name);
    return out;
  }
  // Null when no such event came. The pointer leads into events, so it holds only until another
  // event is recorded or the list is cleared.
  const Event* first(const std::string& name) const {
    for (const Event& e : events)
      if (e.name == name) return &e;
    return nullptr;
  }

  std::unique_ptr<MorvoNetwork> net;
  bool online = true;
  double now = 0;
  std::vector<Event> events;
  std::function<void(const std::string&)> on_event;
  int depth = 0, max_depth = 0;
};

TEST_F(MorvoTest, PreloadGivesLoadedAfterTheDelay) {
  ready({.load_delay = 1.0});
  const double asked = now;
  net->preload_interstitial();
  // Asked at 0.25, the load is due at 1.25; this stops at 1.0, one step before it.
  run_until(asked + 0.75);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(net->interstitial_loaded());
  run_until(asked + 3);
  ASSERT_EQ(names(), (std::vector<std::string>{"LOADEDINTER"}));
  EXPECT_DOUBLE_EQ(events[0].time, asked + 1.0);
  EXPECT_TRUE(net->interstitial_loaded());
}

TEST_F(MorvoTest, ShowDisplaysThenHidesWhenThePlayerCloses) {
  ready({.load_delay = 0.5, .auto_close_after = 0});  // no auto close
  net->preload_interstitial();
  run_until(2);
  events.clear();
  net->show_interstitial();
  EXPECT_TRUE(events.empty());  // nothing from inside the call
  EXPECT_TRUE(net->interstitial_on_screen());
  step();
  ASSERT_EQ(names(), (std::vector<std::string>{"DISPLAYEDINTER"}));
  run_until(100);
  EXPECT_TRUE(net->interstitial_on_screen());
  net->close_interstitial();
  EXPECT_FALSE(net->interstitial_on_screen());
  // The screen state has already changed, but the count is still 1 because HIDDENINTER waits for
  // the next update.
  EXPECT_EQ(names().size(), 1u);
  step();
  EXPECT_EQ(names(), (std::vector<std::string>{"DISPLAYEDINTER", "HIDDENINTER"}));
  EXPECT_FALSE(net->interstitial_loaded());
  // Hidden means used up: a second show has nothing to show.
  net->show_interstitial();
  run_until(110);
  EXPECT_EQ(names().size(), 2u);
}

TEST_F(MorvoTest, ShownAdClosesByItselfAfterAutoClose) {
  ready({.load_delay = 0.5, .auto_close_after = 5.0});
  net->preload_interstitial();
  run_until(2);
  net->show_interstitial();
  run_until(20);
  ASSERT_EQ(names(), (std::vector<std::string>{"LOADEDINTER", "DISPLAYEDINTER", "HIDDENINTER"}));
  // Shown when now is 2, the ad reports its display at 2.25 and its closing at 7.25.
  EXPECT_DOUBLE_EQ(first("HIDDENINTER")->time - first("DISPLAYEDINTER")->time, 5.0);
  EXPECT_FALSE(net->interstitial_on_screen());
}

TEST_F(MorvoTest, OfflineLoadsFail) {
  ready();
  online = false;
  const double asked = now;
  net->preload_interstitial();
  net->load_rewarded_interstitial();
  step();  // fails at once, no waiting for the delay
  EXPECT_EQ(names(), (std::vector<std::string>{"LOADINTERFAILED", "LOADREWARDEDFAILED"}));
  EXPECT_DOUBLE_EQ(events[0].time, asked + 0.25);
  EXPECT_FALSE(net->interstitial_loaded());
}

TEST_F(MorvoTest, ConnectionLostDuringALoadFailsIt) {
  ready({.load_delay = 1.0});
  net->preload_interstitial();
  step();
  online = false;
  run_until(5);
  EXPECT_EQ(names(), (std::vector<std::string>{"LOADINTERFAILED"}));
  // Back online, a new request loads.
  online = true;
  net->preload_interstitial();
  run_until(10);
  EXPECT_EQ(names(), (std::vector<std::string>{"LOADINTERFAILED", "LOADEDINTER"}));
}

TEST_F(MorvoTest, NoFillMeansFailure) {
  ready({.load_delay = 1.0, .fill_rate = 0.0});
  // Two seconds outlast the 1 s load, so each request has failed before the next is made. One made
  // during a load would be ignored, giving fewer than five failures.
  for (int i = 0; i < 5; ++i) {
    net->preload_interstitial();
    run_until(now + 2);
  }
  EXPECT_EQ(names(), std::vector<std::string>(5, "LOADINTERFAILED"));
}

TEST_F(MorvoTest, PartialFillIsReproducibleFromTheSeed) {
  const auto outcomes = [this](std::uint32_t seed) {
    events.clear();
    now = 0;
    ready({.load_delay = 0.25, .fill_rate = 0.5, .seed = seed});
    std::string out;
    for (int i = 0; i < 200; ++i) {
      net->preload_interstitial();
      step();
      out += events.back().name == "LOADEDINTER" ? '1' : '0';
      // A loaded ad has to be used up before the next round: a preload would otherwise be ignored
      // and events.back() would still show an old event.
      if (net->interstitial_loaded()) {
        net->show_interstitial();
        net->close_interstitial();
        step();
      }
    }
    return out;
  };
  const std::string a = outcomes(11), b = outcomes(11), c = outcomes(12);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  const auto filled = std::count(a.begin(), a.end(), '1');
  // 200 tries at 0.5 average 100 with a standard deviation of about 7, so these bounds lie some
  // four deviations out.
  EXPECT_GT(filled, 70);
  EXPECT_LT(filled, 130);
}

TEST_F(MorvoTest, ShowWithNothingLoadedDoesNothing) {
  ready({.load_delay = 1.0});
  net->show_interstitial();  // nothing requested
  run_until(2);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(net->interstitial_on_screen());
  net->preload_interstitial();
  step();
  net->show_interstitial();  // still loading
  EXPECT_FALSE(net->interstitial_on_screen());
  run_until(5);
  EXPECT_EQ(names(), (std::vector<std::string>{"LOADEDINTER"}));
  net->close_interstitial();  // nothing on screen
  run_until(6);
  EXPECT_EQ(names().size(), 1u);
}

TEST_F(MorvoTest, NothingWorksBeforeInitialize) {
  make();
  net->set_event_receiver("score");
  net->preload_interstitial();
  net->load_rewarded_interstitial();
  net->show_interstitial();
  // Forty steps make 10 s. The last part of the test sees a default load finish in that time, so
  // silence here is not just a slow load.
  for (int i = 0; i < 40; ++i) step();
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(net->initialized());
  net->initialize();
  for (int i = 0; i < 40; ++i) step();
  EXPECT_TRUE(events.empty());  // the early requests were dropped, not queued
  net->preload_interstitial();
  for (int i = 0; i < 40; ++i) step();
  EXPECT_EQ(names(), (std::vector<std::string>{"LOADEDINTER"}));
}

TEST_F(MorvoTest, EventsCarryTheReceiverName) {
  make({.load_delay = 0.5});
  net->initialize();
  net->preload_interstitial();
  step();
  // The clock is at 0.25 and the load is due at 0.5, so the name must be looked up at delivery,
  // not when the request is made.
  net->set_event_receiver("score");  // named after the request, before the result
  run_until(2);
  net->show_interstitial();
  run_until(10);
  ASSERT_EQ(events.size(), 3u);
  for (const Event& e : events) EXPECT_EQ(e.receiver, "score") << e.name;
}

TEST_F(MorvoTest, EventsWithoutAReceiverAreDropped) {
  make({.load_delay = 0.5});
  net->initialize();
  net->preload_interstitial();
  run_until(2);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(net->interstitial_loaded());  // the load itself went through
}

TEST_F(MorvoTest, HandlerThatCallsBackIsNotReentered) {
  ready({.load_delay = 0.5});
  // What the game does: preload again when an interstitial was hidden, show once loaded.
  on_event = [this](const std::string& e) {
    if (e == "HIDDENINTER") net->preload_interstitial();
    // Shows the first ad only. Without the check for an earlier HIDDENINTER, the reload would be
    // shown and closed too, and the cycle would go on until the clock stops.
    if (e == "LOADEDINTER" && first("HIDDENINTER") == nullptr) {
      net->show_interstitial();
      net->close_interstitial();
    }
  };
  net->preload_interstitial();
  run_until(10);
  EXPECT_EQ(names(), (std::vector<std::string>{"LOADEDINTER", "DISPLAYEDINTER", "HIDDENINTER", "LOADEDINTER"}));
  EXPECT_EQ(max_depth, 1);
  // Events caused inside a handler come out in a later update.
  EXPECT_GT(events[1].time, events[0].time);
  EXPECT_TRUE(net->interstitial_loaded());
}

TEST_F(MorvoTest, SecondRequestWhileLoadingOrLoadedIsIgnored) {
  ready({.load_delay = 1.0});
  net->preload_interstitial();
  step();
  net->preload_interstitial();
  run_until(3);
  net->preload_interstitial();
  run_until(6);
  EXPECT_EQ(names(), (std::vector<std::string>{"LOADEDINTER"}));
}

TEST_F(MorvoTest, RewardedInterstitialEvents) {
  ready({.load_delay = 0.5, .auto_close_after = 0});
  net->load_rewarded_interstitial();
  run_until(2);
  EXPECT_TRUE(net->rewarded_loaded());
  net->show_rewarded_interstitial();
  EXPECT_TRUE(net->interstitial_on_screen());
  net->show_interstitial();  // one overlay at a time
  // The same close call ends a rewarded overlay, and the events that follow are the rewarded ones.
  net->close_interstitial();
  run_until(3);
  EXPECT_EQ(names(), (std::vector<std::string>{"LOADEDREWARDED", "REWARDAPPROVEDINFO", "HIDDENREWARDED"}));
  EXPECT_FALSE(net->rewarded_loaded());
  EXPECT_FALSE(net->interstitial_on_screen());
}

}  // namespace
