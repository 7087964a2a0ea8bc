// Load run of the tessaro-server program over loopback, on its shipped default settings:
//  1. the disk of the data directory: sequential write bandwidth and fdatasync calls per second
//     (a scratch file, written and removed);
//  2. saves per second, p50, p99 and maximum latency, and the server's peak RSS, at 1, 10, 100
//     and 1,000 concurrent clients, each saving a record whose coins change on every save; then
//     every account must load its last answered save (exit status 1 otherwise);
//  3. the 10-client run again with 10,000 idle connections held open;
//  4. the 10-client run again while 32, then 1,000, connections drip a header byte every 3 s.
// Every request goes to 127.0.0.1; every run is bounded in time.
// Usage: server_load_bench [--server PATH] [--seconds S (default 3)] [--clients N (one row)]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include "bench/server/bench_form.h"
#include "common/games_proof.h"
#include "server/server.h"
#include "tests/server/server_client.h"
#include "tests/support/child_processes.h"

using namespace server_test;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

using bench::escape;
using bench::percentile;

double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// --- the disk ---------------------------------------------------------------------------------

struct Disk {
  double write_mb_s = 0, syncs_per_s = 0;
};

// Both figures stay 0 when the scratch file cannot be opened, and print_run then shows a ratio of
// 0.0 instead of dividing by zero.
Disk measure_disk(const std::filesystem::path& dir) {
  Disk d;
  const auto file = dir / "scratch";
  std::vector<char> block(1 << 20, 'x');
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return d;
  constexpr int kBlocks = 512;  // 512 MiB, more than a disk cache hides
  auto t0 = Clock::now();
  for (int i = 0; i < kBlocks; ++i)
    if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) break;
  ::fdatasync(fd);
  d.write_mb_s = kBlocks / seconds_since(t0);
  ::close(fd);
  ::unlink(file.c_str());

  fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int n = 0;
  t0 = Clock::now();
  while (seconds_since(t0) < 1.0) {
    // The offset cycles through the first 1 MiB: n = 255 writes at 1,044,480 and n = 256 is back
    // at 0, so from then on the syncs cover overwritten blocks, not a growing file.
    if (::pwrite(fd, block.data(), 4096, (n % 256) * 4096) != 4096) break;
    ::fdatasync(fd);
    ++n;
  }
  d.syncs_per_s = n / seconds_since(t0);
  ::close(fd);
  ::unlink(file.c_str());
  return d;
}

// --- the server process -----------------------------------------------------------------------

// tessaro-server on its shipped defaults, its database, crests and games secret in `dir`.
class ServerProcess : public test_support::ServerProcess {
 public:
  // prepared() runs before the base class is constructed, so the secret and the crests are in
  // place by the time the process can start. It is static because no object exists yet.
  ServerProcess(const std::string& exe, const std::filesystem::path& dir)
      : test_support::ServerProcess(prepared(exe, dir)) {}
  // Resident set size in KiB, from /proc.
  long rss_kib() const {
    // Takes the first word of each line and skips the rest, so "VmRSS: 5120 kB" gives 5120. Once
    // the process is gone the file does not open and the result is 0, which leaves RssSampler's
    // peak as it was.
    std::ifstream in("/proc/" + std::to_string(pid()) + "/status");
    std::string key;
    long value = 0;
    while (in >> key) {
      if (key == "VmRSS:") {
        in >> value;
        return value;
      }
      in.ignore(1 << 16, '\n');
    }
    return 0;
  }

 private:
  // Writes the games secret and the crests, then gives the server's arguments.
  static std::vector<std::string> prepared(const std::string& exe,
                                           const std::filesystem::path& dir) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the server is given its path.
    std::ofstream(dir / "secret") << kSecret;
    make_crests(dir / "crests");
    return {exe,
            "--listen",
            "127.0.0.1:0",
            "--db",
            (dir / "bench.db").string(),
            "--crest-dir",
            (dir / "crests").string(),
            "--games-secret-file",
            (dir / "secret").string()};
  }
};

