// The start-up scene as a player meets it, against scripted server replies: consent,
// language, sign-in, the account flow's steps, its progress display, its error display and
// the e-mail box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "frontend/account.h"
#include "state/language.h"
#include "tests/startup/startup_fixture.h"
#include "tests/support/scoped_env.h"

namespace startup_test {
namespace {

using engine::ScriptedTransport;
using state::Exchange;

// The values differ from the 50 coins a new player starts with, so 120 in memory proves that this
// record was loaded. The arrays cover only the first level or levels; a record this short is still
// accepted.
const std::string kRecord =
    R"({"error":"0","coins":120,"total_coins":300,"video_ads":2,"remove_ads":0,)"
    R"("level_status":[2,2,1],"level_helps":[[1,2,0]],"level_text":["A!_"]})";
// The token is a distinctive string because the tests search the whole log for it. An "error" of
// "0" in answer to a registration means a new account, which leads to a "create" request.
const std::string kAccount = R"({"error":"0","token":"secret-token-1","id":7})";

// A missing request gives a readable marker instead of a null dereference, so a test that compares
// the field fails with "<no request>" in its message.
std::string field(const std::shared_ptr<engine::HttpRequest>& r, const std::string& name) {
  return r ? ScriptedTransport::field(*r, name) : "<no request>";
}
// The names come back in the order they were sent, so comparing the lists checks the order of the
// form fields as well as their presence. Without a request the list is empty.
std::vector<std::string> names(const std::shared_ptr<engine::HttpRequest>& r) {
  std::vector<std::string> out;
  if (r)
    for (const auto& [k, v] : r->fields) out.push_back(k);
  return out;
}
// The two field orders belong to different steps. Account requests and a returning player's "load"
// send key, value, data; "create", and the "load" after a validated code, send key, data, value.
const std::vector<std::string> kKeyValueData = {"key", "value", "data"};
const std::vector<std::string> kKeyDataValue = {"key", "data", "value"};

// Settings and reply rules have to be in place before open(), because a returning player's sign-in
// begins during it. A test therefore calls net().on(...) first, and then one of the start
// functions, which write the settings and open the game.
class LoadingDataTest : public ::testing::Test {
 protected:
  // net() may already have made the game with a default setup, so the wanted games-service setup
  // is put in afterwards, just before open().
  void start(GamesSetup games = {}) {
    net();
    game->games = std::move(games);
    game->open();
  }
  // The Game may already exist when the settings are written, since net() makes it on first use.
  // This works because the settings are not needed before open().
  void start_returning(GamesSetup games = {}) {
    write_settings(dir.path / "data", returning_player());
    start(games);
  }
  // Consent and language given, no account yet.
  void start_new_account(GamesSetup games = {}) {
    persist::PlayerData d;
    d.npa = "0";
    d.lang = "en";
    write_settings(dir.path / "data", d);
    start(games);
  }
  // The game's transport; the game is made on first use, so rules can precede start().
  ScriptedTransport& net() {
    if (!game) game = std::make_unique<Game>(dir.path / "data", GamesSetup{});
    return *game->net;
  }
  // What no failure may change: the progress in memory.
  void expect_progress_untouched() {
    // 50 is the starting balance. The scripted records carry other amounts, such as 9 in the
    // damaged one, so a reply that was applied only in part would show up here.
    EXPECT_EQ(Exchange::coins, 50);
    EXPECT_EQ(Exchange::total_coins, 50);
    EXPECT_EQ(Exchange::level_status, state::initial_level_status());
  }
  // The log keeps its earlier lines, so this helper fits only a run with exactly one kind of
  // error. It checks that the code is present, that the other codes from 0 to 4 are absent, and
  // that the scene stays on its error display.
  void expect_error(int code) {
    EXPECT_TRUE(game->logged("Error! code: " + std::to_string(code)));
    for (int other = 0; other <= 4; ++other) {
      if (other == code) continue;
      EXPECT_FALSE(game->logged("Error! code: " + std::to_string(other)));
    }
    EXPECT_EQ(game->label("text_message"), Exchange::text(26));
    EXPECT_TRUE(game->visible("loading_data"));
    // Two more seconds show that the error display is a resting state: nothing moves on to the
    // menu by itself.
    game->driver->advance(2);
    EXPECT_EQ(game->scene_name(), "LoadingData");
  }

