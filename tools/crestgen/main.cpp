// crestgen: draws the crest art of all levels from the crest descriptions.
//   crestgen --teams content/teams.tsv --crests content/crests.tsv --charges ICONS.json
//            [--out DIR] [--rows A-B] [--sheet FILE] [--steps FILE]
// With --out, writes crests/<folder>/<i>.png (0: the full crest; 3, 2, 1: hard to easy) and
// the level-grid sprites loghi/<i>.png; --sheet writes a contact sheet of all crests (row-major,
// 20 to a row), --steps one of the four quality steps of twenty clubs (hard on the left).
// A level without a team row gets a generic crest; a club whose description is missing or
// wrong stops the build with one line per wrong row (line and word), so no crest is ever drawn
// from a guess.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/levels.h"
#include "tools/art/charge_library.h"
#include "tools/art/crest.h"
#include "tools/art/quality.h"
#include "tools/art/surface.h"
#include "tools/art/tables.h"

namespace {

constexpr int kLevels = common::kLevels;
constexpr int kSheetColumns = 20;
constexpr int kSheetCell = 64;
// Clubs of the steps sheet (level indices): famous and less known ones, among them SPAL, AIK
// and PAOK, whose names are their initials (a crest with letters would spell the answer).
constexpr int kStepClubs[] = {0,  3,  5,   7,   10,  16,  19,  26,  37,  43,
                              61, 88, 120, 150, 194, 254, 269, 300, 350, 375};

int usage() {
  std::fprintf(stderr,
               "usage: crestgen --teams FILE --crests FILE --charges FILE [--out DIR] "
               "[--rows FIRST-LAST] [--sheet FILE] [--steps FILE]\n");
  return 2;
}

void place(cairo_t* cr, const tools::Surface& img, double x, double y, double size) {
  cairo_surface_mark_dirty(img.get());  // its pixels were written directly
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, size / img.width(), size / img.height());
  cairo_set_source_surface(cr, img.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

tools::Surface all_crests_sheet(const std::vector<tools::Surface>& thumbs) {
  const int pad = 8, rows = (kLevels + kSheetColumns - 1) / kSheetColumns;
  tools::Surface sheet(kSheetColumns * (kSheetCell + pad) + pad, rows * (kSheetCell + pad) + pad);
  tools::Context cr(sheet);
  cairo_set_source_rgb(cr, 0.93, 0.94, 0.95);
  cairo_paint(cr);
  for (int i = 0; i < kLevels; ++i)
    place(cr, thumbs[i], pad + (i % kSheetColumns) * (kSheetCell + pad),
          pad + (i / kSheetColumns) * (kSheetCell + pad), kSheetCell);
  return sheet;
}

// Columns: folder 3, 2, 1, 0, two clubs to a row of the sheet; a bar under each column grows
// with the step, so the sheet needs no words.
tools::Surface steps_sheet(const std::vector<std::vector<tools::Surface>>& steps) {
  const int cell = 160, pad = 16, bar = 12, gap = 48;
  const int n = static_cast<int>(steps.size()), rows = (n + 1) / 2;
  const int half = 4 * (cell + pad);
  tools::Surface sheet(2 * half + gap + pad, rows * (cell + pad) + pad + bar + pad);
  tools::Context cr(sheet);
  cairo_set_source_rgb(cr, 0.95, 0.96, 0.97);
  cairo_paint(cr);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < 4; ++c)
      place(cr, steps[r][c], pad + (r % 2) * (half + gap) + c * (cell + pad),
            pad + (r / 2) * (cell + pad), cell);
  for (int c = 0; c < 8; ++c) {
    const double x = pad + (c / 4) * (half + gap) + (c % 4) * (cell + pad),
                 y = pad + rows * (cell + pad);
    cairo_rectangle(cr, x, y, cell, bar);
    cairo_set_source_rgb(cr, 0.82, 0.84, 0.86);
    cairo_fill(cr);
    cairo_rectangle(cr, x, y, cell * (c % 4 + 1) / 4.0, bar);
    cairo_set_source_rgb(cr, 0.13, 0.47, 0.32);
    cairo_fill(cr);
  }
  return sheet;
}

}  // namespace

