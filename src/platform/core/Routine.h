#pragma once
// Resumable routines as C++20 coroutines. A component writes
//   Routine Blink() { while (true) { Flip(); co_await WaitForSeconds(0.5f); } }
// and starts it with StartRoutine(Blink()). Waits run on game time (frozen while timeScale is 0).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace vigil {

using RoutineId = uint64_t;

enum class RoutineWait { None, Seconds, NextFrame, EndOfFrame, Until };

class Routine {
 public:
  struct promise_type {
    RoutineWait wait = RoutineWait::None;
    double until = 0;          // game time for Seconds
    uint64_t afterFrame = 0;   // never resumes in the frame that suspended it
    std::function<bool()> predicate;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _h(h) {}
  Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (_h) _h.destroy();
      _h = std::exchange(o._h, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (_h) _h.destroy();
  }
  Handle Release() { return std::exchange(_h, {}); }

 private:
  Handle _h;
};

namespace detail {
double RoutineClock();        // the engine's game time
uint64_t RoutineFrame();      // the engine's frame counter
}  // namespace detail

// Suspends for `seconds` of game time (at least until the next frame).
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = RoutineWait::Seconds;
    h.promise().until = detail::RoutineClock() + seconds;
    h.promise().afterFrame = detail::RoutineFrame();
  }
  void await_resume() const noexcept {}
};

// Suspends until the routine phase of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = RoutineWait::NextFrame;
    h.promise().afterFrame = detail::RoutineFrame();
  }
  void await_resume() const noexcept {}
};

// Suspends until the end of this frame, after rendering.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = RoutineWait::EndOfFrame; }
  void await_resume() const noexcept {}
};

// Suspends until `pred` returns true, checked once a frame in the routine phase.
struct WaitUntil {
  std::function<bool()> pred;
  explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
  bool await_ready() const { return pred(); }
  void await_suspend(Routine::Handle h) {
    h.promise().wait = RoutineWait::Until;
    h.promise().predicate = std::move(pred);
    h.promise().afterFrame = detail::RoutineFrame();
  }
  void await_resume() const noexcept {}
};

}  // namespace vigil
