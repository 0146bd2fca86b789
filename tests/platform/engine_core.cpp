// The engine rules the game relies on: frame order, delayed calls, routines, deferred
// destruction, scene switches and survivors, maths conventions and random ranges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/prefs_store.h"

using namespace eng;

namespace {

std::vector<std::string> journal;

struct Probe : Behaviour {
  std::string id = "p";
  void awake() override { journal.push_back(id + ".awake"); }
  void on_enable() override { journal.push_back(id + ".enable"); }
  void start() override { journal.push_back(id + ".start"); }
  void update() override { journal.push_back(id + ".update"); }
  void fixed_update() override { journal.push_back(id + ".fixed"); }
  void late_update() override { journal.push_back(id + ".late"); }
  void on_disable() override { journal.push_back(id + ".disable"); }
  void on_destroy() override { journal.push_back(id + ".destroy"); }
  void ping() { journal.push_back(id + ".ping"); }
  void pong() { journal.push_back(id + ".pong"); }
  void say(std::string s) { journal.push_back(id + "." + s); }
};

struct Fixture : ::testing::Test {
  Engine e;
  void SetUp() override {
    journal.clear();
    e.registry().add<Probe>("Probe").op("ping", &Probe::ping).op("pong", &Probe::pong).op("say", &Probe::say);
  }
  Probe& spawn(const std::string& id, GameObject* parent = nullptr) {
    GameObject& o = e.make_object(id, parent);
    Probe& p = o.add<Probe>();
    p.id = id;
    if (!parent) e.awaken(o);
    return p;
  }
  void step(double dt = 1.0 / 60) { e.frame(dt); }
  std::vector<std::string> take() { return std::exchange(journal, {}); }
};

using V = std::vector<std::string>;

TEST_F(Fixture, AwakeAtOnceStartBeforeFirstUpdateAndFrameOrder) {
  spawn("a");
  EXPECT_EQ(take(), (V{"a.awake", "a.enable"}));
  step(0.02);  // exactly one fixed step
  EXPECT_EQ(take(), (V{"a.start", "a.fixed", "a.update", "a.late"}));
  step(0.05);  // 0.07 of game time: fixed steps at 0.04 and 0.06
  EXPECT_EQ(take(), (V{"a.fixed", "a.fixed", "a.update", "a.late"}));
}

TEST_F(Fixture, FixedStepsCappedAndNoneAtTimeScaleZero) {
  spawn("a");
  step(0.0);
  take();
  e.set_time_scale(0);
  step(0.1);
  EXPECT_EQ(take(), (V{"a.update", "a.late"}));
  e.set_time_scale(1);
  step(10.0);  // capped at 1/3 s: 16 fixed steps at most
  auto j = take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "a.fixed"), 16);
}

struct Spawner : Behaviour {
  Engine* eng = nullptr;
  bool done = false;
  void update() override {
    if (done) return;
    done = true;
    GameObject& o = engine().make_object("child");
    auto& p = o.add<Probe>();
    p.id = "child";
    engine().awaken(o);
  }
};

TEST_F(Fixture, ObjectCreatedDuringUpdateGetsNoUpdateThatFrame) {
  GameObject& o = e.make_object("spawner");
  o.add<Spawner>();
  e.awaken(o);
  step(0.01);
  auto j = take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "child.update"), 0);
  EXPECT_EQ(std::count(j.begin(), j.end(), "child.start"), 1);
  step(0.01);
  j = take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "child.update"), 1);
}

TEST_F(Fixture, DelayedCallsRunInDueOrderTiesInCallOrder) {
  Probe& a = spawn("a");
  step(0.01);
  take();
  a.invoke("pong", 0.05);
  a.invoke("ping", 0.02);
  a.invoke("say", 0.05);  // same due time as pong, called later
  a.invoke("ping", -1);   // negative counts as 0: runs in the next delayed phase
  step(0.01);
  EXPECT_EQ(take(), (V{"a.fixed", "a.update", "a.ping", "a.late"}));
  step(0.01);
  step(0.01);
  auto j = take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "a.ping"), 1);
  step(0.03);
  j = take();
  auto pos_pong = std::find(j.begin(), j.end(), "a.pong");
  auto pos_say = std::find(j.begin(), j.end(), "a.");  // say() with no argument
  ASSERT_NE(pos_pong, j.end());
  ASSERT_NE(pos_say, j.end());
  EXPECT_LT(pos_pong, pos_say);
}

