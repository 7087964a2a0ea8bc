// The version check: what a reply means for a given app version, and what the menu does
// with it (dialog, flag) when the reply, or a transport failure, arrives.
#include "frontend/version_check.h"

#include <gtest/gtest.h>

#include "engine/platform.h"
#include "menu_fixture.h"

namespace {

using frontend::read_version_reply;
using frontend::VersionVerdict;
using Kind = VersionVerdict::Kind;
using menu_test::Game;

std::string reply(const std::string& version, const std::string& mandatory = "0") {
  return R"({"error": "0", "version": ")" + version + R"(", "mandatory": ")" + mandatory + R"("})";
}

struct ReplyCase {
  const char* what;
  std::string body;
  std::string app;
  Kind kind;
  bool mandatory;
};

TEST(VersionReply, TableOfCases) {
  const ReplyCase cases[] = {
      {"shorter app version is padded", reply("1.2.1"), "1.2", Kind::Update, false},
      {"components compare as numbers", reply("1.10"), "1.9", Kind::Update, false},
      {"same string", reply("1.2"), "1.2", Kind::UpToDate, false},
      {"equal after padding", reply("1.2.0"), "1.2", Kind::UpToDate, false},
      {"a later position still counts", reply("1.5"), "2.0", Kind::Update, false},
      {"app newer at every position", reply("1.0"), "2.1", Kind::UpToDate, false},
      {"mandatory update", reply("3.0", "1"), "2.0", Kind::Update, true},
      {"mandatory only when exactly \"1\"", reply("3.0", "true"), "2.0", Kind::Update, false},
      {"same version needs no mandatory", R"({"error": "0", "version": "1.2"})", "1.2",
       Kind::UpToDate, false},
      {"component not a number", reply("1.x"), "1.2", Kind::Unusable, false},
      {"empty component", reply("1..2"), "1.2", Kind::Unusable, false},
      {"component too large for an int", reply("1.99999999999"), "1.2", Kind::Unusable, false},
      {"app component not a number", reply("1.3"), "1.2-beta", Kind::Unusable, false},
      {"no version", R"({"error": "0", "mandatory": "0"})", "1.2", Kind::Unusable, false},
      {"differs, no mandatory", R"({"error": "0", "version": "1.3"})", "1.2", Kind::Unusable, false},
      {"error is not \"0\"", R"({"error": "1", "version": "1.3", "mandatory": "0"})", "1.2",
       Kind::Unusable, false},
      {"error is the number 0", R"({"error": 0, "version": "1.3", "mandatory": "0"})", "1.2",
       Kind::Unusable, false},
      {"version not a string", R"({"error": "0", "version": 2, "mandatory": "0"})", "1.2",
       Kind::Unusable, false},
      {"not JSON", "<html>502</html>", "1.2", Kind::Unusable, false},
      {"JSON but not an object", R"(["1.3"])", "1.2", Kind::Unusable, false},
  };
  for (const auto& c : cases) {
    const VersionVerdict v = read_version_reply(c.body, c.app);
    EXPECT_EQ(v.kind, c.kind) << c.what;
    if (c.kind == Kind::Update) {
      EXPECT_EQ(v.mandatory, c.mandatory) << c.what;
    }
  }
}

TEST(VersionReply, FormIsTheCheckRequest) {
  const engine::FormFields expected = {
      {"key", "check"}, {"value", "version"}, {"data", "platform=>android"}};
  EXPECT_EQ(frontend::version_check_form(), expected);
}

// What the menu shows for a reply, for this build's own version.
struct SceneCase {
  const char* what;
  std::string body;       // "" = transport failure
  bool dialog;
  bool check_again;       // Exchange::check_version afterwards
};

TEST(MainMenuVersionCheck, DialogAndFlagFollowTheReply) {
  const std::string own = engine::Platform::app_version();
  ASSERT_EQ(own, "1.0.0");
  const SceneCase cases[] = {
      {"newer patch", reply("1.0.1"), true, false},
      {"newer major", reply("2"), true, false},
      {"same version", reply(own), false, false},
      {"equal after padding", reply("1.0"), false, false},
      {"older", reply("0.9.9"), false, false},
      {"component not a number", reply("1.0.x"), false, true},
      {"reply without version", R"({"error": "0"})", false, true},
      {"server error", R"({"error": "1"})", false, true},
      {"transport failure", "", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game g(/*scripted=*/true);
    if (c.body.empty())
      g.net->on("index.php").fail("Couldn't connect to server");
    else
      g.net->on("index.php").reply(c.body);
    g.open("MainMenu");
    g.driver->frames(3);

    auto sent = g.net->last("index.php");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->url, "http://account.test/tessaro/index.php");
    EXPECT_EQ(sent->fields, frontend::version_check_form());
    EXPECT_EQ(g.obj("update_container")->visible(), c.dialog);
    EXPECT_EQ(state::Exchange::check_version, c.check_again);
    if (c.body.empty()) EXPECT_TRUE(engine::LogSinks::contains("Couldn't connect to server"));
    else EXPECT_TRUE(engine::LogSinks::contains(c.body));
  }
}

TEST(MainMenuVersionCheck, NotAskedAgainAfterASuccessfulCheck) {
  Game g(/*scripted=*/true);
  g.net->on("index.php").reply(reply("1.0.0"));
  state::Exchange::check_version = false;
  g.open("MainMenu");
  g.driver->frames(3);
  EXPECT_TRUE(g.net->requests("index.php").empty());
}

TEST(MainMenuVersionCheck, DialogLanguageFollowsTheDevice) {
  struct Lang {
    const char* lc_all;
    bool italian;
  };
  for (const Lang l : {Lang{"it_IT.UTF-8", true}, Lang{"en_GB.UTF-8", false},
                       Lang{"de_DE.UTF-8", false}, Lang{"es_ES", false}}) {
    SCOPED_TRACE(l.lc_all);
    menu_test::ScopedEnv env("LC_ALL", l.lc_all);
    Game g(/*scripted=*/true);
    g.net->on("index.php").reply(reply("1.1", "1"));
    state::Exchange::lang = "en";  // the game's own language does not matter
    g.open("MainMenu");
    g.driver->frames(3);
    ASSERT_TRUE(g.obj("update_container")->visible());
    EXPECT_EQ(g.obj("update_it")->visible(), l.italian);
    EXPECT_EQ(g.obj("update_en")->visible(), !l.italian);
    // Mandatory: the not-now button of the shown body is gone.
    EXPECT_FALSE(g.obj(l.italian ? "not_download_it" : "not_download_en")->visible());
    EXPECT_TRUE(g.obj(l.italian ? "download_it" : "download_en")->visible());
  }
}

}  // namespace
