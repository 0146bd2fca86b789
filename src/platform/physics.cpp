// The physics layer on Bullet: our velocity formula around Bullet's contact solver, one
// Bullet object per trigger or static collider, one per body (its solid colliders as
// the body's shape), events read from Bullet's contact manifolds after each step.
// Ray casts sweep the colliders' bounding spheres at their Bullet poses in small groups
// and intersect spheres and boxes exactly (faster than Bullet's tree walk per ray here).
// A trigger pair overlaps when a contact point of the step has depth ≥ 0 (judged at the
// poses the step began with, or after it); a solid pair touches within 5 mm and stays
// touching while Bullet keeps a contact point for it.
#include "platform/physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "platform/log.h"

namespace eng {

namespace {

// ---- the one conversion between the game's coordinates and Bullet's ----
// Identity: the world is left-handed, but Bullet only does vector algebra, which is the
// same in either hand. Keeping every crossing in these functions keeps it in one place.
btVector3 to_bt(vec3 v) { return {v.x, v.y, v.z}; }
vec3 from_bt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
btQuaternion to_bt(quat q) { return {q.x, q.y, q.z, q.w}; }
quat from_bt(const btQuaternion& q) { return quat(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }
btTransform to_bt(vec3 p, quat q) { return btTransform(to_bt(glm::normalize(q)), to_bt(p)); }

constexpr float max_angular_speed = 7;
// Bullet multiplies the two frictions of a contact: each side gets √0.6 so a pair has 0.6.
constexpr float friction_each = 0.7745967f;
// A solid pair counts as touching within this gap (Bullet's resting contacts hover about 0).
constexpr float contact_slop = 0.005f;
constexpr float max_ray_length = 1e5f;
constexpr float min_extent = 1e-4f;

constexpr int kind_body = 1;
constexpr int kind_collider = 2;

float max_abs(vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
vec3 abs3(vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

}  // namespace

struct BodyRec;

struct ColliderRec {
  Collider* c = nullptr;
  std::size_t index = 0;  // in Impl::colliders
  std::uint64_t id = 0;   // new on every rebuild: pairs of an old id are gone
  bool built = false;
  bool trigger = false;
  BodyRec* body = nullptr;  // attached body (triggers too)
  int child = -1;           // index in the body's shape (solid colliders of a body)
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // own object: triggers and static solids
  // What the shape was made from.
  ColliderShape kind = ColliderShape::sphere;
  float world_radius = 0;
  vec3 world_half{0};
  vec3 built_center{0};
};

struct BodyRec {
  Rigidbody* rb = nullptr;
  std::size_t index = 0;
  std::unique_ptr<btCompoundShape> compound;  // used unless the body has one plain collider
  // Stands in while the body has no solid collider (an empty compound has no bounds, which
  // Bullet treats as an overflow); the pair filter keeps it out of every pair.
  btSphereShape placeholder{0.01f};
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderRec*> solids;  // by shape child index
  bool direct = false;               // the shape is solids[0]'s own shape
  bool dirty = true;
  bool in_world = false;
  bool kinematic = false;
  float built_mass = -1;
  bool built_freeze = false;
  vec3 inertia{0};
  bool placed = false;
  vec3 seen_pos{0};
  quat seen_rot{1, 0, 0, 0};
  vec3 pre_velocity{0};  // the velocity handed to the solver this step
};

namespace {

struct Side {
  BodyRec* body = nullptr;     // the object is a body
  ColliderRec* col = nullptr;  // the object is a collider's own
};

Side side_of(const btCollisionObject* o) {
  Side s;
  if (!o) return s;
  if (o->getUserIndex() == kind_body)
    s.body = static_cast<BodyRec*>(o->getUserPointer());
  else if (o->getUserIndex() == kind_collider)
    s.col = static_cast<ColliderRec*>(o->getUserPointer());
  return s;
}

// The collider behind one side of a contact or hit; `index` is the shape child index.
ColliderRec* collider_of(const Side& s, int index) {
  if (s.col) return s.col;
  if (!s.body || s.body->solids.empty()) return nullptr;
  if (s.body->direct) return s.body->solids[0];
  if (index >= 0 && std::size_t(index) < s.body->solids.size()) return s.body->solids[std::size_t(index)];
  return s.body->solids.size() == 1 ? s.body->solids[0] : nullptr;
}

// Which broadphase pairs go to the narrowphase: two solids with at least one moving body,
// or a trigger with anything when at least one of the two has a body. Never two parts
// of one body.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Side a = side_of(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Side b = side_of(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if ((!a.body && !a.col) || (!b.body && !b.col)) return false;
    if ((a.body && a.body->solids.empty()) || (b.body && b.body->solids.empty())) return false;
    BodyRec* ba = a.body ? a.body : a.col->body;
    BodyRec* bb = b.body ? b.body : b.col->body;
    if (ba && ba == bb) return false;
    const bool trig = (a.col && a.col->trigger) || (b.col && b.col->trigger);
    if (trig) return ba || bb;
    const bool moving_a = a.body && !a.body->kinematic;
    const bool moving_b = b.body && !b.body->kinematic;
    return moving_a || moving_b;
  }
};

struct PairKey {
  std::uint64_t a, b;  // a < b
  bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
  bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};
PairKey key_of(const ColliderRec& x, const ColliderRec& y) {
  return x.id < y.id ? PairKey{x.id, y.id} : PairKey{y.id, x.id};
}

struct PairRefs {
  Ref<Collider> first, second;
};

struct HitRec {
  float fraction;
  btVector3 normal;
  ColliderRec* rec;
};

// What ray casts sweep: each collider's bounding sphere at its pose in Bullet.
struct RaySlot {
  float x, y, z, radius;
  ColliderRec* rec;
};

// Bullet's pools of contact manifolds and collision algorithms. Its default of 4096 each is
// 4 MB, every byte touched at start; the fullest scene here (the scooping game's pool) keeps
// about a hundred, and past a pool's end Bullet allocates one by one.
btDefaultCollisionConstructionInfo pool_sizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

}  // namespace

struct PhysicsWorld::Impl {
  PairFilter filter;  // outlives the world, which holds a pointer to it
  btDefaultCollisionConfiguration config{pool_sizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  vec3 gravity{0, -9.81f, 0};
  std::vector<std::unique_ptr<ColliderRec>> colliders;
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::uint64_t next_id = 1;
  bool structure_dirty = false;     // something to build before a query
  bool attach_dirty = false;        // a body joined: colliders look for their body again
  bool aabbs_stale = false;         // bodies moved since the broadphase last saw them
  bool rays_stale = true;           // ray_slots no longer match the poses
  std::vector<RaySlot> ray_slots;   // grouped: each RayGroup covers a run of them
  std::vector<RaySlot> ray_groups;  // bounding sphere of a run; rec unused
  std::vector<std::uint32_t> group_ends;
  bool adopted = false;

  std::map<PairKey, PairRefs> triggers_in;  // overlapping trigger pairs
  std::set<PairKey> contacts_in;            // touching solid pairs

  Impl() {
    world.setGravity(btVector3(0, 0, 0));  // ours is added with the forces
    world.getPairCache()->setOverlapFilterCallback(&filter);
  }

  static ColliderRec* rec(const Collider& c) { return static_cast<ColliderRec*>(c.rec_); }
  static BodyRec* rec(const Rigidbody& r) { return static_cast<BodyRec*>(r.rec_); }

  // ---- colliders ----

  void purge_pairs(std::uint64_t id) {
    std::erase_if(triggers_in, [id](const auto& kv) { return kv.first.a == id || kv.first.b == id; });
    std::erase_if(contacts_in, [id](const PairKey& k) { return k.a == id || k.b == id; });
  }

  // Takes the collider out of Bullet (own object removed, or its body marked for a rebuild).
  void unbuild(ColliderRec& r) {
    if (r.object) {
      world.removeCollisionObject(r.object.get());
      r.object.reset();
    }
    if (r.body && !r.trigger) r.body->dirty = true;
    purge_pairs(r.id);
    r.body = nullptr;
    r.child = -1;
    r.built = false;
    structure_dirty = true;
    rays_stale = true;
  }

  // World-space shape size of a collider from its component and object.
  static void measure(const Collider& c, float& radius, vec3& half) {
    const vec3 s = c.game_object().transform.lossy_scale();
    radius = 0;
    half = vec3(0);
    // The shape says which class it is (measured every step: no cast).
    if (c.shape() == ColliderShape::sphere)
      radius = std::max(min_extent, static_cast<const SphereCollider&>(c).radius * max_abs(s));
    else if (c.shape() == ColliderShape::box)
      half = glm::max(vec3(min_extent), abs3(static_cast<const BoxCollider&>(c).size * s) * 0.5f);
  }

  void make_shape(ColliderRec& r) {
    measure(*r.c, r.world_radius, r.world_half);
    r.kind = r.c->shape();
    r.built_center = r.c->center;
    if (r.kind == ColliderShape::sphere) {
      r.shape = std::make_unique<btSphereShape>(r.world_radius);
    } else {
      auto box = std::make_unique<btBoxShape>(to_bt(r.world_half));
      const float m = std::min(0.04f, 0.25f * std::min({r.world_half.x, r.world_half.y, r.world_half.z}));
      box->setMargin(m);
      r.shape = std::move(box);
    }
  }

  static btTransform collider_pose(const Collider& c) {
    const Transform& t = c.game_object().transform;
    const vec3 p = t.transform_point(c.center);
    return to_bt(p, t.rotation());
  }

  void build(ColliderRec& r, BodyRec* body, bool keep_id = false) {
    if (!keep_id) r.id = next_id++;
    rays_stale = true;
    r.trigger = r.c->is_trigger;
    r.body = body;
    make_shape(r);
    if (body && !r.trigger) {
      body->dirty = true;  // joins the body's shape at its rebuild
    } else {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(r.shape.get());
      int flags = o->getCollisionFlags();
      if (r.trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT;
      else
        flags |= btCollisionObject::CF_STATIC_OBJECT;
      o->setCollisionFlags(flags);
      o->setFriction(friction_each);
      o->setRestitution(0);
      o->setActivationState(DISABLE_DEACTIVATION);
      o->setUserIndex(kind_collider);
      o->setUserPointer(&r);
      o->setWorldTransform(collider_pose(*r.c));
      o->setInterpolationWorldTransform(o->getWorldTransform());
      world.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      r.object = std::move(o);
    }
    r.built = true;
  }

  // The body a collider belongs to now: its own object's, else the nearest ancestor's.
  static BodyRec* wanted_body(const Collider& c) {
    for (const GameObject* o = &c.game_object(); o; o = o->transform.parent()) {
      if (!o->get<Rigidbody>()) continue;  // remembered per object: most have none
      for (auto& comp : o->components())
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && !rb->destroying() && rb->enabled())
          return rec(*rb);  // null when not in the world (then the collider is static)
    }
    return nullptr;
  }

  // Re-attaches colliders whose body changed, rebuilds switched or resized ones.
  void check_colliders(bool full) {
    for (auto& up : colliders) {
      ColliderRec& r = *up;
      Collider& c = *r.c;
      // A collider on its body's own object keeps it (the body leaving resets r.body).
      const bool same_object = r.body && &r.body->rb->game_object() == &c.game_object();
      if (!r.built || r.trigger != c.is_trigger || (full && !same_object && wanted_body(c) != r.body)) {
        BodyRec* want = wanted_body(c);
        if (r.built) unbuild(r);
        build(r, want);
        continue;
      }
      if (!full) continue;
      float radius;
      vec3 half;
      measure(c, radius, half);
      const bool resized = r.kind == ColliderShape::sphere ? radius != r.world_radius : half != r.world_half;
      if (resized) {
        if (r.kind == ColliderShape::sphere) {
          // Spheres change in place; keep their pairs.
          static_cast<btSphereShape*>(r.shape.get())->setUnscaledRadius(radius);
          r.world_radius = radius;
          rays_stale = true;
          if (r.body && !r.trigger) {
            if (!r.body->direct) r.body->compound->recalculateLocalAabb();
            r.body->built_mass = -1;  // inertia follows the size
          }
        } else {
          // Boxes are remade under the same id, so their pairs go on.
          BodyRec* b = r.body;
          if (r.object) world.removeCollisionObject(r.object.get());
          r.object.reset();
          r.shape.reset();
          build(r, b, true);
        }
      }
      // A body's only collider moved off its origin: the body takes a compound shape.
      if (r.body && !r.trigger && r.body->direct && c.center != vec3(0)) r.body->dirty = true;
    }
  }

  // ---- bodies ----

  BodyRec& add_body(Rigidbody& rb) {
    auto up = std::make_unique<BodyRec>();
    BodyRec& b = *up;
    b.rb = &rb;
    b.index = bodies.size();
    b.compound = std::make_unique<btCompoundShape>(false);
    btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, &b.placeholder, btVector3(1, 1, 1));
    ci.m_friction = friction_each;
    ci.m_restitution = 0;
    ci.m_linearDamping = 0;
    ci.m_angularDamping = 0;
    b.body = std::make_unique<btRigidBody>(ci);
    b.body->setUserIndex(kind_body);
    b.body->setUserPointer(&b);
    b.body->setActivationState(DISABLE_DEACTIVATION);
    b.body->setSleepingThresholds(0, 0);
    bodies.push_back(std::move(up));
    rb.rec_ = &b;
    structure_dirty = true;
    attach_dirty = true;
    return b;
  }