// Peak RSS of the server while it lives.
class RssSampler {
 public:
  // Samples every 20 ms, so a shorter spike can be missed. `p` must outlive this object: the
  // thread reads it until the destructor has joined.
  explicit RssSampler(const ServerProcess& p)
      : thread_([this, &p] {
          while (!stop_) {
            peak_ = std::max(peak_.load(), p.rss_kib());
            std::this_thread::sleep_for(20ms);
          }
        }) {}
  ~RssSampler() {
    stop_ = true;
    thread_.join();
  }
  long peak_kib() const { return peak_; }

 private:
  // Members are initialised in the order of declaration, so both atomics must stand before
  // thread_, whose function uses them at once.
  std::atomic<bool> stop_{false};
  std::atomic<long> peak_{0};
  std::thread thread_;
};

// --- a minimal keep-alive HTTP client ---------------------------------------------------------

int connect_loopback(int port, int timeout_ms) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A non-blocking connect normally reports EINPROGRESS. poll then waits until the socket is
  // writable, but a refused connection ends that wait too, so SO_ERROR has to tell the two apart.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    pollfd p{fd, POLLOUT, 0};
    int err = 0;
    socklen_t len = sizeof err;
    if (errno != EINPROGRESS || ::poll(&p, 1, timeout_ms) != 1 ||
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
      ::close(fd);
      return -1;
    }
  }
  // Otherwise a small segment may be held back until earlier data is acknowledged, and that delay
  // would count as server latency.
  const int yes = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  return fd;
}

std::string form(const std::string& key, const std::string& value, const std::string& data) {
  return "key=" + escape(key) + "&value=" + escape(value) + "&data=" + escape(data);
}

// One request at a time, from one thread, over one connection; fd_ is -1 while there is none. A
// failed request drops the connection, so a reply that comes late cannot be read as the answer to
// the next request.
class HttpClient {
 public:
  explicit HttpClient(int port) : port_(port) {}
  ~HttpClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Posts a form to index.php; the reply body, or "" on any failure (the connection is then
  // dropped and made again on the next call).
  std::string post(const std::string& body, int timeout_ms = 10000) {
    if (fd_ < 0) fd_ = connect_loopback(port_, timeout_ms);
    if (fd_ < 0) return "";
    const std::string head =
        "POST /tessaro/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\n\r\n";
    // One deadline covers sending and receiving, so a reply arriving in small pieces cannot
    // stretch it. Connecting comes before it and has its own timeout_ms.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    if (!send_all(head + body, deadline)) return fail();
    std::string in;
    std::size_t header_end = std::string::npos;
    while ((header_end = in.find("\r\n\r\n")) == std::string::npos)
      if (!receive(&in, deadline)) return fail();
    const auto cl = in.find("Content-Length: ");
    // A match beyond header_end would be text of the reply's body, not a header. The 16 below is
    // the length of "Content-Length: ".
    if (cl == std::string::npos || cl > header_end) return fail();
    const std::size_t length = std::strtoul(in.c_str() + cl + 16, nullptr, 10);
    while (in.size() < header_end + 4 + length)
      if (!receive(&in, deadline)) return fail();
    const bool closing = in.substr(0, header_end).find("Connection: close") != std::string::npos;
    std::string reply = in.substr(header_end + 4, length);
    // Called only to close the socket: its "" is ignored and the reply, already copied, is still
    // returned.
    if (closing) fail();
    return reply;
  }

 private:
  std::string fail() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return "";
  }
  bool wait(short events, Clock::time_point deadline) {
    // Cut to whole milliseconds, so less than 1 ms counts as expired. A negative rest must not
    // reach poll, which would wait without limit.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd p{fd_, events, 0};
    return left.count() > 0 && ::poll(&p, 1, static_cast<int>(left.count())) == 1;
  }
  bool send_all(const std::string& s, Clock::time_point deadline) {
    std::size_t sent = 0;
    while (sent < s.size()) {
      const ssize_t n = ::send(fd_, s.data() + sent, s.size() - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EAGAIN) {
        if (!wait(POLLOUT, deadline)) return false;
      } else {
        return false;
      }
    }
    return true;
  }
  bool receive(std::string* in, Clock::time_point deadline) {
    char buf[16384];
    while (true) {
      // Appends one chunk and returns, so callers loop until they have enough. A result of 0, the
      // server closing the connection, ends in false like an error.
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n > 0) {
        in->append(buf, static_cast<std::size_t>(n));
        return true;
      }
      if (n < 0 && errno == EAGAIN) {
        if (!wait(POLLIN, deadline)) return false;
        continue;
      }
      return false;
    }
  }
  int port_;
  int fd_ = -1;
};