struct ZeroInvoker : Behaviour {
  bool fired = false;
  void update() override {
    if (!fired) invoke("mark", 0);
    fired = true;
  }
  void mark() { journal.push_back("mark"); }
};

TEST_F(Fixture, ZeroDelayFromUpdateRunsSameFrameAfterUpdate) {
  e.registry().add<ZeroInvoker>("ZeroInvoker").op("mark", &ZeroInvoker::mark);
  spawn("a");
  GameObject& o = e.make_object("z");
  o.add<ZeroInvoker>();
  e.awaken(o);
  take();
  step(0.001);
  auto j = take();
  auto mark = std::find(j.begin(), j.end(), "mark");
  auto upd = std::find(j.begin(), j.end(), "a.update");
  auto late = std::find(j.begin(), j.end(), "a.late");
  ASSERT_NE(mark, j.end());
  EXPECT_LT(upd, mark);
  EXPECT_LT(mark, late);
}

TEST_F(Fixture, CancelRemovesEveryCallOfThatNameOnThatBehaviourOnly) {
  Probe& a = spawn("a");
  Probe& b = spawn("b");
  for (int i = 0; i < 3; ++i) a.invoke("ping", 0.01 * i);
  a.invoke("pong", 0.01);
  b.invoke("ping", 0.01);
  EXPECT_TRUE(a.is_invoking("ping"));
  a.cancel_invoke("ping");
  EXPECT_FALSE(a.is_invoking("ping"));
  take();
  for (int i = 0; i < 5; ++i) step(0.02);
  auto j = take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "a.ping"), 0);
  EXPECT_EQ(std::count(j.begin(), j.end(), "a.pong"), 1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "b.ping"), 1);
}

TEST_F(Fixture, DelayedCallsSurviveHidingButDieWithTheObjectAndFreezeAtTimeScaleZero) {
  Probe& a = spawn("a");
  Probe& b = spawn("b");
  a.invoke("ping", 0.05);
  b.invoke("ping", 0.05);
  a.game_object().set_active(false);
  e.destroy(&b.game_object());
  e.set_time_scale(0);
  for (int i = 0; i < 5; ++i) step(0.05);
  auto j = take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "a.ping"), 0);
  e.set_time_scale(1);
  step(0.06);
  j = take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "a.ping"), 1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "b.ping"), 0);
}

struct Walker : Behaviour {
  std::vector<std::string>* log = &journal;
  Routine walk() {
    log->push_back("w0");
    co_await next_frame{};
    log->push_back("w1");
    co_await wait_seconds(0.1);
    log->push_back("w2");
    co_await end_of_frame{};
    log->push_back("w3");
  }
  Routine inner() {
    co_await wait_seconds(0.05);
    log->push_back("inner");
  }
  Routine outer() {
    co_await wait_routine{start_routine(inner())};
    log->push_back("outer");
  }
  void update() override { log->push_back("upd"); }
};

TEST_F(Fixture, RoutineStepsByWaitKind) {
  GameObject& o = e.make_object("w");
  Walker& w = o.add<Walker>();
  e.awaken(o);
  w.start_routine(w.walk());
  EXPECT_EQ(take(), (V{"w0"}));  // first step inside the start call
  step(0.01);
  EXPECT_EQ(take(), (V{"upd", "w1"}));  // next frame, delayed phase after update
  step(0.05);
  EXPECT_EQ(take(), (V{"upd"}));
  step(0.06);
  EXPECT_EQ(take(), (V{"upd", "w2", "w3"}));  // after the wait, then after drawing
  step(0.01);
  EXPECT_EQ(take(), (V{"upd"}));
}

TEST_F(Fixture, RoutineWaitsForAnotherRoutine) {
  GameObject& o = e.make_object("w");
  Walker& w = o.add<Walker>();
  e.awaken(o);
  step(0.01);
  w.start_routine(w.outer());
  take();
  for (int i = 0; i < 6; ++i) step(0.02);
  auto j = take();
  auto in = std::find(j.begin(), j.end(), "inner");
  auto out = std::find(j.begin(), j.end(), "outer");
  ASSERT_NE(in, j.end());
  ASSERT_NE(out, j.end());
  EXPECT_LT(in, out);
}

