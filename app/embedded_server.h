// The reference server inside the game's own process, for a player with no server
// configured: it listens on 127.0.0.1 on a free port, keeps its database in the data
// directory and serves the crests generated at build time. Lives as long as the game.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "state/local_server.h"

namespace server {
class Server;
}

namespace app {

class EmbeddedServer final : public state::LocalServer {
 public:
  EmbeddedServer();
  ~EmbeddedServer() override;
  EmbeddedServer(const EmbeddedServer&) = delete;
  EmbeddedServer& operator=(const EmbeddedServer&) = delete;
  // Starts the server and points every empty base URL of the configuration at it. Does
  // nothing when all three URLs are configured. False when it could not start.
  bool start_if_needed();
  // Before start: what the version check answers ("" = this build's version) and whether
  // the update is mandatory.
  void set_version_answer(std::string version, bool mandatory) {
    version_ = std::move(version);
    mandatory_ = mandatory;
  }
  int port() const;
  void stop();

  std::string database_fault() const override;
  // Starts it again after a failed start; true when it serves.
  bool retry() override;
  bool database_damaged() const override;
  // The damaged file and its "-wal" and "-shm" companions get the suffix ".damaged-" and the
  // UTC time (e.g. "server.db.damaged-20261225T153351Z", the companions after it as SQLite
  // names them), so that the set can still be opened together; a name already taken gets a
  // number after the time. All or none are moved.
  bool start_anew() override;

 private:
  // The text slot saying what is wrong with the database (0 = nothing known) and its path.
  int fault_slot_ = 0;
  std::string fault_path_;
  bool damaged_ = false;      // SQLite found the file damaged: it may be set aside
  bool move_failed_ = false;  // the damaged file could not be moved aside
  std::unique_ptr<server::Server> server_;
  std::string version_;
  bool mandatory_ = false;
};

// The games secret of this data directory: read from "games.secret", or made (256 random
// bits, hex) and stored there with mode 0600.
std::string games_secret_for_data_dir();

}  // namespace app
