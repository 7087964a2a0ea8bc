// The data sync: what a save sends (on the bytes a server receives), how replies are judged,
// one save at a time in the order made, and loading a record whole or not at all.
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "persist/json_handler.h"
#include "state/config.h"
#include "state/exchange.h"
#include "state/on_click.h"
#include "tests/support/scripted_transport.h"

namespace {

using state::Exchange;
using Sync = state::JsonHandler;

// A scene with a data sync and the objects every code of the display table names.
constexpr const char* kSceneLayout = R"({"behaviours": ["JsonHandler"], "objects": [
  {"name": "click_effect", "size": [0, 0], "audio": {"clip": "sounds/click"}},
  {"name": "back_levels", "scale": 0.2},
  {"name": "background2"},
  {"name": "level"},
  {"name": "loading", "scale": 0, "children": [
    {"name": "loading_text", "text": {"text": ""}},
    {"name": "loading_progress", "text": {"text": ""}},
    {"name": "proceed_button", "scale": 0, "button": {}, "children": [
      {"name": "text", "text": {"text": ""}}]}]},
  {"name": "dialog_progress", "text": {"text": ""}},
  {"name": "message_loading", "scale": 0, "text": {"text": ""}},
  {"name": "button_unlock"},
  {"name": "button_no"},
  {"name": "buttons_container"},
  {"name": "coins_container", "children": [{"name": "total_coins", "text": {"text": ""}}]},
  {"name": "level_complete"},
  {"name": "video_extra"}]})";

// Runs the sync inside a headless App with a one-scene layout. A test sets the Exchange values,
// opens the scene with a scripted transport or the real one, calls Sync::saveData and then steps
// frames, as replies are handled while frames run.
class DataSync : public ::testing::Test {
 protected:
  void SetUp() override {
    state::reset_exchange();
    engine::LogSinks::set_stderr(false);
    engine::LogSinks::clear();
    // The layout names this behaviour, so it has to be in the registry before open() loads the
    // scene.
    registry.add_behaviour<persist::JsonHandler>("JsonHandler");
    state::register_components(registry);
    // The process id keeps test processes running in parallel apart, and the counter keeps apart
    // the tests of one process.
    dir = std::filesystem::temp_directory_path() /
          ("tessaro-sync-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
    std::filesystem::create_directories(dir);
    // The file's stem is the scene name that open() asks for. The temporary stream closes at the
    // end of the statement, so the layout is complete by then.
    std::ofstream(dir / "Sync.json") << kSceneLayout;
  }
  void TearDown() override {
    // The app goes first, while the state and the scene directory it was opened with still exist.
    app.reset();
    state::Config::current().data_url.clear();
    state::reset_exchange();
    std::filesystem::remove_all(dir);
  }
  // Opens the scene; `net` null means libcurl.
  void open(std::unique_ptr<engine::HttpTransport> transport) {
    engine::AppOptions o;
    o.headless = true;
    o.scene_dirs = {dir};
    app = std::make_unique<engine::App>(registry, o, std::move(transport));
    std::string error;
    // A failed ASSERT returns from this helper alone; the calling test runs on.
    ASSERT_TRUE(app->open("Sync", &error)) << error;
  }
  // The pointer is taken before the transport is moved into the App, which owns it from then on;
  // the returned reference is good until TearDown resets the app.
  engine::ScriptedTransport& scripted() {
    auto t = std::make_unique<engine::ScriptedTransport>();
    auto* raw = t.get();
    open(std::move(t));
    return *raw;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) app->frame();
  }
  // The helpers below use the result without a check, so a name passed to them must be in
  // kSceneLayout.
  engine::Object* obj(const std::string& name) { return app->scene()->find(name); }
  std::string text(const std::string& name) { return obj(name)->label()->text; }
  bool shown(const std::string& name) { return obj(name)->self_visible(); }

  static inline int count = 0;
  std::filesystem::path dir;
  engine::Registry registry;
  std::unique_ptr<engine::App> app;
};

// Splits `s` at every `sep`.
std::vector<std::string> split(const std::string& s, const std::string& sep) {
  // Empty parts are kept, so n separators give n + 1 parts: "a||b" split at "|" gives "a", "" and
  // "b". The counts checked in the tests rely on this.
  std::vector<std::string> out;
  for (std::size_t start = 0;;) {
    const std::size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string::npos ? at : at - start));
    if (at == std::string::npos) return out;
    start = at + sep.size();
  }
}

