// The web page served beside the API (--web DIR), over real HTTP on loopback: the page at "/",
// MIME types, the precompressed copy the client accepts, cache lifetimes by name, nothing
// outside the files read at start, and the API still answering next to it.
#include <gtest/gtest.h>

#include <fstream>

#include "server/server.h"
#include "server/web_site.h"
#include "tests/server/server_client.h"

using namespace server_test;

namespace {

// Builds a small site folder, starts a server on it within the test process and compares what
// comes back over HTTP. The fixture writes its files before the start, because the server answers
// only from what it read then. Each file and each compressed copy has its own text, so a response
// body shows which one was chosen. The last two tests need no fixture: one starts a server on an
// empty folder, the other calls the name and header checks directly.
void write(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

class ServerWeb : public ::testing::Test {
 protected:
  void SetUp() override {
    make_crests(dir.path / "crests");
    site = dir.path / "site";
    std::filesystem::create_directories(site / "sub");
    write(site / "index.html", "<!doctype html><title>page</title>");
    // The length is given because the bytes begin with a NUL: built from the bare literal, the
    // string would be empty.
    write(site / "tessaro.0123456789ab.wasm", std::string("\0asm\1\0\0\0", 8));
    // Plain text, not real Brotli data: the server has to pass a stored copy on as it is.
    write(site / "tessaro.0123456789ab.wasm.br", "BROTLI-WASM");
    write(site / "tessaro.0123456789ab.wasm.gz", "GZIP-WASM");
    write(site / "tessaro.0123456789ab.js", "var Module;");
    write(site / "tessaro.0123456789ab.js.gz", "GZIP-JS");
    write(site / "tessaro.0123456789ab.data", "DATA");
    write(site / "sub" / "secret.txt", "not served");
    write(dir.path / "outside.txt", "not served");
    server::Settings s;
    s.db = dir.path / "server.db";
    s.crest_dir = dir.path / "crests";
    s.outbox = dir.path / "outbox";
    s.web_dir = site;
    s.log = [](const std::string&) {};
    srv = std::make_unique<server::Server>(s);
    // A fatal failure here makes GoogleTest skip the test body, so no test uses a server that did
    // not start.
    ASSERT_TRUE(srv->start());
  }

  httplib::Result get(const std::string& path, const std::string& accept = "") {
    httplib::Client http("127.0.0.1", srv->port());
    // Keeps the body as sent; the client would otherwise try to unpack "GZIP-JS", which is not
    // gzip data.
    http.set_decompress(false);
    httplib::Headers h;
    if (!accept.empty()) h.emplace("Accept-Encoding", accept);
    return http.Get(path, h);
  }

  TempDir dir;
  std::filesystem::path site;
  // Declared last and so destroyed first: the server is gone before dir is.
  std::unique_ptr<server::Server> srv;
};

// The rows cover the choice of copy: br wins over gzip when both are accepted and stored, "br;q=0"
// rules it out and leaves gzip, and the .js file has only a gzip copy. The .data file has no copy,
// so it goes out plain. Names with a hash may be cached for a year, the page must be checked again
// each time.
TEST_F(ServerWeb, ServesEachFileWithItsTypeEncodingAndLifetime) {
  struct Case {
    const char* path;
    const char* accept;
    const char* body;
    const char* type;
    const char* encoding;
    const char* cache;
  } cases[] = {
      {"/", "", "<!doctype html><title>page</title>", "text/html; charset=utf-8", "", "no-cache"},
      {"/index.html?v=2", "gzip, br", "<!doctype html><title>page</title>",
       "text/html; charset=utf-8", "", "no-cache"},
      {"/tessaro.0123456789ab.wasm", "gzip, deflate, br", "BROTLI-WASM", "application/wasm", "br",
       "public, max-age=31536000, immutable"},
      {"/tessaro.0123456789ab.wasm", "gzip", "GZIP-WASM", "application/wasm", "gzip",
       "public, max-age=31536000, immutable"},
      {"/tessaro.0123456789ab.wasm", "br;q=0, gzip;q=0.5", "GZIP-WASM", "application/wasm", "gzip",
       "public, max-age=31536000, immutable"},
      {"/tessaro.0123456789ab.js", "br, gzip", "GZIP-JS", "text/javascript; charset=utf-8", "gzip",
       "public, max-age=31536000, immutable"},
      {"/tessaro.0123456789ab.data", "br, gzip", "DATA", "application/octet-stream", "",
       "public, max-age=31536000, immutable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " accepting \"" + c.accept + "\"");
    auto res = get(c.path, c.accept);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, c.body);
    EXPECT_EQ(res->get_header_value("Content-Type"), c.type);
    // An absent header reads as "", so the rows with an empty encoding require that none is sent.
    EXPECT_EQ(res->get_header_value("Content-Encoding"), c.encoding);
    EXPECT_EQ(res->get_header_value("Cache-Control"), c.cache);
    // Expected for files without a compressed copy too.
    EXPECT_EQ(res->get_header_value("Vary"), "Accept-Encoding");
  }
}

// Besides paths that climb out of the folder, plainly or percent-encoded, this covers files inside
// it: those in a subfolder, and a .br copy asked for by its own name, which is reachable only
// through Accept-Encoding.
TEST_F(ServerWeb, NothingButTheFilesReadAtStart) {
  for (const char* path :
       {"/../outside.txt", "/sub/secret.txt", "/sub", "/missing.js",
        "/tessaro.0123456789ab.wasm.br", "/%2e%2e/outside.txt", "//etc/passwd"}) {
    auto res = get(path, "br, gzip");
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
  }
  // A file added after the start is not served either.
  write(site / "later.html", "later");
  auto res = get("/later.html");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 404);
}

