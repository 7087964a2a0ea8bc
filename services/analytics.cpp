#include "services/analytics.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "engine/log.h"
#include "engine/paths.h"

namespace services {

std::string Analytics::CheckDependencies(const std::filesystem::path& data_dir) {
  std::error_code ec;
  const auto store = data_dir / "analytics";
  std::filesystem::create_directories(store, ec);
  if (ec) return "UnavailableMissing";
  if (::access(store.c_str(), W_OK) != 0) return "UnavailablePermission";
  return "Available";
}

void Analytics::Awake() {
  // The data directory is resolved here, on the main thread; the check runs apart where
  // threads exist, and in the first Update where they do not (a page).
#ifdef __EMSCRIPTEN__
  constexpr auto policy = std::launch::deferred;
#else
  constexpr auto policy = std::launch::async;
#endif
  check_ = std::async(policy, &Analytics::CheckDependencies, engine::Paths::data_dir());
}

void Analytics::Update() {
  if (!check_.valid() || check_.wait_for(std::chrono::seconds(0)) == std::future_status::timeout)
    return;
  const std::string status = check_.get();
  collection_enabled_ = true;
  engine::log("analytics: collection enabled");
  if (status == "Available")
    engine::log("analytics: default app ready");
  else
    engine::log("Could not resolve all analytics dependencies: " + status);
}

}  // namespace services
