// Text layout without pixels: runs (face, direction, visual order) and line wrapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/utf8.h"
#include "engine/font_chain.h"
#include "engine/text_layout.h"
#include "engine/text_raster.h"

namespace {

using engine::FontChain;
namespace text = engine::text;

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
      // Full names from the team table, each one right-to-left run.
      {U"מועדון כדורגל מכבי חיפה", {{U"מועדון כדורגל מכבי חיפה", "Noto Sans Hebrew", true}}},
      {U"النادي الأهلي للرياضة البدنية",
       {{U"النادي الأهلي للرياضة البدنية", "Noto Sans Arabic", true}}},
      // Left to right with an Arabic name and a year after it: the year follows the Arabic
      // text, so it stands to its left.
      {U"Al Ahly النادي الأهلي 1907",
       {{U"Al Ahly ", "Noto Sans", false},
        {U"1907", "Noto Sans", false},
        {U"النادي الأهلي ", "Noto Sans Arabic", true}}},
      // Right to left with a Latin name and its year: they read left to right as one piece,
      // at the left of the Arabic text.
      {U"نادي الهلال FC 1957",
       {{U"FC 1957", "Noto Sans", false}, {U"نادي الهلال ", "Noto Sans Arabic", true}}},
      // Brackets go with the text inside them, the closing one too though left-to-right
      // text would follow it: right to left, so the shaper mirrors them. (The Hebrew face
      // has no brackets; they come from the Latin one.)
      {U"FC מכבי (חיפה)",
       {{U"FC ", "Noto Sans", false},
        {U")", "Noto Sans", true},
        {U"חיפה", "Noto Sans Hebrew", true},
        {U"(", "Noto Sans", true},
        {U"מכבי ", "Noto Sans Hebrew", true}}},
  };
  for (const auto& c : cases) {
    auto got = runs(c.in);
    std::string seen;  // the runs found, for the failure message
    for (const auto& g : got)
      seen += " [" + common::utf8::encode(g.text) + "|" + g.family + (g.rtl ? "|rtl]" : "]");
    ASSERT_EQ(got.size(), c.visual.size()) << common::utf8::encode(c.in) << ":" << seen;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(common::utf8::encode(got[i].text), common::utf8::encode(c.visual[i].text))
          << common::utf8::encode(c.in) << " run " << i;
      EXPECT_EQ(got[i].family, c.visual[i].family) << common::utf8::encode(c.in) << " run " << i;
      EXPECT_EQ(got[i].rtl, c.visual[i].rtl) << common::utf8::encode(c.in) << " run " << i;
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
    lines.push_back(common::utf8::encode(p.substr(r.begin, r.end - r.begin)));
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
  // Between CJK characters, but no line starts with the long-vowel mark.
  EXPECT_EQ(wrapped(U"鹿島アントラーズ", 3), (L{"鹿島ア", "ント", "ラーズ"}));
  bool split = false;
  EXPECT_EQ(wrapped(U"Gelsenkirchen", 5, &split), (L{"Gelse", "nkirc", "hen"}));
  EXPECT_TRUE(split);
  EXPECT_EQ(wrapped(U"fits fine", 9, &split), (L{"fits fine"}));
  EXPECT_FALSE(split);
  EXPECT_EQ(wrapped(U"", 10), (L{""}));
}

// Thai writes no spaces between words; lines break between dictionary words, never inside one.
TEST(TextWrap, BreaksThaiBetweenWords) {
  using L = std::vector<std::string>;
  bool split = true;
  // "Buriram United Football Club": สโมสร (club) ฟุตบอล (football) บุรีรัมย์ ยูไนเต็ด.
  EXPECT_EQ(wrapped(U"สโมสรฟุตบอลบุรีรัมย์ ยูไนเต็ด", 12, &split), (L{"สโมสรฟุตบอล", "บุรีรัมย์", "ยูไนเต็ด"}));
  EXPECT_FALSE(split);
  EXPECT_EQ(wrapped(U"สโมสรฟุตบอลเมืองทอง ยูไนเต็ด", 9, &split),
            (L{"สโมสร", "ฟุตบอล", "เมืองทอง", "ยูไนเต็ด"}));
  EXPECT_FALSE(split);
  EXPECT_EQ(wrapped(U"สโมสรฟุตบอลเมืองทอง ยูไนเต็ด", 0), (L{"สโมสรฟุตบอลเมืองทอง ยูไนเต็ด"}));
}

// The same through the real Thai font: a box narrower than the name but wider than each of
// its words takes it on several lines at the asked size, where splitting inside a word
// would have made the label shrink.
TEST_F(TextItemize, AThaiNameWrapsBetweenWordsWithoutShrinking) {
  engine::TextRasterizer raster(*chain_);
  ASSERT_TRUE(raster.ok());
  const std::string name = "สโมสรฟุตบอลบุรีรัมย์ ยูไนเต็ด";
  engine::TextStyle one_line;
  one_line.pixel_size = 40;
  const SDL_Point whole = raster.measure(name, one_line);
  int widest_word = 0;
  for (const char* word : {"สโมสร", "ฟุตบอล", "บุรีรัมย์", "ยูไนเต็ด"})
    widest_word = std::max(widest_word, raster.measure(word, one_line).x);
  engine::TextStyle boxed = one_line;
  boxed.wrap_width = std::max(widest_word + 4, whole.x * 3 / 5);
  ASSERT_LT(boxed.wrap_width, whole.x);
  EXPECT_EQ(raster.fitted_size(name, boxed), 40);
  const SDL_Point wrapped = raster.measure(name, boxed);
  EXPECT_LE(wrapped.x, boxed.wrap_width);
  EXPECT_GE(wrapped.y, 2 * whole.y);  // at least two lines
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
