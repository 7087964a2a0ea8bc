// The server's SQLite store as the outside world meets it: an operator's shell holding a write
// lock for a while, and who may read the files.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "server/server.hpp"
#include "tests/server/server_client.hpp"

using namespace server_test;
using nlohmann::json;

namespace {

json register_direct(Client& c, const std::string& email) {
  return c.request("user", "registration",
                   "lang=>en" + D + "email=>" + email + D + "proof=>" +
                       server::make_games_proof(kSecret, email, 4'000'000'000));
}

std::string id_token(const json& a) {
  return "id=>" + std::to_string(a["id"].get<long long>()) + D + "token=>" +
         a["token"].get<std::string>();
}

// A second connection to the database, as an operator's sqlite3 shell or a backup tool has.
struct OutsideConnection {
  explicit OutsideConnection(const std::filesystem::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);  // the shell's ".timeout"
  }
  ~OutsideConnection() { sqlite3_close(db); }
  int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
  sqlite3* db = nullptr;
};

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
  // Clients keep saving while an outside connection holds the write lock for a second.
  std::atomic<bool> stop{false};
  std::atomic<int> refused{0};
  std::vector<int> last(kClients, -1);
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i)
    clients.emplace_back([&, i] {
      Client c(srv.port());
      for (int k = 0; !stop && k < 100000; ++k) {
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
  stop = true;
  for (auto& t : clients) t.join();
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
