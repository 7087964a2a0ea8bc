#include "engine/text_layout.h"

#include <unicode/brkiter.h>
#include <unicode/ubidi.h>
#include <unicode/utf16.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace engine::text {

namespace {

bool in(char32_t cp, char32_t lo, char32_t hi) {
  return cp >= lo && cp <= hi;
}

bool is_combining(char32_t cp) {
  return in(cp, 0x0300, 0x036F) || in(cp, 0x1AB0, 0x1AFF) || in(cp, 0x1DC0, 0x1DFF) ||
         in(cp, 0x20D0, 0x20FF) || in(cp, 0xFE00, 0xFE0F) || in(cp, 0xFE20, 0xFE2F) ||
         cp == 0x200C || cp == 0x200D;
}

bool is_cjk(char32_t cp) {
  return in(cp, 0x2E80, 0x2FFF) || in(cp, 0x3000, 0x30FF) || in(cp, 0x3400, 0x4DBF) ||
         in(cp, 0x4E00, 0x9FFF) || in(cp, 0xF900, 0xFAFF) || in(cp, 0xFF00, 0xFFEF) ||
         in(cp, 0x20000, 0x3FFFF) || in(cp, 0xAC00, 0xD7AF) || in(cp, 0x1100, 0x11FF) ||
         in(cp, 0x3130, 0x318F);
}

bool is_kana(char32_t cp) {
  return in(cp, 0x3040, 0x30FF) || in(cp, 0xFF66, 0xFF9F);
}
bool is_hangul(char32_t cp) {
  return in(cp, 0xAC00, 0xD7AF) || in(cp, 0x1100, 0x11FF) || in(cp, 0x3130, 0x318F);
}
bool is_han(char32_t cp) {
  return in(cp, 0x3400, 0x4DBF) || in(cp, 0x4E00, 0x9FFF) || in(cp, 0xF900, 0xFAFF) ||
         in(cp, 0x20000, 0x3FFFF);
}

// A line as UTF-16 for ICU, with where each code point starts in it (and its end last).
struct Utf16 {
  std::u16string units;
  std::vector<std::int32_t> start;
  explicit Utf16(std::u32string_view text) {
    units.reserve(text.size());
    start.reserve(text.size() + 1);
    for (char32_t cp : text) {
      start.push_back(static_cast<std::int32_t>(units.size()));
      if (cp > 0xFFFF) {
        units.push_back(static_cast<char16_t>(U16_LEAD(cp)));
        units.push_back(static_cast<char16_t>(U16_TRAIL(cp)));
      } else {
        units.push_back(static_cast<char16_t>(cp));
      }
    }
    start.push_back(static_cast<std::int32_t>(units.size()));
  }
};

struct BidiClose {
  void operator()(UBiDi* b) const { ubidi_close(b); }
};
using BidiPtr = std::unique_ptr<UBiDi, BidiClose>;

// Where a line may break, per code point (true at i: a break before p[i]), from ICU's line
// break rules: after spaces and hyphens, around CJK characters, between Thai words (found
// with ICU's Thai dictionary), never before a closing mark. Without ICU's rules, after spaces.
std::vector<bool> line_breaks(std::u32string_view p) {
  std::vector<bool> at(p.size() + 1, false);
  const Utf16 u16(p);
  const icu::UnicodeString text(false, u16.units.data(),
                                static_cast<std::int32_t>(u16.units.size()));  // an alias
  UErrorCode e = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> lines(
      icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), e));
  if (!lines || U_FAILURE(e)) {
    for (std::size_t i = 1; i < p.size(); ++i) at[i] = p[i - 1] == U' ' && p[i] != U' ';
    return at;
  }
  lines->setText(text);
  std::size_t cp = 0;
  for (std::int32_t b = lines->first(); b != icu::BreakIterator::DONE; b = lines->next()) {
    while (cp < p.size() && u16.start[cp] < b) ++cp;
    if (u16.start[cp] == b) at[cp] = true;
  }
  return at;
}

}  // namespace

const char* script_of(char32_t cp) {
  if (is_combining(cp)) return "Zinh";
  if (cp < 0x80) {
    return (in(cp, 'A', 'Z') || in(cp, 'a', 'z')) ? "Latn" : "Zyyy";
  }
  if (in(cp, 0x00C0, 0x024F) && cp != 0x00D7 && cp != 0x00F7) return "Latn";
  if (in(cp, 0x1E00, 0x1EFF) || in(cp, 0x2C60, 0x2C7F) || in(cp, 0xA720, 0xA7FF)) return "Latn";
  if (in(cp, 0x0250, 0x02AF)) return "Latn";
  if (in(cp, 0x0370, 0x03FF) || in(cp, 0x1F00, 0x1FFF)) return "Grek";
  if (in(cp, 0x0400, 0x052F) || in(cp, 0x2DE0, 0x2DFF) || in(cp, 0xA640, 0xA69F)) return "Cyrl";
  if (in(cp, 0x0530, 0x058F) || in(cp, 0xFB13, 0xFB17)) return "Armn";
  if (in(cp, 0x0591, 0x05C7)) return "Hebr";  // points: shaped with their letters
  if (in(cp, 0x0590, 0x05FF) || in(cp, 0xFB1D, 0xFB4F)) return "Hebr";
  if (cp == 0x060C || cp == 0x061B || cp == 0x061F || cp == 0x0640) return "Arab";
  if (in(cp, 0x0660, 0x0669)) return "Arab";
  if (in(cp, 0x0600, 0x06FF) || in(cp, 0x0750, 0x077F) || in(cp, 0x08A0, 0x08FF) ||
      in(cp, 0xFB50, 0xFDFF) || in(cp, 0xFE70, 0xFEFF))
    return "Arab";
  if (in(cp, 0x0E00, 0x0E7F)) return "Thai";
  if (in(cp, 0x10A0, 0x10FF) || in(cp, 0x1C90, 0x1CBF) || in(cp, 0x2D00, 0x2D2F)) return "Geor";
  if (is_hangul(cp)) return "Hang";
  if (is_kana(cp)) return "Kana";
  if (is_han(cp)) return "Hani";
  return "Zyyy";
}

