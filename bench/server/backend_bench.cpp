// The data server on its two backends, in one run: SQLite in one process, and PostgreSQL with
// one and with three processes behind nginx (deploy/nginx/test.conf.in). For each, saves per
// second, p50, p99 and maximum latency at 100 and 1,000 concurrent clients, each client saving
// its own account's whole record, a different one every save; then every account must load
// its last answered save. Also the machine's CPU use during each run, to tell what limits it.
// Run it through bench/server/backends.sh (which starts a throwaway PostgreSQL cluster).
// Every request goes to 127.0.0.1; every run is bounded in time.
// Usage: backend_bench [--seconds S (default 5)]
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "bench/server/bench_form.h"
#include "common/games_proof.h"
#include "server/server.h"
#include "tests/server/server_client.h"
#include "tests/support/child_processes.h"
#include "tests/support/test_database.h"

using namespace server_test;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

using bench::escape;
using bench::percentile;

constexpr int kRecords = 256;  // distinct records each account cycles through

using test_support::Nginx;
using test_support::ServerProcess;

// Busy share of all CPUs between two readings of /proc/stat.
struct CpuTimes {
  // The first line of /proc/stat is a label and then tick counts since boot. The eight read here
  // are user, nice, system, idle, iowait, irq, softirq and steal, so v[3] + v[4] counts waiting
  // for the disk as idle. The guest columns after them are left out because user and nice already
  // contain them.
  static CpuTimes now() {
    std::ifstream in("/proc/stat");
    std::string cpu;
    long long v[8] = {};
    in >> cpu;
    for (auto& x : v) in >> x;
    CpuTimes t;
    t.idle = v[3] + v[4];
    for (auto x : v) t.total += x;
    return t;
  }
  long long idle = 0, total = 0;
};
// With 800 ticks passed in total and 200 of them idle, the share is 1 - 200 / 800 = 0.75. Two
// readings within the same tick give 0 rather than a division by zero.
double busy_share(const CpuTimes& a, const CpuTimes& b) {
  const double total = static_cast<double>(b.total - a.total);
  return total > 0 ? 1.0 - static_cast<double>(b.idle - a.idle) / total : 0;
}

// CPU time of every process on the machine by kind, from /proc/<pid>/stat, in clock ticks.
struct ProcessCpu {
  static ProcessCpu now() {
    ProcessCpu t;
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
      const std::string name = e.path().filename();
      if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
      std::ifstream in(e.path() / "stat");
      std::string line;
      // A process may exit between the directory listing and this read; it is then skipped.
      if (!std::getline(in, line)) continue;
      // The command name stands in parentheses and may itself hold spaces or parentheses, so it
      // runs from the first '(' to the last ')'. Splitting the line on spaces alone would shift
      // the fields after it.
      const auto open = line.find('('), close = line.rfind(')');
      if (open == std::string::npos || close == std::string::npos) continue;
      const std::string comm = line.substr(open + 1, close - open - 1);
      std::istringstream rest(line.substr(close + 2));
      std::string field;
      long long utime = 0, stime = 0;
      // The text after ") " begins with field 3 of the line, hence the count from 3; fields 14 and
      // 15 are user and system time.
      for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::atoll(field.c_str());
        if (i == 15) stime = std::atoll(field.c_str());
      }
      const int pid = std::stoi(name);
      // The kinds index the array of cores_by_kind and must keep its order. The kernel cuts
      // command names to 15 characters; "tessaro-server" has 14 and so still compares whole.
      const int kind = comm == "tessaro-server" ? 0
                       : comm == "postgres"     ? 1
                       : comm == "nginx"        ? 2
                       : pid == getpid()        ? 3
                                                : 4;
      t.ticks[pid] = {kind, utime + stime};
    }
    return t;
  }
  // By pid: the kind, and the ticks used since that process started.
  std::map<int, std::pair<int, long long>> ticks;
};
// Cores busy per kind: server, postgres, nginx, this bench's clients, everything else.
std::array<double, 5> cores_by_kind(const ProcessCpu& a, const ProcessCpu& b, double seconds) {
  std::array<double, 5> out{};
  for (const auto& [pid, v] : b.ticks) {
    const auto before = a.ticks.find(pid);
    // A process that started after the first reading counts from zero; one that ended before the
    // second is not counted. As an example, 1000 ticks used at 100 ticks a second over 5 seconds
    // are 2.0 cores.
    const long long used = v.second - (before == a.ticks.end() ? 0 : before->second.second);
    out[v.first] += static_cast<double>(used) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
  }
  return out;
}

struct Account {
  long long id = 0;
  std::string token;
  // Index (0 to kRecords - 1) of the last record the server confirmed, or -1 before the first. The
  // index is kept across runs, so the next run goes on from it and lost_saves knows what to
  // expect. The atomic makes an Account neither copyable nor movable, so a vector of them has to
  // be created at its final size.
  std::atomic<int> last_acked{-1};
};

struct Run {
  double saves_per_s = 0, p50 = 0, p99 = 0, max = 0, cpu = 0;
  std::array<double, 5> cores{};
  long saves = 0, failed = 0;
};

