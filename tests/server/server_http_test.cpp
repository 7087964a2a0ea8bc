// The reference server over real HTTP on 127.0.0.1: every request and reply the game uses,
// every refusal, malformed data, the image endpoint, and what the log may hold.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <regex>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/games_proof.h"
#include "common/utf8.h"
#include "server/server.h"
#include "server/storage.h"
#include "tests/server/server_client.h"
#include "tests/support/test_database.h"

using namespace server_test;
using nlohmann::json;

namespace {

constexpr std::int64_t kStart = 1'800'000'000;

class ServerHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    db = test_support::test_database(dir.path);
    start();
  }

  void start(std::function<void(server::Settings&)> adjust = {}) {
    make_crests(dir.path / "crests");
    server::Settings s;
    s.db = db;
    s.crest_dir = dir.path / "crests";
    s.outbox = dir.path / "outbox";
    s.games_secret = kSecret;
    s.log = [this](const std::string& line) {
      std::lock_guard lock(log_mutex);
      log.push_back(line);
    };
    s.now = [this] { return clock.load(); };
    if (adjust) adjust(s);
    client.reset();
    srv.reset();
    srv = std::make_unique<server::Server>(s);
    ASSERT_TRUE(srv->start());
    client = std::make_unique<Client>(srv->port());
  }

  // Requests from several clients at once: the server then trusts 127.0.0.1 as a proxy, and
  // each client is the address its X-Real-IP names.
  void start_behind_proxy() {
    start([](server::Settings& s) { s.trusted_proxy = "127.0.0.1"; });
  }
  std::unique_ptr<Client> client_at(const std::string& address) {
    auto c = std::make_unique<Client>(srv->port());
    c->http().set_default_headers({{"X-Real-IP", address}});
    return c;
  }

  json req(const std::string& key, const std::string& value, const std::string& data,
           Client* from = nullptr) {
    return (from ? from : client.get())->request(key, value, data);
  }
  std::string proof(const std::string& email, std::int64_t valid_for = 600) {
    return common::make_games_proof(kSecret, email, clock + valid_for);
  }
  json register_direct(const std::string& email) {
    return req("user", "registration",
               "lang=>en" + D + "email=>" + email + D + "proof=>" + proof(email));
  }
  // Asks for a code and reads it from the newest outbox message.
  std::string request_code(const std::string& email) {
    std::filesystem::remove_all(dir.path / "outbox");
    const json r = req("user", "registration",
                       "lang=>it" + D + "email=>" + email + D + "email_verification=>true");
    EXPECT_EQ(r["error"], "3");
    std::smatch m;
    for (const auto& f : std::filesystem::directory_iterator(dir.path / "outbox")) {
      std::ifstream in(f.path());
      const std::string text((std::istreambuf_iterator<char>(in)), {});
      EXPECT_NE(text.find("To: <" + email + ">"), std::string::npos);
      if (std::regex_search(text, m, std::regex("\\b([0-9]{6})\\b"))) return m[1];
    }
    ADD_FAILURE() << "no code in the outbox";
    return "";
  }
  // Asks for a code: the code when a mail went out, "" when none did. The answer must say which:
  // "3" only when a code was sent, "10" (too many: wait) when none was.
  std::string code_mail(const std::string& email, Client* from = nullptr) {
    std::filesystem::remove_all(dir.path / "outbox");
    const json r = req("user", "registration",
                       "lang=>en" + D + "email=>" + email + D + "email_verification=>true", from);
    std::string code;
    if (std::filesystem::exists(dir.path / "outbox")) {
      std::smatch m;
      for (const auto& f : std::filesystem::directory_iterator(dir.path / "outbox")) {
        std::ifstream in(f.path());
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        if (std::regex_search(text, m, std::regex("\\b([0-9]{6})\\b"))) code = m[1];
      }
    }
    EXPECT_EQ(r["error"], code.empty() ? "10" : "3") << email << " " << r.dump();
    return code;
  }
  std::string validate(const std::string& email, const std::string& code, Client* from = nullptr) {
    return req("user", "validation", "email=>" + email + D + "code=>" + code, from)["error"];
  }
  static std::string wrong(const std::string& code) {
    return code == "000000" ? "000001" : "000000";
  }
  // A self-signed certificate, and the server started on it; false without the openssl command.
  bool start_https() {
    const auto cert = dir.path / "cert.pem", key = dir.path / "key.pem";
    const std::string cmd =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " +
        key.string() + " -out " + cert.string() + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return false;
    start([&](server::Settings& s) {
      s.tls_cert = cert;
      s.tls_key = key;
    });
    return srv->port() > 0;
  }
  std::string all_log() {
    std::lock_guard lock(log_mutex);
    std::string s;
    for (const auto& l : log) s += l + "\n";
    return s;
  }

  TempDir dir;
  std::filesystem::path db;
  std::atomic<std::int64_t> clock{kStart};
  std::mutex log_mutex;
  std::vector<std::string> log;
  std::unique_ptr<server::Server> srv;
  std::unique_ptr<Client> client;
};

std::string id_token(const json& account) {
  return "id=>" + std::to_string(account["id"].get<long long>()) + D + "token=>" +
         account["token"].get<std::string>();
}

TEST_F(ServerHttp, VersionCheckAnswersTheSettings) {
  json r = req("check", "version", "platform=>android");
  EXPECT_EQ(r, json({{"error", "0"}, {"version", "1.0.0"}, {"mandatory", "0"}}));
  start([](server::Settings& s) {
    s.app_version = "2.3.4";
    s.mandatory = true;
  });
  r = req("check", "version", "platform=>android");
  EXPECT_EQ(r, json({{"error", "0"}, {"version", "2.3.4"}, {"mandatory", "1"}}));
  EXPECT_NE(req("check", "version", "platform=>android" + D + "x=>1")["error"], "0");
}

TEST_F(ServerHttp, DirectRegistrationNeedsAValidProof) {
  const std::string email = "player@example.org";
  const std::string base = "lang=>en" + D + "email=>" + email;
  struct Case {
    const char* what;
    std::string data;
  } refused[] = {
      {"no proof", base},
      {"proof for another address", base + D + "proof=>" + proof("other@example.org")},
      {"expired proof", base + D + "proof=>" + proof(email, -1)},
      {"forged mac",
       base + D + "proof=>" + std::to_string(kStart + 600) + "." + std::string(64, 'a')},
      {"proof with another secret",
       base + D + "proof=>" + common::make_games_proof("another secret", email, kStart + 600)},
      {"garbage proof", base + D + "proof=>x"},
  };
  for (const auto& c : refused) {
    const json r = req("user", "registration", c.data);
    EXPECT_EQ(r["error"], "6") << c.what;
    EXPECT_FALSE(r.contains("token")) << c.what;
  }

  const json first = register_direct(email);
  ASSERT_EQ(first["error"], "0");
  EXPECT_TRUE(std::regex_match(first["token"].get<std::string>(), std::regex("[0-9a-f]{64}")));
  EXPECT_GT(first["id"].get<long long>(), 0);

  // The same address (in any case) is the same account, with a new token for this device;
  // the first device's token keeps working.
  const json again = register_direct("  Player@Example.ORG ");
  ASSERT_EQ(again["error"], "2");
  EXPECT_EQ(again["id"], first["id"]);
  EXPECT_NE(again["token"], first["token"]);
  EXPECT_EQ(req("user", "login", id_token(first))["error"], "0");
  EXPECT_EQ(req("user", "login", id_token(again))["error"], "0");
}

