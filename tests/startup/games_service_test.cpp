// The local games-service stand-in (sign-in modes, the local player's address, the proof
// the account server checks) and the analytics stand-in's dependency check.
#include "services/games_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <regex>

#include "common/email_rule.h"
#include "common/games_proof.h"
#include "server/mailer.h"
#include "services/analytics.h"
#include "tests/startup/startup_fixture.h"

namespace startup_test {
namespace {

using services::GamesService;

// `called` separates a callback that has not run yet from one that ran and reported failure;
// `success` is false in both cases.
struct SignIn {
  bool called = false;
  bool success = false;
};

// Services made on the same directory share its files, which lets a test play a second run. An
// empty secret gives a service that can sign in but yields no proof.
GamesService make(const std::string& mode, const std::string& email,
                  const std::filesystem::path& dir, const std::string& secret = kSecret) {
  GamesService::Settings s;
  s.mode = mode;
  s.email = email;
  s.secret = secret;
  s.data_dir = dir;
  return GamesService(s);
}

TEST(GamesService, SignInModesAnswerOnTheNextDelivery) {
  TempDir dir;
  struct Case {
    const char* mode;
    const char* email;
    bool success;
    const char* address;
  };
  // Success and address are separate results: "no-email" signs in yet leaves the address empty,
  // and an unknown mode ends like "fail". The "fail" row still configures an address, so the empty
  // result shows that the failure withheld it.
  for (const Case& c :
       std::initializer_list<Case>{{"email", "fan@example.org", true, "fan@example.org"},
                                   {"no-email", "fan@example.org", true, ""},
                                   {"fail", "fan@example.org", false, ""},
                                   {"bogus", "", false, ""}}) {
    GamesService g = make(c.mode, c.email, dir.path);
    SignIn result;
    // The lambda writes to `result` by reference, so the delivery has to happen while this
    // iteration's `result` still exists.
    g.Authenticate([&](bool ok) { result = {true, ok}; });
    EXPECT_FALSE(result.called) << c.mode;  // never within the call
    g.DeliverCallbacks();
    EXPECT_TRUE(result.called) << c.mode;
    EXPECT_EQ(result.success, c.success) << c.mode;
    EXPECT_EQ(g.email(), c.address) << c.mode;
    EXPECT_EQ(g.authenticated(), c.success) << c.mode;
  }
}

TEST(GamesService, ANewLocalPlayerGetsAnAddressKeptInTheDataDirectory) {
  TempDir dir;
  GamesService g = make("email", "", dir.path);
  // There is no callback and no delivery here: the address has to be readable as soon as
  // Authenticate() returns.
  g.Authenticate(nullptr);
  const std::string first = g.email();
  EXPECT_TRUE(std::regex_match(first, std::regex(R"(player-[0-9a-f]{12}@local\.tessaro)")))
      << first;
  struct stat st {};
  ASSERT_EQ(::stat((dir.path / "games_player").c_str(), &st), 0);
  // The mask drops the file-type bits of st_mode; 0600 leaves reading and writing to the owner
  // alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The second service plays the next run: it has to find the first one's address in the directory
  // instead of making a new one.
  GamesService again = make("email", "", dir.path);
  again.Authenticate(nullptr);
  EXPECT_EQ(again.email(), first);
  // The address passes the account server's own check of sendable addresses.
  EXPECT_TRUE(common::address_acceptable(first));
}

TEST(GamesService, TheProofIsTheOneTheAccountServerAccepts) {
  TempDir dir;
  const std::int64_t now = std::time(nullptr);
  GamesService g = make("email", "Fan@Example.org", dir.path);
  g.Authenticate(nullptr);
  const std::string proof = g.proof(" fan@example.ORG ", now);
  ASSERT_FALSE(proof.empty());
  EXPECT_TRUE(common::check_games_proof(kSecret, "fan@example.org", proof, now));
  EXPECT_FALSE(common::check_games_proof(kSecret, "other@example.org", proof, now));
  EXPECT_FALSE(common::check_games_proof(kSecret, "fan@example.org", proof, now + 601));
  EXPECT_FALSE(
      common::check_games_proof("another-secret-another-secret-xx", "fan@example.org", proof, now));
  // Only for the signed-in address, and only with a secret.
  EXPECT_EQ(g.proof("other@example.org", now), "");
  GamesService no_secret = make("email", "fan@example.org", dir.path, "");
  no_secret.Authenticate(nullptr);
  EXPECT_EQ(no_secret.proof("fan@example.org", now), "");
  // An address and a secret are both present here, so the empty proof comes from the failed
  // sign-in alone.
  GamesService failed = make("fail", "fan@example.org", dir.path);
  failed.Authenticate(nullptr);
  EXPECT_EQ(failed.proof("fan@example.org", now), "");
  // A raw (not hex) secret works the same on both sides.
  GamesService raw = make("email", "fan@example.org", dir.path, "short-secret");
  raw.Authenticate(nullptr);
  EXPECT_TRUE(common::check_games_proof("short-secret", "fan@example.org",
                                        raw.proof("fan@example.org", now), now));
}

TEST(Analytics, TheDependencyCheckNeedsAWritableStore) {
  TempDir dir;
  EXPECT_EQ(services::Analytics::CheckDependencies(dir.path), "Available");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path / "analytics"));
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // check. A regular file cannot hold a subdirectory, so no store can be made below it.
  std::ofstream(dir.path / "file") << "x";
  EXPECT_NE(services::Analytics::CheckDependencies(dir.path / "file"), "Available");
}

TEST(Analytics, TheStartUpSceneEnablesCollectionOnceTheCheckIsDone) {
  TempDir dir;
  Game game(dir.path / "data", GamesSetup{});
  game.open();
  ASSERT_TRUE(
      game.run_until([] { return engine::LogSinks::contains("analytics: collection enabled"); }));
  EXPECT_TRUE(game.logged("analytics: default app ready"));
  EXPECT_TRUE(game.app->scene()->behaviour<services::Analytics>()->collection_enabled());
}

TEST(Analytics, AFailedCheckIsOnlyLogged) {
  TempDir dir;
  // The store's place is taken by a file, so it cannot be made.
  std::filesystem::create_directories(dir.path / "data");
  std::ofstream(dir.path / "data" / "analytics") << "not a directory";
  Game game(dir.path / "data", GamesSetup{});
  game.open();
  // This is the same line a successful start waits for: a failed check is reported but does not
  // keep collection from being enabled.
  ASSERT_TRUE(
      game.run_until([] { return engine::LogSinks::contains("analytics: collection enabled"); }));
  bool error_line = false;
  // The end of the message depends on the cause, so only its beginning is compared.
  for (const auto& l : engine::LogSinks::captured())
    error_line |= l.starts_with("Could not resolve all analytics dependencies: ");
  EXPECT_TRUE(error_line);
  EXPECT_EQ(game.scene_name(), "LoadingData");
}

}  // namespace
}  // namespace startup_test
