// The state of a new player, as Exchange holds it before anything is loaded.
#include <gtest/gtest.h>

#include "state/exchange.h"

namespace {

using state::Exchange;

TEST(ExchangeDefaults, NewPlayer) {
  // The fields are static and shared by every test in the program, so they are put back before
  // they are checked.
  state::reset_exchange();
  for (int i = 0; i < state::kLevels; ++i) {
    // Indexes 0 to 49, which are levels 1 to 50, start with status 1 and the rest with 0. The
    // messages print i + 1 because levels count from one.
    EXPECT_EQ(Exchange::level_status[static_cast<std::size_t>(i)], i < 50 ? 1 : 0)
        << "level " << i + 1;
    EXPECT_EQ(Exchange::level_helps[static_cast<std::size_t>(i)], (std::array<int, 3>{0, 3, 0}))
        << "level " << i + 1;
    EXPECT_EQ(Exchange::level_text[static_cast<std::size_t>(i)], "") << "level " << i + 1;
  }
  EXPECT_EQ(Exchange::coins, 50);
  EXPECT_EQ(Exchange::total_coins, 50);
  EXPECT_EQ(Exchange::videoads_counter, 0);
  EXPECT_EQ(Exchange::remove_ads, 0);
  EXPECT_EQ(Exchange::current_level, -1);
  EXPECT_EQ(Exchange::counter_levels, 1);
  EXPECT_EQ(Exchange::delimiter, "|||,|||");
  EXPECT_EQ(Exchange::npa, "2");
  EXPECT_EQ(Exchange::lang, "");
  EXPECT_TRUE(Exchange::audioOn);
  EXPECT_TRUE(Exchange::check_version);
  EXPECT_FALSE(Exchange::privacy_policy);
  EXPECT_EQ(Exchange::id, 0);
  EXPECT_EQ(Exchange::token, "");
  EXPECT_EQ(Exchange::email, "");
  EXPECT_EQ(Exchange::button_clicked, "");

  using namespace std::chrono;
  // Midnight as a local time with no time zone attached, so the result does not depend on the
  // machine's zone.
  const local_seconds expected = local_days{year{1995} / October / 19} + hours{0};
  EXPECT_EQ(Exchange::newInterstitial, expected);

  // Compares addresses: the pointer must lead to the English table itself, although lang is still
  // empty.
  EXPECT_EQ(Exchange::language, &Exchange::language_en);
  EXPECT_EQ(Exchange::text(0), "LEVELS");

  EXPECT_TRUE(Exchange::achievements_id.empty());
  EXPECT_EQ(Exchange::google_achievements.size(), 17u);
  EXPECT_EQ(Exchange::google_achievements, Exchange::apple_achievements);
  EXPECT_EQ(Exchange::ISO_countries.size(), 135u);
}

}  // namespace
