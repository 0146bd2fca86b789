// Behaviours: components with game hooks, delayed calls by name and routines.
// A behaviour's callable operations are declared once in the Registry under the names
// the game uses; invoke, send_message, animation events and named routines go through it.
// The Registry also knows which fields of a class the scene content must wire, so a scene
// that forgets one can be caught when it is built.
#pragma once
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"

namespace eng {

struct Collision;
class Collider;

class Behaviour : public Component {
 public:
  // Hooks; a behaviour overrides the ones it needs. The per-frame three are empty here and,
  // when first run, note that this behaviour has none of its own, so the frame loop stops
  // calling them (most behaviours override one or none). An override never calls these.
  virtual void start() {}
  virtual void update() { idle_hooks_ |= idle_update; }
  virtual void fixed_update() { idle_hooks_ |= idle_fixed_update; }
  virtual void late_update() { idle_hooks_ |= idle_late_update; }
  virtual void on_collision_enter(const Collision&) {}
  virtual void on_trigger_enter(Collider&) {}
  virtual void on_trigger_exit(Collider&) {}
  virtual void on_click() {}
  virtual void on_press() {}
  virtual void on_release() {}
  virtual void on_hover(bool entered) {}
  virtual void on_application_pause(bool paused) {}
  virtual void on_application_quit() {}
  virtual void on_gui() {}

  // Delayed call of a named operation of this behaviour after `seconds` of game time.
  void invoke(std::string_view name, double seconds);
  void cancel_invoke(std::string_view name);
  void cancel_all_invokes();
  bool is_invoking(std::string_view name) const;

  // Runs the body up to its first wait; does nothing when the object is hidden.
  RoutineId start_routine(Routine r);
  RoutineId start_routine(std::string_view name, std::any arg = {});
  void stop_routine(RoutineId id);
  void stop_all_routines();

  GameObject& obj() const { return game_object(); }
  Transform& transform() const { return game_object().transform; }

  bool started() const { return started_; }

 private:
  friend class Engine;
  friend class Registry;
  mutable const void* class_info_ = nullptr;  // the Registry's entry for this class, once looked up
  enum : unsigned char { idle_update = 1, idle_fixed_update = 2, idle_late_update = 4 };
  unsigned char idle_hooks_ = 0;  // per-frame hooks found to be Behaviour's empty ones
  bool started_ = false;
  bool in_live_list_ = false;
  int pending_invokes_ = 0;
  int live_routines_ = 0;
};

// Something that tells by converting to bool whether it is set: a pointer, a Ref, a Template.
template <class F>
inline constexpr bool is_wirable = std::is_pointer_v<F> ||
                                   (std::is_class_v<F> && std::is_constructible_v<bool, const F&>);

// Named operations and routines per behaviour class, and the fields the content wires.
class Registry {
 public:
  using Op = std::function<void(Behaviour&, const std::any&)>;
  using RoutineOp = std::function<Routine(Behaviour&, const std::any&)>;

  // Lookups by string_view without building a std::string.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  template <class V>
  using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

  // A field that the scene content sets, with the test of whether it has been.
  struct WiredField {
    std::string name;
    std::function<bool(const Behaviour&)> is_set;
  };

  struct ClassInfo {
    std::string name;
    NameMap<Op> ops;
    NameMap<RoutineOp> routines;
    std::vector<WiredField> wired;
  };

  template <class T>
  class Entry {
   public:
    explicit Entry(ClassInfo& c) : c_(c) {}
    Entry& op(std::string name, void (T::*fn)()) {
      c_.ops[std::move(name)] = [fn](Behaviour& b, const std::any&) { (static_cast<T&>(b).*fn)(); };
      return *this;
    }
    template <class A>
    Entry& op(std::string name, void (T::*fn)(A)) {
      using V = std::remove_cvref_t<A>;
      c_.ops[std::move(name)] = [fn](Behaviour& b, const std::any& a) {
        if (auto* v = std::any_cast<V>(&a))
          (static_cast<T&>(b).*fn)(*v);
        else
          (static_cast<T&>(b).*fn)(V{});
      };
      return *this;
    }
    Entry& routine(std::string name, Routine (T::*fn)()) {
      c_.routines[std::move(name)] = [fn](Behaviour& b, const std::any&) { return (static_cast<T&>(b).*fn)(); };
      return *this;
    }
    template <class A>
    Entry& routine(std::string name, Routine (T::*fn)(A)) {
      using V = std::remove_cvref_t<A>;
      c_.routines[std::move(name)] = [fn](Behaviour& b, const std::any& a) {
        if (auto* v = std::any_cast<V>(&a)) return (static_cast<T&>(b).*fn)(*v);
        return (static_cast<T&>(b).*fn)(V{});
      };
      return *this;
    }
    // A public field (of T or a base) that every scene using T must set, named as in the
    // class: .wired("esa_ui", &haichi::esa_ui). Fields that some scenes leave empty on
    // purpose are not declared.
    template <class F, class C>
    Entry& wired(std::string name, F C::*field) {
      static_assert(std::is_base_of_v<C, T>, "a field of the class or of one of its bases");
      static_assert(is_wirable<F>, "a pointer, a Ref or a Template: something that tells whether it is set");
      c_.wired.push_back({std::move(name),
                          [field](const Behaviour& b) { return static_cast<bool>(static_cast<const T&>(b).*field); }});
      return *this;
    }

   private:
    ClassInfo& c_;
  };

  template <class T>
  Entry<T> add(std::string class_name) {
    ClassInfo& c = classes_[std::type_index(typeid(T))];
    c.name = std::move(class_name);
    return Entry<T>(c);
  }

  const ClassInfo* find(const Behaviour& b) const {
    if (b.class_info_) return static_cast<const ClassInfo*>(b.class_info_);
    auto it = classes_.find(std::type_index(typeid(b)));
    if (it == classes_.end()) return nullptr;
    b.class_info_ = &it->second;
    return &it->second;
  }
  const Op* find_op(const Behaviour& b, std::string_view name) const;
  // The operation and its name as the registry keeps it (stable for the registry's life).
  const Op* find_op(const Behaviour& b, std::string_view name, const std::string*& stored_name) const;
  const RoutineOp* find_routine(const Behaviour& b, std::string_view name) const;

  // A declared wired field left unset on a behaviour of `object`.
  struct Unwired {
    const GameObject* object;
    std::string_view class_name;
    std::string_view field;
  };
  // The declared wired fields left unset on the behaviours of `obj` (not its children).
  std::vector<Unwired> unwired_fields(const GameObject& obj) const;

 private:
  std::unordered_map<std::type_index, ClassInfo> classes_;
};

}  // namespace eng
