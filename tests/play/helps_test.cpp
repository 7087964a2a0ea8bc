// The three helps with their dialog, prices, refunds on a failed save, and the video offer.
#include "level_fixture.h"
#include "state/language.h"

namespace {

using level_test::LevelScene;
using state::Exchange;

// Buys and declines helps on one level and checks the balance, the help counters and the screen at
// each stage of a purchase. Starting values go into the shared static Exchange before the level
// opens, as do network rules that must win over the fixture's defaults; save_rule can be changed
// only afterwards, because open() is what sets it. offer() opens a help's dialog and tells whether
// it can be paid, and a tap on "apply_help" then starts the purchase. The frames run next let the
// scripted answer arrive, so checks before them see the pending state and checks after them see
// the outcome.
constexpr int L = level_test::kSchalke;

class Helps : public LevelScene {
 protected:
  // Opens the dialog of `help` and reports whether its confirm button can pay.
  bool offer(const std::string& help) {
    tap(help);
    EXPECT_TRUE(driver->expect_visible("dialog"));
    // The balance is white while the dialog is open and goes back to its dark colour on closing.
    // The dialog is left open on return, so the caller can press either button.
    EXPECT_EQ(obj("total_coins")->text->color, (engine::Color{255, 255, 255, 255}));
    // Both conditions must hold: a fully opaque button without a handler counts as unable to pay,
    // and so does a dimmed one that still has a handler.
    return obj("apply_help")->image->color.a == 255 && !obj("apply_help")->button->handlers.empty();
  }
};

struct PriceCase {
  std::string help;
  // Values for Exchange::level_helps: index 0 is 1 once the nation is bought, index 1 counts down
  // from 3 to 1 as better crests are bought, and index 2 counts the letters bought.
  std::array<int, 3> helps_before;
  int price;
  std::string question;
};

class HelpPrices : public Helps, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(HelpPrices, ExactPricePaysOneCoinLessIsDimmed) {
  const PriceCase& c = GetParam();
  Exchange::level_helps[L] = c.helps_before;
  Exchange::coins = c.price - 1;
  open_loaded(L);
  EXPECT_FALSE(offer(c.help));
  EXPECT_EQ(text("dialog_message"), c.question);
  EXPECT_EQ(text("coins"), std::to_string(c.price));
  EXPECT_EQ(obj("apply_help")->child("coin_image")->image->color.a, 150);
  // press() is used because tap() asserts that something takes the click, which a dimmed button
  // need not do.
  press("apply_help");
  EXPECT_TRUE(driver->expect_visible("dialog"));  // does nothing
  EXPECT_EQ(Exchange::coins, c.price - 1);
  tap("no_help");
  EXPECT_TRUE(driver->expect_hidden("dialog"));
  EXPECT_EQ(obj("total_coins")->text->color, (engine::Color{40, 74, 66, 255}));

