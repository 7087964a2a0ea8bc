// The version check: what a reply means for a given app version, and what the menu does
// with it (dialog, flag, links) when the reply, or a transport failure, arrives.
#include "frontend/version_check.h"

#include <gtest/gtest.h>

#include "engine/platform.h"
#include "menu_fixture.h"

namespace {

using frontend::read_version_reply;
using frontend::VersionVerdict;
using Kind = VersionVerdict::Kind;
using menu_test::Game;
using state::Exchange;

// Builds a reply in the shape the check accepts, with each value as a JSON string. The arguments
// go in unescaped, so a quote or backslash in them would break the JSON. Replies with a missing
// field, a bare number or no JSON at all are written out in the tables instead.
std::string reply(const std::string& version, const std::string& mandatory = "0") {
  return R"({"error": "0", "version": ")" + version + R"(", "mandatory": ")" + mandatory + R"("})";
}

struct ReplyCase {
  const char* what;
  std::string body;
  std::string app;
  Kind kind;
  // Compared for Update rows only; the other rows carry false as a filler.
  bool mandatory;
};

TEST(VersionReply, TableOfCases) {
  // Versions are compared position by position, the shorter one padded with zeros, until two
  // numbers differ. 1.10 against 1.9 is an update because 10 is greater than 9, though as text it
  // would sort lower. 2.x against 1.9 is settled by 2 over 1 before the x matters, while 1.x
  // against 1.2 ties on 1 and then meets the x, which makes the reply unusable. A missing
  // mandatory field likewise spoils 1.3 against 1.2 but not 1.2 against 1.2.
  const ReplyCase cases[] = {
      {"shorter app version is padded", reply("1.2.1"), "1.2", Kind::Update, false},
      {"components compare as numbers", reply("1.10"), "1.9", Kind::Update, false},
      {"newer major", reply("2.0"), "1.9.9", Kind::Update, false},
      {"same string", reply("1.2"), "1.2", Kind::UpToDate, false},
      {"equal after padding", reply("1.2.0"), "1.2", Kind::UpToDate, false},
      {"equal after padding the server", reply("1.2"), "1.2.0", Kind::UpToDate, false},
      // The first differing position decides: an older server answer is no update.
      {"older server, larger later component", reply("1.5"), "2.0", Kind::UpToDate, false},
      {"older server, mandatory", reply("1.5", "1"), "2.0", Kind::UpToDate, false},
      {"app newer at every position", reply("1.0"), "2.1", Kind::UpToDate, false},
      {"mandatory update", reply("3.0", "1"), "2.0", Kind::Update, true},
      {"mandatory only when exactly \"1\"", reply("3.0", "true"), "2.0", Kind::Update, false},
      {"same version needs no mandatory", R"({"error": "0", "version": "1.2"})", "1.2",
       Kind::UpToDate, false},
      {"decided before a bad component", reply("2.x"), "1.9", Kind::Update, false},
      {"component not a number", reply("1.x"), "1.2", Kind::Unusable, false},
      {"empty component", reply("1..2"), "1.2", Kind::Unusable, false},
      {"signed component", reply("1.+3"), "1.2", Kind::Unusable, false},
      {"component too large for an int", reply("1.99999999999"), "1.2", Kind::Unusable, false},
      {"app component not a number", reply("1.3"), "1.2-beta", Kind::Unusable, false},
      {"no version", R"({"error": "0", "mandatory": "0"})", "1.2", Kind::Unusable, false},
      {"differs, no mandatory", R"({"error": "0", "version": "1.3"})", "1.2", Kind::Unusable,
       false},
      {"error is not \"0\"", R"({"error": "1", "version": "1.3", "mandatory": "0"})", "1.2",
       Kind::Unusable, false},
      {"error is the number 0", R"({"error": 0, "version": "1.3", "mandatory": "0"})", "1.2",
       Kind::Unusable, false},
      {"version not a string", R"({"error": "0", "version": 2, "mandatory": "0"})", "1.2",
       Kind::Unusable, false},
      {"not JSON", "<html>502</html>", "1.2", Kind::Unusable, false},
      {"JSON but not an object", R"(["1.3"])", "1.2", Kind::Unusable, false},
      {"empty body", "", "1.2", Kind::Unusable, false},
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
  // The scene test compares the request it sent with version_check_form() itself, so the literal
  // values are pinned down only here.
  EXPECT_EQ(frontend::version_check_form(), expected);
}

TEST(VersionReply, AppVersionComesFromTheBuild) {
  EXPECT_EQ(engine::Platform::app_version(), TESSARO_PROJECT_VERSION);
}

// What the menu shows for a reply to this build's own version, 1.0.0.
struct SceneCase {
  const char* what;
  std::string body;  // "" = transport failure
  bool dialog;
  // True keeps the question open for the menu's next opening. A usable reply clears it, whatever
  // the verdict; an unusable one or a transport failure leaves it set.
  bool check_again;  // Exchange::check_version afterwards
};

TEST(MainMenuVersionCheck, DialogAndFlagFollowTheReply) {
  // The rows are written against 1.0.0. With another build version the test stops here instead of
  // failing row by row for the wrong reason.
  ASSERT_EQ(engine::Platform::app_version(), "1.0.0");
  const SceneCase cases[] = {
      {"newer patch", reply("1.0.1"), true, false},
      {"newer major", reply("2"), true, false},
      {"same version", reply("1.0.0"), false, false},
      {"equal after padding", reply("1.0"), false, false},
      {"older", reply("0.9.9"), false, false},
      {"component not a number", reply("1.0.x"), false, true},
      {"reply without version", R"({"error": "0"})", false, true},
      {"server error", R"({"error": "1"})", false, true},
      {"transport failure", "", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new Game per row resets check_version and the log, so neither the flag nor a logged text
    // can come from the row before.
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
    EXPECT_EQ(g.visible("update_container"), c.dialog);
    EXPECT_EQ(Exchange::check_version, c.check_again);
    // Either way the log tells what arrived: the transport's error, or the reply as received, even
    // when it was unusable.
    if (c.body.empty())
      EXPECT_TRUE(engine::LogSinks::contains("Couldn't connect to server"));
    else
      EXPECT_TRUE(engine::LogSinks::contains(c.body));
  }
}

TEST(MainMenuVersionCheck, AskedAgainOnTheNextOpeningUntilOneSucceeds) {
  Game g(/*scripted=*/true);
  // This rule serves one request and is then spent, so the second check falls through to the reply
  // below.
  g.net->on("index.php").fail("Couldn't connect to server").once();
  g.net->on("index.php").reply(reply("1.0.0"));
  g.open_settled("MainMenu");
  EXPECT_TRUE(Exchange::check_version);
  EXPECT_FALSE(g.visible("update_container"));

  // Settings and back: the menu opens again in the same run and asks again.
  g.tap("settings_button");
  ASSERT_TRUE(g.reaches("Settings"));
  // reaches() returns as soon as the scene's name changes, while the screen is still fading in, so
  // the fade has to end before a tap.
  g.driver->advance(1.1);
  g.tap("back_button");
  ASSERT_TRUE(g.reaches("MainMenu"));
  g.driver->frames(3);
  EXPECT_EQ(g.net->requests("index.php").size(), 2u);
  EXPECT_FALSE(Exchange::check_version);

  // Once one check succeeded, the menu does not ask again in this run.
  g.driver->advance(1.1);
  g.tap("settings_button");
  ASSERT_TRUE(g.reaches("Settings"));
  g.driver->advance(1.1);
  g.tap("back_button");
  ASSERT_TRUE(g.reaches("MainMenu"));
  g.driver->frames(3);
  // Still the failed request and the answered one: the third opening of the menu sent none.
  EXPECT_EQ(g.net->requests("index.php").size(), 2u);
}

// The dialog's body follows the device's language (LC_ALL, then LC_MESSAGES, then LANG),
// not the language chosen in the game.
TEST(MainMenuVersionCheck, DialogLanguageFollowsTheDevice) {
  struct Lang {
    const char *lc_all, *lc_messages, *lang;
    bool italian;
  };
  // A null entry is a variable left unset. The second row has Italian only in LANG and gets the
  // English body, because LC_ALL comes first; in the sixth, it_CH in LC_MESSAGES beats en_US in
  // LANG, and the region does not matter. With nothing set the body is English.
  const Lang langs[] = {
      {"it_IT.UTF-8", nullptr, nullptr, true},  {"en_GB.UTF-8", nullptr, "it_IT.UTF-8", false},
      {"de_DE.UTF-8", nullptr, nullptr, false}, {"es_ES", nullptr, nullptr, false},
      {"fr_FR.UTF-8", nullptr, nullptr, false}, {nullptr, "it_CH.UTF-8", "en_US.UTF-8", true},
      {nullptr, nullptr, "it_IT.UTF-8", true},  {nullptr, nullptr, "en_US.UTF-8", false},
      {nullptr, nullptr, nullptr, false},
  };
  for (const Lang& l : langs) {
    SCOPED_TRACE(std::string(l.lc_all ? l.lc_all : "-") + " " +
                 (l.lc_messages ? l.lc_messages : "-") + " " + (l.lang ? l.lang : "-"));
    // All three are given in each round, so the locale of the machine running the test cannot
    // decide, and they are in place before the Game exists.
    menu_test::ScopedEnv e1("LC_ALL", l.lc_all), e2("LC_MESSAGES", l.lc_messages),
        e3("LANG", l.lang);
    Game g(/*scripted=*/true);
    g.net->on("index.php").reply(reply("1.1", "1"));
    // Has to follow the Game's construction, which resets the exchange state.
    Exchange::lang = l.italian ? "en" : "it";  // the game's own language does not matter
    Exchange::language = &Exchange::language_it;
    g.open("MainMenu");
    g.driver->frames(3);
    ASSERT_TRUE(g.visible("update_container"));
    EXPECT_EQ(g.visible("update_it"), l.italian);
    EXPECT_EQ(g.visible("update_en"), !l.italian);
    // Mandatory: the not-now button of the shown body is gone, a note says why, the
    // download button stays.
    EXPECT_FALSE(g.visible(l.italian ? "not_download_it" : "not_download_en"));
    EXPECT_TRUE(g.visible(l.italian ? "update_required_it" : "update_required_en"));
    EXPECT_TRUE(g.visible(l.italian ? "download_it" : "download_en"));
  }
}

// Every text of the dialog is in the device's language, for each of the five; the Italian
// body speaks Italian, the other body any of the other four (English for the rest).
TEST(MainMenuVersionCheck, DialogTextsAreInTheDevicesLanguage) {
  struct Case {
    const char* locale;
    const char* code;
    // Written out here, while the other texts are looked up in ui_table: a table filled with the
    // wrong language would fail on the title.
    const char* title;
    bool mandatory;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "de", "Update verfügbar", false},
      {"fr_CA.UTF-8", "fr", "Mise à jour disponible", true},
      {"es_MX", "es", "Actualización disponible", false},
      {"it_IT.UTF-8", "it", "Aggiornamento disponibile", true},
      {"en_GB.UTF-8", "en", "Update available", false},
      {"nl_NL.UTF-8", "en", "Update available", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    menu_test::ScopedEnv e1("LC_ALL", c.locale);
    Game g(/*scripted=*/true);
    g.net->on("index.php").reply(reply("1.1", c.mandatory ? "1" : "0"));
    Exchange::lang = "en";  // the game's own language does not matter
    Exchange::language = &Exchange::language_en;
    g.open("MainMenu");
    g.driver->frames(3);
    ASSERT_TRUE(g.visible("update_container"));
    // There are two bodies for five languages, so the suffix names the body and not the language:
    // for de_DE the German title is read from update_title_en. The Dutch row expects the English
    // texts in that same body.
    const std::string body = std::string(c.code) == "it" ? "_it" : "_en";
    const state::TextTable& table = state::ui_table(c.code);
    const auto slot = [&](int k) { return table[static_cast<std::size_t>(k)]; };
    EXPECT_EQ(g.label("update_title" + body), c.title);
    EXPECT_EQ(g.label("update_text" + body), slot(state::kTextUpdateBody));
    EXPECT_EQ(g.label("download" + body), slot(state::kTextUpdateButton));
    // A mandatory update shows the note, an optional one the not-now button, so only the text on
    // display is compared.
    if (c.mandatory) {
      EXPECT_TRUE(g.visible("update_required" + body));
      EXPECT_EQ(g.label("update_required" + body), slot(state::kTextUpdateRequired));
    } else {
      EXPECT_TRUE(g.visible("not_download" + body));
      EXPECT_EQ(g.label("not_download" + body), slot(state::kTextUpdateNotNow));
    }
  }
}

TEST(MainMenuVersionCheck, OptionalUpdateOpensTheStoreAndCanBeDismissed) {
  menu_test::ScopedEnv env("LC_ALL", "en_US.UTF-8");
  Game g(/*scripted=*/true);
  g.net->on("index.php").reply(reply("1.1"));
  g.open_settled("MainMenu");
  ASSERT_TRUE(g.visible("update_container"));
  ASSERT_TRUE(g.visible("not_download_en"));
  EXPECT_FALSE(g.visible("update_required_en"));

  // The dialog covers the menu: its buttons take no clicks while it is open.
  auto covered = g.driver->tap("levels_button");
  // The driver's own tap is used here, because Game::tap() asserts that the click lands and this
  // one must be refused.
  EXPECT_FALSE(covered);

  const std::string store = state::Config::current().store_url;
  ASSERT_FALSE(store.empty());
  g.tap("download_en");
  EXPECT_TRUE(engine::LogSinks::contains("open url: " + store));
  EXPECT_TRUE(g.visible("update_container"));  // the dialog stays open
  // One click so far: the refused tap on the menu button made no sound.
  EXPECT_EQ(g.clicks(), 1);

  g.tap("not_download_en");
  EXPECT_FALSE(g.visible("update_container"));
  EXPECT_EQ(g.clicks(), 2);
  g.tap("levels_button");
  EXPECT_TRUE(g.reaches("Levels"));
}

}  // namespace
