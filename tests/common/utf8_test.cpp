// The one UTF-8 rule: which bytes are well-formed, and what every reader makes of the rest
// (one U+FFFD per maximal ill-formed part), checked through every operation at once so the
// operations cannot drift apart.
#include "common/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace utf8 = common::utf8;

struct Case {
  const char* what;
  std::string bytes;
  std::u32string chars;  // what decoding gives
  bool valid;
};

const Case kCases[] = {
    {"empty", "", U"", true},
    {"ASCII", "Schalke 04", U"Schalke 04", true},
    {"two-byte", "Fußball", U"Fußball", true},
    {"three-byte", "鹿島", U"鹿島", true},
    {"scripts mixed", "Atlético ΑΕΚ Спартак 鹿島", U"Atlético ΑΕΚ Спартак 鹿島", true},
    {"four-byte", "\xF0\x9F\x98\x80", U"\U0001F600", true},
    {"four-byte letter", "\xF0\x9D\x94\x84", U"\U0001D504", true},
    {"NUL is UTF-8", std::string("a\0b", 3), std::u32string(U"a\0b", 3), true},
    {"largest scalar", "\xF4\x8F\xBF\xBF", U"\U0010FFFF", true},
    {"stray byte", "a\xFFz", U"a\uFFFDz", false},
    {"lone FF", "\xFF", U"\uFFFD", false},
    {"cut two-byte", "\xC3", U"\uFFFD", false},
    {"cut three-byte: one part", "\xE2\x82", U"\uFFFD", false},
    {"cut three-byte, then a letter", "\xE2\x82z", U"\uFFFDz", false},
    {"cut four-byte: one part", "\xF0\x9F\x98", U"\uFFFD", false},
    {"overlong two-byte slash", "\xC0\xAF", U"\uFFFD\uFFFD", false},
    {"overlong three-byte", "\xE0\x80\x80", U"\uFFFD\uFFFD\uFFFD", false},
    {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", false},
    {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", false},
    {"stray continuation bytes", "\x80\x80", U"\uFFFD\uFFFD", false},
    {"a five-byte form", "\xF8\x88\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", false},
    {"bad byte inside a name", "Cura\xC3(ao", U"Cura\uFFFD(ao", false},
};

TEST(Utf8, EveryOperationFollowsTheOneRule) {
  for (const Case& c : kCases) {
    EXPECT_EQ(utf8::valid(c.bytes), c.valid) << c.what;
    EXPECT_EQ(utf8::decode(c.bytes), c.chars) << c.what;
    EXPECT_EQ(utf8::code_points(c.bytes), c.chars.size()) << c.what;
    std::size_t units = 0;
    for (char32_t cp : c.chars) units += cp > 0xFFFF ? 2 : 1;
    EXPECT_EQ(utf8::utf16_length(c.bytes), units) << c.what;
    EXPECT_EQ(utf8::to_utf16(c.bytes).size(), units) << c.what;
    // Repairing is decoding and encoding again; well-formed text comes back unchanged.
    const std::string repaired = utf8::repaired(c.bytes);
    EXPECT_EQ(repaired, utf8::encode(c.chars)) << c.what;
    EXPECT_TRUE(utf8::valid(repaired)) << c.what;
    EXPECT_EQ(utf8::repaired(repaired), repaired) << c.what;
    if (c.valid) {
      EXPECT_EQ(repaired, c.bytes) << c.what;
      EXPECT_EQ(utf8::from_utf16(utf8::to_utf16(c.bytes)), c.bytes) << c.what;
    }
  }
}

TEST(Utf8, TextFieldsAreValidWithoutNul) {
  EXPECT_TRUE(utf8::valid_text("u@example.org"));
  EXPECT_TRUE(utf8::valid_text(""));
  EXPECT_FALSE(utf8::valid_text(std::string("u@example.org\0x", 15)));
  EXPECT_FALSE(utf8::valid_text("u@example.org\xC0\xAF"));
}

TEST(Utf8, EncodingNeverWritesIllFormedBytes) {
  struct {
    std::u32string in;
    std::string out;
  } cases[] = {
      {U"a\u00E9\u9E7F\U0001F600", "a\xC3\xA9\xE9\xB9\xBF\xF0\x9F\x98\x80"},
      {std::u32string{0xD800}, "\xEF\xBF\xBD"},    // a surrogate is not a character
      {std::u32string{0x110000}, "\xEF\xBF\xBD"},  // past the last code point
  };
  for (const auto& c : cases) EXPECT_EQ(utf8::encode(c.in), c.out);
  // An unpaired surrogate in UTF-16 is replaced too; a pair is one character.
  EXPECT_EQ(utf8::from_utf16(u"a\xD800"
                             u"b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(utf8::from_utf16(u"\xDC00"), "\xEF\xBF\xBD");
  EXPECT_EQ(utf8::from_utf16(u"\U0001D504"), "\xF0\x9D\x94\x84");
}

TEST(Utf8, CutsAndBackspacesEndOnCharacterBoundaries) {
  struct {
    std::string in;
    std::size_t max;
    std::string prefix;
  } cuts[] = {
      {"abc", 8, "abc"},
      {"abcdefghij", 8, "abcdefgh"},
      {"a\xC3\xA9", 2, "a"},
      {"a\xC3\xA9", 3, "a\xC3\xA9"},
      {"\xE9\xB9\xBF\xE9\xB9\xBF", 5, "\xE9\xB9\xBF"},
      {"ab", 0, ""},
  };
  for (const auto& c : cuts) EXPECT_EQ(utf8::prefix(c.in, c.max), c.prefix) << c.in;

  struct {
    std::string in, out;
  } pops[] = {
      {"", ""},
      {"ab", "a"},
      {"a\xC3\xA9", "a"},
      {"a\xF0\x9F\x98\x80", "a"},
      {"a\xFF", "a"},
      {"a\xE2\x82", "a"},              // a cut character goes as one
      {"a\xC3\xA9\x80", "a\xC3\xA9"},  // a stray byte after a character goes alone
  };
  for (const auto& c : pops) {
    std::string s = c.in;
    utf8::pop_back(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

}  // namespace
