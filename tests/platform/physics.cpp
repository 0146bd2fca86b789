// The physics layer on real Bullet: our per-step velocity formula, trigger and collision
// callbacks per collider pair, rebuilds on a trigger switch, hidden and destroyed
// colliders, ray casts and the pose hand-over between objects and bodies.
#include "platform/physics.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"

using namespace eng;

namespace {

// Runs the physics layer inside a real Engine and checks what it writes back to objects and which
// callbacks it sends. The Physics fixture installs a PhysicsWorld, builds balls, walls and zones
// with a Listener on each, and moves time on by whole fixed steps. Listeners write a line per
// callback into one shared log, which the tests drain between phases, so each check sees just the
// events since the last one. Expected numbers are worked out by hand from the step length,
// gravity, drag and the shapes' sizes.
constexpr float h = 0.02f;
// Expected values are built from h and g, while steps() advances by Time::fixed_delta; h has to
// equal that delta or the formulas stop matching.
constexpr float g = 9.81f;

struct Listener : Behaviour {
  // Points at the fixture's log and must be set before the first callback, which listen() takes
  // care of.
  std::vector<std::string>* out = nullptr;
  std::vector<Collision> hits;
  std::function<void(Listener&, Collider&)> on_enter;
  void on_trigger_enter(Collider& c) override {
    // The line is logged before the hook runs, so it stands even when the hook hides or destroys
    // the other object.
    out->push_back(obj().name + " enter " + c.game_object().name);
    if (on_enter) on_enter(*this, c);
  }
  void on_trigger_exit(Collider& c) override { out->push_back(obj().name + " exit " + c.game_object().name); }
  void on_collision_enter(const Collision& c) override {
    out->push_back(obj().name + " hit " + c.collider->game_object().name);
    // Keeps the whole Collision, so that tests can look at its contacts, normal and relative
    // velocity later.
    hits.push_back(c);
  }
};

struct Physics : ::testing::Test {
  Engine e;
  // Borrowed from the engine's module, which owns the world; it is valid only while that module is
  // in place.
  PhysicsWorld* world = nullptr;
  std::vector<std::string> log;