TEST_F(ServerHttp, WithoutAGamesSecretDirectRegistrationIsRefused) {
  start([](server::Settings& s) { s.games_secret.clear(); });
  const std::string email = "a@b.c";
  const json r = req("user", "registration",
                     "lang=>en" + D + "email=>" + email + D + "proof=>" +
                         common::make_games_proof("", email, kStart + 600));
  EXPECT_EQ(r["error"], "6");
}

TEST_F(ServerHttp, LoginChecksIdAndToken) {
  const json a = register_direct("a@example.org");
  const json b = register_direct("b@example.org");
  const std::string id = std::to_string(a["id"].get<long long>());
  EXPECT_EQ(req("user", "login", id_token(a))["error"], "0");
  EXPECT_EQ(
      req("user", "login", "id=>" + id + D + "token=>" + b["token"].get<std::string>())["error"],
      "5");
  EXPECT_EQ(req("user", "login", "id=>" + id + D + "token=>")["error"], "5");
  EXPECT_EQ(
      req("user", "login", "id=>999" + D + "token=>" + a["token"].get<std::string>())["error"],
      "5");
  EXPECT_EQ(req("user", "login", "id=>x" + D + "token=>t")["error"], "4");
  EXPECT_EQ(req("user", "login", "id=>" + id)["error"], "4");
}

TEST_F(ServerHttp, CreateLoadAndEditKeepTheWholeRecord) {
  const json a = register_direct("a@example.org");
  json r = req("user-data", "create", id_token(a));
  ASSERT_EQ(r["error"], "0");
  Save initial;
  for (int i = 0; i < 50; ++i) initial.status[i] = 1;
  EXPECT_TRUE(initial.matches(r)) << r.dump();
  EXPECT_TRUE(initial.matches(req("user-data", "load", id_token(a))));

  // An account whose "create" never arrived gets the initial record on "load".
  const json b = register_direct("b@example.org");
  EXPECT_TRUE(initial.matches(req("user-data", "load", id_token(b))));

  const Save saved = Save::varied(17);
  const long long id = a["id"];
  EXPECT_EQ(req("user-data", "edit", saved.data(id, a["token"]))["error"], "0");
  EXPECT_TRUE(saved.matches(req("user-data", "load", id_token(a))));
  // "create" on an existing record leaves it alone.
  EXPECT_TRUE(saved.matches(req("user-data", "create", id_token(a))));

  // The record outlives the server.
  start();
  EXPECT_TRUE(saved.matches(req("user-data", "load", id_token(a))));
}

TEST_F(ServerHttp, WrongTokenIsRefusedForEveryUserDataOperation) {
  const json a = register_direct("a@example.org");
  const json b = register_direct("b@example.org");
  ASSERT_EQ(req("user-data", "create", id_token(a))["error"], "0");
  const long long id = a["id"];
  const std::string wrong = b["token"];
  const Save saved = Save::varied(3);
  const json load_before = req("user-data", "load", id_token(a));
  for (const std::string& token : {wrong, std::string(), std::string(64, '0')}) {
    EXPECT_EQ(req("user-data", "edit", saved.data(id, token))["error"], "5");
    const std::string pairs = "id=>" + std::to_string(id) + D + "token=>" + token;
    EXPECT_EQ(req("user-data", "load", pairs)["error"], "5");
    const json created = req("user-data", "create", pairs);
    EXPECT_EQ(created["error"], "5");
    EXPECT_FALSE(created.contains("coins"));
  }
  EXPECT_EQ(req("user-data", "load", id_token(a)), load_before);
}

TEST_F(ServerHttp, MalformedSavesAreRefusedAndChangeNothing) {
  const json a = register_direct("a@example.org");
  ASSERT_EQ(req("user-data", "create", id_token(a))["error"], "0");
  const json before = req("user-data", "load", id_token(a));
  const long long id = a["id"];
  const std::string token = a["token"];
  const std::string good = Save::varied(5).data(id, token);
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  auto with = [&](auto change) {
    Save copy = Save::varied(5);
    change(copy);
    return copy.data(id, token);
  };
  struct Case {
    const char* what;
    std::string data;
  } cases[] = {
      {"a pair without =>", good + D + "junk"},
      {"an empty pair", good + D},
      {"unknown name", good + D + "gems=>5"},
      {"duplicate name", good + D + "coins=>5"},
      {"missing pair", replace(D + "video_ads=>" + std::to_string(5 % 13), "")},
      {"coins not a number", replace("coins=>35", "coins=>lots")},
      {"coins with a plus", replace("coins=>35", "coins=>+35")},
      {"coins with a space", replace("coins=>35", "coins=> 35")},
      {"coins empty", replace("coins=>35", "coins=>")},
      {"coins beyond 32 bits", replace("coins=>35", "coins=>4294967296")},
      {"total not a number", replace("total_coins=>55", "total_coins=>5.5")},
      {"id not a number", replace("id=>" + std::to_string(id), "id=>1x")},
      {"399 levels", with([](Save& c) { c.status.pop_back(); })},
      {"401 levels", with([](Save& c) { c.status.push_back(1); })},
      {"399 help groups", with([](Save& c) { c.helps.pop_back(); })},
      {"a help group of two", with([](Save& c) {
         c.helps[4] = {1, 2};
       })},
      {"a help group of four", with([](Save& c) {
         c.helps[4] = {1, 2, 3, 4};
       })},
      {"401 texts", with([](Save& c) { c.text.push_back(""); })},
      {"399 texts", with([](Save& c) { c.text.pop_back(); })},
      {"text not UTF-8", with([](Save& c) { c.text[3] = "\xC3("; })},
  };
  // A status that is text: put a letter into the level_status value.
  const auto at = good.find("level_status=>") + 14;
  std::string letter = good;
  letter[at] = 'x';
  EXPECT_EQ(req("user-data", "edit", letter)["error"], "4");
  for (const auto& c : cases) {
    const json r = req("user-data", "edit", c.data);
    EXPECT_EQ(r["error"], "4") << c.what;
    EXPECT_TRUE(r["message"].is_string()) << c.what;
  }
  EXPECT_EQ(req("user-data", "load", id_token(a)), before);
  EXPECT_EQ(req("user-data", "edit", good)["error"], "0");
}

