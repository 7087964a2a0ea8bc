// A reward amount in its shortest decimal form: 20 prints as "20", 20.9 as "20.9".
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <version>

namespace services {

inline std::string amount_text(double amount) {
  char buf[64];
#if defined(__cpp_lib_to_chars)
  const auto r = std::to_chars(buf, buf + sizeof buf, amount);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("?");
#else
  // No floating-point to_chars (the web build's libc++): the fewest digits that read back.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, amount);
    if (std::strtod(buf, nullptr) == amount) break;
  }
  return buf;
#endif
}

}  // namespace services