  void remove_body(BodyRec& b) {
    if (b.in_world) world.removeRigidBody(b.body.get());
    b.in_world = false;
    // Its colliders go back to being re-attached (to an ancestor's body, or static).
    for (auto& c : colliders)
      if (c->body == &b) unbuild(*c);
    b.rb->rec_ = nullptr;
    const std::size_t i = b.index;
    std::swap(bodies[i], bodies.back());
    bodies[i]->index = i;
    bodies.pop_back();
    structure_dirty = true;
  }

  vec3 compute_inertia(const BodyRec& b, float m) const {
    if (b.solids.empty()) return vec3(0.4f * m * 0.25f);
    struct Part {
      float vol;
      vec3 own;  // inertia per unit mass about its centre
      vec3 offset;
    };
    std::vector<Part> parts;
    float total = 0;
    const btTransform body_tr = b.body->getWorldTransform();
    for (const ColliderRec* s : b.solids) {
      Part p;
      if (s->kind == ColliderShape::sphere) {
        const float r = s->world_radius;
        p.vol = 4.18879f * r * r * r;
        p.own = vec3(0.4f * r * r);
      } else {
        const vec3 e = s->world_half * 2.0f;
        p.vol = e.x * e.y * e.z;
        p.own = vec3(e.y * e.y + e.z * e.z, e.x * e.x + e.z * e.z, e.x * e.x + e.y * e.y) / 12.0f;
      }
      p.offset = b.direct ? vec3(0) : from_bt(body_tr.invXform(collider_pose(*s->c).getOrigin()));
      total += p.vol;
      parts.push_back(p);
    }
    vec3 inertia(0);
    for (const Part& p : parts) {
      const float mi = total > 0 ? m * p.vol / total : m / float(parts.size());
      const vec3 d2 = p.offset * p.offset;
      inertia += mi * (p.own + vec3(d2.y + d2.z, d2.x + d2.z, d2.x + d2.y));
    }
    return glm::max(inertia, vec3(1e-6f));
  }

