// The start-up scene on its shipped layout, headless, from a private data directory: either
// against a scripted transport (replies chosen by the test; account server
// "http://account.test", data server "http://data.test") or against the reference server on
// 127.0.0.1 through libcurl. "MainMenu" is a bare stand-in (transition manager and overlay),
// so these tests see the hand-over without depending on the menu's own behaviour.
#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/scene_registry.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/paths.h"
#include "engine/scene.h"
#include "engine/script.h"
#include "persist/file_management.h"
#include "persist/player_data.h"
#include "server/server.h"
#include "state/config.h"
#include "state/exchange.h"
#include "state/mailboxes.h"
#include "tests/support/headless_game.h"
#include "tests/support/reference_server.h"
#include "tests/support/scripted_transport.h"
#include "tests/support/temp_dir.h"

namespace startup_test {

inline const std::string& kSecret = test_support::kGamesSecret;

struct TempDir : test_support::TempDir {
  TempDir() : test_support::TempDir("startup") {}
};

// The settings file of a data directory, as written by the game.
inline std::optional<persist::PlayerData> settings_file(const std::filesystem::path& data_dir) {
  std::ifstream in(data_dir / "tessaro.vbk", std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  return persist::from_nrbf(bytes).data;
}

inline void write_settings(const std::filesystem::path& data_dir, const persist::PlayerData& d) {
  std::filesystem::create_directories(data_dir);
  const auto bytes = persist::to_nrbf(d);
  std::ofstream(data_dir / "tessaro.vbk", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A returning player's settings: consent and language given, an account stored.
inline persist::PlayerData returning_player(int id = 5, const std::string& token = "stored-token") {
  persist::PlayerData d;
  d.email = "back@example.org";
  d.token = token;
  d.id = id;
  d.lang = "en";
  d.npa = "0";
  return d;
}

// The reference server with a temporary database and outbox.
class TestServer {
 public:
  explicit TestServer(const std::filesystem::path& dir) : dir_(dir) {
    std::filesystem::create_directories(dir);
    server::Settings s = test_support::server_settings(dir);
    s.outbox = dir / "outbox";
    s.threads = 2;
    server_ = std::make_unique<test_support::LoopbackServer>(s);
    if (!server_->ok()) throw std::runtime_error("server did not start");
    url_ = server_->url();
  }
  const std::string& url() const { return url_; }
  void stop() { server_->stop(); }

  // The six-digit code of the newest validation e-mail in the outbox ("" when none).
  std::string last_code() const {
    std::filesystem::path newest;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "outbox", ec))
      if (newest.empty() || e.last_write_time() >= std::filesystem::last_write_time(newest))
        newest = e.path();
    if (newest.empty()) return {};
    std::ifstream in(newest);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string mail = ss.str();
    const auto body = mail.find("\r\n\r\n");
    std::smatch m;
    const std::string text = body == std::string::npos ? mail : mail.substr(body);
    return std::regex_search(text, m, std::regex(R"(\b(\d{6})\b)")) ? m[1].str() : "";
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<test_support::LoopbackServer> server_;
  std::string url_;
};

// How the games-service stand-in signs the player in.
struct GamesSetup {
  std::string mode = "email";
  std::string email = "fan@example.org";
};

class Game {
 public:
  // `server_url` "" uses a scripted transport, which takes rules before open().
  Game(const std::filesystem::path& data_dir, GamesSetup games_setup,
       const std::string& server_url = {})
      : games(std::move(games_setup)), data_dir_(data_dir) {
    test_support::fresh_game(registry_);
    engine::Paths::set_data_dir(data_dir);
    persist::FileManagement::path.clear();
    std::filesystem::create_directories(stand_ins_.path);
    test_support::write_stand_in(stand_ins_.path, "MainMenu");
    auto& cfg = state::Config::current();
    cfg.games_secret = kSecret;
    if (server_url.empty()) {
      transport_ = std::make_unique<engine::ScriptedTransport>();
      net = transport_.get();
      cfg.account_url = "http://account.test";
      cfg.data_url = "http://data.test";
    } else {
      cfg.account_url = cfg.data_url = cfg.image_url = server_url;
    }
  }
  ~Game() {
    app.reset();
    persist::FileManagement::path.clear();
  }

  // Opens the start-up scene; no frame has run yet when it returns.
  void open() {
    auto& cfg = state::Config::current();
    cfg.games_mode = games.mode;
    cfg.games_email = games.email;
    app = std::make_unique<engine::App>(
        registry_, test_support::headless_options({stand_ins_.path}), std::move(transport_));
    std::string error;
    ASSERT_TRUE(app->open("LoadingData", &error)) << error;
    driver = std::make_unique<engine::Driver>(*app);
  }
  engine::Object* obj(const std::string& name) const { return app->scene()->find(name); }
  std::string scene_name() const { return app->scene() ? app->scene()->name() : ""; }
  std::string label(const std::string& name) const {
    return driver->text_of(name).value_or("<no text>");
  }
  bool visible(const std::string& name) const {
    engine::Object* o = obj(name);
    return o && o->visible();
  }
  std::string placeholder() const { return obj("email_input")->child("Placeholder")->text->text; }
  int clicks() const {
    engine::Object* c = obj("click_effect");
    return c && c->audio ? c->audio->play_count : -1;
  }
  void tap(const std::string& name) {
    auto c = driver->tap(name);
    ASSERT_TRUE(c) << name << ": " << c.message;
  }
  // Focuses the e-mail input, types `text` and presses the submit button.
  void submit(const std::string& text) {
    tap("email_input");
    if (!text.empty()) driver->type(text);
    tap("email_button");
  }
  // Runs frames until `done` holds, for at most ~10 s of real time (server replies).
  bool run_until(const std::function<bool()>& done) {
    return test_support::run_until(*driver, done);
  }
  bool reaches(const std::string& scene) {
    return run_until([&] { return scene_name() == scene; });
  }
  bool logged(const std::string& line) const { return engine::LogSinks::contains(line); }
  // True when some log line contains `part`.
  static bool log_mentions(const std::string& part) {
    for (const auto& line : engine::LogSinks::captured())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  std::optional<persist::PlayerData> file() const { return settings_file(data_dir_); }

  GamesSetup games;
  std::filesystem::path data_dir_;
  TempDir stand_ins_;
  std::unique_ptr<engine::ScriptedTransport> transport_;
  engine::Registry registry_;
  std::unique_ptr<engine::App> app;
  std::unique_ptr<engine::Driver> driver;
  engine::ScriptedTransport* net = nullptr;
};

}  // namespace startup_test
