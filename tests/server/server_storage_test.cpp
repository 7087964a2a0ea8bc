// The server's SQLite store as its callers and the outside world meet it: units handed over
// from many threads at once, an operator's shell holding a write lock for a while, and who may
// read the files.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "common/games_proof.h"
#include "server/server.h"
#include "server/storage.h"
#include "tests/server/server_client.h"

using namespace server_test;
using nlohmann::json;

namespace {

json register_direct(Client& c, const std::string& email) {
  return c.request("user", "registration",
                   "lang=>en" + D + "email=>" + email + D + "proof=>" +
                       common::make_games_proof(kSecret, email, 4'000'000'000));
}

std::string id_token(const json& a) {
  return "id=>" + std::to_string(a["id"].get<long long>()) + D + "token=>" +
         a["token"].get<std::string>();
}

// A second connection to the database, as an operator's sqlite3 shell or a backup tool has.
// While the server is busy its writer takes the write lock again as soon as it has let go,
// and SQLite's own busy timeout, which sleeps up to 100 ms between tries, can miss every such
// moment for seconds on a loaded machine: this one tries again every millisecond, for up to a
// minute.
struct OutsideConnection {
  explicit OutsideConnection(const std::filesystem::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_busy_handler(
        db,
        [](void*, int tries) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return tries < 60'000 ? 1 : 0;
        },
        nullptr);
  }
  ~OutsideConnection() { sqlite3_close(db); }
  int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
  sqlite3* db = nullptr;
};

// Four threads hand over 1,000 saves of one account without waiting; every 100th unit fails
// after its save. Each unit is reported exactly once, the saves are applied in the order they
// were handed over (by the writer, or by a thread that found the store idle), a failing unit
// undoes only its own save, and the last good save is what stays. A closed store refuses at
// once, through the same report.
TEST(ServerStorage, UnitsHandedOverTogetherAreAppliedInOrderAndReportedOnce) {
  TempDir dir;
  auto store = server::open_sqlite_storage(dir.path / "store.db", nullptr);
  std::int64_t account = 0;
  store->run([&](server::Transaction& tx) {
    account = tx.create_account("order@example.org", "en", 1);
    tx.save_record(account, server::ProgressRecord::initial(), 1);
  });

  constexpr int kUnits = 1000;
  std::mutex order, m;  // order: of handing over; m: of the reports
  std::condition_variable all_reported;
  int next = 0, reported = 0;
  std::vector<int> reports(kUnits, 0), applied;  // applied: by one unit at a time
  std::vector<std::string> errors(kUnits);
  auto hand_over = [&] {
    for (int i = 0; i < kUnits / 4; ++i) {
      std::lock_guard lock(order);  // the order of handing over is the order of `next`
      const int k = next++;
      store->submit(
          [&, k](server::Transaction& tx) {
            auto record = server::ProgressRecord::initial();
            record.coins = k;
            tx.save_record(account, record, 2);
            if (k % 100 == 50) throw std::runtime_error("unit " + std::to_string(k));
            applied.push_back(k);
          },
          [&, k](std::exception_ptr error) {
            std::lock_guard report_lock(m);
            ++reports[k];
            if (error) {
              try {
                std::rethrow_exception(error);
              } catch (const std::exception& e) {
                errors[k] = e.what();
              }
            }
            if (++reported == kUnits) all_reported.notify_one();
          });
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back(hand_over);
  for (auto& t : threads) t.join();
  {
    std::unique_lock lock(m);
    ASSERT_TRUE(
        all_reported.wait_for(lock, std::chrono::seconds(30), [&] { return reported == kUnits; }));
  }
  for (int k = 0; k < kUnits; ++k) {
    EXPECT_EQ(reports[k], 1) << "unit " << k;
    EXPECT_EQ(errors[k], k % 100 == 50 ? "unit " + std::to_string(k) : "") << "unit " << k;
  }
  ASSERT_EQ(applied.size(), static_cast<std::size_t>(kUnits - kUnits / 100));
  EXPECT_TRUE(std::is_sorted(applied.begin(), applied.end()));
  std::optional<server::ProgressRecord> stored;
  store->run([&](server::Transaction& tx) { stored = tx.load_record(account); });
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->coins, kUnits - 1);

  store->close();
  std::exception_ptr refused;
  store->submit([](server::Transaction&) {}, [&](std::exception_ptr e) { refused = e; });
  EXPECT_TRUE(refused);
  EXPECT_THROW(store->run([](server::Transaction&) {}), std::runtime_error);
}

TEST(ServerStorage, AnOutsideWriteLockIsWaitedOutAndForgotten) {
  TempDir dir;
  auto settings = test_support::server_settings(dir.path);
  server::Server srv(settings);
  ASSERT_TRUE(srv.start());
  constexpr int kClients = 8;
  std::vector<json> accounts;
  {
    Client c(srv.port());
    for (int i = 0; i < kClients; ++i) {
      accounts.push_back(register_direct(c, "lock" + std::to_string(i) + "@example.org"));
      ASSERT_EQ(c.request("user-data", "create", id_token(accounts.back()))["error"], "0");
      ASSERT_EQ(c.request("user-data", "load", id_token(accounts.back()))["error"], "0");
    }
  }
  // Clients keep saving while an outside connection holds the write lock for a second. The
  // threads are stopped and joined however the test ends: a failed ASSERT returns early.
  std::atomic<int> refused{0};
  std::vector<int> last(kClients, -1);
  std::vector<std::jthread> clients;
  for (int i = 0; i < kClients; ++i)
    clients.emplace_back([&, i](std::stop_token stop) {
      Client c(srv.port());
      for (int k = 0; !stop.stop_requested() && k < 100000; ++k) {
        const auto r =
            c.request("user-data", "edit",
                      Save::varied(i * 1000 + k).data(accounts[i]["id"], accounts[i]["token"]));
        if (r["error"] == "0")
          last[i] = i * 1000 + k;
        else
          ++refused;
      }
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  {
    OutsideConnection outside(settings.db);
    ASSERT_EQ(outside.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    ASSERT_EQ(outside.exec("UPDATE records SET updated = updated"), SQLITE_OK);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_EQ(outside.exec("COMMIT"), SQLITE_OK);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (auto& t : clients) t.request_stop();
  clients.clear();  // joins
  EXPECT_EQ(refused, 0);

  // After the lock every request is answered as before.
  Client c(srv.port());
  for (int i = 0; i < kClients; ++i) {
    ASSERT_GE(last[i], 0);
    EXPECT_TRUE(
        Save::varied(last[i]).matches(c.request("user-data", "load", id_token(accounts[i]))))
        << i;
    EXPECT_EQ(c.request("user-data", "edit",
                        Save::varied(7).data(accounts[i]["id"], accounts[i]["token"]))["error"],
              "0");
    EXPECT_EQ(c.request("user", "login", id_token(accounts[i]))["error"], "0");
  }
}

mode_t mode_of(const std::filesystem::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 0777;
}

// Addresses and code hashes are for the server alone, whatever the umask, also for files that
// an older version left readable.
TEST(ServerStorage, DatabaseFilesAreOwnerOnly) {
  TempDir dir;
  const mode_t old_mask = ::umask(022);
  auto settings = test_support::server_settings(dir.path);
  for (int round = 0; round < 2; ++round) {
    server::Server srv(settings);
    ASSERT_TRUE(srv.start());
    Client c(srv.port());
    const json a = register_direct(c, "files@example.org");
    ASSERT_EQ(c.request("user-data", "create", id_token(a))["error"], "0");
    for (const char* suffix : {"", "-wal", "-shm"}) {
      const std::filesystem::path file = settings.db.string() + suffix;
      EXPECT_EQ(mode_of(file), 0600u) << file << " round " << round;
      ::chmod(file.c_str(), 0644);  // as an older version made them
    }
  }
  ::umask(old_mask);
}

}  // namespace
