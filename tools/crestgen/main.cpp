// crestgen: draws the crest art of all levels from the team table.
//   crestgen --teams content/teams.tsv [--out generated] [--rows A-B] [--sheet FILE]
// With --out, writes crests/<folder>/<i>.png (0: 512 px full quality; 1, 2, 3: 256 px, ever
// coarser) and loghi/<i>.png (256 px); with --sheet, a contact sheet of all crests for review. Rows missing from the table get a
// generic crest, so the build never fails on a table that is being edited.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tools/art/crest.h"
#include "tools/art/png_write.h"
#include "tools/art/raster.h"
#include "tools/art/stroke_font.h"
#include "tools/art/tables.h"

namespace {

constexpr int kLevels = 400;
constexpr int kFullSize = 512;   // folder 0
constexpr int kSmallSize = 256;  // folders 1 to 3 and the in-game sprite
// Pixel cell of the image-server folders 1, 2, 3 at kSmallSize: 64, 32 and 16 cells across.
constexpr int kCell[4] = {1, 4, 8, 16};
constexpr int kThumb = 128;
constexpr int kSheetColumns = 20;

int usage() {
  std::fprintf(stderr,
               "usage: crestgen --teams FILE [--out DIR] [--rows FIRST-LAST] [--sheet FILE]\n");
  return 2;
}

std::vector<uint8_t> contact_sheet(const std::vector<std::vector<uint8_t>>& thumbs, int& w,
                                   int& h) {
  const int label = 22, pad = 6;
  const int cw = kThumb + pad, ch = kThumb + label + pad;
  const int rows = (kLevels + kSheetColumns - 1) / kSheetColumns;
  w = kSheetColumns * cw + pad;
  h = rows * ch + pad;
  tools::Canvas labels(w, h);
  tools::Path text;
  for (int i = 0; i < kLevels; ++i) {
    const float x = pad + (i % kSheetColumns) * cw + kThumb / 2.0f;
    const float y = pad + (i / kSheetColumns) * ch + kThumb + label / 2.0f;
    text.add(tools::text_path(std::to_string(i), {x, y, kThumb * 0.5f, 12, 0.14f}));
  }
  tools::Mask all(w, h);
  all.fill(tools::rect(0, 0, static_cast<float>(w), static_cast<float>(h)));
  labels.paint(all, tools::rgb8(54, 60, 66));
  labels.paint(text, tools::rgb8(210, 214, 218));
  std::vector<uint8_t> out = labels.rgba8();
  for (int i = 0; i < kLevels; ++i) {
    const int x0 = pad + (i % kSheetColumns) * cw, y0 = pad + (i / kSheetColumns) * ch;
    const auto& t = thumbs[i];
    for (int y = 0; y < kThumb; ++y) {
      for (int x = 0; x < kThumb; ++x) {
        const uint8_t* s = &t[(static_cast<size_t>(y) * kThumb + x) * 4];
        uint8_t* d = &out[(static_cast<size_t>(y0 + y) * w + x0 + x) * 4];
        const int a = s[3];
        for (int k = 0; k < 3; ++k)
          d[k] = static_cast<uint8_t>((s[k] * a + d[k] * (255 - a)) / 255);
      }
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string teams_path, out_dir, sheet;
  int first = 0, last = kLevels - 1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "--teams" && has_value) {
      teams_path = argv[++i];
    } else if (a == "--out" && has_value) {
      out_dir = argv[++i];
    } else if (a == "--sheet" && has_value) {
      sheet = argv[++i];
    } else if (a == "--rows" && has_value) {
      if (std::sscanf(argv[++i], "%d-%d", &first, &last) != 2) return usage();
      first = std::max(first, 0);
      last = std::min(last, kLevels - 1);
    } else {
      return usage();
    }
  }
  if (teams_path.empty() || (out_dir.empty() && sheet.empty())) return usage();
  const bool write_files = !out_dir.empty();
  const auto teams = tools::read_tsv(teams_path);
  if (teams.size() < static_cast<size_t>(kLevels))
    std::fprintf(stderr, "crestgen: %s has %zu rows; the rest get a generic crest\n",
                 teams_path.c_str(), teams.size());

  namespace fs = std::filesystem;
  const fs::path out(out_dir);
  std::error_code ec;
  if (write_files) {
    for (int f = 0; f < 4; ++f) fs::create_directories(out / "crests" / std::to_string(f), ec);
    fs::create_directories(out / "loghi", ec);
  }

  const bool want_sheet = !sheet.empty();
  if (want_sheet) first = 0, last = kLevels - 1;
  std::vector<std::vector<uint8_t>> thumbs(want_sheet ? kLevels : 0);
  std::atomic<int> next{first};
  std::atomic<bool> failed{false};
  auto work = [&] {
    for (int i = next++; i <= last; i = next++) {
      const auto full = tools::draw_crest(tools::crest_input(i, teams), kFullSize);
      const auto logo = tools::downsample(full, kFullSize, kFullSize, kFullSize / kSmallSize);
      if (want_sheet) thumbs[i] = tools::downsample(logo, kSmallSize, kSmallSize, 2);
      if (!write_files) continue;
      const std::string name = std::to_string(i) + ".png";
      bool ok = tools::write_png((out / "crests/0" / name).string(), full, kFullSize, kFullSize);
      ok = ok && tools::write_png((out / "loghi" / name).string(), logo, kSmallSize, kSmallSize);
      for (int f = 1; f < 4; ++f)
        ok = ok && tools::write_png((out / "crests" / std::to_string(f) / name).string(),
                                    tools::pixelate(logo, kSmallSize, kSmallSize, kCell[f]),
                                    kSmallSize, kSmallSize);
      if (!ok) failed = true;
    }
  };
  const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < n; ++t) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  if (failed) {
    std::fprintf(stderr, "crestgen: could not write into %s\n", out_dir.c_str());
    return 1;
  }
  if (want_sheet) {
    int w = 0, h = 0;
    const auto img = contact_sheet(thumbs, w, h);
    if (!tools::write_png(sheet, img, w, h)) {
      std::fprintf(stderr, "crestgen: could not write %s\n", sheet.c_str());
      return 1;
    }
  }
  return 0;
}
