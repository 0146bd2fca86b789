/*
 * Runs a game frame by frame and carries its objects, delayed calls and routines from creation to
 * release. Requests such as destroy, load_scene and invoke mostly leave a record (marked_,
 * pending_scene_, invokes_) that a fixed step of frame() acts on later, so game code can make them
 * from inside a hook. Objects come from make_object, wake in wake_subtree, queue in
 * pending_start_, join live_ and leave through destroy_marked. Flags on each component (awoken_,
 * started_, enabled_called_, destroying_) keep its hooks paired when these paths overlap. Hooks
 * can change the lists being walked, so loops that call them often use an index, a size taken
 * beforehand or a copy.
 */
#include "platform/engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

#include "platform/log.h"
#include "platform/prefs_store.h"

namespace eng {

namespace {
constexpr double max_frame_delta = 1.0 / 3.0;
// At time scale 1 a frame capped at 1/3 s holds 16 whole steps (0.32 s), or 17 when the frame
// before left a large enough remainder; beyond the cap fixed_loop drops the backlog.
constexpr int max_fixed_steps = 16;
// Slack for comparing clocks that are sums of doubles: 0.02 has no exact binary form, so without
// it something due exactly now could slip to the next frame through rounding.
constexpr double time_epsilon = 1e-9;

// Heap order of delayed calls: earliest due first, then call order.
struct InvokeLater {
  template <class E>
  bool operator()(const E& a, const E& b) const {
    // The standard heap functions keep the greatest element in front, so the comparison is
    // reversed: an entry due later ranks lower. Of two entries due at 2.0 with seq 5 and 7, the
    // one with 5 comes out first.
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  }
};
}  // namespace

// ---- Random ----

float Random::range(float lo, float hi) {
  // Dividing a 32-bit draw by its largest value makes both ends reachable: 0 gives lo, 0xffffffff
  // gives t = 1 and so hi. The sum is done in double and rounded to float once.
  const std::uint32_t u = std::uniform_int_distribution<std::uint32_t>()(gen_);
  const double t = double(u) / double(0xffffffffu);
  return float(lo + (double(hi) - lo) * t);
}

int Random::range(int lo, int hi) {
  // The distribution needs its lower bound not above its upper one, so an empty range must return
  // first; it also leaves the generator's sequence untouched. range(0, 3) yields 0, 1 or 2.
  if (hi <= lo) return lo;
  return std::uniform_int_distribution<int>(lo, hi - 1)(gen_);
}

// ---- Engine ----

Engine::Engine() = default;

Engine::~Engine() {
  // Tear down without game hooks: routines first (their frames may hold references).
  for (auto& s : routines_)
    if (s.h) s.h.destroy();
  // A slot killed but not yet compacted has an empty handle, hence the test in the loop above: a
  // coroutine frame may be destroyed only once.
  routines_.clear();
  // Children are plain pointers to objects that objects_ owns. Emptying all the lists first leaves
  // no object pointing down to a child already freed while the vector lets go of them one by one.
  for (auto& o : objects_) o->transform.children_.clear();
  objects_.clear();
}

/*
 * One frame, in this order:
 *  1. Clocks: delta = min(elapsed, 1/3 s) x time scale; a time-scale change applies now.
 *     The scene fade advances.
 *  2. A scene switch requested during the last frame happens; pending starts run.
 *  3. Input is sampled once.
 *  4. Fixed loop: while fixed time + 0.02 <= game time (at most 16 steps, none at time
 *     scale 0): fixed_update on all, physics step, trigger then collision callbacks.
 *  5. UI pointer events: press, release, click, hover.
 *  6. update on all behaviours.
 *  7. Delayed phase: routines waiting one frame, routines whose wait has run out, due
 *     delayed calls.
 *  8. Animation, then late_update.
 *  9. Objects marked for destruction are destroyed (on_disable, on_destroy, children too).
 * 10. Draw (the immediate-mode GUI runs inside the draw).
 * 11. End-of-frame routines resume.
 * 12. Sound; the frame services (ad networks, reminder delivery, ...) in the order they were
 *     added; the preferences store commits; the services' after-commit work (collecting
 *     finished child processes).
 *     (Suspend, resume and close arrive between frames through application_pause and
 *     application_quit, which deliver them and commit at once.)
 */
void Engine::frame(double elapsed) {
  advance_clocks(elapsed);  // 1
  update_fade();
  // Comes after update_fade, which calls load_scene when the cover is full, so a faded switch
  // happens in that same frame, behind a closed cover.
  run_scene_switch();  // 2
  run_pending_starts();
  if (modules_.input) modules_.input->sample(*this, input_);  // 3
  if (input_blocked()) {                                      // a fade covers the old scene: it hears nothing more
    input_.pointer_down = input_.pointer_held = input_.pointer_up = false;
    input_.keys_down.clear();
  }
  fixed_loop();                                         // 4
  if (modules_.ui) modules_.ui->pointer_events(*this);  // 5
  // Run again so that behaviours created by fixed steps or pointer events get start before their
  // first update.
  run_pending_starts();                                 // 6
  for_live_behaviours(Behaviour::idle_update, [](Behaviour& b) { b.update(); });
  delayed_phase();                                                                 // 7
  if (modules_.animation) modules_.animation->animate(*this, float(time_.delta));  // 8
  // A behaviour created during update gets start here and takes part in late_update of this frame;
  // its first update comes in the next one.
  run_pending_starts();
  for_live_behaviours(Behaviour::idle_late_update, [](Behaviour& b) { b.late_update(); });
  // Before the draw, so that an object destroyed during this frame is no longer in the picture.
  destroy_marked();                                   // 9
  if (modules_.render) modules_.render->draw(*this);  // 10
  resume_end_of_frame_routines();                     // 11
  // End-of-frame routines may have destroyed something too; this second pass frees it without
  // waiting a frame.
  destroy_marked();
  if (modules_.audio) modules_.audio->update(*this);  // 12
  run_frame_services(&FrameService::end_of_frame);
  if (services_.prefs) services_.prefs->commit();
  run_frame_services(&FrameService::after_commit);
}

void Engine::run_frame_services(void (FrameService::*step)(Engine&)) {
  const std::size_t n = frame_services_.size();  // one added meanwhile joins from the next frame
  for (std::size_t i = 0; i < n; ++i) (frame_services_[i]->*step)(*this);
}

void Engine::advance_clocks(double elapsed) {
  // The requested scale is taken over only here, so every step of one frame sees the same value
  // even if a hook calls set_time_scale.
  time_.time_scale = next_time_scale_;
  // A capture rate replaces the measured time and skips the cap: at 30 each frame is 1/30 s.
  // Otherwise elapsed 0.5 becomes 1/3, which at time scale 0.5 gives a delta of 1/6, and a
  // negative elapsed counts as 0.
  const double real =
      time_.capture_framerate > 0 ? 1.0 / time_.capture_framerate : std::clamp(elapsed, 0.0, max_frame_delta);
  time_.unscaled_delta = real;
  time_.unscaled_time += real;
  time_.delta = real * time_.time_scale;
  time_.time += time_.delta;
  time_.frame += 1;
}

// Calls f on each live behaviour that has the hook. The plain pointers in live_ hold for the whole
// pass because only destroy_marked takes entries out and frees them, and frame() runs that between
// passes.
template <class F>
void Engine::for_live_behaviours(unsigned char hook, F&& f) {
  const std::size_t n = live_.size();  // behaviours started during this pass wait for the next
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = live_[i];
    // A behaviour without its own hook has nothing to run (the empty one marked it).
    if (b && !(b->idle_hooks_ & hook) && b->started_ && b->is_active_and_enabled()) f(*b);
  }
}

