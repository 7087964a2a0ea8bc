// tessaro-server: the reference server standalone. Parses the settings file and the command
// line into server::Settings, serves until SIGINT or SIGTERM, then stops cleanly.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/log_file.h"
#include "server/arguments.hpp"
#include "server/server.hpp"

namespace {

constexpr const char* kUsage =
    "usage: tessaro-server --listen HOST:PORT --db FILE --crest-dir DIR [options]\n"
    "\n"
    "  --listen HOST:PORT       address to serve on (PORT 0: any free port)\n"
    "  --db FILE                SQLite database, created when missing\n"
    "  --db postgresql://...    PostgreSQL database (libpq URI; the password goes in\n"
    "                           PGPASSWORD or a PGPASSFILE, never in the URI)\n"
    "  --db-connections N       PostgreSQL connections of this process (default 4)\n"
    "  --db-synchronous-commit V  PostgreSQL synchronous_commit: on (default), off, local,\n"
    "                           remote_write or remote_apply\n"
    "  --crest-dir DIR          crest images, DIR/<folder 0-3>/<file 0-399>.png\n"
    "  --web DIR                serve the built web page (scripts/web) at / beside the API\n"
    "  --outbox DIR             where code e-mails go without SMTP (default: beside --db)\n"
    "  --smtp-url URL           send code e-mails through this SMTP server\n"
    "  --smtp-from ADDR         sender address of code e-mails (needed with --smtp-url)\n"
    "  --app-version X.Y.Z      version the version check answers (default: this build's)\n"
    "  --mandatory              the version check marks updates as mandatory\n"
    "  --tls-cert FILE          serve HTTPS with this certificate (PEM) ...\n"
    "  --tls-key FILE           ... and this private key (PEM)\n"
    "  --games-secret-file FILE  secret shared with the games service; without it,\n"
    "                           registration needs a validation code\n"
    "  --threads N              worker threads for registration, validation, version and\n"
    "                           crest requests (default 32)\n"
    "  --io-threads N           event-loop threads serving the connections (default: one\n"
    "                           per core, at most 4)\n"
    "  --max-connections N      open connections at most; more get 503 (default 16384)\n"
    "  --header-timeout S       seconds for a request's header to arrive (default 10)\n"
    "  --idle-timeout S         seconds a kept-alive connection may idle (default 30)\n"
    "  --min-body-rate B        bytes per second a request body must keep up (default 8192)\n"
    "  --trusted-proxy ADDR     requests from this address (a reverse proxy) are counted\n"
    "                           against the client its X-Real-IP header names\n"
    "  --codes-per-hour N       validation e-mails per address and hour, from all clients\n"
    "                           together (default 10; one client gets 3 of them)\n"
    "  --log-file FILE          the log in FILE, rotated at 1 MiB (FILE.1 to FILE.3 kept),\n"
    "                           instead of stderr; either way a line repeated in a row\n"
    "                           is written once, then as \"... repeated N times\"\n"
    "  --config FILE            settings file of key = value lines, keys being the flags'\n"
    "                           names (default: /etc/tessaro/server.conf when it exists);\n"
    "                           flags given here override it\n"
    "  --help                   this text\n";

constexpr const char* kDefaultConfig = "/etc/tessaro/server.conf";

// The settings file's words, then the command line's: a flag given twice takes its last value.
bool with_config_file(int argc, char** argv, std::vector<std::string>* words) {
  std::string file;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--config" && i + 1 < argc) file = argv[i + 1];
  std::error_code ec;
  if (file.empty() && std::filesystem::exists(kDefaultConfig, ec)) file = kDefaultConfig;
  if (!file.empty()) {
    std::string why;
    auto flags = server::config_file_flags(file, {"mandatory"}, &why);
    if (!flags) {
      std::cerr << "tessaro-server: " << why << "\n";
      return false;
    }
    for (const std::string& w : *flags)
      if (w == "--config") {
        std::cerr << "tessaro-server: " << file << ": a settings file cannot name another\n";
        return false;
      }
    *words = std::move(*flags);
  }
  words->insert(words->begin(), argv[0]);
  words->insert(words->end(), argv + 1, argv + argc);
  return true;
}

bool split_listen(const std::string& text, std::string* host, int* port) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  *host = text.substr(0, colon);
  if (host->size() > 2 && host->front() == '[' && host->back() == ']')
    *host = host->substr(1, host->size() - 2);
  try {
    std::size_t used = 0;
    const std::string p = text.substr(colon + 1);
    *port = std::stoi(p, &used);
    return used == p.size() && *port >= 0 && *port <= 65535;
  } catch (const std::exception&) {
    return false;
  }
}

// A positive number for an option, or exit with a message.
int positive(const std::string& option, const std::string& text) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < 1 || v > 1'000'000'000) {
    std::cerr << "tessaro-server: " << option << " wants a positive number\n";
    std::exit(2);
  }
  return static_cast<int>(v);
}

bool read_secret(const std::string& file, std::string* secret) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  *secret = ss.str();
  while (!secret->empty() && std::isspace(static_cast<unsigned char>(secret->back())))
    secret->pop_back();
  return !secret->empty();
}

// The log lines of every server thread, folded and written under one lock, to `file` (rotated)
// or else to stderr.
struct ServerLog {
  std::mutex mutex;
  common::RepeatFolder folder;
  common::RotatingFile file;
  bool to_file = false;

  void write(const std::string& line) {
    std::lock_guard lock(mutex);
    for (const std::string& l : folder.feed(line)) emit(l);
  }
  void flush() {
    std::lock_guard lock(mutex);
    if (const std::string s = folder.flush(); !s.empty()) emit(s);
  }

