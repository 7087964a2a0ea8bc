// The reference server on 127.0.0.1 with a temporary database and a small crest folder, and
// one registered player whose id and token the game state carries.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "engine/png_writer.h"
#include "server/games_proof.hpp"
#include "server/server.hpp"
#include "state/config.h"
#include "state/exchange.h"

namespace level_test {

class ReferenceServer {
 public:
  // Crests of `levels` (all four folders) are written as small PNGs of distinct sizes.
  explicit ReferenceServer(std::initializer_list<int> levels) {
    dir_ = std::filesystem::temp_directory_path() /
           ("tessaro-level-server-" + std::to_string(::getpid()) + "-" + std::to_string(++count_));
    std::filesystem::remove_all(dir_);
    for (int folder = 0; folder <= 3; ++folder) {
      std::filesystem::create_directories(dir_ / "crests" / std::to_string(folder));
      const int side = 8 + folder;
      std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side * side * 4), 120);
      for (int level : levels)
        engine::write_png(
            dir_ / "crests" / std::to_string(folder) / (std::to_string(level) + ".png"), side, side,
            rgba.data(), side * 4);
    }
    server::Settings s;
    s.db = dir_ / "server.db";
    s.crest_dir = dir_ / "crests";
    s.games_secret = "level-test-secret";
    s.log = [](const std::string&) {};
    server_ = std::make_unique<server::Server>(s);
    ok_ = server_->start();
  }
  ~ReferenceServer() {
    server_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  bool ok() const { return ok_; }
  int port() const { return server_->port(); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port()); }
  void stop() { server_->stop(); }

  nlohmann::json post(const std::string& key, const std::string& value, const std::string& data) {
    httplib::Client c("127.0.0.1", port());
    auto r = c.Post("/tessaro/index.php",
                    httplib::Params{{"key", key}, {"value", value}, {"data", data}});
    if (!r) return nullptr;
    return nlohmann::json::parse(r->body, nullptr, false);
  }

  // Registers a player, creates its record and points the game state and the
  // configuration at this server.
  bool sign_in(const std::string& email = "player@example.org") {
    const std::int64_t expiry = std::chrono::duration_cast<std::chrono::seconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count() +
                                600;
    const std::string d = state::Exchange::delimiter;
    auto reg = post("user", "registration",
                    "lang=>en" + d + "email=>" + email + d + "proof=>" +
                        server::make_games_proof("level-test-secret", email, expiry));
    if (!reg.is_object() || !reg.contains("token")) return false;
    state::Exchange::id = reg["id"].get<int>();
    state::Exchange::token = reg["token"].get<std::string>();
    auto made = post("user-data", "create", credentials());
    auto& cfg = state::Config::current();
    cfg.data_url = cfg.account_url = cfg.image_url = url();
    return made.is_object() && made.value("error", "") == "0";
  }
  std::string credentials() const {
    return "id=>" + std::to_string(state::Exchange::id) + state::Exchange::delimiter + "token=>" +
           state::Exchange::token;
  }
  nlohmann::json record() { return post("user-data", "load", credentials()); }

 private:
  static inline int count_ = 0;
  std::filesystem::path dir_;
  std::unique_ptr<server::Server> server_;
  bool ok_ = false;
};

}  // namespace level_test
