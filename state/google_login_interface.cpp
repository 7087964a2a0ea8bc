/*
 * Forwards the static calls to the registered Instance, so callers need no null check: without
 * one, the first two log and GamesProof returns an empty string.
 */
#include "state/google_login_interface.h"

#include "engine/log.h"

namespace state {

void GoogleLogin::StartClientConfiguration() {
  if (Instance)
    Instance->configure();
  else
    engine::log("games service: no sign-in in this scene");
}

void GoogleLogin::Authenticate() {
  if (Instance)
    Instance->authenticate();
  else
    engine::log("games service: no sign-in in this scene");
}

std::string GoogleLogin::GamesProof(const std::string& email) {
  return Instance ? Instance->proof_for(email) : std::string();
}

}  // namespace state