void Engine::run_pending_starts() {
  // start() can create more behaviours, which land in pending_start_ again; looping until it is
  // empty starts those in the same call.
  while (!pending_start_.empty()) {
    auto batch = std::move(pending_start_);
    // A moved-from vector is valid but its content is not specified, so it is emptied explicitly
    // before hooks add to it.
    pending_start_.clear();
    for (auto& r : batch) {
      Behaviour* b = r.get();
      // A behaviour that is hidden or disabled by now is dropped, not kept: started_ is still
      // false, so the next on_enable queues it again.
      if (!b || b->started_ || !b->is_active_and_enabled()) continue;
      // Set before start() runs, so that a behaviour switching itself off and on inside start() is
      // not queued for a second one.
      b->started_ = true;
      if (!b->in_live_list_) {
        b->in_live_list_ = true;
        live_.push_back(b);
      }
      b->start();
    }
  }
}

// Catches the fixed clock up with game time in steps of 0.02. From 0 with game time 0.05 it runs
// steps at 0.02 and 0.04; the remaining 0.01 counts towards the next frame.
void Engine::fixed_loop() {
  if (time_.time_scale <= 0) return;
  const double frame_time = time_.time;
  const double frame_delta = time_.delta;
  int steps = 0;
  while (time_.fixed_time + Time::fixed_delta <= frame_time + time_epsilon && steps < max_fixed_steps) {
    time_.fixed_time += Time::fixed_delta;
    // Hooks in a step read the fixed clocks through time(). Delays asked for here, by invoke or a
    // timed destroy, therefore count from the fixed time and not from the frame's.
    time_.time = time_.fixed_time;
    time_.delta = Time::fixed_delta;
    time_.in_fixed_step = true;
    // Inside the loop, so that a behaviour made in one step has had start before fixed_update
    // reaches it in the next.
    run_pending_starts();
    for_live_behaviours(Behaviour::idle_fixed_update, [](Behaviour& b) { b.fixed_update(); });
    if (modules_.physics) modules_.physics->step(*this, float(Time::fixed_delta));
    // Counts towards the cap. With game time 1.01 and a fixed clock that began at 0, 16 steps
    // reach 0.32; the code after the loop then moves the clock to 1.00, which skips 34 steps and
    // keeps the 0.01 remainder.
    ++steps;
  }
  // Far behind (a long hitch): drop the backlog rather than spiral.
  if (time_.fixed_time + Time::fixed_delta <= frame_time + time_epsilon)
    time_.fixed_time = frame_time - std::fmod(frame_time - time_.fixed_time, Time::fixed_delta);
  // The frame's own clocks return, since update and the later steps must not read the fixed
  // values.
  time_.time = frame_time;
  time_.delta = frame_delta;
  time_.in_fixed_step = false;
}

// ---- objects ----