// The part of each record's form after id and token, encoded once, so that the clients spend
// their time waiting on the server, not encoding.
const std::vector<std::string>& record_tails() {
  static const std::vector<std::string> tails = [] {
    std::vector<std::string> out;
    for (int k = 0; k < kRecords; ++k) {
      const std::string data = Save::varied(k + 1).data(1, "t");
      // Index k holds the record Save::varied(k + 1); lost_saves relies on the same offset.
      // Cutting at "coins=>" drops the placeholder id and token, which each client puts in front
      // for its own account.
      out.push_back(escape(data.substr(data.find("coins=>"))));
    }
    return out;
  }();
  return tails;
}

// Starts one thread per client, with client i working only on accounts[i], so accounts must hold
// at least `clients` entries. The threads prepare and wait, are released together, and each fills
// its own slot of `lat` and `failed`, which are read only after the joins and so need no lock.
Run run_saves(int port, std::vector<Account>& accounts, std::size_t clients, double seconds) {
  std::vector<std::vector<double>> lat(clients);
  std::vector<long> failed(clients, 0);
  std::vector<std::thread> threads;
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  Clock::time_point start;
  for (std::size_t i = 0; i < clients; ++i)
    threads.emplace_back([&, i] {
      httplib::Client c("127.0.0.1", port);
      c.set_keep_alive(true);
      c.set_tcp_nodelay(true);
      c.set_read_timeout(30, 0);
      Account& a = accounts[i];
      const std::string head = "key=user-data&value=edit&data=" +
                               escape("id=>" + std::to_string(a.id) + D + "token=>" + a.token + D);
      std::string body;
      // Starts one past the last confirmed record, so the first save differs from that one. After
      // record 255, k is 256 and the remainder below brings it back to 0.
      int k = a.last_acked + 1;
      ++ready;
      while (!go) std::this_thread::sleep_for(1ms);
      // The time is checked only between requests, so one already sent is waited for and a run may
      // last a little longer than `seconds`.
      while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        const int record = k % kRecords;
        const auto t0 = Clock::now();
        body.assign(head).append(record_tails()[record]);
        const auto r = c.Post("/tessaro/index.php", body, "application/x-www-form-urlencoded");
        lat[i].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        // A save counts only with status 200 and error "0" in the body; a request without any
        // response counts as failed. Its latency is recorded either way.
        if (r && r->status == 200 && r->body.find("\"error\":\"0\"") != std::string::npos)
          a.last_acked = record;
        else
          ++failed[i];
        k = record + 1;
      }
    });
  while (ready < static_cast<int>(clients)) std::this_thread::sleep_for(1ms);
  const CpuTimes cpu0 = CpuTimes::now();
  const ProcessCpu procs0 = ProcessCpu::now();
  start = Clock::now();
  // `start` is a plain variable: it must be set before `go`, whose atomic store makes it visible
  // to the clients that see the flag.
  go = true;
  for (auto& t : threads) t.join();
  // The rate is taken over the time until the last client finished, not the nominal `seconds`,
  // because the late answers are counted too.
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  Run r;
  r.cpu = busy_share(cpu0, CpuTimes::now());
  r.cores = cores_by_kind(procs0, ProcessCpu::now(), elapsed);
  std::vector<double> all;
  for (std::size_t i = 0; i < clients; ++i) {
    all.insert(all.end(), lat[i].begin(), lat[i].end());
    r.failed += failed[i];
  }
  // `all` holds failed requests as well, so they are subtracted here; the percentiles and the
  // maximum still include them.
  r.saves = static_cast<long>(all.size()) - r.failed;
  r.saves_per_s = r.saves / elapsed;
  r.max = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
  r.p99 = percentile(all, 0.99);
  r.p50 = percentile(all, 0.5);
  return r;
}

// Registers the accounts one after another over one client and keeps the id and token each answer
// gives, which the saves and loads then send. The first refusal ends it with false.
bool register_accounts(int port, std::vector<Account>& accounts) {
  Client c(port);
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    const std::string email = "bench" + std::to_string(i) + "@example.org";
    const auto r = c.request("user", "registration",
                             "lang=>en" + D + "email=>" + email + D + "proof=>" +
                                 common::make_games_proof(kSecret, email, 4'000'000'000));
    if (r["error"] != "0") return false;
    accounts[i].id = r["id"];
    accounts[i].token = r["token"];
  }
  return true;
}

long lost_saves(int port, const std::vector<Account>& accounts) {
  Client c(port);
  long lost = 0;
  for (const auto& a : accounts) {
    // An account without a confirmed save has nothing to compare.
    if (a.last_acked < 0) continue;
    const auto r =
        c.request("user-data", "load", "id=>" + std::to_string(a.id) + D + "token=>" + a.token);
    // Index 0 was sent as Save::varied(1), hence the + 1.
    if (!Save::varied(a.last_acked + 1).matches(r)) ++lost;
  }
  return lost;
}

struct Setup {
  const char* name;
  bool postgres;
  int processes;  // 0: one process, no proxy
};

}  // namespace

