// The start-up scene against the reference server on 127.0.0.1, over real HTTP: a new
// player registered by the games service's address, the same player coming back, the
// e-mail box with the code from the server's outbox, and a server that is gone.
#include <gtest/gtest.h>

#include "tests/startup/startup_fixture.h"

namespace startup_test {
namespace {

using state::Exchange;

class AccountServerTest : public ::testing::Test {
 protected:
  TempDir dir;
  TestServer server{dir.path / "server"};
  std::filesystem::path data() const { return dir.path / "data"; }
};

TEST_F(AccountServerTest, ANewPlayerRegistersByTheGamesServiceAddressAndComesBack) {
  {
    Game game(data(), GamesSetup{"email", "Fan@Example.org"}, server.url());
    game.open();
    game.driver->advance(1.1);
    game.tap("policy_accept_en");
    game.tap("allow_en");
    game.tap("it");
    EXPECT_TRUE(game.logged("selected italian"));
    EXPECT_EQ(game.label("text_message"), "Accesso in corso, attendere prego");
    ASSERT_TRUE(game.reaches("MainMenu")) << game.label("text_message");
    EXPECT_TRUE(game.logged("RegisterUser"));
    const auto f = game.file();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->npa, "0");
    EXPECT_EQ(f->lang, "it");
    EXPECT_EQ(f->email, "Fan@Example.org");
    EXPECT_GT(f->id, 0);
    EXPECT_EQ(f->token->size(), 64u);
    EXPECT_EQ(Exchange::coins, 50);  // the new record
    EXPECT_FALSE(Game::log_mentions(*f->token));
  }
  // The returning player: no dialog, login, load.
  Game game(data(), GamesSetup{"email", "Fan@Example.org"}, server.url());
  const int id = settings_file(data())->id;
  game.open();
  EXPECT_FALSE(game.visible("privacy_container"));
  EXPECT_FALSE(game.visible("languages"));
  EXPECT_EQ(game.label("percentage_text"), "0%");
  EXPECT_EQ(game.label("text_message"), "Accesso in corso, attendere prego");
  ASSERT_TRUE(game.run_until([&] { return game.logged("LoadDataFromServer"); }));
  EXPECT_EQ(game.label("text_message"), "Caricamento dei dati");
  ASSERT_TRUE(game.run_until([&] { return game.label("percentage_text") == "100%"; }));
  EXPECT_FLOAT_EQ(game.obj("percentage_text")->position.x, 491.0f);
  ASSERT_TRUE(game.reaches("MainMenu"));
  EXPECT_FALSE(game.logged("RegisterUser"));
  EXPECT_EQ(Exchange::id, id);
}

TEST_F(AccountServerTest, TheEmailBoxRegistersWithTheMailedCode) {
  persist::PlayerData d;
  d.npa = "1";
  d.lang = "en";
  write_settings(data(), d);
  Game game(data(), GamesSetup{"no-email", ""}, server.url());
  game.open();
  ASSERT_TRUE(game.run_until([&] { return game.visible("email_box"); }));
  game.driver->advance(1.1);

  game.submit("not an address");
  EXPECT_EQ(game.label("email_text"), Exchange::text(39));
  game.submit("  New.Player@Example.ORG ");
  ASSERT_TRUE(game.run_until([&] { return game.placeholder() == "Code"; }))
      << game.label("text_message");
  EXPECT_EQ(Exchange::email, "new.player@example.org");
  EXPECT_EQ(game.label("email_text"), Exchange::text(37));
  const std::string code = server.last_code();
  ASSERT_EQ(code.size(), 6u);

  // A wrong code keeps the box in code mode.
  const std::string wrong = code == "000000" ? "111111" : "000000";
  game.submit(wrong);
  ASSERT_TRUE(game.run_until([&] { return game.label("email_text") == Exchange::text(38); }));
  EXPECT_TRUE(game.visible("email_box"));
  EXPECT_EQ(game.placeholder(), "Code");
  EXPECT_EQ(Exchange::id, 0);

  game.submit(code);
  ASSERT_TRUE(game.reaches("MainMenu")) << game.label("text_message");
  const auto f = game.file();
  EXPECT_EQ(f->email, "new.player@example.org");
  EXPECT_GT(f->id, 0);
  EXPECT_EQ(f->npa, "1");
  EXPECT_FALSE(Game::log_mentions(code));
}

// The server no longer knows the stored id and token (its database was reset): the game
// signs the player in again and keeps the settings. With the games service's address it
// registers with the service's proof; without it, through the e-mail box and a mailed code.
TEST_F(AccountServerTest, ARefusedStoredAccountSignsInAgainWithTheGamesService) {
  persist::PlayerData stored = returning_player(3, "not-a-token");
  stored.audioOn = false;
  stored.lang = "de";
  write_settings(data(), stored);
  Game game(data(), GamesSetup{"email", "back@example.org"}, server.url());
  game.open();
  ASSERT_TRUE(game.reaches("MainMenu")) << game.label("text_message");
  EXPECT_TRUE(game.logged("the stored account was refused: signing in again"));
  EXPECT_FALSE(game.logged("Error! code: 1"));
  const auto f = game.file();
  ASSERT_TRUE(f);
  EXPECT_GT(f->id, 0);
  EXPECT_NE(f->token, "not-a-token");
  EXPECT_EQ(f->token->size(), 64u);
  EXPECT_EQ(f->email, "back@example.org");
  EXPECT_EQ(f->lang, "de");
  EXPECT_FALSE(f->audioOn);
  EXPECT_EQ(f->npa, "0");
}

TEST_F(AccountServerTest, ARefusedStoredAccountSignsInAgainThroughTheEmailBox) {
  write_settings(data(), returning_player(3, "not-a-token"));
  Game game(data(), GamesSetup{"fail", ""}, server.url());
  game.open();
  ASSERT_TRUE(game.run_until([&] { return game.visible("email_box"); }))
      << game.label("text_message");
  EXPECT_EQ(game.placeholder(), "Email");
  EXPECT_EQ(game.obj("email_input")->input_field->text, "back@example.org");
  EXPECT_EQ(Exchange::id, 0);
  game.driver->advance(1.1);
  game.tap("email_button");
  ASSERT_TRUE(game.run_until([&] { return game.placeholder() == "Code"; }));
  game.submit(server.last_code());
  ASSERT_TRUE(game.reaches("MainMenu")) << game.label("text_message");
  const auto f = game.file();
  EXPECT_GT(f->id, 0);
  EXPECT_EQ(f->email, "back@example.org");
  EXPECT_EQ(f->lang, "en");
  EXPECT_EQ(f->npa, "0");
}

// The game applies the server's address rule: an address with a space is refused in the
// box, which stays open for another try.
TEST_F(AccountServerTest, AnAddressTheServerWouldRefuseIsRefusedInTheBox) {
  persist::PlayerData d;
  d.npa = "1";
  d.lang = "en";
  write_settings(data(), d);
  Game game(data(), GamesSetup{"no-email", ""}, server.url());
  game.open();
  ASSERT_TRUE(game.run_until([&] { return game.visible("email_box"); }));
  game.driver->advance(1.1);
  for (const char* refused : {"first last@example.org", "a@b,c", "a>b@c"}) {
    game.submit(refused);
    game.driver->frames(5);
    EXPECT_EQ(game.label("email_text"), Exchange::text(39)) << refused;
    EXPECT_TRUE(game.visible("email_box")) << refused;
    EXPECT_EQ(game.placeholder(), "Email") << refused;
  }
  EXPECT_FALSE(game.logged("Error! code: 3"));
  game.submit("first.last@example.org");
  ASSERT_TRUE(game.run_until([&] { return game.placeholder() == "Code"; }));
  EXPECT_EQ(server.last_code().size(), 6u);
}

// Past the server's limit on codes for one address, the box is never put into code mode for
// a code that was not sent: it says that something went wrong and offers "Try again" with the
// address, and the code last mailed stays good.
TEST_F(AccountServerTest, PastTheCodeLimitTheBoxOffersTryAgainInsteadOfACode) {
  persist::PlayerData d;
  d.npa = "1";
  d.lang = "en";
  write_settings(data(), d);
  Game game(data(), GamesSetup{"no-email", ""}, server.url());
  game.open();
  ASSERT_TRUE(game.run_until([&] { return game.visible("email_box"); }));
  game.driver->advance(1.1);
  const auto mails = [&] {
    int n = 0;
    std::error_code ec;
    for ([[maybe_unused]] const auto& f :
         std::filesystem::directory_iterator(dir.path / "server" / "outbox", ec))
      ++n;
    return n;
  };
  game.submit("limit@example.org");
  // Three codes from one client for one address; the back key returns to the address.
  for (int k = 1; k <= 3; ++k) {
    ASSERT_TRUE(game.run_until([&] { return game.placeholder() == "Code"; })) << k;
    EXPECT_EQ(mails(), k);
    game.driver->key("escape");
    game.driver->frames(1);
    ASSERT_EQ(game.placeholder(), "Email");
    game.tap("email_button");
  }
  ASSERT_TRUE(game.run_until([&] { return game.logged("Error! code: 3"); }));
  ASSERT_TRUE(game.run_until([&] { return game.visible("email_box"); }));
  EXPECT_EQ(game.placeholder(), "Email");
  EXPECT_EQ(game.label("email_text"), Exchange::text(26));
  EXPECT_EQ(game.label("email_button"), Exchange::text(31));
  EXPECT_EQ(game.obj("email_input")->input_field->text, "limit@example.org");
  EXPECT_EQ(mails(), 3);
  EXPECT_EQ(Exchange::id, 0);
}

TEST_F(AccountServerTest, AServerThatIsGoneEndsInTheErrorDisplayAndKeepsEverything) {
  write_settings(data(), returning_player());
  server.stop();
  Game game(data(), GamesSetup{}, server.url());
  game.open();
  ASSERT_TRUE(game.run_until([] { return engine::LogSinks::contains("Error! code: 0"); }));
  EXPECT_EQ(game.label("text_message"), Exchange::text(26));
  EXPECT_TRUE(game.visible("loading_data"));
  game.driver->advance(2);
  EXPECT_EQ(game.scene_name(), "LoadingData");
  EXPECT_EQ(Exchange::coins, 50);
  EXPECT_EQ(Exchange::id, 5);
  EXPECT_EQ(settings_file(data()), returning_player());
}

}  // namespace
}  // namespace startup_test