GameObject& Engine::make_object(std::string name, GameObject* parent) {
  auto obj = std::unique_ptr<GameObject>(new GameObject(*this));
  obj->name = std::move(name);
  // Taken before the move, which leaves obj empty. The reference outlives growth of objects_,
  // because the vector holds pointers and the object itself does not move.
  GameObject& ref = *obj;
  objects_.push_back(std::move(obj));
  if (parent) {
    ref.transform.parent_ = parent;
    parent->transform.children_.push_back(&ref);
    // The child must know whether its parent is active before wake_subtree asks. Under a live
    // parent it is born with no components yet, so each one added later wakes at once in
    // on_component_added.
    ref.refresh_hierarchy_activity();
    // A child made under a live object joins the live world at once.
    if (parent->born()) wake_subtree(ref);
  }
  return ref;
}

void Engine::awaken(GameObject& root) {
  // Calling this twice does nothing, as only the root's flag is looked at. Objects added under a
  // live parent were already woken by make_object.
  if (root.born()) return;
  wake_subtree(root);
}

void Engine::wake_subtree(GameObject& obj) {
  // Born first for the whole subtree, so that awake code can find its siblings.
  std::vector<GameObject*> stack{&obj}, order;
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->born_ = true;
    order.push_back(o);
    // Pushed in reverse because the stack hands back the last one first: for children B and C of A
    // the order is A, B with its whole subtree, then C.
    for (auto it = o->transform.children_.rbegin(); it != o->transform.children_.rend(); ++it) stack.push_back(*it);
  }
  obj.refresh_hierarchy_activity();
  // Hooks run in this loop can hide or destroy objects further on, so each object's state is read
  // when its turn comes.
  for (GameObject* o : order) {
    if (o->destroying_ || !o->active_in_hierarchy()) continue;
    // By index, as awake() may add components and make the vector reallocate. on_component_added
    // has then already woken the new one, and its flags stop this loop from doing so again.
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (!c.awoken_ && !c.destroying_) {
        // The flag goes up before the hook, so that code in awake() which hides and shows its own
        // object cannot cause a second awake.
        c.awoken_ = true;
        c.awake();
      }
      // awake() may have hidden its own object. The remaining components keep their flags down and
      // are handled when the object is shown again.
      if (!o->active_in_hierarchy()) break;
      if (c.enabled_ && !c.enabled_called_ && !c.destroying_) {
        c.enabled_called_ = true;
        c.on_enable();
        // Only a behaviour that has not started is queued, so showing an object again brings
        // on_enable but no second start.
        if (auto* b = dynamic_cast<Behaviour*>(&c); b && !b->started_) pending_start_.emplace_back(b);
      }
    }
  }
}

// The same walk serves for showing: components already awake get on_enable only, while those added
// when the object was hidden get their first awake.
void Engine::enable_subtree(GameObject& obj) { wake_subtree(obj); }

void Engine::disable_subtree(GameObject& obj) {
  // Flags are already updated; deliver on_disable to everything that had on_enable.
  std::vector<GameObject*> stack{&obj};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (auto& c : o->components_)
      if (c->enabled_called_) {
        // Cleared before the hook, so each on_enable is answered by one on_disable even if the
        // hook changes the activity again.
        c->enabled_called_ = false;
        c->on_disable();
      }
    for (GameObject* ch : o->transform.children_) stack.push_back(ch);
  }
  // Hiding an object ends its routines for good, but delayed calls stay queued and still run.
  // Disabling just a component goes through on_enabled_changed and stops neither.
  kill_routines_where([](const Behaviour& b) { return !b.game_object().active_in_hierarchy(); });
}

void Engine::on_activity_changed(GameObject& root, bool now_active) {
  // The activity flags of the whole subtree must be right before any hook runs, since both walks
  // and the hooks themselves read them.
  root.refresh_hierarchy_activity();
  if (now_active) {
    enable_subtree(root);
  } else {
    disable_subtree(root);
  }
}

std::size_t Engine::new_type_slot() {
  // One counter for the whole process, so a type has the same index in every engine. An engine
  // that never asked for a type can have an empty entry there, which component_list_change skips.
  static std::atomic<std::size_t> next{0};
  return next++;
}

void Engine::component_list_change(const Component& c) {
  // Only marks lists; components_of_type rebuilds one when next asked. holds() uses a
  // dynamic_cast, so this has to be called while the component still exists.
  for (auto& l : type_lists_)
    if (l && !l->stale && l->holds(c)) l->stale = true;
}

void Engine::on_component_added(GameObject& obj, Component& c) {
  component_list_change(c);
  // On an object not yet woken, or hidden, the component waits: wake_subtree gives it awake and
  // on_enable later.
  if (!obj.born() || !obj.active_in_hierarchy()) return;
  c.awoken_ = true;
  c.awake();
  // Everything is tested again because awake() can disable, hide or destroy. If it disabled and
  // re-enabled the component, on_enabled_changed has already delivered on_enable, which
  // enabled_called_ shows.
  if (c.enabled_ && !c.destroying_ && obj.active_in_hierarchy() && !c.enabled_called_) {
    c.enabled_called_ = true;
    c.on_enable();
    if (auto* b = dynamic_cast<Behaviour*>(&c)) pending_start_.emplace_back(b);
  }
}

