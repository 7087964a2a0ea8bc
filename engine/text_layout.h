// Text layout without pixels: UTF-8 decoding, splitting a line into runs that one font can
// shape in one direction (bidirectional text in visual order, one face of the fallback
// chain, one script), and greedy line wrapping with a caller-supplied measure.
//
// Lifetime: free functions over caller-owned strings; runs refer to their line by index.
// Limits: the bidirectional ordering is a simplified form of the Unicode algorithm (strong
// letters, numbers and neutrals; no explicit embeddings or isolates), which is what names
// and interface texts need. Thai, which has no spaces, breaks only where a word is wider
// than the line.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/font_chain.h"

namespace engine::text {

// Invalid UTF-8 becomes U+FFFD; nothing is dropped silently.
std::u32string decode_utf8(std::string_view s);
void append_utf8(std::string& out, char32_t cp);
std::string encode_utf8(std::u32string_view s);

// ISO 15924 tag (as HarfBuzz reads it) of a code point's script; "Zyyy" for characters
// shared by all scripts (spaces, punctuation, digits), "Zinh" for combining marks.
const char* script_of(char32_t cp);
bool is_rtl_letter(char32_t cp);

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

// Breaks a paragraph (no "\n" inside) into lines no wider than `max_width` where it can:
// at spaces, and between CJK characters; a word wider than a line is split by characters.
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