TEST_F(Fixture, RoutinesEndWithTheirHiddenOrDestroyedObject) {
  std::vector<std::string> hidden_log, doomed_log;
  GameObject& o = e.make_object("w");
  Walker& w = o.add<Walker>();
  w.log = &hidden_log;
  e.awaken(o);
  GameObject& o2 = e.make_object("w2");
  Walker& w2 = o2.add<Walker>();
  w2.log = &doomed_log;
  e.awaken(o2);
  w.start_routine(w.walk());
  w2.start_routine(w2.walk());
  o.set_active(false);
  e.destroy(&o2);
  step(0.01);  // the doomed object is usable until the end of this frame
  o.set_active(true);
  for (int i = 0; i < 20; ++i) step(0.05);
  EXPECT_EQ(std::count(hidden_log.begin(), hidden_log.end(), "w1"), 0);  // ended, not back when shown
  EXPECT_GT(std::count(hidden_log.begin(), hidden_log.end(), "upd"), 0);
  EXPECT_EQ(std::count(doomed_log.begin(), doomed_log.end(), "w2"), 0);
  // Starting one on a hidden object does nothing at all.
  hidden_log.clear();
  o.set_active(false);
  EXPECT_FALSE(w.start_routine(w.walk()));
  EXPECT_TRUE(hidden_log.empty());
}

struct SelfHider : Behaviour {
  Routine go() {
    co_await next_frame{};
    game_object().set_active(false);
    journal.push_back("after-hide");  // still runs: the frame ends at its next wait
    co_await next_frame{};
    journal.push_back("never");
  }
};

TEST_F(Fixture, RoutineThatHidesItsOwnObjectStopsAtItsNextWait) {
  GameObject& o = e.make_object("h");
  SelfHider& h = o.add<SelfHider>();
  e.awaken(o);
  h.start_routine(h.go());
  for (int i = 0; i < 4; ++i) step(0.02);
  EXPECT_EQ(take(), (V{"after-hide"}));
}

TEST_F(Fixture, DestructionIsDeferredAndTakesChildren) {
  Probe& a = spawn("a");
  spawn("kid", &a.game_object());
  step(0.0);
  take();
  Ref<GameObject> ref = a.game_object().ref();
  e.destroy(&a.game_object());
  EXPECT_TRUE(ref);                 // still usable for the rest of the frame
  EXPECT_EQ(e.find("a"), nullptr);  // but no longer found
  step(0.0);
  auto j = take();
  EXPECT_FALSE(ref);
  EXPECT_NE(std::find(j.begin(), j.end(), "a.destroy"), j.end());
  EXPECT_NE(std::find(j.begin(), j.end(), "kid.destroy"), j.end());
  auto dis = std::find(j.begin(), j.end(), "kid.disable");
  auto des = std::find(j.begin(), j.end(), "kid.destroy");
  EXPECT_LT(dis, des);
  EXPECT_EQ(e.find("kid"), nullptr);
}

// A destroy hook that destroys something else (a companion taking its effect with it):
// the other object gets its own hooks and leaves its parent, in the same step.
struct TakesAlong : Behaviour {
  GameObject* other = nullptr;
  void on_destroy() override {
    journal.push_back("takes.destroy");
    engine().destroy(other);
  }
};

TEST_F(Fixture, DestroyHookThatDestroysAnotherObject) {
  Probe& holder = spawn("holder");
  Probe& effect = spawn("effect", &holder.game_object());
  e.awaken(effect.game_object());
  GameObject& owner = e.make_object("owner");
  owner.add<TakesAlong>().other = &effect.game_object();
  e.awaken(owner);
  step(0.0);
  take();
  Ref<GameObject> gone = effect.game_object().ref();
  e.destroy(&owner);
  step(0.0);
  auto j = take();
  EXPECT_FALSE(gone);
  EXPECT_NE(std::find(j.begin(), j.end(), "effect.disable"), j.end());
  EXPECT_NE(std::find(j.begin(), j.end(), "effect.destroy"), j.end());
  EXPECT_TRUE(holder.game_object().transform.children().empty());
  step(0.0);  // the holder goes on updating without its child
  EXPECT_EQ(take(), (V{"holder.update", "holder.late"}));
}

TEST_F(Fixture, TimedDestroyWaitsItsDelay) {
  Probe& a = spawn("a");
  e.destroy(&a.game_object(), 0.1);
  step(0.05);
  EXPECT_NE(e.find("a"), nullptr);
  step(0.06);
  EXPECT_EQ(e.find("a"), nullptr);
}

TEST_F(Fixture, FindSeesActiveObjectsOnly) {
  Probe& a = spawn("a");
  a.game_object().tag = "Player";
  spawn("b").game_object().tag = "Player";
  EXPECT_EQ(e.find_all_with_tag("Player").size(), 2u);
  a.game_object().set_active(false);
  EXPECT_EQ(e.find("a"), nullptr);
  EXPECT_EQ(e.find_all_with_tag("Player").size(), 1u);
  EXPECT_TRUE(e.find_all_with_tag("nobody").empty());
}