void Engine::on_enabled_changed(Component& c) {
  GameObject& o = c.game_object();
  // Nothing is lost by returning early: enabled_ holds the new value, and wake_subtree reads it
  // when the object wakes or is shown.
  if (!o.born() || !o.active_in_hierarchy() || !c.awoken_ || c.destroying_) return;
  if (c.enabled_ && !c.enabled_called_) {
    c.enabled_called_ = true;
    c.on_enable();
    if (auto* b = dynamic_cast<Behaviour*>(&c); b && !b->started_) pending_start_.emplace_back(b);
  } else if (!c.enabled_ && c.enabled_called_) {
    c.enabled_called_ = false;
    c.on_disable();
  }
}

GameObject* Engine::instantiate(const Template& t, GameObject* parent) {
  if (!t.build) {
    log_error("engine", "instantiate: the template \"{}\" has no builder", t.name);
    return nullptr;
  }
  GameObject* root = t.build(*this);
  if (!root) return nullptr;
  if (parent) root->transform.set_parent(parent, false);
  awaken(*root);
  return root;
}

GameObject* Engine::instantiate(const Template& t, vec3 position, quat rotation, GameObject* parent) {
  if (!t.build) {
    log_error("engine", "instantiate: the template \"{}\" has no builder", t.name);
    return nullptr;
  }
  GameObject* root = t.build(*this);
  if (!root) return nullptr;
  if (parent) root->transform.set_parent(parent, false);
  // Placed before awaken(), so that awake and on_enable code already finds the object under its
  // parent and in position.
  root->transform.set_position(position);
  root->transform.set_rotation(rotation);
  awaken(*root);
  return root;
}

void Engine::destroy(GameObject* obj, double delay) {
  if (!obj || obj->destroying_) return;
  if (delay > 0) {
    // Counted in game time, so time scale 0 holds it back. At time 10 a delay of 2 is met by the
    // destruction step of the first frame that reaches 12. The Ref lets destroy_marked notice an
    // object that went earlier.
    timed_destroys_.emplace_back(time_.time + delay, obj->ref());
    return;
  }
  mark_destroy(*obj);
}

void Engine::mark_destroy(GameObject& obj) {
  if (obj.destroying_) return;
  // Doubles as the guard against listing an object twice. Until destroy_marked runs, the object
  // still exists and pointers to it hold.
  obj.destroying_ = true;
  marked_.push_back(&obj);
}

void Engine::destroy(Component* c) {
  if (!c || c->destroying_) return;
  c->destroying_ = true;
  c->game_object_->forget_lookups();
  marked_.push_back(nullptr);  // wakes the destruction step; components are swept there
}

void Engine::dont_destroy_on_load(GameObject& obj) {
  if (obj.transform.parent()) {
    log_warn("engine", "only root objects can survive scene changes (\"{}\" has a parent)", obj.name);
    return;
  }
  // run_scene_switch looks at this flag on root objects only, so on a child it would have no
  // effect.
  obj.survives_scene_change_ = true;
}

void Engine::kill_routines_where(const std::function<bool(const Behaviour&)>& pred) {
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    RoutineSlot& s = routines_[i];
    if (s.dead || !pred(*s.owner)) continue;
    // The slot stays in the vector, marked dead, because loops in progress and running_routine_
    // refer to slots by index; compact_routines removes it later.
    s.dead = true;
    live_routine_ids_.erase(s.id);
    s.owner->live_routines_ -= 1;
    // A coroutine may be destroyed only while it is suspended. The one being resumed is therefore
    // just marked, and resume_slot frees its frame when control returns.
    if (std::int64_t(i) != running_routine_) {
      s.h.destroy();
      s.h = {};
    }
  }
}

