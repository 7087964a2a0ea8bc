// A player on a loopback reference server, reached over HTTP as the game reaches it.
#pragma once

#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>
#include <utility>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "common/games_proof.h"
#include "server/server.h"
#include "state/config.h"
#include "state/exchange.h"
#include "tests/support/reference_server.h"

namespace test_support {

// A form post to index.php on 127.0.0.1:`port`; null when no reply comes, discarded when the
// reply is not JSON.
inline nlohmann::json post_index(int port, const std::string& key, const std::string& value,
                                 const std::string& data) {
  httplib::Client c("127.0.0.1", port);
  auto r =
      c.Post("/tessaro/index.php", httplib::Params{{"key", key}, {"value", value}, {"data", data}});
  if (!r) return nullptr;
  return nlohmann::json::parse(r->body, nullptr, false);
}

// Registers `email` through a games-service proof signed with `games_secret` and puts the
// player's id and token into Exchange, as the start-up flow does. False when refused.
inline bool register_player(int port, const std::string& email,
                            const std::string& games_secret = kGamesSecret) {
  const std::string d = state::Exchange::delimiter;
  const std::string proof = common::make_games_proof(
      games_secret, email, static_cast<std::int64_t>(std::time(nullptr)) + 600);
  const auto reply = post_index(port, "user", "registration",
                                "lang=>en" + d + "email=>" + email + d + "proof=>" + proof);
  if (!reply.is_object() || !reply.contains("token")) return false;
  state::Exchange::id = reply.at("id").get<int>();
  state::Exchange::token = reply.at("token").get<std::string>();
  return true;
}

// The "data" naming the player in Exchange.
inline std::string credentials() {
  return "id=>" + std::to_string(state::Exchange::id) + state::Exchange::delimiter + "token=>" +
         state::Exchange::token;
}

// A started server that the game's data, account and image URLs point at. It throws when it
// does not start or refuses a player, so a test that makes one fails at once.
class GameServer {
 public:
  explicit GameServer(server::Settings s) : server_(std::move(s)) {
    if (!server_.ok()) throw std::runtime_error("server did not start");
    auto& cfg = state::Config::current();
    cfg.data_url = cfg.account_url = cfg.image_url = server_.url();
  }
  int port() const { return server_.port(); }
  void stop() { server_.stop(); }

  // Registers a player through the games-service proof and puts its id and token into
  // Exchange, as the start-up flow does.
  void sign_in(const std::string& email) {
    if (!register_player(port(), email)) throw std::runtime_error("registration refused");
  }

 private:
  LoopbackServer server_;
};

// A record member that the server may send as a number or a numeric string.
inline int as_int(const nlohmann::json& v) {
  return v.is_string() ? std::stoi(v.get<std::string>()) : v.get<int>();
}

}  // namespace test_support
