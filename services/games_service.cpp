#include "services/games_service.h"

#include <fcntl.h>
#ifndef __EMSCRIPTEN__
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>

#include "engine/log.h"
#include "engine/paths.h"
#include "state/config.h"

namespace services {
namespace {

std::string trimmed_lower(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  std::string out = s.substr(b, e - b);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string to_hex(const unsigned char* p, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back(digits[p[i] >> 4]);
    out.push_back(digits[p[i] & 15]);
  }
  return out;
}

int nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A secret written as hex of 16 bytes or more is used as those bytes.
std::string secret_key(const std::string& secret) {
  if (secret.size() < 32 || secret.size() % 2 != 0) return secret;
  std::string raw;
  for (std::size_t i = 0; i < secret.size(); i += 2) {
    const int hi = nibble(secret[i]), lo = nibble(secret[i + 1]);
    if (hi < 0 || lo < 0) return secret;
    raw.push_back(static_cast<char>(hi * 16 + lo));
  }
  return raw;
}

std::shared_ptr<GamesService>& active_provider() {
  static std::shared_ptr<GamesService> active;
  return active;
}

}  // namespace

std::string make_proof(const std::string& secret, const std::string& email,
                       std::int64_t expiry_unix) {
  const std::string key = secret_key(secret);
  const std::string message =
      "tessaro-games-proof\n" + trimmed_lower(email) + "\n" + std::to_string(expiry_unix);
#ifdef __EMSCRIPTEN__
  // A page has no secret to sign with: one shipped inside it would be anyone's. Its players
  // confirm their address with a code instead.
  (void)key;
  (void)message;
  return {};
#else
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &len))
    return {};
  return std::to_string(expiry_unix) + "." + to_hex(mac, len);
#endif
}

GamesService::GamesService(Settings settings) : settings_(std::move(settings)) {}

void GamesService::debug(const std::string& line) const {
  if (debug_) engine::log("games service: " + line);
}

void GamesService::Authenticate(Callback done) {
  bool ok = false;
  signed_in_ = false;
  email_.clear();
  if (settings_.mode == "email") {
    email_ = settings_.email.empty() ? local_player_address(settings_.data_dir) : settings_.email;
    ok = !email_.empty();
  } else if (settings_.mode == "no-email") {
    ok = true;
  } else {
    if (settings_.mode != "fail") debug("unknown sign-in mode \"" + settings_.mode + "\"");
    ok = false;
  }
  signed_in_ = ok;
  if (!ok) email_.clear();
  debug(ok ? "local player signed in" : "sign-in failed");
  queued_.emplace_back(std::move(done), ok);
}

std::string GamesService::proof(const std::string& email, std::int64_t now_unix) const {
  if (!signed_in_ || email_.empty() || settings_.secret.empty()) return {};
  if (trimmed_lower(email) != trimmed_lower(email_)) return {};
  return make_proof(settings_.secret, email_, now_unix + settings_.proof_lifetime);
}

void GamesService::DeliverCallbacks() {
  auto ready = std::move(queued_);
  queued_.clear();
  for (auto& [callback, ok] : ready)
    if (callback) callback(ok);
}

void GamesService::ReportProgress(const std::string& id, double percent, Callback done) {
  bool ok = false;
  const auto& ids = state::Config::current().achievements;
  if (!signed_in_) {
    debug("achievement report without a signed-in player");
  } else if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
    debug("unknown achievement \"" + id + "\"");
  } else if (!std::isfinite(percent)) {
    debug("achievement progress is not a number");
  } else {
    ok = percent < 100.0 || achievement_store().Complete(id);
  }
  queued_.emplace_back(std::move(done), ok);
}

bool GamesService::achievement_unlocked(const std::string& id) {
  return achievement_store().unlocked(id);
}

AchievementStore& GamesService::achievement_store() {
  if (!achievements_) {
    std::filesystem::path file;  // no data directory: kept in memory only
    if (!settings_.data_dir.empty()) file = settings_.data_dir / "games_achievements";
    achievements_ = std::make_unique<AchievementStore>(file);
  }
  return *achievements_;
}

GamesService& GamesService::EnsureActive() {
  if (GamesService* active = Active()) return *active;
  const state::Config& cfg = state::Config::current();
  Settings s;
  s.mode = cfg.games_mode;
  s.email = cfg.games_email;
  s.secret = cfg.games_secret;
  s.data_dir = engine::Paths::data_dir();
  auto service = std::make_shared<GamesService>(s);
  service->set_debug_log(true);
  // No start-up scene signed the player in (a run that opened another scene first): sign in
  // silently, as the platform service does for a returning player.
  service->Authenticate(nullptr);
  Activate(service);
  return *service;
}

void GamesService::Activate(std::shared_ptr<GamesService> service) {
  active_provider() = std::move(service);
}

GamesService* GamesService::Active() {
  return active_provider().get();
}

std::string GamesService::local_player_address(const std::filesystem::path& data_dir) {
  const auto file = data_dir / "games_player";
  {
    std::ifstream in(file);
    std::string line;
    if (in && std::getline(in, line)) {
      line = trimmed_lower(line);
      if (!line.empty()) return line;
    }
  }
  unsigned char random[6];
#ifdef __EMSCRIPTEN__
  if (getentropy(random, sizeof random) != 0) return {};  // the browser's crypto random
#else
  if (RAND_bytes(random, sizeof random) != 1) return {};
#endif
  const std::string address = "player-" + to_hex(random, sizeof random) + "@local.tessaro";
  std::error_code ec;
  std::filesystem::create_directories(data_dir, ec);
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    engine::log("games service: cannot store the local player");
    return {};
  }
  const std::string line = address + "\n";
  const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  if (::close(fd) != 0 || !ok) {
    engine::log("games service: cannot store the local player");
    return {};
  }
  return address;
}

}  // namespace services