void Engine::destroy_marked() {
  // Timed destroys whose time has come join this step.
  for (auto it = timed_destroys_.begin(); it != timed_destroys_.end();) {
    if (!it->second) {
      it = timed_destroys_.erase(it);
    } else if (time_.time + time_epsilon >= it->first) {
      mark_destroy(*it->second);
      it = timed_destroys_.erase(it);
    } else {
      ++it;
    }
  }
  // A call from within a hook returns here, and the outer loop picks up whatever that hook marked.
  if (marked_.empty() || in_destroy_step_) return;
  in_destroy_step_ = true;
  while (!marked_.empty()) {
    auto batch = std::move(marked_);
    marked_.clear();
    // Whole objects: hooks for the subtree, then free.
    std::vector<GameObject*> roots;
    for (GameObject* o : batch) {
      if (!o) continue;
      // If a parent and its child are both marked, only the parent becomes a root; its walk
      // reaches the child, which would otherwise get its hooks twice.
      bool ancestor_marked = false;
      for (GameObject* p = o->transform.parent(); p; p = p->transform.parent())
        if (p->destroying_) ancestor_marked = true;
      if (!ancestor_marked) roots.push_back(o);
    }
    std::vector<GameObject*> doomed;
    for (GameObject* r : roots) {
      std::vector<GameObject*> stack{r};
      while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroying_ = true;
        doomed.push_back(o);
        for (GameObject* ch : o->transform.children_) stack.push_back(ch);
      }
    }
    // All on_disable hooks of the batch come before its first on_destroy, and nothing is freed
    // until both rounds are over, so hooks can still reach the other doomed objects.
    for (GameObject* o : doomed)
      for (auto& c : o->components_)
        if (c->enabled_called_) {
          c->enabled_called_ = false;
          c->on_disable();
        }
    for (GameObject* o : doomed) {
      o->forget_lookups();
      for (auto& c : o->components_) {
        c->destroying_ = true;
        if (c->awoken_) c->on_destroy();
      }
    }
    // Single components destroyed on their own.
    std::vector<Component*> lone;
    // Components of destroyed objects had their hooks above. The rest are collected before any
    // hook runs, since a hook may add objects or components and upset this walk.
    for (auto& o : objects_) {
      if (o->destroying_) continue;
      for (auto& c : o->components_)
        if (c->destroying_) lone.push_back(c.get());
    }
    for (Component* c : lone) {
      if (c->enabled_called_) {
        c->enabled_called_ = false;
        c->on_disable();
      }
      if (c->awoken_) c->on_destroy();
    }
    // Drop their delayed calls and routines, take them off the live list.
    auto doomed_behaviour = [](const Behaviour& b) { return b.destroying_; };
    // Slots, delayed calls and live_ hold plain pointers to behaviours, so these entries must go
    // before the components are freed below.
    kill_routines_where(doomed_behaviour);
    const auto old_size = invokes_.size();
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.owner->destroying_; });
    // Taking entries out of the middle breaks the heap order, so it is built anew.
    if (invokes_.size() != old_size) std::make_heap(invokes_.begin(), invokes_.end(), InvokeLater{});
    std::erase_if(live_, [](Behaviour* b) { return b->destroying_; });
    // Free.
    for (Component* c : lone) {
      GameObject* owner = c->game_object_;
      // Must precede the erase: finding the lists concerned needs a component that is still whole.
      component_list_change(*c);
      std::erase_if(owner->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
      owner->forget_lookups();
    }
    // Only the top of each subtree has a parent that stays and must forget it; links further down
    // vanish with both of their ends.
    for (GameObject* r : roots) {
      if (GameObject* p = r->transform.parent_) {
        auto& sib = p->transform.children_;
        sib.erase(std::remove(sib.begin(), sib.end(), r), sib.end());
        r->transform.parent_ = nullptr;
      }
    }
    // Only what this pass took through its hooks is freed: objects that a hook destroyed
    // meanwhile wait in marked_ for the next pass, which gives them their own hooks.
    for (GameObject* o : doomed)
      for (auto& c : o->components_) component_list_change(*c);
    // Sorted so that each object in objects_ is looked up by binary search. Erasing this way keeps
    // the others in creation order, on which objects() and the find functions rely.
    std::sort(doomed.begin(), doomed.end());
    std::erase_if(objects_, [&doomed](const std::unique_ptr<GameObject>& o) {
      return std::binary_search(doomed.begin(), doomed.end(), o.get());
    });
  }
  in_destroy_step_ = false;
}

// The first match in creation order wins when several objects share a name. Objects still being
// built, hidden or marked for destruction are passed over.
GameObject* Engine::find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->born() && o->active_in_hierarchy() && !o->destroying_ && o->name == name) return o.get();
  return nullptr;
}

GameObject* Engine::find_with_tag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->born() && o->active_in_hierarchy() && !o->destroying_ && o->tag == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> Engine::find_all_with_tag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o->born() && o->active_in_hierarchy() && !o->destroying_ && o->tag == tag) out.push_back(o.get());
  return out;
}

bool Engine::send_message(GameObject& obj, std::string_view name, std::any arg) {
  bool any = false;
  // Copy: the operation may add components.
  std::vector<Behaviour*> targets;
  for (auto& c : obj.components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->destroying_) targets.push_back(b);
  // The plain pointers last through the loop even if an operation destroys one of the targets,
  // since destroy only marks. The result is true when at least one operation ran.
  for (Behaviour* b : targets)
    if (const Registry::Op* op = registry_.find_op(*b, name)) {
      (*op)(*b, arg);
      any = true;
    }
  return any;
}

// ---- delayed calls ----

void Engine::add_invoke(Behaviour& b, std::string_view name, double seconds) {
  const std::string* stored = nullptr;
  const Registry::Op* op = registry_.find_op(b, name, stored);
  if (!op) {
    log_error("engine", "invoke: no operation named \"{}\" on \"{}\"", name, b.game_object().name);
    assert(false && "invoke of an undeclared operation");
    return;
  }
  // A negative delay counts as 0. Called from update at time 5.0 with 0 s, the entry is due at 5.0
  // and runs in this frame's delayed phase. The entry points at the registry's operation and name
  // and copies neither.
  invokes_.push_back({time_.time + std::max(0.0, seconds), invoke_seq_++, &b, op, stored});
  std::push_heap(invokes_.begin(), invokes_.end(), InvokeLater{});
  // This count lets cancelling and is_invoking skip the search for a behaviour with nothing
  // queued, so it must follow each entry added or removed.
  b.pending_invokes_ += 1;
}

void Engine::cancel_invoke(Behaviour& b, std::string_view name) {
  if (b.pending_invokes_ == 0) return;
  const auto before = invokes_.size();
  std::erase_if(invokes_, [&](const InvokeEntry& e) { return e.owner == &b && *e.name == name; });
  if (invokes_.size() == before) return;
  b.pending_invokes_ -= int(before - invokes_.size());
  std::make_heap(invokes_.begin(), invokes_.end(), InvokeLater{});
}

void Engine::cancel_all_invokes(Behaviour& b) {
  if (b.pending_invokes_ == 0) return;
  std::erase_if(invokes_, [&](const InvokeEntry& e) { return e.owner == &b; });
  b.pending_invokes_ = 0;
  std::make_heap(invokes_.begin(), invokes_.end(), InvokeLater{});
}

