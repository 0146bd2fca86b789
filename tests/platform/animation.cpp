// Animation: tracks applied to objects found by child paths, events sent once when
// playback crosses them (never to a destroyed or hidden object), controller states with
// bool parameters, transitions and exit times, and speed.
#include "platform/animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render_components.h"

using namespace eng;

namespace {

// Stands in for the game code that clip events call. It writes through out without a check, so out
// must be set before an event can fire; Anim::animated does that before it wakes the object.
// on_ping lets a test run its own code in the middle of event dispatch.
struct Probe : Behaviour {
  std::vector<std::string>* out = nullptr;
  std::function<void(Probe&)> on_ping;
  void ping() {
    // Logged before the hook runs, so a hook that destroys this object still leaves its line. The
    // frame number is what the event tests compare: with 0.1 s frames, "ping@5" means the event
    // fired at 0.5 s.
    out->push_back("ping@" + std::to_string(engine().time().frame));
    if (on_ping) on_ping(*this);
  }
  void say(std::string s) { out->push_back(s); }
};

AnimationClip clip(std::string name, float length, bool loop = false) {
  AnimationClip c;
  c.name = std::move(name);
  c.length = length;
  c.loop = loop;
  return c;
}

// Each test gets a fresh engine, so frame numbers start over and the first frame is 1. Probes
// write to the one log, which therefore also shows the order across several objects.
struct Anim : ::testing::Test {
  Engine e;
  std::vector<std::string> log;
  void SetUp() override {
    set_log_quiet(true);
    e.modules().animation = std::make_unique<AnimationSystem>();
    // Events name their operation by a string, so the Probe methods have to be registered under
    // "ping" and "say" before a clip can reach them.
    e.registry().add<Probe>("Probe").op("ping", &Probe::ping).op("say", &Probe::say);
  }
  // An object with an animator on a controller holding one state, and a probe.
  Animator& animated(GameObject& o, AnimationClip c) {
    auto ctl = std::make_shared<AnimatorController>();
    // Copied first because c is moved into the controller in the next call, and its name could not
    // be relied on after that.
    const std::string name = c.name;
    ctl->add_state(name, std::move(c));
    return animated(o, ctl);
  }
  Animator& animated(GameObject& o, std::shared_ptr<AnimatorController> ctl) {
    // The log pointer and the controller are both in place before awaken, so the animator is in
    // its starting state on return; BoolParametersSwitchStates reads "mot1" without running a
    // frame.
    o.add<Probe>().out = &log;
    Animator& a = o.add<Animator>();
    a.controller = std::move(ctl);
    e.awaken(o);
    return a;
  }
  void frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) e.frame(dt);
  }
};

using Lines = std::vector<std::string>;

// ---- events ----

struct EventCase {
  const char* name;
  float length;
  bool loop;
  float event_time;
  int frames;      // of 0.1 s
  Lines expected;  // frames in which it fired
};

// Anim is already a gtest Test, so only the parameter interface is added. TestWithParam would
// bring in a second Test base.
class Events : public Anim, public ::testing::WithParamInterface<EventCase> {};

TEST_P(Events, FireOnceWhenPlaybackCrossesThem) {
  const EventCase& c = GetParam();
  AnimationClip k = clip("k", c.length, c.loop);
  k.events.push_back({c.event_time, "ping", {}});
  animated(e.make_object("o"), k);
  frames(c.frames);
  EXPECT_EQ(log, c.expected);
}

// gtest finds this by argument lookup, so it must stay in the namespace of EventCase. Without it a
// failure would print the parameter's raw bytes.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