TEST_F(DataSync, SaveSendsTheNinePairsInOrderAsTheServerReceivesThem) {
  // The handler runs on a server thread, while the test thread reads the two strings.
  std::mutex m;
  std::string body, content_type;
  httplib::Server server;
  // Read through a content reader: httplib refuses url-encoded bodies over 8 KiB otherwise.
  server.Post("/tessaro/index.php", [&](const httplib::Request& req, httplib::Response& res,
                                        const httplib::ContentReader& reader) {
    std::string got;
    reader([&](const char* data, std::size_t n) {
      got.append(data, n);
      return true;
    });
    std::lock_guard<std::mutex> lock(m);
    body = got;
    content_type = req.get_header_value("Content-Type");
    res.set_content(R"({"error":"0"})", "application/json");
  });
  // Binding before the thread starts gives the free port, which the address below needs.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  // The address has no path: the sync itself has to add the /tessaro/index.php that the route
  // above answers.
  state::Config::current().data_url = "http://127.0.0.1:" + std::to_string(port);

  // The numbers all differ, so two swapped members would show in the pairs below.
  Exchange::id = 7;
  Exchange::token = "t0k";
  Exchange::coins = 120;
  Exchange::total_coins = 300;
  Exchange::videoads_counter = 4;
  Exchange::remove_ads = 1;
  Exchange::level_status[399] = 2;
  Exchange::level_helps[1] = {1, 2, 3};
  Exchange::level_text[2] = "S!_!!0!0";
  open(nullptr);
  EXPECT_EQ(Sync::saveData(0), 0);
  // Real network traffic takes an unknown number of frames, so frames run until the result leaves
  // 0, with a limit of 2000 pauses of 2 ms, at least 4 seconds.
  for (int i = 0; i < 2000 && Sync::request == 0; ++i) {
    app->frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Once the server has stopped and its thread is joined, nothing writes the captured strings any
  // more, so they are read below without the lock.
  server.stop();
  serving.join();
  ASSERT_EQ(Sync::request, 1) << ::testing::PrintToString(engine::LogSinks::captured());

  EXPECT_EQ(content_type, "application/x-www-form-urlencoded");
  ASSERT_EQ(body.rfind("key=user-data&value=edit&data=", 0), 0u) << body.substr(0, 80);
  // The first "data=" is the right one, as the "data" in "user-data" is followed by "&". The 5
  // skips "data=" itself, and the last argument turns "+" into a space.
  const std::string data = httplib::detail::decode_url(body.substr(body.find("data=") + 5), true);
  const auto pairs = split(data, "|||,|||");
  ASSERT_EQ(pairs.size(), 9u);
  const std::vector<std::string> head = {"id=>7",         "token=>t0k",       "coins=>120",
                                         "remove_ads=>1", "total_coins=>300", "video_ads=>4"};
  for (std::size_t k = 0; k < head.size(); ++k) EXPECT_EQ(pairs[k], head[k]);

  ASSERT_EQ(pairs[6].rfind("level_status=>", 0), 0u);
  // 14 is the length of "level_status=>"; the 13 and 12 further down skip "level_helps=>" and
  // "level_text=>" in the same way.
  const auto status = split(pairs[6].substr(14), "|");
  ASSERT_EQ(status.size(), 400u);
  // A reset leaves levels 1 to 50 at 1 and the later ones at 0, so indexes 49 and 50 are the two
  // sides of that limit; 399 is the last level, set to 2 above.
  EXPECT_EQ(status[0], "1");
  EXPECT_EQ(status[49], "1");
  EXPECT_EQ(status[50], "0");
  EXPECT_EQ(status[399], "2");

  // One bar separates the three numbers of a level and two bars separate levels; the changed
  // second level stands between two with the reset values 0, 3, 0.
  ASSERT_EQ(pairs[7].rfind("level_helps=>0|3|0||1|2|3||0|3|0||", 0), 0u);
  EXPECT_EQ(split(pairs[7].substr(13), "||").size(), 400u);

  ASSERT_EQ(pairs[8].rfind("level_text=>", 0), 0u);
  const std::string texts = pairs[8].substr(12);
  // 400 texts are joined by 399 bars: two before the text at index 2 and 397 after it. The empty
  // texts at the end keep their bars, so a text's position still gives its level.
  EXPECT_EQ(texts, "||S!_!!0!0" + std::string(397, '|'));
  EXPECT_EQ(std::count(texts.begin(), texts.end(), '|'), 399);
}

TEST_F(DataSync, EmptyTextsLeave399Bars) {
  const std::string data = persist::save_data();
  EXPECT_EQ(data.substr(data.find("level_text=>") + 12), std::string(399, '|'));
}

// saveData returns the save's number, counting from 0 here. The second call replaces the first
// before a frame has sent it, so one request goes out, with the 99 coins.
TEST_F(DataSync, TwoSavesInOneFrameSendOneRequestWithTheLaterState) {
  auto& net = scripted();
  net.on("index.php").reply(R"({"error":"0"})");
  const int first = Sync::saveData(0);
  Exchange::coins = 99;
  const int second = Sync::saveData(9);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  frames(1);
  ASSERT_EQ(net.requests("index.php").size(), 1u);
  EXPECT_NE(engine::ScriptedTransport::field(*net.last(), "data").find("coins=>99"),
            std::string::npos);
  frames(3);
  EXPECT_EQ(Sync::request, 1);
  EXPECT_EQ(Sync::reqid, second);  // the first number never comes back
  // req_ holds the display code given to the save, here 9, while reqid holds its number.
  EXPECT_EQ(Sync::req_, 9);
  EXPECT_EQ(net.requests("index.php").size(), 1u);
}

TEST_F(DataSync, NewerSaveWaitsForTheOlderOneOnTheWireAndOnlyItsResultCounts) {
  auto& net = scripted();
  // The two replies differ on purpose: the older save would end in 1 and the newer in -1, so the
  // result shows whose reply was read. once() leaves the second request to the next rule.
  auto& older = net.on("index.php").reply(R"({"error":"0"})").once().hold();
  net.on("index.php").reply(R"({"error":"5"})");
  Sync::saveData(0);
  // Puts the older request on the wire, where it can no longer be replaced as in the test above.
  frames(2);
  Exchange::coins = 77;
  Sync::saveData(4);
  frames(3);
  // The older request may still be applied by the server: the newer one is not sent yet.
  ASSERT_EQ(net.requests("index.php").size(), 1u);
  older.release();
  // In one frame the held reply arrives and is dropped, and the waiting save is sent.
  frames(1);
  EXPECT_EQ(Sync::request, 0);  // the older reply is not read
  ASSERT_EQ(net.requests("index.php").size(), 2u);
  EXPECT_NE(engine::ScriptedTransport::field(*net.last(), "data").find("coins=>77"),
            std::string::npos);
  frames(3);
  EXPECT_EQ(Sync::request, -1);  // the newer one's reply
  EXPECT_TRUE(engine::LogSinks::contains("req_: 4"));
}

TEST_F(DataSync, StopAbandonsTheWaitingSave) {
  auto& net = scripted();
  auto& rule = net.on("index.php").reply(R"({"error":"0"})").hold();
  Sync::saveData(0);
  frames(2);
  // The flag is a request to the sync: the next frame acts on it and clears it, so it does not
  // stop a later save.
  Sync::stop = true;
  frames(1);
  EXPECT_FALSE(Sync::stop);
  rule.release();
  frames(4);
  // The reply released after the stop is ignored: the result stays at 0, neither success nor
  // failure, and no result is logged.
  EXPECT_EQ(Sync::request, 0);
  EXPECT_FALSE(engine::LogSinks::contains("req_: 0"));
}

// One reply and the value Sync::request must end with: 1 for success, -1 for failure.
struct ReplyCase {
  std::string name;
  std::string body;  // empty: a transport failure
  int result;
};

class Replies : public DataSync, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(Replies, OnlyTheStringZeroSucceeds) {
  auto& net = scripted();
  if (GetParam().body.empty())
    net.on("index.php").fail("Couldn't connect to server");
  else
    net.on("index.php").reply(GetParam().body);
  Sync::saveData(2);
  frames(4);
  EXPECT_EQ(Sync::request, GetParam().result);
  // Either way the log must say why: the transport's message if no reply came, otherwise the
  // reply's text.
  if (GetParam().body.empty())
    EXPECT_TRUE(engine::LogSinks::contains("error: Couldn't connect to server"));
  else
    EXPECT_TRUE(engine::LogSinks::contains(GetParam().body));
}

// A save counts as done for the string "0" alone. The number 0, a missing member, an array and a
// page that is not JSON all fail, as does a lost connection. The names become part of the test
// names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Save, Replies,
                         ::testing::Values(ReplyCase{"StringZero", R"({"error":"0"})", 1},
                                           ReplyCase{"NumberZero", R"({"error":0})", -1},
                                           ReplyCase{"OtherCode", R"({"error":"3"})", -1},
                                           ReplyCase{"NoError", R"({"coins":"5"})", -1},
                                           ReplyCase{"NotAnObject", R"(["error","0"])", -1},
                                           ReplyCase{"NotJson", "<html>502</html>", -1},
                                           ReplyCase{"Transport", "", -1}),
                         [](const auto& info) { return info.param.name; });

