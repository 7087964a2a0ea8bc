/*
 * Reads a table file whole, parses it and logs what was left out, so that callers still get the
 * good rows together with the problems.
 */
#include "state/tsv.h"

#include <ios>

#include "engine/log.h"

namespace state {

void content_log(const std::string& line) {
  // Constructing an Init sets up the standard streams if nothing has yet.
  static const std::ios_base::Init streams;
  engine::log(line);
}

TsvRows load_tsv(const std::filesystem::path& file, std::size_t columns, bool* opened) {
  std::optional<std::string> text = read_text_file(file);
  // Tells an unreadable file from an empty one, as both give no rows.
  if (opened) *opened = text.has_value();
  if (!text) {
    content_log("content table " + file.string() + ": cannot be read");
    return {};
  }
  TsvRows r = parse_tsv(*text, columns);
  for (const auto& p : r.problems) {
    content_log("content table " + file.string() + " line " + std::to_string(p.line) + ": " +
                p.what + ", line skipped");
  }
  return r;
}

}  // namespace state
