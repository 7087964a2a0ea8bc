// The reference server: data, account, version and image endpoints over HTTP(S) on one port,
// with its state in SQLite. start() binds and serves from a thread of its own; stop() (or the
// destructor) ends it and waits. One Server per database file. The game embeds it; the
// tessaro-server program runs it standalone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/settings.h"

namespace server {

class Server {
 public:
  explicit Server(Settings settings);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Opens the database, binds host:port and starts serving. False (with a log line) on failure.
  bool start();
  // Why the last start() could not open the database ("" when it did, or failed later).
  const std::string& store_error() const;
  // The bound port once started, else -1.
  int port() const;
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace server
