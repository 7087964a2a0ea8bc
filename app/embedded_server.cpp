#include "app/embedded_server.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/log.h"
#include "engine/paths.h"
#include "server/server.h"
#include "state/config.h"
#include "state/exchange.h"

namespace app {

std::string games_secret_for_data_dir() {
  const auto file = engine::Paths::data_dir() / "games.secret";
  {
    std::ifstream in(file);
    std::string s;
    if (in && std::getline(in, s) && s.size() == 64) return s;
  }
  std::random_device rd;
  std::ostringstream hex;
  for (int i = 0; i < 8; ++i) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", rd());
    hex << buf;
  }
  const std::string secret = hex.str();
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd >= 0) {
    std::string line = secret + "\n";
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
      engine::log("could not store the games secret");
    ::close(fd);
  }
  return secret;
}

namespace {

// Which of the player's texts says what keeps the database at `db` from opening.
int database_fault_slot(const std::filesystem::path& db) {
  std::error_code ec;
  if (std::filesystem::is_directory(db, ec)) return state::kTextDatabaseIsFolder;
  const auto dir = db.parent_path();
  // SQLite writes its journal beside the file: the folder must take new files too.
  const bool writable = ::faccessat(AT_FDCWD, dir.c_str(), W_OK, AT_EACCESS) == 0 &&
                        (!std::filesystem::exists(db, ec) ||
                         ::faccessat(AT_FDCWD, db.c_str(), W_OK, AT_EACCESS) == 0);
  if (!writable || !std::filesystem::exists(db, ec)) return state::kTextDatabaseNotWritable;
  return state::kTextDatabaseDamaged;
}

}  // namespace

EmbeddedServer::EmbeddedServer() {
  state::LocalServer::Instance = this;
}
EmbeddedServer::~EmbeddedServer() {
  if (state::LocalServer::Instance == this) state::LocalServer::Instance = nullptr;
  stop();
}

std::string EmbeddedServer::database_fault() const {
  if (fault_slot_ == 0) return {};
  std::string text = state::Exchange::text(fault_slot_);
  const std::string mark = "{path}";
  if (const auto at = text.find(mark); at != std::string::npos)
    text.replace(at, mark.size(), fault_path_);
  return text;
}

bool EmbeddedServer::retry() {
  if (server_) return true;
  return start_if_needed();
}

bool EmbeddedServer::start_if_needed() {
  state::Config& cfg = state::Config::current();
  if (cfg.games_secret.empty()) cfg.games_secret = games_secret_for_data_dir();
  if (!cfg.data_url.empty() && !cfg.account_url.empty() && !cfg.image_url.empty()) return true;
  server::Settings s;
  s.host = "127.0.0.1";
  s.port = 0;
  s.db = engine::Paths::data_dir() / "server.db";
  s.crest_dir = engine::Paths::generated_dir() / "crests";
  s.outbox = engine::Paths::data_dir() / "outbox";
  s.games_secret = cfg.games_secret;
  s.app_version = version_;
  s.mandatory = mandatory_;
  s.threads = 4;
  s.io_threads = 1;
  s.max_connections = 1024;
  // Its own start line goes to the file; the terminal gets the one line below.
  s.log = [](const std::string& line) {
    if (line.starts_with("listening on "))
      engine::log_detail("server: " + line);
    else
      engine::log("server: " + line);
  };
  server_ = std::make_unique<server::Server>(s);
  fault_slot_ = 0;
  fault_path_.clear();
  if (!server_->start()) {
    if (!server_->store_error().empty()) {
      // The player is shown this in the error display; the log gets it once per attempt.
      fault_slot_ = database_fault_slot(s.db);
      fault_path_ = s.db.string();
      engine::log("the embedded server cannot open its database " + fault_path_ + ": " +
                  server_->store_error());
    } else {
      engine::log("the embedded server did not start");
    }
    server_.reset();
    return false;
  }
  const std::string base = "http://127.0.0.1:" + std::to_string(server_->port());
  if (cfg.data_url.empty()) cfg.data_url = base;
  if (cfg.account_url.empty()) cfg.account_url = base;
  if (cfg.image_url.empty()) cfg.image_url = base;
  engine::log("embedded server on " + base);
  return true;
}

int EmbeddedServer::port() const {
  return server_ ? server_->port() : -1;
}

void EmbeddedServer::stop() {
  if (server_) server_->stop();
  server_.reset();
}

}  // namespace app
