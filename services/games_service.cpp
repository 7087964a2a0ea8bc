/*
 * Signs in a local player, vouches for that player's address and records achievements.
 * Authenticate and ReportProgress settle their result at once but only queue the callback, which
 * runs when DeliverCallbacks is next called. Proofs and achievement reports depend on the sign-in
 * state, so Authenticate has to come first. The active provider is a single shared slot; replacing
 * it also replaces the sign-in state and any results still queued in it.
 */
#include "services/games_service.h"

#include <fcntl.h>
#ifndef __EMSCRIPTEN__
#include <openssl/rand.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>

#include "common/games_proof.h"
#include "common/hex.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "state/config.h"

namespace services {
namespace {

std::shared_ptr<GamesService>& active_provider() {
  static std::shared_ptr<GamesService> active;
  return active;
}

}  // namespace

GamesService::GamesService(Settings settings) : settings_(std::move(settings)) {}

void GamesService::debug(const std::string& line) const {
  if (debug_) engine::log("games service: " + line);
}

// The old sign-in is wiped before the mode is examined, so a failed second attempt does not leave
// the earlier player's address behind. authenticated() and email() already show the new state when
// this returns, before the callback has run.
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

// The proof is made for the stored address, not for the caller's spelling of it. With the default
// lifetime of 600, a call at 1000 gives an expiry of 1600.
std::string GamesService::proof(const std::string& email, std::int64_t now_unix) const {
  if (!signed_in_ || email_.empty() || settings_.secret.empty()) return {};
  if (common::normal_email(email) != common::normal_email(email_)) return {};
  return common::make_games_proof(settings_.secret, email_, now_unix + settings_.proof_lifetime);
}

void GamesService::DeliverCallbacks() {
  // The queue is moved to a local first because a callback may call Authenticate or
  // ReportProgress, which append to queued_. Such new results wait for the next call instead of
  // disturbing this loop.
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
    // An id is known only if the current configuration lists it, so a misspelt one never reaches
    // the store.
    debug("unknown achievement \"" + id + "\"");
  } else if (!std::isfinite(percent)) {
    debug("achievement progress is not a number");
  } else {
    // At 99.9 the report succeeds without touching the store; at 100 the result is whatever
    // Complete returns.
    ok = percent < 100.0 || achievement_store().Complete(id);
  }
  queued_.emplace_back(std::move(done), ok);
}

bool GamesService::achievement_unlocked(const std::string& id) {
  return achievement_store().unlocked(id);
}

// Made on first use, so a provider that is never asked about achievements opens no store.
AchievementStore& GamesService::achievement_store() {
  if (!achievements_) {
    std::filesystem::path file;  // no data directory: kept in memory only
    if (!settings_.data_dir.empty()) file = settings_.data_dir / "games_achievements";
    achievements_ = std::make_unique<AchievementStore>(file);
  }
  return *achievements_;
}

// The reference stays good only while this provider is active or otherwise owned, so callers
// should ask again instead of keeping it.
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
      line = common::normal_email(line);
      if (!line.empty()) return line;
    }
  }
  // Six random bytes become twelve hex digits in the address.
  unsigned char random[6];
#ifdef __EMSCRIPTEN__
  if (getentropy(random, sizeof random) != 0) return {};  // the browser's crypto random
#else
  if (RAND_bytes(random, sizeof random) != 1) return {};
#endif
  const std::string address =
      "player-" +
      common::to_hex(std::string_view(reinterpret_cast<const char*>(random), sizeof random)) +
      "@local.tessaro";
  // A directory error is not examined here; it shows up as a failed open.
  std::error_code ec;
  std::filesystem::create_directories(data_dir, ec);
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    engine::log("games service: cannot store the local player");
    return {};
  }
  const std::string line = address + "\n";
  // A short write or a failed close counts as not stored, and no address is returned: one that was
  // not kept would differ on the next run.
  const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  if (::close(fd) != 0 || !ok) {
    engine::log("games service: cannot store the local player");
    return {};
  }
  return address;
}

}  // namespace services
