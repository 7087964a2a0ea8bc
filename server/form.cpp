/*
 * Splits a request body into name and value fields, either URL-encoded or multipart. The fields
 * are views into the body, so it must stay alive and unchanged for as long as the Form is used.
 * For multipart, multipart_boundary first takes the boundary from the Content-Type, and single()
 * then looks up fields in either kind of form.
 */
#include "server/form.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace server {
namespace {

// Hex digit values, -1 for anything else.
constexpr auto kHex = [] {
  std::array<std::int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<std::int8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<std::int8_t>(c - 'a' + 10);
  for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<std::int8_t>(c - 'A' + 10);
  return t;
}();

bool iequal(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // Setting bit 0x20 folds ASCII case: 'A' (0x41) and 'a' (0x61) both give 0x61.
           return (x | 0x20) == (y | 0x20);
         });
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The value of a parameter (name="value" or name=value) in a header such as Content-Type.
std::string_view parameter(std::string_view header, std::string_view name) {
  // Starts at the first ";", so the leading media type or disposition is never taken for a
  // parameter. An absent parameter and an empty one both give an empty view.
  std::size_t pos = header.find(';');
  while (pos != std::string_view::npos) {
    const std::size_t next = header.find(';', pos + 1);
    std::string_view item =
        trim(header.substr(pos + 1, next == std::string_view::npos ? next : next - pos - 1));
    const std::size_t eq = item.find('=');
    if (eq != std::string_view::npos && iequal(trim(item.substr(0, eq)), name)) {
      std::string_view v = trim(item.substr(eq + 1));
      if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
      return v;
    }
    pos = next;
  }
  return {};
}

// Decodes from base[*r] into base[*w] up to the first `stop` character (or "&"), in place:
// the write position never passes the read position.
void decode_until(char* base, std::size_t n, std::size_t* r, std::size_t* w, char stop) {
  std::size_t i = *r, o = *w;
  while (i < n) {
    const char c = base[i];
    if (c == '%') {
      if (i + 2 < n) {
        const int hi = kHex[static_cast<unsigned char>(base[i + 1])];
        const int lo = kHex[static_cast<unsigned char>(base[i + 2])];
        // An invalid digit is -1, which makes the combined value negative. Such a "%" is then
        // copied as it stands: "%4G" stays "%4G", while "%41" becomes "A".
        if ((hi | lo) >= 0) {
          base[o++] = static_cast<char>(hi * 16 + lo);
          i += 3;
          continue;
        }
      }
    } else if (c == stop || c == '&') {
      // Only raw bytes end the piece. A separator written as %26 or %3D was decoded above and
      // stays part of the text.
      break;
    }
    base[o++] = c == '+' ? ' ' : c;
    ++i;
  }
  *r = i;
  *w = o;
}

}  // namespace

Form Form::urlencoded(std::string& body) {
  Form form;
  char* const base = body.data();
  const std::size_t n = body.size();
  std::size_t r = 0, w = 0;
  while (r < n) {
    // Names and values are packed one after another at the front of the body: "a=1&b=2" starts
    // with "a1b2" afterwards, and the fields point into that.
    const std::size_t name_start = w;
    decode_until(base, n, &r, &w, '=');
    const std::size_t name_end = w;
    const bool has_value = r < n && base[r] == '=';
    if (has_value) {
      ++r;
      // Stops at "&" alone, so "a=b=c" gives the name "a" and the value "b=c".
      decode_until(base, n, &r, &w, '&');
    }
    // Skips the empty piece in "a=1&&b=2" but keeps "=x", whose name is empty.
    if (w > name_start || has_value)
      form.fields_.push_back({std::string_view(base + name_start, name_end - name_start),
                              std::string_view(base + name_end, w - name_end)});
    ++r;  // the "&"
  }
  return form;
}

std::optional<Form> Form::multipart(std::string_view body, std::string_view boundary) {
  if (boundary.empty()) return std::nullopt;
  const std::string delimiter = "--" + std::string(boundary);
  Form form;
  // Text before the first delimiter is ignored.
  std::size_t pos = body.find(delimiter);
  if (pos == std::string_view::npos) return std::nullopt;
  while (true) {
    pos += delimiter.size();
    if (body.substr(pos, 2) == "--") return form;  // the closing delimiter
    if (body.substr(pos, 2) != "\r\n") return std::nullopt;
    pos += 2;
    const std::size_t headers_end = body.find("\r\n\r\n", pos);
    if (headers_end == std::string_view::npos) return std::nullopt;
    std::string_view name;
    bool named = false;
    for (std::size_t h = pos; h < headers_end + 2;) {
      const std::size_t eol = body.find("\r\n", h);
      const std::string_view line = body.substr(h, eol - h);
      const std::size_t colon = line.find(':');
      if (colon != std::string_view::npos &&
          iequal(trim(line.substr(0, colon)), "Content-Disposition")) {
        name = parameter(line.substr(colon + 1), "name");
        named = true;
      }
      h = eol + 2;
    }
    const std::size_t value_start = headers_end + 4;
    // The line break before a delimiter belongs to the delimiter, so it is left out of the value,
    // while earlier line breaks are kept.
    const std::size_t end = body.find("\r\n" + delimiter, value_start);
    if (end == std::string_view::npos || !named) return std::nullopt;
    form.fields_.push_back({name, body.substr(value_start, end - value_start)});
    // Steps over that line break to the delimiter itself, which the next round skips.
    pos = end + 2;
  }
}

std::optional<std::string_view> Form::single(std::string_view name) const {
  std::optional<std::string_view> found;
  for (const Field& f : fields_) {
    if (f.name != name) continue;
    // A repeated name gives the same answer as an absent one, so no caller has to choose between
    // two values.
    if (found) return std::nullopt;
    found = f.value;
  }
  return found;
}

std::string_view multipart_boundary(std::string_view content_type) {
  const std::size_t semi = content_type.find(';');
  // Without a ";" the whole text is compared. Another type gives an empty boundary, which
  // Form::multipart refuses.
  if (!iequal(trim(content_type.substr(0, semi)), "multipart/form-data")) return {};
  return parameter(content_type, "boundary");
}

}  // namespace server
