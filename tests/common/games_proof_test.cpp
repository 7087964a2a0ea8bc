// The games-service proof: one table of proofs made by the game's side and checked by the
// account server's, each made with one secret, address and expiry and checked with another.
#include "common/games_proof.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <regex>
#include <string>

#include "common/hex.h"

namespace {

// 32 hex digits, which stand for 16 raw bytes.
constexpr const char* kHexSecret = "0123456789abcdef0123456789abcdef";

// A proof is made from the first three values, passed through altered, and checked against the
// next three.
struct ProofCase {
  const char* what;
  std::string made_with;  // secret
  std::string made_for;   // address
  std::int64_t expiry;
  std::string checked_with;
  std::string checked_for;
  // The second of expiry itself still counts: 1000 is accepted at 1000 and refused at 1001.
  std::int64_t now;
  bool accepted;
  // Returns the proof unchanged unless a case damages it.
  std::function<std::string(std::string)> altered = [](std::string p) { return p; };
};

// Runs while kCases is being initialised; kHexSecret is a constant expression and so is ready by
// then.
std::string raw_secret() {
  return *common::from_hex(kHexSecret);
}

// The alterations rely on the expiry 1000 filling the first four characters: replace(0, 4) writes
// a longer life, erase(4, 1) takes out the dot, erase(0, 4) leaves the dot and the MAC. The case
// without an expiry is checked at time 0, so that an expiry read as 0 could not be refused merely
// for being past.
const ProofCase kCases[] = {
    {"the same address in another case", kHexSecret, "Me@Example.org", 1000, kHexSecret,
     "me@example.org", 1000, true},
    {"the address with white space around it", kHexSecret, "Me@Example.org", 1000, kHexSecret,
     " ME@EXAMPLE.ORG", 999, true},
    {"expired a second ago", kHexSecret, "me@example.org", 1000, kHexSecret, "me@example.org", 1001,
     false},
    {"another address", kHexSecret, "me@example.org", 1000, kHexSecret, "you@example.org", 1000,
     false},
    {"another secret", kHexSecret, "me@example.org", 1000, "other", "me@example.org", 1000, false},
    {"no secret on either side", "", "me@example.org", 1000, "", "me@example.org", 0, false},
    {"a hex secret and its raw bytes are one key", kHexSecret, "me@example.org", 1000, raw_secret(),
     "me@example.org", 1000, true},
    {"a short secret is used as it is", "short-secret", "fan@example.org", 1000, "short-secret",
     "fan@example.org", 1000, true},
    {"a longer life under the same MAC", kHexSecret, "me@example.org", 1000, kHexSecret,
     "me@example.org", 1000, false, [](std::string p) { return p.replace(0, 4, "9999"); }},
    {"no dot", kHexSecret, "me@example.org", 1000, kHexSecret, "me@example.org", 1000, false,
     [](std::string p) { return p.erase(4, 1); }},
    {"no expiry", kHexSecret, "me@example.org", 1000, kHexSecret, "me@example.org", 0, false,
     [](std::string p) { return p.erase(0, 4); }},
    {"a plus sign before the expiry", kHexSecret, "me@example.org", 1000, kHexSecret,
     "me@example.org", 1000, false, [](std::string p) { return "+" + p; }},
    {"a space before the expiry", kHexSecret, "me@example.org", 1000, kHexSecret, "me@example.org",
     1000, false, [](std::string p) { return " " + p; }},
    {"the MAC cut short", kHexSecret, "me@example.org", 1000, kHexSecret, "me@example.org", 1000,
     false, [](std::string p) { return p.substr(0, p.size() - 2); }},
    {"something after the MAC", kHexSecret, "me@example.org", 1000, kHexSecret, "me@example.org",
     1000, false, [](std::string p) { return p + "0"; }},
    {"the MAC in upper case", kHexSecret, "me@example.org", 1000, kHexSecret, "me@example.org",
     1000, false,
     [](std::string p) {
       // Digits have no case, so the MAC keeps its value and only its spelling changes; it is
       // still refused.
       for (char& c : p)
         if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
       return p;
     }},
};

TEST(GamesProof, TheServerAcceptsExactlyTheProofsOfItsSecretAddressAndTime) {
  for (const ProofCase& c : kCases) {
    const std::string made = common::make_games_proof(c.made_with, c.made_for, c.expiry);
    // Checked before any alteration, and for the empty secret as well: making a proof works
    // without a secret, and the refusal comes from the check.
    EXPECT_TRUE(std::regex_match(made, std::regex(R"(\d+\.[0-9a-f]{64})")))
        << c.what << ": " << made;
    EXPECT_EQ(common::check_games_proof(c.checked_with, c.checked_for, c.altered(made), c.now),
              c.accepted)
        << c.what;
  }
}

// The MAC is made over this form, so changing it would invalidate proofs already given out for the
// addresses it affects.
TEST(GamesProof, AddressesAreKeyedTrimmedAndInLowerCase) {
  EXPECT_EQ(common::normal_email(" \tMe@Example.ORG \n"), "me@example.org");
  EXPECT_EQ(common::normal_email("ÄB@x.org"), "Äb@x.org");  // ASCII letters only
  EXPECT_EQ(common::normal_email("   "), "");
}

}  // namespace
