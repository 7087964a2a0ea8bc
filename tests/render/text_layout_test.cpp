// Text layout without pixels: UTF-8 decoding, runs (face, direction, visual order) and
// line wrapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/font_chain.h"
#include "engine/text_layout.h"

namespace {

using engine::FontChain;
namespace text = engine::text;

TEST(TextUtf8, DecodesAndReplacesInvalidBytes) {
  struct Case {
    std::string in;
    std::u32string out;
  } cases[] = {
      {"Fußball", U"Fußball"},
      {"鹿島", U"鹿島"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"a\xFFz", U"a\uFFFDz"},                  // stray byte
      {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong "/"
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"\xE2\x82", U"\uFFFD\uFFFD"},            // cut short
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::decode_utf8(c.in), c.out) << c.in;
    if (c.out.find(U'\uFFFD') == std::u32string::npos) {
      EXPECT_EQ(text::encode_utf8(c.out), c.in);
    }
  }
}

class TextItemize : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { chain_ = new FontChain(); }
  static void TearDownTestSuite() {
    delete chain_;
    chain_ = nullptr;
  }
  struct Piece {
    std::u32string text;
    std::string family;
    bool rtl;
  };
  static std::vector<Piece> runs(std::u32string_view s) {
    std::vector<Piece> out;
    for (const auto& r : text::itemize(s, *chain_, text::region_of(s)))
      out.push_back({std::u32string(s.substr(r.begin, r.end - r.begin)),
                     r.face >= 0 ? chain_->faces()[r.face].family : "", r.rtl});
    return out;
  }
  static FontChain* chain_;
};
FontChain* TextItemize::chain_ = nullptr;

TEST_F(TextItemize, EachScriptGoesToItsFaceInVisualOrder) {
  struct Case {
    std::u32string in;
    std::vector<Piece> visual;  // left to right
  } cases[] = {
      {U"Fußball-Club Schalke 04", {{U"Fußball-Club Schalke 04", "Noto Sans", false}}},
      {U"Ολυμπιακός", {{U"Ολυμπιακός", "Noto Sans", false}}},
      {U"נאדי אל-הלאל", {{U"נאדי אל-הלאל", "Noto Sans Hebrew", true}}},
      // A whole Arabic name is one right-to-left run, spaces included, so it joins.
      {U"نادي الهلال", {{U"نادي الهلال", "Noto Sans Arabic", true}}},
      // Kana anywhere asks for the Japanese variant, also for its Han characters.
      {U"鹿島アントラーズ",
       {{U"鹿島", "Noto Sans CJK JP", false}, {U"アントラーズ", "Noto Sans CJK JP", false}}},
      {U"北京国安", {{U"北京国安", "Noto Sans CJK SC", false}}},
      {U"전북 현대", {{U"전북 현대", "Noto Sans CJK KR", false}}},
      {U"Արարատ", {{U"Արարատ", "Noto Sans Armenian", false}}},
      {U"დინამო", {{U"დინამო", "Noto Sans Georgian", false}}},
      {U"บุรีรัมย์", {{U"บุรีรัมย์", "Noto Sans Thai", false}}},
      // Left-to-right text with a Hebrew name inside: the Hebrew run stays in place.
      {U"FC מכבי Haifa",
       {{U"FC ", "Noto Sans", false},
        {U"מכבי", "Noto Sans Hebrew", true},
        {U" Haifa", "Noto Sans", false}}},
      // A right-to-left paragraph: runs are reversed, the Latin word reads left to right.
      {U"מכבי FC חיפה",
       {{U" חיפה", "Noto Sans Hebrew", true},
        {U"FC", "Noto Sans", false},
        {U"מכבי ", "Noto Sans Hebrew", true}}},
      // Digits inside Arabic keep their own left-to-right order.
      {U"نادي 1937", {{U"1937", "Noto Sans", false}, {U"نادي ", "Noto Sans Arabic", true}}},
  };
  for (const auto& c : cases) {
    auto got = runs(c.in);
    ASSERT_EQ(got.size(), c.visual.size()) << text::encode_utf8(c.in);
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(text::encode_utf8(got[i].text), text::encode_utf8(c.visual[i].text))
          << text::encode_utf8(c.in) << " run " << i;
      EXPECT_EQ(got[i].family, c.visual[i].family) << text::encode_utf8(c.in) << " run " << i;
      EXPECT_EQ(got[i].rtl, c.visual[i].rtl) << text::encode_utf8(c.in) << " run " << i;
    }
  }
}

// One unit per code point: easy to reason about where lines break.
float count(std::u32string_view s) {
  return static_cast<float>(s.size());
}

std::vector<std::string> wrapped(std::u32string_view p, float width, bool* split = nullptr) {
  std::vector<std::string> lines;
  if (split) *split = false;
  for (const auto& r : text::wrap(p, width, count)) {
    lines.push_back(text::encode_utf8(p.substr(r.begin, r.end - r.begin)));
    if (split && r.split_word) *split = true;
  }
  return lines;
}

TEST(TextWrap, BreaksAtSpacesBetweenCjkAndInsideOverlongWords) {
  using L = std::vector<std::string>;
  EXPECT_EQ(wrapped(U"Club Atletico Newell's Old Boys", 14),
            (L{"Club Atletico", "Newell's Old", "Boys"}));
  EXPECT_EQ(wrapped(U"two  spaces", 6), (L{"two", "spaces"}));
  EXPECT_EQ(wrapped(U"no wrap at all", 0), (L{"no wrap at all"}));
  EXPECT_EQ(wrapped(U"trailing   ", 100), (L{"trailing"}));
  // After a hyphen between letters, as in double-barrelled names.
  EXPECT_EQ(wrapped(U"Gelsenkirchen-Schalke 04", 16), (L{"Gelsenkirchen-", "Schalke 04"}));
  EXPECT_EQ(wrapped(U"a -b", 2), (L{"a", "-b"}));
  EXPECT_EQ(wrapped(U"鹿島アントラーズ", 3), (L{"鹿島ア", "ントラ", "ーズ"}));
  bool split = false;
  EXPECT_EQ(wrapped(U"Gelsenkirchen", 5, &split), (L{"Gelse", "nkirc", "hen"}));
  EXPECT_TRUE(split);
  EXPECT_EQ(wrapped(U"fits fine", 9, &split), (L{"fits fine"}));
  EXPECT_FALSE(split);
  EXPECT_EQ(wrapped(U"", 10), (L{""}));
}

TEST(TextSplitLines, KeepsEmptyLines) {
  auto lines = text::split_lines(U"a\n\nb\n");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], U"a");
  EXPECT_EQ(lines[1], U"");
  EXPECT_EQ(lines[2], U"b");
  EXPECT_EQ(lines[3], U"");
}

}  // namespace
