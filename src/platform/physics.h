// Rigid bodies, colliders, trigger and collision callbacks and ray casts on Bullet.
//
// Install with `engine.modules().physics = std::make_unique<eng::PhysicsWorld>()`; the
// engine steps it every fixed step (0.02 s) after fixed_update. Per body and step h:
//   1. v += instant changes + (gravity + F/m)·h;  ω += instant changes + I⁻¹·τ·h
//   2. v *= max(0, 1 − drag·h);  ω *= max(0, 1 − angular_drag·h);  |ω| ≤ 7 rad/s
//   3. Bullet solves the contacts, then x += v·h.
// Bullet's own damping and gravity are off: the formula above is ours.
//
// Coordinates: the game's world is left-handed (+Z forward), Bullet's maths is
// handedness-free (it never looks at which way an axis points on screen), so positions,
// rotations and directions pass through unchanged. The one place that converts is the
// pair to_bt()/from_bt() in physics.cpp; it is the identity on purpose.
//
// After each step the callbacks go, in this order: trigger enter and exit (per collider
// pair), then collision enter. They are collected first and delivered afterwards, so a
// callback may destroy or hide anything.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"

namespace eng {

class PhysicsWorld;
class Rigidbody;
class Collider;

enum class ForceMode {
  force,           // Δv = F·h/m
  acceleration,    // Δv = F·h
  impulse,         // Δv = F/m
  velocity_change  // Δv = F
};

struct ContactPoint {
  vec3 point{0};   // world space
  vec3 normal{0};  // from the other collider toward the receiver
};

// What on_collision_enter receives: the other side of the contact.
struct Collision {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;     // the other collider's body, if any
  GameObject* game_object = nullptr;  // the body's object, or the collider's without a body
  std::vector<ContactPoint> contacts;
  vec3 relative_velocity{0};  // the other's velocity minus the receiver's, before the contact
};

struct RaycastHit {
  vec3 point{0};
  vec3 normal{0};
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* game_object = nullptr;  // the collider's body's object, or the collider's own
};

inline constexpr std::uint32_t all_layers = 0xffffffffu;

// A simulated body. Colliders on its object and on descendants without a nearer body
// make up its shape; the body writes its pose back to the object after every step.
class Rigidbody : public Component {
 public:
  float mass = 1;
  float drag = 0;
  float angular_drag = 0.05f;
  bool use_gravity = true;
  // Moved only by move_position / move_rotation or its transform; pushes bodies, is not pushed.
  bool is_kinematic = false;
  bool freeze_rotation = false;

  Rigidbody() = default;
  ~Rigidbody() override;

  // Takes effect at once; the next step still adds gravity and forces and applies drag.
  vec3 velocity() const { return velocity_; }
  void set_velocity(vec3 v) { velocity_ = v; }
  // World axes, radians per second.
  vec3 angular_velocity() const { return angular_velocity_; }
  void set_angular_velocity(vec3 w) { angular_velocity_ = w; }

  // Applied at the next step (world axes).
  void add_force(vec3 f, ForceMode mode = ForceMode::force);
  void add_torque(vec3 t, ForceMode mode = ForceMode::force);

  vec3 position() const;
  quat rotation() const;
  // Kinematic bodies: reach this pose at the next step, pushing what is in the way.
  // A dynamic body is placed there at the next step (a teleport).
  void move_position(vec3 p);
  void move_rotation(quat q);

  // Diagonal inertia about the body's axes, from its colliders (solid sphere 0.4·m·r²).
  vec3 inertia() const;

  void on_enable() override;
  void on_disable() override;

 private:
  friend class PhysicsWorld;
  struct Accum {
    vec3 force{0}, accel{0}, impulse{0}, dv{0};
    bool any() const { return force != vec3(0) || accel != vec3(0) || impulse != vec3(0) || dv != vec3(0); }
  };
  vec3 velocity_{0};
  vec3 angular_velocity_{0};
  Accum lin_, ang_;
  bool has_target_pos_ = false, has_target_rot_ = false;
  vec3 target_pos_{0};
  quat target_rot_{1, 0, 0, 0};
  PhysicsWorld* world_ = nullptr;
  void* rec_ = nullptr;  // the world's record of this body
};

enum class ColliderShape { sphere, box };

class Collider : public Component {
 public:
  vec3 center{0};  // in the object's local space (scaled with it)
  // Ray-cast layer: -1 uses the object's layer. Its bit is 1 << layer.
  int layer = -1;
  // A trigger reports enter / exit instead of colliding. Set before the collider wakes, or
  // call set_trigger at run time: that rebuilds the collider (current pairs vanish without
  // an exit; what still overlaps reports a fresh enter, or collides and is pushed apart).
  bool is_trigger = false;

  ~Collider() override;

  void set_trigger(bool on);
  // The Rigidbody on this object or the nearest ancestor that has one (enabled), or null.
  Rigidbody* attached_rigidbody() const;
  std::uint32_t layer_bit() const;
  virtual ColliderShape shape() const = 0;

  void on_enable() override;
  void on_disable() override;

 protected:
  Collider() = default;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  void* rec_ = nullptr;
};

// A sphere; the radius scales with the largest axis of the object's lossy scale.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  explicit SphereCollider(float r = 0.5f, vec3 c = vec3(0)) : radius(r) { center = c; }
  ColliderShape shape() const override { return ColliderShape::sphere; }
  // Radius in world units.
  float world_radius() const;
};

// A box of `size` (full edge lengths) in the object's local axes, scaled per axis.
class BoxCollider : public Collider {
 public:
  vec3 size{1};
  explicit BoxCollider(vec3 s = vec3(1), vec3 c = vec3(0)) : size(s) { center = c; }
  ColliderShape shape() const override { return ColliderShape::box; }
  vec3 world_size() const;
};

class PhysicsWorld : public PhysicsModule {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The installed world of an engine, or null.
  static PhysicsWorld* of(Engine& e);

  void step(Engine& e, float h) override;

  vec3 gravity() const;
  void set_gravity(vec3 g);

  // The nearest hit within max_distance. Triggers count unless hit_triggers is false; a
  // collider that contains the ray's start is missed. Poses are those of the last step
  // (and of colliders added since).
  bool raycast(const Ray& ray, float max_distance, RaycastHit& out, std::uint32_t layer_mask = all_layers,
               bool hit_triggers = true);
  // Every hit, nearest first.
  std::vector<RaycastHit> raycast_all(const Ray& ray, float max_distance, std::uint32_t layer_mask = all_layers,
                                      bool hit_triggers = true);
  // Colliders overlapping a sphere (each once).
  std::vector<Collider*> overlap_sphere(vec3 center, float radius, std::uint32_t layer_mask = all_layers,
                                        bool hit_triggers = true);

  // Brings every collider and body to its object's current pose (each step does this first).
  void sync_transforms();

  std::size_t body_count() const;
  std::size_t collider_count() const;

  // Used by the components.
  void add_body(Rigidbody& rb);
  void remove_body(Rigidbody& rb);
  void add_collider(Collider& c);
  void remove_collider(Collider& c);
  void rebuild_collider(Collider& c);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
