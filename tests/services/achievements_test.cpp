// The achievement checker: thresholds and report order, one check per frame, outcomes in
// the log, the games-service record in the data directory, and the list overlay.
#include <ostream>

#include "services_fixture.h"
#include "state/language.h"

namespace {

using services_test::ServicesTest;
using state::Exchange;

// Adds to the shared fixture a way to trigger a check and to see what it did. Outcomes are read
// from two places only: the captured log lines and the record file in the data directory.
class AchievementsTest : public ServicesTest {
 protected:
  // Reads google_achievements rather than achievements_id, so it still gives an identifier after a
  // test has cleared achievements_id.
  const std::string& id(int slot) const {
    return Exchange::google_achievements[static_cast<std::size_t>(slot)];
  }
  // The slots of the "unlocked successfully" lines logged so far, in order.
  std::vector<int> reported() const {
    // Each log line is compared whole with every slot's success line. A slot reported twice
    // appears twice, so a repeated report makes an expected list such as {12} fail.
    std::vector<int> slots;
    for (const auto& line : engine::LogSinks::captured())
      for (int k = 0; k < state::kAchievements; ++k)
        if (line == "achievement " + id(k) + " unlocked successfully") slots.push_back(k);
    return slots;
  }
  // Raises the flag and lets the check run and its answers arrive.
  std::vector<int> check() {
    // Lines from an earlier check must go first, or reported() would return them together with the
    // new ones.
    engine::LogSinks::clear();
    state::Achievements::checkAchievements = true;
    // The first frame runs the check and sends the reports; the answers arrive with the second.
    driver->frames(2);
    return reported();
  }
  // Overwrites only the first n levels and leaves the rest as they were, so going from a high
  // count to a lower one needs a reset of level_status first. n must not exceed the size of
  // level_status.
  static void solve(int n, int status = state::kSolved) {
    for (int i = 0; i < n; ++i) Exchange::level_status[static_cast<std::size_t>(i)] = status;
  }
  std::vector<std::string> stored() const {
    // A missing file leaves the stream failed, so the loop doesn't run and the result is empty.
    // Tests rely on that to show that nothing was stored.
    std::ifstream in(dir / "data" / "games_achievements");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

TEST_F(AchievementsTest, ThresholdsReportEveryReachedSlotHighestFirst) {
  struct Case {
    int total_coins, videos, solved, status3;
    std::vector<int> slots;
  };
  // The rows sit on both sides of the limits. Level slots come one per 50 solved levels: 399 gives
  // seven slots, 6 down to 0, and 400 adds slot 7. With coins, 4999 stops at slot 14 while 7500
  // reaches 16.
  const Case cases[] = {
      {7500, 0, 0, 0, {16, 15, 14, 13, 12}},
      {4999, 0, 0, 0, {14, 13, 12}},
      {499, 0, 0, 0, {}},
      {50, 1, 0, 0, {8}},
      {50, 25, 0, 0, {10, 9, 8}},
      {50, 50, 0, 0, {11, 10, 9, 8}},
      {50, 0, 49, 0, {}},
      {50, 0, 50, 0, {0}},
      {50, 0, 399, 0, {6, 5, 4, 3, 2, 1, 0}},
      {50, 0, 400, 0, {7, 6, 5, 4, 3, 2, 1, 0}},
      {50, 0, 0, 60, {}},  // status 3 shows like solved but does not count
      {50, 0, 49, 1, {}},
      {1000, 10, 100, 0, {13, 12, 9, 8, 1, 0}},  // coins, then videos, then levels
  };
  open("AchievementsHost");
  // One scene serves all rows, so each row sets every input again. Slots unlocked by an earlier
  // row are still expected when a later row reaches them, because a check reports them again.
  for (const auto& c : cases) {
    Exchange::total_coins = c.total_coins;
    Exchange::videoads_counter = c.videos;
    // Without this reset the 400 levels solved for one row would still count in the next, which
    // expects none.
    Exchange::level_status = state::initial_level_status();
    solve(c.solved);
    // Status 3 goes on the levels right after the solved ones. In the row with 49 solved and one
    // of status 3, index 49 holds the 3, and slot 0 must stay unreported although 50 levels look
    // finished.
    for (int i = 0; i < c.status3; ++i)
      Exchange::level_status[static_cast<std::size_t>(c.solved + i)] = 3;
    EXPECT_EQ(check(), c.slots) << "coins " << c.total_coins << " videos " << c.videos << " solved "
                                << c.solved << " status3 " << c.status3;
  }
}

TEST_F(AchievementsTest, OneCheckPerFrameHoweverOftenTheFlagWasRaised) {
  Exchange::total_coins = 500;
  open("AchievementsHost");
  state::Achievements::checkAchievements = true;
  state::Achievements::checkAchievements = true;
  // A single frame has to consume the flag. The three frames after it bring the answer and would
  // also expose a second check, which would turn {12} into {12, 12}.
  driver->frames(1);
  EXPECT_FALSE(state::Achievements::checkAchievements);
  driver->frames(3);
  EXPECT_EQ(reported(), std::vector<int>{12});
  EXPECT_EQ(check(), std::vector<int>{12});  // every check reports again
}

TEST_F(AchievementsTest, AnAchievementIsStoredOnceAndSurvivesARestart) {
  Exchange::total_coins = 1000;
  open("AchievementsHost");
  check();
  // The second check reports the same two slots again, which would show up as duplicate lines if
  // the record were simply appended to.
  check();
  EXPECT_EQ(stored(), (std::vector<std::string>{id(12), id(13)}));  // sorted, each once
  // The mask keeps just the read, write and execute bits, so the comparison means exactly owner
  // read and write, with nothing for group or others.
  EXPECT_EQ(std::filesystem::status(dir / "data" / "games_achievements").permissions() &
                std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // A second service built over the same data directory stands for the restart: it can know the
  // slots only from the file. Slot 14, which 1000 coins do not reach, shows that it doesn't answer
  // yes to everything.
  auto restarted = make_games_service();
  EXPECT_TRUE(restarted->achievement_unlocked(id(12)));
  EXPECT_TRUE(restarted->achievement_unlocked(id(13)));
  EXPECT_FALSE(restarted->achievement_unlocked(id(14)));
}

struct FailedReport {
  const char* name;
  bool signed_in;
  std::string id;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// FailedReport. It keeps failure output down to the case name.
void PrintTo(const FailedReport& c, std::ostream* os) {
  *os << c.name;
}

class AchievementsFailedReport : public AchievementsTest,
                                 public ::testing::WithParamInterface<FailedReport> {};

TEST_P(AchievementsFailedReport, IsLoggedAndNotStored) {
  const FailedReport& c = GetParam();
  if (!c.signed_in) {
    // The new service has not been signed in. It has to be activated before the scene opens, so
    // that the report goes to it and not to the fixture's own service.
    games = make_games_service();
    services::GamesService::Activate(games);
  }
  open("AchievementsHost");
  // Calling the behaviour directly skips the thresholds, which is the way to send an identifier
  // that belongs to no slot.
  app->scene()->behaviour<services::Achievements>()->UnlockAchievement(c.id);
  driver->frames(2);
  EXPECT_TRUE(driver->expect_log("error unlocking achievement " + c.id));
  EXPECT_FALSE(games->achievement_unlocked(c.id));
  EXPECT_TRUE(stored().empty());
}

INSTANTIATE_TEST_SUITE_P(Reports, AchievementsFailedReport,
                         ::testing::Values(FailedReport{"not_signed_in", false,
                                                        Exchange::google_achievements[12]},
                                           FailedReport{"unknown_id", true, "CgkNotOurs00000000"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AchievementsTest, ABrokenRecordLosesOnlyItsBrokenLines) {
  std::filesystem::create_directories(dir / "data");
  // Good and bad lines alternate: id(3) ends in a carriage return, then come invalid bytes, a
  // path, an empty line and 5000 characters, and id(9) must still be found after them. Binary mode
  // keeps the bytes as written, and the temporary stream closes at the end of the statement,
  // before the service reads the file.
  std::ofstream(dir / "data" / "games_achievements", std::ios::binary)
      << id(3) << "\r\n\xff\xfe garbage\n../../etc/passwd\n\n"
      << std::string(5000, 'x') << "\n"
      << id(9) << "\n"
      << std::string(1 << 20, 'y') << "\n"  // an oversized file: only its head is read
      << id(10) << "\n";
  auto g = make_games_service();
  EXPECT_TRUE(g->achievement_unlocked(id(3)));
  EXPECT_TRUE(g->achievement_unlocked(id(9)));
  EXPECT_FALSE(g->achievement_unlocked("../../etc/passwd"));
  // A line of 1048576 characters lies before id(10), so this valid identifier falls outside the
  // part that is read.
  EXPECT_FALSE(g->achievement_unlocked(id(10)));
}

TEST_F(AchievementsTest, ACheckBeforeTheIdentifiersAreSetReportsNothing) {
  Exchange::achievements_id.clear();
  // 600 coins reach slot 12, so the empty report comes from the missing identifier and not from a
  // threshold.
  Exchange::total_coins = 600;
  open("AchievementsHost");
  EXPECT_TRUE(check().empty());
  EXPECT_TRUE(driver->expect_log("achievement slot 12 has no identifier"));
  EXPECT_TRUE(stored().empty());
}

TEST_F(AchievementsTest, AnAnswerArrivingAfterTheSceneClosedIsNotLogged) {
  Exchange::total_coins = 600;
  open("AchievementsHost");
  state::Achievements::checkAchievements = true;
  driver->frames(1);  // reported; the answer comes with the next frame
  std::string error;
  // Opening the scene again closes the one that sent the report while its answer is still on the
  // way.
  ASSERT_TRUE(app->open("AchievementsHost", &error)) << error;
  driver->frames(2);
  EXPECT_TRUE(reported().empty());
  EXPECT_TRUE(games->achievement_unlocked(id(12)));  // the service took the report
}

// The list speaks the player's language: its title, every achievement's name, each state,
// the count and the close button.
TEST_F(AchievementsTest, TheListIsInThePlayersLanguage) {
  struct Case {
    const char* code;
    const char* title;
    const char* first;   // row 0
    const char* one;     // row 8
    const char* videos;  // row 9
    const char* coins;   // row 16
    const char* count;   // 2 unlocked
    const char* unlocked;
    const char* locked;
    const char* close;
  };
  const Case cases[] = {
      {"it", "Obiettivi", "Raggiungi il livello 50", "Guarda 1 video", "Guarda 10 video",
       "Raccogli 7500 monete", "2 di 17 sbloccati", "Sbloccato", "Bloccato", "Chiudi"},
      {"es", "Logros", "Llega al nivel 50", "Mira 1 video", "Mira 10 videos", "Reúne 7500 monedas",
       "2 de 17 desbloqueados", "Desbloqueado", "Bloqueado", "Cerrar"},
      {"fr", "Réalisations", "Atteignez le niveau 50", "Regardez 1 vidéo", "Regardez 10 vidéos",
       "Accumulez 7500 pièces", "2 sur 17 débloqués", "Débloqué", "Verrouillé", "Fermer"},
      {"de", "Erfolge", "Erreichen Sie Level 50", "Sehen Sie sich 1 Video an",
       "Sehen Sie sich 10 Videos an", "Sammeln Sie 7500 Münzen", "2 von 17 freigeschaltet",
       "Freigeschaltet", "Gesperrt", "Schließen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // 50 solved levels unlock slot 0 and 600 coins unlock slot 12, which gives the 2 in each count
    // text. Row 1 needs 100 levels and so shows the locked state.
    solve(50);
    Exchange::total_coins = 600;
    Exchange::lang = c.code;
    // The language is set before the menu opens, because its texts are checked on a scene opened
    // anew for each case.
    Exchange::language = state::language_for(c.code);
    open("MainMenu");
    driver->advance(1.5);
    tap("achievements_button");
    driver->frames(1);
    ASSERT_TRUE(visible("achievement_list"));
    // Looks the row up at each call, since every pass of the loop opens another scene with its own
    // objects.
    const auto row = [&](int k, const char* child) {
      return obj("achievement_row_" + std::to_string(k))->child(child)->text->text;
    };
    EXPECT_EQ(text("achievement_list_title"), c.title);
    EXPECT_EQ(row(0, "title"), c.first);
    EXPECT_EQ(row(8, "title"), c.one);
    EXPECT_EQ(row(9, "title"), c.videos);
    EXPECT_EQ(row(16, "title"), c.coins);
    EXPECT_EQ(text("achievement_list_count"), c.count);
    EXPECT_EQ(row(0, "state"), c.unlocked);
    EXPECT_EQ(row(1, "state"), c.locked);
    EXPECT_EQ(obj("achievement_list_close")->child("text")->text->text, c.close);
    tap("achievement_list_close");
    driver->frames(1);
  }
}

TEST_F(AchievementsTest, TheMainMenuButtonChecksAndOpensTheListWithEachState) {
  solve(50);
  Exchange::total_coins = 600;
  open("MainMenu");
  driver->advance(1.5);  // the opening fade
  EXPECT_FALSE(visible("achievement_list"));
  tap("achievements_button");
  driver->frames(1);
  ASSERT_TRUE(visible("achievement_list"));
  EXPECT_EQ(text("achievement_list_count"), "2 of 17 unlocked");
  for (int k = 0; k < state::kAchievements; ++k) {
    engine::Object* row = obj("achievement_row_" + std::to_string(k));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->child("state")->text->text, k == 0 || k == 12 ? "Unlocked" : "Locked") << k;
    // This ties each row to the title of its own slot; the literal titles below also pin the
    // wording and the numbers.
    EXPECT_EQ(row->child("title")->text->text, services::AchievementList::title(k));
  }
  EXPECT_EQ(obj("achievement_row_8")->child("title")->text->text, "Watch 1 video ad");
  EXPECT_EQ(obj("achievement_row_16")->child("title")->text->text, "Collect 7500 coins");
  EXPECT_EQ(obj("achievement_row_7")->child("title")->text->text, "Reach level 400");
  // The list covers the menu until it is closed.
  EXPECT_FALSE(driver->tap("settings_button"));
  tap("achievement_list_close");
  driver->frames(1);
  EXPECT_FALSE(visible("achievement_list"));
  EXPECT_EQ(app->scene()->name(), "MainMenu");
}

TEST_F(AchievementsTest, TheListTellsAPlayerWhoIsNotSignedIn) {
  games = make_games_service();
  services::GamesService::Activate(games);
  open("AchievementsHost");
  services::Achievements::ShowAchievementsUI();
  driver->frames(1);
  EXPECT_TRUE(visible("achievement_list"));
  // Without a sign-in the count line carries this message in place of the number unlocked, and the
  // list opens all the same.
  EXPECT_EQ(text("achievement_list_count"), "Not signed in to the games service");
}

}  // namespace

TEST_F(AchievementsTest, TheBackKeyClosesTheListBeforeItAsksToQuitTheMenu) {
  open("MainMenu");
  driver->advance(1.5);
  tap("achievements_button");
  driver->frames(1);
  ASSERT_TRUE(visible("achievement_list"));
  driver->key("escape");
  // The second frame matters: if the menu handled the same key press one frame after the list
  // closed, the quit dialog would be visible by now.
  driver->frames(2);
  EXPECT_FALSE(visible("achievement_list"));
  EXPECT_FALSE(app->quit_requested()) << "the press that closed the list also quit the game";
  EXPECT_FALSE(visible("quit_dialog"));
  driver->key("escape");
  driver->frames(1);
  EXPECT_TRUE(visible("quit_dialog"));  // the menu asks before it closes
  EXPECT_FALSE(app->quit_requested());
}
