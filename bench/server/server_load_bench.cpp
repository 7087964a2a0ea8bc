// Load run of the reference server over loopback HTTP, in one process:
//  1. soak: 50 clients x 200 saves on separate accounts, then every account must load its last
//     save exactly (exit status 1 otherwise);
//  2. saves per second and 50th/99th percentile latency at 1, 10 and 100 concurrent clients.
// Usage: server_load_bench [SAVES_PER_CLIENT (default 200)]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "server/server.hpp"
#include "tests/server/server_client.hpp"

using namespace server_test;
using Clock = std::chrono::steady_clock;

namespace {

struct Account {
  long long id;
  std::string token;
};

std::vector<Account> register_accounts(int port, int n, int base) {
  Client c(port);
  std::vector<Account> out;
  for (int i = 0; i < n; ++i) {
    const std::string email = "bench" + std::to_string(base + i) + "@example.org";
    const auto r = c.request("user", "registration",
                             "lang=>en" + D + "email=>" + email + D + "proof=>" +
                                 server::make_games_proof(kSecret, email, 4'000'000'000));
    out.push_back({r["id"].get<long long>(), r["token"].get<std::string>()});
  }
  return out;
}

// Each client saves `saves` records; returns every latency in microseconds and the failures.
std::vector<double> run(int port, const std::vector<Account>& accounts, int saves, int* failures) {
  std::vector<std::vector<double>> lat(accounts.size());
  std::vector<int> failed(accounts.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < accounts.size(); ++i)
    threads.emplace_back([&, i] {
      Client c(port);
      for (int k = 0; k < saves; ++k) {
        const std::string data =
            Save::varied(static_cast<int>(i) * 1000 + k).data(accounts[i].id, accounts[i].token);
        const auto t0 = Clock::now();
        const auto r = c.request("user-data", "edit", data);
        lat[i].push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        if (r["error"] != "0") {
          ++failed[i];
          if (failed[i] == 1)
            std::fprintf(stderr, "refused: %s (%s)\n", r.dump().c_str(),
                         httplib::to_string(c.last_error()).c_str());
        }
      }
    });
  for (auto& t : threads) t.join();
  std::vector<double> all;
  for (auto& l : lat) all.insert(all.end(), l.begin(), l.end());
  *failures = 0;
  for (int f : failed) *failures += f;
  return all;
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv) {
  const int saves = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  TempDir dir;
  make_crests(dir.path / "crests");
  server::Settings s;
  s.db = dir.path / "bench.db";
  s.crest_dir = dir.path / "crests";
  s.games_secret = kSecret;
  s.threads = 128;
  s.log = [](const std::string& l) {
    if (l.find(": error 0") == std::string::npos) std::fprintf(stderr, "log: %s\n", l.c_str());
  };
  server::Server srv(s);
  if (!srv.start()) return 1;

  // 1. Soak.
  auto soak = register_accounts(srv.port(), 50, 0);
  int failures = 0;
  const auto t0 = Clock::now();
  run(srv.port(), soak, saves, &failures);
  const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
  Client check(srv.port());
  int lost = 0;
  for (std::size_t i = 0; i < soak.size(); ++i) {
    const auto r = check.request(
        "user-data", "load", "id=>" + std::to_string(soak[i].id) + D + "token=>" + soak[i].token);
    if (!Save::varied(static_cast<int>(i) * 1000 + saves - 1).matches(r)) ++lost;
  }
  std::printf("soak: 50 clients x %d saves in %.1f s, %d refused, %d lost\n", saves, secs, failures,
              lost);

  // 2. Throughput and latency.
  std::printf("%8s %12s %10s %10s\n", "clients", "saves/s", "p50 ms", "p99 ms");
  int base = 1000;
  for (int clients : {1, 10, 100}) {
    auto accounts = register_accounts(srv.port(), clients, base);
    base += clients;
    const int per_client = std::max(20, 2000 / clients);
    const auto start = Clock::now();
    const auto lat = run(srv.port(), accounts, per_client, &failures);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%8d %12.0f %10.2f %10.2f%s\n", clients, lat.size() / elapsed,
                percentile(lat, 0.5) / 1000, percentile(lat, 0.99) / 1000,
                failures ? "  (some refused)" : "");
  }
  return lost || failures ? 1 : 0;
}