  void apply_mass(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (b.kinematic) {
      body.setMassProps(0, btVector3(0, 0, 0));
      b.inertia = vec3(0);
    } else {
      const float m = std::max(rb.mass, 1e-6f);
      b.inertia = compute_inertia(b, m);
      body.setMassProps(m, to_bt(b.inertia));
    }
    body.setAngularFactor(rb.freeze_rotation ? 0 : 1);
    body.updateInertiaTensor();
    b.built_mass = rb.mass;
    b.built_freeze = rb.freeze_rotation;
  }

  void rebuild_body(BodyRec& b) {
    if (b.in_world) world.removeRigidBody(b.body.get());
    b.in_world = false;
    b.solids.clear();
    for (auto& c : colliders)
      if (c->built && c->body == &b && !c->trigger) b.solids.push_back(c.get());
    const GameObject& obj = b.rb->game_object();
    b.direct = b.solids.size() == 1 && &b.solids[0]->c->game_object() == &obj && b.solids[0]->c->center == vec3(0);
    b.compound = std::make_unique<btCompoundShape>(false);
    const btTransform body_tr = to_bt(obj.transform.position(), obj.transform.rotation());
    for (std::size_t i = 0; i < b.solids.size(); ++i) {
      ColliderRec& s = *b.solids[i];
      s.child = int(i);
      s.built_center = s.c->center;
      if (!b.direct) b.compound->addChildShape(body_tr.inverseTimes(collider_pose(*s.c)), s.shape.get());
    }
    btCollisionShape* shape = b.compound.get();
    if (b.direct)
      shape = b.solids[0]->shape.get();
    else if (b.solids.empty())
      shape = &b.placeholder;
    b.body->setCollisionShape(shape);
    b.kinematic = b.rb->is_kinematic;
    int flags = b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    b.body->setWorldTransform(body_tr);
    b.body->setInterpolationWorldTransform(body_tr);
    b.body->setLinearVelocity(to_bt(b.rb->velocity_));
    b.body->setAngularVelocity(to_bt(b.rb->angular_velocity_));
    apply_mass(b);
    world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.body->setGravity(btVector3(0, 0, 0));
    b.body->setActivationState(DISABLE_DEACTIVATION);
    b.in_world = true;
    b.dirty = false;
    rays_stale = true;
    b.placed = true;
    b.seen_pos = obj.transform.position();
    b.seen_rot = obj.transform.rotation();
  }

