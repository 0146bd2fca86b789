// The engine: owns every scene object, runs the frame loop, the delayed calls and the
// routines, switches scenes, and gives behaviours the platform services.
#pragma once
#include <cassert>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/behaviour.h"
#include "platform/input_state.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace eng {

class PrefsStore;
class Device;
class NotificationService;

struct Time {
  static constexpr double fixed_delta = 0.02;
  double time = 0;           // game time (reads the fixed time inside a fixed step)
  double delta = 0;          // frame delta (0.02 inside a fixed step)
  double unscaled_time = 0;  // sum of unscaled frame deltas
  double unscaled_delta = 0;
  double fixed_time = 0;
  float time_scale = 1;       // a change applies from the next frame
  int capture_framerate = 0;  // > 0: every frame advances by 1/capture_framerate, whatever the real time
  std::int64_t frame = 0;     // frames run so far, the current one included
  bool in_fixed_step = false;
};

// The one random generator. Float ranges include both ends; whole-number ranges include
// the lower end and exclude the upper one (an empty range gives the lower end).
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
  void seed(std::uint64_t s) { gen_.seed(s); }
  float range(float lo, float hi);
  int range(int lo, int hi);
  float value() { return range(0.0f, 1.0f); }

 private:
  std::mt19937_64 gen_;
};

// A builder of a subtree: a template of objects that copies are made from.
struct Template {
  std::string name;
  std::function<GameObject*(Engine&)> build;
  explicit operator bool() const { return bool(build); }
};

// Frame-loop plug-ins, each run at its own step of the frame (see Engine::frame).
struct InputModule {
  virtual ~InputModule() = default;
  virtual void sample(Engine&, InputState&) = 0;
};
struct PhysicsModule {
  virtual ~PhysicsModule() = default;
  // Steps the world by h, then delivers trigger and then collision callbacks.
  virtual void step(Engine&, float h) = 0;
};
struct UiModule {
  virtual ~UiModule() = default;
  virtual void pointer_events(Engine&) = 0;
  // Clicks the shown control whose object is named `name`; false when there is none.
  virtual bool click_by_name(Engine&, std::string_view name) { return false; }
  virtual void type_text(Engine&, std::string_view text) {}
};
struct AnimationModule {
  virtual ~AnimationModule() = default;
  virtual void animate(Engine&, float dt) = 0;
};
struct Texture;
struct RenderModule {
  virtual ~RenderModule() = default;
  virtual void draw(Engine&) = 0;
  // The finished frame (valid after draw, before the swap), rows from the top.
  virtual bool read_pixels(Texture& out) { return false; }
};
struct AudioModule {
  virtual ~AudioModule() = default;
  virtual void update(Engine&) = 0;
  // While the game is in the background nothing is heard (as a phone expects of an app).
  virtual void set_paused(bool paused) {}
};

struct Modules {
  std::unique_ptr<InputModule> input;
  std::unique_ptr<PhysicsModule> physics;
  std::unique_ptr<UiModule> ui;
  std::unique_ptr<AnimationModule> animation;
  std::unique_ptr<RenderModule> render;
  std::unique_ptr<AudioModule> audio;
};

// Platform services; owned by whoever runs the game (the app or a test).
struct Services {
  PrefsStore* prefs = nullptr;
  Device* device = nullptr;
  NotificationService* notifications = nullptr;
};

// A platform service with work to do every frame (an ad network, reminder delivery, ...).
// The engine runs the services added to it at step 12 of its frame, each pass in the order
// they were added: end_of_frame() after the sound and before the store commits,
// after_commit() once it has. Behaviours reach one by its type: engine().service<T>().
struct FrameService {
  virtual ~FrameService() = default;
  virtual void end_of_frame(Engine&) {}
  virtual void after_commit(Engine&) {}
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- the frame ----
  // Runs one frame; `elapsed` is the real (or simulated) time since the last frame.
  void frame(double elapsed);
  // Suspend (true) or resume (false): delivered at once to every live behaviour; the
  // store commits. While suspended the caller runs no frames; the first frame after a
  // resume is capped like any other.
  void application_pause(bool paused);
  // Orderly close: on_application_quit everywhere, then the store commits.
  void application_quit();
  bool quit_requested() const { return quit_requested_; }
  void request_quit() { quit_requested_ = true; }

  // ---- time and randomness ----
  const Time& time() const { return time_; }
  void set_time_scale(float s) { next_time_scale_ = s < 0 ? 0 : s; }
  void set_capture_framerate(int fps) { time_.capture_framerate = fps > 0 ? fps : 0; }
  Random& random() { return random_; }

