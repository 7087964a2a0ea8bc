#include "tools/art/tables.h"

#include <array>
#include <fstream>
#include <utility>

namespace tools {

std::vector<TsvRow> read_tsv(const std::string& path) {
  std::vector<TsvRow> rows;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    TsvRow row;
    size_t start = 0;
    for (;;) {
      const size_t tab = line.find('\t', start);
      row.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::optional<Rgba> colour_by_name(const std::string& name) {
  struct Named {
    const char* name;
    int r, g, b;
  };
  static constexpr std::array<Named, 24> kColours{{
      {"Bianco", 255, 255, 255},    {"Nero", 0, 0, 0},
      {"Blu", 0, 0, 255},           {"Rosso", 251, 9, 11},
      {"Bordeaux", 76, 28, 36},     {"Blu Reale", 0, 35, 102},
      {"Giallo Oro", 255, 215, 0},  {"Rosso Porpora", 117, 21, 30},
      {"Giallo", 255, 255, 0},      {"Azzurro", 175, 238, 238},
      {"Verde", 0, 128, 87},        {"Celeste", 178, 255, 255},
      {"Viola", 92, 46, 145},       {"Granata", 122, 0, 31},
      {"Ambra", 255, 191, 0},       {"Arancione", 255, 128, 0},
      {"Rosa", 255, 192, 203},      {"Malva", 224, 176, 255},
      {"Grigio", 128, 128, 128},    {"Oro", 255, 215, 0},
      {"Blu Dodger", 30, 144, 255}, {"Blu marino", 0, 0, 128},
      {"Argento", 192, 192, 192},   {"Blu Cobalto", 0, 71, 171},
  }};
  for (const auto& c : kColours)
    if (name == c.name) return rgb8(c.r, c.g, c.b);
  return std::nullopt;
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  if (s.empty()) return out;
  size_t start = 0;
  for (;;) {
    const size_t p = s.find(sep, start);
    out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return out;
}

}  // namespace tools
