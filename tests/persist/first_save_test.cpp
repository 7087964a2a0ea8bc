// A new player's progress as the first save after registration sends it, stored by the
// reference server on loopback: levels 1 to 50 open and the rest locked, no help used (three
// crest downloads left), no answer typed, 50 coins of 50 earned, no video watched, ads on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "persist/json_handler.h"
#include "state/exchange.h"
#include "tests/support/reference_server.h"
#include "tests/support/server_player.h"
#include "tests/support/temp_dir.h"

namespace {

using state::Exchange;
using test_support::as_int;
using test_support::post_index;

TEST(FirstSave, StoresTheNewPlayersProgress) {
  test_support::TempDir dir("first-save");
  test_support::LoopbackServer server(test_support::server_settings(dir.path));
  ASSERT_TRUE(server.ok());
  state::reset_exchange();
  ASSERT_TRUE(test_support::register_player(server.port(), "new-player@example.org"));

  const auto form = persist::save_form();
  ASSERT_EQ(form.size(), 3u);
  const auto saved = post_index(server.port(), form[0].second, form[1].second, form[2].second);
  ASSERT_TRUE(persist::reply_ok(saved)) << saved.dump();

  const auto rec = post_index(server.port(), "user-data", "load", test_support::credentials());
  ASSERT_TRUE(persist::reply_ok(rec)) << rec.dump();
  EXPECT_EQ(as_int(rec["coins"]), 50);
  EXPECT_EQ(as_int(rec["total_coins"]), 50);
  EXPECT_EQ(as_int(rec["video_ads"]), 0);
  EXPECT_EQ(as_int(rec["remove_ads"]), 0);
  ASSERT_EQ(rec["level_status"].size(), static_cast<std::size_t>(state::kLevels));
  ASSERT_EQ(rec["level_helps"].size(), static_cast<std::size_t>(state::kLevels));
  ASSERT_EQ(rec["level_text"].size(), static_cast<std::size_t>(state::kLevels));
  for (int i = 0; i < state::kLevels; ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    EXPECT_EQ(as_int(rec["level_status"][i]), i < 50 ? state::kOpen : state::kLocked);
    const auto& helps = rec["level_helps"][i];
    ASSERT_EQ(helps.size(), 3u);
    EXPECT_EQ(as_int(helps[0]), 0) << "nation";
    EXPECT_EQ(as_int(helps[1]), 3) << "better crests left";
    EXPECT_EQ(as_int(helps[2]), 0) << "letters";
    EXPECT_EQ(rec["level_text"][i], "");
  }
  state::reset_exchange();
}

}  // namespace