int main(int argc, char** argv) {
  std::string teams_path, crests_path, charges_path, out_dir, sheet, steps;
  int first = 0, last = kLevels - 1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "--teams" && has_value) {
      teams_path = argv[++i];
    } else if (a == "--crests" && has_value) {
      crests_path = argv[++i];
    } else if (a == "--charges" && has_value) {
      charges_path = argv[++i];
    } else if (a == "--out" && has_value) {
      out_dir = argv[++i];
    } else if (a == "--sheet" && has_value) {
      sheet = argv[++i];
    } else if (a == "--steps" && has_value) {
      steps = argv[++i];
    } else if (a == "--rows" && has_value) {
      if (std::sscanf(argv[++i], "%d-%d", &first, &last) != 2) return usage();
      first = std::max(first, 0);
      last = std::min(last, kLevels - 1);
    } else {
      return usage();
    }
  }
  if (teams_path.empty() || crests_path.empty() || charges_path.empty() ||
      (out_dir.empty() && sheet.empty() && steps.empty()))
    return usage();
  const tools::ChargeLibrary charges(charges_path);
  if (!charges.ok()) {
    std::fprintf(stderr, "crestgen: %s (scripts/setup installs the icon set)\n",
                 charges.error().c_str());
    return 1;
  }
  const bool write_files = !out_dir.empty();
  const auto teams = tools::read_tsv(teams_path);
  if (teams.size() < static_cast<size_t>(kLevels))
    std::fprintf(stderr, "crestgen: %s has %zu rows; the rest get a generic crest\n",
                 teams_path.c_str(), teams.size());
  std::vector<std::string> errors;
  const auto descriptions =
      tools::read_descriptions(teams, tools::read_tsv(crests_path), kLevels, charges,
                               std::filesystem::path(crests_path).filename().string(), errors);
  if (!errors.empty()) {
    for (const auto& e : errors) std::fprintf(stderr, "crestgen: %s\n", e.c_str());
    return 1;
  }
  const tools::CrestDescription generic = tools::generic_crest();
  auto draw = [&](int i) {
    return tools::draw_crest(descriptions[i] ? *descriptions[i] : generic, charges,
                             tools::kFullSize);
  };

  namespace fs = std::filesystem;
  const fs::path out(out_dir);
  std::error_code ec;
  if (write_files) {
    for (int f = 0; f < 4; ++f) fs::create_directories(out / "crests" / std::to_string(f), ec);
    fs::create_directories(out / "loghi", ec);
  }

  const bool want_sheet = !sheet.empty();
  if (want_sheet) first = 0, last = kLevels - 1;
  std::vector<tools::Surface> thumbs(want_sheet ? kLevels : 0);
  std::atomic<int> next{first};
  std::atomic<bool> failed{false};
  auto work = [&] {
    for (int i = next++; i <= last; i = next++) {
      tools::Surface full = draw(i);
      tools::Surface thumb = tools::thumbnail(full);
      if (write_files) {
        const std::string name = std::to_string(i) + ".png";
        bool ok = full.write_png((out / "crests/0" / name).string());
        ok = ok && thumb.write_png((out / "loghi" / name).string());
        const tools::Surface base = tools::step_base(full);
        for (int f = 1; f < 4 && ok; ++f)
          ok = tools::quality_step(base, f).write_png(
              (out / "crests" / std::to_string(f) / name).string());
        if (!ok) failed = true;
      }
      if (want_sheet) thumbs[i] = std::move(thumb);
    }
  };
  // The art is drawn in every build: a few threads keep it short without crowding the machine.
  const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < n; ++t) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  if (failed) {
    std::fprintf(stderr, "crestgen: could not write into %s\n", out_dir.c_str());
    return 1;
  }
  if (want_sheet && !all_crests_sheet(thumbs).write_png(sheet)) {
    std::fprintf(stderr, "crestgen: could not write %s\n", sheet.c_str());
    return 1;
  }
  if (!steps.empty()) {
    std::vector<std::vector<tools::Surface>> rows;
    for (int i : kStepClubs) {
      tools::Surface full = draw(i);
      const tools::Surface base = tools::step_base(full);
      std::vector<tools::Surface> row;
      for (int f = 3; f >= 1; --f) row.push_back(tools::quality_step(base, f));
      row.push_back(std::move(full));
      rows.push_back(std::move(row));
    }
    if (!steps_sheet(rows).write_png(steps)) {
      std::fprintf(stderr, "crestgen: could not write %s\n", steps.c_str());
      return 1;
    }
  }
  return 0;
}
