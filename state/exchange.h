// The global game state: everything that outlives a scene. Every field is a process-wide
// static with its default; scenes read and write the fields directly by name. Only the
// main thread touches it. Tests restore the defaults with reset_exchange(); the game never
// calls that.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/data_form.h"

namespace engine {
struct Sprite;
}

namespace state {

inline constexpr int kLevels = common::kLevels;
// Slots 0 to 40 are the texts every screen has had from the start; the shop's words, the
// end of the unlock question, the texts of later screens and the question the menu's back
// key asks before the game closes follow them, so that all of a language is in its table.
inline constexpr int kTextSlots = 81;
inline constexpr int kTextBuy = 41;                // verb on a help's confirm button: "Buy"
inline constexpr int kTextUnlock = 42;             // verb on the unlock button: "Unlock"
inline constexpr int kTextYouHave = 43;            // before the balance: "You have" 50
inline constexpr int kTextYouNeed = 44;            // before the price: "you need" 350
inline constexpr int kTextUnlockQuestionEnd = 45;  // after slot 14 and the range: "?"
// The update dialog, whose texts once stood in its layout in two languages only.
inline constexpr int kTextUpdateTitle = 46;     // "Update available"
inline constexpr int kTextUpdateBody = 47;      // "A new version of Tessaro is ready…"
inline constexpr int kTextUpdateButton = 48;    // "UPDATE"
inline constexpr int kTextUpdateNotNow = 49;    // "NOT NOW"
inline constexpr int kTextUpdateRequired = 50;  // the note of a mandatory update
// The achievement list; "{n}" stands for a number.
inline constexpr int kTextAchievementsTitle = 51;    // "Achievements"
inline constexpr int kTextReachLevel = 52;           // "Reach level {n}"
inline constexpr int kTextWatchOneVideo = 53;        // "Watch 1 video ad"
inline constexpr int kTextWatchVideos = 54;          // "Watch {n} video ads"
inline constexpr int kTextCollectCoins = 55;         // "Collect {n} coins"
inline constexpr int kTextAchievementUnlocked = 56;  // "Unlocked"
inline constexpr int kTextAchievementLocked = 57;    // "Locked"
inline constexpr int kTextAchievementsCount = 58;    // "{n} of 17 unlocked"
inline constexpr int kTextNotSignedIn = 59;          // "Not signed in to the games service"
inline constexpr int kTextClose = 60;                // "Close"
// The consent dialog of the first start (its title is slot 19, "PRIVACY POLICY").
inline constexpr int kTextPrivacyBody = 61;
inline constexpr int kTextPrivacyAccept = 62;  // "ACCEPT"
inline constexpr int kTextAdsTitle = 63;       // "PERSONALISED ADS"
inline constexpr int kTextAdsBody = 64;
inline constexpr int kTextAdsAllow = 65;       // "ALLOW"
inline constexpr int kTextAdsNotAllow = 66;    // "DON'T ALLOW"
inline constexpr int kTextConnecting = 67;     // "Connecting…", while a start-up request waits
inline constexpr int kTextSendNewCode = 68;    // "Send a new code", in the e-mail box's code step
inline constexpr int kTextChangeAddress = 69;  // "Change address", the same
inline constexpr int kTextNationShown = 70;    // a tap on the used nation help
inline constexpr int kTextCrestAtBest = 71;    // a tap on the better-crest help at its best
inline constexpr int kTextWatchAVideo = 72;    // label of the completion panel's video button
inline constexpr int kTextQuitQuestion =
    73;                              // the menu's back key: "Do you want to quit the game?"
inline constexpr int kTextYes = 74;  // its answers: "Yes"
inline constexpr int kTextNo = 75;   // and "No"
// The embedded server's database cannot be opened; "{path}" stands for the file's path.
inline constexpr int kTextDatabaseIsFolder = 76;     // a folder stands where the file should
inline constexpr int kTextDatabaseDamaged = 77;      // the file is damaged or no database
inline constexpr int kTextDatabaseNotWritable = 78;  // the file or its folder is read-only
// A damaged one can be set aside for a new one: the button, and the move that failed.
inline constexpr int kTextNewDatabase = 79;       // "Start a new database"
inline constexpr int kTextDatabaseNotMoved = 80;  // the damaged file could not be moved aside
inline constexpr int kAchievements = 17;

using TextTable = std::array<std::string, kTextSlots>;
using DateTime = std::chrono::local_seconds;

// The five UI text tables, read from the shipped table at first use.
const TextTable& ui_table(const std::string& code);

// Level status codes.
inline constexpr int kLocked = 0;
inline constexpr int kOpen = 1;
inline constexpr int kSolved = 2;

std::array<int, kLevels> initial_level_status();
std::array<std::array<int, 3>, kLevels> initial_level_helps();
// The 17 games-service achievement ids, from the configuration.
const std::array<std::string, kAchievements>& achievement_ids();
// The country code table (alpha-3, alpha-2), read from the shipped table at first use.
const std::vector<std::array<std::string, 2>>& country_table();

struct Exchange {
  static inline bool privacy_policy = false;
  static inline std::string npa = "2";
  static inline bool audioOn = true;
  static inline DateTime newInterstitial =
      std::chrono::local_days{std::chrono::year{1995} / 10 / 19};
  static inline bool check_version = true;
  static inline std::string button_clicked;
  static inline std::string lang;

  static inline const TextTable& language_it = ui_table("it");
  static inline const TextTable& language_en = ui_table("en");
  static inline const TextTable& language_es = ui_table("es");
  static inline const TextTable& language_fr = ui_table("fr");
  static inline const TextTable& language_de = ui_table("de");
  static inline const TextTable* language = &ui_table("en");

  static inline std::array<int, kLevels> level_status = initial_level_status();
  static inline std::array<std::array<int, 3>, kLevels> level_helps = initial_level_helps();
  static inline std::array<std::string, kLevels> level_text{};
  static inline int current_level = -1;
  static inline std::shared_ptr<engine::Sprite> final_level;
  static inline int counter_levels = 1;
  static inline const std::string delimiter{common::kDelimiter};
  static inline std::string token;
  static inline int id = 0;
  static inline std::string email;
  static inline int coins = 50;
  static inline int total_coins = 50;
  static inline int videoads_counter = 0;
  static inline int remove_ads = 0;

  static inline std::vector<std::string> achievements_id{};
  static inline const std::array<std::string, kAchievements> google_achievements =
      achievement_ids();
  static inline const std::array<std::string, kAchievements> apple_achievements = achievement_ids();

  // The country code table (alpha-3, alpha-2); no screen reads it.
  static inline const std::vector<std::array<std::string, 2>>& ISO_countries = country_table();

  // Slot k of the chosen language's table.
  static const std::string& text(int k) { return (*language)[static_cast<std::size_t>(k)]; }
};

// Tests only: every field and every mailbox back to its start value.
void reset_exchange();
// Tests only: run-wide objects of other layers (the local ads service) that reset_exchange()
// also drops; each registers its hook once, at first use.
void on_reset_exchange(void (*hook)());

}  // namespace state