// What the scene shows for a code: while waiting, and after a success or a failure.
struct DisplayCase {
  // The code passed to saveData, which selects the objects and texts used for the display.
  int code;
  bool ok;
  std::vector<std::pair<std::string, std::string>> texts;  // object, text
  std::vector<std::string> shown, hidden;
};

class Display : public DataSync, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(Display, FollowsTheTableOfCodes) {
  const DisplayCase& c = GetParam();
  auto& net = scripted();
  // The reply is held so that the waiting display is set first; the checks then cover what the
  // result changes back as well.
  auto& rule = net.on("index.php").reply(c.ok ? R"({"error":"0"})" : R"({"error":"1"})").hold();
  Sync::saveData(c.code);
  frames(2);
  rule.release();
  frames(3);
  ASSERT_EQ(Sync::request, c.ok ? 1 : -1);
  for (const auto& [name, t] : c.texts) EXPECT_EQ(text(name), t) << name;
  for (const auto& n : c.shown) EXPECT_TRUE(shown(n)) << n;
  for (const auto& n : c.hidden) EXPECT_FALSE(shown(n)) << n;
}

// Compared exactly, line break included.
const std::string kPleaseWait100 = "Please wait\n100%";
const std::string kSaveError = "An error occurred\nsaving data";

// A row lists just the objects that matter for its code. Codes 3 and 8, for example, show the same
// error after a failure, but 3 puts it in message_loading and 8 in loading_text. The "50" for code
// 7 is the reset number of coins.
INSTANTIATE_TEST_SUITE_P(
    Codes, Display,
    ::testing::Values(
        DisplayCase{0, false, {{"loading_progress", ""}}, {"level"}, {"loading"}},
        DisplayCase{2, true, {{"loading_progress", "100%"}}, {"level"}, {}},
        DisplayCase{3,
                    true,
                    {{"message_loading", kPleaseWait100}},
                    {"message_loading"},
                    {"button_unlock", "button_no"}},
        DisplayCase{3, false, {{"message_loading", kSaveError}, {"text", "Continue"}}, {}, {}},
        DisplayCase{6, true, {{"loading_progress", "100%"}}, {"buttons_container"}, {"loading"}},
        DisplayCase{7, true, {{"total_coins", "50"}}, {"level", "back_levels"}, {"loading"}},
        DisplayCase{8,
                    false,
                    {{"loading_text", kSaveError}, {"text", "Continue"}},
                    {"loading", "proceed_button"},
                    {"level", "back_levels"}},
        DisplayCase{10, true, {}, {"level_complete"}, {"video_extra", "loading"}}));