 private:
  void emit(const std::string& l) {
    if (to_file) {
      file.write_line(l);
      return;
    }
    const std::string out = "tessaro-server: " + l + "\n";
    for (std::size_t at = 0; at < out.size();) {
      const ssize_t n = ::write(STDERR_FILENO, out.data() + at, out.size() - at);
      if (n <= 0 && errno != EINTR) break;
      if (n > 0) at += static_cast<std::size_t>(n);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words;
  if (!with_config_file(argc, argv, &words)) return 2;
  std::vector<char*> word_ptrs;
  for (std::string& w : words) word_ptrs.push_back(w.data());
  argc = static_cast<int>(word_ptrs.size());
  argv = word_ptrs.data();

  server::Settings settings;
  settings.threads = 32;
  // A loop per core; past four the store, not the loops, is what saves wait for.
  settings.io_threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  bool have_listen = false;
  std::string log_file;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) {
        std::cerr << "tessaro-server: " << arg << " needs a value\n" << kUsage;
        std::exit(2);
      }
      *out = argv[++i];
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--listen") {
      value(&v);
      if (!split_listen(v, &settings.host, &settings.port)) {
        std::cerr << "tessaro-server: --listen wants HOST:PORT\n";
        return 2;
      }
      have_listen = true;
    } else if (arg == "--config") {
      value(&v);  // read before this loop
    } else if (arg == "--db") {
      value(&v), settings.db = v;
    } else if (arg == "--db-connections") {
      value(&v), settings.db_connections = positive(arg, v);
    } else if (arg == "--db-synchronous-commit") {
      value(&settings.db_synchronous_commit);
      const std::string& sc = settings.db_synchronous_commit;
      if (sc != "on" && sc != "off" && sc != "local" && sc != "remote_write" &&
          sc != "remote_apply") {
        std::cerr << "tessaro-server: --db-synchronous-commit wants on, off, local, "
                     "remote_write or remote_apply\n";
        return 2;
      }
    } else if (arg == "--trusted-proxy") {
      value(&settings.trusted_proxy);
    } else if (arg == "--crest-dir") {
      value(&v), settings.crest_dir = v;
    } else if (arg == "--web") {
      value(&v), settings.web_dir = v;
    } else if (arg == "--outbox") {
      value(&v), settings.outbox = v;
    } else if (arg == "--smtp-url") {
      value(&settings.smtp_url);
    } else if (arg == "--smtp-from") {
      value(&settings.smtp_from);
    } else if (arg == "--app-version") {
      value(&settings.app_version);
    } else if (arg == "--mandatory") {
      settings.mandatory = true;
    } else if (arg == "--tls-cert") {
      value(&v), settings.tls_cert = v;
    } else if (arg == "--tls-key") {
      value(&v), settings.tls_key = v;
    } else if (arg == "--games-secret-file") {
      value(&v);
      if (!read_secret(v, &settings.games_secret)) {
        std::cerr << "tessaro-server: cannot read a secret from " << v << "\n";
        return 2;
      }
    } else if (arg == "--threads") {
      value(&v), settings.threads = positive(arg, v);
    } else if (arg == "--io-threads") {
      value(&v), settings.io_threads = positive(arg, v);
    } else if (arg == "--max-connections") {
      value(&v), settings.max_connections = positive(arg, v);
    } else if (arg == "--header-timeout") {
      value(&v), settings.header_timeout = positive(arg, v);
    } else if (arg == "--idle-timeout") {
      value(&v), settings.idle_timeout = positive(arg, v);
    } else if (arg == "--min-body-rate") {
      value(&v), settings.min_body_rate = positive(arg, v);
    } else if (arg == "--codes-per-hour") {
      value(&v), settings.address_limits.codes_per_hour = positive(arg, v);
    } else if (arg == "--log-file") {
      value(&log_file);
    } else {
      std::cerr << "tessaro-server: unknown option " << arg << "\n" << kUsage;
      return 2;
    }
  }
  if (!have_listen || settings.db.empty() || settings.crest_dir.empty()) {
    std::cerr << "tessaro-server: --listen, --db and --crest-dir are required\n" << kUsage;
    return 2;
  }
  if (!settings.smtp_url.empty() && settings.smtp_from.empty()) {
    std::cerr << "tessaro-server: --smtp-url needs --smtp-from\n";
    return 2;
  }
  if (settings.tls_cert.empty() != settings.tls_key.empty()) {
    std::cerr << "tessaro-server: --tls-cert and --tls-key go together\n";
    return 2;
  }

  // Each connection takes a descriptor: use all the system allows this process.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  // Block the stop signals before any thread starts, then wait for one here.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  auto log = std::make_shared<ServerLog>();
  if (!log_file.empty()) {
    if (!log->file.open(log_file)) {
      std::cerr << "tessaro-server: cannot open the log file " << log_file << ": "
                << std::strerror(errno) << "\n";
      return 2;
    }
    log->to_file = true;
  }
  settings.log = [log](const std::string& line) { log->write(line); };

  server::Server srv(settings);
  if (!srv.start()) {
    log->flush();
    return 1;
  }
  std::cout << "tessaro-server listening on " << (settings.tls_cert.empty() ? "http" : "https")
            << "://" << settings.host << ":" << srv.port() << std::endl;
  int sig = 0;
  sigwait(&stop_signals, &sig);
  srv.stop();
  log->flush();
  return 0;
}
