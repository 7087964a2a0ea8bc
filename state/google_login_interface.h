// The games-service sign-in as the other layers see it: configuring the client and signing
// the player in. The service and its callback belong to the services layer
// (services::GoogleLogin, a behaviour of the start-up scene); the result arrives through
// the start-up scene's mailboxes LoadingData::authentication and LoadingData::requireEmail.
//
// Lifetime: the sign-in behaviour registers itself as Instance when its scene's objects are
// created and withdraws when the scene closes; without one the calls only log. Main thread
// only.
#pragma once

#include <string>

namespace state {

struct GoogleLogin {
  static inline GoogleLogin* Instance = nullptr;

  virtual ~GoogleLogin() = default;

  // Configures the games-service client (asking for the player's e-mail address) and makes
  // it the active provider.
  static void StartClientConfiguration();
  // Signs the local player in; the callback reaches the scene on a later frame.
  static void Authenticate();
  // The games service's proof that its signed-in player owns `email`, which the account
  // server wants before it registers an address without a validation code. "" when the
  // service has signed in no player with that address. A secret: never log or store it.
  static std::string GamesProof(const std::string& email);

 protected:
  virtual void configure() = 0;
  virtual void authenticate() = 0;
  virtual std::string proof_for(const std::string& email) = 0;
};

}  // namespace state
