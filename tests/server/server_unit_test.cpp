// Parsing and proofs of the reference server, without a network.
#include <gtest/gtest.h>

#include "server/arguments.h"
#include "server/crypto.h"
#include "server/numbers.h"

namespace {

// Checks the server's parsers and code generator by direct calls, with accepted and refused input
// side by side. The first list of names given to the argument parser must all be present, while
// those in the second may be absent.
TEST(Arguments, SplitsPairsAtTheFirstArrow) {
  std::string why;
  const auto a =
      server::Arguments::parse("a=>1|||,|||b=>x=>y|||,|||c=>", {"a", "b"}, {"c", "d"}, &why);
  ASSERT_TRUE(a) << why;
  EXPECT_EQ(a->get("a"), "1");
  EXPECT_EQ(a->get("b"), "x=>y");
  EXPECT_TRUE(a->has("c"));
  EXPECT_EQ(a->get("c"), "");
  EXPECT_FALSE(a->has("d"));
}

// Here "a" is required and "b" optional, so "b=>1" fails for the lack of "a"; a trailing separator
// fails as well. Each refusal must also fill in the reason.
TEST(Arguments, RefusesWhatTheGameNeverSends) {
  struct Case {
    const char* data;
  } cases[] = {{"a=>1|||,|||b"},
               {"a=>1|||,|||a=>2"},
               {"a=>1|||,|||z=>2"},
               {"b=>1"},
               {""},
               {"a=>1|||,|||"},
               {"a1"}};
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(server::Arguments::parse(c.data, {"a"}, {"b"}, &why)) << c.data;
    EXPECT_FALSE(why.empty()) << c.data;
  }
}

TEST(Numbers, OnlyPlainDecimals) {
  EXPECT_EQ(server::parse_int32("-12"), -12);
  EXPECT_EQ(server::parse_int32("2147483647"), 2147483647);
  // 2147483648 is one above the largest int32 and must be refused, not wrapped.
  for (const char* bad : {"", "-", "+1", " 1", "1 ", "1.0", "0x1", "2147483648", "1e3"})
    EXPECT_FALSE(server::parse_int32(bad)) << bad;
}

TEST(Crypto, CodesAreSixDigits) {
  for (int i = 0; i < 200; ++i) {
    const std::string c = server::crypto::random_code();
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c.find_first_not_of("0123456789"), std::string::npos);
  }
  EXPECT_NE(server::crypto::random_bytes(32), server::crypto::random_bytes(32));
}

}  // namespace
