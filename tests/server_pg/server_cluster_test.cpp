// Several tessaro-server processes on one PostgreSQL database, behind nginx: every answered save
// is stored and loads back whole, also when one process is killed mid-load; saves of one
// account through two processes never mix; code tries are counted across processes. Runs under
// with_postgres.sh. The size is TESSARO_CLUSTER_CLIENTS x TESSARO_CLUSTER_SAVES (default
// 20 x 100; 100 x 1000 is the full run).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "common/games_proof.h"
#include "server/server.h"
#include "tests/server/server_client.h"
#include "tests/support/child_processes.h"
#include "tests/support/test_database.h"

using namespace server_test;
using nlohmann::json;
using namespace std::chrono_literals;

namespace {

int env_count(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

using test_support::Nginx;
using test_support::ServerProcess;

struct Account {
  long long id = 0;
  std::string token;
  int acked = -1;               // seed of the last save answered "0"
  std::vector<int> unanswered;  // seeds sent after it whose answer did not come back "0"
  std::string id_token() const { return "id=>" + std::to_string(id) + D + "token=>" + token; }
};

class ServerCluster : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_support::postgres_uri()) << "run under tests/server_pg/with_postgres.sh";
    test_support::empty_postgres();
    make_crests(dir.path / "crests");
    std::ofstream(dir.path / "secret") << kSecret << "\n";
  }

  // Starts n processes at once on the empty database: they migrate it in turn.
  void start_servers(int n) {
    std::vector<std::thread> starting;
    servers.resize(n);
    for (int i = 0; i < n; ++i)
      starting.emplace_back([&, i] {
        servers[i] = std::make_unique<ServerProcess>(dir.path, test_support::postgres_uri());
      });
    for (auto& t : starting) t.join();
    std::vector<int> ports;
    for (auto& s : servers) {
      ASSERT_GT(s->port(), 0);
      ports.push_back(s->port());
    }
    nginx = std::make_unique<Nginx>(dir.path, ports);
    ASSERT_TRUE(nginx->ready()) << nginx->errors();
  }

  void register_accounts(int n) {
    Client c(nginx->port());
    accounts.resize(n);
    for (int i = 0; i < n; ++i) {
      const std::string email = "cluster" + std::to_string(i) + "@example.org";
      const json r = c.request("user", "registration",
                               "lang=>en" + D + "email=>" + email + D + "proof=>" +
                                   common::make_games_proof(kSecret, email, 4'000'000'000));
      ASSERT_EQ(r["error"], "0");
      accounts[i].id = r["id"];
      accounts[i].token = r["token"];
    }
  }

  // Every client saves `count` varied records on its own account through nginx and goes on
  // after a failed save, as the game does with its next change.
  void save_concurrently(int first_seed, int count, std::atomic<int>* answered,
                         std::atomic<int>* failed) {
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < accounts.size(); ++i)
      threads.emplace_back([&, i] {
        Client c(nginx->port());
        Account& a = accounts[i];
        for (int k = 0; k < count; ++k) {
          const int seed = first_seed + static_cast<int>(i) * count + k;
          const json r = c.request("user-data", "edit", Save::varied(seed).data(a.id, a.token));
          if (r["error"] == "0") {
            a.acked = seed;
            a.unanswered.clear();
            ++*answered;
          } else {
            a.unanswered.push_back(seed);
            ++*failed;
          }
        }
      });
    for (auto& t : threads) t.join();
  }

  // What each account loads is its last answered save, or a save sent after it whose answer
  // was lost with the killed process; never anything else.
  void expect_all_stored(bool allow_unanswered) {
    Client c(nginx->port());
    for (const Account& a : accounts) {
      const json r = c.request("user-data", "load", a.id_token());
      bool ok = a.acked >= 0 && Save::varied(a.acked).matches(r);
      if (allow_unanswered)
        for (int s : a.unanswered) ok = ok || Save::varied(s).matches(r);
      EXPECT_TRUE(ok) << "account " << a.id << " lost save " << a.acked;
    }
  }

  TempDir dir;
  std::vector<std::unique_ptr<ServerProcess>> servers;
  std::unique_ptr<Nginx> nginx;
  std::vector<Account> accounts;
};

