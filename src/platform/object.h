// Scene objects: name, tag, active flag, transform hierarchy and components.
// Objects and components are owned by the Engine; code outside keeps plain pointers
// only to things that outlive it, and Ref<T> for anything that may be destroyed first.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/maths.h"

namespace eng {

class Engine;
class GameObject;

// Shared by an object and every Ref to it; expires when the object is freed.
using LifeToken = std::shared_ptr<const char>;

// A checked reference: tests false (and yields nullptr) once its target has been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p);  // defined below, needs the target's token
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : ptr_(o.raw_unchecked()), life_(o.life()) {}

  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

  T* raw_unchecked() const { return ptr_; }
  const std::weak_ptr<const char>& life() const { return life_; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const char> life_;
};

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& game_object() const { return *game_object_; }
  Engine& engine() const;

  // Components added to a live object wake at once; in a scene being built, all wake together.
  virtual void awake() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // Enabled, and its object active in the hierarchy.
  bool is_active_and_enabled() const;
  bool awoken() const { return awoken_; }
  bool destroying() const { return destroying_; }
  const LifeToken& life_token() const { return life_; }

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* game_object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabled_called_ = false;  // on_enable delivered and not yet matched by on_disable
  bool destroying_ = false;
  LifeToken life_ = std::make_shared<const char>('c');
};

// Position, rotation and scale relative to the parent.
class Transform {
 public:
  vec3 local_position{0.0f};
  quat local_rotation{1, 0, 0, 0};
  vec3 local_scale{1.0f};

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  std::size_t child_count() const { return children_.size(); }
  GameObject* child(std::size_t i) const { return children_.at(i); }
  // Direct child with this name (active or not), or nullptr.
  GameObject* find_child(std::string_view name) const;

  vec3 position() const;
  void set_position(vec3 world);
  quat rotation() const;
  void set_rotation(quat world);
  vec3 euler_angles() const { return eng::euler_angles(rotation()); }
  void set_euler_angles(vec3 deg) { set_rotation(euler(deg)); }
  vec3 local_euler_angles() const { return eng::euler_angles(local_rotation); }
  void set_local_euler_angles(vec3 deg) { local_rotation = euler(deg); }
  // Product of the scales up the hierarchy (rotations ignored).
  vec3 lossy_scale() const;
  glm::mat4 local_to_world() const { return world().matrix; }
  glm::mat4 world_to_local() const { return world_inverse(); }
  vec3 transform_point(vec3 local) const { return vec3(mat_mul(world().matrix, vec4(local, 1))); }
  vec3 inverse_transform_point(vec3 world) const { return vec3(mat_mul(world_inverse(), vec4(world, 1))); }
  vec3 forward() const { return forward_of(rotation()); }
  vec3 right() const { return right_of(rotation()); }
  vec3 up() const { return up_of(rotation()); }
  void translate(vec3 world_delta) { set_position(position() + world_delta); }
  void rotate(vec3 local_euler_deg) { local_rotation = local_rotation * euler(local_euler_deg); }

  // Re-parents; keeps the world pose when asked (the default, as when content re-parents).
  void set_parent(GameObject* new_parent, bool keep_world = true);

 private:
  friend class GameObject;
  friend class Engine;
  // The world pose, remembered between reads (physics and the systems ask for it many times
  // a frame). It holds while the local fields keep the bits it was made from and the parent's
  // entry is the one it was made from (same stamp; stamps are unique over all transforms, so
  // another parent never matches). Every read checks that up to the root, so writes to the
  // public fields need not tell anyone; a stale entry cannot survive a read.
  struct WorldCache {
    vec3 from_position{0};
    quat from_rotation{1, 0, 0, 0};
    vec3 from_scale{1};
    std::uint64_t parent_stamp = 0;   // 0: made without a parent
    std::uint64_t stamp = 0;          // 0: never made; otherwise unique among all transforms
    std::uint64_t inverse_stamp = 0;  // the stamp `inverse` was made for
    glm::mat4 matrix{1};
    glm::mat4 inverse{1};
    quat rotation{1, 0, 0, 0};
    vec3 lossy_scale{1};
  };
  const WorldCache& world() const;
  const glm::mat4& world_inverse() const;

  GameObject* owner_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  mutable WorldCache cache_;
};

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  std::string name;
  std::string tag = "Untagged";
  Transform transform;
  int layer = 0;

  Engine& engine() const { return *engine_; }

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  // Showing and hiding: on_enable / on_disable for the subtree, routines of hidden ones end.
  void set_active(bool on);

  template <class T, class... A>
  T& add(A&&... args);
  template <class T>
  T* get() const;
  template <class T>
  T* get_in_children(bool include_inactive = false) const;
  template <class T>
  std::vector<T*> get_all() const;
  template <class T>
  void get_all_in_children(std::vector<T*>& out, bool include_inactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Set once the engine has woken the object (objects of a scene being built are not yet live).
  bool born() const { return born_; }
  bool destroying() const { return destroying_; }
  const LifeToken& life_token() const { return life_; }
  Ref<GameObject> ref() { return Ref<GameObject>(this); }

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  explicit GameObject(Engine& e) : engine_(&e) { transform.owner_ = this; }
  void attach(std::unique_ptr<Component> c);
  void forget_lookups() const { lookups_.clear(); }
  void refresh_hierarchy_activity();

  Engine* engine_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool born_ = false;
  bool destroying_ = false;
  bool survives_scene_change_ = false;
  LifeToken life_ = std::make_shared<const char>('o');
  // get<T>() answers by type, remembered until the components change (modules ask every frame).
  struct Lookup {
    const std::type_info* type;
    void* found;
  };
  mutable std::vector<Lookup> lookups_;
};

// ---- inline ----

// Asked for every behaviour several times a frame: kept inline.
inline bool Component::is_active_and_enabled() const {
  return enabled_ && !destroying_ && game_object_->active_in_hierarchy() && game_object_->born();
}

// ---- templates ----

template <class T>
Ref<T>::Ref(T* p) : ptr_(p) {
  if (p) life_ = p->life_token();
}

template <class T, class... A>
T& GameObject::add(A&&... args) {
  auto c = std::make_unique<T>(std::forward<A>(args)...);
  T& ref = *c;
  attach(std::move(c));
  return ref;
}

template <class T>
T* GameObject::get() const {
  const std::type_info* type = &typeid(T);
  for (const Lookup& l : lookups_)
    if (l.type == type) return static_cast<T*>(l.found);
  T* found = nullptr;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying()) {
      found = t;
      break;
    }
  lookups_.push_back({type, found});
  return found;
}

template <class T>
std::vector<T*> GameObject::get_all() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying()) out.push_back(t);
  return out;
}

template <class T>
void GameObject::get_all_in_children(std::vector<T*>& out, bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy_) return;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying()) out.push_back(t);
  for (GameObject* ch : transform.children()) ch->get_all_in_children(out, include_inactive);
}

template <class T>
T* GameObject::get_in_children(bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy_) return nullptr;
  if (T* t = get<T>()) return t;
  for (GameObject* ch : transform.children())
    if (T* t = ch->get_in_children<T>(include_inactive)) return t;
  return nullptr;
}

}  // namespace eng