  // Members are destroyed in reverse order, so the game declared below goes first, while its data
  // directory still exists.
  TempDir dir;
  std::unique_ptr<Game> game;
};

TEST_F(LoadingDataTest, FirstStartAsksConsentThenLanguageThenRegistersWithTheGamesProof) {
  // The returned rules are kept so that the test can count the answers each server gave: one
  // registration and one "create", with no repeats.
  auto& reg = net().on("account.test").reply(kAccount);
  auto& create = net().on("data.test").reply(kRecord);
  start();
  EXPECT_TRUE(game->visible("privacy_container"));
  EXPECT_TRUE(game->visible("privacy_en"));
  EXPECT_FALSE(game->visible("ads_en"));
  EXPECT_TRUE(game->visible("languages"));
  EXPECT_FALSE(game->visible("loading_data"));
  EXPECT_FALSE(game->visible("email_box"));
  EXPECT_EQ(Exchange::achievements_id.size(), 17u);
  ASSERT_TRUE(game->file());  // made at once

  // A flag before the answer does nothing: the consent dialog is over the language choice.
  game->driver->advance(1.1);
  // The click counter has to stay the same as well. That shows the dialog kept the tap from
  // reaching the flag, rather than the flag taking it and the scene ignoring it.
  const int clicks = game->clicks();
  game->tap("it");
  game->driver->frames(2);
  EXPECT_EQ(game->clicks(), clicks);
  EXPECT_EQ(Exchange::lang, "");
  EXPECT_FALSE(game->logged("selected italian"));
  EXPECT_FALSE(game->logged("Login"));

  // Consent has two steps, first the policy and then the question about ads. Only the second
  // answer sets npa and closes the container, and it is written to the settings file at once.
  game->tap("policy_accept_en");
  EXPECT_FALSE(game->visible("privacy_en"));
  EXPECT_TRUE(game->visible("ads_en"));
  game->tap("allow_en");
  EXPECT_FALSE(game->visible("privacy_container"));
  EXPECT_EQ(Exchange::npa, "0");
  EXPECT_EQ(game->file()->npa, "0");
  EXPECT_FALSE(game->logged("Login"));  // no language yet

  game->tap("it");
  EXPECT_TRUE(game->logged("selected italian"));
  // Comparing the addresses shows that the active table itself was switched, not just that one
  // text happens to be Italian.
  EXPECT_EQ(Exchange::language, &Exchange::language_it);
  EXPECT_EQ(game->file()->lang, "it");
  EXPECT_FALSE(game->visible("languages"));
  EXPECT_TRUE(game->visible("loading_data"));
  EXPECT_EQ(game->label("text_message"), "Accesso in corso, attendere prego");

  ASSERT_TRUE(game->reaches("MainMenu"));
  ASSERT_EQ(reg.answered(), 1);
  auto r = net().last("account.test");
  EXPECT_EQ(names(r), kKeyValueData);
  EXPECT_EQ(field(r, "key"), "user");
  EXPECT_EQ(field(r, "value"), "registration");
  const std::string data = field(r, "data");
  EXPECT_TRUE(data.starts_with("lang=>it|||,|||email=>fan@example.org|||,|||proof=>")) << data;
  // The body is a chain of name=>value pairs joined by "|||,|||", with the proof last. The last
  // "=>" therefore ends the name "proof", and adding 2 skips that mark: from
  // "...|||,|||proof=>abc" this takes "abc".
  const std::string proof = data.substr(data.rfind("=>") + 2);
  EXPECT_FALSE(proof.empty());

  // Error "0" means that the account is new, so its record has to be created. The id and token in
  // the body are the ones the registration reply has just given.
  ASSERT_EQ(create.answered(), 1);
  auto c = net().last("data.test");
  EXPECT_EQ(names(c), kKeyDataValue);
  EXPECT_EQ(field(c, "value"), "create");
  EXPECT_EQ(field(c, "data"), "id=>7|||,|||token=>secret-token-1");
  EXPECT_EQ(Exchange::coins, 120);
  EXPECT_EQ(Exchange::level_text[0], "A!_");

  // The account is stored as well as held in memory, so that the next start can log in with the id
  // and token instead of registering again.
  const auto f = game->file();
  EXPECT_EQ(f->email, "fan@example.org");
  EXPECT_EQ(f->id, 7);
  EXPECT_EQ(f->token, "secret-token-1");
  // Neither the token nor the proof nor any request's data reaches the log.
  EXPECT_FALSE(Game::log_mentions("secret-token-1"));
  EXPECT_FALSE(Game::log_mentions(proof));
  // A body of two or more pairs contains this separator, so looking for it finds a logged request
  // without knowing its values. The line after it shows that the log did record the registration
  // step.
  EXPECT_FALSE(Game::log_mentions("|||,|||"));
  EXPECT_TRUE(game->logged("RegisterUser"));
}

TEST_F(LoadingDataTest, RefusingPersonalisedAdsStoresOne) {
  start();
  // With ads refused npa becomes "1", where the first-start test gets "0" for allowing them. Both
  // values count as an answer and open the way to the sign-in.
  game->driver->advance(1.1);
  game->tap("policy_accept_en");
  game->tap("not_allow_en");
  EXPECT_EQ(Exchange::npa, "1");
  EXPECT_EQ(game->file()->npa, "1");
  // After the answer any click starts the sign-in; only a flag changes the language.
  Exchange::button_clicked = "logo";
  // The scene reads button_clicked during a frame, so the name set above has no effect until this
  // one runs. "logo" is not a language code, which is why lang stays empty.
  game->driver->frames(1);
  EXPECT_TRUE(game->logged("Login"));
  EXPECT_EQ(Exchange::lang, "");
  // One sign-in per opening: a later click starts no second account flow.
  Exchange::button_clicked = "logo";
  game->driver->frames(3);
  const auto lines = engine::LogSinks::captured();
  // std::count compares whole lines, so "Login" is not mixed up with longer lines that contain the
  // word. Three frames after the second click there is still just one sign-in and one account
  // flow.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Login"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "LoadDataFromServer"), 1);
}

TEST_F(LoadingDataTest, AReturningPlayerLogsInAndLoadsWithTheProgressDisplay) {
  // The scripted fractions are handed out before the reply, which gives the progress display
  // intermediate values to show while the login is still running.
  auto& login = net().on("account.test").progress({0.2f, 0.6f, 1.0f}).reply(R"({"error":"0"})");
  auto& load = net().on("data.test").progress({0.5f}).reply(kRecord);
  start_returning();
  // Straight to the sign-in, before the first frame.
  EXPECT_FALSE(game->visible("privacy_container"));
  EXPECT_FALSE(game->visible("languages"));
  EXPECT_TRUE(game->visible("loading_data"));
  EXPECT_EQ(game->label("percentage_text"), "0%");
  EXPECT_EQ(game->label("text_message"), Exchange::text(20));

  // The highest percentage seen before the reply is kept. The login's share of the bar ends at 30,
  // so even a fraction of 1.0 must not go beyond it; the rest belongs to loading the record.
  int most_during_login = 0;
  for (int i = 0; i < 100 && login.answered() == 0; ++i) {
    game->driver->frames(1);
    // std::stoi stops at the first character that is not a digit, so a label of "20%" gives 20.
    most_during_login = std::max(most_during_login, std::stoi(game->label("percentage_text")));
  }
  ASSERT_EQ(login.answered(), 1);
  EXPECT_LE(most_during_login, 30);
  EXPECT_GE(most_during_login, 5);
  auto r = net().last("account.test");
  EXPECT_EQ(names(r), kKeyValueData);
  EXPECT_EQ(field(r, "value"), "login");
  EXPECT_EQ(field(r, "data"), "id=>5|||,|||token=>stored-token");

  ASSERT_TRUE(game->run_until([&] { return load.answered() == 1; }));
  EXPECT_EQ(names(net().last("data.test")), kKeyValueData);
  EXPECT_EQ(field(net().last("data.test"), "value"), "load");
  // One frame passes between the answer and the full bar, and the menu opens only later, so 100%
  // can still be read from this scene.
  game->driver->frames(1);
  EXPECT_EQ(game->label("percentage_text"), "100%");
  EXPECT_FLOAT_EQ(game->obj("percentage_text")->position.x, 491.0f);
  EXPECT_FLOAT_EQ(game->obj("percentage_text")->position.y, -190.0f);
  // The slider works in percent, not in fractions: its value is 100 where the label says "100%".
  EXPECT_FLOAT_EQ(game->obj("progress_bar")->slider->value, 100.0f);
  EXPECT_TRUE(game->logged("load data"));
  EXPECT_TRUE(game->reaches("MainMenu"));
  EXPECT_FALSE(Game::log_mentions("stored-token"));
  // The games service's own address does not replace the stored one.
  EXPECT_TRUE(game->logged("email: fan@example.org"));
  // Both addresses are known by now, the one the games service reported and the one in the
  // settings. The stored one wins in memory and in the file, because the id and token belong to
  // it.
  EXPECT_EQ(Exchange::email, "back@example.org");
  EXPECT_EQ(game->file()->email, "back@example.org");
}

TEST_F(LoadingDataTest, AFailedSignInWithAStoredAddressGoesOnWithIt) {
  // hold() keeps the login unanswered, so the scene can be looked at in the middle of the flow;
  // with a reply it would go on to load the record.
  net().on("account.test").reply(R"({"error":"0"})").hold();
  start_returning({"fail", ""});
  game->driver->frames(3);
  EXPECT_TRUE(game->logged("authentication fail"));
  EXPECT_EQ(Exchange::email, "back@example.org");
  // The sign-in failure is logged but its message is not left on screen, and no e-mail box is
  // asked for. The stored id, token and address are enough for the login, which has already
  // reached its first 5%.
  EXPECT_NE(game->label("text_message"), Exchange::text(25));
  EXPECT_EQ(game->label("percentage_text"), "5%");
  EXPECT_FALSE(state::LoadingData::requireEmail);
  EXPECT_EQ(field(net().last("account.test"), "value"), "login");
}

TEST_F(LoadingDataTest, OpenedToChangeTheLanguageWaitsForAFlag) {
  net().on("account.test").reply(R"({"error":"0"})").hold();
  write_settings(dir.path / "data", returning_player());
  state::LoadingData::changeLanguage = true;  // as the settings screen leaves it
  game->open();
  // The flag is static and outlives the scene, so opening has to clear it. If it stayed set, a
  // later start would wait for a flag again.
  EXPECT_FALSE(state::LoadingData::changeLanguage);
  game->driver->advance(1.1);
  EXPECT_TRUE(game->visible("languages"));
  // This player has an account, an answer on ads and a language, which would normally start the
  // login during open(). Only the request to change the language holds it back, until a flag is
  // tapped.
  EXPECT_FALSE(game->logged("Login"));
  game->tap("fr");
  EXPECT_TRUE(game->logged("selected french"));
  EXPECT_EQ(game->file()->lang, "fr");
  EXPECT_EQ(game->label("text_message"), state::language_for("fr")->at(20));
  game->driver->frames(3);
  EXPECT_EQ(field(net().last("account.test"), "value"), "login");
}

// Every failure ends in slot 26 with its code in the log; Exchange keeps its progress and
// a refused registration keeps no id or token.
struct Failure {
  // The name becomes the last part of the test's name, so it has to be unique and made of letters,
  // digits or underscores, as GoogleTest requires.
  const char* name;
  // Chooses the settings: true starts with id 5 and "stored-token" and goes to the login, false
  // starts with consent and language only and goes to the registration.
  bool returning;
  // Called after the game is made and before it is opened, so its rules are there for the very
  // first request.
  std::function<void(ScriptedTransport&)> script;
  int code;
};

// The fixture's helpers and the table row meet in this class; TEST_P needs a class that is both a
// Test and a WithParamInterface.
class FailureTest : public LoadingDataTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(FailureTest, EndsInTheErrorDisplayWithItsCode) {
  if (GetParam().returning) {
    write_settings(dir.path / "data", returning_player());
  } else {
    persist::PlayerData d;
    d.npa = "0";
    d.lang = "en";
    write_settings(dir.path / "data", d);
  }
  // The game is made directly instead of through start(), so that the row's script can reach its
  // transport before open() sends anything.
  game = std::make_unique<Game>(dir.path / "data", GamesSetup{});
  GetParam().script(*game->net);
  game->open();
  ASSERT_TRUE(game->run_until([] {
    // Waiting for any code, not just the expected one, lets a wrong code end the wait at once.
    // expect_error() then names the difference instead of the test running into a timeout.
    for (int c = 0; c <= 4; ++c)
      if (engine::LogSinks::contains("Error! code: " + std::to_string(c))) return true;
    return false;
  }));
  expect_error(GetParam().code);
  expect_progress_untouched();
  if (!GetParam().returning) {
    // A failed registration must leave nothing behind, even when the reply held part of an
    // account. A returning player, in the other branch, keeps the stored id and token so that
    // another try can log in.
    EXPECT_EQ(Exchange::id, 0);
    EXPECT_EQ(Exchange::token, "");
  } else {
    EXPECT_EQ(Exchange::id, 5);
    EXPECT_EQ(Exchange::token, "stored-token");
  }
  EXPECT_FALSE(Game::log_mentions("leaked-token"));
}

// Code 1 stands for a login reply that is readable but not "0", and code 2 for a refused
// registration. Code 0 covers the rest: no connection, an HTTP error, a reply that cannot be used,
// and a record that is refused or damaged. Success is the string "0", so the number 0 in
// LoginNumberZeroIsNotSuccess gives code 1.
INSTANTIATE_TEST_SUITE_P(
    Replies, FailureTest,
    ::testing::Values(
        Failure{"LoginRefusedByAFaultyServer", true,
                [](ScriptedTransport& n) { n.on("account.test").reply(R"({"error":"8"})"); }, 1},
        Failure{
            "LoginUnreachable", true,
            [](ScriptedTransport& n) { n.on("account.test").fail("Couldn't connect to server"); },
            0},
        Failure{"LoginHttpError", true,
                [](ScriptedTransport& n) { n.on("account.test").status(500, "oops"); }, 0},
        Failure{"LoginNumberZeroIsNotSuccess", true,
                [](ScriptedTransport& n) { n.on("account.test").reply(R"({"error":0})"); }, 1},
        Failure{"RegistrationRefused", false,
                [](ScriptedTransport& n) {
                  n.on("account.test").reply(R"({"error":"8","message":"server fault"})");
                },
                2},
        Failure{"RegistrationNotJson", false,
                [](ScriptedTransport& n) { n.on("account.test").reply("<html>busy</html>"); }, 0},
        Failure{"RegistrationWithoutToken", false,
                [](ScriptedTransport& n) { n.on("account.test").reply(R"({"error":"0","id":3})"); },
                0},
        Failure{"RegistrationWithABadId", false,
                [](ScriptedTransport& n) {
                  // The id is not a number, so the whole reply is dropped and its token with it.
                  // The test then checks that this token reached neither Exchange nor the log. An
                  // id such as "12", digits in a string, is accepted in
                  // AnExistingAccountLoadsInsteadOfCreating.
                  n.on("account.test").reply(R"({"error":"0","id":"x","token":"leaked-token"})");
                },
                0},
        Failure{"RecordRefused", true,
                [](ScriptedTransport& n) {
                  // The login has to succeed first, or the flow would stop there and never ask for
                  // the record.
                  n.on("account.test").reply(R"({"error":"0"})");
                  n.on("data.test").reply(R"({"error":"1"})");
                },
                0},
        Failure{"RecordDamaged", true,
                [](ScriptedTransport& n) {
                  n.on("account.test").reply(R"({"error":"0"})");
                  // The coins are valid and come first, but "level_status" holds a text where a
                  // state belongs. The record must be refused as a whole: taking over the 9 coins
                  // before noticing the bad entry would break expect_progress_untouched().
                  n.on("data.test")
                      .reply(
                          R"({"error":"0","coins":9,"total_coins":9,"video_ads":0,"remove_ads":0,)"
                          R"("level_status":["x"],"level_helps":[],"level_text":[]})");
                },
                0},
        Failure{"RecordUnreachable", true,
                [](ScriptedTransport& n) {
                  n.on("account.test").reply(R"({"error":"0"})");
                  n.on("data.test").fail("Connection reset");
                },
                0}),
    [](const auto& info) { return std::string(info.param.name); });

// The error display offers "Try again": the flow runs again from the login, and a server
// that is back gets the player to the menu without a restart.
TEST_F(LoadingDataTest, TheErrorDisplayTriesAgain) {
  // once() uses the first rule up after one answer, so the first login fails and the second one
  // falls through to the rule below it.
  net().on("account.test").fail("Couldn't connect to server").once();
  net().on("account.test").reply(R"({"error":"0"})");
  net().on("data.test").reply(kRecord);
  start_returning();
  ASSERT_TRUE(game->run_until([] { return engine::LogSinks::contains("Error! code: 0"); }));
  EXPECT_EQ(game->label("text_message"), Exchange::text(26));
  EXPECT_TRUE(game->visible("retry_button"));
  EXPECT_EQ(game->label("retry_button"), Exchange::text(31));
  game->tap("retry_button");
  // The button goes away with the tap itself, before any reply, so the same error cannot start two
  // flows. The 120 coins at the end show that the second flow got as far as loading the record.
  EXPECT_FALSE(game->visible("retry_button"));
  ASSERT_TRUE(game->reaches("MainMenu"));
  EXPECT_EQ(Exchange::coins, 120);
}

TEST_F(LoadingDataTest, AnExistingAccountLoadsInsteadOfCreating) {
  // Error "2" answers a registration for an address that already has an account. The reply still
  // carries an id and a token, so the flow goes on with "load"; a "create" would be wrong for a
  // player who has a record. The id arrives as a string here and is read as 12.
  net().on("account.test").reply(R"({"error":"2","token":"tok-2","id":"12"})");
  net().on("data.test").reply(kRecord);
  start_new_account();
  ASSERT_TRUE(game->reaches("MainMenu"));
  EXPECT_EQ(field(net().last("data.test"), "value"), "load");
  EXPECT_EQ(Exchange::id, 12);
}

TEST_F(LoadingDataTest, AStoredIdWithoutTokenRegistersAndARefusalKeepsTheId) {
  net().on("account.test").reply(R"({"error":"8","message":"server fault"})");
  // With an id but no token the player cannot log in, so the flow registers instead. The id was
  // there before the request, and the refusal must not wipe it from memory or from the file,
  // unlike the new player in FailureTest, whose id stays 0.
  write_settings(dir.path / "data", returning_player(9, ""));
  start();
  ASSERT_TRUE(game->run_until([] { return engine::LogSinks::contains("Error! code: 2"); }));
  EXPECT_EQ(field(net().last("account.test"), "value"), "registration");
  EXPECT_EQ(Exchange::id, 9);
  EXPECT_EQ(game->file()->id, 9);
}

// --- The e-mail box -------------------------------------------------------------------

class EmailBoxTest : public LoadingDataTest {
 protected:
  // A first start signed in without an address, up to the open e-mail box.
  void open_box(const std::string& mode = "no-email") {
    start_new_account({mode, ""});
    ASSERT_TRUE(game->run_until([&] { return game->visible("email_box"); }));
    game->driver->advance(1.1);
  }
};

TEST_F(EmailBoxTest, OpensInEmailModeWhenTheSignInGaveNoAddress) {
  open_box();
  EXPECT_TRUE(game->logged("Email is not valid"));
  EXPECT_FALSE(game->visible("loading_data"));
  EXPECT_EQ(game->label("email_text"), Exchange::text(35));
  EXPECT_EQ(game->placeholder(), "Email");
  EXPECT_EQ(game->label("email_button"), Exchange::text(36));
  // Nothing is sent while the address is missing: the registration waits for the player to submit
  // one.
  EXPECT_TRUE(net().requests().empty());
}

TEST_F(EmailBoxTest, AFailedSignInShowsItsMessageAndAsksForAnAddress) {
  open_box("fail");
  // The failure is noted in the log, but the player ends in the same e-mail step as after a
  // sign-in that gave no address.
  EXPECT_TRUE(game->logged("authentication fail"));
  EXPECT_EQ(game->placeholder(), "Email");
}

TEST_F(EmailBoxTest, RejectedAddressesShowSlot39AndSendNothing) {
  open_box();
  // The list covers blank input, a missing or doubled part around "@", quotes and angle brackets,
  // and the marks of the request format. Sent as it stands, "a@b|||,|||code=>1" would turn one
  // address into an extra "code" pair.
  for (const char* bad : {"", "   ", "a@@b", "@b", "a@", "a\"b@c", "a<b@c", "x|||,|||y@z",
                          "a@b|||,|||code=>1", "a=>b@c"}) {
    game->submit(bad);
    EXPECT_EQ(game->label("email_text"), Exchange::text(39)) << bad;
    // Each refusal empties the field, so the next entry is judged alone and not joined to the one
    // before.
    EXPECT_EQ(game->obj("email_input")->input_field->text, "") << bad;
    EXPECT_EQ(game->placeholder(), "Email");
  }
  EXPECT_TRUE(net().requests().empty());
  EXPECT_EQ(Exchange::email, "");
}

TEST_F(EmailBoxTest, TheValidationPathWithAWrongCodeFirst) {
  // The three rules are used up in this order: "3" asks for a code, "1" says that the code was
  // wrong, and "0" delivers the account.
  net().on("account.test").reply(R"({"error":"3"})").once();
  net().on("account.test").reply(R"({"error":"1","message":"wrong code"})").once();
  net().on("account.test").reply(R"({"error":"0","token":"tok-v","id":21})").once();
  auto& load = net().on("data.test").reply(kRecord);
  open_box();

  game->submit("  Mario.Rossi@Example.IT ");
  EXPECT_EQ(Exchange::email, "mario.rossi@example.it");
  EXPECT_TRUE(game->visible("loading_data"));
  EXPECT_FALSE(game->visible("email_box"));
  EXPECT_EQ(game->label("text_message"), Exchange::text(22));
  ASSERT_TRUE(game->run_until([&] { return game->visible("email_box"); }));
  auto r = net().last("account.test");
  // No games-service sign-in vouches for a typed address, so the body has email_verification=>true
  // where the first-start registration has a proof.
  EXPECT_EQ(field(r, "data"),
            "lang=>en|||,|||email=>mario.rossi@example.it|||,|||email_verification=>true");
  EXPECT_EQ(game->label("email_text"), Exchange::text(37));
  EXPECT_EQ(game->placeholder(), "Code");
  EXPECT_EQ(game->label("percentage_text"), "17%");
  // The typed address is not stored before the account exists.
  EXPECT_EQ(game->file()->email, "");

  // An empty code changes nothing; a code that would add pairs is never sent.
  const auto sent = net().requests().size();
  game->submit("");
  EXPECT_EQ(game->label("email_text"), Exchange::text(37));
  // The entry is refused on the spot, with the same text as a wrong code, and the box stays in
  // code mode. Otherwise its second pair would put another e-mail address into the request.
  game->submit("12|||,|||email=>other@x");
  EXPECT_EQ(game->label("email_text"), Exchange::text(38));
  EXPECT_EQ(game->placeholder(), "Code");
  game->driver->frames(2);
  EXPECT_EQ(net().requests().size(), sent);

  // The spaces are cut from the code too. This request names the account by the address typed
  // earlier, since there is no id or token yet.
  game->submit(" 999999 ");
  EXPECT_EQ(game->label("text_message"), Exchange::text(40));
  ASSERT_TRUE(game->run_until([&] { return game->visible("email_box"); }));
  EXPECT_EQ(field(net().last("account.test"), "data"),
            "email=>mario.rossi@example.it|||,|||code=>999999");
  // A wrong code keeps the code step open with an empty field, so the player can simply type it
  // again; no new registration is needed.
  EXPECT_EQ(game->label("email_text"), Exchange::text(38));
  EXPECT_EQ(game->placeholder(), "Code");
  EXPECT_EQ(game->obj("email_input")->input_field->text, "");
  EXPECT_EQ(Exchange::id, 0);

  // The physical keyboard's Enter submits too.
  game->tap("email_input");
  game->driver->type("123456");
  game->driver->key("enter");
  ASSERT_TRUE(game->reaches("MainMenu"));
  EXPECT_EQ(load.answered(), 1);
  EXPECT_EQ(names(net().last("data.test")), kKeyDataValue);
  // A validated code gives error "0" like a new registration, yet the flow sends "load" here and
  // not "create".
  EXPECT_EQ(field(net().last("data.test"), "value"), "load");
  const auto f = game->file();
  EXPECT_EQ(f->email, "mario.rossi@example.it");
  EXPECT_EQ(f->id, 21);
  EXPECT_EQ(f->token, "tok-v");
  // The code and the token are both secrets of this sign-in, so neither may be found in the log.
  EXPECT_FALSE(Game::log_mentions("123456"));
  EXPECT_FALSE(Game::log_mentions("tok-v"));
}

// A refused registration with validation reopens the box in e-mail mode with the address
// typed before: slot 39 when the server refused the address itself, slot 26 otherwise.
TEST_F(EmailBoxTest, RefusedValidationRequestsReopenTheBoxWithTheAddress) {
  // One refusal of each kind comes first: "4" rejects the address itself, "8" is a fault on the
  // server's side, and "3" finally asks for the code.
  net().on("account.test").reply(R"({"error":"4"})").once();
  net().on("account.test").reply(R"({"error":"8"})").once();
  net().on("account.test").reply(R"({"error":"3"})").once();
  open_box();
  game->submit("a@b");
  ASSERT_TRUE(game->run_until([&] { return game->visible("email_box"); }));
  EXPECT_EQ(game->label("email_text"), Exchange::text(39));
  EXPECT_EQ(game->placeholder(), "Email");
  EXPECT_EQ(game->obj("email_input")->input_field->text, "a@b");
  EXPECT_FALSE(game->visible("loading_data"));

  // The address is not typed again: the box was reopened with "a@b" in it, so the button alone
  // repeats the request.
  game->tap("email_button");
  // The log line ties the next wait to this second reply. Waiting for the box alone could be met
  // by the box that was already open.
  ASSERT_TRUE(game->run_until([] { return engine::LogSinks::contains("Error! code: 3"); }));
  ASSERT_TRUE(game->run_until([&] { return game->visible("email_box"); }));
  EXPECT_EQ(game->label("email_text"), Exchange::text(26));
  EXPECT_EQ(game->label("email_button"), Exchange::text(31));
  EXPECT_EQ(game->obj("email_input")->input_field->text, "a@b");

  game->tap("email_button");
  ASSERT_TRUE(game->run_until([&] { return game->placeholder() == "Code"; }));
  EXPECT_EQ(game->label("email_text"), Exchange::text(37));
  // After the retry the button is back to its normal caption, slot 36, from the "Try again" of
  // slot 31.
  EXPECT_EQ(game->label("email_button"), Exchange::text(36));
  EXPECT_EQ(field(net().last("account.test"), "data"),
            "lang=>en|||,|||email=>a@b|||,|||email_verification=>true");
}

// The code step offers, beside "Submit", a new code (the same registration request for the
// same address again) and a way back to the address; the e-mail step shows neither.
TEST_F(EmailBoxTest, TheCodeStepSendsANewCodeOrGoesBackToTheAddress) {
  // times(3) lets this rule answer the first request, the repeat for a new code and the one for
  // the corrected address. The fourth request, which carries the code, then reaches the rule with
  // the account.
  auto& registration = net().on("account.test").reply(R"({"error":"3"})").times(3);
  net().on("account.test").reply(R"({"error":"0","token":"tok-n","id":22})").once();
  auto& load = net().on("data.test").reply(kRecord);
  open_box();
  EXPECT_FALSE(game->visible("email_new_code"));
  EXPECT_FALSE(game->visible("email_change_address"));
  // The driver reports false for a tap on a button that is not shown, so the hidden button cannot
  // be used either.
  EXPECT_FALSE(game->driver->tap("email_new_code"));
  // The e-mail step's rectangle is copied as the reference for the comparisons that follow, before
  // the panel changes its size.
  const engine::Rect email_step = game->obj("email_panel")->world_rect();
  // Edges may touch. The y axis points upwards, so "inside" needs a bottom that is not lower and a
  // top that is not higher than the outer one.
  const auto inside = [](const engine::Rect& outer, const engine::Rect& inner) {
    return outer.left <= inner.left && outer.right >= inner.right && outer.bottom <= inner.bottom &&
           outer.top >= inner.top;
  };
  EXPECT_TRUE(inside(email_step, game->obj("email_button")->world_rect()));
  const std::string request =
      "lang=>en|||,|||email=>first@example.org|||,|||email_verification=>true";

  game->submit("first@example.org");
  ASSERT_TRUE(game->run_until([&] { return game->placeholder() == "Code"; }));
  ASSERT_EQ(registration.answered(), 1);
  EXPECT_EQ(game->label("email_new_code"), Exchange::text(state::kTextSendNewCode));
  EXPECT_EQ(game->label("email_change_address"), Exchange::text(state::kTextChangeAddress));
  EXPECT_EQ(game->label("email_button"), Exchange::text(36));
  // The panel grows downwards to hold the two buttons; its top and the rest stay.
  const engine::Rect code_step = game->obj("email_panel")->world_rect();
  EXPECT_EQ(code_step.top, email_step.top);
  // With y pointing upwards, a smaller bottom value means that the panel reaches further down,
  // while its top stays equal.
  EXPECT_LT(code_step.bottom, email_step.bottom);
  for (const char* name :
       {"email_text", "email_input", "email_button", "email_new_code", "email_change_address"})
    EXPECT_TRUE(inside(code_step, game->obj(name)->world_rect())) << name;

  // A new code: the registration request again, for the same address; then the code step.
  game->tap("email_input");
  // Two digits are left in the field before a new code is asked for. They belong to the old code
  // and have to be gone when the box comes back.
  game->driver->type("12");
  game->tap("email_new_code");
  EXPECT_FALSE(game->visible("email_box"));
  ASSERT_TRUE(game->run_until([&] { return registration.answered() == 2; }));
  ASSERT_TRUE(game->run_until([&] { return game->visible("email_box"); }));
  const auto sent = net().requests("account.test");
  // Exactly two registrations have gone out: asking for a new code repeats the first request,
  // field for field, and sends nothing else.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(names(sent[1]), kKeyValueData);
  EXPECT_EQ(field(sent[1], "key"), "user");
  EXPECT_EQ(field(sent[1], "value"), "registration");
  EXPECT_EQ(field(sent[1], "data"), request);
  EXPECT_EQ(game->placeholder(), "Code");
  EXPECT_EQ(game->label("email_text"), Exchange::text(37));
  EXPECT_EQ(game->obj("email_input")->input_field->text, "");
  EXPECT_TRUE(game->visible("email_change_address"));

  // Back to the address: the e-mail step with the address given, ready to correct.
  game->tap("email_change_address");
  EXPECT_EQ(game->placeholder(), "Email");
  EXPECT_EQ(game->label("email_text"), Exchange::text(35));
  EXPECT_EQ(game->obj("email_input")->input_field->text, "first@example.org");
  EXPECT_FALSE(game->visible("email_new_code"));
  EXPECT_FALSE(game->visible("email_change_address"));
  // The panel shrinks back to its first size once the two extra buttons are hidden.
  EXPECT_EQ(game->obj("email_panel")->world_rect().bottom, email_step.bottom);
  // Going back is a local step: the count is still 2, and the next request goes out only when the
  // corrected address is submitted.
  EXPECT_EQ(net().requests("account.test").size(), 2u);

  game->tap("email_input");
  for (int i = 0; i < 17; ++i) game->driver->key("backspace");
  ASSERT_EQ(game->obj("email_input")->input_field->text, "");
  game->submit("second@example.org");
  ASSERT_TRUE(game->run_until([&] { return registration.answered() == 3; }));
  ASSERT_TRUE(game->run_until([&] { return game->placeholder() == "Code"; }));
  EXPECT_EQ(field(net().last("account.test"), "data"),
            "lang=>en|||,|||email=>second@example.org|||,|||email_verification=>true");
  game->submit("654321");
  ASSERT_TRUE(game->reaches("MainMenu"));
  EXPECT_EQ(load.answered(), 1);
  EXPECT_EQ(Exchange::email, "second@example.org");
}

// The back key while a code is asked for goes back to the address, which can be corrected
// and sent again for a new code.
TEST_F(EmailBoxTest, TheBackKeyInCodeModeGoesBackToTheAddress) {
  // Without once() the rule stays in force and answers both registrations, the one for the
  // mistyped address and the one for its correction.
  net().on("account.test").reply(R"({"error":"3"})");
  open_box();
  game->submit("mistyped@exmaple.org");
  ASSERT_TRUE(game->run_until([&] { return game->placeholder() == "Code"; }));
  // The key is followed by a frame so that the scene can act on it before the box is looked at.
  game->driver->key("escape");
  game->driver->frames(1);
  EXPECT_EQ(game->placeholder(), "Email");
  EXPECT_EQ(game->label("email_text"), Exchange::text(35));
  EXPECT_EQ(game->obj("email_input")->input_field->text, "mistyped@exmaple.org");
  game->tap("email_input");
  // The mistyped address has 20 characters, which gives the number of backspaces.
  for (int i = 0; i < 20; ++i) game->driver->key("backspace");
  ASSERT_EQ(game->obj("email_input")->input_field->text, "");
  game->submit("typed@example.org");
  ASSERT_TRUE(game->run_until([&] { return game->placeholder() == "Code"; }));
  EXPECT_EQ(field(net().last("account.test"), "data"),
            "lang=>en|||,|||email=>typed@example.org|||,|||email_verification=>true");
}

// A code the server voided (too many wrong tries, expired): "Try again" with the address
// asks for a new code, and the new code gets the player in.
TEST_F(EmailBoxTest, AVoidedCodeOffersANewOne) {
  net().on("account.test").reply(R"({"error":"3"})").once();
  // Error "7" ends the code for good, whereas "1" in the wrong-code test lets the player try
  // again. That is why the box returns to the e-mail step here instead of staying in code mode.
  net().on("account.test").reply(R"({"error":"7"})").once();
  net().on("account.test").reply(R"({"error":"3"})").once();
  net().on("account.test").reply(R"({"error":"0","token":"tok-n","id":31})").once();
  net().on("data.test").reply(kRecord);
  open_box();
  game->submit("a@b");
  ASSERT_TRUE(game->run_until([&] { return game->placeholder() == "Code"; }));
  game->submit("111111");
  ASSERT_TRUE(game->run_until([] { return engine::LogSinks::contains("Error! code: 4"); }));
  ASSERT_TRUE(game->run_until([&] { return game->visible("email_box"); }));
  // The text is the one for a wrong code, while the field already holds the address again and the
  // button says "Try again".
  EXPECT_EQ(game->label("email_text"), Exchange::text(38));
  EXPECT_EQ(game->placeholder(), "Email");
  EXPECT_EQ(game->label("email_button"), Exchange::text(31));
  EXPECT_EQ(game->obj("email_input")->input_field->text, "a@b");
  EXPECT_EQ(Exchange::id, 0);

  // One tap is enough for a new code, since the address is still in the field; it is sent as a
  // registration, which the third rule answers.
  game->tap("email_button");
  ASSERT_TRUE(game->run_until([&] { return game->placeholder() == "Code"; }));
  EXPECT_EQ(game->label("email_text"), Exchange::text(37));
  game->submit("222222");
  ASSERT_TRUE(game->reaches("MainMenu"));
  EXPECT_EQ(Exchange::id, 31);
}

// --- The pieces -------------------------------------------------------------------------

// --- The dialogs without a mouse --------------------------------------------------------

// Each dialog of the start-up scene is the top of the scene's modal stack while it is open:
// the first Tab shows the ring on its first button, and the back key does what the row says
// (nothing where there is no way back).
struct StartupDialog {
  const char* name;
  std::optional<persist::PlayerData> settings;  // none: a first start
  GamesSetup games;
  // May be empty for a dialog that opens without any request; the test checks this before calling
  // it.
  std::function<void(ScriptedTransport&)> script;
  std::function<void(Game&)> reach;  // from the first frame up to the open dialog
  // The name the modal stack reports for its top entry while the dialog is open.
  const char* layer;
  const char* focus;
  // Tells whether the scene is as it should be after the back key. Rows without a way back expect
  // the dialog unchanged; the code step expects the address again.
  std::function<bool(Game&)> after_back;
};

// GoogleTest looks this function up through the type's namespace and uses it to print the
// parameter. Without it a failure would show the row as raw bytes.
void PrintTo(const StartupDialog& c, std::ostream* os) {
  *os << c.name;
}

// Settings with the question about ads answered but no account. An empty language stops the start
// at the language choice; "en" lets it run on to the sign-in.
persist::PlayerData consent_given(const std::string& lang) {
  persist::PlayerData d;
  d.npa = "0";
  d.lang = lang;
  return d;
}

void settle(Game& g) {
  g.driver->advance(1.1);
}

// A failed ASSERT leaves only this function, not the test, so the test has to ask
// HasFatalFailure() before it goes on.
void open_email_box(Game& g) {
  ASSERT_TRUE(g.run_until([&] { return g.visible("email_box"); }));
  settle(g);
}

// npa reads "2" as long as the question about ads is unanswered, so the first two rows show that
// the back key neither closes the dialog nor counts as an answer.
const StartupDialog kDialogs[] = {
    {"ThePolicy",
     std::nullopt,
     {},
     nullptr,
     settle,
     "consent",
     "policy_accept_en",
     [](Game& g) { return g.visible("privacy_en") && Exchange::npa == "2"; }},
    {"TheAdsQuestion",
     std::nullopt,
     {},
     nullptr,
     [](Game& g) {
       // The ads question comes up only after the policy is accepted, so this row has to pass the
       // first dialog to reach its own.
       settle(g);
       g.tap("policy_accept_en");
     },
     "consent",
     "allow_en",
     [](Game& g) { return g.visible("ads_en") && Exchange::npa == "2"; }},
    {"TheLanguageChoice",
     consent_given(""),
     {},
     nullptr,
     settle,
     "language choice",
     "it",
     [](Game& g) {
       // Closing the choice without a language would let the sign-in begin, so besides the flags
       // the row also checks that no "Login" was logged.
       return g.visible("languages") && Exchange::lang.empty() && !g.logged("Login");
     }},
    {"TheEmailStep",
     consent_given("en"),
     {"no-email", ""},
     nullptr,
     open_email_box,
     "e-mail box",
     "email_input",
     [](Game& g) {
       return g.visible("email_box") && g.placeholder() == "Email" && g.net->requests().empty();
     }},
    // The way back to the address, as "email_change_address" goes.
    {"TheCodeStep",
     consent_given("en"),
     {"no-email", ""},
     [](ScriptedTransport& n) { n.on("account.test").reply(R"({"error":"3"})"); },
     [](Game& g) {
       // The address has to be submitted and answered with "3" before the box is in code mode, so
       // this row runs through the e-mail step first.
       open_email_box(g);
       g.submit("typo@exmaple.org");
       ASSERT_TRUE(g.run_until([&] { return g.placeholder() == "Code"; }));
     },
     "e-mail box",
     "email_input",
     [](Game& g) {
       // The request count of 1 shows that the back key only changes the step of the box: the
       // address is kept for correction and not sent again.
       return g.visible("email_box") && g.placeholder() == "Email" &&
              g.obj("email_input")->input_field->text == "typo@exmaple.org" &&
              g.net->requests("account.test").size() == 1;
     }},
    {"TheErrorDisplay",
     returning_player(),
     {},
     [](ScriptedTransport& n) { n.on("account.test").fail("Couldn't connect to server"); },
     [](Game& g) { ASSERT_TRUE(g.run_until([&] { return g.visible("retry_button"); })); },
     "error display",
     "retry_button",
     [](Game& g) {
       // The back key must not act as a tap on "Try again", so there is still only the one failed
       // login and no new flow in the log.
       return g.visible("retry_button") && g.net->requests("account.test").size() == 1 &&
              !g.logged("trying again");
     }},
};

class StartupDialogTest : public LoadingDataTest,
                          public ::testing::WithParamInterface<StartupDialog> {};

TEST_P(StartupDialogTest, TabStartsOnItsFirstButtonAndTheBackKeyDoesWhatItSays) {
  const StartupDialog& c = GetParam();
  // Without settings no file is written, which makes the run a first start with its consent
  // dialog.
  if (c.settings) write_settings(dir.path / "data", *c.settings);
  if (c.script) c.script(net());
  start(c.games);
  c.reach(*game);
  // The ASSERTs inside `reach` end only the row's lambda. Without this line the test would go on
  // and judge a dialog that never opened.
  if (HasFatalFailure()) return;
  EXPECT_EQ(game->app->scene()->modals().top().name, c.layer);
  engine::Driver& d = *game->driver;
  d.key("tab");
  EXPECT_TRUE(d.expect_focus(c.focus)) << d.expect_focus(c.focus).message;
  d.key("escape");
  d.frames(2);
  EXPECT_TRUE(c.after_back(*game));
  // The back key leaves neither the start-up scene nor the game, whichever dialog was open.
  EXPECT_EQ(game->scene_name(), "LoadingData");
}

INSTANTIATE_TEST_SUITE_P(Dialogs, StartupDialogTest, ::testing::ValuesIn(kDialogs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IsValidEmail, FollowsTheAddressRules) {
  struct Case {
    const char* e;
    bool ok;
  };
  // No dot is needed after "@", so "x@nodot" passes. Exactly one "@" with text on both sides is
  // required, and spaces inside, quotes, angle brackets and the marks of the request format are
  // refused.
  for (const Case& c : std::initializer_list<Case>{{"a@b", true},
                                                   {"first last@host", false},
                                                   {"x@nodot", true},
                                                   {"", false},
                                                   {"@b", false},
                                                   {"a@", false},
                                                   {"a@b@c", false},
                                                   {"ab", false},
                                                   {"a\"b@c", false},
                                                   {"a<b@c", false},
                                                   {"a@b|||,|||token=>x", false},
                                                   {"a=>@b", false}})
    EXPECT_EQ(frontend::Account::IsValidEmail(c.e), c.ok) << c.e;
}

TEST(LoggableReply, LeavesOutTokensAndProofs) {
  EXPECT_EQ(persist::loggable_reply(R"({"error":"0","id":3,"token":"abc"})"),
            R"({"error":"0","id":3,"token":"<hidden>"})");
  // Secrets are found at any depth, not just among the outermost names.
  EXPECT_EQ(persist::loggable_reply(R"({"a":{"proof":"p"}})"), R"({"a":{"proof":"<hidden>"}})");
  // This reply breaks off inside the token, so it cannot be parsed as JSON. The secret must be
  // hidden even then, which a search through parsed values alone could not do.
  const std::string broken = persist::loggable_reply("{\"token\": \"abcdef");
  EXPECT_EQ(broken.find("abcdef"), std::string::npos) << broken;
  // Text that is not JSON is passed on, with its line break turned into a space so that one reply
  // stays one log line.
  EXPECT_EQ(persist::loggable_reply("not json\nat all"), "not json at all");
}

// Every object the start-up scene's behaviours look up is in its layout.
TEST(LoadingDataLayout, HasEveryNamedObject) {
  TempDir dir;
  Game game(dir.path / "data", GamesSetup{});
  game.open();
  for (const char* name : {"click_effect",
                           "privacy_container",
                           "privacy_en",
                           "ads_en",
                           "policy_accept_en",
                           "allow_en",
                           "not_allow_en",
                           "languages",
                           "it",
                           "en",
                           "es",
                           "fr",
                           "de",
                           "loading_data",
                           "text_message",
                           "progress_bar",
                           "percentage_text",
                           "email_box",
                           "email_text",
                           "email_input",
                           "email_button",
                           "scene_transition"})
    EXPECT_NE(game.obj(name), nullptr) << name;
  // A name alone is not enough: the scene also needs the right component on the object, such as a
  // sound, a slider or an input field.
  EXPECT_TRUE(game.obj("click_effect")->audio);
  EXPECT_TRUE(game.obj("progress_bar")->slider);
  // A maximum of 100 lets the percentage be used as the slider's value without conversion.
  EXPECT_EQ(game.obj("progress_bar")->slider->max, 100.0f);
  EXPECT_TRUE(game.obj("email_input")->input_field);
  EXPECT_TRUE(game.obj("email_input")->child("Placeholder"));
  EXPECT_TRUE(game.obj("email_input")->child("Text"));
  EXPECT_TRUE(game.obj("email_button")->child("Text"));
  // The flags hang under "languages", the object the scene shows and hides as the language choice
  // opens and closes.
  for (const char* flag : {"it", "en", "es", "fr", "de"})
    EXPECT_EQ(game.obj(flag)->parent(), game.obj("languages")) << flag;
}

// A first start speaks the device's language before the player has chosen one: the consent
// dialog's texts are that language's (LC_ALL, then LC_MESSAGES, then LANG; English for any
// other), and the language choice after it marks that language's flag.
TEST(LoadingDataFirstStart, TheConsentDialogAndTheLanguageChoiceFollowTheDevice) {
  struct Case {
    // A null pointer stands for a variable that is not set at all; the trace text below shows it
    // as "-".
    const char *lc_all, *lc_messages, *lang;
    const char* code;
    const char* title;
  };
  // The first variable that names a real language decides, even if the game does not have it:
  // "pt_BR.UTF-8" in LC_ALL gives English although LANG asks for Italian. "C" names no language
  // and is passed over, so there LANG decides and the result is German.
  const Case cases[] = {
      {"fr_FR.UTF-8", nullptr, "de_DE.UTF-8", "fr", "CONFIDENTIALITÉ"},
      {nullptr, "de_AT.UTF-8", "it_IT.UTF-8", "de", "DATENSCHUTZ"},
      {nullptr, nullptr, "it_IT.UTF-8", "it", "INFORMATIVA PRIVACY"},
      {"es_ES", nullptr, nullptr, "es", "POLÍTICA DE PRIVACIDAD"},
      {"pt_BR.UTF-8", nullptr, "it_IT.UTF-8", "en", "PRIVACY POLICY"},
      {"C", nullptr, "de_DE.UTF-8", "de", "DATENSCHUTZ"},
      {nullptr, nullptr, nullptr, "en", "PRIVACY POLICY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " " +
                 (c.lc_messages ? c.lc_messages : "-") + " " + (c.lang ? c.lang : "-"));
    // The variables have to be set before the game is made and opened, since the consent texts are
    // already on screen when open() returns.
    test_support::ScopedEnv e1("LC_ALL", c.lc_all), e2("LC_MESSAGES", c.lc_messages),
        e3("LANG", c.lang);
    // A fresh directory for each row makes every run a first start; the language tapped at the end
    // of one row would otherwise be stored for the next.
    TempDir dir;
    Game game(dir.path / "data", GamesSetup{});
    game.open();
    const state::TextTable& table = state::ui_table(c.code);
    const auto slot = [&](int k) { return table[static_cast<std::size_t>(k)]; };
    ASSERT_TRUE(game.visible("privacy_en"));
    EXPECT_EQ(game.label("privacy_title"), c.title);
    EXPECT_EQ(game.label("privacy_body"), slot(state::kTextPrivacyBody));
    EXPECT_EQ(game.label("policy_accept_en"), slot(state::kTextPrivacyAccept));
    game.driver->advance(1.1);
    game.tap("policy_accept_en");
    EXPECT_EQ(game.label("ads_title"), slot(state::kTextAdsTitle));
    EXPECT_EQ(game.label("ads_body"), slot(state::kTextAdsBody));
    EXPECT_EQ(game.label("allow_en"), slot(state::kTextAdsAllow));
    EXPECT_EQ(game.label("not_allow_en"), slot(state::kTextAdsNotAllow));
    game.tap("allow_en");

    // The marker stands behind the device language's flag and its caption, and behind no
    // other flag; the flag is still the one the player taps.
    engine::Object* marker = game.obj("language_marker");
    ASSERT_NE(marker, nullptr);
    ASSERT_TRUE(marker->visible());
    const engine::Rect m = marker->world_rect();
    for (const char* flag : {"it", "en", "es", "fr", "de"}) {
      const engine::Rect f = game.obj(flag)->world_rect();
      const engine::Rect cap = game.obj(flag)->child("caption")->world_rect();
      // The marker has to cover the flag's whole rectangle but only the centre of its caption, so
      // a long caption may stick out at the sides.
      const bool behind = m.left <= f.left && m.right >= f.right && m.bottom <= f.bottom &&
                          m.top >= f.top && m.contains(cap.centre());
      // Comparing both truth values checks the other flags too: the marker must be behind the one
      // that matches `code` and behind none of the other four.
      EXPECT_EQ(behind, std::string(flag) == c.code) << flag;
    }
    // The marker is only a hint. The language is set by this tap, so a player can still choose
    // another flag.
    game.tap(c.code);
    EXPECT_EQ(Exchange::lang, c.code);
  }
}

// A request the server does not answer says, after two seconds, that the game is still
// connecting; when it fails, the error and its Try again come on the next frame.
TEST_F(LoadingDataTest, ALongWaitSaysConnectingAndAFailureShowsTheErrorAtOnce) {
  auto& login = net().on("account.test").reply(R"({"error":"0"})");
  // The failure is prepared but held back, so the same request first plays a silent server and
  // then, after release(), a broken connection.
  auto& load = net().on("data.test").fail("Couldn't connect to server").hold();
  start_returning();
  ASSERT_TRUE(game->run_until([&] { return login.answered() == 1; }));
  game->driver->frames(2);
  const std::string waiting = Exchange::text(21);  // "Loading user data"
  EXPECT_EQ(game->label("text_message"), waiting);
  EXPECT_EQ(game->label("percentage_text"), "30%");
  // The two steps lie on either side of the limit: after about 1.8 seconds the text is unchanged,
  // and 0.4 more bring the wait to about 2.2 seconds, where the second line appears.
  game->driver->advance(1.8);
  EXPECT_EQ(game->label("text_message"), waiting);
  game->driver->advance(0.4);
  EXPECT_EQ(game->label("text_message"), waiting + "\n" + Exchange::text(state::kTextConnecting));
  // Waiting is not an error yet, so there is nothing to try again while the request is still open.
  EXPECT_FALSE(game->visible("retry_button"));

  load.release();
  // The error replaces both lines of the waiting text without a further delay, however long the
  // wait has been.
  game->driver->frames(2);
  EXPECT_EQ(game->label("text_message"), Exchange::text(26));
  EXPECT_TRUE(game->visible("retry_button"));
}

// The connecting line is in the player's language.
TEST_F(LoadingDataTest, TheConnectingLineIsInThePlayersLanguage) {
  net().on("account.test").reply(R"({"error":"0"})").hold();
  persist::PlayerData d = returning_player();
  d.lang = "de";
  write_settings(dir.path / "data", d);
  start();
  // 2.5 seconds are past the two-second limit, and the held login keeps the wait going. The
  // expected text is written out here instead of being read from the table, so a wrong entry in
  // the German table would show.
  game->driver->advance(2.5);
  EXPECT_EQ(game->label("text_message"),
            "Benutzerdaten werden geladen\nVerbindung wird hergestellt…");
}

}  // namespace
}  // namespace startup_test
