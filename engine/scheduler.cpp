#include "engine/scheduler.h"

#include <algorithm>

namespace engine {

void Scheduler::start(Behaviour* owner, Routine routine) {
  if (!routine.valid()) return;
  routine.start(*this);
  if (routine.done()) return;
  entries_.push_back({owner, std::move(routine)});
}

void Scheduler::tick() {
  ticking_ = true;
  // Routines started during this pass already ran their first leg; they wait for the next.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
    if (entries_[i].routine.valid()) entries_[i].routine.tick();
  }
  ticking_ = false;
  stopped_.clear();
  std::erase_if(entries_, [](const Entry& e) { return e.routine.done(); });
}

void Scheduler::stop_owner(const Behaviour* owner) {
  // While ticking, an entry may be the routine that asks to stop itself: it is left to the
  // end of the pass (its handle stays valid until it suspends), then dropped.
  for (auto& e : entries_) {
    if (e.owner != owner) continue;
    e.owner = nullptr;
    if (ticking_) {
      stopped_.push_back(std::move(e.routine));
    } else {
      e.routine = Routine();
    }
  }
  if (!ticking_) std::erase_if(entries_, [](const Entry& e) { return e.routine.done(); });
}

void Scheduler::clear() {
  entries_.clear();
  stopped_.clear();
}

std::size_t Scheduler::running() const { return entries_.size(); }

std::optional<double> Scheduler::next_wake() const {
  std::optional<double> first;
  for (const auto& e : entries_) {
    if (!e.routine.valid() || e.routine.done()) continue;
    const double t = e.routine.wake_time(time_);
    if (!first || t < *first) first = t;
  }
  return first;
}

}  // namespace engine
