// Text layout without pixels: splitting a line into runs that one font can shape in one
// direction (bidirectional text in visual order, one face of the fallback chain, one script),
// and greedy line wrapping with a caller-supplied measure. Directions and reordering come from
// ICU's bidirectional algorithm, break opportunities from ICU's line break rules (with its
// Thai dictionary for Thai, which has no spaces between words). UTF-8 is common/utf8.h's.
//
// Lifetime: free functions over caller-owned strings; runs refer to their line by index.
// Limits: each line is laid out as its own bidirectional paragraph (its direction from its
// first strong letter), which is what names and interface texts need; a word wider than a
// line is split between code points.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/font_chain.h"

namespace engine::text {

// ISO 15924 tag (as HarfBuzz reads it) of a code point's script; "Zyyy" for characters
// shared by all scripts (spaces, punctuation, digits), "Zinh" for combining marks.
const char* script_of(char32_t cp);

// The CJK variant a text asks for: kana means Japanese, Hangul Korean, other Han Chinese.
FontChain::Region region_of(std::u32string_view text);

struct Run {
  std::size_t begin = 0, end = 0;  // code point range in the line (logical order)
  int face = -1;                   // index into FontChain::faces(), -1: no face has it
  bool rtl = false;
  const char* script = "Zyyy";
};

// The line's runs in visual order, left to right.
std::vector<Run> itemize(std::u32string_view line, const FontChain& chain,
                         FontChain::Region region);

// Breaks a paragraph (no "\n" inside) into lines no wider than `max_width` where it can: at
// the line break opportunities of the Unicode rules (after spaces and hyphens, between CJK
// characters, between Thai words); a word wider than a line is split by characters.
// `measure` gives the width of a piece of text. Returns [begin, end) ranges, trailing
// spaces left out. max_width <= 0 means no wrapping.
struct LineRange {
  std::size_t begin = 0, end = 0;
  bool split_word = false;  // the line ends inside a word that did not fit
};
std::vector<LineRange> wrap(std::u32string_view paragraph, float max_width,
                            const std::function<float(std::u32string_view)>& measure);

// Splits at "\n" (a real line feed).
std::vector<std::u32string_view> split_lines(std::u32string_view text);

}  // namespace engine::text
