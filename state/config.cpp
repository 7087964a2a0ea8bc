/*
 * Builds one process-wide Config in layers: the first call of current() reads the shipped file
 * over the built-in defaults, and load() then lays the override file on top. A key that a later
 * file lacks keeps its earlier value, so an override needs just the keys it changes. An unreadable
 * or malformed file is logged and the values so far stand.
 */
#include "state/config.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/paths.h"
#include "state/exchange.h"

namespace state {
namespace {

template <class T>
void read(const nlohmann::json& j, const char* key, T& out) {
  if (!j.contains(key)) return;
  try {
    // get() builds the whole value before the assignment, so a failure part-way through an array,
    // such as too few achievement ids, leaves `out` untouched.
    out = j.at(key).get<T>();
  } catch (const nlohmann::json::exception&) {
    engine::log(std::string("config: ignoring ") + key + " (wrong type)");
  }
}

void apply(const std::filesystem::path& file, Config& c) {
  std::ifstream in(file);
  if (!in) {
    engine::log("config: cannot read " + file.string());
    return;
  }
  // With exceptions off, a syntax error yields a discarded value, which fails the object test
  // below.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) {
    engine::log("config: " + file.string() + " is not a JSON object");
    return;
  }
  read(j, "data_url", c.data_url);
  read(j, "account_url", c.account_url);
  read(j, "image_url", c.image_url);
  read(j, "store_url", c.store_url);
  read(j, "developer_url", c.developer_url);
  read(j, "facebook_app_link", c.facebook_app_link);
  read(j, "facebook_page", c.facebook_page);
  read(j, "instagram_page", c.instagram_page);
  read(j, "twitter_page", c.twitter_page);
  read(j, "banner_unit", c.banner_unit);
  read(j, "interstitial_unit", c.interstitial_unit);
  read(j, "rewarded_unit", c.rewarded_unit);
  read(j, "test_devices", c.test_devices);
  read(j, "achievements", c.achievements);
  read(j, "ads_reward", c.ads_reward);
  read(j, "ads_load_delay", c.ads_load_delay);
  read(j, "ads_fail", c.ads_fail);
  read(j, "video_length", c.video_length);
  read(j, "games_mode", c.games_mode);
  read(j, "games_email", c.games_email);
  read(j, "apps_installed", c.apps_installed);
}

bool& loaded() {
  static bool l = false;
  return l;
}

}  // namespace

Config& Config::current() {
  static Config c;
  if (!loaded()) {
    loaded() = true;
    apply(engine::Paths::content_dir() / "config.json", c);
  }
  return c;
}

void Config::load(const std::filesystem::path& override_file) {
  // Going through current() first makes sure the shipped file can't later overwrite the override.
  Config& c = current();
  if (!override_file.empty()) apply(override_file, c);
}

const std::array<std::string, kAchievements>& achievement_ids() {
  return Config::current().achievements;
}

}  // namespace state