bool Engine::is_invoking(const Behaviour& b, std::string_view name) const {
  if (b.pending_invokes_ == 0) return false;
  return std::any_of(invokes_.begin(), invokes_.end(),
                     [&](const InvokeEntry& e) { return e.owner == &b && *e.name == name; });
}

void Engine::run_due_invokes() {
  // At time scale 0 even a call that is already due waits until time moves again.
  if (time_.time_scale <= 0) return;
  const std::uint64_t seq_limit = invoke_seq_;  // calls made while running wait for the next frame
  deferred_invokes_.clear();
  while (!invokes_.empty() && invokes_.front().due <= time_.time + time_epsilon) {
    std::pop_heap(invokes_.begin(), invokes_.end(), InvokeLater{});
    // Copied out, because the operation may queue further calls and make the vector reallocate.
    const InvokeEntry e = invokes_.back();
    invokes_.pop_back();
    // Without this, an operation that invokes itself with 0 s would keep this loop going forever.
    // The entry is set aside, not left in the heap, where it would come up in front again.
    if (e.seq >= seq_limit) {
      deferred_invokes_.push_back(e);
      continue;
    }
    // Entry and count are gone before the operation runs, so is_invoking asked from inside does
    // not report the call being made.
    e.owner->pending_invokes_ -= 1;
    if (e.owner->destroying_) continue;
    (*e.op)(*e.owner, {});
  }
  // Their owners' counts were never lowered, so only the entries go back.
  for (const InvokeEntry& e : deferred_invokes_) {
    invokes_.push_back(e);
    std::push_heap(invokes_.begin(), invokes_.end(), InvokeLater{});
  }
}

// ---- routines ----

namespace detail {
void begin_wait(Routine::promise_type& p, WaitKind kind, double seconds) {
  // The frame number keeps resume_routines from waking a wait in the frame it began. A wait of 0.5
  // s begun at time 3.0 is due at 3.5.
  p.wait = kind;
  p.frame = p.engine->time().frame;
  if (kind == WaitKind::seconds) p.due = p.engine->time().time + seconds;
}
// A routine that was stopped counts as finished just like one that ran to its end, so whoever
// waits for it goes on in both cases.
bool routine_finished(Engine& e, std::uint64_t id) { return !e.routine_alive(id); }
}  // namespace detail

RoutineId Engine::start_routine(Behaviour& b, Routine r) {
  if (!r) return {};
  // release() hands the coroutine frame to the engine, which must destroy it itself from here on,
  // including on the refusal just below.
  Routine::Handle h = r.release();
  if (!b.game_object().active_in_hierarchy() || b.destroying_ || !b.game_object().born()) {
    h.destroy();
    return {};
  }
  // Set before the first resume, because begin_wait reads the engine from the promise as soon as
  // the body waits.
  h.promise().engine = this;
  h.promise().owner = &b;
  const std::uint64_t id = ++routine_seq_;
  routines_.push_back({h, &b, id});
  live_routine_ids_.insert(id);
  b.live_routines_ += 1;
  // The body runs at once up to its first wait. Its slot and id are already recorded, so it can be
  // stopped from within.
  resume_slot(routines_.size() - 1);
  // A routine that ended or was stopped during that first run gives back an empty id, as there is
  // nothing left to stop or wait for.
  return routines_.empty() || !live_routine_ids_.count(id) ? RoutineId{} : RoutineId{id};
}

RoutineId Engine::start_routine(Behaviour& b, std::string_view name, const std::any& arg) {
  const Registry::RoutineOp* op = registry_.find_routine(b, name);
  if (!op) {
    log_error("engine", "start_routine: no routine named \"{}\" on \"{}\"", name, b.game_object().name);
    assert(false && "start of an undeclared routine");
    return {};
  }
  return start_routine(b, (*op)(b, arg));
}

void Engine::stop_routine(Behaviour& b, RoutineId id) {
  if (!id || !routine_alive(id.id)) return;
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    RoutineSlot& s = routines_[i];
    // The owner has to match too, so a behaviour can stop only its own routines, even if it holds
    // another's id.
    if (s.dead || s.id != id.id || s.owner != &b) continue;
    s.dead = true;
    live_routine_ids_.erase(s.id);
    b.live_routines_ -= 1;
    if (std::int64_t(i) != running_routine_) {
      s.h.destroy();
      s.h = {};
    }
  }
}

void Engine::stop_all_routines(Behaviour& b) {
  if (b.live_routines_ == 0) return;
  kill_routines_where([&](const Behaviour& o) { return &o == &b; });
}

void Engine::resume_slot(std::size_t i) {
  // Resumes nest: a routine that starts another one gets here again through start_routine, and the
  // outer index must be back in place afterwards.
  const std::int64_t saved = running_routine_;
  running_routine_ = std::int64_t(i);
  Routine::Handle h = routines_[i].h;
  h.promise().wait = WaitKind::none;
  h.resume();
  running_routine_ = saved;
  RoutineSlot& s = routines_[i];  // the vector may have grown while it ran
  if (s.dead) {
    // Killed while running (it hid or destroyed its own object): free it now.
    s.h.destroy();
    s.h = {};
  } else if (h.done()) {
    // Finished by itself: dropping the id is what lets routines waiting for this one become ready.
    s.dead = true;
    live_routine_ids_.erase(s.id);
    s.owner->live_routines_ -= 1;
    s.h.destroy();
    s.h = {};
  }
}

