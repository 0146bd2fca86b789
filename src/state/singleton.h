// The generic scene-persistent singleton base: one registered instance of T per run,
// found by type when nothing is registered yet, created on demand as a surviving object.
#pragma once
#include <mutex>
#include <string>

#include "platform/engine.h"

template <class T>
class singleton : public eng::Behaviour {
 public:
  // The registered instance; registers the first live T, or creates one when none exists.
  static T* Instance(eng::Engine& e) {
    if (applicationIsQuitting) return nullptr;
    if (T* t = instance_.get()) return t;
    instance_ = e.find_object_of_type<T>();
    if (e.find_objects_of_type<T>().size() >= 2) return instance_.get();
    if (!instance_) {
      std::lock_guard<std::mutex> hold(lock_);
      eng::GameObject& obj = e.make_object(std::string(type_name()) + " (singleton)");
      T& t = obj.add<T>();
      instance_ = &t;
      e.awaken(obj);
      e.dont_destroy_on_load(obj);
    }
    return instance_.get();
  }
  static void SetInstance(T* t) { instance_ = t; }
  static bool quitting() { return applicationIsQuitting; }

  void on_application_quit() override { applicationIsQuitting = true; }
  // Only the registered instance unregisters itself: a second copy removing itself
  // must not leave the first one unreachable.
  void on_destroy() override {
    if (instance_.get() == static_cast<T*>(this)) instance_ = nullptr;
  }

 private:
  static const char* type_name() { return T::class_name; }
  static inline eng::Ref<T> instance_;
  static inline std::mutex lock_;
  static inline bool applicationIsQuitting = false;
};
