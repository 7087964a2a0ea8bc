// The local stand-in for the games service: client configuration, sign-in of the local
// player, the signed-in player's e-mail address and the proof of that address for the
// account server. A real port replaces this class, not its callers.
//
// Sign-in follows the settings: "email" succeeds with an address (the configured one, or a
// generated local address "player-<random>@local.tessaro" kept in the data directory so a
// returning player keeps it), "no-email" succeeds without one, "fail" fails. Results are
// queued and reach their callbacks only in DeliverCallbacks(), which the behaviour using
// the service calls once per frame on the main thread, so a callback always runs on a
// frame after the call that asked for it.
//
// Lifetime: StartClientConfiguration makes one instance the active provider (Activate); it
// stays active until the next configuration replaces it. Achievement reports and the
// achievement list screen belong here too, next to Authenticate. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/achievement_store.h"

namespace services {

class GamesService {
 public:
  struct Settings {
    std::string mode = "email";  // "email", "no-email" or "fail"
    std::string email;           // "" = the generated local address
    std::string secret;          // shared with the account server; "" = no proofs
    std::filesystem::path data_dir;
    std::int64_t proof_lifetime = 600;  // seconds
  };
  using Callback = std::function<void(bool success)>;

  explicit GamesService(Settings settings);

  void set_debug_log(bool on) { debug_ = on; }
  // Signs the local player in; `done` runs in a later DeliverCallbacks.
  void Authenticate(Callback done);
  bool authenticated() const { return signed_in_; }
  // The signed-in player's address; "" when none (not signed in, or signed in without one).
  const std::string& email() const { return email_; }
  // Proof that the signed-in player owns `email` (compared trimmed and in lower case),
  // valid until now_unix + proof_lifetime; "" when that is not the signed-in address or
  // there is no secret.
  std::string proof(const std::string& email, std::int64_t now_unix) const;
  // Runs the callbacks whose results have arrived.
  void DeliverCallbacks();

  // Achievements (achievement_store.h keeps them in the data directory). Progress 100 or
  // more completes the achievement `id`; a repeated report of a complete one is harmless.
  // `done` gets false when no player is signed in, `id` is not one of the game's 17, or the
  // record cannot be stored. Progress below 100 is accepted and changes nothing.
  void ReportProgress(const std::string& id, double percent, Callback done);
  bool achievement_unlocked(const std::string& id);
  // The service's own achievement list screen: open until the player closes it. The scene's
  // achievement checker draws it (achievement_list.h).
  void ShowAchievementsUI() { achievements_ui_open_ = true; }
  void CloseAchievementsUI() { achievements_ui_open_ = false; }
  bool achievements_ui_open() const { return achievements_ui_open_; }
  // The active provider; when there is none yet, one configured from the settings becomes
  // active and signs the player in silently.
  static GamesService& EnsureActive();

  static void Activate(std::shared_ptr<GamesService> service);
  // The active provider, or null before the first configuration.
  static GamesService* Active();

  // The generated address of the data directory's local player: read from its file, or
  // made and stored there (mode 0600). "" when it can neither be read nor stored.
  static std::string local_player_address(const std::filesystem::path& data_dir);

 private:
  void debug(const std::string& line) const;
  AchievementStore& achievement_store();

  Settings settings_;
  bool debug_ = false;
  bool signed_in_ = false;
  std::string email_;
  std::vector<std::pair<Callback, bool>> queued_;
  std::unique_ptr<AchievementStore> achievements_;  // made at first use
  bool achievements_ui_open_ = false;
};

}  // namespace services
