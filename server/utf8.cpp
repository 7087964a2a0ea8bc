#include "server/utf8.hpp"

#include "common/tsv.h"

namespace server {

bool valid_text(std::string_view s) {
  return s.find('\0') == std::string_view::npos && common::utf8_valid(s);
}

std::string_view utf8_prefix(std::string_view s, std::size_t max) {
  if (s.size() <= max) return s;
  std::size_t n = max;
  // Back to the lead byte of the character that the cut would split.
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

}  // namespace server