void Engine::resume_routines(WaitKind kind) {
  // Routines started while this pass runs lie beyond n and have already had their first run.
  // Indices hold throughout, since slots are removed only by compact_routines after a pass.
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    RoutineSlot& s = routines_[i];
    if (s.dead || !s.h) continue;
    auto& p = s.h.promise();
    // A frame wait begun in frame 7 resumes in frame 8. End-of-frame waits are exempt because they
    // are meant to resume in the frame they began.
    if (p.frame >= time_.frame && kind != WaitKind::end_of_frame) continue;  // waits began this frame
    bool ready = false;
    switch (p.wait) {
      case WaitKind::frame:
        ready = kind == WaitKind::frame;
        break;
      case WaitKind::seconds:
        ready = kind == WaitKind::seconds && time_.time + time_epsilon >= p.due && time_.time_scale > 0;
        break;
      case WaitKind::async_op:
        // Waits for operations and for other routines are looked at in the seconds pass too, but
        // unlike timed waits they also resume at time scale 0. A missing operation counts as done.
        ready = kind == WaitKind::seconds && (!p.op || p.op->done);
        break;
      case WaitKind::routine:
        ready = kind == WaitKind::seconds && !routine_alive(p.awaited_id);
        break;
      case WaitKind::end_of_frame:
        ready = kind == WaitKind::end_of_frame;
        break;
      case WaitKind::none:
        break;
    }
    if (ready) resume_slot(i);
  }
}

void Engine::compact_routines() {
  std::erase_if(routines_, [](const RoutineSlot& s) { return s.dead; });
}

// A routine resumed by the first pass that then waits for seconds is skipped by the second, as its
// wait began this frame. Compacting comes last, when no loop holds an index.
void Engine::delayed_phase() {
  resume_routines(WaitKind::frame);
  resume_routines(WaitKind::seconds);
  run_due_invokes();
  compact_routines();
}

void Engine::resume_end_of_frame_routines() {
  resume_routines(WaitKind::end_of_frame);
  compact_routines();
}

// ---- scenes ----

void Engine::register_scene(std::string name, std::function<void(Engine&)> builder) {
  // Registering a name again replaces its builder.
  scenes_[std::move(name)] = std::move(builder);
}

std::vector<std::string> Engine::scene_names() const {
  std::vector<std::string> out;
  for (const auto& [name, builder] : scenes_) out.push_back(name);
  return out;
}

void Engine::load_scene(std::string_view name) {
  if (!has_scene(name)) {
    log_error("engine", "no scene named \"{}\"", name);
    return;
  }
  // A later request replaces one still pending. Nothing is built here, so the calling scene goes
  // on undisturbed until run_scene_switch.
  pending_scene_ = std::make_unique<PendingScene>();
  pending_scene_->name = std::string(name);
}

std::shared_ptr<AsyncOperation> Engine::load_scene_async(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  if (!has_scene(name)) {
    log_error("engine", "no scene named \"{}\"", name);
    return op;  // never done, as with a load that cannot start
  }
  pending_scene_ = std::make_unique<PendingScene>();
  pending_scene_->name = std::string(name);
  pending_scene_->op = op;
  return op;
}

void Engine::fade_load(std::string_view name, double seconds) {
  if (!has_scene(name)) {
    log_error("engine", "no scene named \"{}\"", name);
    return;
  }
  // The cover is left as it is, so a fade asked for while the screen is still uncovering closes
  // from there without a jump.
  fade_.phase = FadePhase::covering;
  // update_fade divides by this, so it must stay above zero; asking for 0 covers the screen in
  // practically one frame.
  fade_.seconds = std::max(seconds, 1e-3);
  fade_.target = std::string(name);
}

void Engine::update_fade() {
  // Uses unscaled time, so the fade also runs at time scale 0. With seconds = 1 and frames of 0.25
  // s the cover grows by 0.25 and is full after four.
  const float step = float(time_.unscaled_delta / fade_.seconds);
  switch (fade_.phase) {
    case FadePhase::none:
      break;
    case FadePhase::covering:
      fade_.cover = std::min(1.0f, fade_.cover + step);
      if (fade_.cover >= 1.0f) {
        fade_.phase = FadePhase::covered;
        load_scene(fade_.target);
      }
      break;
    case FadePhase::covered:
      // run_scene_switch takes pending_scene_ away when it switches, so the cover opens only once
      // the new scene is in place.
      if (!pending_scene_) fade_.phase = FadePhase::uncovering;
      break;
    case FadePhase::uncovering:
      fade_.cover = std::max(0.0f, fade_.cover - step);
      if (fade_.cover <= 0.0f) fade_.phase = FadePhase::none;
      break;
  }
}

void Engine::build_scene(PendingScene& p) {
  // make_object appends, so everything from this index on was made by the builder. Only the roots
  // are kept, as waking a root wakes its subtree. The name must be registered; the load functions
  // have checked that.
  const std::size_t first = objects_.size();
  scenes_.find(p.name)->second(*this);
  for (std::size_t i = first; i < objects_.size(); ++i)
    if (!objects_[i]->transform.parent()) p.built.push_back(objects_[i].get());
}