  void SetUp() override {
    set_log_quiet(true);
    // The world is installed before a test makes its first object, so colliders and bodies find it
    // when they wake.
    e.modules().physics = std::make_unique<PhysicsWorld>();
    world = PhysicsWorld::of(e);
  }
  GameObject& object(const std::string& name, vec3 pos, GameObject* parent = nullptr) {
    GameObject& o = e.make_object(name, parent);
    o.transform.local_position = pos;
    return o;
  }
  Listener& listen(GameObject& o) {
    Listener& l = o.add<Listener>();
    l.out = &log;
    return l;
  }
  // A woken sphere body (gravity off unless asked).
  Rigidbody& ball(const std::string& name, vec3 pos, float radius = 0.5f, bool gravity = false) {
    GameObject& o = object(name, pos);
    o.add<SphereCollider>(radius);
    Rigidbody& rb = o.add<Rigidbody>();
    rb.use_gravity = gravity;
    listen(o);
    // Shape, body and listener are all in place before the object wakes. Changes a test makes to
    // the returned body still come ahead of its first step.
    e.awaken(o);
    return rb;
  }
  // No Rigidbody is added, so the result is static: it can stop bodies but is not moved by them.
  GameObject& wall(const std::string& name, vec3 pos, vec3 size, bool trigger = false) {
    GameObject& o = object(name, pos);
    o.add<BoxCollider>(size).is_trigger = trigger;
    listen(o);
    e.awaken(o);
    return o;
  }
  // A trigger sphere without a body of its own; it reports overlaps and does not push.
  GameObject& zone(const std::string& name, vec3 pos, float radius) {
    GameObject& o = object(name, pos);
    o.add<SphereCollider>(radius).is_trigger = true;
    listen(o);
    e.awaken(o);
    return o;
  }
  void steps(int n = 1) {
    for (int i = 0; i < n; ++i) e.frame(Time::fixed_delta);  // exactly one fixed step each
  }
  // Hands over the log and leaves it empty, so the next check starts from nothing.
  std::vector<std::string> take() { return std::exchange(log, {}); }
  // For checks where the order between pairs is not part of the rule; take() keeps the order where
  // it is.
  std::vector<std::string> take_sorted() {
    auto v = take();
    std::sort(v.begin(), v.end());
    return v;
  }
};

using Lines = std::vector<std::string>;

// ---- the velocity formula ----

struct LinearCase {
  const char* name;
  float mass, drag;
  bool gravity;
  vec3 start_velocity;
  vec3 push;
  // Decides whether mass and step length count. A push of 10 on mass 2 gives 0.1 as a force (10 ·
  // 0.02 / 2), 0.2 as an acceleration, 5 as an impulse and 10 as a velocity change.
  ForceMode mode;
  vec3 expected_velocity;  // after one step
};
// The case's name, so the listed test names stay the same from build to build.
void PrintTo(const LinearCase& c, std::ostream* os) { *os << c.name; }

class LinearFormula : public Physics, public ::testing::WithParamInterface<LinearCase> {};

// The rule for one step is v = (v + push + gravity · h) · max(0, 1 - drag · h), with the push
// scaled by its mode. Gravity comes before drag: starting at 1 upward with drag 3 gives (1 -
// 0.1962) · 0.94 = 0.7556. With drag 100 the factor would be -1, and the floor at zero stops the
// body instead of reversing it.
TEST_P(LinearFormula, OneStepMatchesTheRule) {
  const LinearCase& c = GetParam();
  Rigidbody& rb = ball("b", vec3(0));
  rb.mass = c.mass;
  rb.drag = c.drag;
  rb.use_gravity = c.gravity;
  rb.set_velocity(c.start_velocity);
  EXPECT_EQ(rb.velocity(), c.start_velocity);  // at once
  // The push is only queued here; the next step adds it to the velocity.
  rb.add_force(c.push, c.mode);
  steps();
  const vec3 v = rb.velocity();
  EXPECT_NEAR(v.x, c.expected_velocity.x, 1e-5f);
  EXPECT_NEAR(v.y, c.expected_velocity.y, 1e-5f);
  EXPECT_NEAR(v.z, c.expected_velocity.z, 1e-5f);
  // Contacts none, so x += v·h with the new velocity.
  const vec3 p = rb.position();
  EXPECT_NEAR(p.x, c.expected_velocity.x * h, 1e-5f);
  EXPECT_NEAR(p.y, c.expected_velocity.y * h, 1e-5f);
  EXPECT_NEAR(p.z, c.expected_velocity.z * h, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinearFormula,
    ::testing::Values(
        LinearCase{"gravity", 1, 0, true, vec3(0), vec3(0), ForceMode::force, vec3(0, -g* h, 0)},
        LinearCase{"drag_on_set_velocity", 1, 2, false, vec3(5, 0, 0), vec3(0), ForceMode::force,
                   vec3(5 * (1 - 2 * h), 0, 0)},
        LinearCase{"drag_after_gravity", 1, 3, true, vec3(0, 1, 0), vec3(0), ForceMode::force,
                   vec3(0, (1 - g * h) * (1 - 3 * h), 0)},
        LinearCase{"drag_floors_at_zero", 1, 100, false, vec3(4, 0, 0), vec3(0), ForceMode::force, vec3(0)},
        LinearCase{"force", 2, 0, false, vec3(0), vec3(10, 0, 0), ForceMode::force, vec3(10 * h / 2, 0, 0)},
        LinearCase{"acceleration", 2, 0, false, vec3(0), vec3(10, 0, 0), ForceMode::acceleration, vec3(10 * h, 0, 0)},
        LinearCase{"impulse", 2, 0, false, vec3(0), vec3(0, 0, 10), ForceMode::impulse, vec3(0, 0, 5)},
        LinearCase{"velocity_change", 2, 0, false, vec3(0), vec3(0, 0, 10), ForceMode::velocity_change, vec3(0, 0, 10)},
        LinearCase{"velocity_change_then_gravity_and_drag", 1, 1, true, vec3(0), vec3(0, 3, 0),
                   ForceMode::velocity_change, vec3(0, (3 - g * h) * (1 - h), 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics, ForcesLastOneStepAndDragCompoundsPerStep) {
  Rigidbody& rb = ball("b", vec3(0));
  rb.drag = 0.5f;
  rb.add_force(vec3(0, 0, 50));  // one step only
  steps();
  // 50 · 0.02 = 1, and drag in the same step leaves 0.99.
  const float v1 = 50 * h * (1 - 0.5f * h);
  EXPECT_NEAR(rb.velocity().z, v1, 1e-5f);
  steps(10);
  // With the force used up, only drag acts: ten more factors of 0.99 bring 0.99 down to about
  // 0.895. A force that lasted would make the speed grow instead.
  EXPECT_NEAR(rb.velocity().z, v1 * std::pow(1 - 0.5f * h, 10.0f), 1e-4f);
}

TEST_F(Physics, TorqueUsesTheSphereInertiaAngularDragAndTheSpeedCap) {
  Rigidbody& rb = ball("b", vec3(0), 0.5f);
  steps();  // built: inertia known
  // A solid sphere has 2/5 · m · r²; with mass 1 and radius 0.5 that is 0.1.
  EXPECT_NEAR(rb.inertia().x, 0.4f * 1 * 0.25f, 1e-6f);
  rb.add_torque(vec3(0, 1, 0));  // Δω = τ·h / I
  steps();
  // 1 / 0.1 · 0.02 = 0.2 rad/s, then the angular drag of 0.05 takes off a thousandth.
  EXPECT_NEAR(rb.angular_velocity().y, (1 / 0.1f) * h * (1 - 0.05f * h), 1e-4f);

  rb.add_torque(vec3(0, 0, 100), ForceMode::velocity_change);
  steps();
  // The cap of 7 rad/s comes after drag. Capping first would leave 7 · 0.999 = 6.993, outside the
  // tolerance.
  EXPECT_NEAR(glm::length(rb.angular_velocity()), 7.0f, 1e-4f);
}

TEST_F(Physics, FrozenRotationIgnoresTorque) {
  Rigidbody& rb = ball("b", vec3(0));
  rb.freeze_rotation = true;
  rb.add_torque(vec3(3, 4, 5), ForceMode::velocity_change);
  steps(5);
  EXPECT_EQ(rb.angular_velocity(), vec3(0));
  // quat takes w first, so this is the identity; a dot product of 1 means the body has not turned
  // at all.
  EXPECT_NEAR(glm::dot(rb.rotation(), quat(1, 0, 0, 0)), 1.0f, 1e-6f);
}

TEST_F(Physics, SpinningBodyWritesItsRotationBack) {
  Rigidbody& rb = ball("b", vec3(0));
  // Without this the spin would slow down and the angle would fall short of 1 radian.
  rb.angular_drag = 0;
  rb.set_angular_velocity(vec3(0, 2, 0));
  steps(25);  // 0.5 s at 2 rad/s
  const vec3 f = rb.game_object().transform.forward();
  // The yaw of the forward axis, measured from +Z toward +X, as written back to the object's
  // transform.
  EXPECT_NEAR(std::atan2(f.x, f.z), 1.0f, 1e-3f);
}

// ---- collisions ----

TEST_F(Physics, FallingBallHitsTheFloorOnceBothSidesHearItAndItRests) {
  // The box is 1 high and centred at -0.5, which puts its top face at y = 0. The ball therefore
  // falls 1.5 before it touches.
  wall("floor", vec3(0, -0.5f, 0), vec3(10, 1, 10));
  Rigidbody& rb = ball("ball", vec3(0, 2, 0), 0.5f, true);
  // Stops at the step that logs the first contact, so the log holds that step's callbacks only;
  // the limit of 100 ends the loop if no hit comes.
  for (int i = 0; i < 100 && log.empty(); ++i) steps();
  // The older collider hears first.
  EXPECT_EQ(take(), (Lines{"floor hit ball", "ball hit floor"}));

  Listener& on_ball = *rb.game_object().get<Listener>();
  ASSERT_EQ(on_ball.hits.size(), 1u);
  const Collision& c = on_ball.hits[0];
  EXPECT_EQ(c.game_object->name, "floor");
  // Null because the floor has no body; the floor's own report below carries the ball's body.
  EXPECT_EQ(c.rigidbody, nullptr);
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_NEAR(c.contacts[0].normal.y, 1, 1e-3f);  // from the floor toward the ball
  EXPECT_NEAR(c.contacts[0].point.y, 0, 0.05f);
  // Other minus receiver: the floor comes up at the ball at the ~5.4 m/s it fell with.
  EXPECT_GT(c.relative_velocity.y, 4.5f);
  EXPECT_LT(c.relative_velocity.y, 6.5f);
  Listener& on_floor = *e.find("floor")->get<Listener>();
  ASSERT_EQ(on_floor.hits.size(), 1u);
  EXPECT_EQ(on_floor.hits[0].rigidbody, &rb);
  // Each side gets the contact from its own point of view, so the normal and the relative velocity
  // change sign between the two reports.
  EXPECT_NEAR(on_floor.hits[0].contacts[0].normal.y, -1, 1e-3f);
  EXPECT_NEAR(on_floor.hits[0].relative_velocity.y, -c.relative_velocity.y, 1e-5f);

  steps(100);  // resting: no new enter
  EXPECT_TRUE(take().empty());
  EXPECT_NEAR(rb.position().y, 0.5f, 0.02f);
  EXPECT_NEAR(rb.velocity().y, 0, 0.05f);
}

TEST_F(Physics, TwoBallsCollideAndPushApart) {
  Rigidbody& a = ball("a", vec3(-1, 0, 0));
  Rigidbody& b = ball("b", vec3(1, 0, 0));
  a.set_velocity(vec3(5, 0, 0));
  b.set_velocity(vec3(-5, 0, 0));
  // The surfaces are 1 apart and close at 10 m/s, 0.2 per step, so contact comes after about five
  // steps, well inside the limit.
  for (int i = 0; i < 20 && log.empty(); ++i) steps();
  EXPECT_EQ(take(), (Lines{"a hit b", "b hit a"}));
  const Collision& on_a = a.game_object().get<Listener>()->hits.at(0);
  EXPECT_EQ(on_a.rigidbody, &b);
  EXPECT_NEAR(on_a.contacts.at(0).normal.x, -1, 1e-3f);  // from b toward a
  // Other minus receiver: -5 - 5 = -10. The report carries the velocities from before the impact
  // was resolved.
  EXPECT_NEAR(on_a.relative_velocity.x, -10, 1e-3f);
  steps(5);
  // Two radii of 0.5 mean the centres must end at least 1 apart, less a small allowance for
  // leftover overlap.
  EXPECT_GE(b.position().x - a.position().x, 1.0f - 0.02f);  // no longer overlapping
}

TEST_F(Physics, StaticAndKinematicPairsDoNotCollideButKinematicPushesBodies) {
  wall("floor", vec3(0, -0.5f, 0), vec3(10, 1, 10));
  Rigidbody& k = ball("kin", vec3(0, 0.5f, 0));
  k.is_kinematic = true;
  k.use_gravity = true;  // kinematic bodies ignore it
  steps(10);
  // The ball touches the floor exactly, yet nothing is reported: neither side is a body that
  // contacts can move.
  EXPECT_TRUE(take().empty());
  EXPECT_NEAR(k.position().y, 0.5f, 1e-6f);

  Rigidbody& d = ball("dyn", vec3(1.2f, 0.5f, 0));
  for (int i = 1; i <= 20; ++i) {
    // A new target for every step moves the body 0.05 at a time, so it sweeps up to the other ball
    // and pushes it rather than jumping into it.
    k.move_position(vec3(0.05f * float(i), 0.5f, 0));
    steps();
  }
  EXPECT_NEAR(k.position().x, 1.0f, 1e-5f);
  EXPECT_GT(d.position().x, 1.2f + 0.5f);  // shoved along
  // The log is searched, not compared whole, because the dynamic ball also starts out touching the
  // floor and may report that as well.
  const Lines got = take();
  EXPECT_NE(std::find(got.begin(), got.end(), "kin hit dyn"), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "dyn hit kin"), got.end());
  EXPECT_EQ(std::find(got.begin(), got.end(), "kin hit floor"), got.end());
}

TEST_F(Physics, SlidingBoxLosesSpeedToFrictionOfPointSix) {
  wall("floor", vec3(0, -0.5f, 0), vec3(40, 1, 40));
  GameObject& o = object("crate", vec3(0, 0.5f, 0));
  o.add<BoxCollider>(vec3(1));
  Rigidbody& rb = o.add<Rigidbody>();
  // Keeps friction at the crate's base from tipping it, so the speed lost comes from sliding
  // alone.
  rb.freeze_rotation = true;
  e.awaken(o);
  // Lets contact with the floor build up first, so friction acts from the first sliding step.
  steps(10);  // settle
  rb.set_velocity(vec3(4, 0, 0));
  steps(25);  // 0.5 s: μ·g·t = 0.6 · 9.81 · 0.5 ≈ 2.94 lost (a 0.36 product would lose 1.77)
  // 4 - 2.943 leaves about 1.06 m/s.
  EXPECT_NEAR(rb.velocity().x, 4 - 0.6f * g * 0.5f, 0.25f);
  EXPECT_NEAR(rb.position().y, 0.5f, 0.02f);  // no bounce, resting on the floor
}

// ---- triggers ----

TEST_F(Physics, TriggerEnterAndExitPerColliderPair) {
  GameObject& z = zone("zone", vec3(0), 2);
  // One body with two child colliders. Pairs are tracked per collider, so its object hears twice
  // when both parts cross the zone's edge together.
  GameObject& body = object("body", vec3(10, 0, 0));
  body.add<Rigidbody>().use_gravity = false;
  listen(body);
  GameObject& left = object("left", vec3(-0.5f, 0, 0), &body);
  left.add<SphereCollider>(0.25f);
  listen(left);
  GameObject& right = object("right", vec3(0.5f, 0, 0), &body);
  right.add<SphereCollider>(0.25f);
  listen(right);
  e.awaken(body);
  steps();
  EXPECT_TRUE(take().empty());

  // Moves the parent alone; both parts come along and land inside the zone, whose radius is 2.
  body.transform.set_position(vec3(0));
  steps();
  // Each part: the zone, the part itself and the body's object hear of it.
  Lines got = take_sorted();
  EXPECT_EQ(got, (Lines{"body enter zone", "body enter zone", "left enter zone", "right enter zone", "zone enter left",
                        "zone enter right"}));
  steps(3);
  EXPECT_TRUE(take().empty());

  // At x = 5 with radius 0.25 this part is well outside, while the left one stays in. Only the
  // right part's pair ends, which makes three lines instead of six.
  right.transform.local_position = vec3(5, 0, 0);  // one part leaves
  steps();
  got = take_sorted();
  EXPECT_EQ(got, (Lines{"body exit zone", "right exit zone", "zone exit right"}));
  (void)z;
}

TEST_F(Physics, ATriggerPairNeedsABody) {
  zone("zone", vec3(0), 1);
  wall("crate", vec3(0.5f, 0, 0), vec3(1));  // static, inside the zone
  steps(3);
  EXPECT_TRUE(take().empty());
  // Being a trigger on both sides does not help either: without a body in the pair nothing is
  // reported.
  GameObject& z2 = zone("zone2", vec3(0.2f, 0, 0), 1);  // static trigger against static trigger
  steps(2);
  EXPECT_TRUE(take().empty());
  // Give zone2 a body: now both the crate and the zone pair with it.
  z2.add<Rigidbody>().is_kinematic = true;
  steps();
  // A kinematic body is enough for triggers, even against static colliders, with which it has no
  // collisions. The first zone and the crate still have no body between them, so that pair stays
  // silent.
  EXPECT_EQ(take_sorted(), (Lines{"crate enter zone2", "zone enter zone2", "zone2 enter crate", "zone2 enter zone"}));
}

struct GoneCase {
  const char* name;
  bool destroy;  // else hide
};
void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }
class LeavingTheWorld : public Physics, public ::testing::WithParamInterface<GoneCase> {};

// An exit is sent when two live colliders part, not when one of them leaves the world; its pairs
// are dropped without a word.
TEST_P(LeavingTheWorld, HiddenOrDestroyedInsideAZoneSendsNoExit) {
  zone("zone", vec3(0), 2);
  Rigidbody& b = ball("ball", vec3(0));
  steps();
  EXPECT_EQ(take().size(), 2u);  // the enters
  if (GetParam().destroy)
    e.destroy(&b.game_object());
  else
    b.game_object().set_active(false);
  steps(3);
  EXPECT_TRUE(take().empty());
  // Only the zone is left: the ball's collider and its body have both gone from the world.
  EXPECT_EQ(world->collider_count(), 1u);
  EXPECT_EQ(world->body_count(), 0u);
  if (!GetParam().destroy) {
    // The old pair was forgotten, so being inside again counts as new even though the ball has not
    // moved.
    b.game_object().set_active(true);  // back inside: a fresh enter
    steps();
    EXPECT_EQ(take(), (Lines{"zone enter ball", "ball enter zone"}));  // the trigger first
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LeavingTheWorld, ::testing::Values(GoneCase{"hide", false}, GoneCase{"destroy", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics, SwitchingTriggerToSolidRebuildsAndPushesApart) {
  wall("block", vec3(0), vec3(2));
  // The ball's lowest point is 1.2 - 0.5 = 0.7 and the block's top is at 1, so they overlap by 0.3
  // from the start.
  Rigidbody& b = ball("ball", vec3(0, 1.2f, 0));  // overlapping the block's top
  b.game_object().get<SphereCollider>()->set_trigger(true);
  steps();
  EXPECT_EQ(take(), (Lines{"ball enter block", "block enter ball"}));  // the trigger first

  b.game_object().get<SphereCollider>()->set_trigger(false);  // no exit for the vanished pair
  steps();
  // Now that both are solid, the order goes back to the older collider first, which is the block.
  EXPECT_EQ(take(), (Lines{"block hit ball", "ball hit block"}));
  steps(30);
  EXPECT_GT(b.position().y, 1.2f);  // pushed out of the block
  EXPECT_TRUE(take().empty());

  // Clears the speed left from being pushed out and puts the ball back into the same overlap
  // before the next switch.
  b.set_velocity(vec3(0));
  b.game_object().transform.set_position(vec3(0, 1.2f, 0));
  b.game_object().get<SphereCollider>()->set_trigger(true);
  steps();
  EXPECT_EQ(take(), (Lines{"ball enter block", "block enter ball"}));  // fresh, no collision
}

TEST_F(Physics, CallbacksMayHideAndDestroyWhatTheyTouch) {
  GameObject& z = zone("zone", vec3(0), 3);
  // Runs in the middle of the step's callback round: the world must cope with a collider being
  // hidden and its object destroyed while that pair is still being reported.
  z.get<Listener>()->on_enter = [this](Listener&, Collider& other) {
    other.game_object().set_active(false);
    e.destroy(&other.game_object());
  };
  ball("a", vec3(10, 0, 0));
  ball("b", vec3(-10, 0, 0));
  // Both balls start outside the zone's radius of 3, so this step logs nothing and the later
  // entries are true crossings.
  steps();
  e.find("a")->transform.set_position(vec3(0.5f, 0, 0));
  e.find("b")->transform.set_position(vec3(-0.5f, 0, 0));
  steps();
  // The zone hears first and hides each ball before the ball's own callback comes.
  EXPECT_EQ(take_sorted(), (Lines{"zone enter a", "zone enter b"}));
  steps(3);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(e.find("a"), nullptr);
  // Both bodies are gone from the world, not merely silent.
  EXPECT_EQ(world->body_count(), 0u);
}

// ---- ray casts ----

TEST_F(Physics, RayCastsFindTheNearestAndHonourTheirFilters) {
  Rigidbody& near_ball = ball("near", vec3(0, 0, 5), 0.5f);
  ball("far", vec3(0, 0, 10), 1.0f);
  GameObject& z = zone("zone", vec3(0, 0, 3), 0.5f);
  // The mask is tested as one bit per layer number, so layer 2 is left out by clearing 1u << 2.
  z.layer = 2;
  wall("box", vec3(0, 0, 20), vec3(2));
  steps();

  struct RayCase {
    const char* name;
    vec3 origin;
    float max_distance;
    std::uint32_t mask;
    bool triggers;
    const char* hit;  // null: no hit
    float distance;
  };
  // Distances run from the ray's origin to the near surface: the zone at 3 - 0.5 = 2.5, the near
  // ball at 5 - 0.5 = 4.5. Starting at z = 5 puts the origin inside the near ball, which is then
  // passed over for the far one at 10 - 1 - 5 = 4.
  const RayCase cases[] = {
      {"trigger_first", vec3(0), 100, all_layers, true, "zone", 2.5f},
      {"skip_triggers", vec3(0), 100, all_layers, false, "near", 4.5f},
      {"skip_the_zone_layer", vec3(0), 100, ~(1u << 2), true, "near", 4.5f},
      {"too_short", vec3(0), 2.4f, all_layers, true, nullptr, 0},
      {"start_inside_is_missed", vec3(0, 0, 5), 100, all_layers, true, "far", 4.0f},
      {"box_face", vec3(0, 0, 12), 100, all_layers, true, "box", 7.0f},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    const bool got = world->raycast(Ray{c.origin, vec3(0, 0, 1)}, c.max_distance, hit, c.mask, c.triggers);
    ASSERT_EQ(got, c.hit != nullptr);
    // After a miss there is no hit to look at.
    if (!got) continue;
    EXPECT_EQ(hit.game_object->name, c.hit);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(hit.point.z, c.origin.z + c.distance, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
  }

  const auto all = world->raycast_all(Ray{vec3(0), vec3(0, 0, 1)}, 100);
  std::vector<std::string> names;
  for (const RaycastHit& hit : all) names.push_back(hit.game_object->name);
  // Hits come back sorted by distance and include triggers by default; the index used below relies
  // on that order.
  EXPECT_EQ(names, (std::vector<std::string>{"zone", "near", "far", "box"}));
  EXPECT_EQ(all[1].rigidbody, &near_ball);
}

TEST_F(Physics, RayCastsIntoTurnedBoxes) {
  GameObject& b = wall("turned", vec3(0, 0, 5), vec3(2));
  b.transform.local_rotation = euler(0, 30, 0);
  steps();
  RaycastHit hit;
  ASSERT_TRUE(world->raycast(Ray{vec3(0), vec3(0, 0, 1)}, 50, hit));
  const float c30 = std::cos(30 * deg2rad);
  // The ray aims at the box's centre and meets a face tilted by 30 degrees, 1 / cos 30 = 1.1547 in
  // front of it, so the distance is about 3.845. An unturned box would give 4.
  EXPECT_NEAR(hit.distance, 5 - 1 / c30, 1e-4f);
  EXPECT_NEAR(hit.normal.x, -0.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -c30, 1e-4f);
  // From inside the box: missed.
  EXPECT_FALSE(world->raycast(Ray{vec3(0, 0, 5), vec3(0, 0, 1)}, 50, hit));
  // Seen along z, the turned box reaches cos 30 + sin 30 = 1.366 to each side, well short of x =
  // 3.
  EXPECT_FALSE(world->raycast(Ray{vec3(3, 0, 0), vec3(0, 0, 1)}, 50, hit));  // passes beside it
}

TEST_F(Physics, RayHitOnAPartReportsTheBodysObject) {
  GameObject& fish = object("fish", vec3(0, 0, 5));
  Rigidbody& rb = fish.add<Rigidbody>();
  rb.use_gravity = false;
  GameObject& head = object("head", vec3(0, 0, -1), &fish);
  SphereCollider& hc = head.add<SphereCollider>(0.5f);
  e.awaken(fish);
  RaycastHit hit;
  ASSERT_TRUE(world->raycast(Ray{vec3(0), vec3(0, 0, 1)}, 50, hit));  // no step yet: built on demand
  EXPECT_EQ(hit.collider, &hc);
  EXPECT_EQ(hit.rigidbody, &rb);
  // The collider names the part that was struck, but game_object is the one carrying the body, so
  // callers get the whole fish and not its head.
  EXPECT_EQ(hit.game_object, &fish);
  // The head's centre is at 5 - 1 = 4 in the world, less its radius of 0.5.
  EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
  EXPECT_EQ(hc.attached_rigidbody(), &rb);
}

TEST_F(Physics, CollidersFollowTheirObjectsAndScale) {
  GameObject& w = wall("panel", vec3(0, 0, 5), vec3(1));
  GameObject& s = object("scaled", vec3(0, 0, -5));
  // A sphere cannot stretch, so its radius takes the largest of the three scales: 0.5 · 3 = 1.5.
  s.transform.local_scale = vec3(1, 3, 2);  // radius × 3
  s.add<SphereCollider>(0.5f);
  e.awaken(s);
  steps();
  RaycastHit hit;
  ASSERT_TRUE(world->raycast(Ray{vec3(0), vec3(0, 0, 1)}, 50, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  ASSERT_TRUE(world->raycast(Ray{vec3(0), vec3(0, 0, -1)}, 50, hit));
  EXPECT_NEAR(hit.distance, 5 - 1.5f, 1e-4f);

  w.transform.local_position = vec3(0, 0, 8);
  w.transform.local_scale = vec3(4);  // box grows to 4
  // The step picks up the new pose and scale of a collider without a body; the front face is then
  // at 8 - 4 / 2 = 6.
  steps();
  ASSERT_TRUE(world->raycast(Ray{vec3(0), vec3(0, 0, 1)}, 50, hit));
  EXPECT_NEAR(hit.distance, 6.0f, 1e-4f);
}

TEST_F(Physics, OverlapSphereListsEachColliderOnce) {
  ball("a", vec3(0.5f, 0, 0));
  ball("b", vec3(3, 0, 0));
  zone("z", vec3(-0.6f, 0, 0), 0.5f);
  steps();
  auto names = [](const std::vector<Collider*>& v) {
    std::vector<std::string> n;
    for (Collider* c : v) n.push_back(c->game_object().name);
    std::sort(n.begin(), n.end());
    return n;
  };
  // Overlap counts surfaces, not centres: a spans x from 0 to 1 and z reaches to -0.1, both inside
  // the query's radius of 0.5. The list is sorted by name here because its order is not under
  // test.
  EXPECT_EQ(names(world->overlap_sphere(vec3(0), 0.5f)), (std::vector<std::string>{"a", "z"}));
  EXPECT_EQ(names(world->overlap_sphere(vec3(0), 0.5f, all_layers, false)), (std::vector<std::string>{"a"}));
}

// ---- hand-over between objects and bodies ----

TEST_F(Physics, MovingABodysObjectTeleportsItKeepingItsVelocity) {
  Rigidbody& rb = ball("b", vec3(0));
  rb.set_velocity(vec3(1, 0, 0));
  steps();
  rb.game_object().transform.set_position(vec3(0, 10, 0));
  steps();
  // The step starts from the pose the object was given, so x is one step of travel, 0.02; the
  // distance covered before the move is dropped.
  EXPECT_NEAR(rb.position().x, 1 * h, 1e-5f);
  EXPECT_NEAR(rb.position().y, 10, 1e-5f);
  EXPECT_NEAR(rb.velocity().x, 1, 1e-5f);
}

TEST_F(Physics, BodyUnderAMovedParentFollowsIt) {
  GameObject& tank = object("tank", vec3(0));
  e.awaken(tank);
  // Added under a parent that is already awake, with no awaken() call of its own.
  GameObject& fish = object("fish", vec3(1, 0, 0), &tank);
  fish.add<SphereCollider>(0.2f);
  fish.add<Rigidbody>().use_gravity = false;
  steps();
  tank.transform.local_position = vec3(0, 5, 0);
  steps();
  EXPECT_NEAR(fish.transform.position().y, 5, 1e-5f);
  // The body lives in world space, so its pose must be turned back into the parent's space when
  // written; otherwise the parent's offset would be counted twice.
  EXPECT_NEAR(fish.transform.local_position.x, 1, 1e-5f);
}

TEST_F(Physics, RemovingTheBodyLeavesItsCollidersStatic) {
  Rigidbody& rb = ball("b", vec3(0, 0, 5));
  SphereCollider& c = *rb.game_object().get<SphereCollider>();
  steps();
  // Destroys the component, not its object, so the collider stays in the world and can still be
  // hit by rays.
  e.destroy(&rb);
  steps();
  EXPECT_EQ(world->body_count(), 0u);
  EXPECT_EQ(c.attached_rigidbody(), nullptr);
  RaycastHit hit;
  ASSERT_TRUE(world->raycast(Ray{vec3(0), vec3(0, 0, 1)}, 50, hit));
  EXPECT_EQ(hit.collider, &c);
  EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(Physics, TheWorldMayGoBeforeItsComponents) {
  ball("b", vec3(0));
  zone("z", vec3(0), 1);
  steps();
  // Frees the world while a ball and a zone still exist. From here the fixture's world pointer
  // must not be used, and the components have to manage without it when they are destroyed.
  e.modules().physics.reset();
  e.destroy(e.find("b"));
  steps(2);  // no world: nothing to step, nothing to crash
  EXPECT_EQ(e.find("b"), nullptr);
}

}  // namespace