  void sync_structure(bool full) {
    check_colliders(full || attach_dirty);
    attach_dirty = false;
    for (auto& b : bodies)
      if (b->dirty || b->kinematic != b->rb->is_kinematic) rebuild_body(*b);
    structure_dirty = false;
  }

  // Poses: bodies follow moves made by the game, static and trigger colliders follow
  // their objects, parts of a body follow their objects relative to it.
  void sync_poses() {
    for (auto& up : bodies) {
      BodyRec& b = *up;
      Rigidbody& rb = *b.rb;
      const Transform& t = rb.game_object().transform;
      const vec3 pos = t.position();
      const quat rot = t.rotation();
      btRigidBody& body = *b.body;
      if (rb.mass != b.built_mass || rb.freeze_rotation != b.built_freeze) apply_mass(b);
      const bool moved = !b.placed || pos != b.seen_pos || rot != b.seen_rot;
      vec3 p = pos;
      quat q = rot;
      if (rb.has_target_pos_) p = rb.target_pos_;
      if (rb.has_target_rot_) q = rb.target_rot_;
      const bool targeted = rb.has_target_pos_ || rb.has_target_rot_;
      rb.has_target_pos_ = rb.has_target_rot_ = false;
      if (moved || targeted) {
        rays_stale = true;
        const btTransform tr = to_bt(p, q);
        body.setWorldTransform(tr);
        // A kinematic body moved by move_position sweeps there (Bullet derives its
        // velocity from the last pose); anything else is placed.
        if (!(b.kinematic && targeted)) body.setInterpolationWorldTransform(tr);
        body.updateInertiaTensor();
        b.placed = true;
      }
      if (!b.direct) {
        const btTransform body_tr = body.getWorldTransform();
        for (ColliderRec* s : b.solids) {
          const btTransform local = body_tr.inverseTimes(collider_pose(*s->c));
          const btTransform& old = b.compound->getChildTransform(s->child);
          if (!(local.getOrigin() == old.getOrigin()) || !(local.getRotation() == old.getRotation()))
            b.compound->updateChildTransform(s->child, local, true);
        }
      }
    }
    for (auto& c : colliders)
      if (c->object) c->object->setWorldTransform(collider_pose(*c->c));
    rays_stale = true;
  }

  void integrate(float h) {
    for (auto& up : bodies) {
      BodyRec& b = *up;
      Rigidbody& rb = *b.rb;
      btRigidBody& body = *b.body;
      if (b.kinematic) {
        rb.lin_ = {};
        rb.ang_ = {};
        b.pre_velocity = vec3(0);
        continue;
      }
      const float m = std::max(rb.mass, 1e-6f);
      // 1. Instant changes, then gravity and forces over the step.
      vec3 v = rb.velocity_ + rb.lin_.dv + rb.lin_.impulse / m +
               ((rb.use_gravity ? gravity : vec3(0)) + rb.lin_.force / m + rb.lin_.accel) * h;
      // 2. Drag.
      v *= std::max(0.0f, 1 - rb.drag * h);
      vec3 w(0);
      if (!rb.freeze_rotation) {
        const btMatrix3x3& inv_i = body.getInvInertiaTensorWorld();
        const vec3 from_torque = from_bt(inv_i * to_bt(rb.ang_.force)) * h + rb.ang_.accel * h;
        const vec3 from_impulse = from_bt(inv_i * to_bt(rb.ang_.impulse));
        w = rb.angular_velocity_ + rb.ang_.dv + from_impulse + from_torque;
        w *= std::max(0.0f, 1 - rb.angular_drag * h);
        const float speed = glm::length(w);
        if (speed > max_angular_speed) w *= max_angular_speed / speed;
      }
      rb.lin_ = {};
      rb.ang_ = {};
      rb.velocity_ = v;
      rb.angular_velocity_ = w;
      b.pre_velocity = v;
      body.setLinearVelocity(to_bt(v));
      body.setAngularVelocity(to_bt(w));
      body.clearForces();
    }
  }

  // 3. Bullet: contacts solved, then x += v·h. Then the pose goes back to the object.
  void write_back() {
    for (auto& up : bodies) {
      BodyRec& b = *up;
      Rigidbody& rb = *b.rb;
      btRigidBody& body = *b.body;
      if (b.kinematic) {
        b.pre_velocity = from_bt(body.getLinearVelocity());  // derived from its sweep
        rb.velocity_ = b.pre_velocity;
        rb.angular_velocity_ = from_bt(body.getAngularVelocity());
      } else {
        rb.velocity_ = from_bt(body.getLinearVelocity());
        rb.angular_velocity_ = rb.freeze_rotation ? vec3(0) : from_bt(body.getAngularVelocity());
      }
      Transform& t = rb.game_object().transform;
      const btTransform& tr = body.getWorldTransform();
      t.set_position(from_bt(tr.getOrigin()));
      t.set_rotation(glm::normalize(from_bt(tr.getRotation())));
      b.seen_pos = t.position();
      b.seen_rot = t.rotation();
    }
    // Triggers riding on bodies follow at once, so queries between steps see them there.
    for (auto& c : colliders)
      if (c->object && c->body) c->object->setWorldTransform(collider_pose(*c->c));
    aabbs_stale = true;
    rays_stale = true;
  }