// Two devices on one account. A save names the revision it grew from in "base"; the server
// merges a save based on an older revision with what it holds (the rule the game uses for its
// kept progress) and answers the new revision and, when it merged, the stored record.
class TwoDevices : public ServerHttp {
 protected:
  void SetUp() override {
    ServerHttp::SetUp();
    account = register_direct("two@example.org");
    id = account["id"];
    token = account["token"];
    ASSERT_EQ(req("user-data", "create", id_token(account))["error"], "0");
    // Level 1 solved: 100/100, as both devices have it.
    start_record.coins = start_record.total_coins = 100;
    for (int i = 0; i < 50; ++i) start_record.status[i] = 1;
    start_record.status[0] = 2;
    ASSERT_EQ(req("user-data", "edit", start_record.data(id, token))["error"], "0");
    const json loaded = req("user-data", "load", id_token(account));
    ASSERT_TRUE(start_record.matches(loaded)) << loaded.dump();
    // Loads answer the revision (each test fails on its own without it).
    const auto revision = loaded.find("revision");
    EXPECT_TRUE(revision != loaded.end() && revision->is_number_integer()) << loaded.dump();
    if (revision != loaded.end() && revision->is_number_integer()) start_revision = *revision;
  }

  static std::string base_of(long long revision, const Save& s, const std::string& device) {
    return "revision=>" + std::to_string(revision) + D + "coins=>" + std::to_string(s.coins) + D +
           "total_coins=>" + std::to_string(s.total_coins) + D + "video_ads=>" +
           std::to_string(s.video_ads) + D + "device=>" + device;
  }
  json save(const Save& s, const std::string& base) {
    std::string body;
    const int status = client->post(
        "/tessaro/index.php",
        {{"key", "user-data"}, {"value", "edit"}, {"data", s.data(id, token)}, {"base", base}},
        &body);
    if (status != 200) return {{"error", nullptr}, {"status", status}};
    return json::parse(body, nullptr, false);
  }
  json load() { return req("user-data", "load", id_token(account)); }

  json account;
  long long id = 0;
  std::string token;
  Save start_record;
  long long start_revision = 0;
};

TEST_F(TwoDevices, AStaleSaveIsMergedAndKeepsTheOtherDevicesSolve) {
  // A solves level 2: based on what the server holds, so stored whole.
  Save a = start_record;
  a.status[1] = 2;
  a.coins = a.total_coins = 150;
  const json a_reply = save(a, base_of(start_revision, start_record, "device-a"));
  ASSERT_EQ(a_reply["error"], "0") << a_reply.dump();
  EXPECT_EQ(a_reply.value("revision", json()), start_revision + 1);
  EXPECT_FALSE(a_reply.contains("level_status")) << "nothing merged: no record to adopt";
  EXPECT_TRUE(a.matches(load()));

  // B idled in level 5 since the start and types one letter there.
  Save b = start_record;
  b.text[4] = "A__";
  const json b_reply = save(b, base_of(start_revision, start_record, "device-b"));
  ASSERT_EQ(b_reply["error"], "0") << b_reply.dump();
  EXPECT_EQ(b_reply.value("revision", json()), start_revision + 2);
  Save merged = a;
  merged.text[4] = "A__";
  EXPECT_TRUE(b_reply.contains("coins") && merged.matches(b_reply))
      << "B adopts the merge: " << b_reply.dump();
  EXPECT_TRUE(merged.matches(load()));
  EXPECT_EQ(load().value("revision", json()), start_revision + 2);
}

TEST_F(TwoDevices, EarningsOfBothSidesAddUpAndSpendingIsNotRefunded) {
  // From the same base, A watches a video (+20); B solves level 3 (+50) and buys the better
  // crest of level 9 (-50).
  Save a = start_record;
  a.video_ads = 1;
  a.coins += 20;
  a.total_coins += 20;
  ASSERT_EQ(save(a, base_of(start_revision, start_record, "a"))["error"], "0");
  Save b = start_record;
  b.status[2] = 2;
  b.total_coins += 50;
  b.coins += 50 - 50;
  b.helps[8] = {0, 2, 0};
  const json r = save(b, base_of(start_revision, start_record, "b"));
  ASSERT_EQ(r["error"], "0") << r.dump();
  Save merged = start_record;
  merged.status[2] = 2;
  merged.helps[8] = {0, 2, 0};
  merged.video_ads = 1;
  merged.total_coins = 100 + 20 + 50;
  merged.coins = 100 + 20 + 50 - 50;
  EXPECT_TRUE(merged.matches(load())) << load().dump();
}

// The same progress made apart on both devices (a video each) gives two equal records: both
// earned, and both count, also when the base has left the store's kept revisions (the merge
// then goes by the base's counters).
TEST_F(TwoDevices, EqualProgressMadeOnBothDevicesCountsTwice) {
  for (const bool base_kept : {true, false}) {
    SCOPED_TRACE(base_kept ? "the base is kept" : "the base is no longer kept");
    const json before = load();
    ASSERT_TRUE(before.contains("revision"));
    long long revision = before["revision"];
    const std::string a_name = base_kept ? "a-kept" : "a-gone";
    ASSERT_EQ(save(start_record, base_of(revision, start_record, a_name))["error"], "0");
    const long long base_revision = ++revision;
    Save a = start_record;
    a.video_ads = 1;
    a.coins += 20;
    a.total_coins += 20;
    ASSERT_EQ(save(a, base_of(revision, start_record, a_name))["error"], "0");
    ++revision;
    if (!base_kept) {
      // A types a letter and takes it back, again and again: the base's revision is dropped.
      Save typed = a;
      typed.text[7] = "K__";
      for (int i = 0; i < 2 * server::kRevisionsKept; ++i) {
        const Save& from = i % 2 ? typed : a;
        ASSERT_EQ(save(i % 2 ? a : typed, base_of(revision, from, a_name))["error"], "0");
        ++revision;
      }
    }
    // B watched its own video on the same base, and knows nothing of A's.
    const json r = save(a, base_of(base_revision, start_record, base_kept ? "b-kept" : "b-gone"));
    ASSERT_EQ(r["error"], "0") << r.dump();
    Save both = start_record;
    both.video_ads = 2;
    both.coins += 40;
    both.total_coins += 40;
    const json stored = load();
    EXPECT_TRUE(both.matches(stored)) << stored.dump().substr(0, 200);
    EXPECT_TRUE(r.contains("coins") && both.matches(r))
        << "B adopts the merge: " << r.dump().substr(0, 200);
  }
}

