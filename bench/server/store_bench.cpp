// The SQLite store alone, without HTTP: saves per second and the latency of a unit from hand-over
// to durable, with 1, 10, 100 and 1,000 units in flight (each a player's token check and save of
// a record whose coins change every time), in a scratch directory on the file system of $TMPDIR.
// Tells the store's share of what server_load_bench measures.
// Usage: store_bench [--seconds S (default 3)]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "bench/server/bench_form.h"
#include "server/crypto.h"
#include "server/storage.h"
#include "tests/server/server_client.h"

using Clock = std::chrono::steady_clock;

namespace {

struct Player {
  std::int64_t id = 0;
  std::string token_hash;
  // `coins` is raised only between units: a player has one unit in flight at a time, and the next
  // starts from the completion of the last.
  server::ProgressRecord record;
  Clock::time_point sent;
};

struct Result {
  double saves_per_s = 0, p50 = 0, p99 = 0, max = 0;
};

// Keeps `in_flight` chains going, one for each player: a completed unit submits the next from its
// own callback. The callbacks refer to locals of this function and to the players, so it must not
// return, nor the vector be resized, before the last chain has ended.
Result run(server::Storage& store, std::vector<Player>& players, std::size_t in_flight,
           double seconds) {
  std::mutex m;
  std::condition_variable finished;
  std::vector<double> lat;
  lat.reserve(1 << 20);
  std::size_t running = in_flight;
  const auto start = Clock::now();
  std::function<void(Player&)> save = [&](Player& p) {
    ++p.record.coins;
    p.sent = Clock::now();
    store.submit(
        [&p](server::Transaction& tx) {
          if (tx.token_matches(p.id, p.token_hash)) tx.save_record(p.id, p.record, 1);
        },
        [&, pp = &p](std::exception_ptr) {
          const auto now = Clock::now();
          {
            // The lock covers only the push and is released before save(), so submit is not called
            // with `m` held.
            std::lock_guard lock(m);
            lat.push_back(std::chrono::duration<double, std::milli>(now - pp->sent).count());
          }
          // A chain ends at its first completion after `seconds`. Units still in flight then are
          // waited for and counted, and `elapsed` includes their time.
          if (now - start < std::chrono::duration<double>(seconds)) {
            save(*pp);
          } else {
            std::lock_guard lock(m);
            // Notified under the lock, so the waiting thread cannot return and destroy `finished`
            // while the call is still using it.
            if (--running == 0) finished.notify_one();
          }
        });
  };
  for (std::size_t i = 0; i < in_flight; ++i) save(players[i]);
  std::unique_lock lock(m);
  finished.wait(lock, [&] { return running == 0; });
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  Result r;
  r.saves_per_s = lat.size() / elapsed;
  // `lat` is not empty here: with at least one chain, each records a latency before it lowers
  // `running`.
  r.max = *std::max_element(lat.begin(), lat.end());
  r.p99 = bench::percentile(lat, 0.99);
  r.p50 = bench::percentile(lat, 0.5);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 3;
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::string(argv[i]) == "--seconds") seconds = std::max(0.5, std::atof(argv[i + 1]));
  server_test::TempDir dir;
  auto store = server::open_sqlite_storage(dir.path / "store.db", nullptr);
  // As many players as the largest run has units in flight, since run() takes the first
  // `in_flight` of them.
  std::vector<Player> players(1000);
  for (std::size_t i = 0; i < players.size(); ++i) {
    auto& p = players[i];
    p.token_hash = server::crypto::sha256("token" + std::to_string(i));
    std::string_view id, token;
    std::string why;
    const std::string data = server_test::Save::varied(static_cast<int>(i)).data(1, "t");
    p.record = *server::ProgressRecord::from_data(data, &id, &token, &why);
    store->run([&](server::Transaction& tx) {
      // The id must be known first: the token and the record are both stored under it. The id
      // inside `data` is not used.
      p.id = tx.create_account("p" + std::to_string(i) + "@example.org", "en", 1);
      tx.add_token(p.id, p.token_hash, 1);
      tx.save_record(p.id, p.record, 1);
    });
  }
  std::printf("%-12s %9s %8s %8s %9s\n", "in flight", "saves/s", "p50 ms", "p99 ms", "max ms");
  for (std::size_t n : {1, 10, 100, 1000}) {
    const Result r = run(*store, players, n, seconds);
    std::printf("%-12zu %9.0f %8.3f %8.3f %9.2f\n", n, r.saves_per_s, r.p50, r.p99, r.max);
  }
  store->close();
}
