// The tessaro-server program under concurrent saves: every answered save is stored, and a
// kill -9 in the middle of the load loses none of them. Full size (50 clients x 200 saves) runs
// in bench/server; here the count per client is TESSARO_LOAD_SAVES (default 20).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <thread>

#include "common/games_proof.h"
#include "server/server.h"
#include "tests/server/server_client.h"
#include "tests/support/child_processes.h"

using namespace server_test;
using nlohmann::json;

namespace {

constexpr int kClients = 50;

int saves_per_client() {
  const char* env = std::getenv("TESSARO_LOAD_SAVES");
  return env ? std::max(1, std::atoi(env)) : 20;
}

// A tessaro-server child process on a free port of 127.0.0.1, with 64 threads.
class ServerProcess : public test_support::ServerProcess {
 public:
  explicit ServerProcess(const std::filesystem::path& dir)
      : test_support::ServerProcess({TESSARO_SERVER_EXE, "--listen", "127.0.0.1:0", "--db",
                                     (dir / "load.db").string(), "--crest-dir",
                                     (dir / "crests").string(), "--games-secret-file",
                                     (dir / "secret").string(), "--threads", "64"}) {
    if (pid() <= 0) throw std::runtime_error("spawn");
  }
};

struct Account {
  long long id = 0;
  std::string token;
  int acked = -1;      // seed of the last save answered "0"
  int in_flight = -1;  // seed of a save sent but not answered when the server died
};

class ServerLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    make_crests(dir.path / "crests");
    std::ofstream(dir.path / "secret") << kSecret << "\n";
  }

  void register_accounts(int port) {
    Client c(port);
    for (int i = 0; i < kClients; ++i) {
      const std::string email = "load" + std::to_string(i) + "@example.org";
      const json r = c.request("user", "registration",
                               "lang=>en" + D + "email=>" + email + D + "proof=>" +
                                   common::make_games_proof(kSecret, email, 4'000'000'000));
      ASSERT_EQ(r["error"], "0");
      accounts[i].id = r["id"];
      accounts[i].token = r["token"];
    }
  }

  // Each client saves `count` varied records on its own account; stops early when `stop` is set
  // or the server stops answering.
  void save_concurrently(int port, int first_seed, int count, std::atomic<int>* answered,
                         std::atomic<bool>* stop) {
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i)
      threads.emplace_back([&, i] {
        Client c(port);
        Account& a = accounts[i];
        for (int k = 0; k < count && !stop->load(); ++k) {
          const int seed = first_seed + i * 1000 + k;
          a.in_flight = seed;
          const json r = c.request("user-data", "edit", Save::varied(seed).data(a.id, a.token));
          if (r["error"] != "0") return;  // the server is gone: this save may or may not be in
          a.in_flight = -1;
          a.acked = seed;
          ++*answered;
        }
      });
    for (auto& t : threads) t.join();
  }

  // A save that was in flight when the server died and is found stored is the account's
  // record from then on: a later round that sends that account nothing must find it again.
  void expect_all_stored(int port, bool allow_in_flight) {
    Client c(port);
    for (Account& a : accounts) {
      const json r =
          c.request("user-data", "load", "id=>" + std::to_string(a.id) + D + "token=>" + a.token);
      const bool acked = a.acked >= 0 && Save::varied(a.acked).matches(r);
      const bool newer =
          allow_in_flight && a.in_flight >= 0 && Save::varied(a.in_flight).matches(r);
      EXPECT_TRUE(acked || newer) << "account " << a.id << " lost save " << a.acked;
      if (newer && !acked) a.acked = a.in_flight;
    }
  }

  TempDir dir;
  Account accounts[kClients];
};

TEST_F(ServerLoad, EveryAnsweredSaveSurvivesLoadAndKill) {
  const int n = saves_per_client();
  std::atomic<int> answered{0};
  std::atomic<bool> stop{false};
  {
    ServerProcess proc(dir.path);
    ASSERT_GT(proc.port(), 0);
    register_accounts(proc.port());
    save_concurrently(proc.port(), 0, n, &answered, &stop);
    EXPECT_EQ(answered, kClients * n);
    expect_all_stored(proc.port(), false);

    // Again, and kill -9 the server once about half of this round has been answered.
    answered = 0;
    std::thread killer([&] {
      while (answered < kClients * n / 2 && !stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      proc.kill(SIGKILL);
      stop = true;
    });
    save_concurrently(proc.port(), 500, n, &answered, &stop);
    stop = true;
    killer.join();
  }
  ServerProcess restarted(dir.path);
  ASSERT_GT(restarted.port(), 0) << "the database did not open after kill -9";
  expect_all_stored(restarted.port(), true);
}

// Concurrent saves share transactions; a kill -9 (or a SIGTERM) while batches are in flight
// keeps every save answered "0", and what is stored is always one whole save, never a mix.
TEST_F(ServerLoad, StoppingDuringGroupCommitsKeepsEveryAnsweredSaveWhole) {
  const unsigned seed = std::random_device{}();
  std::printf("seed %u\n", seed);
  std::mt19937 random(seed);
  const int n = saves_per_client();
  int first_seed = 0;
  for (const int sig : {SIGKILL, SIGKILL, SIGTERM}) {
    SCOPED_TRACE("signal " + std::to_string(sig) + ", seed " + std::to_string(seed));
    std::atomic<int> answered{0};
    std::atomic<bool> stop{false};
    {
      ServerProcess proc(dir.path);
      ASSERT_GT(proc.port(), 0);
      if (first_seed == 0) {
        // One answered save each first, so that every account has something to lose.
        register_accounts(proc.port());
        save_concurrently(proc.port(), 0, 1, &answered, &stop);
        ASSERT_EQ(answered, kClients);
        answered = 0;
      } else {
        expect_all_stored(proc.port(), true);
      }
      const int kill_at = kClients * n * std::uniform_int_distribution<int>(10, 90)(random) / 100;
      std::thread killer([&] {
        while (answered < kill_at && !stop)
          std::this_thread::sleep_for(std::chrono::microseconds(200));
        proc.kill(sig);
        stop = true;
      });
      for (auto& a : accounts) a.in_flight = -1;
      save_concurrently(proc.port(), first_seed += 100'000, n, &answered, &stop);
      stop = true;
      killer.join();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path / "load.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(db);
  }
  ServerProcess restarted(dir.path);
  ASSERT_GT(restarted.port(), 0);
  expect_all_stored(restarted.port(), true);
}

}  // namespace