TEST_F(DataSync, WaitingStatesAndContinueActions) {
  auto& net = scripted();
  // One rule serves the three saves below: release() lets the reply through, and hold() stops it
  // again before the next save.
  auto& rule = net.on("index.php").reply(R"({"error":"1"})").hold();
  // Code 1 while waiting: the back button goes, "Saving progress" at 70%.
  Sync::saveData(1);
  frames(1);
  EXPECT_FALSE(shown("back_levels"));
  EXPECT_EQ(text("loading_text"), "Saving progress");
  EXPECT_EQ(text("loading_progress"), "70%");
  rule.release();
  frames(3);
  EXPECT_EQ(text("dialog_progress"), kPleaseWait100);
  EXPECT_TRUE(shown("proceed_button"));
  // Calls the button's action directly, without a click; at(0) throws if the failure added none.
  obj("proceed_button")->button->handlers.at(0)();
  EXPECT_TRUE(shown("level"));
  EXPECT_FALSE(shown("loading"));
  EXPECT_FALSE(shown("proceed_button"));
  // 0.2 is the scale back_levels has in the layout, so hiding it while waiting must not lose its
  // size.
  EXPECT_EQ(obj("back_levels")->scale.x, 0.2f);
  EXPECT_EQ(obj("background2")->scale, (engine::Vec3{1, 0.6f, 1}));

  // Code 6 (menu): the buttons go while waiting and come back through "Continue"; the one
  // "Continue" action is replaced, not added to.
  rule.hold();
  Sync::saveData(6);
  frames(1);
  EXPECT_FALSE(shown("buttons_container"));
  EXPECT_TRUE(shown("loading"));
  rule.release();
  frames(3);
  // The failure with code 1 has already set an action on this button. A second one beside it would
  // run both, so the count must stay at one.
  ASSERT_EQ(obj("proceed_button")->button->handlers.size(), 1u);
  obj("proceed_button")->button->handlers[0]();
  EXPECT_TRUE(shown("buttons_container"));
  EXPECT_FALSE(shown("loading"));

  // Code 3 (level selection): no "0%" of its own, a failure puts "Continue" at 0.23.
  obj("loading_progress")->label()->text = "kept";
  rule.hold();
  Sync::saveData(3);
  frames(1);
  EXPECT_EQ(text("message_loading"), "Please wait\n0%");
  EXPECT_EQ(text("loading_progress"), "kept");
  rule.release();
  frames(3);
  EXPECT_EQ(obj("proceed_button")->scale.x, 0.23f);
}

