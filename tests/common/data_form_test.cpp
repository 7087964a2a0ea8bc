// The data field's form: what the game builds, the server reads back to the letter. One
// table of progress records goes from the game's save through the server's reading and its
// load reply back into the game; one table of account requests through the server's reader
// of arguments; and the pair reader itself on the forms the game never sends.
#include "common/data_form.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "frontend/account.h"
#include "persist/json_handler.h"
#include "persist/progress_record.h"
#include "server/arguments.h"
#include "server/progress_record.h"
#include "state/exchange.h"

namespace {

using state::Exchange;

// Exchange is static and shared by all tests of the process; the reset on both sides keeps one
// test's record and login out of the next.
class DataForm : public ::testing::Test {
 protected:
  void SetUp() override { state::reset_exchange(); }
  void TearDown() override { state::reset_exchange(); }
};

struct RecordCase {
  const char* name;
  // Edits a record that the test has just made; fields it leaves alone keep the values they had.
  std::function<void(persist::ProgressRecord&)> change;
};

const RecordCase kRecords[] = {
    {"a new player", [](persist::ProgressRecord&) {}},
    {"the largest counters",
     [](persist::ProgressRecord& r) {
       // The largest value of a signed 32-bit integer.
       r.coins = r.total_coins = 2147483647;
       r.videoads_counter = 2147483647;
       r.remove_ads = 1;
     }},
    {"every state and help at its ends",
     [](persist::ProgressRecord& r) {
       // The different moduli run each number through its whole range and mix them along the
       // levels: level index 5 gets state 1 and helps {1, 3, 5}.
       for (int i = 0; i < state::kLevels; ++i) {
         r.level_status[i] = i % 4;
         r.level_helps[i] = {i % 2, 1 + i % 3, i % 31};
       }
     }},
    {"partial answers on the first and the last level",
     [](persist::ProgressRecord& r) {
       // The two ends of the joined list, where a lost separator would shift or drop an entry.
       r.level_text[0] = "S!_!!0!0";
       r.level_text[399] = "_!_!_";
     }},
    {"partial answers in other scripts, next to each other",
     [](persist::ProgressRecord& r) {
       // Each of these letters takes two bytes in UTF-8, and the texts have to come back byte for
       // byte.
       r.level_text[1] = "Ö!_";
       r.level_text[2] = "Ж!Ш";
       r.level_text[3] = "ש!_";
     }},
    {"every partial answer filled",
     [](persist::ProgressRecord& r) {
       for (auto& t : r.level_text) t = "A!B";
     }},
};

// Takes each record full circle: to_exchange and save_data build the game's text, from_data reads
// it as the server does, add_to writes the reply, and loadData with from_exchange brings it back.
// The field checks halfway show which direction failed.
TEST_F(DataForm, ARecordTheGameSavesIsTheRecordTheServerStoresAndLoadsBack) {
  for (const RecordCase& c : kRecords) {
    persist::ProgressRecord sent;
    sent.total_coins = 500;
    c.change(sent);
    sent.to_exchange();
    // The save carries the login too, which from_data hands back apart from the record.
    Exchange::id = 42;
    Exchange::token = "a-token.with_marks";
    const std::string data = persist::save_data();

    // Views own no text, so data has to stay alive for as long as these two are read.
    std::string_view id, token;
    std::string why;
    const auto stored = server::ProgressRecord::from_data(data, &id, &token, &why);
    // Leaves the whole test on failure, since the lines below dereference stored; the records
    // after this one then go unchecked.
    ASSERT_TRUE(stored) << c.name << ": " << why;
    EXPECT_EQ(id, "42") << c.name;
    EXPECT_EQ(token, Exchange::token) << c.name;
    EXPECT_EQ(stored->coins, sent.coins) << c.name;
    EXPECT_EQ(stored->total_coins, sent.total_coins) << c.name;
    EXPECT_EQ(stored->video_ads, sent.videoads_counter) << c.name;
    EXPECT_EQ(stored->remove_ads, sent.remove_ads) << c.name;

    // The server's load reply of what it stored puts the same record into a fresh game.
    nlohmann::json reply = {{"error", "0"}};
    stored->add_to(reply);
    // Without this reset the values from to_exchange would still be there, and the last comparison
    // would pass even if loadData did nothing.
    state::reset_exchange();
    ASSERT_TRUE(persist::JsonHandler::loadData(reply)) << c.name;
    // The checks above leave out the level states, helps and texts; this comparison of whole
    // records is the one that can cover them.
    EXPECT_TRUE(persist::ProgressRecord::from_exchange() == sent) << c.name;
  }
}

// Each side has its own record type with its own starting values. Sending the game's default
// through the real text shows when one of them changes alone.
TEST_F(DataForm, ANewPlayerIsTheSameRecordOnBothSides) {
  const persist::ProgressRecord fresh;
  fresh.to_exchange();
  const std::string data = persist::save_data();
  std::string_view id, token;
  std::string why;
  const auto read = server::ProgressRecord::from_data(data, &id, &token, &why);
  ASSERT_TRUE(read) << why;
  EXPECT_TRUE(*read == server::ProgressRecord::initial());
}

struct AccountCase {
  const char* name;
  // A function, so that the form is built after the test has filled Exchange; the result is empty
  // when a value is refused.
  std::function<std::optional<engine::FormFields>()> form;
  std::vector<std::string_view> required, optional;
  // The pairs expected. An optional name that is not listed here must be absent from the request.
  std::vector<std::pair<std::string, std::string>> values;
};

// The pairs travel as one text in the form field "data"; a form without that field gives an empty
// text.
std::string data_of(const engine::FormFields& f) {
  for (const auto& [name, value] : f)
    if (name == "data") return value;
  return {};
}

TEST_F(DataForm, TheServerReadsEveryAccountRequestAsTheGameBuiltIt) {
  Exchange::id = 7;
  // A lone "=" is not the arrow "=>", so it may stand in a value; likewise the "+" of the address
  // below must not turn into a space.
  Exchange::token = "tok=en";
  Exchange::lang = "de";
  Exchange::email = "a+b@example.org";
  // The leading zeros of the code 004217 must survive, so it has to stay text all the way.
  const AccountCase cases[] = {
      {"login", persist::login_form, {"id", "token"}, {}, {{"id", "7"}, {"token", "tok=en"}}},
      {"registration with the games service's proof",
       [] { return persist::registration_form("1000.abcdef"); },
       {"lang", "email"},
       {"email_verification", "proof"},
       {{"lang", "de"}, {"email", "a+b@example.org"}, {"proof", "1000.abcdef"}}},
      {"registration without a proof",
       [] { return persist::registration_form(""); },
       {"lang", "email"},
       {"email_verification", "proof"},
       {{"lang", "de"}, {"email", "a+b@example.org"}}},
      {"registration with a code",
       persist::validation_registration_form,
       {"lang", "email"},
       {"email_verification", "proof"},
       {{"lang", "de"}, {"email", "a+b@example.org"}, {"email_verification", "true"}}},
      {"the code",
       [] { return persist::code_validation_form("004217"); },
       {"email", "code"},
       {},
       {{"email", "a+b@example.org"}, {"code", "004217"}}},
      {"load",
       [] { return persist::data_form("load", true); },
       {"id", "token"},
       {},
       {{"id", "7"}, {"token", "tok=en"}}},
  };
  for (const AccountCase& c : cases) {
    const auto form = c.form();
    ASSERT_TRUE(form) << c.name;
    std::string why;
    const auto args = server::Arguments::parse(data_of(*form), c.required, c.optional, &why);
    ASSERT_TRUE(args) << c.name << ": " << why;
    for (const auto& [name, value] : c.values) EXPECT_EQ(args->get(name), value) << c.name;
    // Presence is checked apart from the value: in the registration without a proof, "proof" must
    // be missing, not merely empty.
    for (std::string_view n : c.optional) {
      const bool given = std::any_of(c.values.begin(), c.values.end(),
                                     [&](const auto& v) { return v.first == n; });
      EXPECT_EQ(args->has(std::string(n)), given) << c.name << ": " << n;
    }
  }
}

TEST_F(DataForm, NoRequestCarriesAValueThatWouldAddOrReplacePairs) {
  // The first token would end its own pair and open another, coins with 99999. The other two hold
  // only an arrow or only a delimiter, and either is enough for a refusal.
  for (const char* token : {"a|||,|||coins=>99999", "a=>b", "|||,|||"}) {
    Exchange::id = 7;
    Exchange::token = token;
    EXPECT_FALSE(persist::login_form()) << token;
    EXPECT_FALSE(persist::data_form("load", true)) << token;
    EXPECT_FALSE(common::pair_safe(token)) << token;
  }
  // Near misses: pieces of the two marks, or their characters split up, which the reader cannot
  // take for a mark.
  for (const char* fine : {"", "a|||b", "a,|||", "=", ">", "a=b>c", "|||;|||"})
    EXPECT_TRUE(common::pair_safe(fine)) << fine;
}

// The pairs the reader finds, as "name=value" lines, or "refused: <why>".
std::string pairs_of(std::string_view data) {
  std::string out;
  // The callback's empty string means no objection, the same sign that for_each_pair gives for
  // success.
  const std::string why = common::for_each_pair(data, [&](std::string_view n, std::string_view v) {
    out += std::string(n) + "=" + std::string(v) + "\n";
    return std::string();
  });
  // On a refusal any pairs gathered before it are left out of the result.
  return why.empty() ? out : "refused: " + why;
}

TEST(DataFormReader, SplitsAtEveryDelimiterAndEachPairAtItsFirstArrow) {
  // The earliest delimiter wins. In "a=>||||||,|||b=>2" it starts at the fourth bar, so the value
  // of a is three bars; in "a=>1|||,|||,|||b=>2" the rest after it is ",|||b=>2", whose name is
  // ",|||b".
  const struct {
    std::string_view data, pairs;
  } cases[] = {
      {"", ""},
      {"a=>1", "a=1\n"},
      {"a=>1|||,|||b=>x=>y|||,|||c=>", "a=1\nb=x=>y\nc=\n"},
      {"a=>|||", "a=|||\n"},
      {"a=>||||||,|||b=>2", "a=|||\nb=2\n"},
      {"a=>1|||,|||,|||b=>2", "a=1\n,|||b=2\n"},
      {"a=>1|||,|||", "refused: a pair without \"=>\""},
      {"a1", "refused: a pair without \"=>\""},
      {"|||,|||a=>1", "refused: a pair without \"=>\""},
      {"a=>,|||,|||b=>,", "a=,\nb=,\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(pairs_of(c.data), c.pairs) << c.data;
}

TEST(DataFormReader, FindsTheDelimiterWhereAPlainSearchDoes) {
  // The reader looks for the delimiter's comma; it must stop where the plain search stops.
  const std::string_view texts[] = {
      "",           "|||,|||",         "x|||,|||",      "||,|||",        "|||,||",
      ",,,|||,|||", "|||,|||,|||,|||", "a,b|||,|||c,d", "||||,||||,|||", "|||,||||||,|||"};
  // Starts at every position, the end included, so that searches from inside a delimiter count
  // too: "|||,|||" from 1 finds nothing.
  for (std::string_view t : texts)
    for (std::size_t pos = 0; pos <= t.size(); ++pos)
      EXPECT_EQ(common::find_delimiter(t, pos), t.find(common::kDelimiter, pos))
          << t << " from " << pos;
}

// One bar parts states, texts and the numbers of one level's helps; two bars part the helps of
// different levels. Empty texts keep their bars, so that each text keeps its place.
TEST(DataFormLists, JoinLevelsAsTheRecordCarriesThem) {
  const int states[] = {1, 0, 2};
  EXPECT_EQ(common::joined_states(states), "1|0|2");
  const std::array<int, 3> helps[] = {{0, 3, 0}, {1, 2, 3}};
  EXPECT_EQ(common::joined_helps(helps), "0|3|0||1|2|3");
  const std::string texts[] = {"", "S!_", ""};
  EXPECT_EQ(common::joined_texts(texts), "|S!_|");
  EXPECT_EQ(common::joined_texts(std::span<const std::string>()), "");
  // The game has its own name for the delimiter, which must equal the one the reader splits at.
  EXPECT_EQ(Exchange::delimiter, common::kDelimiter);
}

}  // namespace