  void prepare_query() {
    if (structure_dirty) sync_structure(false);
    if (aabbs_stale) {
      world.updateAabbs();
      aabbs_stale = false;
    }
  }

  void refresh_ray_slots() {
    prepare_query();
    if (!rays_stale) return;
    ray_slots.clear();
    for (auto& c : colliders) {
      if (!c->built) continue;
      const float r = c->kind == ColliderShape::sphere ? c->world_radius : glm::length(c->world_half);
      const btVector3 o = bullet_pose(*c).getOrigin();
      ray_slots.push_back({float(o.x()), float(o.y()), float(o.z()), r, c.get()});
    }
    // Runs of up to 8 neighbours (median splits along the longest axis), each with a
    // bounding sphere, so a ray skips most of the field with a few tests.
    // Big colliders (walls, floors) would swell any group they joined: each stands alone.
    ray_groups.clear();
    group_ends.clear();
    std::vector<float> radii;
    for (const RaySlot& s : ray_slots) radii.push_back(s.radius);
    std::size_t small_begin = 0;
    if (!radii.empty()) {
      std::nth_element(radii.begin(), radii.begin() + std::ptrdiff_t(radii.size() / 2), radii.end());
      const float big = 4 * radii[radii.size() / 2];
      auto mid = std::partition(ray_slots.begin(), ray_slots.end(), [big](const RaySlot& s) { return s.radius > big; });
      small_begin = std::size_t(mid - ray_slots.begin());
      for (std::size_t i = 0; i < small_begin; ++i) {
        ray_groups.push_back(ray_slots[i]);
        group_ends.push_back(std::uint32_t(i + 1));
      }
    }
    group(small_begin, ray_slots.size());
    rays_stale = false;
  }

  void group(std::size_t lo, std::size_t hi) {
    if (lo >= hi) return;
    float mn[3] = {1e30f, 1e30f, 1e30f}, mx[3] = {-1e30f, -1e30f, -1e30f};
    for (std::size_t i = lo; i < hi; ++i) {
      const float p[3] = {ray_slots[i].x, ray_slots[i].y, ray_slots[i].z};
      for (int k = 0; k < 3; ++k) {
        mn[k] = std::min(mn[k], p[k]);
        mx[k] = std::max(mx[k], p[k]);
      }
    }
    if (hi - lo > 8) {
      int axis = 0;
      for (int k = 1; k < 3; ++k)
        if (mx[k] - mn[k] > mx[axis] - mn[axis]) axis = k;
      const std::size_t mid = lo + (hi - lo) / 2;
      std::nth_element(ray_slots.begin() + std::ptrdiff_t(lo), ray_slots.begin() + std::ptrdiff_t(mid),
                       ray_slots.begin() + std::ptrdiff_t(hi), [axis](const RaySlot& a, const RaySlot& b) {
                         return (axis == 0 ? a.x : axis == 1 ? a.y : a.z) < (axis == 0 ? b.x : axis == 1 ? b.y : b.z);
                       });
      group(lo, mid);
      group(mid, hi);
      return;
    }
    RaySlot g{(mn[0] + mx[0]) * 0.5f, (mn[1] + mx[1]) * 0.5f, (mn[2] + mx[2]) * 0.5f, 0, nullptr};
    for (std::size_t i = lo; i < hi; ++i) {
      const RaySlot& s = ray_slots[i];
      const float d = std::sqrt((s.x - g.x) * (s.x - g.x) + (s.y - g.y) * (s.y - g.y) + (s.z - g.z) * (s.z - g.z));
      g.radius = std::max(g.radius, d + s.radius);
    }
    ray_groups.push_back(g);
    group_ends.push_back(std::uint32_t(hi));
  }

  // Every collider the ray enters within `length` (the nearest only unless `all`). A
  // collider holding the start is not entered, so it is missed. The colliders are few
  // (hundreds) and a flat sweep of their bounding spheres beats walking Bullet's tree
  // for each ray; each candidate is then intersected exactly.
  void cast(const btVector3& from, const btVector3& dir, float length, std::uint32_t mask, bool triggers, bool all,
            std::vector<HitRec>& out) {
    refresh_ray_slots();
    float best = length;
    const float fx = float(from.x()), fy = float(from.y()), fz = float(from.z());
    const float dx = float(dir.x()), dy = float(dir.y()), dz = float(dir.z());
    auto reaches = [&](const RaySlot& s, float limit, float& along, float& o2, float& d2) {
      const float ox = s.x - fx, oy = s.y - fy, oz = s.z - fz;
      along = ox * dx + oy * dy + oz * dz;
      if (along + s.radius < 0 || along - s.radius > limit) return false;
      o2 = ox * ox + oy * oy + oz * oz;
      d2 = o2 - along * along;
      return d2 <= s.radius * s.radius;
    };
    std::uint32_t begin = 0;
    for (std::size_t gi = 0; gi < ray_groups.size(); ++gi) {
      const std::uint32_t first = begin;
      begin = group_ends[gi];
      float along, o2, d2;
      if (!reaches(ray_groups[gi], best, along, o2, d2)) continue;
      for (std::uint32_t i = first; i < begin; ++i) {
        const RaySlot& s = ray_slots[i];
        if (!reaches(s, best, along, o2, d2)) continue;
        ColliderRec& r = *s.rec;
        if (!(r.c->layer_bit() & mask) || (r.trigger && !triggers)) continue;
        float t;
        btVector3 n;
        if (r.kind == ColliderShape::sphere) {
          const float r2 = s.radius * s.radius;
          if (o2 < r2) continue;  // starts inside
          t = along - std::sqrt(r2 - d2);
          if (t < 0 || t > best) continue;
          n = (from + dir * t - btVector3(s.x, s.y, s.z)) / s.radius;
        } else if (!box_hit(r, from, dir, t, n) || t > best) {
          continue;
        }
        out.push_back({length > 0 ? t / length : 0, n.normalized(), &r});
        if (!all) best = t;
      }
    }
  }

