#include "app/scene_registry.h"

#include "app/demo.h"
#include "frontend/email_look.h"
#include "frontend/fade_manager.h"
#include "persist/json_handler.h"
#include "play/game.h"
#include "state/on_click.h"

// Level selection and the team screen.
#include "play/level_completed.h"
#include "play/level_look.h"
#include "play/levels.h"
#include "play/levels_look.h"

// Main menu and settings; the settings file reached from state/.
#include "frontend/main_menu.h"
#include "frontend/settings.h"
#include "persist/file_management.h"
#include "state/settings_file.h"

// Start-up: consent, language, games-service sign-in and the account flow.
#include "frontend/loading_data.h"
#include "frontend/account.h"
#include "services/analytics.h"
#include "services/google_login.h"

// Ads and achievements, on the local service stand-ins.
#include "services/achievements.h"
#include "services/ads_script.h"
#include "state/games_service_interface.h"

namespace app {

void register_game(engine::Registry& registry) {
  state::register_components(registry);
  registry.add_behaviour<frontend::FadeManager>("FadeManager");
  registry.add_behaviour<Demo>("Demo");
  registry.add_behaviour<play::Game>("Game");
  registry.add_behaviour<play::LevelLook>("LevelLook");
  registry.add_behaviour<persist::JsonHandler>("JsonHandler");
  // Level selection and the team screen.
  registry.add_behaviour<play::Levels>("Levels");
  registry.add_behaviour<play::LevelsLook>("LevelsLook");
  registry.add_behaviour<play::LevelCompleted>("LevelCompleted");
  // Main menu and settings; screens outside persist/ save the settings file through state/.
  registry.add_behaviour<frontend::MainMenu>("MainMenu");
  registry.add_behaviour<frontend::Settings>("Settings");
  // Start-up: consent, language, games-service sign-in and the account flow.
  registry.add_behaviour<frontend::LoadingData>("LoadingData");
  registry.add_behaviour<frontend::EmailLook>("EmailLook");
  registry.add_behaviour<frontend::Account>("Account");
  registry.add_behaviour<services::GoogleLogin>("GoogleLogin");
  registry.add_behaviour<services::Analytics>("Analytics");
  // Ads and achievements; the main menu opens the achievement list through state/.
  registry.add_behaviour<services::AdsScript>("AdsScript");
  registry.add_behaviour<services::Achievements>("Achievements");
  state::GamesService::show_achievements = &services::Achievements::ShowAchievementsUI;
  state::SettingsFile::save = &persist::FileManagement::SaveData;
  state::SettingsFile::load = &persist::FileManagement::LoadData;
}

}  // namespace app