FontChain::Region region_of(std::u32string_view text) {
  bool han = false;
  for (char32_t cp : text) {
    if (is_kana(cp)) return FontChain::Region::Japanese;
    if (is_hangul(cp)) return FontChain::Region::Korean;
    han = han || is_han(cp);
  }
  return han ? FontChain::Region::SimplifiedChinese : FontChain::Region::None;
}

std::vector<Run> itemize(std::u32string_view line, const FontChain& chain,
                         FontChain::Region region) {
  const std::size_t n = line.size();
  std::vector<Run> runs;
  if (n == 0) return runs;

  // 1) Embedding levels from ICU's bidirectional algorithm, the line taken as a paragraph
  //    whose direction is that of its first strong letter (left to right without one).
  const Utf16 u16(line);
  std::vector<UBiDiLevel> level(n, 0);
  {
    BidiPtr bidi(ubidi_open());
    UErrorCode e = U_ZERO_ERROR;
    if (bidi) {
      ubidi_setPara(bidi.get(), u16.units.data(), static_cast<std::int32_t>(u16.units.size()),
                    UBIDI_DEFAULT_LTR, nullptr, &e);
      const UBiDiLevel* levels = U_SUCCESS(e) ? ubidi_getLevels(bidi.get(), &e) : nullptr;
      if (U_SUCCESS(e) && levels)
        for (std::size_t i = 0; i < n; ++i) level[i] = levels[u16.start[i]];
    }
  }

  // 2) Face and script per code point; shared characters (spaces, punctuation, marks)
  //    stay with the text before them, or else with the text after them, so a name in one
  //    script shapes as one run.
  std::vector<int> face(n);
  std::vector<const char*> script(n);
  std::vector<bool> loose(n, false);  // shared and not attached to the text before it
  for (std::size_t i = 0; i < n; ++i) {
    char32_t cp = line[i];
    const char* s = script_of(cp);
    bool shared = std::strcmp(s, "Zyyy") == 0 || std::strcmp(s, "Zinh") == 0;
    if (shared && i > 0 && level[i] == level[i - 1] && chain.face_covers(face[i - 1], cp)) {
      face[i] = face[i - 1];
      script[i] = script[i - 1];
      loose[i] = loose[i - 1];
      continue;
    }
    face[i] = is_cjk(cp) ? chain.face_for(cp, region) : chain.face_for(cp);
    script[i] = s;
    loose[i] = shared;
  }
  for (std::size_t i = n - 1; i-- > 0;)
    if (loose[i] && level[i] == level[i + 1] && chain.face_covers(face[i + 1], line[i])) {
      face[i] = face[i + 1];
      script[i] = script[i + 1];
      loose[i] = loose[i + 1];
    }

  // 3) Runs in logical order, then in visual order by ICU's reordering of their levels.
  std::vector<Run> logical;
  std::vector<UBiDiLevel> run_level;
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i + 1;
    while (j < n && face[j] == face[i] && level[j] == level[i] &&
           std::strcmp(script[j], script[i]) == 0)
      ++j;
    logical.push_back(Run{i, j, face[i], (level[i] & 1) != 0, script[i]});
    run_level.push_back(level[i]);
    i = j;
  }
  std::vector<std::int32_t> order(logical.size());
  ubidi_reorderVisual(run_level.data(), static_cast<std::int32_t>(run_level.size()), order.data());
  runs.reserve(logical.size());
  for (std::int32_t k : order) runs.push_back(logical[static_cast<std::size_t>(k)]);
  return runs;
}

std::vector<LineRange> wrap(std::u32string_view p, float max_width,
                            const std::function<float(std::u32string_view)>& measure) {
  std::vector<LineRange> lines;
  auto trim_end = [&](std::size_t b, std::size_t e) {
    while (e > b && p[e - 1] == U' ') --e;
    return e;
  };
  if (max_width <= 0) {
    lines.push_back({0, trim_end(0, p.size())});
    return lines;
  }
  const std::vector<bool> opportunity = line_breaks(p);
  auto fits = [&](std::size_t b, std::size_t e) {
    return measure(p.substr(b, trim_end(b, e) - b)) <= max_width;
  };
  std::size_t begin = 0;
  while (begin < p.size()) {
    while (begin < p.size() && p[begin] == U' ' && !lines.empty()) ++begin;
    if (begin >= p.size()) break;
    // The furthest break opportunity that still fits.
    std::size_t best = 0;
    for (std::size_t i = begin + 1; i <= p.size(); ++i) {
      if (i < p.size() && !opportunity[i]) continue;
      if (!fits(begin, i)) break;
      best = i;
    }
    bool split = false;
    if (best == 0) {
      // Not even one word fits: as many characters as fit, at least one.
      std::size_t e = begin + 1;
      while (e < p.size() && p[e] != U' ' && fits(begin, e + 1)) ++e;
      best = e;
      split = e < p.size() && p[e] != U' ';
    }
    lines.push_back({begin, trim_end(begin, best), split});
    begin = best;
  }
  if (lines.empty()) lines.push_back({0, 0});
  return lines;
}

std::vector<std::u32string_view> split_lines(std::u32string_view text) {
  std::vector<std::u32string_view> out;
  std::size_t b = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == U'\n') {
      out.push_back(text.substr(b, i - b));
      b = i + 1;
    }
  }
  return out;
}

}  // namespace engine::text