// A save whose answer never reached the game: its next save still names the older revision,
// and what the first one delivered is not counted again (coins spent twice, earnings added
// twice), also when the other device saved in between.
TEST_F(TwoDevices, ASaveWhoseAnswerWasLostIsNotCountedTwice) {
  Save a1 = start_record;
  a1.helps[4] = {0, 2, 0};  // the better crest of level 5: -50
  a1.coins = 50;
  ASSERT_EQ(save(a1, base_of(start_revision, start_record, "a"))["error"], "0");
  // B knew the server after that save: a video, +20.
  Save b = a1;
  b.video_ads = 1;
  b.coins += 20;
  b.total_coins += 20;
  ASSERT_EQ(save(b, base_of(start_revision + 1, a1, "b"))["error"], "0");
  // A never read its answer: the next save is based on the start again, with one more letter.
  Save a2 = a1;
  a2.text[4] = "K__";
  const json r = save(a2, base_of(start_revision, start_record, "a"));
  ASSERT_EQ(r["error"], "0") << r.dump();
  Save merged = b;
  merged.text[4] = "K__";
  EXPECT_TRUE(merged.matches(load())) << load().dump();
}

// The server stored a help's save but its answer was lost; the game undid the help and gave its
// coins back, and its next save names the old base again. The help must not stay while its
// price is refunded (a free help): the merge's base is what the stored save sent. Also when the
// other device saved in between, and when that device, which inherited the help, saves again.
TEST_F(TwoDevices, AHelpRefundedAfterALostAnswerIsNotKeptForFree) {
  for (const bool other_in_between : {false, true}) {
    SCOPED_TRACE(other_in_between ? "the other device saved in between" : "one device");
    // Each case from the start record, at the revision the server has now.
    const json before = load();
    ASSERT_TRUE(before.contains("revision"));
    long long base_revision = before["revision"];
    ASSERT_EQ(save(start_record, base_of(base_revision, start_record, "reset"))["error"], "0");
    base_revision += 1;

    const std::string device = other_in_between ? "a-with-b" : "a-alone";
    Save helped = start_record;
    helped.helps[4] = {1, 3, 0};  // the nation of level 5: -40
    helped.coins -= 40;
    ASSERT_EQ(save(helped, base_of(base_revision, start_record, device))["error"], "0");
    Save expected = start_record;
    if (other_in_between) {
      // B knew the server after the help: it solves level 2 (+50).
      Save b = helped;
      b.status[1] = 2;
      b.coins += 50;
      b.total_coins += 50;
      ASSERT_EQ(save(b, base_of(base_revision + 1, helped, "b"))["error"], "0");
      expected.status[1] = 2;
      expected.coins += 50;
      expected.total_coins += 50;
    }
    // A never read its answer: help undone, coins back, one letter typed in level 8.
    Save refunded = start_record;
    refunded.text[7] = "K__";
    expected.text[7] = "K__";
    const json r = save(refunded, base_of(base_revision, start_record, device));
    ASSERT_EQ(r["error"], "0") << r.dump();
    const json stored = load();
    EXPECT_TRUE(expected.matches(stored)) << stored.dump();
    if (other_in_between) {
      EXPECT_TRUE(expected.matches(r)) << "A adopts the merge: " << r.dump();
      // B still holds the help it inherited and saves a video on the revision it was answered
      // with: the help it never used stays undone, and its coins are not paid again.
      Save b = helped;
      b.status[1] = 2;
      b.coins += 50;
      b.total_coins += 50;
      Save b2 = b;
      b2.video_ads += 1;
      b2.coins += 20;
      b2.total_coins += 20;
      ASSERT_EQ(save(b2, base_of(base_revision + 2, b, "b"))["error"], "0");
      expected.video_ads += 1;
      expected.coins += 20;
      expected.total_coins += 20;
      const json after = load();
      EXPECT_TRUE(expected.matches(after)) << after.dump();
    }
  }
}

// A client without "base" keeps the behaviour it always had: the newest save wins whole and the
// answer is the bare "0".
TEST_F(TwoDevices, AnOldClientsSaveStillReplacesTheRecord) {
  Save a = start_record;
  a.status[1] = 2;
  a.coins = a.total_coins = 150;
  ASSERT_EQ(save(a, base_of(start_revision, start_record, "a"))["error"], "0");
  Save old = start_record;
  old.text[4] = "A__";
  const json r = req("user-data", "edit", old.data(id, token));
  EXPECT_EQ(r, json({{"error", "0"}}));
  EXPECT_TRUE(old.matches(load()));
  // The revision still moves on: a device based on the save before is merged.
  EXPECT_EQ(load().value("revision", json()), start_revision + 2);
}

TEST_F(TwoDevices, ABaseFromTheFutureOrGarbageIsRefusedAsMalformed) {
  Save a = start_record;
  a.status[1] = 2;
  a.coins = a.total_coins = 150;
  const std::string good_rest =
      D + "coins=>100" + D + "total_coins=>100" + D + "video_ads=>0" + D + "device=>a";
  struct Case {
    const char* what;
    std::string base;
  } cases[] = {
      {"a revision not reached yet", base_of(start_revision + 1, start_record, "a")},
      {"a revision far ahead", base_of(start_revision + 1000000, start_record, "a")},
      {"a negative revision", "revision=>-1" + good_rest},
      {"a revision that is text", "revision=>seven" + good_rest},
      {"a revision beyond 64 bits", "revision=>99999999999999999999" + good_rest},
      {"no revision", good_rest.substr(D.size())},
      {"garbage", "\x01\x02 not pairs"},
      {"empty", ""},
      {"an unknown name", base_of(start_revision, start_record, "a") + D + "gems=>1"},
      {"coins above the total", "revision=>" + std::to_string(start_revision) + D + "coins=>101" +
                                    D + "total_coins=>100" + D + "video_ads=>0" + D + "device=>a"},
      {"no device", "revision=>" + std::to_string(start_revision) + D + "coins=>100" + D +
                        "total_coins=>100" + D + "video_ads=>0"},
      {"a device with a space", base_of(start_revision, start_record, "a b")},
      {"a device of 65 letters", base_of(start_revision, start_record, std::string(65, 'd'))},
      {"a device not UTF-8", base_of(start_revision, start_record, "\xC3(")},
  };
  const json before = load();
  for (const auto& c : cases) {
    const json r = save(a, c.base);
    EXPECT_EQ(r.value("error", json()), "4") << c.what << ": " << r.dump();
    EXPECT_TRUE(r.contains("message") && r["message"].is_string()) << c.what;
    EXPECT_EQ(load(), before) << c.what;
  }
  // "base" twice is refused like any field sent twice.
  std::string body;
  ASSERT_EQ(client->post("/tessaro/index.php",
                         {{"key", "user-data"},
                          {"value", "edit"},
                          {"data", a.data(id, token)},
                          {"base", base_of(start_revision, start_record, "a")},
                          {"base", base_of(start_revision, start_record, "a")}},
                         &body),
            200);
  EXPECT_EQ(json::parse(body)["error"], "4") << body;
  EXPECT_EQ(load(), before);
  EXPECT_EQ(save(a, base_of(start_revision, start_record, "a"))["error"], "0");
}

