// The level scene's crest downloads against an image server that fails or sends what is not
// a usable image: a level whose crest does not arrive stays on its loading panel and can be
// left with a save; a better crest that does not arrive costs nothing and gives the level back.
#include "persist/json_handler.h"
#include "tests/faults/fault_game.h"

namespace faults {
namespace {

using state::Exchange;

constexpr int L = kSchalke;

class CrestLoad : public FaultGame {
 protected:
  // The load-failed stage: "100%" on the loading panel, the level never shown.
  void expect_load_failed() {
    ASSERT_TRUE(until([&] { return !game().loading_level; }));
    EXPECT_EQ(game().image_loaded, -1);
    driver->advance(1.0);
    EXPECT_EQ(text("loading_progress"), "100%");
    EXPECT_EQ(text("loading_text"), "Loading the current level");
    EXPECT_TRUE(visible("loading"));
    EXPECT_FALSE(visible("level"));
    EXPECT_FALSE(visible("a"));
  }
};

class CrestFaults : public CrestLoad, public ::testing::WithParamInterface<Fault> {
 protected:
  Fault fault() const { return GetParam(); }
};

TEST_P(CrestFaults, ALevelWithoutItsCrestStaysOnTheLoadingPanelAndCanBeLeft) {
  Exchange::coins = Exchange::total_coins = 120;  // earned since the last good save
  images->arm(fault());
  open_level(L);
  expect_load_failed();
  EXPECT_EQ(data->requests(), 0);

  // Back saves with code 4 and leaves once the save has succeeded.
  tap("back_levels");
  ASSERT_TRUE(reaches("Levels"));
  EXPECT_EQ(data->requests(), 1);
  EXPECT_EQ(as_int(record()["coins"]), 120);
}

TEST_P(CrestFaults, ABetterCrestThatDoesNotArriveCostsNothing) {
  Exchange::coins = Exchange::total_coins = 400;
  open_level(L);
  ASSERT_TRUE(loaded());
  ASSERT_EQ(logo_width(), 11);
  images->arm(fault());
  tap("help2");
  tap("apply_help");
  EXPECT_TRUE(visible("loading"));
  EXPECT_EQ(text("loading_text"), "Image loading in progress");
  EXPECT_FALSE(visible("back_levels"));

  // The level comes back as it was: same crest, same price, the help still for sale.
  ASSERT_TRUE(until([&] { return visible("level"); }));
  EXPECT_FALSE(visible("loading"));
  EXPECT_FLOAT_EQ(scale("back_levels"), 0.2f);
  EXPECT_EQ(Exchange::coins, 400);
  EXPECT_EQ(Exchange::level_helps[L][1], 3);
  EXPECT_EQ(logo_width(), 11);
  EXPECT_EQ(obj("help2")->child("Image")->image->color.a, 255);
  EXPECT_EQ(data->requests(), 0);

  // Playable: a letter saves, and the help works once the image server does.
  images->disarm();
  tap("s");
  ASSERT_TRUE(settled());
  auto rec = record();
  EXPECT_EQ(as_int(rec["coins"]), 400);
  EXPECT_EQ(as_int(rec["level_helps"][L][1]), 3);
  EXPECT_EQ(rec["level_text"][L].get<std::string>().substr(0, 2), "S!");
  tap("help2");
  tap("apply_help");
  ASSERT_TRUE(until([&] { return Exchange::coins == 350; }));
  ASSERT_TRUE(settled());
  EXPECT_EQ(logo_width(), 10);
  rec = record();
  EXPECT_EQ(as_int(rec["coins"]), 350);
  EXPECT_EQ(as_int(rec["level_helps"][L][1]), 2);
}

INSTANTIATE_TEST_SUITE_P(ImageServer, CrestFaults,
                         ::testing::Values(Fault::Refused, Fault::Http500, Fault::Stall,
                                           Fault::CloseMidBody, Fault::CorruptImage,
                                           Fault::HugeImage, Fault::OversizedBody, Fault::TenMiB),
                         param_name);

// Only one of the level's two crests fails; the other arrives before or after it. The level
// must still end in the load-failed stage, not wait forever and not show a half-loaded level.
class OneCrestFault : public CrestFaults {};

TEST_P(OneCrestFault, TheOtherCrestArrivingDoesNotOpenTheLevel) {
  images->arm(fault(), 1);
  open_level(L);
  expect_load_failed();
  EXPECT_EQ(images->requests(), 2);
  EXPECT_EQ(images->faulted(), 1);
}

INSTANTIATE_TEST_SUITE_P(ImageServer, OneCrestFault,
                         ::testing::Values(Fault::Http500, Fault::Stall, Fault::CloseMidBody,
                                           Fault::CorruptImage, Fault::HugeImage,
                                           Fault::OversizedBody, Fault::TenMiB),
                         param_name);

// One crest fails at once while the other is still coming in: the panel of the failed load
// shows "100%" to the end, not the percentage at which the other download stopped.
TEST_F(CrestLoad, ALateCrestLeavesTheFailedLoadAtAHundredPercent) {
  images->arm_each({Fault::Http500, Fault::Slow});
  open_level(L);
  expect_load_failed();
  ASSERT_TRUE(until([&] { return app->http().transport().in_flight() == 0; }));
  driver->frames(2);
  EXPECT_EQ(text("loading_progress"), "100%");
  EXPECT_FALSE(visible("level"));
}

// The image server hangs: back during loading leaves at once, without a save, and the
// hanging downloads are dropped rather than left to run into their timeout.
TEST_F(CrestLoad, BackWhileTheCrestsHangLeavesAtOnce) {
  images->arm(Fault::Stall);
  open_level(L);
  ASSERT_TRUE(until([&] { return images->requests() == 2; }));
  tap("back_levels");
  ASSERT_TRUE(reaches("Levels"));
  EXPECT_FALSE(logged_prefix("Operation timed out"));  // left before the downloads gave up
  driver->frames(1);  // the transport drops cancelled requests at its next pump
  EXPECT_EQ(app->http().transport().in_flight(), 0u);
  EXPECT_EQ(data->requests(), 0);
}

// A letter the server did not take is sent again on its own while a better crest is on its
// way: the record the server then holds has the crest's lower step only with its price paid,
// whether the crest arrives late (paid and saved) or never (the step comes back).
class CrestWhileUndelivered : public CrestLoad, public ::testing::WithParamInterface<bool> {};

TEST_P(CrestWhileUndelivered, TheServerNeverHoldsTheBetterCrestUnpaid) {
  const bool arrives = GetParam();
  Exchange::coins = Exchange::total_coins = 400;
  open_level(L);
  ASSERT_TRUE(loaded());
  data->arm(Fault::Refused);
  tap("s");
  ASSERT_TRUE(settled());
  ASSERT_TRUE(persist::JsonHandler::unacknowledged());
  data->disarm();
  images->arm(arrives ? Fault::Slow : Fault::Stall, 1);
  tap("help2");
  tap("apply_help");
  ASSERT_EQ(Exchange::level_helps[L][1], 2);
  // Past the first quiet try's wait, while the crest is still on its way.
  driver->advance(3.0);
  std::string unpaid;
  ASSERT_TRUE(until([&] {
    const auto rec = record();
    if (unpaid.empty() && as_int(rec["level_helps"][L][1]) < 3 && as_int(rec["coins"]) != 350)
      unpaid = "step " + rec["level_helps"][L][1].dump() + " with coins " + rec["coins"].dump();
    return visible("level") && game().savingAction == play::Game::kNoSave &&
           !persist::JsonHandler::unacknowledged();
  }));
  EXPECT_EQ(unpaid, "");
  const auto rec = record();
  EXPECT_EQ(as_int(rec["level_helps"][L][1]), arrives ? 2 : 3);
  EXPECT_EQ(as_int(rec["coins"]), arrives ? 350 : 400);
  EXPECT_EQ(rec["level_text"][L].get<std::string>().substr(0, 2), "S!");
  EXPECT_EQ(Exchange::level_helps[L][1], arrives ? 2 : 3);
  EXPECT_EQ(Exchange::coins, arrives ? 350 : 400);
}

INSTANTIATE_TEST_SUITE_P(ImageServer, CrestWhileUndelivered, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Late" : "Never");
                         });

}  // namespace
}  // namespace faults
