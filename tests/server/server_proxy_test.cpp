// Behind a reverse proxy every peer is the proxy: the code limits per client then follow the
// X-Real-IP the trusted proxy sends, and that header from anyone else changes nothing.
#include <gtest/gtest.h>

#include "server/client_address.h"
#include "server/server.h"
#include "tests/server/server_client.h"

using namespace server_test;

namespace {

TEST(ClientAddress, OnlyTheTrustedProxyNamesTheClient) {
  struct Case {
    const char *peer, *trusted, *header, *expected;
  } cases[] = {
      {"127.0.0.1", "127.0.0.1", "203.0.113.7", "203.0.113.7"},
      {"127.0.0.1", "127.0.0.1", "2001:db8::1", "2001:db8::1"},
      {"127.0.0.1", "127.0.0.1", "", "127.0.0.1"},
      {"127.0.0.1", "127.0.0.1", "203.0.113.7, 10.0.0.1", "127.0.0.1"},
      {"127.0.0.1", "127.0.0.1", "not an address", "127.0.0.1"},
      {"192.0.2.5", "127.0.0.1", "203.0.113.7", "192.0.2.5"},
      {"127.0.0.1", "", "203.0.113.7", "127.0.0.1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(server::client_address(c.peer, c.trusted, c.header), c.expected)
        << c.peer << " " << c.trusted << " " << c.header;
}

// Codes asked for by 12 "clients", each on its own address: how many e-mails went out.
int codes_sent(const std::string& trusted_proxy) {
  TempDir dir;
  make_crests(dir.path / "crests");
  server::Settings s;
  s.db = dir.path / "server.db";
  s.crest_dir = dir.path / "crests";
  s.outbox = dir.path / "outbox";
  s.trusted_proxy = trusted_proxy;
  s.log = [](const std::string&) {};
  server::Server srv(s);
  EXPECT_TRUE(srv.start());
  httplib::Client http("127.0.0.1", srv.port());
  for (int i = 0; i < 12; ++i) {
    const std::string email = "p" + std::to_string(i) + "@example.org";
    auto res = http.Post("/tessaro/index.php",
                         httplib::Headers{{"X-Real-IP", "198.51.100." + std::to_string(i + 1)}},
                         httplib::Params{{"key", "user"},
                                         {"value", "registration"},
                                         {"data", "lang=>en" + D + "email=>" + email + D +
                                                      "email_verification=>true"}});
    EXPECT_TRUE(res);
  }
  int mails = 0;
  if (std::filesystem::exists(dir.path / "outbox"))
    for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(dir.path / "outbox"))
      ++mails;
  return mails;
}

TEST(ServerProxy, CodeLimitsPerClientFollowTheTrustedProxysHeader) {
  EXPECT_EQ(codes_sent("127.0.0.1"), 12);  // twelve clients, one code each
  EXPECT_EQ(codes_sent(""), 10);           // one client: its 10 an hour
}

}  // namespace
