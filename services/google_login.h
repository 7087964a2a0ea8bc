// GoogleLogin: the start-up scene's games-service sign-in. StartClientConfiguration makes
// a local games service (games_service.h) the active provider, configured from the
// settings; Authenticate signs the player in, and the callback (run on the main thread, in
// this behaviour's Update of a later frame) stores a newly learnt e-mail address, asks for a
// typed one when none is known, and raises LoadingData::authentication last.
//
// Lifetime: one per start-up scene; it is the state::GoogleLogin Instance while its scene
// is open. A sign-in still pending when the scene closes never reaches the scene.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/behaviour.h"
#include "state/google_login_interface.h"

namespace services {

class GoogleLogin final : public engine::Behaviour, public state::GoogleLogin {
 public:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // The sign-in callback.
  void OnAuthenticated(bool success);

 protected:
  void configure() override;
  void authenticate() override;
  std::string proof_for(const std::string& email) override;

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace services
