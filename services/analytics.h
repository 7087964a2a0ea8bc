// Analytics: the local stand-in for the analytics service of the start-up scene. When the
// scene's objects are created it starts an asynchronous check of the service's
// dependencies (its local store in the data directory); on a later frame, once the check
// has completed, collection is enabled and, when the check said "Available", the default
// app instance is taken; otherwise an error line with the status is logged. Nothing leaves
// the machine and no event is recorded yet.
//
// Lifetime: one per start-up scene; a check still running when the scene closes is waited
// for (it only touches the file system). Main thread only, but for the check itself.
#pragma once

#include <filesystem>
#include <future>
#include <string>

#include "engine/behaviour.h"

namespace services {

class Analytics final : public engine::Behaviour {
 public:
  void Awake() override;
  void Update() override;

  bool collection_enabled() const { return collection_enabled_; }
  // "Available" when the local store can be used, else what is missing.
  static std::string CheckDependencies(const std::filesystem::path& data_dir);

 private:
  std::future<std::string> check_;
  bool collection_enabled_ = false;
};

}  // namespace services
