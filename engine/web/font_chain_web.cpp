// The web build's font chain: no fontconfig in a page, so the faces are the ones shipped with
// it, subset at build time to the characters the content uses (scripts/web/subset_fonts.py).
// "fonts/chain.tsv" lists them in chain order (family, file, bold file, region); coverage is
// read from each subset face's character map through FreeType.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <sstream>

#include "engine/font_chain.h"
#include "engine/log.h"
#include "engine/paths.h"

namespace engine {

struct FontChain::Coverage {
  FT_Face face = nullptr;
  ~Coverage() {
    if (face) FT_Done_Face(face);
  }
};

namespace {

FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

FontChain::Region region_named(const std::string& s) {
  if (s == "ja") return FontChain::Region::Japanese;
  if (s == "ko") return FontChain::Region::Korean;
  if (s == "zh") return FontChain::Region::SimplifiedChinese;
  return FontChain::Region::None;
}

}  // namespace

FontChain::FontChain() {
  const auto list = Paths::find("fonts/chain.tsv");
  if (!list || !library()) {
    log("fonts: no font chain shipped");
    return;
  }
  const auto dir = list->parent_path();
  std::ifstream in(*list);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string family, file, bold, region;
    std::getline(fields, family, '\t');
    std::getline(fields, file, '\t');
    std::getline(fields, bold, '\t');
    std::getline(fields, region, '\t');
    auto cov = std::make_unique<Coverage>();
    const std::string path = (dir / file).string();
    if (FT_New_Face(library(), path.c_str(), 0, &cov->face) != 0) {
      log("fonts: cannot open " + path);
      continue;
    }
    Face face;
    face.family = family;
    face.file = path;
    if (!bold.empty() && bold != "-") face.bold_file = (dir / bold).string();
    face.region = region_named(region);
    faces_.push_back(std::move(face));
    coverage_.push_back(std::move(cov));
  }
}

FontChain::~FontChain() = default;

bool FontChain::face_covers(int face, char32_t cp) const {
  if (face < 0 || face >= static_cast<int>(coverage_.size())) return false;
  return FT_Get_Char_Index(coverage_[face]->face, static_cast<FT_ULong>(cp)) != 0;
}

int FontChain::face_for(char32_t cp) const {
  for (std::size_t i = 0; i < coverage_.size(); ++i)
    if (face_covers(static_cast<int>(i), cp)) return static_cast<int>(i);
  return -1;
}

int FontChain::face_for(char32_t cp, Region region) const {
  if (region != Region::None)
    for (std::size_t i = 0; i < faces_.size(); ++i)
      if (faces_[i].region == region && face_covers(static_cast<int>(i), cp))
        return static_cast<int>(i);
  return face_for(cp);
}

}  // namespace engine