  // World pose of one collider as Bullet has it.
  btTransform bullet_pose(const ColliderRec& r) const {
    if (r.object) return r.object->getWorldTransform();
    if (r.body) {
      const btTransform& bt = r.body->body->getWorldTransform();
      return r.body->direct ? bt : bt * r.body->compound->getChildTransform(r.child);
    }
    return collider_pose(*r.c);
  }

  // Exact entry of a ray (unit `dir`) into a box collider; false if it misses or starts inside.
  bool box_hit(const ColliderRec& r, const btVector3& from, const btVector3& dir, float& t, btVector3& normal) const {
    const btTransform pose = bullet_pose(r);
    const btVector3 o = pose.invXform(from);
    const btVector3 d = pose.getBasis().transpose() * dir;
    float t0 = -std::numeric_limits<float>::infinity(), t1 = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 1;
    for (int k = 0; k < 3; ++k) {
      const float ok = float(o[k]), dk = float(d[k]), hk = r.world_half[k];
      if (std::fabs(dk) < 1e-12f) {
        if (ok < -hk || ok > hk) return false;
        continue;
      }
      float a = (-hk - ok) / dk, b = (hk - ok) / dk;
      float s = -1;
      if (a > b) {
        std::swap(a, b);
        s = 1;
      }
      if (a > t0) {
        t0 = a;
        axis = k;
        sign = s;
      }
      t1 = std::min(t1, b);
      if (t0 > t1) return false;
    }
    if (axis < 0 || t0 < 0) return false;
    t = t0;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    normal = pose.getBasis() * n;
    return true;
  }
};

namespace {

RaycastHit to_hit(const HitRec& h, const Ray& ray, float length) {
  RaycastHit out;
  out.distance = h.fraction * length;
  out.point = ray.origin + ray.direction * out.distance;
  out.normal = from_bt(h.normal);
  out.collider = h.rec->c;
  out.rigidbody = h.rec->body ? h.rec->body->rb : nullptr;
  out.game_object = out.rigidbody ? &out.rigidbody->game_object() : &h.rec->c->game_object();
  return out;
}

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe;
  std::uint32_t mask;
  bool triggers;
  std::vector<ColliderRec*> found;
  OverlapCollector(const btCollisionObject* p, std::uint32_t m, bool t) : probe(p), mask(m), triggers(t) {}
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    if (cp.getDistance() > 0) return 0;
    const bool first_is_probe = w0->getCollisionObject() == probe;
    const Side s = side_of(first_is_probe ? w1->getCollisionObject() : w0->getCollisionObject());
    ColliderRec* r = collider_of(s, first_is_probe ? i1 : i0);
    if (!r || !(r->c->layer_bit() & mask) || (r->trigger && !triggers)) return 0;
    if (std::find(found.begin(), found.end(), r) == found.end()) found.push_back(r);
    return 0;
  }
};

}  // namespace

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
  // Components may outlive the world: cut them loose first.
  for (auto& c : impl_->colliders) {
    if (c->object) impl_->world.removeCollisionObject(c->object.get());
    c->c->world_ = nullptr;
    c->c->rec_ = nullptr;
  }
  for (auto& b : impl_->bodies) {
    if (b->in_world) impl_->world.removeRigidBody(b->body.get());
    b->rb->world_ = nullptr;
    b->rb->rec_ = nullptr;
  }
  impl_->colliders.clear();
  impl_->bodies.clear();
}

PhysicsWorld* PhysicsWorld::of(Engine& e) { return dynamic_cast<PhysicsWorld*>(e.modules().physics.get()); }

vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::set_gravity(vec3 g) { impl_->gravity = g; }
std::size_t PhysicsWorld::body_count() const { return impl_->bodies.size(); }
std::size_t PhysicsWorld::collider_count() const { return impl_->colliders.size(); }

void PhysicsWorld::add_body(Rigidbody& rb) {
  if (rb.rec_) return;
  rb.world_ = this;
  impl_->add_body(rb);
}

void PhysicsWorld::remove_body(Rigidbody& rb) {
  if (BodyRec* b = Impl::rec(rb)) impl_->remove_body(*b);
  rb.rec_ = nullptr;
  rb.world_ = nullptr;
}

void PhysicsWorld::add_collider(Collider& c) {
  if (c.rec_) return;
  auto up = std::make_unique<ColliderRec>();
  ColliderRec& r = *up;
  r.c = &c;
  r.index = impl_->colliders.size();
  impl_->colliders.push_back(std::move(up));
  c.rec_ = &r;
  c.world_ = this;
  impl_->build(r, Impl::wanted_body(c));
  impl_->structure_dirty = true;
}

void PhysicsWorld::remove_collider(Collider& c) {
  ColliderRec* r = Impl::rec(c);
  c.rec_ = nullptr;
  c.world_ = nullptr;
  if (!r) return;
  impl_->unbuild(*r);
  auto& v = impl_->colliders;
  const std::size_t i = r->index;
  std::swap(v[i], v.back());
  v[i]->index = i;
  v.pop_back();
}

void PhysicsWorld::rebuild_collider(Collider& c) {
  ColliderRec* r = Impl::rec(c);
  if (!r) return;
  impl_->unbuild(*r);
  impl_->build(*r, Impl::wanted_body(c));
}

void PhysicsWorld::sync_transforms() {
  impl_->sync_structure(true);
  impl_->sync_poses();
  impl_->aabbs_stale = true;
}

