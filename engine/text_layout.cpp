#include "engine/text_layout.h"

#include <algorithm>
#include <cstring>

namespace engine::text {

std::u32string decode_utf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and out-of-range values are invalid too.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string encode_utf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t cp : s) append_utf8(out, cp);
  return out;
}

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

bool is_digit(char32_t cp) {
  return in(cp, '0', '9') || in(cp, 0x0660, 0x0669) || in(cp, 0x06F0, 0x06F9);
}

enum class Bidi { L, R, Number, Neutral };

Bidi bidi_class(char32_t cp) {
  if (is_digit(cp)) return Bidi::Number;
  if (is_rtl_letter(cp)) return Bidi::R;
  const char* s = script_of(cp);
  if (std::strcmp(s, "Zyyy") == 0 || std::strcmp(s, "Zinh") == 0) return Bidi::Neutral;
  return Bidi::L;
}

}  // namespace

bool is_rtl_letter(char32_t cp) {
  if (is_digit(cp)) return false;
  // Hebrew, Arabic, Syriac, Thaana, NKo, Samaritan, Mandaic, Arabic extensions and forms.
  if (in(cp, 0x0590, 0x08FF) || in(cp, 0xFB1D, 0xFDFF) || in(cp, 0xFE70, 0xFEFF)) {
    // Marks inside these blocks take the direction of their base letter.
    return !(in(cp, 0x0591, 0x05C7) && cp != 0x05BE && cp != 0x05C0 && cp != 0x05C3 &&
             cp != 0x05C6) &&
           !in(cp, 0x064B, 0x065F) && cp != 0x0670 && !in(cp, 0x06D6, 0x06ED) && cp != 0x060C &&
           cp != 0x061B && cp != 0x061F;
  }
  return false;
}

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

  // 1) Direction classes, the paragraph direction from the first strong letter.
  std::vector<Bidi> cls(n);
  bool base_rtl = false;
  bool seen_strong = false;
  for (std::size_t i = 0; i < n; ++i) {
    cls[i] = bidi_class(line[i]);
    if (!seen_strong && (cls[i] == Bidi::L || cls[i] == Bidi::R)) {
      base_rtl = cls[i] == Bidi::R;
      seen_strong = true;
    }
  }
  // 2) Numbers after left-to-right text (or at the start of a left-to-right paragraph)
  //    are plain left-to-right text.
  Bidi last_strong = base_rtl ? Bidi::R : Bidi::L;
  for (std::size_t i = 0; i < n; ++i) {
    if (cls[i] == Bidi::L || cls[i] == Bidi::R) last_strong = cls[i];
    if (cls[i] == Bidi::Number && last_strong == Bidi::L) cls[i] = Bidi::L;
  }
  // 3) Embedding levels; neutrals take the direction around them, or the paragraph's.
  auto side = [&](Bidi c) { return c == Bidi::L ? Bidi::L : Bidi::R; };  // numbers count as R
  std::vector<int> level(n);
  for (std::size_t i = 0; i < n;) {
    if (cls[i] != Bidi::Neutral) {
      int lv = base_rtl ? (cls[i] == Bidi::R ? 1 : 2)
                        : (cls[i] == Bidi::L   ? 0
                           : cls[i] == Bidi::R ? 1
                                               : 2);
      level[i++] = lv;
      continue;
    }
    std::size_t j = i;
    while (j < n && cls[j] == Bidi::Neutral) ++j;
    Bidi before = i == 0 ? (base_rtl ? Bidi::R : Bidi::L) : side(cls[i - 1]);
    Bidi after = j == n ? (base_rtl ? Bidi::R : Bidi::L) : side(cls[j]);
    bool rtl = before == after ? before == Bidi::R : base_rtl;
    int lv = base_rtl ? (rtl ? 1 : 2) : (rtl ? 1 : 0);
    for (std::size_t k = i; k < j; ++k) level[k] = lv;
    i = j;
  }

  // 4) Face and script per code point; shared characters (spaces, punctuation, marks)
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

  // 5) Runs in logical order, then reversed level by level into visual order.
  std::vector<int> run_level;
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i + 1;
    while (j < n && face[j] == face[i] && level[j] == level[i] &&
           std::strcmp(script[j], script[i]) == 0)
      ++j;
    runs.push_back(Run{i, j, face[i], (level[i] & 1) != 0, script[i]});
    run_level.push_back(level[i]);
    i = j;
  }
  int max_level = *std::max_element(run_level.begin(), run_level.end());
  for (int lv = max_level; lv >= 1; --lv) {
    for (std::size_t i = 0; i < runs.size();) {
      if (run_level[i] < lv) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < runs.size() && run_level[j] >= lv) ++j;
      std::reverse(runs.begin() + i, runs.begin() + j);
      std::reverse(run_level.begin() + i, run_level.begin() + j);
      i = j;
    }
  }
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
  // Break opportunities: after a run of spaces, and around CJK characters.
  auto can_break_before = [&](std::size_t i) {
    if (i == 0 || i >= p.size()) return false;
    if (p[i] == U' ') return false;
    if (p[i - 1] == U' ') return true;
    // After a hyphen that follows a letter ("Gelsenkirchen-|Schalke").
    if ((p[i - 1] == U'-' || p[i - 1] == U'\u2010') && i >= 2 && p[i - 2] != U' ') return true;
    return is_cjk(p[i]) || is_cjk(p[i - 1]);
  };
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
      if (i < p.size() && !can_break_before(i)) continue;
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
