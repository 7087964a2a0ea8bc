/*
 * Adapts the shared table and colour helpers to the art tools, turning failed lookups into empty
 * results.
 */
#include "tools/art/tables.h"

#include "common/team_colors.h"
#include "common/tsv.h"

namespace tools {

std::vector<TsvRow> read_tsv(const std::string& path) {
  return common::tsv_lines(common::read_text_file(path).value_or(""));
}

std::optional<Rgba> colour_by_name(const std::string& name) {
  const common::TeamColor* c = common::team_color(name);
  if (!c) return std::nullopt;
  return rgb8(c->r, c->g, c->b);
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  if (s.empty()) return out;
  size_t start = 0;
  // Empty parts are kept: "a||b" gives "a", "" and "b", and "a|" ends with an empty part.
  for (;;) {
    const size_t p = s.find(sep, start);
    out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return out;
}

}  // namespace tools
