// Upper case of team names in every script of the team table.
#include <gtest/gtest.h>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <string>

#include "play/unicode_upper.h"
#include "state/team.h"

namespace {

TEST(UnicodeUpper, ScriptsWithCaseAreUpperCased) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The output can differ in length from the input: ß becomes SS and և becomes two letters. Greek
  // loses the tonos but keeps the dialytika, so ΐ gives Ϊ, and final ς gives the ordinary Σ. The
  // Turkish name gets a plain I, since no language is passed in.
  const Case cases[] = {
      {"Juventus Football Club", "JUVENTUS FOOTBALL CLUB"},
      {"Atlético de Madrid", "ATLÉTICO DE MADRID"},
      {"Fußball-Club Köln", "FUSSBALL-CLUB KÖLN"},
      {"Beşiktaş Jimnastik Kulübü", "BEŞIKTAŞ JIMNASTIK KULÜBÜ"},
      {"Legia Warszawa Łódź żółć", "LEGIA WARSZAWA ŁÓDŹ ŻÓŁĆ"},
      {"Dinamo Zagreb čšž đ ǆ", "DINAMO ZAGREB ČŠŽ Đ Ǆ"},
      {"Hà Nội ơư ạ", "HÀ NỘI ƠƯ Ạ"},
      {"Ολυμπιακός Σύνδεσμος Φιλάθλων Πειραιώς", "ΟΛΥΜΠΙΑΚΟΣ ΣΥΝΔΕΣΜΟΣ ΦΙΛΑΘΛΩΝ ΠΕΙΡΑΙΩΣ"},
      {"Όλυμπιακός ΐ ϊ", "ΟΛΥΜΠΙΑΚΟΣ Ϊ Ϊ"},
      {"Спартак Москва ёї", "СПАРТАК МОСКВА ЁЇ"},
      {"Արարատ Երևան", "ԱՐԱՐԱՏ ԵՐԵՎԱՆ"},
      {"և", "ԵՎ"},
      {"დინამო თბილისი", "ᲓᲘᲜᲐᲛᲝ ᲗᲑᲘᲚᲘᲡᲘ"},
      {"ⴀ", "Ⴀ"},
      {"ｆｃ", "ＦＣ"},
  };
  for (const auto& c : cases) EXPECT_EQ(play::unicode_upper(c.in), c.out) << c.in;
}

TEST(UnicodeUpper, ScriptsWithoutCasePassUnchangedAndMalformedBytesBecomeReplacements) {
  for (const char* same : {"鹿島アントラーズ", "上海上港足球俱乐部", "نادي الزمالك", "מכבי תל אביב",
                           "เมืองทอง ยูไนเต็ด", "수원 삼성 블루윙즈", "FC 1860 - 'X'", ""})
    EXPECT_EQ(play::unicode_upper(same), same);
  // The literals are split because a b right after \xFF would be read as another hex digit. The
  // text ends in \xC3, a lead byte whose continuation is absent.
  const std::string bad =
      "a\xFF"
      "b\xC3";
  // Each bad byte gives one U+FFFD, written EF BF BD, and the letters around it are still
  // upper-cased.
  EXPECT_EQ(play::unicode_upper(bad),
            "A\xEF\xBF\xBD"
            "B\xEF\xBF\xBD");
}

TEST(UnicodeUpper, EveryMappingLandsOnACapitalThatMapsToItself) {
  // A small letter maps to a capital, and a capital is left alone (except the Greek tonos
  // capitals, which lose the accent).
  for (char32_t c = 0x41; c < 0x2E00; ++c) {
    const char32_t u = play::upper_code_point(c);
    if (u == c) continue;
    // A small letter with tonos has to go straight to the bare capital; stopping at the accented
    // capital would fail here, as that one maps on.
    EXPECT_EQ(play::upper_code_point(u), u) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(UnicodeUpper, EveryFullNameOfTheTeamTableStaysValidText) {
  for (const auto& row : state::Team::teams) {
    const std::string up = play::unicode_upper(row[state::kFullName]);
    EXPECT_FALSE(up.empty() && !row[state::kFullName].empty());
    // Upper-casing a second time must change nothing.
    EXPECT_EQ(play::unicode_upper(up), up) << row[state::kFullName];
    // Well-formed, and no letter left that still has a capital.
    const auto* s = reinterpret_cast<const std::uint8_t*>(up.data());
    const auto n = static_cast<int32_t>(up.size());
    // The loop has no increment because U8_NEXT moves i past each character it reads, and it sets
    // c negative on an ill-formed sequence.
    for (int32_t i = 0; i < n;) {
      UChar32 c = 0;
      U8_NEXT(s, i, n, c);
      ASSERT_GE(c, 0) << row[state::kFullName];
      EXPECT_EQ(u_toupper(c), c) << row[state::kFullName] << " U+" << std::hex << c;
    }
  }
}

}  // namespace