// Time 0 counts as crossed by the first frame, and a one-shot run for 2 s still sends its end
// event only once. In the 0.5 s loop the event at 0.2 falls at 0.2, 0.7 and 1.2 s, and 16 frames
// stop before 1.7. The names become test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Events,
    ::testing::Values(EventCase{"midway", 1, false, 0.5f, 20, {"ping@5"}},
                      EventCase{"at_the_start", 1, false, 0, 5, {"ping@1"}},
                      EventCase{"at_the_end_of_a_one_shot", 1, false, 1, 20, {"ping@10"}},
                      // Frames of 0.1 s over a 0.5 s loop: each cycle crosses 0.2 once.
                      EventCase{"every_cycle_of_a_loop", 0.5f, true, 0.2f, 16, {"ping@2", "ping@7", "ping@12"}},
                      EventCase{"loop_end_once_per_cycle", 0.5f, true, 0.5f, 11, {"ping@5", "ping@10"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Anim, EventArgumentReachesTheOperation) {
  AnimationClip k = clip("k", 1);
  k.events.push_back({0.1f, "say", std::string("hello")});
  animated(e.make_object("o"), k);
  frames(3);
  EXPECT_EQ(log, (Lines{"hello"}));
}

// All three objects play the same clip from the same frame. By 0.3 s one is destroyed and one
// hidden, so only "dying" is left when playback reaches 0.5 s. Its 10 s delay runs well past the
// 1.3 s that this test lasts.
TEST_F(Anim, NoEventAfterTheObjectIsDestroyedOrHidden) {
  AnimationClip k = clip("k", 1);
  k.events.push_back({0.5f, "ping", {}});
  GameObject& gone = e.make_object("gone");
  animated(gone, k);
  GameObject& hidden = e.make_object("hidden");
  animated(hidden, k);
  GameObject& dying = e.make_object("dying");  // destroy requested, not yet carried out
  animated(dying, k);
  frames(2);
  e.destroy(&gone);
  hidden.set_active(false);
  frames(1);
  e.destroy(&dying, 10);  // a timed destroy keeps it alive: it still pings
  frames(10);
  EXPECT_EQ(log, (Lines{"ping@5"}));
}

TEST_F(Anim, AnEventThatDestroysItsObjectStopsTheRestOfTheFrame) {
  AnimationClip k = clip("k", 1);
  // Frame 4 moves playback from 0.3 to 0.4 s and so crosses both events. The hook destroys the
  // object during the first, and the second has to be dropped even though it was already due.
  k.events.push_back({0.31f, "ping", {}});
  k.events.push_back({0.35f, "ping", {}});  // crossed in the same frame
  GameObject& o = e.make_object("o");
  animated(o, k);
  o.get<Probe>()->on_ping = [this](Probe& p) { e.destroy(&p.obj()); };
  frames(10);
  EXPECT_EQ(log, (Lines{"ping@4"}));
}

// ---- states and parameters ----

// The states the game's creatures and panels use, as content would declare them.
std::shared_ptr<AnimatorController> game_controller() {
  auto ctl = std::make_shared<AnimatorController>();
  // rfind with position 0 can match only at the front, so just the "mot" states loop; the others
  // play once and can finish.
  for (const char* n : {"mot1", "mot2", "mot3", "close", "get", "out", "ko_jp", "abare", "end", "men"})
    ctl->add_state(n, clip(n, 1, std::string(n).rfind("mot", 0) == 0));
  for (int i = 0; i <= 8; ++i)
    ctl->add_state("kura_c" + std::to_string(i), clip("kura_c" + std::to_string(i), 1, true));
  ctl->default_state = "mot1";
  // The arguments are source, target, parameter, the value it must have, and whether to wait for
  // the clip's end. "*" as source means any state.
  ctl->add_transition("mot1", "mot2", "mot2", true);
  ctl->add_transition("mot2", "mot1", "mot2", false);
  ctl->add_transition("mot1", "mot3", "mot3", true);
  ctl->add_transition("*", "abare", "abare", true);
  ctl->add_transition("abare", "mot1", "abare", false, true);  // only once the clip is done
  // An empty parameter name sets no condition, so reaching the end of "close" is enough to move
  // on.
  ctl->add_transition("close", "end", "", true, true);
  return ctl;
}

TEST_F(Anim, BoolParametersSwitchStates) {
  Animator& a = animated(e.make_object("kai"), game_controller());
  EXPECT_EQ(a.current_state(), "mot1");

  struct Step {
    const char* param;
    bool value;
    int frames;
    const char* state;
  };
  // The steps build on each other, since parameters keep their values. In the third, mot3 is still
  // true when mot1 returns, yet that frame takes only one transition; the fourth clears mot3
  // before mot1 can leave for it. "abare" is a 1 s clip: six frames after it was entered it is
  // still playing, and seven more carry it past its end.
  const Step script[] = {
      {"mot2", true, 1, "mot2"},                                  // mot1 → mot2
      {"mot3", true, 1, "mot2"},                                  // no mot2 → mot3 transition
      {"mot2", false, 1, "mot1"},                                 // back
      {"mot3", false, 1, "mot1"},   {"abare", true, 1, "abare"},  // from any state
      {"abare", true, 3, "abare"},                                // an any-state transition does not restart its target
      {"abare", false, 3, "abare"},                               // waits for the clip's end (exit time)
      {"abare", false, 7, "mot1"},
  };
  for (const Step& s : script) {
    a.set_bool(s.param, s.value);
    EXPECT_EQ(a.get_bool(s.param), s.value);
    frames(s.frames);
    EXPECT_EQ(a.current_state(), s.state) << "after " << s.param << "=" << s.value;
  }
  EXPECT_FALSE(a.get_bool("unknown"));
}

TEST_F(Anim, AnyStateTransitionLeavesTheStateRunning) {
  Animator& a = animated(e.make_object("kai"), game_controller());
  a.set_bool("abare", true);
  frames(1);
  // Taken after the frame that entered "abare". The parameter stays true in the next two frames,
  // so the transition's condition still holds while the time must keep growing.
  const float n = a.normalized_time();
  frames(2);
  EXPECT_GT(a.normalized_time(), n);  // not restarted each frame
}

TEST_F(Anim, PlayRestartsAStateAndExitTimeFollowsTheClip) {
  Animator& a = animated(e.make_object("panel"), game_controller());
  a.play("close");
  EXPECT_TRUE(a.is_playing("close"));
  frames(5);
  EXPECT_NEAR(a.normalized_time(), 0.5f, 1e-4f);
  // Playing the current state again rewinds it at once, without waiting for a frame.
  a.play("close");
  EXPECT_EQ(a.normalized_time(), 0);
  frames(10);
  EXPECT_TRUE(a.finished());
  EXPECT_EQ(a.current_state(), "close");
  // The frame that reaches the clip's end only finishes it; the exit-time transition is taken in
  // the following one.
  frames(1);
  EXPECT_EQ(a.current_state(), "end");
  a.play("no_such_state");  // logged, nothing changes
  EXPECT_EQ(a.current_state(), "end");
}

TEST_F(Anim, DefaultStateAndParametersComeBackWhenTheObjectShows) {
  GameObject& o = e.make_object("kai");
  Animator& a = animated(o, game_controller());
  a.set_bool("mot2", true);
  frames(1);
  ASSERT_EQ(a.current_state(), "mot2");
  o.set_active(false);
  frames(3);  // hidden: not advanced
  o.set_active(true);
  // Checked before another frame runs, so the reset belongs to hiding and showing the object. Code
  // that relies on a parameter must set it again after the object reappears.
  EXPECT_EQ(a.current_state(), "mot1");
  EXPECT_FALSE(a.get_bool("mot2"));
}

TEST_F(Anim, SpeedScalesPlayback) {
  struct SpeedCase {
    float animator, state;
    float expected;  // normalized time after 0.2 s of a 1 s clip
  };
  // The two speeds multiply: 0.2 s at 2 x 1.5 gives 0.6 of the 1 s clip. An animator speed of 0
  // freezes playback.
  for (SpeedCase c : {SpeedCase{1, 1, 0.2f}, SpeedCase{2, 1, 0.4f}, SpeedCase{0.5f, 1, 0.1f}, SpeedCase{2, 1.5f, 0.6f},
                      SpeedCase{0, 1, 0}}) {
    auto ctl = std::make_shared<AnimatorController>();
    ctl->add_state("s", clip("s", 1), c.state);
    GameObject& o = e.make_object("o");
    Animator& a = animated(o, ctl);
    a.speed = c.animator;
    frames(2);
    EXPECT_NEAR(a.normalized_time(), c.expected, 1e-4f) << c.animator << " x " << c.state;
    e.destroy(&o);
  }
}

TEST_F(Anim, TimeScaleSlowsAnimationsToo) {
  AnimationClip k = clip("k", 1);
  k.events.push_back({0.5f, "ping", {}});
  Animator& a = animated(e.make_object("o"), k);
  e.set_time_scale(0.5f);
  // Five frames of 0.1 s at half scale add up to 0.25 s, short of the event that would have fired
  // in the fifth frame at full speed.
  frames(5);
  EXPECT_NEAR(a.normalized_time(), 0.25f, 1e-4f);
  EXPECT_TRUE(log.empty());
}

TEST_F(Anim, ASharedControllerMayGrowWhileItsAnimatorsPlay) {
  auto ctl = std::make_shared<AnimatorController>();
  AnimationClip k = clip("k", 1);
  k.events.push_back({0.5f, "ping", {}});
  ctl->add_state("k", k);
  Animator& a = animated(e.make_object("o"), ctl);
  frames(2);
  // An animator must not hold a pointer or reference to its state across this growth. Playback
  // goes on to 0.6 s and the event at 0.5 still fires once.
  for (int i = 0; i < 100; ++i) ctl->add_state("extra" + std::to_string(i), clip("x", 1));  // reallocates
  frames(4);
  EXPECT_EQ(a.current_state(), "k");
  EXPECT_NEAR(a.normalized_time(), 0.6f, 1e-4f);
  EXPECT_EQ(log, (Lines{"ping@5"}));
}

// ---- tracks ----

TEST_F(Anim, TransformTracksFollowChildPathsAndInterpolate) {
  GameObject& root = e.make_object("root");
  GameObject& arm = e.make_object("arm", &root);
  GameObject& hand = e.make_object("hand", &arm);
  // At 0.4 s the hand is at 2 x 0.4 = 0.8 and the arm has turned 90 x 0.4 = 36 degrees. The scale
  // is 0.8 of the way to its key at 0.5 s, so 1 + 2 x 0.8 = 2.6. The empty path means the animated
  // object itself.
  AnimationClip k = clip("k", 1);
  k.tracks.push_back(Track::position("arm/hand", {{0, vec3(0)}, {1, vec3(2, 0, 0)}}));
  k.tracks.push_back(Track::rotation("arm", {{0, vec3(0)}, {1, vec3(0, 90, 0)}}));
  k.tracks.push_back(Track::scale("", {{0, vec3(1)}, {0.5f, vec3(3)}}));
  k.tracks.push_back(Track::position("arm", {{0, vec3(0)}, {0.5f, vec3(0, 5, 0)}}, true));  // stepped
  k.tracks.push_back(Track::position("arm/missing", {{0, vec3(9)}}));                       // ignored
  animated(root, k);
  frames(4);  // t = 0.4
  EXPECT_NEAR(hand.transform.local_position.x, 0.8f, 1e-4f);
  const vec3 ang = arm.transform.local_euler_angles();
  EXPECT_NEAR(ang.y, 36, 1e-2f);
  EXPECT_NEAR(root.transform.local_scale.x, 1 + 2 * 0.8f, 1e-4f);
  EXPECT_EQ(arm.transform.local_position, vec3(0));  // still the first key
  frames(2);                                         // t = 0.6
  EXPECT_EQ(arm.transform.local_position, vec3(0, 5, 0));
  EXPECT_NEAR(root.transform.local_scale.x, 3, 1e-5f);  // held after the last key
}

TEST_F(Anim, ColourTracksReachEveryKindOfTarget) {
  GameObject& root = e.make_object("root");
  GameObject& mesh = e.make_object("mesh", &root);
  MeshRenderer& mr = mesh.add<MeshRenderer>();
  GameObject& text = e.make_object("text", &root);
  TextMesh& tm = text.add<TextMesh>();
  GameObject& widget = e.make_object("widget", &root);
  vec4 widget_color(0);
  // The getter and setter let a track drive a colour kept outside any component, here a local
  // variable.
  widget.add<ColorTarget>([&] { return widget_color; }, [&](vec4 c) { widget_color = c; });
  struct Hooked : Component {
    vec4 tint{0};
  };
  GameObject& hooked = e.make_object("hooked", &root);
  hooked.add<Hooked>();
  // A hook opens up a component type the animation code does not know. It returns the address of
  // the colour to write, or null for an object without that component.
  add_color_hook([](GameObject& o) -> vec4* {
    auto* h = o.get<Hooked>();
    return h ? &h->tint : nullptr;
  });

  AnimationClip k = clip("k", 1);
  for (const char* path : {"mesh", "text", "widget", "hooked"})
    k.tracks.push_back(Track::color(path, {{0, vec4(1, 0, 0, 1)}, {1, vec4(0, 0, 1, 0)}}));
  animated(root, k);
  frames(5);
  // Halfway between the two keys. The widget and hooked colours start at zero, so they match only
  // if the track really wrote to them.
  const vec4 half(0.5f, 0, 0.5f, 0.5f);
  for (vec4 got : {mr.color, tm.color, widget_color, hooked.get<Hooked>()->tint}) {
    EXPECT_NEAR(got.r, half.r, 1e-4f);
    EXPECT_NEAR(got.b, half.b, 1e-4f);
    EXPECT_NEAR(got.a, half.a, 1e-4f);
  }
}

TEST_F(Anim, ActiveTracksShowAndHideInSteps) {
  GameObject& root = e.make_object("root");
  GameObject& flash = e.make_object("flash", &root);
  AnimationClip k = clip("k", 1);
  // The animator sits on root, so it keeps running while flash is hidden and can show it again at
  // 0.5 s. The key at time 0 already hides flash in the first frame.
  k.tracks.push_back(Track::active("flash", {{0, false}, {0.5f, true}, {0.8f, false}}));
  animated(root, k);
  frames(1);
  EXPECT_FALSE(flash.active_self());
  frames(4);  // 0.5
  EXPECT_TRUE(flash.active_self());
  frames(3);  // 0.8
  EXPECT_FALSE(flash.active_self());
}

TEST_F(Anim, HidingItsOwnObjectStopsTheAnimator) {
  GameObject& o = e.make_object("o");
  AnimationClip k = clip("k", 1);
  // The pose is applied before events are sent, so at 0.3 s the object is already hidden when its
  // ping comes due.
  k.tracks.push_back(Track::active("", {{0, true}, {0.3f, false}}));
  k.events.push_back({0.3f, "ping", {}});  // same instant as the hide: never sent
  Animator& a = animated(o, k);
  frames(5);
  EXPECT_FALSE(o.active_self());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(a.current_state(), "k");
}

TEST_F(Anim, LoopingClipWrapsItsPose) {
  GameObject& o = e.make_object("o");
  AnimationClip k = clip("k", 1, true);
  k.tracks.push_back(Track::position("", {{0, vec3(0)}, {1, vec3(10, 0, 0)}}));
  Animator& a = animated(o, k);
  frames(13);  // 1.3 s
  // The pose uses the time within the cycle, 0.3 s, giving 10 x 0.3 = 3. normalized_time keeps
  // counting whole cycles, and a looping clip does not finish.
  EXPECT_NEAR(o.transform.local_position.x, 3, 1e-3f);
  EXPECT_NEAR(a.normalized_time(), 1.3f, 1e-4f);
  EXPECT_FALSE(a.finished());
}

}  // namespace
