/*
 * Builds the server's settings from defaults, the command line and a settings file. The command
 * line is stored first and the file second, because the variables map keeps the first explicit
 * value of an option; that order is what lets flags win. The bound fields change only at
 * po::notify, after both sources are in, and the checks on required and paired options follow, so
 * they see the merged result. A failure returns no options and fills the fault, which also says
 * whether to show the usage.
 */
#include "app/server_options.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "app/option_table.h"

namespace app {
namespace {

// Past four event loops the store, not the loops, is what saves wait for.
constexpr unsigned kMostIoThreads = 4;

ServerOptions defaults() {
  ServerOptions o;
  o.settings.threads = 32;
  // hardware_concurrency may return 0 when the count is unknown, and the lower bound turns that
  // into 1: 0 gives 1, 2 gives 2, 16 gives 4.
  o.settings.io_threads =
      static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, kMostIoThreads));
  return o;
}

struct Listen {
  std::string host;
  int port = 0;
};

std::string parse_listen(const std::string& text, Listen* out) {
  const char* fault = "%canonical_option% wants HOST:PORT";
  // The last colon is the separator, so an IPv6 host keeps its own: "[::1]:8080" splits into
  // "[::1]" and 8080. An empty host (":8080") and an empty port ("host:") are both refused.
  const auto colon = text.rfind(':');
  long port = 0;
  if (colon == std::string::npos || colon == 0 || !whole_number(text.substr(colon + 1), &port) ||
      port < 0 || port > 65535)
    return fault;
  out->host = text.substr(0, colon);
  // The brackets only mark off the address from the port and are dropped, so "[::1]" is kept as
  // "::1".
  if (out->host.size() > 2 && out->host.front() == '[' && out->host.back() == ']')
    out->host = out->host.substr(1, out->host.size() - 2);
  out->port = static_cast<int>(port);
  return "";
}

Checked<int>* positive(int* to, const char* value_name = "N") {
  return checked<int>(to, value_name, [](const std::string& text, int* out) {
    long v = 0;
    // The upper bound keeps the value within a 32-bit int, so the narrowing below loses nothing.
    if (!whole_number(text, &v) || v < 1 || v > 1'000'000'000)
      return "%canonical_option% wants a positive number";
    *out = static_cast<int>(v);
    return "";
  });
}

Checked<std::filesystem::path>* path(std::filesystem::path* to, const char* value_name) {
  return checked<std::filesystem::path>(to, value_name,
                                        [](const std::string& text, std::filesystem::path* out) {
                                          *out = text;
                                          return "";
                                        });
}

// Runs as the option's check, so the value stored is the file's content and not its name.
std::string read_secret(const std::string& file, std::string* secret) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  *secret = ss.str();
  // Text files usually end with a newline, which would otherwise become part of the secret:
  // "abc\n" gives "abc". The cast is needed because isspace is undefined for negative char values.
  while (!secret->empty() && std::isspace(static_cast<unsigned char>(secret->back())))
    secret->pop_back();
  // A file that did not open leaves the stream failed; an empty or all-blank one opens well but
  // leaves no secret. Both are faults.
  return in && !secret->empty() ? "" : "cannot read a secret from " + file;
}