TEST_F(ServerWeb, TheApiAnswersBesideThePage) {
  httplib::Client http("127.0.0.1", srv->port());
  auto res = http.Post("/tessaro/index.php",
                       httplib::Params{{"key", "check"}, {"value", "version"}, {"data", ""}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_NE(res->body.find("\"error\""), std::string::npos);
  // The API stays POST only; a GET of it is not a page.
  auto page = get("/tessaro/index.php");
  ASSERT_TRUE(page);
  EXPECT_NE(page->status, 200);
}

// The folder exists but has no index.html, and that alone must make start() return false.
TEST(ServerWebSite, AFolderWithoutThePageDoesNotStart) {
  TempDir dir;
  std::filesystem::create_directories(dir.path / "site");
  server::Settings s;
  s.db = dir.path / "server.db";
  s.crest_dir = dir.path;
  s.web_dir = dir.path / "site";
  s.log = [](const std::string&) {};
  server::Server srv(s);
  EXPECT_FALSE(srv.start());
}

TEST(ServerWebSite, HashedNamesAndAcceptedCodings) {
  EXPECT_TRUE(server::WebSite::hashed_name("tessaro.0123456789ab.wasm"));
  EXPECT_FALSE(server::WebSite::hashed_name("tessaro.wasm"));
  EXPECT_FALSE(server::WebSite::hashed_name("index.html"));
  // As long as the accepted hash, but x and y are not hexadecimal digits.
  EXPECT_FALSE(server::WebSite::hashed_name("tessaro.0123456789xy.js"));
  struct Case {
    const char* header;
    const char* coding;
    bool accepted;
  } cases[] = {
      {"gzip, deflate, br", "br", true},
      {"gzip", "br", false},
      {"br;q=0", "br", false},
      {"br; q=0.000", "br", false},
      {"br;q=0.1", "br", true},
      {"*", "gzip", true},
      {"GZIP", "gzip", true},
      {"", "gzip", false},
  };
  // A zero weight refuses a coding however it is written, "q=0" or "q=0.000", while 0.1 still
  // accepts it. "*" stands for gzip as well, case does not matter, and an empty header accepts no
  // gzip.
  for (const Case& c : cases)
    EXPECT_EQ(server::WebSite::accepts(c.header, c.coding), c.accepted) << c.header;
}

}  // namespace
