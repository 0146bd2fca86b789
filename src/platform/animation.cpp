/*
 * Plays keyframe clips on object trees, driven by a controller of named states. Each frame
 * AnimationSystem calls advance on the active animators; advance takes at most one transition,
 * moves the clock, writes the sampled tracks to their targets and last sends the events that were
 * crossed. The controller may be shared, so an animator keeps its own parameter values and refers
 * to its state by index. Track writes and events can hide, destroy or restart the animator itself,
 * which is why serial_ and the active state are checked again after them.
 */
#include "platform/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/render_components.h"

namespace eng {

namespace {

// Built on first use, so a hook may be registered from another file's static initialisation.
std::vector<ColorHook>& color_hooks() {
  static std::vector<ColorHook> hooks;
  return hooks;
}

template <class K>
std::vector<Keyframe> to_keys(const std::vector<K>& in) {
  std::vector<Keyframe> out;
  out.reserve(in.size());
  for (const K& k : in) {
    if constexpr (std::is_same_v<K, Track::Key3>)
      out.push_back({k.time, vec4(k.value, 0)});
    else if constexpr (std::is_same_v<K, Track::Key4>)
      out.push_back({k.time, k.value});
    else
      out.push_back({k.time, vec4(k.value ? 1.0f : 0.0f, 0, 0, 0)});
  }
  // sample searches by time and needs this order. The sort is stable, so two keys at the same time
  // keep the order they were written in and can form a sudden jump.
  std::stable_sort(out.begin(), out.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  return out;
}

Track make(std::string path, TrackProperty p, std::vector<Keyframe> keys, bool stepped) {
  Track t;
  t.path = std::move(path);
  t.property = p;
  t.keys = std::move(keys);
  t.stepped = stepped;
  return t;
}

bool is_any(const std::string& from) { return from.empty() || from == "*"; }

}  // namespace

void add_color_hook(ColorHook hook) {
  if (hook) color_hooks().push_back(std::move(hook));
}

// ---- Track ----

Track Track::position(std::string path, std::vector<Key3> keys, bool stepped) {
  return make(std::move(path), TrackProperty::position, to_keys(keys), stepped);
}
Track Track::rotation(std::string path, std::vector<Key3> euler_degrees, bool stepped) {
  return make(std::move(path), TrackProperty::rotation, to_keys(euler_degrees), stepped);
}
Track Track::scale(std::string path, std::vector<Key3> keys, bool stepped) {
  return make(std::move(path), TrackProperty::scale, to_keys(keys), stepped);
}
Track Track::color(std::string path, std::vector<Key4> keys, bool stepped) {
  return make(std::move(path), TrackProperty::color, to_keys(keys), stepped);
}
Track Track::active(std::string path, std::vector<KeyBool> keys) {
  return make(std::move(path), TrackProperty::active, to_keys(keys), true);
}

// Holds the first value before the first key and the last value after the last key. Between keys
// it interpolates: with 10 at time 0 and 20 at time 2, t = 0.5 gives u = 0.25 and a value of 12.5.
vec4 Track::sample(float t) const {
  if (keys.empty()) return vec4(0);
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The last key at or before t.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  // The two early returns leave t strictly between the first and last key, so both it and it - 1
  // point at real keys.
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  if (stepped || property == TrackProperty::active || b.time <= a.time) return a.value;
  const float u = (t - a.time) / (b.time - a.time);
  return a.value + (b.value - a.value) * u;
}

// ---- AnimatorController ----

AnimatorController& AnimatorController::add_state(std::string name, AnimationClip clip, float speed) {
  // Has to come before name is moved from on the next line.
  if (clip.name.empty()) clip.name = name;
  states.push_back({std::move(name), std::move(clip), speed});
  return *this;
}

// Declaring a known name again only changes its default, so a parameter first declared by
// add_transition can still be given another one here.
AnimatorController& AnimatorController::add_bool(std::string name, bool initial) {
  for (auto& p : parameters)
    if (p.first == name) {
      p.second = initial;
      return *this;
    }
  parameters.emplace_back(std::move(name), initial);
  return *this;
}

AnimatorController& AnimatorController::add_transition(std::string from, std::string to, std::string parameter,
                                                       bool value, bool has_exit_time, float exit_time) {
  if (!parameter.empty()) {
    bool known = false;
    for (auto& p : parameters) known = known || p.first == parameter;
    // Copied rather than moved, because the transition below still needs the name. The default is
    // false, so a transition that waits for true holds until set_bool is called.
    if (!known) parameters.emplace_back(parameter, false);
  }
  transitions.push_back({std::move(from), std::move(to), std::move(parameter), value, has_exit_time, exit_time});
  return *this;
}

// Returns the first state of that name. The pointer goes into the states vector, so adding a state
// can invalidate it.
const AnimatorState* AnimatorController::find(std::string_view name) const {
  for (const AnimatorState& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

const AnimatorState* AnimatorController::initial() const {
  // A default_state that names no state falls back to the first one.
  if (!default_state.empty())
    if (const AnimatorState* s = find(default_state)) return s;
  return states.empty() ? nullptr : &states.front();
}

// ---- Animator ----

void Animator::on_enable() {
  // Cleared before the controller check, so an animator enabled without a controller forgets its
  // former state.
  params_.clear();
  state_index_ = -1;
  state_name_.clear();
  if (!controller) return;
  params_ = controller->parameters;
  enter(controller->initial(), 0);
}

// Jumps straight to the state, ignoring transitions and leaving the parameters alone. An unknown
// name leaves the current state playing.
void Animator::play(std::string_view state, float normalized_time) {
  const AnimatorState* s = controller ? controller->find(state) : nullptr;
  if (!s) {
    log_warn("animation", "\"{}\" has no animation state \"{}\"", game_object().name, state);
    return;
  }
  enter(s, normalized_time);
}

// s must be null or point into controller->states, since the index is the distance from that
// vector's start. A normalized_time of 0.5 in a clip of 2 seconds starts at 1 second, and negative
// values start at 0.
void Animator::enter(const AnimatorState* s, float normalized_time) {
  state_index_ = s && controller ? int(s - controller->states.data()) : -1;
  state_owner_ = controller.get();
  ++serial_;
  state_name_ = s ? s->name : std::string();
  time_ = s ? double(std::max(0.0f, normalized_time)) * s->clip.length : 0;
  // Equal times mean that no exit point counts as crossed before the first advance.
  prev_time_ = time_;
  fresh_ = true;
  // Cached targets are indexed by track, so those of the former clip must not carry over.
  targets_.assign(s ? s->clip.tracks.size() : 0, Ref<GameObject>());
  resolved_.assign(targets_.size(), false);
}

const AnimatorState* Animator::state() const {
  // Checked on each lookup because the index may no longer fit if the list of states has changed.
  if (!controller || state_index_ < 0 || std::size_t(state_index_) >= controller->states.size()) return nullptr;
  return &controller->states[std::size_t(state_index_)];
}

// An undeclared parameter reads as false, so it satisfies a transition that asks for false.
bool Animator::param(std::string_view name) const {
  for (auto& p : params_)
    if (p.first == name) return p.second;
  return false;
}

// Changes this animator's copy only; others on the same controller keep their values. An unknown
// name is added.
void Animator::set_bool(std::string_view name, bool value) {
  for (auto& p : params_)
    if (p.first == name) {
      p.second = value;
      return;
    }
  params_.emplace_back(std::string(name), value);
}

bool Animator::get_bool(std::string_view name) const { return param(name); }

float Animator::normalized_time() const {
  if (!state() || state()->clip.length <= 0) return 0;
  double t = time_;
  // play can start beyond the end, so a clip that does not loop is capped at 1. Five seconds into
  // a looping clip of 2 seconds gives 2.5.
  if (!state()->clip.loop) t = std::min(t, double(state()->clip.length));
  return float(t / state()->clip.length);
}

// The small tolerance absorbs rounding in the added-up time. A looping clip never finishes.
bool Animator::finished() const { return state() && !state()->clip.loop && time_ + 1e-6 >= state()->clip.length; }

bool Animator::take_transition() {
  if (!controller || !state()) return false;
  const AnimationClip& clip = state()->clip;
  auto ready = [&](const AnimatorTransition& t) {
    if (!t.parameter.empty() && param(t.parameter) != t.value) return false;
    if (t.has_exit_time && clip.length > 0) {
      const double n = time_ / clip.length;
      if (!clip.loop) return n + 1e-6 >= t.exit_time;
      // Looping: the last advance crossed the exit point of a cycle.
      const double before = prev_time_ / clip.length;
      const double e = t.exit_time;
      // With length 2 and exit_time 1, going from 1.9 to 2.1 seconds moves n - e from -0.05 to
      // 0.05; the floor rises from -1 to 0, so the exit point was crossed.
      return std::floor(n - e + 1e-6) > std::floor(before - e + 1e-6) && n > 0;
    }
    return true;
  };
  // Any-state transitions come first, then those of the current state, each in order.
  for (int pass = 0; pass < 2; ++pass)
    for (const AnimatorTransition& t : controller->transitions) {
      const bool any = is_any(t.from);
      if ((pass == 0) != any) continue;
      if (!any && t.from != state_name_) continue;
      if (any && t.to == state_name_) continue;
      if (!ready(t)) continue;
      const AnimatorState* to = controller->find(t.to);
      if (!to) {
        log_warn("animation", "transition to unknown state \"{}\" on \"{}\"", t.to, game_object().name);
        continue;
      }
      enter(to, 0);
      return true;
    }
  return false;
}

void Animator::advance(float dt) {
  if (!controller) return;
  // The controller changed under us (content reassigned it): start over.
  if (state_owner_ != controller.get()) {
    params_ = controller->parameters;
    enter(controller->initial(), 0);
  }
  if (!state()) return;
  // Runs before the clock moves, so a state entered here receives this frame's whole step. The
  // clip must be looked up afterwards, since the state may have changed.
  take_transition();
  const AnimationClip& clip = state()->clip;
  // A negative product counts as zero: playback can stand still but does not run backwards.
  const double step = std::max(0.0, double(dt) * double(speed) * double(state()->speed));
  const double from = time_;
  double to = time_ + step;
  if (!clip.loop) to = std::min(to, double(std::max(0.0f, clip.length)));
  const bool include_from = fresh_;
  fresh_ = false;
  prev_time_ = from;
  time_ = to;
  // The tracks may hide and show this object again, which enters the initial state anew; the
  // changed serial then tells that from and to belong to a finished play.
  const std::uint64_t playing = serial_;
  apply();
  // An active track may have hidden our object; a hidden animator fires nothing.
  if (serial_ != playing || !is_active_and_enabled()) return;
  fire_events(from, to, include_from);
}

GameObject* Animator::resolve(std::size_t i) {
  // Only a found object is served from the cache. A missing or destroyed target is searched for
  // again on each call, so a child created later is picked up.
  if (resolved_[i]) {
    if (GameObject* g = targets_[i].get()) return g;
  }
  resolved_[i] = true;
  GameObject* o = &game_object();
  const std::string& path = state()->clip.tracks[i].path;
  std::size_t start = 0;
  while (o && start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    // Empty parts are skipped, so "a//b" finds the same child as "a/b", and an empty path stays on
    // the animator's own object.
    if (end > start) o = o->transform.find_child(std::string_view(path).substr(start, end - start));
    start = end + 1;
  }
  targets_[i] = o ? Ref<GameObject>(o) : Ref<GameObject>();
  return o;
}

void Animator::apply() {
  const AnimationClip& clip = state()->clip;
  // Tracks may have been added to the clip while it plays; the caches must match before resolve
  // indexes them.
  if (targets_.size() != clip.tracks.size()) {
    targets_.assign(clip.tracks.size(), Ref<GameObject>());
    resolved_.assign(clip.tracks.size(), false);
  }
  float t = float(time_);
  if (clip.loop && clip.length > 0) {
    t = float(std::fmod(time_, double(clip.length)));
    // The end of a cycle shows the last pose, not the first.
    if (t == 0 && time_ > 0) t = clip.length;
  }
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    const Track& tr = clip.tracks[i];
    if (tr.keys.empty()) continue;
    GameObject* g = resolve(i);
    if (!g || g->destroying()) continue;
    const vec4 v = tr.sample(t);
    switch (tr.property) {
      case TrackProperty::position:
        g->transform.local_position = vec3(v);
        break;
      case TrackProperty::rotation:
        g->transform.local_rotation = euler(vec3(v));
        break;
      case TrackProperty::scale:
        g->transform.local_scale = vec3(v);
        break;
      case TrackProperty::color:
        if (auto* mr = g->get<MeshRenderer>())
          mr->color = v;
        else if (auto* tm = g->get<TextMesh>())
          tm->color = v;
        else if (auto* ct = g->get<ColorTarget>(); ct && ct->set)
          ct->set(v);
        else
          for (const ColorHook& h : color_hooks())
            if (vec4* c = h(*g)) {
              *c = v;
              break;
            }
        break;
      case TrackProperty::active:
        g->set_active(v.x != 0);
        if (!is_active_and_enabled()) return;  // we hid ourselves
        break;
    }
  }
}

void Animator::fire_events(double from, double to, bool include_from) {
  const AnimationClip& clip = state()->clip;
  // A step of zero length fires nothing, except on the first advance, where events at the start
  // time are still due.
  if (clip.events.empty() || to < from || (to == from && !include_from)) return;
  // Each (cycle, event) crossing in (from, to] — [from, to] for the first advance.
  struct Due {
    double at;
    std::size_t index;
  };
  std::vector<Due> due;
  const double len = clip.length;
  for (std::size_t i = 0; i < clip.events.size(); ++i) {
    // Event times are pulled into the clip: one at 5 seconds in a clip of 2 seconds fires at 2.
    const double te = std::clamp(double(clip.events[i].time), 0.0, std::max(0.0, len));
    if (!clip.loop || len <= 0) {
      if ((te > from || (include_from && te >= from)) && te <= to) due.push_back({te, i});
      continue;
    }
    // Cycles k with te + k·len in the window.
    // Cycle k ≥ 0 crosses te + k·len: an event at the end fires at each cycle's end only.
    double k = std::max(0.0, std::floor((from - te) / len));
    for (double at = te + k * len; at <= to + 1e-12; at += len) {
      if (at > from || (include_from && at >= from)) due.push_back({at, i});
    }
  }
  // Restores time order, since the list was gathered event by event. Events due at the same moment
  // keep their order in the clip.
  std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
  Ref<GameObject> self(&game_object());
  const std::uint64_t playing = serial_;
  for (const Due& d : due) {
    GameObject* o = self.get();
    // Checked before each event, as the one before may have destroyed or hidden the object or
    // entered another state; the rest of the list is then dropped.
    if (!o || o->destroying() || !is_active_and_enabled() || serial_ != playing) return;
    // Copied: the operation may change the controller this clip lives in.
    const AnimatorState* st = state();
    if (!st || d.index >= st->clip.events.size()) return;
    const std::string function = st->clip.events[d.index].function;
    engine().send_message(*o, function, st->clip.events[d.index].arg);
  }
}

// ---- AnimationSystem ----

void AnimationSystem::animate(Engine& e, float dt) {
  // Collected first: events may create or hide objects. Plain pointers are safe here: what
  // an event destroys is only marked, and freed in the frame's destruction step.
  std::vector<Animator*>& animators = playing_;
  animators.clear();
  for (Animator* a : e.components_of_type<Animator>())
    if (!a->game_object().destroying() && a->is_active_and_enabled()) animators.push_back(a);
  for (Animator* a : animators) {
    // Tested a second time because an animator earlier in the list may have hidden or destroyed
    // this one.
    if (!a->is_active_and_enabled() || a->game_object().destroying()) continue;
    a->advance(dt);
  }
  animators.clear();
}

}  // namespace eng
