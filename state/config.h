// Deployment values: server base URLs, links, ad unit and test-device ids, achievement ids,
// the local ads' reward and the games service's player. Read from content/config.json, then
// from an optional override file, then from command-line flags; fixed before the first
// scene opens and read-only afterwards.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace state {

struct Config {
  // Empty base URLs mean: use the embedded reference server.
  std::string data_url;
  std::string account_url;
  std::string image_url;

  std::string store_url;
  std::string developer_url;
  std::string facebook_app_link;
  std::string facebook_page;
  std::string instagram_page;
  std::string twitter_page;

  std::string banner_unit;
  std::string interstitial_unit;
  std::string rewarded_unit;
  std::vector<std::string> test_devices;
  std::array<std::string, 17> achievements;

  // Local service stand-ins.
  double ads_reward = 20;
  double ads_load_delay = 1.0;  // seconds
  bool ads_fail = false;
  double video_length = 5.0;  // seconds of the stand-in rewarded video
  std::string games_mode = "email";  // "email", "no-email" or "fail"
  std::string games_email;           // "" = a generated local address
  bool apps_installed = false;       // what "is this app installed" answers

  // Set at start-up, never read from a file: the secret the games-service stand-in shares
  // with the (embedded) server to prove a signed-in player's address.
  std::string games_secret;

  // Loads content/config.json and then `override_file` (when not empty). Unknown keys are
  // ignored; a value of the wrong type keeps the default and is logged.
  static void load(const std::filesystem::path& override_file = {});
  static Config& current();
};

}  // namespace state
