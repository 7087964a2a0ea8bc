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
  // True when the database file is there but damaged, so that it can be set aside.
  virtual bool database_damaged() const = 0;
  // Moves the damaged file aside (renamed beside it, never deleted) and starts the server on
  // a new database; true when it serves now. When the file could not be moved, nothing is
  // started and database_fault() says so.
  virtual bool start_anew() = 0;
};

}  // namespace state