TEST_F(DataSync, LoadWithFiftyStatusEntriesSetsOnlyThoseLevels) {
  // Level 61 lies beyond the 50 entries of the record, so its value must outlive the load.
  Exchange::level_status[60] = 2;
  // Numbers come both as strings and as numbers, and both are accepted. The helps of the first
  // level have a fourth number, 9, which is ignored.
  nlohmann::json j = {{"error", "0"},         {"coins", "420"},  {"total_coins", 900},
                      {"video_ads", "3"},     {"remove_ads", 0}, {"level_helps", {{1, "2", 3, 9}}},
                      {"level_text", {"A!A"}}};
  j["level_status"] = nlohmann::json::array();
  // Even indexes get the number 0 and odd ones the string "2", so index 0 must read 0 and index 49
  // must read 2.
  for (int i = 0; i < 50; ++i)
    j["level_status"].push_back(i % 2 ? nlohmann::json("2") : nlohmann::json(0));
  ASSERT_TRUE(persist::JsonHandler::loadData(j));
  EXPECT_EQ(Exchange::coins, 420);
  EXPECT_EQ(Exchange::total_coins, 900);
  EXPECT_EQ(Exchange::videoads_counter, 3);
  EXPECT_EQ(Exchange::level_status[0], 0);
  EXPECT_EQ(Exchange::level_status[49], 2);
  EXPECT_EQ(Exchange::level_status[50], 0);
  EXPECT_EQ(Exchange::level_status[60], 2);
  EXPECT_EQ(Exchange::level_helps[0], (std::array<int, 3>{1, 2, 3}));
  // The record has helps and text for the first level alone; the second keeps its reset values.
  EXPECT_EQ(Exchange::level_helps[1], (std::array<int, 3>{0, 3, 0}));
  EXPECT_EQ(Exchange::level_text[0], "A!A");
  EXPECT_EQ(Exchange::level_text[1], "");
}

TEST_F(DataSync, DamagedRecordsChangeNothing) {
  // This record must load first, which proves that the refusals below come from the one member
  // changed.
  const nlohmann::json good = {
      {"error", "0"},    {"coins", 10},         {"total_coins", 10},          {"video_ads", 0},
      {"remove_ads", 0}, {"level_status", {2}}, {"level_helps", {{0, 1, 0}}}, {"level_text", {""}}};
  ASSERT_TRUE(persist::JsonHandler::loadData(good));
  // Goes back to 50 coins and status 1 for the first level. The record has 10 and 2, so even a
  // partly applied load would show.
  state::reset_exchange();
  // Among the cases: 99999999999 is beyond a 32-bit int (at most 2147483647), 401 entries are one
  // more than there are levels, two helps are one too few, and a bar inside a text would clash
  // with the bars that separate texts in a save.
  std::vector<std::pair<std::string, nlohmann::json>> damage = {
      {"error", 0},
      {"error", "2"},
      {"coins", "12x"},
      {"coins", 1.5},
      {"total_coins", "99999999999"},
      {"video_ads", nullptr},
      {"level_status", nlohmann::json::array({1, "two"})},
      {"level_status", std::vector<int>(401, 1)},
      {"level_status", "1|2"},
      {"level_helps", {{0, 1}}},
      {"level_helps", {{0, 1, "x"}}},
      {"level_text", {"A|B"}},
      {"level_text", {7}},
  };
  for (const auto& [member, value] : damage) {
    // Starts from the good record again, so the damage does not add up from case to case.
    nlohmann::json j = good;
    j[member] = value;
    EXPECT_FALSE(persist::JsonHandler::loadData(j)) << member << " " << value.dump().substr(0, 40);
    EXPECT_EQ(Exchange::coins, 50) << member;
    EXPECT_EQ(Exchange::level_status[0], 1) << member;
  }
  // A member left out is refused like a damaged one, and so is a reply that is not an object.
  nlohmann::json missing = good;
  missing.erase("level_text");
  EXPECT_FALSE(persist::JsonHandler::loadData(missing));
  EXPECT_FALSE(persist::JsonHandler::loadData(nlohmann::json::array()));
  EXPECT_EQ(Exchange::level_helps[0], (std::array<int, 3>{0, 3, 0}));
}

}  // namespace
