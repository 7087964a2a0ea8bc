// The in-process server as the start-up scene sees it. The app layer owns the server
// (app::EmbeddedServer) and registers it as Instance while it lives; Instance is null when
// the game runs against configured servers. Main thread only.
#pragma once

#include <string>

namespace state {

struct LocalServer {
  static inline LocalServer* Instance = nullptr;

  virtual ~LocalServer() = default;

  // Why the server could not open its database, in the player's language with the file's
  // path ("" while it serves, or when it failed for another reason).
  virtual std::string database_fault() const = 0;
  // Tries to start the server again; true when it serves now.
  virtual bool retry() = 0;
};

}  // namespace state