// Bytes that are not UTF-8, and NUL, are refused in every text field before anything is stored
// or sent, so that SQLite and PostgreSQL answer alike and the log stays UTF-8.
TEST_F(ServerHttp, TextFieldsMustBeUtf8WithoutNul) {
  const json a = register_direct("a@example.org");
  ASSERT_EQ(req("user-data", "create", id_token(a))["error"], "0");
  const json before = req("user-data", "load", id_token(a));
  const long long id = a["id"];
  const std::string token = a["token"];
  const std::string bad_byte = "u@example.org\xFF";
  const std::string overlong = "u@example.org\xC0\xAF";  // "/" in two bytes
  const std::string nul("u@example.org\0x", 15);
  auto code_for = [&](const std::string& email) {
    return "lang=>en" + D + "email=>" + email + D + "email_verification=>true";
  };
  auto direct = [&](const std::string& lang, const std::string& email) {
    return "lang=>" + lang + D + "email=>" + email + D + "proof=>" + proof(email);
  };
  auto edit_with = [&](std::string level_text, std::string t) {
    Save s = Save::varied(4);
    s.text[2] = std::move(level_text);
    return s.data(id, t);
  };
  struct Case {
    const char* what;
    std::string key, value, data;
  } cases[] = {
      {"code mail, byte FF", "user", "registration", code_for(bad_byte)},
      {"code mail, overlong form", "user", "registration", code_for(overlong)},
      {"code mail, surrogate", "user", "registration", code_for("u\xED\xA0\x80@example.org")},
      {"code mail, NUL", "user", "registration", code_for(nul)},
      {"direct sign-up, byte FF", "user", "registration", direct("en", bad_byte)},
      {"direct sign-up, lang FF", "user", "registration", direct("e\xFF", "l@example.org")},
      {"direct sign-up, lang NUL", "user", "registration",
       direct(std::string("e\0", 2), "n@example.org")},
      {"validation, byte FF", "user", "validation", "email=>" + bad_byte + D + "code=>123456"},
      {"validation, code NUL", "user", "validation",
       "email=>a@example.org" + D + "code=>" +
           std::string("12\0"
                       "456",
                       6)},
      {"version, platform FF", "check", "version", "platform=>android\xFF"},
      {"login, token FF", "user", "login", "id=>" + std::to_string(id) + D + "token=>\xFF"},
      {"load, token NUL", "user-data", "load",
       "id=>" + std::to_string(id) + D + "token=>" + token + std::string(1, '\0')},
      {"save, level_text NUL", "user-data", "edit", edit_with(std::string("A\0B", 3), token)},
      {"save, level_text cut", "user-data", "edit", edit_with("A\xC3", token)},
      {"save, token FF", "user-data", "edit", edit_with("AB", token + "\xFF")},
      {"key FF", "user\xFF", "registration", code_for("k@example.org")},
      {"value NUL", "user", std::string("login\0", 6), id_token(a)},
  };
  for (const auto& c : cases) {
    const json r = req(c.key, c.value, c.data);
    EXPECT_EQ(r["error"], "4") << c.what << ": " << r.dump();
    EXPECT_TRUE(r.value("message", json()).is_string()) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path / "outbox"));
  EXPECT_EQ(req("user-data", "load", id_token(a)), before);
  // The refused sign-ups made no account.
  for (const char* email : {"l@example.org", "n@example.org"})
    EXPECT_EQ(register_direct(email)["error"], "0") << email;
  const std::string text = all_log();
  EXPECT_TRUE(common::utf8::valid(text)) << text;
  EXPECT_EQ(text.find("sent to"), std::string::npos) << text;
}

// lang is kept to 8 bytes, cut where a character ends: an old game may send a longer code, and
// its sign-up must keep working.
TEST_F(ServerHttp, LongLangIsCutAtACharacterBoundary) {
  struct Case {
    std::string sent, kept;
  } cases[] = {
      {"en", "en"},
      {"abcdefghij", "abcdefgh"},
      {"a\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "a\xC3\xA9\xC3\xA9\xC3\xA9"},  // "aéééé"
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
       "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},  // three emoji, two kept
      {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", "\xE2\x82\xAC\xE2\x82\xAC"},  // "€€€"
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string email = "lang" + std::to_string(i) + "@example.org";
    const json r =
        req("user", "registration",
            "lang=>" + cases[i].sent + D + "email=>" + email + D + "proof=>" + proof(email));
    EXPECT_EQ(r["error"], "0") << i << ": " << r.dump();
    EXPECT_EQ(req("user", "registration",
                  "lang=>" + cases[i].sent + D + "email=>" + email + D +
                      "email_verification=>true")["error"],
              "3")
        << i;
  }
  if (test_support::postgres_uri()) return;  // the stored value is read from the SQLite file
  srv.reset();
  sqlite3* file = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &file), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(file, "SELECT lang FROM accounts WHERE email = ?", -1, &q, nullptr),
            SQLITE_OK);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string email = "lang" + std::to_string(i) + "@example.org";
    sqlite3_bind_text(q, 1, email.c_str(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW) << i;
    const std::string kept(reinterpret_cast<const char*>(sqlite3_column_blob(q, 0)),
                           static_cast<std::size_t>(sqlite3_column_bytes(q, 0)));
    EXPECT_EQ(kept, cases[i].kept) << i;
    sqlite3_reset(q);
  }
  sqlite3_finalize(q);
  sqlite3_close(file);
}

