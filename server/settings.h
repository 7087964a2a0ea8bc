// Settings of the reference server: where it listens, where it keeps its data, how it sends
// mail, what it answers to the version check. A plain value; the server copies it at construction.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "server/code_limits.h"

namespace server {

struct Settings {
  std::string host = "127.0.0.1";
  int port = 0;              // 0: any free port; Server::port() tells which
  std::filesystem::path db;  // SQLite file, created when missing, or postgresql://...
  // PostgreSQL only: connections (each one commits batches of its own), and the
  // synchronous_commit every one of them uses ("on": answered saves are on disk).
  int db_connections = 4;
  std::string db_synchronous_commit = "on";
  std::filesystem::path crest_dir;  // <crest_dir>/<folder>/<file>.png
  std::filesystem::path web_dir;    // the built web page, served at "/"; empty: no page
  std::filesystem::path outbox;     // code e-mails go here when no SMTP is set (default: beside db)
  std::string smtp_url, smtp_from;  // e.g. smtps://mail.example.org:465
  std::string app_version;          // the version check's answer; empty: this build's version
  bool mandatory = false;           // the version check's "mandatory"
  std::filesystem::path tls_cert, tls_key;  // both set: HTTPS
  std::string games_secret;  // shared with the games service; hex or raw; empty: no direct sign-up
  // Connections are served by a few event-loop threads, a request only once it has fully
  // arrived, so a slow or idle client costs a socket, never a thread. Saves, loads and sign-ins
  // are answered on the loop (the store's writer doing the rest); the requests that may wait on a
  // mail server or the disk go to a worker thread.
  int threads = 8;              // worker threads
  int io_threads = 2;           // event-loop threads
  int max_connections = 16384;  // more are answered 503 and closed (also capped by the fd limit)
  int header_timeout = 10;      // seconds from a request's first byte to its complete header
  int idle_timeout = 30;        // seconds a kept-alive connection may wait for its next request
  int min_body_rate = 8192;     // bytes per second a body must keep up, after a grace period
  int body_grace = 5;           // seconds
  // A reverse proxy (nginx) whose X-Real-IP names the client; empty: none is trusted.
  std::string trusted_proxy;
  // Validation codes. Per e-mail address, across clients, only the codes sent are capped:
  // wrong codes lock out the client that sent them (for that address, and across addresses),
  // never the address, so that nobody can keep its owner out.
  CodeLimitPolicy address_limits{.codes_per_hour = 10};
  CodeLimitPolicy address_client_limits{.codes_per_hour = 3};  // one client for one address
  CodeLimitPolicy client_limits{
      .codes_per_hour = 10, .free_failures = 30, .failures_per_lockout = 10};

  // Receives every log line (never a token, code or proof); empty: stderr.
  std::function<void(const std::string&)> log;
  // Unix time in seconds; empty: the system clock. Tests move it to expire codes and proofs.
  std::function<std::int64_t()> now;
};

}  // namespace server
