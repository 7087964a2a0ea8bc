// The reference server on 127.0.0.1 with a temporary database and a small crest folder, and
// one registered player whose id and token the game state carries.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "state/config.h"
#include "state/exchange.h"
#include "tests/support/png_bytes.h"
#include "tests/support/reference_server.h"
#include "tests/support/server_player.h"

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
      for (int level : levels)
        test_support::write_grey_png(
            dir_ / "crests" / std::to_string(folder) / (std::to_string(level) + ".png"), side, side,
            120);
    }
    server_ = std::make_unique<test_support::LoopbackServer>(
        test_support::server_settings(dir_, kSecret));
  }
  ~ReferenceServer() {
    server_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  bool ok() const { return server_->ok(); }
  int port() const { return server_->port(); }
  std::string url() const { return server_->url(); }
  void stop() { server_->stop(); }

  nlohmann::json post(const std::string& key, const std::string& value, const std::string& data) {
    return test_support::post_index(port(), key, value, data);
  }

  // Registers a player, creates its record and points the game state and the
  // configuration at this server.
  bool sign_in(const std::string& email = "player@example.org") {
    if (!test_support::register_player(port(), email, kSecret)) return false;
    auto made = post("user-data", "create", credentials());
    auto& cfg = state::Config::current();
    cfg.data_url = cfg.account_url = cfg.image_url = url();
    return made.is_object() && made.value("error", "") == "0";
  }
  std::string credentials() const { return test_support::credentials(); }
  nlohmann::json record() { return post("user-data", "load", credentials()); }

 private:
  static inline const std::string kSecret = "level-test-secret";
  static inline int count_ = 0;
  std::filesystem::path dir_;
  std::unique_ptr<test_support::LoopbackServer> server_;
};

}  // namespace level_test
