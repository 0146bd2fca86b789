// What objects and the engine remember between reads must never be stale: the world pose of
// a transform after any write up its hierarchy, the per-type component lists after objects
// and components come and go, and which per-frame hooks of a behaviour are the empty ones.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"

using namespace eng;

namespace {

// ---- world pose ----

// The pose composed from the root on every call, as if nothing were remembered.
glm::mat4 local_matrix(const Transform& t) {
  return glm::translate(glm::mat4(1), t.local_position) * glm::mat4_cast(t.local_rotation) *
         glm::scale(glm::mat4(1), t.local_scale);
}
glm::mat4 fresh_matrix(const GameObject& o) {
  const GameObject* p = o.transform.parent();
  return p ? fresh_matrix(*p) * local_matrix(o.transform) : local_matrix(o.transform);
}
quat fresh_rotation(const GameObject& o) {
  const GameObject* p = o.transform.parent();
  return p ? fresh_rotation(*p) * o.transform.local_rotation : o.transform.local_rotation;
}
vec3 fresh_scale(const GameObject& o) {
  const GameObject* p = o.transform.parent();
  return p ? fresh_scale(*p) * o.transform.local_scale : o.transform.local_scale;
}
vec3 fresh_position(const GameObject& o) {
  const GameObject* p = o.transform.parent();
  return p ? vec3(fresh_matrix(*p) * vec4(o.transform.local_position, 1)) : o.transform.local_position;
}

template <class T>
bool same_bits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

struct Tree {
  Engine e;
  // a -> b -> c, and a second root d with a child f.
  GameObject* a = &e.make_object("a");
  GameObject* b = &e.make_object("b", a);
  GameObject* c = &e.make_object("c", b);
  GameObject* d = &e.make_object("d");
  GameObject* f = &e.make_object("f", d);

  Tree() {
    a->transform.local_position = {1, 2, 3};
    a->transform.local_rotation = euler(0, 30, 0);
    a->transform.local_scale = vec3(2);
    b->transform.local_position = {0, 1, 0};
    b->transform.local_rotation = euler(10, 0, 5);
    c->transform.local_position = {0.5f, 0, -1};
    c->transform.local_scale = {1, 3, 1};
    d->transform.local_position = {-4, 0, 0};
    d->transform.local_rotation = euler(0, 0, 45);
    f->transform.local_position = {0, 0, 2};
    e.awaken(*a);
    e.awaken(*d);
  }
  std::vector<GameObject*> all() const { return {a, b, c, d, f}; }
  void read_all() const {
    for (GameObject* o : all()) {
      (void)o->transform.local_to_world();
      (void)o->transform.world_to_local();
      (void)o->transform.rotation();
    }
  }
};

struct PoseCase {
  const char* name;
  std::function<void(Tree&)> change;
};

void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.name; }

class WorldPose : public ::testing::TestWithParam<PoseCase> {};

