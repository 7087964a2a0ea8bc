/*
 * Turns the server's version reply into a verdict without doing any input or output itself.
 * read_version_reply checks the JSON step by step and returns the default Unusable verdict at the
 * first thing that does not fit. Only differing version strings go on to the numeric comparison.
 */
#include "frontend/version_check.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <vector>

namespace frontend {
namespace {

// Gives at least one part, and keeps empty ones: "1..2" becomes "1", "", "2". The parts are views
// into `s`, whose text must outlive them.
std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = s.find('.', start);
    parts.push_back(
        s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// Digits only, within int: "", "1a", " 2", "+3" and overflowing numbers are not numbers.
std::optional<int> decimal(std::string_view s) {
  if (s.empty()) return std::nullopt;
  // Rules out a leading minus, which from_chars would accept.
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

engine::FormFields version_check_form() {
  return {{"key", "check"}, {"value", "version"}, {"data", "platform=>android"}};
}

std::optional<bool> server_version_is_newer(std::string_view server, std::string_view app) {
  std::vector<std::string_view> s = split_dots(server), a = split_dots(app);
  while (s.size() < a.size()) s.push_back("0");
  while (a.size() < s.size()) a.push_back("0");
  // "1.2.1" against "1.2" compares 1 with 1, 2 with 2, then 1 with the padded 0: newer. "2.x"
  // against "1.0" is decided at the first position, before "x" is read.
  for (std::size_t i = 0; i < s.size(); ++i) {
    const std::optional<int> sn = decimal(s[i]), an = decimal(a[i]);
    if (!sn || !an) return std::nullopt;
    if (*sn != *an) return *sn > *an;
  }
  return false;
}

VersionVerdict read_version_reply(const std::string& body, const std::string& app_version) {
  using Kind = VersionVerdict::Kind;
  // With exceptions off, malformed text yields a discarded value, which fails the object test
  // below.
  const nlohmann::json reply = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!reply.is_object()) return {};
  const auto error = reply.find("error");
  if (error == reply.end() || !error->is_string() || error->get<std::string>() != "0") return {};
  const auto version = reply.find("version");
  if (version == reply.end() || !version->is_string()) return {};
  const std::string server = version->get<std::string>();
  // Equal strings end here, so "mandatory" may be absent and the version need not be numeric.
  if (server == app_version) return {Kind::UpToDate, false};

  const auto mandatory = reply.find("mandatory");
  if (mandatory == reply.end()) return {};
  // Only the string "1" makes the update required; a JSON number 1 does not.
  const bool required = mandatory->is_string() && mandatory->get<std::string>() == "1";
  const std::optional<bool> newer = server_version_is_newer(server, app_version);
  if (!newer) return {};
  return {*newer ? Kind::Update : Kind::UpToDate, required};
}

}  // namespace frontend
