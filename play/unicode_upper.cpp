#include "play/unicode_upper.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

namespace play {
namespace {

// Pairs in a range where the capital sits at the even (or odd) code point and its small
// letter right after it.
bool in_pairs(char32_t c, char32_t first, char32_t last) {
  return c >= first && c <= last;
}

char32_t pair_upper(char32_t c, char32_t first) {
  return ((c - first) & 1) ? c - 1 : c;  // the small letter follows its capital
}

// Single mappings that follow no pattern, sorted by the small letter.
constexpr std::pair<char32_t, char32_t> kSingles[] = {
    {0x00B5, 0x039C}, {0x00FF, 0x0178}, {0x0131, 0x0049}, {0x017F, 0x0053}, {0x0180, 0x0243},
    {0x0183, 0x0182}, {0x0185, 0x0184}, {0x0188, 0x0187}, {0x018C, 0x018B}, {0x0192, 0x0191},
    {0x0195, 0x01F6}, {0x0199, 0x0198}, {0x019A, 0x023D}, {0x019E, 0x0220}, {0x01A1, 0x01A0},
    {0x01A3, 0x01A2}, {0x01A5, 0x01A4}, {0x01A8, 0x01A7}, {0x01AD, 0x01AC}, {0x01B0, 0x01AF},
    {0x01B4, 0x01B3}, {0x01B6, 0x01B5}, {0x01B9, 0x01B8}, {0x01BD, 0x01BC}, {0x01BF, 0x01F7},
    {0x01C5, 0x01C4}, {0x01C6, 0x01C4}, {0x01C8, 0x01C7}, {0x01C9, 0x01C7}, {0x01CB, 0x01CA},
    {0x01CC, 0x01CA}, {0x01DD, 0x018E}, {0x01F2, 0x01F1}, {0x01F3, 0x01F1}, {0x01F5, 0x01F4},
    {0x023C, 0x023B}, {0x0242, 0x0241}, {0x0253, 0x0181}, {0x0254, 0x0186}, {0x0256, 0x0189},
    {0x0257, 0x018A}, {0x0259, 0x018F}, {0x025B, 0x0190}, {0x0260, 0x0193}, {0x0263, 0x0194},
    {0x0268, 0x0197}, {0x0269, 0x0196}, {0x026F, 0x019C}, {0x0272, 0x019D}, {0x0275, 0x019F},
    {0x0280, 0x01A6}, {0x0283, 0x01A9}, {0x0288, 0x01AE}, {0x0289, 0x0244}, {0x028A, 0x01B1},
    {0x028B, 0x01B2}, {0x028C, 0x0245}, {0x0292, 0x01B7}, {0x04CF, 0x04C0}, {0x1E9B, 0x1E60},
};

// Greek: small letters with their capitals, and capitals with tonos to the bare capital
// (all-caps Greek is written without accents; the dialytika stays).
char32_t greek_upper(char32_t c) {
  switch (c) {
    case 0x0371:
      return 0x0370;
    case 0x0373:
      return 0x0372;
    case 0x0377:
      return 0x0376;
    case 0x037B:
      return 0x03FD;
    case 0x037C:
      return 0x03FE;
    case 0x037D:
      return 0x03FF;
    case 0x0386:
    case 0x03AC:
      return 0x0391;
    case 0x0388:
    case 0x03AD:
      return 0x0395;
    case 0x0389:
    case 0x03AE:
      return 0x0397;
    case 0x038A:
    case 0x03AF:
      return 0x0399;
    case 0x038C:
    case 0x03CC:
      return 0x039F;
    case 0x038E:
    case 0x03CD:
      return 0x03A5;
    case 0x038F:
    case 0x03CE:
      return 0x03A9;
    case 0x0390:
      return 0x03AA;
    case 0x03B0:
      return 0x03AB;
    case 0x03C2:
      return 0x03A3;
    case 0x03D0:
      return 0x0392;
    case 0x03D1:
      return 0x0398;
    case 0x03D5:
      return 0x03A6;
    case 0x03D6:
      return 0x03A0;
    case 0x03D7:
      return 0x03CF;
    case 0x03F0:
      return 0x039A;
    case 0x03F1:
      return 0x03A1;
    case 0x03F2:
      return 0x03F9;
    case 0x03F3:
      return 0x037F;
    case 0x03F5:
      return 0x0395;
    case 0x03F8:
      return 0x03F7;
    case 0x03FB:
      return 0x03FA;
    default:
      break;
  }
  if (c >= 0x03B1 && c <= 0x03CB) return c - 0x20;
  if (in_pairs(c, 0x03D8, 0x03EF)) return pair_upper(c, 0x03D8);
  return c;
}

// Decodes one code point at s[i]; false (and i unchanged) on a malformed sequence.
bool decode(std::string_view s, std::size_t& i, char32_t& out) {
  const auto b0 = static_cast<std::uint8_t>(s[i]);
  int len = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    out = b0;
    ++i;
    return true;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    return false;
  }
  if (i + static_cast<std::size_t>(len) > s.size()) return false;
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<std::uint8_t>(s[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += static_cast<std::size_t>(len);
  out = cp;
  return true;
}

void encode(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

char32_t upper_code_point(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
  const auto single = std::lower_bound(std::begin(kSingles), std::end(kSingles), c,
                                       [](const auto& p, char32_t v) { return p.first < v; });
  if (single != std::end(kSingles) && single->first == c) return single->second;

  // Latin-1 and Latin Extended-A/B.
  if (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7) return c - 0x20;
  if (in_pairs(c, 0x0100, 0x012F) || in_pairs(c, 0x0132, 0x0137)) return pair_upper(c, 0x0100);
  if (in_pairs(c, 0x0139, 0x0148)) return pair_upper(c, 0x0139);
  if (in_pairs(c, 0x014A, 0x0177)) return pair_upper(c, 0x014A);
  if (in_pairs(c, 0x0179, 0x017E)) return pair_upper(c, 0x0179);
  if (in_pairs(c, 0x01CD, 0x01DC)) return pair_upper(c, 0x01CD);
  if (in_pairs(c, 0x01DE, 0x01EF)) return pair_upper(c, 0x01DE);
  if (in_pairs(c, 0x01F8, 0x021F)) return pair_upper(c, 0x01F8);
  if (in_pairs(c, 0x0222, 0x0233)) return pair_upper(c, 0x0222);
  if (in_pairs(c, 0x0246, 0x024F)) return pair_upper(c, 0x0246);
  if (c == 0x023F || c == 0x0240) return c + (0x2C7E - 0x023F);

  if (c >= 0x0370 && c <= 0x03FF) return greek_upper(c);

  // Cyrillic and Cyrillic Supplement.
  if (c >= 0x0430 && c <= 0x044F) return c - 0x20;
  if (c >= 0x0450 && c <= 0x045F) return c - 0x50;
  if (in_pairs(c, 0x0460, 0x0481)) return pair_upper(c, 0x0460);
  if (in_pairs(c, 0x048A, 0x04BF)) return pair_upper(c, 0x048A);
  if (in_pairs(c, 0x04C1, 0x04CE)) return pair_upper(c, 0x04C1);
  if (in_pairs(c, 0x04D0, 0x052F)) return pair_upper(c, 0x04D0);

  // Armenian.
  if (c >= 0x0561 && c <= 0x0586) return c - 0x30;

  // Georgian: Mkhedruli to Mtavruli, Nuskhuri to Asomtavruli.
  if ((c >= 0x10D0 && c <= 0x10FA) || (c >= 0x10FD && c <= 0x10FF)) return c + (0x1C90 - 0x10D0);
  if (c >= 0x2D00 && c <= 0x2D25) return c - (0x2D00 - 0x10A0);
  if (c == 0x2D27 || c == 0x2D2D) return c - (0x2D00 - 0x10A0);

  // Latin Extended Additional (Vietnamese and others).
  if (in_pairs(c, 0x1E00, 0x1E95) || in_pairs(c, 0x1EA0, 0x1EFF)) return pair_upper(c, 0x1E00);

  // Fullwidth Latin.
  if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;
  return c;
}

std::string unicode_upper(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 4);
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = 0;
    if (!decode(utf8, i, c)) {
      out += utf8[i++];
      continue;
    }
    if (c == 0x00DF) {
      out += "SS";
    } else if (c == 0x0587) {
      out += "\xD4\xB5\xD5\x8E";  // U+0535 U+054E
    } else {
      encode(upper_code_point(c), out);
    }
  }
  return out;
}

}  // namespace play