TEST_F(ServerCluster, ThreeProcessesBehindNginxLoseNoSave) {
  start_servers(3);
  const int clients = env_count("TESSARO_CLUSTER_CLIENTS", 20);
  const int saves = env_count("TESSARO_CLUSTER_SAVES", 100);
  register_accounts(clients);
  std::atomic<int> answered{0}, failed{0};
  save_concurrently(0, saves, &answered, &failed);
  EXPECT_EQ(answered, clients * saves);
  EXPECT_EQ(failed, 0);
  expect_all_stored(false);
}

TEST_F(ServerCluster, KillingOneProcessMidLoadLosesNoAnsweredSave) {
  start_servers(3);
  const int clients = env_count("TESSARO_CLUSTER_CLIENTS", 20);
  const int saves = env_count("TESSARO_CLUSTER_SAVES", 100);
  register_accounts(clients);
  std::atomic<int> answered{0}, failed{0};
  std::atomic<int> answered_at_kill{-1};
  std::thread killer([&] {
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (answered < clients * saves / 3 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(1ms);
    servers[1]->kill(SIGKILL);
    answered_at_kill = answered.load();
  });
  save_concurrently(0, saves, &answered, &failed);
  killer.join();
  std::printf("killed after %d answered saves; then %d answered, %d failed\n",
              answered_at_kill.load(), answered.load() - answered_at_kill.load(), failed.load());
  // Only the saves in flight on the killed process may fail; nginx sends the rest elsewhere.
  EXPECT_LE(failed, clients) << "answered before the kill: " << answered_at_kill;
  EXPECT_GT(answered, answered_at_kill + (clients * saves) / 2);
  expect_all_stored(true);
}

TEST_F(ServerCluster, OneAccountSavedThroughTwoProcessesAtOnceIsNeverMixed) {
  start_servers(3);
  register_accounts(1);
  const Account& a = accounts[0];
  constexpr int kSaves = 60;
  // Client 0 saves seeds 1..60 through process 0, client 1 seeds 101..160 through process 1;
  // a reader loads through process 2 all the while.
  std::atomic<int> writing{2};
  std::atomic<int> unknown{0}, loads{0};
  auto writer = [&](int which) {
    Client c(servers[which]->port());
    for (int k = 1; k <= kSaves; ++k)
      EXPECT_EQ(c.request("user-data", "edit",
                          Save::varied(which * 100 + k).data(a.id, a.token))["error"],
                "0");
    --writing;
  };
  // Every record sent; a load must be one of them whole (coins tell which to compare).
  std::map<int, int> by_coins;
  for (int which : {0, 1})
    for (int k = 0; k <= kSaves; ++k)
      by_coins[Save::varied(which * 100 + k).coins] = which * 100 + k;
  auto is_sent = [&](const json& r, int* seed) {
    if (r.value("error", "") != "0" || !r["coins"].is_number()) return false;
    const auto found = by_coins.find(r["coins"].get<int>());
    if (found == by_coins.end() || !Save::varied(found->second).matches(r)) return false;
    *seed = found->second;
    return true;
  };
  {
    Client c(servers[0]->port());
    ASSERT_EQ(c.request("user-data", "edit", Save::varied(0).data(a.id, a.token))["error"], "0");
  }
  std::thread reader([&] {
    Client c(servers[2]->port());
    while (writing > 0) {
      const json r = c.request("user-data", "load", a.id_token());
      int seed = 0;
      ++loads;
      if (!is_sent(r, &seed)) ++unknown;
    }
  });
  std::thread w0(writer, 0), w1(writer, 1);
  w0.join();
  w1.join();
  reader.join();
  EXPECT_EQ(unknown, 0) << "of " << loads << " loads";
  std::printf("%d loads during the saves, each one whole save\n", loads.load());
  Client c(nginx->port());
  int seed = 0;
  ASSERT_TRUE(is_sent(c.request("user-data", "load", a.id_token()), &seed));
  // Each writer's saves are in order: what is left is the last save of one of them.
  EXPECT_TRUE(seed == kSaves || seed == 100 + kSaves) << seed;
}

// Wrong codes sent at once through three processes: the five tries of a code are five in
// total, not five per process.
TEST_F(ServerCluster, CodeTriesAreCountedAcrossProcesses) {
  start_servers(3);
  const std::string email = "guess@example.org";
  Client first(servers[0]->port());
  ASSERT_EQ(
      first.request("user", "registration",
                    "lang=>en" + D + "email=>" + email + D + "email_verification=>true")["error"],
      "3");
  std::atomic<int> wrong{0}, void_code{0}, other{0};
  std::vector<std::thread> guessers;
  for (int g = 0; g < 24; ++g)
    guessers.emplace_back([&, g] {
      Client c(servers[g % 3]->port());
      // Never a valid code: 6 digits but with a letter.
      const std::string guess = "12345" + std::string(1, static_cast<char>('a' + g % 26));
      const std::string e =
          c.request("user", "validation", "email=>" + email + D + "code=>" + guess)["error"];
      (e == "1" ? wrong : e == "7" ? void_code : other)++;
    });
  for (auto& t : guessers) t.join();
  EXPECT_EQ(wrong, 5);
  EXPECT_EQ(void_code, 19);
  EXPECT_EQ(other, 0);
}

// One address signed up through three processes at once: one account, created once, and every
// answer names it.
TEST_F(ServerCluster, OneAddressSignedUpAtOnceThroughThreeProcessesIsOneAccount) {
  start_servers(3);
  const std::string email = "race@example.org";
  std::mutex m;
  std::map<std::string, int> answers;
  std::set<long long> ids;
  std::vector<std::thread> players;
  for (int p = 0; p < 12; ++p)
    players.emplace_back([&, p] {
      Client c(servers[p % 3]->port());
      const json r = c.request("user", "registration",
                               "lang=>en" + D + "email=>" + email + D + "proof=>" +
                                   common::make_games_proof(kSecret, email, 4'000'000'000));
      std::lock_guard lock(m);
      ++answers[r["error"].is_string() ? r["error"].get<std::string>() : "?"];
      if (r.contains("id")) ids.insert(r["id"].get<long long>());
    });
  for (auto& t : players) t.join();
  EXPECT_EQ(answers["0"], 1);
  EXPECT_EQ(answers["2"], 11);
  EXPECT_EQ(ids.size(), 1u);
}

TEST(ServerPostgres, RefusesAPasswordInTheUriAndANewerSchema) {
  ASSERT_TRUE(test_support::postgres_uri()) << "run under tests/server_pg/with_postgres.sh";
  test_support::empty_postgres();
  TempDir dir;
  std::vector<std::string> log;
  server::Settings s;
  s.crest_dir = dir.path;
  s.outbox = dir.path / "outbox";
  s.log = [&](const std::string& line) { log.push_back(line); };
  s.db = "postgresql://tessaro:secret@/tessaro";
  EXPECT_FALSE(server::Server(s).start());
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("PGPASSFILE"), std::string::npos) << log.back();
  EXPECT_EQ(log.back().find("secret"), std::string::npos);

  s.db = test_support::postgres_uri();
  {
    server::Server first(s);
    ASSERT_TRUE(first.start());
  }
  test_support::postgres_exec("INSERT INTO schema_version (version, name) VALUES (999, 'x')");
  log.clear();
  EXPECT_FALSE(server::Server(s).start());
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("newer"), std::string::npos) << log.back();

  s.db = "postgresql://tessaro@/no_such_database?host=/nonexistent";
  EXPECT_FALSE(server::Server(s).start());
}

}  // namespace