TEST_F(ServerHttp, ValidationCodeFlow) {
  const std::string email = "typed@example.org";
  const std::string code = request_code(email);
  ASSERT_EQ(code.size(), 6u);
  const std::string log_text = all_log();
  EXPECT_NE(log_text.find("validation code sent to " + email), std::string::npos);
  EXPECT_EQ(log_text.find(code), std::string::npos);

  const std::string wrong = code == "000000" ? "000001" : "000000";
  EXPECT_EQ(req("user", "validation", "email=>" + email + D + "code=>" + wrong)["error"], "1");
  const json ok = req("user", "validation", "email=>" + email + D + "code=>" + code);
  ASSERT_EQ(ok["error"], "0");
  // A new account comes with its initial record: "load" works at once.
  const json loaded = req("user-data", "load", id_token(ok));
  EXPECT_EQ(loaded["coins"], 50);
  EXPECT_EQ(loaded["level_status"][49], 1);
  // The code is used up.
  EXPECT_EQ(req("user", "validation", "email=>" + email + D + "code=>" + code)["error"], "7");

  // The same address again is the existing account.
  const std::string code2 = request_code(email);
  const json again = req("user", "validation", "email=>" + email + D + "code=>" + code2);
  EXPECT_EQ(again["error"], "2");
  EXPECT_EQ(again["id"], ok["id"]);
  EXPECT_EQ(req("user", "login", id_token(again))["error"], "0");
}

TEST_F(ServerHttp, ValidationCodesExpireAndWearOut) {
  const std::string email = "x@example.org";
  std::string code = request_code(email);
  clock += 15 * 60 + 1;
  EXPECT_EQ(req("user", "validation", "email=>" + email + D + "code=>" + code)["error"], "7");

  code = request_code(email);
  const std::string wrong = code == "999999" ? "999998" : "999999";
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(req("user", "validation", "email=>" + email + D + "code=>" + wrong)["error"], "1");
  EXPECT_EQ(req("user", "validation", "email=>" + email + D + "code=>" + code)["error"], "7");

  EXPECT_EQ(req("user", "validation", "email=>never@example.org" + D + "code=>123456")["error"],
            "7");
}

// Wrong codes from one client count for it and the address across codes: asking for a new code
// does not start again. Locked out, the client is told to wait ("10", which the game answers
// with "Try again") for every code, the right one too, and gets no mail; each lock-out lasts
// twice the one before.
TEST_F(ServerHttp, GuessingCodesLocksTheClientOutLongerEachTime) {
  const std::string email = "victim@example.org";
  ASSERT_EQ(register_direct(email)["error"], "0");
  const std::string c1 = code_mail(email);
  ASSERT_FALSE(c1.empty());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(validate(email, wrong(c1)), "1");
  const std::string c2 = code_mail(email);
  ASSERT_FALSE(c2.empty());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(validate(email, wrong(c2)), "1");
  const std::string c3 = code_mail(email);
  ASSERT_FALSE(c3.empty());
  EXPECT_EQ(validate(email, wrong(c3)), "1");  // the tenth wrong code: locked out for 15 minutes
  EXPECT_EQ(validate(email, c3), "10");        // even the right one
  // This client gets no more mail for the address, however often it asks.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(code_mail(email), "") << i;
  EXPECT_NE(all_log().find("no code sent to " + email + ": client locked out"), std::string::npos);

  clock += 15 * 60 + 1;  // the lock-out is over; c3 has expired meanwhile
  EXPECT_EQ(validate(email, c3), "7");
  clock += 60 * 60;  // a new hour: mail again
  const std::string c4 = code_mail(email);
  ASSERT_FALSE(c4.empty());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(validate(email, wrong(c4)), "1");  // second lock-out
  clock += 15 * 60 + 1;
  EXPECT_EQ(validate(email, c4), "10");  // 30 minutes this time
  clock += 15 * 60;
  EXPECT_EQ(validate(email, c4), "7");  // over; c4 is worn out by its five wrong tries

  // A right code after the lock-out clears the count.
  clock += 60 * 60;
  const std::string c5 = code_mail(email);
  ASSERT_FALSE(c5.empty());
  const json ok = req("user", "validation", "email=>" + email + D + "code=>" + c5);
  EXPECT_EQ(ok["error"], "2");
  const std::string c6 = code_mail(email);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(validate(email, wrong(c6)), "1");
  const std::string c7 = code_mail(email);
  EXPECT_EQ(validate(email, c7), "2");
}

// One client guessing a few codes for each of many addresses is stopped as well.
TEST_F(ServerHttp, OneClientCannotGuessAcrossManyAddresses) {
  std::string code;
  for (int i = 0; i < 10; ++i) {
    code = code_mail("a" + std::to_string(i) + "@example.org");
    ASSERT_FALSE(code.empty()) << i;
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(validate("a" + std::to_string(i) + "@example.org", wrong(code)), "1");
  }
  // Thirty wrong codes: this client is locked out, even for the right code of the last address.
  EXPECT_EQ(validate("a9@example.org", code), "10");
  // And ten codes in the hour were all it may ask for.
  EXPECT_EQ(code_mail("fresh@example.org"), "");
}

// Someone asking for codes for the owner's address and guessing them, from other clients,
// neither uses up what the owner may ask for nor locks the owner out: the owner, on a client of
// its own, gets a code and signs in, while the guesser's client stays locked out.
TEST_F(ServerHttp, AnotherClientsRequestsAndGuessesDoNotKeepTheOwnerOut) {
  start_behind_proxy();
  const std::string email = "owner@example.org";
  const json account = register_direct(email);
  ASSERT_EQ(account["error"], "0");
  auto guesser = client_at("198.51.100.7"), asker = client_at("198.51.100.8");
  auto owner = client_at("203.0.113.20");

  // The guesser wears out two codes: ten wrong codes lock it out for this address.
  for (int k = 0; k < 2; ++k) {
    const std::string c = code_mail(email, guesser.get());
    ASSERT_FALSE(c.empty()) << k;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(validate(email, wrong(c), guesser.get()), "1");
  }
  EXPECT_EQ(code_mail(email, guesser.get()), "");
  // Another client uses up its own allowance for the address, and is told so.
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(code_mail(email, asker.get()).empty()) << k;
  EXPECT_EQ(code_mail(email, asker.get()), "");
  EXPECT_NE(all_log().find("too many codes this hour from this client"), std::string::npos);

  const std::string code = code_mail(email, owner.get());
  ASSERT_FALSE(code.empty());
  // The guesser's client is still locked out: even the right code is not compared, nor counted
  // against the code.
  EXPECT_EQ(validate(email, code, guesser.get()), "10");
  const json in = req("user", "validation", "email=>" + email + D + "code=>" + code, owner.get());
  ASSERT_EQ(in["error"], "2");
  EXPECT_EQ(in["id"], account["id"]);
  EXPECT_EQ(req("user", "login", id_token(in), owner.get())["error"], "0");
  // Signing in cleared nothing for the guesser.
  EXPECT_EQ(code_mail(email, guesser.get()), "");
}