int main(int argc, char** argv) {
  double seconds = 5;
  // Options are read in pairs, so a last flag without a value is ignored. A value below 1, or one
  // that is not a number (atof gives 0), becomes 1 second.
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::string(argv[i]) == "--seconds") seconds = std::max(1.0, std::atof(argv[i + 1]));
  if (!test_support::postgres_uri()) {
    std::fprintf(stderr, "run through bench/server/backends.sh (needs TESSARO_TEST_POSTGRES)\n");
    return 2;
  }
  ::signal(SIGPIPE, SIG_IGN);
  rlimit l{};
  if (getrlimit(RLIMIT_NOFILE, &l) == 0) {
    // Up to 1000 clients each hold a socket open in this process, so the soft limit is raised to
    // the hard one. Child processes started later inherit it.
    l.rlim_cur = l.rlim_max;
    setrlimit(RLIMIT_NOFILE, &l);
  }
  // Encodes the records now, so that the first clients do not pay for it inside a timed run.
  record_tails();
  std::printf("%u CPUs; %.0f s per run; every save a whole record (%zu bytes of data)\n",
              std::thread::hardware_concurrency(), seconds,
              Save::varied(1).data(1, std::string(64, 'f')).size());
  std::printf("%-28s %7s %9s %8s %8s %9s %6s %-34s %s\n", "setup", "clients", "saves/s", "p50 ms",
              "p99 ms", "max ms", "CPU", "cores: server/pg/nginx/clients/other", "ratio");
  // SQLite has to come first: the ratios of the later rows divide by the rates it leaves in
  // sqlite_rate.
  const Setup setups[] = {{"SQLite, 1 process", false, 0},
                          {"PostgreSQL, 1 process", true, 0},
                          {"PostgreSQL, 1 behind nginx", true, 1},
                          {"PostgreSQL, 3 behind nginx", true, 3}};
  double sqlite_rate[2] = {0, 0};
  int status = 0;
  for (const Setup& setup : setups) {
    // Declared before the servers and nginx, so it is destroyed after them, once per setup: nginx
    // goes first, then the servers, then the directory.
    TempDir dir;
    make_crests(dir.path / "crests");
    std::ofstream(dir.path / "secret") << kSecret;
    std::string db = (dir.path / "bench.db").string();
    if (setup.postgres) {
      // The PostgreSQL setups share one database and register the same email addresses, so each
      // starts from an empty one.
      test_support::empty_postgres();
      db = test_support::postgres_uri();
    }
    std::vector<std::unique_ptr<ServerProcess>> procs;
    std::vector<int> ports;
    // Zero processes still means one server, reached directly; from 1 up the clients go through
    // nginx. All servers of a setup get the same database.
    for (int i = 0; i < std::max(1, setup.processes); ++i) {
      procs.push_back(std::make_unique<ServerProcess>(dir.path, db));
      if (procs.back()->port() <= 0) {
        std::fprintf(stderr, "%s: a server did not start\n", setup.name);
        return 1;
      }
      ports.push_back(procs.back()->port());
    }
    std::unique_ptr<Nginx> nginx;
    if (setup.processes > 0) nginx = std::make_unique<Nginx>(dir.path, ports);
    const int port = nginx ? nginx->port() : ports[0];
    std::vector<Account> accounts(1000);
    if (!register_accounts(port, accounts)) {
      std::fprintf(stderr, "%s: registration failed\n", setup.name);
      return 1;
    }
    int column = 0;
    // The second run uses the first 100 accounts again, together with 900 that have not saved yet.
    for (std::size_t clients : {100, 1000}) {
      const Run r = run_saves(port, accounts, clients, seconds);
      if (!setup.postgres) sqlite_rate[column] = r.saves_per_s;
      // Compared with SQLite at the same number of clients: 1500 saves a second against 3000
      // prints x0.50. The SQLite rows compare with themselves.
      const double ratio = sqlite_rate[column] > 0 ? r.saves_per_s / sqlite_rate[column] : 0;
      char cores[64];
      std::snprintf(cores, sizeof cores, "%.1f/%.1f/%.1f/%.1f/%.1f", r.cores[0], r.cores[1],
                    r.cores[2], r.cores[3], r.cores[4]);
      std::printf("%-28s %7zu %9.0f %8.2f %8.2f %9.1f %5.0f%% %-34s x%.2f of SQLite%s\n",
                  setup.name, clients, r.saves_per_s, r.p50, r.p99, r.max, 100 * r.cpu, cores,
                  ratio, r.failed ? (" (" + std::to_string(r.failed) + " failed)").c_str() : "");
      std::fflush(stdout);
      ++column;
    }
    // Checked after both runs, while the servers are still up. A loss sets the exit status to 1
    // but lets the remaining setups run, unlike a failed start or registration, which ends the
    // program.
    const long lost = lost_saves(port, accounts);
    if (lost) {
      std::printf("%s: %ld accounts did not load their last answered save\n", setup.name, lost);
      status = 1;
    }
  }
  return status;
}