TEST_F(Fixture, HidingDeliversDisableAndShowingEnableOnTheSubtree) {
  Probe& a = spawn("a");
  spawn("kid", &a.game_object());
  take();
  a.game_object().set_active(false);
  EXPECT_EQ(take(), (V{"a.disable", "kid.disable"}));
  EXPECT_FALSE(e.find("kid"));
  a.game_object().set_active(true);
  EXPECT_EQ(take(), (V{"a.enable", "kid.enable"}));
}

TEST_F(Fixture, SceneSwitchHappensNextFrameAndSurvivorsStay) {
  e.register_scene("one", [](Engine& en) {
    auto& p = en.make_object("one_obj").add<Probe>();
    p.id = "one";
  });
  e.register_scene("two", [](Engine& en) {
    auto& p = en.make_object("two_obj").add<Probe>();
    p.id = "two";
    auto& q = en.make_object("two_b").add<Probe>();
    q.id = "twob";
  });
  Probe& keep = spawn("keep");
  e.dont_destroy_on_load(keep.game_object());
  e.load_scene("one");
  EXPECT_EQ(e.find("one_obj"), nullptr);  // nothing changes during the call
  step(0.01);
  EXPECT_NE(e.find("one_obj"), nullptr);
  EXPECT_EQ(e.scene_name(), "one");
  take();
  e.load_scene("two");
  step(0.01);
  auto j = take();
  EXPECT_EQ(e.find("one_obj"), nullptr);
  EXPECT_NE(e.find("keep"), nullptr);
  // Every awake of the new scene before any start.
  auto last_awake = std::find(j.begin(), j.end(), "twob.awake");
  auto first_start = std::find(j.begin(), j.end(), "two.start");
  EXPECT_LT(last_awake, first_start);
  EXPECT_EQ(std::count(j.begin(), j.end(), "keep.awake"), 0);
  EXPECT_EQ(std::count(j.begin(), j.end(), "keep.start"), 0);
  // An unknown name changes nothing.
  e.load_scene("nowhere");
  step(0.01);
  EXPECT_EQ(e.scene_name(), "two");
}

TEST_F(Fixture, AsyncLoadReportsProgressAndIsDoneOnlyAfterTheSwitch) {
  e.register_scene("far", [](Engine& en) { en.make_object("far_obj"); });
  auto op = e.load_scene_async("far");
  EXPECT_FALSE(op->done);
  step(0.01);
  EXPECT_FALSE(op->done);
  EXPECT_GT(op->progress, 0.0f);
  EXPECT_EQ(e.find("far_obj"), nullptr);  // built but not live yet
  step(0.01);
  EXPECT_TRUE(op->done);
  EXPECT_NE(e.find("far_obj"), nullptr);
}

TEST_F(Fixture, FadeLoadCoversLoadsAndUncovers) {
  e.register_scene("next", [](Engine& en) { en.make_object("next_obj"); });
  e.fade_load("next", 0.3);
  step(0.1);
  EXPECT_TRUE(e.input_blocked());
  EXPECT_NEAR(e.fade_cover(), 1.0 / 3, 1e-3);
  for (int i = 0; i < 3; ++i) step(0.1);
  EXPECT_NE(e.find("next_obj"), nullptr);
  for (int i = 0; i < 4; ++i) step(0.1);
  EXPECT_FLOAT_EQ(e.fade_cover(), 0);
  EXPECT_FALSE(e.input_blocked());
}

struct Presser : InputModule {
  void sample(Engine&, InputState& s) override {
    s.pointer_down = true;
    s.pointer_held = true;
  }
};

TEST_F(Fixture, TheOldSceneHearsNoInputWhileAFadeCoversIt) {
  e.register_scene("next", [](Engine&) {});
  e.modules().input = std::make_unique<Presser>();
  step(0.01);
  EXPECT_TRUE(e.input().pointer_down);
  e.fade_load("next", 0.3);
  step(0.01);
  EXPECT_FALSE(e.input().pointer_down);
  EXPECT_FALSE(e.input().pointer_held);
  for (int i = 0; i < 5; ++i) step(0.1);  // covered, loaded, uncovering
  EXPECT_TRUE(e.input().pointer_down);
}

