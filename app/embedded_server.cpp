#include "app/embedded_server.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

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

// Only what SQLite itself calls damage: a healthy file it could not open for another reason
// (another process holding it, say) is never offered to be set aside.
bool store_says_damaged(const std::string& error) {
  return error.find("file is not a database") != std::string::npos ||
         error.find("database disk image is malformed") != std::string::npos;
}

// Renames without ever replacing a file; "" or the reason it failed.
std::string rename_keeping(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS) return std::strerror(errno);
  // A file system without the flag: the free name was checked just before.
  std::error_code ec;
  if (std::filesystem::exists(to, ec)) return std::strerror(EEXIST);
  if (std::rename(from.c_str(), to.c_str()) == 0) return {};
  return std::strerror(errno);
}

constexpr const char* kCompanions[] = {"", "-wal", "-shm"};

// A name beside `db` for the damaged file that neither it nor its companions have yet.
std::filesystem::path aside_name(const std::filesystem::path& db) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = db.string() + ".damaged-" + stamp;
  for (int n = 1;; ++n) {
    const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
    bool taken = false;
    std::error_code ec;
    for (const char* side : kCompanions)
      taken = taken || std::filesystem::exists(std::filesystem::symlink_status(name + side, ec));
    if (!taken) return name;
  }
}

}  // namespace

bool EmbeddedServer::database_damaged() const {
  return damaged_;
}

bool EmbeddedServer::start_anew() {
  if (server_) return true;
  if (!damaged_) return retry();
  const std::filesystem::path db = fault_path_;
  const std::filesystem::path aside = aside_name(db);
  // The companions go with the file: a new database beside an old write-ahead log would
  // take its pages. All are moved or none.
  std::vector<std::pair<std::string, std::string>> moved;
  for (const char* side : kCompanions) {
    const std::string from = db.string() + side, to = aside.string() + side;
    std::error_code ec;
    if (*side && !std::filesystem::exists(std::filesystem::symlink_status(from, ec))) continue;
    const std::string why = rename_keeping(from, to);
    if (!why.empty()) {
      engine::log("the damaged database " + from + " could not be moved to " + to + ": " + why);
      for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        if (const std::string back = rename_keeping(it->second, it->first); !back.empty())
          engine::log("the damaged database " + it->second + " stays there: " + back);
      move_failed_ = true;
      return false;
    }
    engine::log("the damaged database " + from + " was moved to " + to);
    moved.emplace_back(from, to);
  }
  return start_if_needed();
}

EmbeddedServer::EmbeddedServer() {
  state::LocalServer::Instance = this;
}
EmbeddedServer::~EmbeddedServer() {
  if (state::LocalServer::Instance == this) state::LocalServer::Instance = nullptr;
  stop();
}

std::string EmbeddedServer::database_fault() const {
  if (fault_slot_ == 0) return {};
  std::string text =
      state::Exchange::text(move_failed_ ? state::kTextDatabaseNotMoved : fault_slot_);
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
  move_failed_ = false;
  damaged_ = false;
  if (!server_->start()) {
    if (!server_->store_error().empty()) {
      // The player is shown this in the error display; the log gets it once per attempt.
      fault_slot_ = database_fault_slot(s.db);
      fault_path_ = s.db.string();
      damaged_ =
          fault_slot_ == state::kTextDatabaseDamaged && store_says_damaged(server_->store_error());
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
