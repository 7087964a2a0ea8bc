// The text a request may carry: well-formed UTF-8 (common::utf8_valid: no overlong form, no
// surrogate, nothing past U+10FFFF) without NUL. JSON replies, PostgreSQL's text type and the log
// need the first; a NUL would end the value early wherever it meets a C string.
#pragma once

#include <cstddef>
#include <string_view>

namespace server {

// What every text field of a request must be: valid UTF-8 without NUL.
bool valid_text(std::string_view s);

// The longest start of valid UTF-8 `s` that is at most `max` bytes long and ends where a
// character ends.
std::string_view utf8_prefix(std::string_view s, std::size_t max);

}  // namespace server
