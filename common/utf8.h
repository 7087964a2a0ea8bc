// UTF-8 for everything that reads or writes text: the one rule the game, the server and the
// tools apply to bytes that should be UTF-8. Well-formed means no overlong form, no surrogate
// and nothing past U+10FFFF. Where bytes are ill-formed, each maximal ill-formed part (the
// longest start of a sequence that could still have become well-formed, or else one byte)
// counts as one character and decodes to one U+FFFD: the practice the Unicode standard
// recommends, and the one ICU, browsers and .NET follow, so a text repaired here reads back
// the same everywhere. Decoding goes through ICU's UTF-8 macros.
//
// Pure functions over caller-owned strings; no state, safe from any thread and during
// static initialisation.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace common::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// One step of decoding at s[at]: the code point (U+FFFD for an ill-formed part), the bytes
// it takes, and whether they were well-formed. `at` must be below s.size().
struct Step {
  char32_t cp = 0;
  std::size_t length = 0;
  bool valid = false;
};
Step next(std::string_view s, std::size_t at);

// Calls f(step) for each character of `s`, in order.
template <class F>
void for_each(std::string_view s, F&& f) {
  for (std::size_t i = 0; i < s.size();) {
    const Step step = next(s, i);
    f(step);
    i += step.length;
  }
}

bool valid(std::string_view s);
// Valid UTF-8 without NUL: what a text field of a request or of the progress record may hold
// (a NUL would end the value early wherever it meets a C string).
bool valid_text(std::string_view s);

std::u32string decode(std::string_view s);
// `s` with each ill-formed part replaced by U+FFFD (well-formed text comes back unchanged).
std::string repaired(std::string_view s);

// Code points that are not Unicode scalar values (surrogates, past U+10FFFF) are written as
// U+FFFD, so the output is always well-formed.
void append(std::string& out, char32_t cp);
std::string encode(std::u32string_view s);

// Characters in `s` (an ill-formed part counts as one).
std::size_t code_points(std::string_view s);
// Length in UTF-16 units: characters past U+FFFF count twice.
std::size_t utf16_length(std::string_view s);

std::u16string to_utf16(std::string_view s);
// An unpaired surrogate becomes U+FFFD.
std::string from_utf16(std::u16string_view s);

// The longest start of `s` that is at most `max` bytes long and does not cut a well-formed
// character.
std::string_view prefix(std::string_view s, std::size_t max);

// Removes the last character (a well-formed sequence, or else one byte) from `s`.
void pop_back(std::string& s);

}  // namespace common::utf8