  // ---- objects ----
  // A new object, not yet woken: call awaken() on its root when the subtree is built
  // (scene builders need not: the scene switch wakes everything it built).
  GameObject& make_object(std::string name, GameObject* parent = nullptr);
  // Wakes a built subtree: awake and on_enable at once, start before its first update.
  void awaken(GameObject& root);
  // Builds a copy of a template, places it and wakes it.
  GameObject* instantiate(const Template& t, GameObject* parent = nullptr);
  GameObject* instantiate(const Template& t, vec3 position, quat rotation, GameObject* parent = nullptr);
  // Deferred: the object stays usable until the destruction step of this frame.
  void destroy(GameObject* obj, double delay = 0);
  void destroy(Component* c);
  // Only root objects survive scene changes (with their whole subtree).
  void dont_destroy_on_load(GameObject& obj);

  // Active, live objects only.
  GameObject* find(std::string_view name) const;
  GameObject* find_with_tag(std::string_view tag) const;
  std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
  template <class T>
  T* find_object_of_type() const;
  template <class T>
  std::vector<T*> find_objects_of_type() const;
  // Every object, live or being built, in creation order (dumps, renderer).
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  // Every component that is a T, on every object live or being built, in object order then
  // component order; hidden, disabled and destroying ones included (callers filter). The
  // list is remembered until a T is added or freed, so systems that visit one kind every
  // frame need not cast every component of every object. A change rebuilds it in place:
  // iterate a copy when the loop may add components.
  template <class T>
  const std::vector<T*>& components_of_type() const;

  // ---- names ----
  Registry& registry() { return registry_; }
  // Calls the named operation on every behaviour of `obj` that has it.
  bool send_message(GameObject& obj, std::string_view name, std::any arg = {});

  // ---- scenes ----
  void register_scene(std::string name, std::function<void(Engine&)> builder);
  bool has_scene(std::string_view name) const { return scenes_.count(std::string(name)) > 0; }
  // Every registered scene's name, in name order.
  std::vector<std::string> scene_names() const;
  // The switch happens at the start of the next frame; an unknown name changes nothing.
  void load_scene(std::string_view name);
  std::shared_ptr<AsyncOperation> load_scene_async(std::string_view name);
  // Covers the screen over `seconds`, loads, uncovers over the same time.
  void fade_load(std::string_view name, double seconds);
  // 0 clear .. 1 covered; while covering or covered, input to the old scene is ignored.
  float fade_cover() const { return fade_.cover; }
  bool input_blocked() const { return fade_.phase != FadePhase::none && fade_.phase != FadePhase::uncovering; }
  const std::string& scene_name() const { return scene_name_; }

  // ---- platform ----
  Modules& modules() { return modules_; }
  Services& services() { return services_; }
  PrefsStore& prefs() const;
  Device& device() const;
  NotificationService& notifications() const;
  // Joins the frame after the services added before it; the caller keeps it alive for as
  // long as the engine runs frames.
  void add_service(FrameService& s);
  // The added service that is a T (the first one), or null.
  template <class T>
  T* find_service() const;
  // The same, for a service the caller cannot do without (asserts that there is one).
  template <class T>
  T& service() const;
  const InputState& input() const { return input_; }
  InputState& input_mut() { return input_; }
  // Drawable size in pixels (1280x720 for headless runs unless told otherwise).
  vec2 screen_size() const { return screen_size_; }
  void set_screen_size(vec2 s) { screen_size_ = s; }
  bool headless() const { return headless_; }
  void set_headless(bool h) { headless_ = h; }

  // Routines waiting for the end of the frame run here; the app calls it after drawing.
  void resume_end_of_frame_routines();

  // ---- used by behaviours (see Behaviour) ----
  void add_invoke(Behaviour& b, std::string_view name, double seconds);
  void cancel_invoke(Behaviour& b, std::string_view name);
  void cancel_all_invokes(Behaviour& b);
  bool is_invoking(const Behaviour& b, std::string_view name) const;
  RoutineId start_routine(Behaviour& b, Routine r);
  RoutineId start_routine(Behaviour& b, std::string_view name, const std::any& arg);
  void stop_routine(Behaviour& b, RoutineId id);
  void stop_all_routines(Behaviour& b);
  bool routine_alive(std::uint64_t id) const { return live_routine_ids_.count(id) > 0; }

  // ---- used by objects ----
  void on_component_added(GameObject& obj, Component& c);
  void on_activity_changed(GameObject& root, bool now_active);
  void on_enabled_changed(Component& c);

