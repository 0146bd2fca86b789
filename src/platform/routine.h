// Routines: C++20 coroutines owned by a behaviour and resumed by the frame loop.
//
//   eng::Routine fal_k(GameObject* fal, float time, bool bo) {
//     eng::Ref<GameObject> target(fal);  // fal may be destroyed during the wait
//     co_await eng::wait_seconds(time);
//     if (target) target->set_active(bo);
//   }
//   start_routine(fal_k(panel, 0.5f, true));
//
// The body runs up to its first wait inside start_routine. Hiding or destroying the
// owner's object ends the routine (its frame is destroyed, nothing after the wait runs).
// Any other object may be gone when a wait ends: hold it as an eng::Ref and check it (or
// find it again), never as a raw pointer.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace eng {

class Behaviour;
class Engine;

enum class WaitKind : std::uint8_t { none, frame, seconds, end_of_frame, async_op, routine };

// Progress of an asynchronous scene load: awaitable from a routine.
struct AsyncOperation {
  float progress = 0;  // 0..1
  bool done = false;   // true only once the switch has happened
};

class Routine {
 public:
  struct promise_type {
    Engine* engine = nullptr;
    Behaviour* owner = nullptr;
    WaitKind wait = WaitKind::none;
    double due = 0;                // wait seconds: game time to reach
    std::int64_t frame = 0;        // frame in which the wait began
    std::uint64_t awaited_id = 0;  // wait for another routine
    std::shared_ptr<AsyncOperation> op;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return bool(h_); }

 private:
  Handle h_;
};

// What start_routine returns: awaitable, so one routine can wait for another.
struct RoutineId {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

namespace detail {
// Records the wait in the promise; the frame loop's delayed phase resumes it.
void begin_wait(Routine::promise_type& p, WaitKind kind, double seconds);
bool routine_finished(Engine& e, std::uint64_t id);
}  // namespace detail

struct wait_seconds {
  // A constructor rather than an aggregate, so wait_seconds(0.5) builds with compilers that
  // lack parenthesised aggregate initialisation too (the web build's).
  constexpr wait_seconds(double s) noexcept : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::begin_wait(h.promise(), WaitKind::seconds, seconds); }
  void await_resume() const noexcept {}
};

struct next_frame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::begin_wait(h.promise(), WaitKind::frame, 0); }
  void await_resume() const noexcept {}
};

struct end_of_frame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::begin_wait(h.promise(), WaitKind::end_of_frame, 0); }
  void await_resume() const noexcept {}
};

struct wait_for {
  std::shared_ptr<AsyncOperation> op;
  bool await_ready() const noexcept { return !op || op->done; }
  void await_suspend(Routine::Handle h) const {
    h.promise().op = op;
    detail::begin_wait(h.promise(), WaitKind::async_op, 0);
  }
  void await_resume() const noexcept {}
};

struct wait_routine {
  RoutineId target;
  bool await_ready() const noexcept { return !target; }
  void await_suspend(Routine::Handle h) const {
    h.promise().awaited_id = target.id;
    detail::begin_wait(h.promise(), WaitKind::routine, 0);
  }
  void await_resume() const noexcept {}
};

}  // namespace eng