TEST_F(Fixture, SendMessageAndNamedRoutines) {
  Probe& a = spawn("a");
  take();
  EXPECT_TRUE(e.send_message(a.game_object(), "say", std::string("hello")));
  EXPECT_FALSE(e.send_message(a.game_object(), "unknown"));
  EXPECT_EQ(take(), (V{"a.hello"}));
}

// Step 12 as the services see it: each writes down its calls with the store's uncommitted
// keys at that moment; the first also changes a key, which the commit between the two passes
// must take.
struct Ticker : FrameService {
  std::string id;
  PrefsStore& store;
  Ticker(std::string i, PrefsStore& s) : id(std::move(i)), store(s) {}
  void end_of_frame(Engine& e) override {
    journal.push_back(id + ".end " + std::to_string(store.uncommitted_count()));
    if (id == "ads") store.set_int("frame", int(e.time().frame));
  }
  void after_commit(Engine&) override { journal.push_back(id + ".after " + std::to_string(store.uncommitted_count())); }
};
struct Drawer : RenderModule {
  void draw(Engine&) override { journal.push_back("draw"); }
};
struct Sound : AudioModule {
  void update(Engine&) override { journal.push_back("sound"); }
};

TEST_F(Fixture, FrameServicesRunOnceAFrameAfterTheSoundAroundTheCommitInTheOrderAdded) {
  auto store = PrefsStore::in_memory();
  e.services().prefs = store.get();
  e.modules().render = std::make_unique<Drawer>();
  e.modules().audio = std::make_unique<Sound>();
  Ticker ads("ads", *store), reminders("reminders", *store);
  e.add_service(ads);
  e.add_service(reminders);
  spawn("a");
  step(0);  // no fixed steps in these frames
  take();
  for (int f = 0; f < 2; ++f) {
    step(0);
    EXPECT_EQ(take(), (V{"a.update", "a.late", "draw", "sound", "ads.end 0", "reminders.end 1", "ads.after 0",
                         "reminders.after 0"}));
  }
  EXPECT_EQ(store->get_int("frame"), 3);
  EXPECT_EQ(e.find_service<Ticker>(), &ads);
}

TEST_F(Fixture, WithoutFrameServicesTheFrameRunsAndTheStoreStillCommits) {
  auto store = PrefsStore::in_memory();
  e.services().prefs = store.get();
  EXPECT_EQ(e.find_service<Ticker>(), nullptr);
  spawn("a");
  take();
  step(0);
  store->set_int("k", 1);
  step(0);
  EXPECT_EQ(take(), (V{"a.start", "a.update", "a.late", "a.update", "a.late"}));
  EXPECT_EQ(store->uncommitted_count(), 0u);
}

TEST(Maths, EulerOrderAndLookRotation) {
  // Positive yaw turns +Z toward +X; positive pitch turns +Z toward -Y.
  vec3 f = euler(0, 90, 0) * vec3(0, 0, 1);
  EXPECT_NEAR(f.x, 1, 1e-5);
  f = euler(90, 0, 0) * vec3(0, 0, 1);
  EXPECT_NEAR(f.y, -1, 1e-5);
  // Z is applied first: roll then yaw moves +X up before turning it.
  vec3 r = euler(0, 90, 90) * vec3(1, 0, 0);
  EXPECT_NEAR(r.y, 1, 1e-5);
  struct Case {
    vec3 deg;
  };
  for (Case c : {Case{{10, 20, 30}}, Case{{350, 100, 5}}, Case{{45, 270, 180}}}) {
    quat q = euler(c.deg);
    quat back = euler(euler_angles(q));
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4);
  }
  quat l = look_rotation(vec3(1, 0, 0));
  EXPECT_NEAR((l * vec3(0, 0, 1)).x, 1, 1e-5);
  EXPECT_NEAR((l * vec3(0, 1, 0)).y, 1, 1e-5);
  quat none = look_rotation(vec3(0));
  EXPECT_FLOAT_EQ(none.w, 1);
  EXPECT_FLOAT_EQ(lerp(0.0f, 10.0f, 2.0f), 10);
}

TEST(RandomRanges, FloatIncludesBothEndsIntExcludesUpper) {
  Random r(7);
  bool saw_low = false;
  for (int i = 0; i < 20000; ++i) {
    int v = r.range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    float f = r.range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    saw_low |= v == 0;
  }
  EXPECT_TRUE(saw_low);
  EXPECT_EQ(r.range(5, 5), 5);
  Random a(42), b(42);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}

}  // namespace
