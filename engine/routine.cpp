/*
 * Suspends and resumes coroutines. An awaiter records in the promise what its routine waits for,
 * and each tick tests that record and resumes the routine once it is met. A parent awaiting a
 * child passes its ticks down to it, so only the outermost routine needs to be known to the
 * scheduler.
 */
#include "engine/routine.h"

#include <exception>
#include <string>

#include "engine/log.h"
#include "engine/scheduler.h"

namespace engine {
namespace {

void report(Routine::Handle h) {
  auto& p = h.promise();
  if (!p.error) return;
  try {
    // Taking the error out of the promise makes sure it is logged only once. It stops here: a
    // child's exception is not passed on to its parent, which continues as if the child had ended
    // normally.
    std::rethrow_exception(std::exchange(p.error, nullptr));
  } catch (const std::exception& e) {
    log(std::string("routine failed: ") + e.what());
  } catch (...) {
    log("routine failed");
  }
}

// Resumes `h` if its wait is over. Returns true while it still runs.
bool advance(Routine::Handle h) {
  if (!h || h.done()) return false;
  auto& p = h.promise();
  bool ready = false;
  switch (p.wait) {
    case Routine::Wait::None:
      ready = true;
      break;
    case Routine::Wait::Frame:
      // Strictly later, so a wait recorded in frame 10 ends in frame 11 at the earliest, even if
      // ticked again in frame 10.
      ready = p.scheduler->frame() > p.wait_frame;
      break;
    case Routine::Wait::Seconds:
      ready = p.scheduler->time() >= p.wake_time;
      break;
    case Routine::Wait::Until:
      ready = p.pred && p.pred();
      break;
    case Routine::Wait::Child:
      if (advance(p.child)) return true;
      // A finished coroutine stays suspended at its end until destroyed. The handle is cleared as
      // well, or the parent's promise would destroy the same frame again.
      p.child.destroy();
      p.child = {};
      ready = true;
      break;
  }
  if (!ready) return true;
  // Cleared before resuming, because the resumed code may record its next wait, which clearing
  // afterwards would erase.
  p.wait = Routine::Wait::None;
  p.pred = nullptr;
  h.resume();
  report(h);
  return !h.done();
}

}  // namespace

void Routine::reset() {
  if (handle_) {
    handle_.destroy();
    handle_ = {};
  }
}

void Routine::start(Scheduler& s) {
  if (!handle_) return;
  handle_.promise().scheduler = &s;
  handle_.resume();
  report(handle_);
}

bool Routine::tick() { return advance(handle_); }

double Routine::wake_time(double now) const {
  Handle h = handle_;
  // Follows the chain of children down to the innermost one, whose wait decides for all its
  // parents.
  while (h && !h.done()) {
    const auto& p = h.promise();
    if (p.wait == Wait::Seconds) return p.wake_time;
    if (p.wait != Wait::Child) return now;
    h = p.child;
  }
  return now;
}

bool ChildAwaiter::await_suspend(Routine::Handle parent) {
  Routine::Handle c = child.release();
  if (!c) return false;
  // Set before the first resume, since the child's first wait may already read the scheduler's
  // frame or time.
  c.promise().scheduler = parent.promise().scheduler;
  c.resume();
  report(c);
  if (c.done()) {
    c.destroy();
    // False resumes the parent at once, so a child that never waits costs no frame.
    return false;
  }
  parent.promise().wait = Routine::Wait::Child;
  parent.promise().child = c;
  return true;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wait = Routine::Wait::Frame;
  h.promise().wait_frame = h.promise().scheduler->frame();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wait = Routine::Wait::Seconds;
  h.promise().wake_time = h.promise().scheduler->time() + seconds;
}

void WaitUntil::await_suspend(Routine::Handle h) {
  h.promise().wait = Routine::Wait::Until;
  h.promise().pred = std::move(pred);
}

}  // namespace engine