// The options, read into *o, *listen and *config; `d` holds the defaults the help names.
po::options_description table(const ServerOptions& d, const std::string& default_config,
                              ServerOptions* o, Listen* listen, std::string* config) {
  server::Settings& s = o->settings;
  auto n = [](int v) { return std::to_string(v); };
  po::options_description t;
  auto add = t.add_options();
  add("listen", checked<Listen>(listen, "HOST:PORT", parse_listen),
      "address to serve on (PORT 0: any free port)");
  add("db", path(&s.db, "FILE"),
      "SQLite database, created when missing; or postgresql://...\n"
      "for a PostgreSQL database (libpq URI; the password goes in\n"
      "PGPASSWORD or a PGPASSFILE, never in the URI)");
  add("db-connections", positive(&s.db_connections),
      ("PostgreSQL connections of this process (default " + n(d.settings.db_connections) + ")")
          .c_str());
  add("db-synchronous-commit",
      checked<std::string>(
          &s.db_synchronous_commit, "V",
          [](const std::string& v, std::string* out) {
            *out = v;
            for (const char* ok : {"on", "off", "local", "remote_write", "remote_apply"})
              if (v == ok) return "";
            return "%canonical_option% wants on, off, local, remote_write or "
                   "remote_apply";
          }),
      ("PostgreSQL synchronous_commit: " + d.settings.db_synchronous_commit +
       " (default), off, local,\nremote_write or remote_apply")
          .c_str());
  add("crest-dir", path(&s.crest_dir, "DIR"), "crest images, DIR/<folder 0-3>/<file 0-399>.png");
  add("web", path(&s.web_dir, "DIR"), "serve the built web page (scripts/web) at / beside the API");
  add("outbox", path(&s.outbox, "DIR"),
      "where code e-mails go without SMTP (default: beside --db)");
  add("smtp-url", text(&s.smtp_url, "URL"), "send code e-mails through this SMTP server");
  add("smtp-from", text(&s.smtp_from, "ADDR"),
      "sender address of code e-mails (needed with --smtp-url)");
  add("app-version", text(&s.app_version, "X.Y.Z"),
      "version the version check answers (default: this build's)");
  add("mandatory", po::bool_switch(&s.mandatory), "the version check marks updates as mandatory");
  add("tls-cert", path(&s.tls_cert, "FILE"), "serve HTTPS with this certificate (PEM) ...");
  add("tls-key", path(&s.tls_key, "FILE"), "... and this private key (PEM)");
  add("games-secret-file", checked<std::string>(&s.games_secret, "FILE", read_secret),
      "secret shared with the games service; without it,\n"
      "registration needs a validation code");
  add("threads", positive(&s.threads),
      ("worker threads for registration, validation, version and\ncrest requests (default " +
       n(d.settings.threads) + ")")
          .c_str());
  add("io-threads", positive(&s.io_threads),
      ("event-loop threads serving the connections (default: one\nper core, at most " +
       n(kMostIoThreads) + ")")
          .c_str());
  add("max-connections", positive(&s.max_connections),
      ("open connections at most; more get 503 (default " + n(d.settings.max_connections) + ")")
          .c_str());
  add("header-timeout", positive(&s.header_timeout, "S"),
      ("seconds for a request's header to arrive (default " + n(d.settings.header_timeout) + ")")
          .c_str());
  add("idle-timeout", positive(&s.idle_timeout, "S"),
      ("seconds a kept-alive connection may idle (default " + n(d.settings.idle_timeout) + ")")
          .c_str());
  add("min-body-rate", positive(&s.min_body_rate, "B"),
      ("bytes per second a request body must keep up (default " + n(d.settings.min_body_rate) + ")")
          .c_str());
  add("trusted-proxy", text(&s.trusted_proxy, "ADDR"),
      "requests from this address (a reverse proxy) are counted\n"
      "against the client its X-Real-IP header names");
  // Changes address_limits alone; the one-client share in the text is read from
  // address_client_limits, which no option in this table sets.
  add("codes-per-hour", positive(&s.address_limits.codes_per_hour),
      ("validation e-mails per address and hour, from all clients\ntogether (default " +
       n(d.settings.address_limits.codes_per_hour) + "; one client gets " +
       n(d.settings.address_client_limits.codes_per_hour) + " of them)")
          .c_str());
  add("log-file", text(&o->log_file, "FILE"),
      "the log in FILE, rotated at 1 MiB (FILE.1 to FILE.3 kept),\n"
      "instead of stderr; either way a line repeated in a row\n"
      "is written once, then as \"... repeated N times\"");
  add("config", text(config, "FILE"),
      ("settings file of key = value lines, keys being the flags'\nnames (default: " +
       default_config + " when it exists);\nflags given here override it")
          .c_str());
  add("help,h", po::bool_switch(&o->help), "this text");
  return t;
}