// --- the runs ---------------------------------------------------------------------------------

struct Account {
  long long id = 0;
  std::string token;
  std::string body;  // the encoded save form, coins as 9 digits at `coins_at`
  std::size_t coins_at = 0;
  // The atomics make Account neither copyable nor movable, so a vector of them has to be created
  // at its final size. -1 means that no save was answered yet.
  std::atomic<long> last_acked{-1};
  std::atomic<long> last_sent{-1};  // a save that timed out may still have been stored
};

// Stops at the first account that is refused. A failed post gives "", which the parser, told not
// to throw, turns into a value that is no object.
bool register_accounts(int port, std::vector<Account>& accounts, int first) {
  HttpClient c(port);
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    const std::string email = "bench" + std::to_string(first + i) + "@example.org";
    const auto r = nlohmann::json::parse(
        c.post(form("user", "registration",
                    "lang=>en" + D + "email=>" + email + D + "proof=>" +
                        common::make_games_proof(kSecret, email, 4'000'000'000))),
        nullptr, false);
    if (!r.is_object() || !r.contains("id")) return false;
    auto& a = accounts[i];
    a.id = r["id"].get<long long>();
    a.token = r["token"].get<std::string>();
    Save s = Save::varied(static_cast<int>(first + i));
    s.coins = 100000000;  // nine digits, patched in place for every save
    a.body = form("user-data", "edit", s.data(a.id, a.token));
    // "coins%3D%3E" is 5 + 3 + 3 = 11 bytes, so coins_at is the first digit. Digits are not
    // percent-encoded, so nine of them can be overwritten without changing the form's length.
    a.coins_at = a.body.find("coins%3D%3E100000000") + 11;
  }
  return true;
}

struct Run {
  double saves_per_s = 0, p50 = 0, p99 = 0, max = 0;  // latencies in ms
  long saves = 0, failed = 0, unanswered_clients = 0;
  long peak_rss_kib = 0;
};

// Every client saves its own account for `seconds`, coins changing with every save.
Run run_saves(const ServerProcess& proc, std::vector<Account>& accounts, std::size_t clients,
              double seconds) {
  RssSampler rss(proc);
  // Each thread writes only its own lat[i] and failed[i] and uses only accounts[i], so no lock is
  // needed; the totals are read after the joins. `accounts` must hold at least `clients` entries.
  std::vector<std::vector<double>> lat(clients);
  std::vector<long> failed(clients, 0);
  std::vector<std::thread> threads;
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  Clock::time_point start;
  for (std::size_t i = 0; i < clients; ++i)
    threads.emplace_back([&, i] {
      HttpClient c(proc.port());
      Account& a = accounts[i];
      std::string body = a.body;
      ++ready;
      while (!go) std::this_thread::sleep_for(1ms);
      // Goes on from the last answered save of earlier runs; a fresh account starts at -1 + 1 = 0.
      long coins = a.last_acked + 1;
      while (seconds_since(start) < seconds) {
        char digits[16];
        // The remainder keeps nine digits: coins 42 gives 100000042, and the largest value is
        // 100000000 + 899999999 = 999999999. Copying 9 bytes leaves out the terminating zero,
        // which would damage the form.
        std::snprintf(digits, sizeof digits, "%09ld", 100000000 + coins % 900000000);
        std::memcpy(body.data() + a.coins_at, digits, 9);
        // Set before the post, so that a save stored without its reply arriving still lies in the
        // range lost_saves accepts.
        a.last_sent = coins;
        const auto t0 = Clock::now();
        const std::string reply = c.post(body);
        lat[i].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (reply.find("\"error\":\"0\"") != std::string::npos) {
          a.last_acked = coins;
        } else {
          ++failed[i];
        }
        ++coins;
      }
    });
  while (ready < static_cast<int>(clients)) std::this_thread::sleep_for(1ms);
  // `start` is a plain variable that the threads read only after they see `go`. Setting `go` first
  // would be a data race.
  start = Clock::now();
  go = true;
  for (auto& t : threads) t.join();
  // Clients look at the clock only before a save, so the last ones may finish after `seconds`; the
  // rate uses the time that really passed.
  const double elapsed = seconds_since(start);
  Run r;
  std::vector<double> all;
  for (std::size_t i = 0; i < clients; ++i) {
    all.insert(all.end(), lat[i].begin(), lat[i].end());
    r.failed += failed[i];
    // Failed saves have a latency entry too, so equal counts mean that none succeeded. A client
    // that made no attempt also counts here, as 0 equals 0.
    if (failed[i] == static_cast<long>(lat[i].size())) ++r.unanswered_clients;
  }
  r.saves = static_cast<long>(all.size()) - r.failed;
  r.saves_per_s = r.saves / elapsed;
  r.max = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
  // percentile() reorders `all`, which does not matter to the values taken from it. With 1,000
  // latencies, 0.99 * 999 + 0.5 = 989.51 picks index 989.
  r.p99 = percentile(all, 0.99);
  r.p50 = percentile(all, 0.5);
  r.peak_rss_kib = rss.peak_kib();
  return r;
}

// Every account must load exactly the coins of its last answered save.
long lost_saves(int port, const std::vector<Account>& accounts) {
  HttpClient c(port);
  long lost = 0;
  for (const auto& a : accounts) {
    if (a.last_acked < 0) continue;
    const auto r = nlohmann::json::parse(
        c.post(form("user-data", "load", "id=>" + std::to_string(a.id) + D + "token=>" + a.token)),
        nullptr, false);
    // A reply that is no object becomes -1, below every last_acked that gets this far, so it
    // counts as lost.
    const long coins = r.is_object() ? r.value("coins", -1L) - 100000000 : -1;
    // With 7 acknowledged and 9 sent last, loading 7, 8 or 9 is accepted, while 6 or 10 is
    // counted.
    if (coins < a.last_acked || coins > a.last_sent) ++lost;
  }
  return lost;
}

// The idle run alone wants 10,000 sockets at each end. It has to be called before the server
// starts, because a child process inherits the limit in force at that time.
void raise_file_limit() {
  rlimit l{};
  if (getrlimit(RLIMIT_NOFILE, &l) == 0) {
    l.rlim_cur = l.rlim_max;
    setrlimit(RLIMIT_NOFILE, &l);
  }
}

// The ratio sets form bytes saved against disk bandwidth: 5,000 saves/s of 4,000 bytes are 20
// MB/s, which is 4.0% of 500 MB/s.
void print_run(const char* what, const Run& r, double record_bytes, const Disk& disk) {
  std::printf(
      "%-26s %9.0f %8.3f %8.3f %9.2f %8.1f %7.1f%% %s\n", what, r.saves_per_s, r.p50, r.p99, r.max,
      r.peak_rss_kib / 1024.0,
      disk.write_mb_s > 0 ? 100.0 * r.saves_per_s * record_bytes / (disk.write_mb_s * 1e6) : 0.0,
      r.failed || r.unanswered_clients
          ? ("(" + std::to_string(r.failed) + " failed, " + std::to_string(r.unanswered_clients) +
             " clients never answered)")
                .c_str()
          : "");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::string exe = TESSARO_SERVER_EXE;
  double seconds = 3;
  std::size_t only = 0;  // --clients N: that row alone, for profiling one load
  // Options come in pairs of name and value; a last name without a value is ignored. A --seconds
  // value that is no number reads as 0 and becomes 0.5.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--server") exe = argv[i + 1];
    if (std::string(argv[i]) == "--seconds") seconds = std::max(0.5, std::atof(argv[i + 1]));
    if (std::string(argv[i]) == "--clients")
      only = static_cast<std::size_t>(std::clamp(std::atoi(argv[i + 1]), 1, 1000));
  }
  ::signal(SIGPIPE, SIG_IGN);
  raise_file_limit();
  TempDir dir;
  const Disk disk = measure_disk(dir.path);
  std::printf("server: %s\n", exe.c_str());
  std::printf("disk of %s: sequential write %.0f MB/s, %.0f fdatasync/s\n",
              dir.path.parent_path().c_str(), disk.write_mb_s, disk.syncs_per_s);

  ServerProcess proc(exe, dir.path);
  if (proc.port() <= 0) {
    std::fprintf(stderr, "the server did not start\n");
    return 1;
  }
  // One account for each client of the largest run, which is also why --clients is limited to
  // 1000.
  std::vector<Account> accounts(1000);
  if (!register_accounts(proc.port(), accounts, 0)) {
    std::fprintf(stderr, "registration failed\n");
    return 1;
  }
  // A save carries the whole record; its form, as the game sends it, is what each save moves.
  const std::string data = Save::varied(1).data(1, std::string(64, 'f'));
  const double record_bytes = static_cast<double>(accounts[0].body.size());
  std::printf(
      "record: %zu bytes of data, %.0f bytes as a form; ratio = saves/s x form bytes / "
      "write bandwidth\n",
      data.size(), record_bytes);
  std::printf("%-26s %9s %8s %8s %9s %8s %8s\n", "run", "saves/s", "p50 ms", "p99 ms", "max ms",
              "RSS MiB", "ratio");
  Run ten;
  if (only) {
    print_run((std::to_string(only) + " clients").c_str(), run_saves(proc, accounts, only, seconds),
              record_bytes, disk);
    return lost_saves(proc.port(), accounts) ? 1 : 0;
  }
  for (std::size_t clients : {1, 10, 100, 1000}) {
    const Run r = run_saves(proc, accounts, clients, seconds);
    if (clients == 10) ten = r;
    print_run((std::to_string(clients) + " clients").c_str(), r, record_bytes, disk);
  }
  std::printf("(one fdatasync per save would cap saves at %.0f/s)\n", disk.syncs_per_s);

  {
    std::vector<int> idle;
    const auto t0 = Clock::now();
    // Opening may stop early at 20 s and failed connections are skipped, so the row is labelled
    // with the number really held.
    for (int i = 0; i < 10000 && seconds_since(t0) < 20; ++i) {
      const int fd = connect_loopback(proc.port(), 1000);
      if (fd >= 0) idle.push_back(fd);
    }
    std::this_thread::sleep_for(500ms);
    const Run r = run_saves(proc, accounts, 10, seconds);
    print_run(("10 + " + std::to_string(idle.size()) + " idle").c_str(), r, record_bytes, disk);
    std::printf("  idle p99 / plain p99: %.2f\n", ten.p99 > 0 ? r.p99 / ten.p99 : 0.0);
    for (int fd : idle) ::close(fd);
  }
  std::this_thread::sleep_for(1s);
  for (int drippers : {32, 1000}) {
    std::vector<int> slow;
    for (int i = 0; i < drippers; ++i) {
      const int fd = connect_loopback(proc.port(), 1000);
      if (fd < 0) continue;
      // Only the request line is complete. The "X" bytes sent later contain no line break, so the
      // header never ends.
      const char* start = "POST /tessaro/index.php HTTP/1.1\r\n";
      (void)!::send(fd, start, std::strlen(start), MSG_NOSIGNAL);
      slow.push_back(fd);
    }
    std::atomic<bool> stop{false};
    std::thread drip([&] {
      while (!stop) {
        for (int fd : slow) (void)!::send(fd, "X", 1, MSG_NOSIGNAL);
        // 30 naps of 100 ms make the 3 s pause, yet `stop` is noticed after about one nap.
        for (int k = 0; k < 30 && !stop; ++k) std::this_thread::sleep_for(100ms);
      }
    });
    std::this_thread::sleep_for(500ms);
    // Drip rounds come at about 0 and 3 s and measuring starts at about 0.5 s, so at least 4 s are
    // needed to have the second round well inside the run.
    const Run r = run_saves(proc, accounts, 10, std::max(seconds, 4.0));
    stop = true;
    // The thread must end before the sockets are closed: a closed descriptor's number can be
    // reused, and the "X" would go into another connection.
    drip.join();
    print_run(("10 + " + std::to_string(slow.size()) + " dripping").c_str(), r, record_bytes, disk);
    for (int fd : slow) ::close(fd);
    std::this_thread::sleep_for(500ms);
  }
  const long lost = lost_saves(proc.port(), accounts);
  std::printf("lost answered saves: %ld\n", lost);
  return lost ? 1 : 0;
}
