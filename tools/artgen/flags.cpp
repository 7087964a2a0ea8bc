/*
 * Collects nation codes from two tables and writes one flag image for each. The country table
 * supplies both codes and the mapping to source file names, while the team table adds codes that
 * may have no mapping. Failures clear ok but do not stop the loop, so the remaining flags are
 * still written.
 */
#include "tools/artgen/flags.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "tools/art/surface.h"
#include "tools/art/tables.h"

namespace tools {

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool is_code(const std::string& s, size_t n) {
  return s.size() == n && std::all_of(s.begin(), s.end(), [](char c) {
           return std::isalpha(static_cast<unsigned char>(c)) != 0;
         });
}

// Same size as the imported flags: light grey with a thin darker border.
Surface placeholder(int w, int h) {
  Surface s(w, h);
  Context cr(s);
  cairo_set_source_rgb(cr, 150 / 255.0, 154 / 255.0, 160 / 255.0);
  cairo_paint(cr);
  cairo_rectangle(cr, 4, 4, w - 8, h - 8);
  cairo_set_source_rgb(cr, 208 / 255.0, 211 / 255.0, 215 / 255.0);
  cairo_fill(cr);
  // cr is destroyed after the return value is made. It flushes through its own pointer to the
  // Cairo surface, which the returned object owns by then.
  return s;
}

}  // namespace

std::vector<std::string> import_flags(const std::string& countries_tsv,
                                      const std::string& teams_tsv, const std::string& flag_dir,
                                      const std::string& out_dir, bool& ok) {
  namespace fs = std::filesystem;
  ok = true;
  std::map<std::string, std::string> alpha2;  // alpha-3 -> alpha-2, both lower case
  for (const auto& row : read_tsv(countries_tsv))
    if (row.size() >= 2 && is_code(row[0], 3) && is_code(row[1], 2))
      alpha2[lower(row[0])] = lower(row[1]);
  // The set removes duplicates and sorts the codes, so the placeholder list has a stable order.
  std::set<std::string> codes;
  for (const auto& [a3, a2] : alpha2) codes.insert(a3);
  for (const auto& row : read_tsv(teams_tsv))
    if (row.size() >= 5 && is_code(row[4], 3)) codes.insert(lower(row[4]));

  const fs::path out = fs::path(out_dir) / "flags";
  std::error_code ec;
  fs::create_directories(out, ec);
  std::vector<std::string> missing;
  const auto blank = placeholder(320, 240);
  for (const auto& code : codes) {
    const auto it = alpha2.find(code);
    // The "-" name just fills the expression when there is no mapping; the test on it below keeps
    // it from being used.
    const fs::path src =
        fs::path(flag_dir) / ((it == alpha2.end() ? std::string("-") : it->second) + ".png");
    const fs::path dst = out / (code + ".png");
    if (it != alpha2.end() && fs::is_regular_file(src)) {
      fs::copy_file(src, dst, fs::copy_options::overwrite_existing, ec);
      if (ec) ok = false;
    } else {
      missing.push_back(code);
      if (!blank.write_png(dst.string())) ok = false;
    }
  }
  // Written even when nothing is missing, so a list from an earlier run does not survive.
  std::ofstream list(out / "placeholders.txt", std::ios::trunc);
  for (const auto& code : missing) list << code << '\n';
  if (!list) ok = false;
  return missing;
}

}  // namespace tools