void Engine::run_scene_switch() {
  if (!pending_scene_) return;
  PendingScene& p = *pending_scene_;
  if (p.op) {
    // An asynchronous load builds in one frame, reports progress, and switches in the next.
    p.steps += 1;
    if (p.steps == 1) {
      build_scene(p);
      p.op->progress = 0.9f;
      return;
    }
  } else {
    build_scene(p);
  }
  // Taken out before any hook runs, so that a load_scene called from on_destroy or awake is kept
  // as the next request and not wiped out with this one.
  auto pending = std::move(pending_scene_);
  std::unordered_set<GameObject*> fresh(pending->built.begin(), pending->built.end());
  // Everything of the old scene goes, except survivors and the new scene's objects.
  for (auto& o : objects_) {
    if (o->transform.parent() || o->survives_scene_change_ || fresh.count(o.get())) continue;
    mark_destroy(*o);
  }
  timed_destroys_.clear();
  const bool was_in_step = in_destroy_step_;
  // The old scene is destroyed before the new one wakes, so on_destroy of the old comes before
  // awake of the new and their objects do not meet while live.
  destroy_marked();
  in_destroy_step_ = was_in_step;
  // Set between the two, so hooks of the old scene still read the old name and awake code reads
  // the new one.
  scene_name_ = pending->name;
  for (GameObject* r : pending->built)
    if (!r->destroying_) awaken(*r);
  // Reported after the waking, so a caller that sees done finds the new scene live.
  if (pending->op) {
    pending->op->progress = 1.0f;
    pending->op->done = true;
  }
}

// ---- suspend, resume, close ----

void Engine::application_pause(bool paused) {
  // Sound stops after the behaviours have heard of a suspend and goes on before they hear of
  // the resume, so whatever they play on the way out or back in follows the same rule.
  if (!paused && modules_.audio) modules_.audio->set_paused(false);
  // The receivers are gathered first and held as Refs, since a callback may add objects or
  // components while this goes on.
  std::vector<Ref<Behaviour>> targets;
  for (auto& o : objects_)
    for (auto& c : o->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awoken() && b->is_active_and_enabled())
        targets.emplace_back(b);
  for (auto& r : targets)
    if (Behaviour* b = r.get()) b->on_application_pause(paused);
  if (paused && modules_.audio) modules_.audio->set_paused(true);
  // No frame runs while suspended, so the commit at the end of a frame cannot be waited for.
  if (services_.prefs) services_.prefs->commit();
}

void Engine::application_quit() {
  std::vector<Ref<Behaviour>> targets;
  for (auto& o : objects_)
    for (auto& c : o->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awoken() && b->is_active_and_enabled())
        targets.emplace_back(b);
  for (auto& r : targets)
    if (Behaviour* b = r.get()) b->on_application_quit();
  if (services_.prefs) services_.prefs->commit();
}

// ---- services ----

PrefsStore& Engine::prefs() const {
  assert(services_.prefs && "no preferences store");
  return *services_.prefs;
}
Device& Engine::device() const {
  assert(services_.device && "no device services");
  return *services_.device;
}
NotificationService& Engine::notifications() const {
  assert(services_.notifications && "no notification service");
  return *services_.notifications;
}
void Engine::add_service(FrameService& s) {
  assert(std::find(frame_services_.begin(), frame_services_.end(), &s) == frame_services_.end() &&
         "a frame service added twice");
  // Only the pointer is kept. The asserted uniqueness matters because a service listed twice would
  // do its work twice per frame.
  frame_services_.push_back(&s);
}

// ---- Behaviour and Registry ----

void Behaviour::invoke(std::string_view name, double seconds) { engine().add_invoke(*this, name, seconds); }
// Behaviours only forward to the engine, which keeps all delayed calls and routines together so
// that it can order them across every behaviour.
void Behaviour::cancel_invoke(std::string_view name) { engine().cancel_invoke(*this, name); }
void Behaviour::cancel_all_invokes() { engine().cancel_all_invokes(*this); }
bool Behaviour::is_invoking(std::string_view name) const { return engine().is_invoking(*this, name); }
RoutineId Behaviour::start_routine(Routine r) { return engine().start_routine(*this, std::move(r)); }
RoutineId Behaviour::start_routine(std::string_view name, std::any arg) {
  return engine().start_routine(*this, name, arg);
}
void Behaviour::stop_routine(RoutineId id) { engine().stop_routine(*this, id); }
void Behaviour::stop_all_routines() { engine().stop_all_routines(*this); }

const Registry::Op* Registry::find_op(const Behaviour& b, std::string_view name) const {
  const std::string* stored = nullptr;
  return find_op(b, name, stored);
}

const Registry::Op* Registry::find_op(const Behaviour& b, std::string_view name,
                                      const std::string*& stored_name) const {
  const ClassInfo* c = find(b);
  if (!c) return nullptr;
  auto it = c->ops.find(name);
  if (it == c->ops.end()) return nullptr;
  // Points at the key in the registry's own map, so a queued call can keep the name without
  // copying it. It is left unchanged when nothing is found.
  stored_name = &it->first;
  return &it->second;
}

const Registry::RoutineOp* Registry::find_routine(const Behaviour& b, std::string_view name) const {
  const ClassInfo* c = find(b);
  if (!c) return nullptr;
  // Routines have a table apart from the operations, so one name can stand for both in the same
  // class.
  auto it = c->routines.find(name);
  return it == c->routines.end() ? nullptr : &it->second;
}

}  // namespace eng