// Guessing from many clients gains nothing: the pending code dies after five wrong tries in
// all, whoever sent them, and an address gets at most ten codes an hour from all clients
// together (three from one). Past that the answer is "10" and no mail goes out.
TEST_F(ServerHttp, ManyClientsShareACodesTriesAndTheAddressCap) {
  start_behind_proxy();
  const std::string email = "target@example.org";
  auto owner = client_at("203.0.113.20");
  const std::string code = code_mail(email, owner.get());
  ASSERT_FALSE(code.empty());
  for (int g = 0; g < 5; ++g) {
    auto guesser = client_at("198.51.100." + std::to_string(g + 1));
    EXPECT_EQ(validate(email, wrong(code), guesser.get()), "1") << g;
  }
  EXPECT_EQ(validate(email, code, owner.get()), "7");  // voided: ask for a new one

  // One sent so far; clients asking three times each.
  struct Case {
    const char* client;
    int sent;  // of three requests
  } cases[] = {{"192.0.2.1", 3}, {"192.0.2.2", 3}, {"192.0.2.3", 3}, {"192.0.2.4", 0}};
  for (const Case& c : cases) {
    auto from = client_at(c.client);
    int sent = 0;
    for (int k = 0; k < 3; ++k) sent += code_mail(email, from.get()).empty() ? 0 : 1;
    EXPECT_EQ(sent, c.sent) << c.client;
  }
  EXPECT_NE(all_log().find("too many codes this hour for this address"), std::string::npos);
  EXPECT_EQ(code_mail(email, owner.get()), "");
  clock += 60 * 60;  // a new hour
  const std::string again = code_mail(email, owner.get());
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(validate(email, again, owner.get()), "0");
}

TEST_F(ServerHttp, RegistrationRefusesBadAddressesAndFlags) {
  for (const char* email : {"", "@x", "x@", "a@b@c", "a b@c", "a\r\nRCPT TO:<e@f>@c", "<a>@b"}) {
    const json r = req("user", "registration",
                       "lang=>en" + D + "email=>" + email + D + "email_verification=>true");
    EXPECT_EQ(r["error"], "4") << email;
  }
  EXPECT_EQ(req("user", "registration",
                "lang=>en" + D + "email=>a@b" + D + "email_verification=>false")["error"],
            "4");
  EXPECT_FALSE(std::filesystem::exists(dir.path / "outbox"));
}