std::string trimmed(const std::string& s) {
  // The carriage return is stripped too, because getline leaves it at the end of each line of a
  // CRLF file. " a b " has first 1 and last 3, so 3 characters remain, "a b".
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Stores the settings file's lines after the command line, so that its flags win; of a key
// the file names twice, the later line counts. Returns "" or the fault with its line.
std::string read_settings_file(const std::string& file, const po::options_description& t,
                               po::variables_map* values) {
  std::ifstream in(file);
  if (!in) return "cannot read " + file;
  std::vector<std::pair<int, po::parsed_options>> lines;
  std::string raw;
  for (int number = 1; std::getline(in, raw); ++number) {
    const std::string at = file + ":" + std::to_string(number) + ": ";
    const std::string key = trimmed(raw.substr(0, raw.find('=')));
    try {
      std::istringstream one(raw);
      po::parsed_options parsed = po::parse_config_file(one, t);
      if (parsed.options.empty()) {
        // Blank or a comment; a "[section]" line, which the library would take, is no setting.
        const std::string line = trimmed(raw);
        if (!line.empty() && line.front() != '#') return at + "expected key = value";
        continue;
      }
      if (key == "config") return at + "a settings file cannot name another";
      // Boost reads an empty text as true for a switch, so "mandatory =" would otherwise turn it
      // on.
      if (trimmed(parsed.options.front().value.front()).empty()) return at + key + " needs a value";
      lines.emplace_back(number, std::move(parsed));
    } catch (const po::invalid_config_file_syntax&) {
      return at + "expected key = value";
    } catch (const po::unknown_option&) {
      // Tells a malformed name from an unknown one: "--threads = 8" and "my key = 8" get this
      // message, "thread = 8" the next.
      if (key.empty() || key.front() == '-' || key.find_first_of(" \t") != std::string::npos)
        return at + "expected a flag's name before '='";
      return at + "unknown option " + key;
    } catch (const po::error& e) {
      return at + e.what();
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& key = lines[i].second.options.front().string_key;
    const auto same = [&](const auto& l) { return l.second.options.front().string_key == key; };
    if (std::any_of(lines.begin() + static_cast<long>(i) + 1, lines.end(), same)) continue;
    const std::string at = file + ":" + std::to_string(lines[i].first) + ": ";
    try {
      // A key the command line already set is passed over here, without its value being checked.
      po::store(lines[i].second, *values);
    } catch (const po::invalid_bool_value&) {
      return at + key + " takes true or false";
    } catch (const po::error& e) {
      return at + e.what();
    }
  }
  return "";
}

}  // namespace

std::string server_usage(const std::string& default_config) {
  // One object serves as both defaults and targets, which works because nothing is notified and
  // the targets are never written.
  ServerOptions o = defaults();
  Listen listen;
  std::string config;
  return "usage: tessaro-server --listen HOST:PORT --db FILE --crest-dir DIR [options]\n\n" +
         option_help(table(o, default_config, &o, &listen, &config), 27);
}

std::optional<ServerOptions> parse_server_options(int argc, const char* const* argv,
                                                  const std::string& default_config,
                                                  ServerOptionsFault* fault) {
  ServerOptions o = defaults();
  Listen listen;
  std::string config;
  const po::options_description t = table(defaults(), default_config, &o, &listen, &config);
  po::variables_map values;
  auto fail = [&](std::string text, bool usage) {
    *fault = {std::move(text), usage};
    return std::nullopt;
  };
  // An unknown option or a missing value asks for the usage as well; a value that was given but is
  // wrong, such as port 70000, gets its message alone.
  if (std::string f = read_command_line(argc, argv, t, "option", &values); !f.empty())
    return fail(f, f.find("unknown") == 0 || f.find("needs a value") != std::string::npos);
  // Answered before the settings file is opened and the required options are checked, so neither
  // can block the help. notify has not run yet, hence o.help is set by hand.
  if (values["help"].as<bool>()) {
    o.help = true;
    return o;
  }
  std::string file;
  std::error_code ec;
  // A file named with --config must be readable, while the default one may be absent. The
  // error_code form of exists returns false instead of throwing when the lookup fails.
  if (values.count("config"))
    file = values["config"].as<std::string>();
  else if (std::filesystem::exists(default_config, ec))
    file = default_config;
  if (!file.empty())
    if (std::string f = read_settings_file(file, t, &values); !f.empty()) return fail(f, false);
  po::notify(values);
  if (values.count("listen")) {
    o.settings.host = listen.host;
    o.settings.port = listen.port;
  }
  if (!values.count("listen") || o.settings.db.empty() || o.settings.crest_dir.empty())
    return fail("--listen, --db and --crest-dir are required", true);
  if (!o.settings.smtp_url.empty() && o.settings.smtp_from.empty())
    return fail("--smtp-url needs --smtp-from", false);
  // True when exactly one of the two is empty: both given or neither passes.
  if (o.settings.tls_cert.empty() != o.settings.tls_key.empty())
    return fail("--tls-cert and --tls-key go together", false);
  return o;
}

}  // namespace app
