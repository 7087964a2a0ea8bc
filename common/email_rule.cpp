/*
 * Checks an address by its length, its "@" and its bytes.
 */
#include "common/email_rule.h"

namespace common {

bool address_acceptable(const std::string& a) {
  if (a.empty() || a.size() > 254) return false;
  const auto at = a.find('@');
  if (at == std::string::npos || at == 0 || at + 1 == a.size() ||
      a.find('@', at + 1) != std::string::npos)
    return false;
  // Unsigned, so bytes from 0x80 up, as in UTF-8, are not taken for control characters.
  for (unsigned char c : a)
    if (c <= 0x20 || c == 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == ',' ||
        c == ';')
      return false;
  return true;
}

}  // namespace common