namespace {

struct PendingEvent {
  enum Kind { trigger_enter, trigger_exit, collision } kind;
  Ref<Collider> receiver, other;
  std::vector<ContactPoint> contacts;
  vec3 relative_velocity{0};
};

struct Touch {
  ColliderRec* a;
  ColliderRec* b;
  std::vector<ContactPoint> contacts;  // normals toward a
  bool touching = false;
};

// Behaviours that hear about a collider: those on its object, then those on its body's.
void deliver(const PendingEvent& ev) {
  Collider* recv = ev.receiver.get();
  Collider* other = ev.other.get();
  if (!recv || !other || !recv->is_active_and_enabled()) return;
  std::vector<GameObject*> objs{&recv->game_object()};
  if (Rigidbody* rb = recv->attached_rigidbody(); rb && &rb->game_object() != objs[0])
    objs.push_back(&rb->game_object());
  Collision col;
  if (ev.kind == PendingEvent::collision) {
    col.collider = other;
    col.rigidbody = other->attached_rigidbody();
    col.game_object = col.rigidbody ? &col.rigidbody->game_object() : &other->game_object();
    col.contacts = ev.contacts;
    col.relative_velocity = ev.relative_velocity;
  }
  for (GameObject* o : objs) {
    std::vector<Ref<Behaviour>> targets;
    for (auto& c : o->components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) targets.emplace_back(b);
    for (auto& t : targets) {
      Behaviour* b = t.get();
      if (!b || !b->is_active_and_enabled()) continue;
      // The other side may have been hidden by an earlier callback of this batch.
      if (!ev.other || !other->is_active_and_enabled()) return;
      switch (ev.kind) {
        case PendingEvent::trigger_enter:
          b->on_trigger_enter(*other);
          break;
        case PendingEvent::trigger_exit:
          b->on_trigger_exit(*other);
          break;
        case PendingEvent::collision:
          b->on_collision_enter(col);
          break;
      }
    }
  }
}

}  // namespace

void PhysicsWorld::step(Engine& e, float h) {
  Impl& w = *impl_;
  if (!w.adopted) {
    // Components woken before the world was installed join now.
    w.adopted = true;
    for (auto& o : e.objects()) {
      if (!o->born() || !o->active_in_hierarchy() || o->destroying()) continue;
      for (auto& c : o->components()) {
        if (!c->is_active_and_enabled()) continue;
        if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && !rb->rec_) add_body(*rb);
      }
    }
    for (auto& o : e.objects()) {
      if (!o->born() || !o->active_in_hierarchy() || o->destroying()) continue;
      for (auto& c : o->components()) {
        if (!c->is_active_and_enabled()) continue;
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && !col->rec_) add_collider(*col);
      }
    }
  }

  w.sync_structure(true);
  w.sync_poses();
  w.integrate(h);
  w.world.stepSimulation(h, 1, h);
  w.write_back();

  // ---- read the manifolds ----
  std::map<PairKey, PairRefs> overlapping;
  std::vector<PairKey> overlap_order;
  std::map<PairKey, std::size_t> touch_index;
  std::vector<Touch> touches;
  const int n = w.dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const Side s0 = side_of(m->getBody0()), s1 = side_of(m->getBody1());
    const btTransform& tr0 = m->getBody0()->getWorldTransform();
    const btTransform& tr1 = m->getBody1()->getWorldTransform();
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      ColliderRec* ca = collider_of(s0, p.m_index0);
      ColliderRec* cb = collider_of(s1, p.m_index1);
      if (!ca || !cb || ca == cb) continue;
      const btVector3 pa = tr0 * p.m_localPointA, pb = tr1 * p.m_localPointB;
      const float after = float((pa - pb).dot(p.m_normalWorldOnB));
      const float d = std::min(float(p.getDistance()), after);
      const PairKey k = key_of(*ca, *cb);
      if (ca->trigger || cb->trigger) {
        if (d <= 0 && !overlapping.count(k)) {
          // The trigger hears first (of two triggers, the older one).
          const bool a_first = ca->trigger && (!cb->trigger || ca->id < cb->id);
          ColliderRec* first = a_first ? ca : cb;
          ColliderRec* second = a_first ? cb : ca;
          overlapping[k] = {Ref<Collider>(first->c), Ref<Collider>(second->c)};
          overlap_order.push_back(k);
        }
        continue;
      }
      auto [it, fresh] = touch_index.try_emplace(k, touches.size());
      if (fresh) touches.push_back(ca->id < cb->id ? Touch{ca, cb, {}, false} : Touch{cb, ca, {}, false});
      Touch& t = touches[it->second];
      const float sign = t.a == ca ? 1.0f : -1.0f;  // m_normalWorldOnB points from b toward a
      t.contacts.push_back({from_bt((pa + pb) * 0.5f), from_bt(p.m_normalWorldOnB) * sign});
      if (d <= contact_slop) t.touching = true;
    }
  }

  // ---- events: trigger enter, trigger exit, collision enter ----
  std::vector<PendingEvent> events;
  for (const PairKey& k : overlap_order) {
    if (w.triggers_in.count(k)) continue;
    const PairRefs& p = overlapping[k];
    events.push_back({PendingEvent::trigger_enter, p.first, p.second, {}, vec3(0)});
    events.push_back({PendingEvent::trigger_enter, p.second, p.first, {}, vec3(0)});
  }
  for (const auto& [k, p] : w.triggers_in) {
    if (overlapping.count(k)) continue;
    events.push_back({PendingEvent::trigger_exit, p.first, p.second, {}, vec3(0)});
    events.push_back({PendingEvent::trigger_exit, p.second, p.first, {}, vec3(0)});
  }
  w.triggers_in = std::move(overlapping);

  std::set<PairKey> contacts_now;
  for (const Touch& t : touches) {
    const PairKey k = key_of(*t.a, *t.b);
    const bool was = w.contacts_in.count(k) > 0;
    if (!t.touching && !was) continue;
    contacts_now.insert(k);
    if (was) continue;
    const vec3 va = t.a->body ? t.a->body->pre_velocity : vec3(0);
    const vec3 vb = t.b->body ? t.b->body->pre_velocity : vec3(0);
    PendingEvent ea{PendingEvent::collision, Ref<Collider>(t.a->c), Ref<Collider>(t.b->c), t.contacts, vb - va};
    PendingEvent eb{PendingEvent::collision, Ref<Collider>(t.b->c), Ref<Collider>(t.a->c), t.contacts, va - vb};
    for (ContactPoint& c : eb.contacts) c.normal = -c.normal;
    events.push_back(std::move(ea));
    events.push_back(std::move(eb));
  }
  w.contacts_in = std::move(contacts_now);

  for (const PendingEvent& ev : events) deliver(ev);
}

