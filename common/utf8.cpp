/*
 * Everything that decodes UTF-8 here goes through next(), and everything that encodes it through
 * append(), so ill-formed input is treated alike throughout. Loops advance by the step's length,
 * which is at least one byte even for an ill-formed part, so they end on any input.
 */
#include "common/utf8.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace common::utf8 {

Step next(std::string_view s, std::size_t at) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data()) + at;
  // ICU's indices are int32_t: a longer text is decoded in pieces, none of which can hold more
  // than the four bytes one character takes.
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(s.size() - at, 4));
  std::int32_t i = 0;
  UChar32 c = 0;
  U8_NEXT(bytes, i, length, c);
  // i holds the bytes consumed in this case too: E2 82 41 gives one invalid step of length 2, and
  // the next step reads 41 as "A".
  if (c < 0) return {kReplacement, static_cast<std::size_t>(i), false};
  return {static_cast<char32_t>(c), static_cast<std::size_t>(i), true};
}

bool valid(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {  // the common case, without a call
      ++i;
      continue;
    }
    const Step step = next(s, i);
    if (!step.valid) return false;
    i += step.length;
  }
  return true;
}

bool valid_text(std::string_view s) {
  // NUL is well-formed UTF-8, so valid() alone would let it through.
  return s.find('\0') == std::string_view::npos && valid(s);
}

std::u32string decode(std::string_view s) {
  std::u32string out;
  // A character takes at least one byte, so the byte count is enough room.
  out.reserve(s.size());
  for_each(s, [&](const Step& step) { out.push_back(step.cp); });
  return out;
}

std::string repaired(std::string_view s) {
  if (valid(s)) return std::string(s);
  std::string out;
  // Repair can lengthen the text: a lone bad byte becomes the three bytes of U+FFFD.
  out.reserve(s.size() + 8);
  for (std::size_t i = 0; i < s.size();) {
    const Step step = next(s, i);
    if (step.valid)
      out.append(s.substr(i, step.length));
    else
      append(out, kReplacement);
    i += step.length;
  }
  return out;
}

void append(std::string& out, char32_t cp) {
  // Has to precede the macro below, which encodes without checking its argument.
  if (cp > 0x10FFFF || U_IS_SURROGATE(cp)) cp = kReplacement;
  std::uint8_t buffer[U8_MAX_LENGTH];
  std::int32_t n = 0;
  U8_APPEND_UNSAFE(buffer, n, static_cast<UChar32>(cp));
  out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

std::string encode(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t cp : s) append(out, cp);
  return out;
}

std::size_t code_points(std::string_view s) {
  std::size_t n = 0;
  for_each(s, [&](const Step&) { ++n; });
  return n;
}

std::size_t utf16_length(std::string_view s) {
  std::size_t n = 0;
  // U+1F600 counts 2; an ill-formed part counts 1, as U+FFFD, which matches what to_utf16()
  // writes.
  for_each(s, [&](const Step& step) { n += step.cp > 0xFFFF ? 2 : 1; });
  return n;
}

std::u16string to_utf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for_each(s, [&](const Step& step) {
    if (step.cp > 0xFFFF) {
      // U+1F600 becomes the pair D83D DE00.
      out.push_back(static_cast<char16_t>(U16_LEAD(step.cp)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(step.cp)));
    } else {
      out.push_back(static_cast<char16_t>(step.cp));
    }
  });
  return out;
}

std::string from_utf16(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  const auto length = static_cast<std::int32_t>(s.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U16_NEXT(s.data(), i, length, c);
    append(out, static_cast<char32_t>(c));  // an unpaired surrogate comes out as U+FFFD
  }
  return out;
}

std::string_view prefix(std::string_view s, std::size_t max) {
  if (s.size() <= max) return s;
  std::size_t end = 0;
  while (end < s.size()) {
    const std::size_t n = next(s, end).length;
    // Stops before the character that would pass the limit: "a" followed by a two-byte character,
    // cut at 2 bytes, gives "a".
    if (end + n > max) break;
    end += n;
  }
  return s.substr(0, end);
}

void pop_back(std::string& s) {
  std::size_t last = 0;
  // Walks from the front so that the last character is bounded exactly as next() sees it, at a
  // cost linear in the length. An empty string stays empty.
  for (std::size_t i = 0; i < s.size();) {
    last = i;
    i += next(s, i).length;
  }
  s.resize(last);
}

}  // namespace common::utf8
