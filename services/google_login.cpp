/*
 * Signs the player in through the active games provider and publishes the outcome to the shared
 * exchange and loading state. authenticate() queues a request, Update() lets the provider deliver
 * its result on a later frame, and OnAuthenticated() then fills in the address or asks for one. A
 * missing provider is configured on demand. Updates must keep running for the result to arrive.
 */
#include "services/google_login.h"

#include <cctype>
#include <chrono>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/paths.h"
#include "services/games_service.h"
#include "state/config.h"
#include "state/exchange.h"
#include "state/mailboxes.h"
#include "state/settings_file.h"

namespace services {

using state::Exchange;

namespace {

// The cast matters because isspace is undefined for negative char values, which non-ASCII bytes
// can be. A string of blanks gives "".
std::string trimmed(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

}  // namespace

void GoogleLogin::Awake() { state::GoogleLogin::Instance = this; }

// Instance is cleared only if it is still this object, as a newer one may have claimed it in
// Awake. The flag disarms a sign-in callback still queued in the provider, which can outlive this
// object.
void GoogleLogin::OnDestroy() {
  if (state::GoogleLogin::Instance == this) state::GoogleLogin::Instance = nullptr;
  *alive_ = false;
}

void GoogleLogin::Update() {
  if (GamesService* service = GamesService::Active()) service->DeliverCallbacks();
}

// Results waiting in the previous provider are no longer delivered by Update, which asks only the
// active one.
void GoogleLogin::configure() {
  const state::Config& cfg = state::Config::current();
  GamesService::Settings s;
  s.mode = cfg.games_mode;  // the client asks for the player's e-mail address
  s.email = cfg.games_email;
  s.secret = cfg.games_secret;
  s.data_dir = engine::Paths::data_dir();
  auto service = std::make_shared<GamesService>(s);
  service->set_debug_log(true);
  GamesService::Activate(std::move(service));
}

void GoogleLogin::authenticate() {
  if (!GamesService::Active()) configure();
  // The callback holds the flag weakly, so it does nothing once this object has been closed or
  // freed.
  std::weak_ptr<bool> alive = alive_;
  GamesService::Active()->Authenticate([this, alive](bool success) {
    if (auto a = alive.lock(); a && *a) OnAuthenticated(success);
  });
}

std::string GoogleLogin::proof_for(const std::string& email) {
  GamesService* service = GamesService::Active();
  if (!service) return {};
  // Proof expiry is counted in Unix seconds, so this uses the wall clock and not the game clock.
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  return service->proof(email, now);
}

void GoogleLogin::OnAuthenticated(bool success) {
  if (success) {
    const std::string address = trimmed(GamesService::Active()->email());
    engine::log("email: " + address);
    // An address already in the exchange wins: the provider's one is neither copied nor saved over
    // it.
    if (Exchange::email.empty()) {
      if (address.empty()) {
        engine::log("Email is not valid");
        state::LoadingData::requireEmail = true;
      } else {
        Exchange::email = address;
        state::SettingsFile::SaveData();
      }
    }
  } else {
    engine::log("authentication fail");
    if (Exchange::email.empty()) {
      if (engine::Object* message = find("text_message"); message && message->label())
        message->label()->text = Exchange::text(25);
      state::LoadingData::requireEmail = true;
    }
  }
  // Set on failure as well: it marks the attempt as finished, not as successful.
  state::LoadingData::authentication = true;
}

}  // namespace services
