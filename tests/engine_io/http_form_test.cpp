/*
 * Checks form encoding and the request object without a network. The encoder tests compare exact
 * strings, the request test drives finish and cancel by hand, and the last one gives Http no
 * transport.
 */
#include <gtest/gtest.h>

#include "engine/http.h"

namespace engine {
namespace {

TEST(UrlEncode, KeepsUnreservedAndEscapesTheRest) {
  // The NUL case passes its length, 3, because a plain literal would end at the zero byte.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"AZaz09-._~", "AZaz09-._~"},
      {"x y", "x%20y"},
      {"a+b&c=d", "a%2Bb%26c%3Dd"},
      {"id=>7|||,|||token=>t", "id%3D%3E7%7C%7C%7C%2C%7C%7C%7Ctoken%3D%3Et"},
      {"\xC3\xA9", "%C3%A9"},  // UTF-8 bytes one by one
      {std::string("a\0b", 3), "a%00b"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(url_encode(c.in), c.out) << c.in;
}

TEST(UrlEncode, FormKeepsFieldOrder) {
  EXPECT_EQ(url_encode_form({{"key", "user-data"}, {"value", "edit"}, {"data", "a b"}}),
            "key=user-data&value=edit&data=a%20b");
  EXPECT_EQ(url_encode_form({{"b", "1"}, {"a", "2"}}), "b=1&a=2");
  EXPECT_EQ(url_encode_form({}), "");
  // An empty name or value still writes its "=", so two fields give "=&x=".
  EXPECT_EQ(url_encode_form({{"", ""}, {"x", ""}}), "=&x=");
}

TEST(HttpRequest, FinishSetsResultOnceAndNeverAfterCancel) {
  HttpRequest r;
  r.set_progress(0.25f);
  r.finish(200, "body", "");
  EXPECT_TRUE(r.done());
  EXPECT_EQ(r.progress(), 1.0f);
  r.finish(500, "other", "HTTP 500");  // a second finish is ignored
  EXPECT_EQ(r.status(), 200);
  EXPECT_EQ(r.body(), "body");

  // Cancelling first makes the later finish a no-op: done stays false and the body empty.
  HttpRequest c;
  c.cancel();
  c.finish(200, "late", "");
  EXPECT_FALSE(c.done());
  EXPECT_EQ(c.body(), "");
}

TEST(Http, WithoutTransportARequestFailsAtOnce) {
  Http http(nullptr);
  auto r = http.post_form("http://127.0.0.1/x", {{"a", "1"}});
  EXPECT_TRUE(r->done());
  EXPECT_FALSE(r->error().empty());
  http.pump();  // harmless
}

}  // namespace
}  // namespace engine
