// An event of an ad client: handlers attached by an owner key, detached by the same key,
// fired in the order they were attached. Firing works on a copy of the list, so a handler
// may detach itself or others while it runs.
//
// Lifetime: the event does not own its owners; an owner detaches its handlers before it
// goes away (AdsScript does so in OnDestroy). Main thread only.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace services {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  void Add(const void* owner, Handler handler) {
    handlers_.emplace_back(owner, std::move(handler));
  }
  void Remove(const void* owner) {
    std::erase_if(handlers_, [owner](const auto& h) { return h.first == owner; });
  }
  std::size_t count(const void* owner) const {
    return static_cast<std::size_t>(std::count_if(
        handlers_.begin(), handlers_.end(), [owner](const auto& h) { return h.first == owner; }));
  }
  std::size_t size() const { return handlers_.size(); }
  bool empty() const { return handlers_.empty(); }

  void Fire(Args... args) const {
    auto copy = handlers_;
    for (auto& [owner, handler] : copy)
      if (handler) handler(args...);
  }

 private:
  std::vector<std::pair<const void*, Handler>> handlers_;
};

}  // namespace services
