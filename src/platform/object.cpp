/*
 * Works out world poses from local ones along the parent chain and keeps track of which objects
 * are active. World data is not pushed down on a write: a read under a parent goes through
 * world(), which rebuilds entries whose inputs have changed. Activity does travel down, through
 * the engine when a born object changes state and through refresh_hierarchy_activity() while a
 * scene is being built.
 */
#include "platform/object.h"

#include <algorithm>
#include <cstring>

#include "platform/engine.h"

namespace eng {

// ---- Component ----

Engine& Component::engine() const { return game_object_->engine(); }

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  game_object_->engine().on_enabled_changed(*this);
}

// ---- Transform ----

GameObject* Transform::find_child(std::string_view name) const {
  for (GameObject* c : children_)
    if (c->name == name) return c;
  return nullptr;
}

namespace {
// Bitwise: a remembered pose is then exactly what the same inputs give afresh (== would take
// -0 for 0, and would never match a NaN).
template <class T>
bool same_bits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
// One counter for every transform (all are read on the main thread), so stamps never repeat.
std::uint64_t next_world_stamp = 0;
}  // namespace

// Asking the parent first brings its entry up to date, so one comparison of stamps covers the
// whole chain above. Say a parent with stamp 5 has moved while the counter stands at 8: it is
// rebuilt as 9, the child still remembers 5, and so it is rebuilt as 10.
const Transform::WorldCache& Transform::world() const {
  const WorldCache* up = parent_ ? &parent_->transform.world() : nullptr;
  WorldCache& c = cache_;
  // An entry with stamp 0 must not pass, because a child would take that 0 for having no parent.
  if (c.stamp != 0 && c.parent_stamp == (up ? up->stamp : 0) && same_bits(c.from_position, local_position) &&
      same_bits(c.from_rotation, local_rotation) && same_bits(c.from_scale, local_scale))
    return c;
  // The same products, in the same order, as composing the hierarchy from the root.
  const glm::mat4 local = trs_matrix(local_position, local_rotation, local_scale);
  c.matrix = up ? mat_mul(up->matrix, local) : local;
  c.rotation = up ? up->rotation * local_rotation : local_rotation;
  c.lossy_scale = up ? up->lossy_scale * local_scale : local_scale;
  c.from_position = local_position;
  c.from_rotation = local_rotation;
  c.from_scale = local_scale;
  c.parent_stamp = up ? up->stamp : 0;
  c.stamp = ++next_world_stamp;
  return c;
}

const glm::mat4& Transform::world_inverse() const {
  const WorldCache& c = world();
  if (c.inverse_stamp != c.stamp) {
    cache_.inverse = glm::inverse(c.matrix);
    cache_.inverse_stamp = c.stamp;
  }
  return c.inverse;
}

vec3 Transform::position() const {
  return parent_ ? parent_->transform.transform_point(local_position) : local_position;
}

void Transform::set_position(vec3 world) {
  local_position = parent_ ? parent_->transform.inverse_transform_point(world) : world;
}

quat Transform::rotation() const { return parent_ ? world().rotation : local_rotation; }

void Transform::set_rotation(quat world) {
  local_rotation = parent_ ? glm::inverse(parent_->transform.rotation()) * world : world;
}

vec3 Transform::lossy_scale() const { return parent_ ? world().lossy_scale : local_scale; }

void Transform::set_parent(GameObject* new_parent, bool keep_world) {
  if (new_parent == parent_) return;
  // Refuse cycles: a parent may not be one of our own descendants.
  for (GameObject* p = new_parent; p; p = p->transform.parent_)
    if (p == owner_) return;
  // Read before the link changes, since afterwards these would be worked out from the new parent.
  const vec3 wp = position();
  const quat wr = rotation();
  const vec3 ws = lossy_scale();
  if (parent_) {
    auto& sib = parent_->transform.children_;
    sib.erase(std::remove(sib.begin(), sib.end(), owner_), sib.end());
  }
  const bool was_active = owner_->active_in_hierarchy();
  parent_ = new_parent;
  if (parent_) parent_->transform.children_.push_back(owner_);
  if (keep_world) {
    set_position(wp);
    set_rotation(wr);
    // A world scale of 6 under a parent scale of 2 becomes a local 3. Where the parent's scale is
    // 0 the division is skipped and the world value is stored as it is.
    const vec3 ps = parent_ ? parent_->transform.lossy_scale() : vec3(1);
    local_scale = vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  // Worked out here because the stored flag still holds the state under the old parent.
  const bool now_active = owner_->active_self_ && (!parent_ || parent_->active_in_hierarchy());
  if (now_active != was_active) {
    if (owner_->born()) {
      owner_->engine().on_activity_changed(*owner_, now_active);
    } else {
      owner_->refresh_hierarchy_activity();
    }
  }
}

// ---- GameObject ----

GameObject::~GameObject() = default;

void GameObject::attach(std::unique_ptr<Component> c) {
  c->game_object_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  // An earlier get() may have remembered that this type was absent, so the answers are dropped
  // before the engine hears of the new component.
  forget_lookups();
  engine_->on_component_added(*this, ref);
}

void GameObject::refresh_hierarchy_activity() {
  // Set before the recursion, as each child reads its parent's flag.
  active_in_hierarchy_ = active_self_ && (!transform.parent_ || transform.parent_->active_in_hierarchy_);
  for (GameObject* c : transform.children_) c->refresh_hierarchy_activity();
}

void GameObject::set_active(bool on) {
  if (active_self_ == on) return;
  const bool was = active_in_hierarchy_;
  active_self_ = on;
  const bool now = on && (!transform.parent_ || transform.parent_->active_in_hierarchy_);
  // Under a hidden parent both values are false, so the engine is not told and only active_self_
  // changes.
  if (born_ && was != now) {
    engine_->on_activity_changed(*this, now);
  } else {
    refresh_hierarchy_activity();
  }
}

}  // namespace eng
