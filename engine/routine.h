// Routines that run across frames: C++20 coroutines started by a behaviour and resumed by
// its scene's scheduler once per frame (step 3 of the frame), after every Update.
//
//   engine::Routine LoadLevel() {
//     co_await engine::next_frame();          // one frame
//     co_await engine::seconds(0.5f);         // game time
//     co_await engine::until([&] { return request->done(); });
//     co_await OtherRoutine();                // runs it to its end, then goes on
//   }
//   start_routine(LoadLevel());
//
// Lifetime: a Routine owns its coroutine frame and is move-only (copying a task handle is
// how two owners end up resuming one frame). Routines are owned by the behaviour that
// started them, stop with Behaviour::stop_all_routines(), and are destroyed with their
// scene, so nothing ever runs on a closed scene. A routine runs up to its first wait as
// soon as it is started, like a plain call.
//
// GCC 12 pitfall: a lambda that captures by value something with a destructor (a
// shared_ptr) and is passed straight into until() is destroyed twice when the routine is
// stopped while waiting there. Capture by reference, or name the std::function first.
#pragma once

#include <exception>
#include <functional>
#include <utility>

#include "engine/coroutine_compat.h"

namespace engine {

class Scheduler;

class Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  enum class Wait { None, Frame, Seconds, Until, Child };

  struct promise_type {
    Scheduler* scheduler = nullptr;
    Wait wait = Wait::None;
    long wait_frame = 0;         // Frame: resume on a later frame than this
    double wake_time = 0;        // Seconds: resume when the game time reaches it
    std::function<bool()> pred;  // Until
    Handle child{};              // Child: resume when it has finished
    std::exception_ptr error;

    promise_type() = default;
    promise_type(const promise_type&) = delete;
    promise_type& operator=(const promise_type&) = delete;
    ~promise_type() {
      if (child) child.destroy();
    }

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }

  // Scheduler use: runs the routine once it is started on `s` (first leg).
  void start(Scheduler& s);
  // Scheduler use: resumes when its wait is over. Returns false once finished.
  bool tick();

  Handle release() { return std::exchange(handle_, {}); }

  // When the routine may resume, in game time: `now` when it waits for a frame or polls a
  // condition, its wake time when it waits for seconds; for a child, the child's.
  double wake_time(double now) const;

 private:
  void reset();
  Handle handle_{};
};

// co_await on a Routine runs it as a child to its end.
struct ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle parent);
  void await_resume() const noexcept {}
};
inline ChildAwaiter operator co_await(Routine&& r) {
  return ChildAwaiter{std::move(r)};
}

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return seconds <= 0; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> pred;
  bool await_ready() const { return pred(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

inline NextFrame next_frame() {
  return {};
}
inline WaitSeconds seconds(double s) {
  return {s};
}
inline WaitUntil until(std::function<bool()> pred) {
  return {std::move(pred)};
}

}  // namespace engine