  // The balance changes without reopening the level, so the second offer() passes only if
  // affordability is worked out again when the dialog opens.
  Exchange::coins = c.price;
  EXPECT_TRUE(offer(c.help));
  EXPECT_EQ(text("no_message"), "No, thanks");
}

INSTANTIATE_TEST_SUITE_P(
    AllHelps, HelpPrices,
    ::testing::Values(
        PriceCase{"help1", {0, 3, 0}, 350, "Are you sure you want to know the team nationality?"},
        PriceCase{"help2", {0, 3, 0}, 50, "Do you want to improve the team logo quality?"},
        PriceCase{"help2", {0, 2, 0}, 100, "Do you want to improve the team logo quality?"},
        PriceCase{"help3", {0, 3, 0}, 50, "Do you want to add a letter to the solution?"},
        PriceCase{"help3", {0, 3, 2}, 150, "Do you want to add a letter to the solution?"}));

TEST_F(Helps, NationHelpShowsTheFlagAfterItsSave) {
  Exchange::coins = 400;
  open_loaded(L);
  ASSERT_TRUE(offer("help1"));
  // Two presses reach the handler before the dialog closes: the help applies once.
  const auto handlers = obj("apply_help")->button->handlers;
  // handlers is a copy of the button's list, so the second call below stays valid even if the
  // first one changes the button. The size check protects the index.
  ASSERT_EQ(handlers.size(), 1u);
  handlers[0]();
  handlers[0]();
  EXPECT_TRUE(driver->expect_log("case 1: 1"));
  // 400 - 350 = 50: the price is taken once, and before any frame has run. The flag is checked
  // only after the frames that bring the save's answer.
  EXPECT_EQ(Exchange::coins, 50);
  EXPECT_EQ(Exchange::level_helps[L][0], 1);
  driver->frames(4);
  EXPECT_EQ(text("total_coins"), "50");
  EXPECT_NE(obj("help1")->child("Image")->image->sprite->name.find("flags/deu"), std::string::npos);
  EXPECT_TRUE(driver->expect_visible("level"));
  EXPECT_EQ(obj("back_levels")->scale.x, 0.2f);
  tap("help1");  // bought: ignored
  EXPECT_TRUE(driver->expect_hidden("dialog"));
}

// A used-up help looks used (greyed face, a tick where its price was) and a tap on it says
// why it does nothing, in the player's language, for a while; a help still to buy shows
// neither.
struct UsedCase {
  const char* help;
  std::array<int, 3> helps;
  const char* code;
  const char* message;
};

class UsedHelps : public Helps, public ::testing::WithParamInterface<UsedCase> {};

TEST_P(UsedHelps, LookUsedAndSayWhyOnTap) {
  const UsedCase& c = GetParam();
  Exchange::level_helps[L] = c.helps;
  Exchange::language = state::language_for(c.code);
  // Enough for any help, so a missing dialog cannot be put down to a lack of coins.
  Exchange::coins = 1000;
  open_loaded(L);
  const std::string help = c.help;
  const std::string other = help == "help1" ? "help2" : "help1";
  // True only when both helps are used up, and since the tested one is used in each case, that
  // tells whether the other is too. {1, 3, 0} gives false because a crest value of 3 can still be
  // improved; {1, 1, 0} gives true.
  const bool other_used = c.helps[0] != 0 && c.helps[1] <= 1;
  EXPECT_TRUE(driver->expect_visible(help + "_used"));
  EXPECT_TRUE(driver->expect_hidden(help + "_price"));
  EXPECT_LT(obj(help)->image->color.r, 255);
  EXPECT_EQ(obj(other + "_used")->visible(), other_used);
  // The object itself must not exist, as letters have no used state; the checks above look at the
  // visibility of objects that do exist.
  EXPECT_FALSE(obj("help3_used"));
  EXPECT_EQ(obj("help3")->image->color, (engine::Color{255, 255, 255, 255}));
  EXPECT_TRUE(driver->expect_hidden("help_used_message"));

  tap(help);
  EXPECT_TRUE(driver->expect_hidden("dialog"));
  EXPECT_TRUE(driver->expect_visible("help_used_message"));
  EXPECT_EQ(text("help_used_message"), c.message);
  EXPECT_EQ(Exchange::coins, 1000);
  // The second tap comes 2 seconds after the first. The message must still be up a second later,
  // about 3 seconds after the first tap, yet be gone 3 seconds after the second, which works only
  // if the second tap restarts its time.
  driver->advance(2.0);
  tap(help);  // a second tap keeps the message up for its own time
  driver->advance(1.0);
  EXPECT_TRUE(driver->expect_visible("help_used_message"));
  driver->advance(2.0);
  EXPECT_TRUE(driver->expect_hidden("help_used_message"));
  // The help still to buy opens its dialog as before.
  tap("help3");
  EXPECT_TRUE(driver->expect_visible("dialog"));
}

INSTANTIATE_TEST_SUITE_P(
    NationAndCrest, UsedHelps,
    ::testing::Values(UsedCase{"help1", {1, 3, 0}, "en", "The nation is already shown"},
                      UsedCase{"help2", {0, 1, 0}, "en", "The logo is already at its best quality"},
                      UsedCase{"help1", {1, 1, 0}, "de", "Das Land wird bereits angezeigt"},
                      UsedCase{"help2", {1, 1, 0}, "fr", "Le logo est déjà en qualité maximale"}));

// A help still to buy has its price and no tick; buying the nation turns it into a used one.
TEST_F(Helps, BuyingTheNationMarksItUsed) {
  Exchange::coins = 400;
  open_loaded(L);
  EXPECT_TRUE(driver->expect_hidden("help1_used"));
  EXPECT_TRUE(driver->expect_hidden("help2_used"));
  EXPECT_TRUE(driver->expect_visible("help1_price"));
  EXPECT_EQ(obj("help1")->image->color, (engine::Color{255, 255, 255, 255}));
  ASSERT_TRUE(offer("help1"));
  tap("apply_help");
  driver->frames(4);
  EXPECT_TRUE(driver->expect_visible("help1_used"));
  EXPECT_TRUE(driver->expect_hidden("help1_price"));
  tap("help1");
  EXPECT_EQ(text("help_used_message"), "The nation is already shown");
}

TEST_F(Helps, FailedNationSaveRefundsAndAllowsBuyingAgain) {
  // Added before the level opens so that it is matched ahead of the default save rule. once()
  // limits the failure to a single save and leaves later ones to the default.
  net->on("index.php").reply(R"({"error":"1"})").once();
  Exchange::coins = 400;
  open_loaded(L);
  ASSERT_TRUE(offer("help1"));
  tap("apply_help");
  driver->frames(4);
  // The balance went from 400 to 50 on the press and is back at 400, with the nation counter back
  // at 0. Without that counter reset the help would count as bought and the last offer() could not
  // open its dialog.
  EXPECT_EQ(Exchange::coins, 400);
  EXPECT_EQ(Exchange::level_helps[L][0], 0);
  EXPECT_EQ(text("loading_text"), "An error occurred\nsaving data");
  tap("proceed_button");
  EXPECT_TRUE(driver->expect_visible("level"));
  EXPECT_TRUE(driver->expect_hidden("proceed_button"));
  EXPECT_TRUE(offer("help1"));
}

TEST_F(Helps, BetterCrestIsPaidOnlyWhenItArrives) {
  auto& crest = net->on("image-downloader").reply(level_test::png_bytes(16, 16));
  open_loaded(L);
  // Held only once the level is shown, so the level's own crest gets through and just the help's
  // download waits.
  crest.hold();
  ASSERT_TRUE(offer("help2"));
  tap("apply_help");
  EXPECT_TRUE(driver->expect_log("case 2: 2"));
  // The counter drops from 3 to 2 on the press, while the 50 coins are taken only when the image
  // arrives. A failure in between therefore has a counter to restore but no coins.
  EXPECT_EQ(Exchange::level_helps[L][1], 2);
  EXPECT_EQ(Exchange::coins, 50);  // not yet
  EXPECT_TRUE(driver->expect_visible("loading"));
  EXPECT_TRUE(driver->expect_hidden("back_levels"));
  EXPECT_EQ(text("loading_text"), "Image loading in progress");
  crest.release();
  driver->frames(2);
  EXPECT_EQ(Exchange::coins, 0);
  driver->frames(4);
  EXPECT_EQ(obj("logo")->image->sprite->width, 16);
  EXPECT_TRUE(driver->expect_visible("level"));
  // The value sent with the last crest request matches the lowered counter.
  EXPECT_EQ(net->requests("image-downloader").back()->fields[0].second, "2");
}

TEST_F(Helps, SecondBetterCrestDimsTheButton) {
  Exchange::level_helps[L][1] = 2;
  Exchange::coins = 100;
  open_loaded(L);
  ASSERT_TRUE(offer("help2"));
  tap("apply_help");
  driver->frames(6);
  // The second step costs 100 and takes the counter from 2 to 1, its last value: from there the
  // help is dimmed and a tap opens no dialog.
  EXPECT_EQ(Exchange::level_helps[L][1], 1);
  EXPECT_EQ(obj("help2")->child("Image")->image->color.a, 80);
  tap("help2");
  EXPECT_TRUE(driver->expect_hidden("dialog"));
}

TEST_F(Helps, FailedBetterCrestSaveKeepsTheOldCrestAndRefunds) {
  open_loaded(L);
  auto old = obj("logo")->image->sprite;
  // Only saves made from here on fail; the crest download still succeeds, so the price has been
  // taken by the time the save is refused.
  save_rule->reply(R"({"error":"2"})");
  ASSERT_TRUE(offer("help2"));
  tap("apply_help");
  driver->frames(6);
  EXPECT_EQ(Exchange::coins, 50);
  EXPECT_EQ(Exchange::level_helps[L][1], 3);
  // Compares the sprite itself, because the old and the new crest are served from the same default
  // PNG and their size could not tell them apart.
  EXPECT_EQ(obj("logo")->image->sprite, old);
  EXPECT_EQ(game().tmp_texture, nullptr);
}

TEST_F(Helps, FailedBetterCrestDownloadGivesTheLevelBack) {
  // Rule order matters: two good answers first, then status 500 for later requests, both ahead of
  // the default PNG rule that open() adds.
  net->on("image-downloader").reply(level_test::png_bytes()).times(2);
  net->on("image-downloader").status(500);
  open_loaded(L);
  ASSERT_TRUE(offer("help2"));
  tap("apply_help");
  driver->frames(4);
  EXPECT_EQ(Exchange::coins, 50);
  EXPECT_EQ(Exchange::level_helps[L][1], 3);
  EXPECT_TRUE(driver->expect_visible("level"));
  EXPECT_TRUE(driver->expect_visible("back_levels"));
  EXPECT_TRUE(offer("help2"));
}

TEST_F(Helps, AddLetterShowsItsLetterAfterTheSaveAndCostsMoreEachTime) {
  // Exactly the cost of three letters. The price is 50 times one more than the letters already
  // bought, so 50, 100 and 150, and the balance runs 300, 250, 150, 0.
  Exchange::coins = 300;
  open_loaded(L);
  for (int n = 1; n <= 3; ++n) {
    ASSERT_TRUE(offer("help3"));
    tap("apply_help");
    EXPECT_TRUE(driver->expect_log("case 3: 3"));
    // Read before the frames run: the row is kept here only while the save is pending and goes
    // back to -1 afterwards.
    const int row = game().pos_newLetter;
    ASSERT_GE(row, 0);
    const std::string name = game().solution[static_cast<std::size_t>(row)][play::kName];
    EXPECT_EQ(text(name), "_");  // shown when the save has succeeded
    driver->frames(4);
    // Rows count from 0 along the answer, so row 0 expects "S" and row 6 expects "E".
    EXPECT_EQ(text(name), std::string(1, "SCHALKE"[row]));
    EXPECT_EQ(game().pos_newLetter, -1);
    EXPECT_EQ(Exchange::level_helps[L][2], n);
  }
  EXPECT_EQ(Exchange::coins, 300 - 50 - 100 - 150);
  EXPECT_EQ(text("total_coins"), "0");
}

TEST_F(Helps, AddLetterOnAFullWrongBoardFixesAWrongRow) {
  open_loaded(L);
  type("schalkx");  // only the last row is wrong
  driver->frames(40);
  // No row is empty now, so the help has to replace a wrong letter: the "x" in row 6 becomes "e"
  // and completes the answer.
  ASSERT_TRUE(offer("help3"));
  tap("apply_help");
  // The help made the answer right: completion, no shake.
  EXPECT_TRUE(driver->expect_log("level completed: True"));
  EXPECT_EQ(Exchange::level_status[L], state::kSolved);
  EXPECT_EQ(obj("sol1")->child("Text")->offset_min.x, 0);
}

TEST_F(Helps, FailedAddLetterSaveRefundsAndRestoresTheRow) {
  open_loaded(L);
  type("q");  // row 0 holds a wrong typed letter, the others are empty
  driver->frames(3);
  // A connection failure rather than an answer with an error code; both must end in a refund.
  save_rule->fail("Couldn't connect to server");
  // Copied after typing and before the purchase, so a correct restore brings back the wrong "q"
  // and not an empty row. Comparing the whole grid works whichever row the help picked.
  const auto grid = game().solution;
  const auto saved = Exchange::level_text[L];
  ASSERT_TRUE(offer("help3"));
  tap("apply_help");
  const int row = game().pos_newLetter;
  ASSERT_GE(row, 0);
  ASSERT_LE(row, 6);
  driver->frames(4);
  EXPECT_TRUE(driver->expect_log("error: Couldn't connect to server"));
  EXPECT_EQ(Exchange::coins, 50);
  EXPECT_EQ(Exchange::level_helps[L][2], 0);
  EXPECT_EQ(game().solution, grid);
  EXPECT_EQ(Exchange::level_text[L], saved);
  // Boxes count from 1 and rows from 0, so row 0 is shown in "sol1".
  EXPECT_EQ(box(1), "Q");
  EXPECT_EQ(game().pos_newLetter, -1);
}

TEST_F(Helps, VideoOfferOpensRequestsAndCloses) {
  open_loaded(L);
  EXPECT_EQ(text("video_message"), "Watch a video and earn 20 coins");
  EXPECT_EQ(text("no_video_message"), "No, thanks");
  tap("video");
  EXPECT_TRUE(driver->expect_visible("video_dialog"));
  tap("no_video");
  EXPECT_TRUE(driver->expect_hidden("video_dialog"));
  EXPECT_FALSE(state::AdsScript::loadRewardedVideo);
  tap("video");
  tap("see_video");
  EXPECT_TRUE(driver->expect_hidden("video_dialog"));
  // The scene runs without its ads controller here, so the request stays set and can be read.
  // Declining the offer earlier left it unset.
  EXPECT_TRUE(state::AdsScript::loadRewardedVideo);
  EXPECT_EQ(game().savingAction, 7);
  EXPECT_EQ(obj("total_coins")->text->color, (engine::Color{40, 74, 66, 255}));
}

}  // namespace