 private:
  enum class FadePhase { none, covering, covered, uncovering };
  struct Fade {
    FadePhase phase = FadePhase::none;
    double seconds = 0.3;
    float cover = 0;
    std::string target;
  };
  struct InvokeEntry {
    double due;
    std::uint64_t seq;
    Behaviour* owner;
    const Registry::Op* op;
    const std::string* name;  // the registry's copy
  };
  struct RoutineSlot {
    Routine::Handle h;
    Behaviour* owner;
    std::uint64_t id;
    bool dead = false;
  };
  struct PendingScene {
    std::string name;
    std::shared_ptr<AsyncOperation> op;  // null for an immediate load
    int steps = 0;
    std::vector<GameObject*> built;  // objects of the new scene, not yet woken
  };

  void advance_clocks(double elapsed);
  void run_frame_services(void (FrameService::*step)(Engine&));
  void run_scene_switch();
  void build_scene(PendingScene& p);
  void run_pending_starts();
  void fixed_loop();
  void delayed_phase();
  void run_due_invokes();
  void resume_routines(WaitKind kind);
  void resume_slot(std::size_t i);
  void compact_routines();
  void destroy_marked();
  void update_fade();
  void wake_subtree(GameObject& obj);
  void enable_subtree(GameObject& obj);
  void disable_subtree(GameObject& obj);
  void kill_routines_where(const std::function<bool(const Behaviour&)>& pred);
  void mark_destroy(GameObject& obj);
  void free_object(GameObject* obj);
  template <class F>
  void for_live_behaviours(unsigned char hook, F&& f);

  Time time_;
  float next_time_scale_ = 1;
  Random random_;
  Registry registry_;
  Modules modules_;
  Services services_;
  std::vector<FrameService*> frame_services_;
  InputState input_;
  vec2 screen_size_{1280, 720};
  bool headless_ = true;
  bool quit_requested_ = false;

  std::vector<std::unique_ptr<GameObject>> objects_;
  // The lists of components_of_type, by a number given to each type on first use.
  struct TypeListBase {
    virtual ~TypeListBase() = default;
    virtual bool holds(const Component& c) const = 0;  // c belongs in this list
    bool stale = true;
  };
  template <class T>
  struct TypeList : TypeListBase {
    bool holds(const Component& c) const override { return dynamic_cast<const T*>(&c) != nullptr; }
    std::vector<T*> items;
  };
  static std::size_t new_type_slot();
  template <class T>
  static std::size_t type_slot() {
    static const std::size_t slot = new_type_slot();  // given on first use
    return slot;
  }
  mutable std::vector<std::unique_ptr<TypeListBase>> type_lists_;
  // A component joins or leaves: the lists it belongs in are rebuilt when next asked for.
  void component_list_change(const Component& c);
  std::vector<Behaviour*> live_;  // started behaviours, in start order
  std::vector<Ref<Behaviour>> pending_start_;
  std::vector<GameObject*> marked_;  // to be destroyed in this frame's destruction step
  std::vector<std::pair<double, Ref<GameObject>>> timed_destroys_;

  std::vector<InvokeEntry> invokes_;  // min-heap on (due, seq)
  std::vector<InvokeEntry> deferred_invokes_;
  std::uint64_t invoke_seq_ = 0;
  std::vector<RoutineSlot> routines_;
  std::unordered_set<std::uint64_t> live_routine_ids_;
  std::uint64_t routine_seq_ = 0;
  std::int64_t running_routine_ = -1;  // index of the slot being resumed

  std::map<std::string, std::function<void(Engine&)>, std::less<>> scenes_;
  std::unique_ptr<PendingScene> pending_scene_;
  std::string scene_name_;
  Fade fade_;
  bool in_destroy_step_ = false;
};

template <class T>
const std::vector<T*>& Engine::components_of_type() const {
  const std::size_t i = type_slot<T>();
  if (i >= type_lists_.size()) type_lists_.resize(i + 1);
  if (!type_lists_[i]) type_lists_[i] = std::make_unique<TypeList<T>>();
  auto& list = static_cast<TypeList<T>&>(*type_lists_[i]);
  if (list.stale) {
    list.items.clear();
    for (auto& o : objects_)
      for (auto& c : o->components())
        if (T* t = dynamic_cast<T*>(c.get())) list.items.push_back(t);
    list.stale = false;
  }
  return list.items;
}

template <class T>
T* Engine::find_service() const {
  for (FrameService* s : frame_services_)
    if (T* t = dynamic_cast<T*>(s)) return t;
  return nullptr;
}

template <class T>
T& Engine::service() const {
  T* t = find_service<T>();
  assert(t && "no such frame service");
  return *t;
}

template <class T>
T* Engine::find_object_of_type() const {
  for (auto& o : objects_)
    if (o->born() && o->active_in_hierarchy())
      if (T* t = o->get<T>()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Engine::find_objects_of_type() const {
  std::vector<T*> out;
  for (auto& o : objects_)
    if (o->born() && o->active_in_hierarchy())
      for (T* t : o->get_all<T>()) out.push_back(t);
  return out;
}

}  // namespace eng