TEST_P(WorldPose, FollowsEveryChangeUpTheHierarchy) {
  Tree t;
  t.read_all();  // every pose remembered before the change
  GetParam().change(t);
  for (GameObject* o : t.all()) {
    SCOPED_TRACE(o->name);
    const Transform& tr = o->transform;
    EXPECT_TRUE(same_bits(tr.local_to_world(), fresh_matrix(*o)));
    EXPECT_TRUE(same_bits(tr.world_to_local(), glm::inverse(fresh_matrix(*o))));
    EXPECT_TRUE(same_bits(tr.position(), fresh_position(*o)));
    EXPECT_TRUE(same_bits(tr.rotation(), fresh_rotation(*o)));
    EXPECT_TRUE(same_bits(tr.lossy_scale(), fresh_scale(*o)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WorldPose,
    ::testing::Values(PoseCase{"RootFieldWritten", [](Tree& t) { t.a->transform.local_position.x += 1; }},
                      PoseCase{"MiddleRotationWritten",
                               [](Tree& t) { t.b->transform.local_rotation = euler(0, 90, 0); }},
                      PoseCase{"MiddleScaleWritten", [](Tree& t) { t.b->transform.local_scale.y = 0.5f; }},
                      PoseCase{"LeafFieldWritten",
                               [](Tree& t) {
                                 t.c->transform.local_position = {9, 9, 9};
                               }},
                      PoseCase{"SameValueWrittenAgain",
                               [](Tree& t) {
                                 t.b->transform.local_position = {0, 1, 0};
                               }},
                      PoseCase{"RootMovedBySetter",
                               [](Tree& t) {
                                 t.a->transform.set_position({5, 5, 5});
                               }},
                      PoseCase{"MiddleTurnedBySetter", [](Tree& t) { t.b->transform.set_rotation(euler(0, 0, 90)); }},
                      PoseCase{"LeafMovedBySetterAfterParentWrite",
                               [](Tree& t) {
                                 t.b->transform.local_scale = vec3(4);
                                 t.c->transform.set_position({1, 1, 1});
                               }},
                      PoseCase{"ReparentedKeepingWorld", [](Tree& t) { t.c->transform.set_parent(t.d); }},
                      PoseCase{"ReparentedKeepingLocal", [](Tree& t) { t.c->transform.set_parent(t.d, false); }},
                      PoseCase{"MadeARoot", [](Tree& t) { t.b->transform.set_parent(nullptr, false); }},
                      PoseCase{"OldParentMovesAfterReparent",
                               [](Tree& t) {
                                 t.c->transform.set_parent(t.f, false);
                                 t.c->transform.local_to_world();
                                 t.b->transform.local_position = {7, 0, 0};
                                 t.a->transform.local_rotation = euler(45, 0, 0);
                               }},
                      PoseCase{"NewParentMovesAfterReparent",
                               [](Tree& t) {
                                 t.c->transform.set_parent(t.f);
                                 t.c->transform.local_to_world();
                                 t.d->transform.local_scale = {1, 2, 3};
                               }},
                      PoseCase{"ParentFreedAndAnotherMade",
                               [](Tree& t) {
                                 t.c->transform.set_parent(t.d, false);
                                 t.e.destroy(t.a);  // takes b along
                                 t.e.frame(0.02);
                                 GameObject& g = t.e.make_object("g");
                                 t.e.awaken(g);
                                 g.transform.local_position = {0, -3, 0};
                                 t.c->transform.set_parent(&g, false);
                                 t.a = t.b = &g;  // keep the list of live objects to check
                               }},
                      PoseCase{"GrandparentChangedLeafReadFirst",
                               [](Tree& t) {
                                 t.a->transform.local_scale = vec3(0.25f);
                                 t.c->transform.position();  // the leaf checks the chain before b is read
                                 t.b->transform.local_position.z = 2;
                               }}),
    [](const ::testing::TestParamInfo<PoseCase>& i) { return std::string(i.param.name); });

// ---- per-type component lists ----

struct Base : Component {
  std::string id;
};
struct Derived : Base {};
struct Other : Component {};

std::vector<std::string> ids(const Engine& e) {
  std::vector<std::string> out;
  for (Base* b : e.components_of_type<Base>()) out.push_back(b->id + (b->destroying() ? "*" : ""));
  return out;
}

using V = std::vector<std::string>;

TEST(ComponentsOfType, FollowObjectsAndComponentsInObjectOrder) {
  Engine e;
  GameObject& x = e.make_object("x");
  x.add<Other>();
  x.add<Base>().id = "x1";
  GameObject& y = e.make_object("y");
  y.add<Derived>().id = "y1";
  e.awaken(x);
  e.awaken(y);
  EXPECT_EQ(ids(e), (V{"x1", "y1"}));

  // A component added to the earlier object comes in its object's place.
  x.add<Derived>().id = "x2";
  EXPECT_EQ(ids(e), (V{"x1", "x2", "y1"}));

  // Objects being built, and hidden ones, are listed too.
  GameObject& z = e.make_object("z", &y);
  z.add<Base>().id = "z1";
  y.set_active(false);
  EXPECT_EQ(ids(e), (V{"x1", "x2", "y1", "z1"}));

  // A destroyed component stays (marked) until the destruction step frees it.
  e.destroy(x.get<Derived>());
  EXPECT_EQ(ids(e), (V{"x1", "x2*", "y1", "z1"}));
  e.frame(0.02);
  EXPECT_EQ(ids(e), (V{"x1", "y1", "z1"}));

  // A destroyed object takes its children's components with it.
  e.destroy(&y);
  e.frame(0.02);
  EXPECT_EQ(ids(e), (V{"x1"}));

  GameObject& w = e.make_object("w");
  w.add<Base>().id = "w1";
  EXPECT_EQ(ids(e), (V{"x1", "w1"}));
  EXPECT_EQ(e.components_of_type<Other>().size(), 1u);
}

// ---- per-frame hooks ----

struct Counts {
  int fixed = 0, update = 0, late = 0;
};
// Overrides update only: its fixed and late hooks are the empty ones, its update is not.
struct UpdateOnly : Behaviour {
  Counts* n = nullptr;
  void update() override { ++n->update; }
};
// Overrides the other two, and a subclass adds update on top.
struct FixedAndLate : Behaviour {
  Counts* n = nullptr;
  void fixed_update() override { ++n->fixed; }
  void late_update() override { ++n->late; }
};
struct AllThree : FixedAndLate {
  void update() override { ++n->update; }
};

TEST(PerFrameHooks, OwnHooksRunEveryFrameWhateverTheEmptyOnesMarked) {
  Engine e;
  Counts a, b, c;
  GameObject& o = e.make_object("o");
  o.add<UpdateOnly>().n = &a;
  o.add<FixedAndLate>().n = &b;
  o.add<AllThree>().n = &c;
  e.awaken(o);
  for (int i = 0; i < 5; ++i) e.frame(0.02);  // one fixed step a frame
  EXPECT_EQ(a.update, 5);
  EXPECT_EQ(b.fixed, 5);
  EXPECT_EQ(b.late, 5);
  EXPECT_EQ(b.update, 0);
  EXPECT_EQ(c.fixed, 5);
  EXPECT_EQ(c.update, 5);
  EXPECT_EQ(c.late, 5);
  // Hidden and shown again, the hooks of their own come back.
  o.set_active(false);
  e.frame(0.02);
  o.set_active(true);
  e.frame(0.02);
  EXPECT_EQ(a.update, 6);
  EXPECT_EQ(c.fixed, 6);
}

}  // namespace
