// The reference server on 127.0.0.1 for tests, over a directory of the test's own.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "server/server.h"

namespace test_support {

// The games-service secret the test servers and their players share.
inline const std::string kGamesSecret =
    "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// A quiet server keeping its database and crest files in `dir`.
inline server::Settings server_settings(const std::filesystem::path& dir,
                                        const std::string& games_secret = kGamesSecret) {
  server::Settings s;
  s.db = dir / "server.db";
  s.crest_dir = dir / "crests";
  s.games_secret = games_secret;
  s.log = [](const std::string&) {};
  return s;
}

// The server, started on construction; ok() tells whether it serves.
class LoopbackServer {
 public:
  explicit LoopbackServer(server::Settings s)
      : server_(std::make_unique<server::Server>(std::move(s))), ok_(server_->start()) {}

  bool ok() const { return ok_; }
  int port() const { return server_->port(); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port()); }
  void stop() { server_->stop(); }

 private:
  std::unique_ptr<server::Server> server_;
  bool ok_ = false;
};

}  // namespace test_support
