/*
 * Exercises the fake transport that other tests can use in place of a network. A test adds rules
 * with on(), posts through Http, and then calls pump(), which is the only point where a reply, a
 * failure or a progress step reaches the request. Rules are matched by a part of the URL.
 */
#include "tests/support/scripted_transport.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class ScriptedTransportTest : public ::testing::Test {
 protected:
  std::shared_ptr<HttpRequest> post(const std::string& url, FormFields fields = {}) {
    return http.post_form(url, std::move(fields));
  }
  // The cast holds only because the http member below is built with a ScriptedTransport; swapping
  // that transport would make it undefined behaviour.
  ScriptedTransport& net() { return static_cast<ScriptedTransport&>(http.transport()); }

  Http http{std::make_unique<ScriptedTransport>()};
};

TEST_F(ScriptedTransportTest, RecordsRequestsWithFieldsInOrder) {
  post("http://data/tessaro/index.php", {{"key", "user-data"}, {"value", "edit"}, {"data", "x"}});
  post("http://img/tessaro/image-downloader.php", {{"folder", "3"}, {"file", "12"}});
  ASSERT_EQ(net().requests().size(), 2u);
  EXPECT_EQ(net().requests()[0]->fields,
            (FormFields{{"key", "user-data"}, {"value", "edit"}, {"data", "x"}}));
  EXPECT_EQ(net().last("image-downloader")->url, "http://img/tessaro/image-downloader.php");
  // Without an argument last() gives the newest request, here the image one, whose file field is
  // 12.
  EXPECT_EQ(ScriptedTransport::field(*net().last(), "file"), "12");
  EXPECT_EQ(ScriptedTransport::field(*net().last(), "nope"), "");
  EXPECT_EQ(net().requests("index.php").size(), 1u);
  EXPECT_EQ(net().last("absent"), nullptr);
  // No rule was set and nothing was pumped, so both requests are still waiting.
  EXPECT_EQ(net().in_flight(), 2u);
}

TEST_F(ScriptedTransportTest, ReplyLandsOnTheFirstPump) {
  net().on().reply(R"({"error":"0"})");
  auto r = post("http://data/tessaro/index.php");
  EXPECT_FALSE(r->done());  // never inside start()
  http.pump();
  ASSERT_TRUE(r->done());
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->status(), 200);
  EXPECT_EQ(r->body(), R"({"error":"0"})");
  EXPECT_EQ(net().in_flight(), 0u);
}

TEST_F(ScriptedTransportTest, ProgressStepsPlayOnePerPumpThenTheReplyLands) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G'};
  // One progress step costs one pump: the first shows 0.5, the second delivers the bytes and sets
  // progress to 1.
  net().on("image-downloader").progress({0.5f}).reply(png);
  auto r = post("http://img/tessaro/image-downloader.php");
  http.pump();
  EXPECT_FALSE(r->done());
  EXPECT_EQ(r->progress(), 0.5f);
  http.pump();
  ASSERT_TRUE(r->done());
  EXPECT_EQ(r->progress(), 1.0f);
  EXPECT_EQ(r->bytes(), png);
}

TEST_F(ScriptedTransportTest, FailuresAndErrorStatuses) {
  net().on("a").fail("Couldn't connect to server");
  net().on("b").status(500, "oops");
  auto a = post("http://a");
  auto b = post("http://b");
  http.pump();
  EXPECT_EQ(a->error(), "Couldn't connect to server");
  // A failed connection has no HTTP status and stays at 0, while an error status keeps its body
  // and gets an error text made from the code.
  EXPECT_EQ(a->status(), 0);
  EXPECT_EQ(b->error(), "HTTP 500");
  EXPECT_EQ(b->body(), "oops");
}

TEST_F(ScriptedTransportTest, RulesMatchInOrderAndOnceRulesRunOut) {
  // The first post uses this rule up, so the second falls through to the next rule although its
  // URL is the same.
  net().on("index.php").fail("down").once();
  net().on("").reply("fine");
  auto first = post("http://data/tessaro/index.php");
  auto second = post("http://data/tessaro/index.php");
  auto other = post("http://img/x");
  http.pump();
  EXPECT_EQ(first->error(), "down");
  EXPECT_EQ(second->body(), "fine");
  EXPECT_EQ(other->body(), "fine");
}

TEST_F(ScriptedTransportTest, HoldDelaysUntilRelease) {
  // Keep the rule by reference: release() and answered() must act on the transport's own rule, not
  // on a copy.
  auto& save = net().on("index.php").reply("saved").hold();
  auto r = post("http://data/tessaro/index.php");
  for (int i = 0; i < 5; ++i) http.pump();
  EXPECT_FALSE(r->done());
  save.release();
  http.pump();
  EXPECT_TRUE(r->done());
  EXPECT_EQ(save.answered(), 1);
}

TEST_F(ScriptedTransportTest, DelayCountsPumps) {
  // Pumps one and two use up the delay, and the third delivers the reply.
  net().on().reply("x").delay(2);
  auto r = post("http://a");
  http.pump();
  http.pump();
  EXPECT_FALSE(r->done());
  http.pump();
  EXPECT_TRUE(r->done());
}

TEST_F(ScriptedTransportTest, UnmatchedRequestWaitsForALaterRule) {
  auto r = post("http://a");
  net().on("b").reply("not for a");
  http.pump();
  http.pump();
  EXPECT_FALSE(r->done());
  EXPECT_EQ(net().in_flight(), 1u);
  // This rule is newer than the request, yet it answers it, since waiting requests are matched
  // again on later pumps.
  net().on("a").reply("late");
  http.pump();
  EXPECT_EQ(r->body(), "late");
}

TEST_F(ScriptedTransportTest, CancelledRequestIsDroppedAndNeverLands) {
  // Holding the reply keeps the request in flight, so the cancel comes before any answer.
  net().on().reply("x").hold();
  auto r = post("http://a");
  http.pump();
  r->cancel();
  // The transport lets go of a cancelled request during a pump, so the count is read after this
  // one.
  http.pump();
  EXPECT_EQ(net().in_flight(), 0u);
  EXPECT_FALSE(r->done());
}

}  // namespace
}  // namespace engine
