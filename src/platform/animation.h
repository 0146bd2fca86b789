// Keyframe animation defined in content code: clips of tracks over time, a controller of
// named states with bool parameters and transitions, and the Animator that plays them.
//
//   eng::AnimationClip close;
//   close.name = "close";
//   close.length = 0.4f;
//   close.tracks.push_back(eng::Track::scale("", {{0, eng::vec3(1)}, {0.4f, eng::vec3(0.9f)}}));
//   close.events.push_back({0.4f, "panel_closed", {}});
//   auto ctl = std::make_shared<eng::AnimatorController>();
//   ctl->add_state("idle", idle).add_state("close", close);
//   ctl->add_transition("idle", "close", "closing", true);
//   obj.add<eng::Animator>().controller = ctl;
#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace eng {

enum class TrackProperty {
  position,  // local position
  rotation,  // local rotation as Euler degrees (the angles are interpolated)
  scale,     // local scale
  color,     // MeshRenderer, else TextMesh, else ColorTarget, else a registered colour hook
  active     // shown / hidden; always stepped
};

struct Keyframe {
  float time = 0;
  vec4 value{0};  // xyz for vectors, x != 0 for active
};

// One property of one object, found by a path of child names from the animator's object
// ("" = the object itself, "a/b" = child "b" of child "a").
struct Track {
  std::string path;
  TrackProperty property = TrackProperty::position;
  std::vector<Keyframe> keys;  // sorted by time
  bool stepped = false;        // hold each key's value until the next (else linear)

  struct Key3 {
    float time;
    vec3 value;
  };
  struct Key4 {
    float time;
    vec4 value;
  };
  struct KeyBool {
    float time;
    bool value;
  };
  static Track position(std::string path, std::vector<Key3> keys, bool stepped = false);
  static Track rotation(std::string path, std::vector<Key3> euler_degrees, bool stepped = false);
  static Track scale(std::string path, std::vector<Key3> keys, bool stepped = false);
  static Track color(std::string path, std::vector<Key4> keys, bool stepped = false);
  static Track active(std::string path, std::vector<KeyBool> keys);

  vec4 sample(float t) const;
};

// Calls the named operation on the animator's object (engine.send_message) once when
// playback crosses `time`, once per cycle for a looping clip.
struct AnimationEvent {
  float time = 0;
  std::string function;
  std::any arg;
};

struct AnimationClip {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<Track> tracks;
  std::vector<AnimationEvent> events;

  // A clip with no tracks yet.
  static AnimationClip named(std::string name, float length, bool loop = false) {
    AnimationClip c;
    c.name = std::move(name);
    c.length = length;
    c.loop = loop;
    return c;
  }
};

struct AnimatorState {
  std::string name;
  AnimationClip clip;
  float speed = 1;
};

// `from` empty (or "*") means any state. An any-state transition never restarts the state
// it leads to. With exit_time the switch waits until the clip has played to `exit_time`
// (normalized: 1 = the end; for a looping clip, the end of the current cycle).
struct AnimatorTransition {
  std::string from;
  std::string to;
  std::string parameter;  // empty: no condition (only sensible with exit_time)
  bool value = true;
  bool has_exit_time = false;
  float exit_time = 1;
};

class AnimatorController {
 public:
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::vector<std::pair<std::string, bool>> parameters;  // bool parameters and their defaults
  std::string default_state;                             // empty: the first state

  AnimatorController& add_state(std::string name, AnimationClip clip, float speed = 1);
  AnimatorController& add_bool(std::string name, bool initial = false);
  // Declares the parameter too when it is new.
  AnimatorController& add_transition(std::string from, std::string to, std::string parameter, bool value = true,
                                     bool has_exit_time = false, float exit_time = 1);
  const AnimatorState* find(std::string_view name) const;
  const AnimatorState* initial() const;
};

// A colour for objects that have neither MeshRenderer nor TextMesh (UI widgets, say):
// content adds one wired to the widget's colour.
class ColorTarget : public Component {
 public:
  std::function<vec4()> get;
  std::function<void(vec4)> set;
  ColorTarget() = default;
  ColorTarget(std::function<vec4()> g, std::function<void(vec4)> s) : get(std::move(g)), set(std::move(s)) {}
};

// A process-wide fallback: returns the colour field of an object it knows, or null. Lets a
// UI layer make its widgets animatable without a ColorTarget on each.
using ColorHook = std::function<vec4*(GameObject&)>;
void add_color_hook(ColorHook hook);

class Animator : public Component {
 public:
  std::shared_ptr<const AnimatorController> controller;
  float speed = 1;  // playback speed multiplier

  // Restarts the state from its beginning (or from `normalized_time`); an unknown name is logged.
  void play(std::string_view state, float normalized_time = 0);
  void set_bool(std::string_view name, bool value);
  bool get_bool(std::string_view name) const;
  const std::string& current_state() const { return state_name_; }
  bool is_playing(std::string_view state_name) const { return state() && state_name_ == state_name; }
  // Played time over clip length: 0.5 halfway, 1 at the end; a looping clip counts its cycles.
  float normalized_time() const;
  // A non-looping clip that has reached its end.
  bool finished() const;

  // Called by the AnimationSystem with the frame's delta (before this animator's speed).
  void advance(float dt);

  // The default state plays (parameters back to their defaults) whenever the object shows.
  void on_enable() override;

 private:
  void enter(const AnimatorState* s, float normalized_time);
  bool take_transition();
  void apply();
  void fire_events(double from, double to, bool include_from);
  GameObject* resolve(std::size_t track);
  bool param(std::string_view name) const;

  // The playing state, looked up by index so that content may add states to a shared
  // controller while animators run.
  const AnimatorState* state() const;
  int state_index_ = -1;
  const AnimatorController* state_owner_ = nullptr;  // the controller the index is into
  std::uint64_t serial_ = 0;                         // bumped by every state entry
  std::string state_name_;
  double time_ = 0;       // played seconds in this state (not wrapped)
  double prev_time_ = 0;  // time_ before the last advance
  bool fresh_ = false;    // nothing played yet since the state began: events at its start time fire
  std::vector<std::pair<std::string, bool>> params_;
  std::vector<Ref<GameObject>> targets_;
  std::vector<bool> resolved_;
};

// Advances every enabled animator on a live, shown object by dt × its speed.
class AnimationSystem : public AnimationModule {
 public:
  void animate(Engine& e, float dt) override;

 private:
  std::vector<Animator*> playing_;  // this frame's animators; kept to reuse its memory
};

}  // namespace eng