bool PhysicsWorld::raycast(const Ray& ray, float max_distance, RaycastHit& out, std::uint32_t layer_mask,
                           bool hit_triggers) {
  const float len = std::min(max_distance, max_ray_length);
  if (!(len > 0) || glm::length(ray.direction) < 1e-6f) return false;
  Ray r{ray.origin, glm::normalize(ray.direction)};
  thread_local std::vector<HitRec> hits;
  hits.clear();
  impl_->cast(to_bt(r.origin), to_bt(r.direction), len, layer_mask, hit_triggers, false, hits);
  if (hits.empty()) return false;
  const HitRec& best = *std::min_element(hits.begin(), hits.end(),
                                         [](const HitRec& a, const HitRec& b) { return a.fraction < b.fraction; });
  out = to_hit(best, r, len);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::raycast_all(const Ray& ray, float max_distance, std::uint32_t layer_mask,
                                                  bool hit_triggers) {
  std::vector<RaycastHit> out;
  const float len = std::min(max_distance, max_ray_length);
  if (!(len > 0) || glm::length(ray.direction) < 1e-6f) return out;
  Ray r{ray.origin, glm::normalize(ray.direction)};
  std::vector<HitRec> hits;
  impl_->cast(to_bt(r.origin), to_bt(r.direction), len, layer_mask, hit_triggers, true, hits);
  std::sort(hits.begin(), hits.end(), [](const HitRec& a, const HitRec& b) { return a.fraction < b.fraction; });
  for (const HitRec& h : hits) {
    bool dup = false;
    for (const RaycastHit& o : out) dup = dup || o.collider == h.rec->c;
    if (!dup) out.push_back(to_hit(h, r, len));
  }
  return out;
}

std::vector<Collider*> PhysicsWorld::overlap_sphere(vec3 center, float radius, std::uint32_t layer_mask,
                                                    bool hit_triggers) {
  impl_->prepare_query();
  btSphereShape shape(std::max(radius, min_extent));
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
  OverlapCollector cb(&probe, layer_mask, hit_triggers);
  impl_->world.contactTest(&probe, cb);
  std::vector<Collider*> out;
  for (ColliderRec* r : cb.found) out.push_back(r->c);
  return out;
}

// ---- Rigidbody ----

Rigidbody::~Rigidbody() {
  if (world_) world_->remove_body(*this);
}

namespace {
void warn_no_world(const GameObject& o) {
  static bool warned = false;
  if (warned) return;
  warned = true;
  log_warn("physics", "\"{}\" has physics components but no physics world is installed", o.name);
}
}  // namespace

void Rigidbody::on_enable() {
  if (PhysicsWorld* w = PhysicsWorld::of(engine()))
    w->add_body(*this);
  else
    warn_no_world(game_object());
}

void Rigidbody::on_disable() {
  if (world_) world_->remove_body(*this);
}

void Rigidbody::add_force(vec3 f, ForceMode mode) {
  switch (mode) {
    case ForceMode::force:
      lin_.force += f;
      break;
    case ForceMode::acceleration:
      lin_.accel += f;
      break;
    case ForceMode::impulse:
      lin_.impulse += f;
      break;
    case ForceMode::velocity_change:
      lin_.dv += f;
      break;
  }
}

void Rigidbody::add_torque(vec3 t, ForceMode mode) {
  switch (mode) {
    case ForceMode::force:
      ang_.force += t;
      break;
    case ForceMode::acceleration:
      ang_.accel += t;
      break;
    case ForceMode::impulse:
      ang_.impulse += t;
      break;
    case ForceMode::velocity_change:
      ang_.dv += t;
      break;
  }
}

vec3 Rigidbody::position() const { return game_object().transform.position(); }
quat Rigidbody::rotation() const { return game_object().transform.rotation(); }

void Rigidbody::move_position(vec3 p) {
  target_pos_ = p;
  has_target_pos_ = true;
}

void Rigidbody::move_rotation(quat q) {
  target_rot_ = q;
  has_target_rot_ = true;
}

vec3 Rigidbody::inertia() const {
  if (auto* b = static_cast<BodyRec*>(rec_)) return b->inertia;
  return vec3(0);
}

// ---- Collider ----

Collider::~Collider() {
  if (world_) world_->remove_collider(*this);
}

void Collider::on_enable() {
  if (PhysicsWorld* w = PhysicsWorld::of(engine()))
    w->add_collider(*this);
  else
    warn_no_world(game_object());
}

void Collider::on_disable() {
  if (world_) world_->remove_collider(*this);
}

void Collider::set_trigger(bool on) {
  is_trigger = on;
  if (world_) world_->rebuild_collider(*this);
}

Rigidbody* Collider::attached_rigidbody() const {
  for (const GameObject* o = &game_object(); o; o = o->transform.parent())
    if (Rigidbody* rb = o->get<Rigidbody>(); rb && rb->enabled()) return rb;
  return nullptr;
}

std::uint32_t Collider::layer_bit() const {
  const int l = layer >= 0 ? layer : game_object().layer;
  return l >= 0 && l < 32 ? (1u << l) : 0u;
}

float SphereCollider::world_radius() const { return radius * max_abs(game_object().transform.lossy_scale()); }

vec3 BoxCollider::world_size() const { return abs3(size * game_object().transform.lossy_scale()); }

}  // namespace eng
