// A reward amount in its shortest decimal form: 20 prints as "20", 20.9 as "20.9".
#pragma once

#include <charconv>
#include <string>

namespace services {

inline std::string amount_text(double amount) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, amount);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("?");
}

}  // namespace services