TEST_F(ServerHttp, FormsAreCheckedBeforeTheData) {
  std::string body;
  struct Case {
    const char* what;
    httplib::Params fields;
    const char* error;
  } cases[] = {
      {"no key", {{"value", "version"}, {"data", "platform=>android"}}, "4"},
      {"no data", {{"key", "check"}, {"value", "version"}}, "4"},
      {"key twice",
       {{"key", "check"}, {"key", "check"}, {"value", "version"}, {"data", "platform=>android"}},
       "4"},
      {"unknown key", {{"key", "shop"}, {"value", "version"}, {"data", ""}}, "9"},
      {"unknown value", {{"key", "user"}, {"value", "delete"}, {"data", ""}}, "9"},
      {"unknown user-data value", {{"key", "user-data"}, {"value", "wipe"}, {"data", ""}}, "9"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(client->post("/tessaro/index.php", c.fields, &body), 200) << c.what;
    const json r = json::parse(body);
    EXPECT_EQ(r["error"], c.error) << c.what;
    EXPECT_TRUE(r["message"].is_string()) << c.what;
  }

  // Multipart form data is read like a URL-encoded form.
  httplib::MultipartFormDataItems parts = {{"key", "check", "", ""},
                                           {"value", "version", "", ""},
                                           {"data", "platform=>android", "", ""}};
  auto res = client->http().Post("/tessaro/index.php", parts);
  ASSERT_TRUE(res);
  EXPECT_EQ(json::parse(res->body)["error"], "0");

  // Over 1 MiB: 413, with a JSON refusal.
  res = client->http().Post("/tessaro/index.php", std::string((1 << 20) + 10, 'a'),
                            "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 413);
  EXPECT_NE(json::parse(res->body, nullptr, false).value("error", "0"), "0");

  // Other paths and methods: an HTTP error with a JSON refusal.
  res = client->http().Get("/tessaro/index.php");
  ASSERT_TRUE(res);
  EXPECT_GE(res->status, 400);
  EXPECT_NE(json::parse(res->body, nullptr, false).value("error", "0"), "0");
}

TEST_F(ServerHttp, ImagesByFolderAndFile) {
  std::string body;
  ASSERT_EQ(client->post("/tessaro/image-downloader.php", {{"folder", "3"}, {"file", "2"}}, &body),
            200);
  EXPECT_EQ(body, crest_bytes(3, 2));
  auto res = client->http().Post("/tessaro/image-downloader.php",
                                 httplib::Params{{"folder", "0"}, {"file", "1"}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");

  // A crest of the same name one folder up must stay unreachable.
  std::ofstream(dir.path / "crests" / "1.png") << "secret";
  const httplib::Params refused[] = {
      {{"folder", "4"}, {"file", "0"}},
      {{"folder", "0"}, {"file", "400"}},
      {{"folder", "-1"}, {"file", "0"}},
      {{"folder", "0"}, {"file", "-0"}},
      {{"folder", ".."}, {"file", "1"}},
      {{"folder", "0"}, {"file", "../1"}},
      {{"folder", "0"}, {"file", "1.png"}},
      {{"folder", " 0"}, {"file", "1"}},
      {{"folder", "0"}, {"file", "0x1"}},
      {{"folder", "0"}, {"file", ""}},
      {{"folder", "0"}},
      {{"folder", "1"}, {"file", "399"}},  // no such file
      {{"folder", "0"}, {"file", "1"}, {"file", "2"}},
  };
  for (const auto& fields : refused) {
    EXPECT_EQ(client->post("/tessaro/image-downloader.php", fields, &body), 404)
        << httplib::detail::params_to_query_str(fields);
    EXPECT_EQ(body.find("secret"), std::string::npos);
  }
}

TEST_F(ServerHttp, LogNamesRequestsButNoSecret) {
  const std::string email = "log@example.org";
  const std::string p = proof(email);
  const json a =
      req("user", "registration", "lang=>en" + D + "email=>" + email + D + "proof=>" + p);
  ASSERT_EQ(a["error"], "0");
  const std::string token = a["token"];
  req("user-data", "create", id_token(a));
  req("user-data", "edit", Save::varied(1).data(a["id"], token));
  req("user", "login", id_token(a));
  const std::string code = request_code("other@example.org");
  req("user", "validation", "email=>other@example.org" + D + "code=>" + code);

  const std::string text = all_log();
  const std::string id = std::to_string(a["id"].get<long long>());
  EXPECT_NE(text.find("user-data edit id " + id), std::string::npos) << text;
  EXPECT_NE(text.find("user login id " + id), std::string::npos) << text;
  for (const std::string& secret : {token, code, p, p.substr(p.find('.') + 1)})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

TEST_F(ServerHttp, ServesHttpsWithACertificate) {
  if (!start_https()) GTEST_SKIP() << "no openssl command";
  httplib::SSLClient tls("127.0.0.1", srv->port());
  tls.enable_server_certificate_verification(false);
  auto res = tls.Post(
      "/tessaro/index.php",
      httplib::Params{{"key", "check"}, {"value", "version"}, {"data", "platform=>android"}});
  ASSERT_TRUE(res);
  EXPECT_EQ(json::parse(res->body)["error"], "0");
}

// A TLS handshake from a client that offers only `suites` (TLS 1.2 names) or, for TLS 1.3, its
// usual suites. The client allows every suite, so a refusal is the server's. Returns the suite
// agreed on, "" when the handshake failed.
std::string handshake(int port, int version, const char* suites) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  SSL_CTX_set_security_level(ctx, 0);
  SSL_CTX_set_min_proto_version(ctx, version);
  SSL_CTX_set_max_proto_version(ctx, version);
  if (version < TLS1_3_VERSION) {
    EXPECT_EQ(SSL_CTX_set_cipher_list(ctx, suites), 1) << suites;
  }
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const timeval wait{30, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string agreed;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    if (SSL_connect(ssl) == 1) agreed = SSL_get_cipher_name(ssl);
    SSL_free(ssl);
  }
  ::close(fd);
  SSL_CTX_free(ctx);
  return agreed;
}

// Forward secrecy and AEAD only: TLS 1.2 with ECDHE and GCM or ChaCha20-Poly1305, and TLS 1.3.
TEST_F(ServerHttp, HttpsOffersOnlyForwardSecretAeadSuites) {
  if (!start_https()) GTEST_SKIP() << "no openssl command";
  struct Case {
    int version;
    const char* suites;
    const char* agreed;  // "" for a refused handshake
  } cases[] = {
      {TLS1_2_VERSION, "AES256-GCM-SHA384", ""},        // static RSA key exchange
      {TLS1_2_VERSION, "AES128-SHA", ""},               // static RSA, SHA-1 CBC
      {TLS1_2_VERSION, "ECDHE-RSA-AES256-SHA", ""},     // SHA-1 CBC
      {TLS1_2_VERSION, "ECDHE-RSA-AES128-SHA256", ""},  // CBC
      {TLS1_1_VERSION, "ECDHE-RSA-AES128-SHA", ""},
      {TLS1_2_VERSION, "ECDHE-RSA-AES128-GCM-SHA256", "ECDHE-RSA-AES128-GCM-SHA256"},
      {TLS1_2_VERSION, "ECDHE-RSA-AES256-GCM-SHA384", "ECDHE-RSA-AES256-GCM-SHA384"},
      {TLS1_2_VERSION, "ECDHE-RSA-CHACHA20-POLY1305", "ECDHE-RSA-CHACHA20-POLY1305"},
      {TLS1_2_VERSION, "AES256-GCM-SHA384:ECDHE-RSA-AES256-SHA:ECDHE-RSA-AES128-GCM-SHA256",
       "ECDHE-RSA-AES128-GCM-SHA256"},
      {TLS1_3_VERSION, "", "TLS_"},
  };
  for (const auto& c : cases) {
    const std::string agreed = handshake(srv->port(), c.version, c.suites);
    if (c.version == TLS1_3_VERSION)
      EXPECT_EQ(agreed.rfind(c.agreed, 0), 0u) << agreed;
    else
      EXPECT_EQ(agreed, c.agreed) << c.suites;
  }
  // And the server still answers after the refusals.
  EXPECT_EQ(handshake(srv->port(), TLS1_2_VERSION, "ECDHE-RSA-AES128-GCM-SHA256"),
            "ECDHE-RSA-AES128-GCM-SHA256");
}

// A database records every migration it ran with its file's checksum: one edited since is
// refused at start with a line naming it; one recorded before checksums were kept gets its
// checksum recorded.
TEST_F(ServerHttp, AnEditedMigrationStopsTheStartAndIsNamed) {
  const json a = register_direct("m@example.org");
  ASSERT_EQ(a["error"], "0");
  client.reset();
  srv.reset();
  auto run_sql = [&](const char* sql) {
    if (test_support::postgres_uri()) return test_support::postgres_exec(sql);
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    if (std::string_view(sql).starts_with("UPDATE")) {
      EXPECT_EQ(sqlite3_changes(handle), 1) << sql;
    }
    sqlite3_close(handle);
  };
  auto start_again = [&] {
    server::Settings s;
    s.db = db;
    s.crest_dir = dir.path / "crests";
    s.outbox = dir.path / "outbox";
    s.log = [this](const std::string& line) {
      std::lock_guard lock(log_mutex);
      log.push_back(line);
    };
    return server::Server(s).start();
  };
  auto logged = [&](const std::string& part) {
    std::lock_guard lock(log_mutex);
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
  };
  run_sql("UPDATE schema_version SET checksum = 'c0ffee' WHERE version = 1");
  EXPECT_FALSE(start_again());
  EXPECT_TRUE(
      logged("database migration 001_schema.sql was edited after the database ran it "
             "(checksum then c0ffee, now "));
  if (test_support::postgres_uri()) {
    run_sql("UPDATE schema_version SET checksum = NULL WHERE version = 1");
    EXPECT_TRUE(start_again());
    EXPECT_TRUE(logged("database migration 001_schema.sql: its checksum recorded"));
  } else {
    // A database from before migrations were recorded: its tables are taken as they are. Such
    // a database predates the revisions too, which the migrations after the first bring.
    run_sql("DROP TABLE schema_version");
    run_sql("DROP TABLE device_saves");
    run_sql("DROP TABLE record_revisions");
    run_sql("ALTER TABLE records DROP COLUMN revision");
    EXPECT_TRUE(start_again());
  }
  // Either way the record is the one kept, and a start after that is refused nothing.
  EXPECT_TRUE(start_again());
  start();
  EXPECT_EQ(req("user", "login", id_token(a))["error"], "0");
}

TEST(ServerStart, FailsCleanlyOnABadDatabaseOrPort) {
  if (test_support::postgres_uri()) GTEST_SKIP() << "a SQLite case";
  TempDir dir;
  server::Settings s;
  s.log = [](const std::string&) {};
  s.db = dir.path / "missing-dir" / "x.db";
  EXPECT_FALSE(server::Server(s).start());
  s.db = dir.path / "x.db";
  server::Server first(s);
  ASSERT_TRUE(first.start());
  s.port = first.port();
  server::Server second(s);
  EXPECT_FALSE(second.start());
  EXPECT_EQ(second.port(), -1);
}

}  // namespace
