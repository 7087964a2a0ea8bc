// The reference server inside the game's own process, for a player with no server
// configured: it listens on 127.0.0.1 on a free port, keeps its database in the data
// directory and serves the crests generated at build time. Lives as long as the game.
#pragma once

#include <memory>
#include <string>

namespace server {
class Server;
}

namespace app {

class EmbeddedServer {
 public:
  EmbeddedServer();
  ~EmbeddedServer();
  // Starts the server and points every empty base URL of the configuration at it. Does
  // nothing when all three URLs are configured. False when it could not start.
  bool start_if_needed();
  int port() const;
  void stop();

 private:
  std::unique_ptr<server::Server> server_;
};

// The games secret of this data directory: read from "games.secret", or made (256 random
// bits, hex) and stored there with mode 0600.
std::string games_secret_for_data_dir();

}  // namespace app
