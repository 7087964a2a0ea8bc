#include "engine/font_chain.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>

namespace engine {

struct FontChain::Coverage {
  FcCharSet* set = nullptr;
  explicit Coverage(FcCharSet* s) : set(FcCharSetCopy(s)) {}
  ~Coverage() { FcCharSetDestroy(set); }
  Coverage(const Coverage&) = delete;
  Coverage& operator=(const Coverage&) = delete;
};

namespace {

struct Match {
  std::string family;
  std::string file;
  int index = 0;
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
  FcBool embolden = FcFalse;     // fontconfig would fake the weight
  FcCharSet* charset = nullptr;  // owned by `pattern`
  FcPattern* pattern = nullptr;

  Match() = default;
  Match(const Match&) = delete;
  Match& operator=(const Match&) = delete;
  Match(Match&& o) noexcept
      : family(std::move(o.family)),
        file(std::move(o.file)),
        index(o.index),
        weight(o.weight),
        slant(o.slant),
        embolden(o.embolden),
        charset(o.charset),
        pattern(o.pattern) {
    o.pattern = nullptr;
    o.charset = nullptr;
  }
  ~Match() {
    if (pattern) FcPatternDestroy(pattern);
  }
};

bool has_family(FcPattern* p, const std::string& family) {
  FcChar8* value = nullptr;
  for (int n = 0; FcPatternGetString(p, FC_FAMILY, n, &value) == FcResultMatch; ++n)
    if (strcasecmp(reinterpret_cast<const char*>(value), family.c_str()) == 0) return true;
  return false;
}

// Reads file, index, weight and charset of a resolved pattern; takes ownership of `p`.
bool read_match(FcPattern* p, Match& out) {
  out.pattern = p;
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) return false;
  if (FcPatternGetCharSet(p, FC_CHARSET, 0, &out.charset) != FcResultMatch) return false;
  FcBool scalable = FcTrue, color = FcFalse;
  FcPatternGetBool(p, FC_SCALABLE, 0, &scalable);
  FcPatternGetBool(p, FC_COLOR, 0, &color);
  // Bitmap and colour (emoji) faces do not scale to arbitrary pixel sizes in SDL_ttf.
  if (!scalable || color) return false;
  out.file = reinterpret_cast<const char*>(file);
  if (FcPatternGetString(p, FC_FAMILY, 0, &family) == FcResultMatch)
    out.family = reinterpret_cast<const char*>(family);
  FcPatternGetInteger(p, FC_INDEX, 0, &out.index);
  FcPatternGetInteger(p, FC_WEIGHT, 0, &out.weight);
  FcPatternGetInteger(p, FC_SLANT, 0, &out.slant);
  FcPatternGetBool(p, FC_EMBOLDEN, 0, &out.embolden);
  return true;
}

// The installed face of exactly this family and (about) this weight, if any.
bool match_family(FcConfig* config, const std::string& family, int weight, Match& out) {
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, weight);
  FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(config, pat, &result);
  FcPatternDestroy(pat);
  if (!found) return false;
  // fontconfig always answers with something; only the asked-for family counts.
  if (!has_family(found, family)) {
    FcPatternDestroy(found);
    return false;
  }
  return read_match(found, out);
}

}  // namespace

FontChain::FontChain() {
  config_ = FcInitLoadConfigAndFonts();
  if (!config_) return;
  struct Wanted {
    const char* family;
    Region region;
  };
  // Order matters: the first face covering a code point draws it.
  static const Wanted kWanted[] = {
      {"Noto Sans", Region::None},
      {"Noto Sans Hebrew", Region::None},
      {"Noto Sans Arabic", Region::None},
      {"Noto Sans CJK SC", Region::SimplifiedChinese},
      {"Noto Sans CJK JP", Region::Japanese},
      {"Noto Sans CJK KR", Region::Korean},
      {"Noto Sans Armenian", Region::None},
      {"Noto Sans Georgian", Region::None},
      {"Noto Sans Thai", Region::None},
      {"Noto Sans Symbols", Region::None},
      {"Noto Sans Symbols2", Region::None},
      {"Noto Sans Math", Region::None},
  };
  auto add = [this](const Match& regular, Region region) {
    Face face;
    face.family = regular.family;
    face.file = regular.file;
    face.index = regular.index;
    face.region = region;
    Match bold;
    // Only a real bold file counts; otherwise SDL_ttf emboldens the regular one.
    if (match_family(config_, regular.family, FC_WEIGHT_BOLD, bold) && !bold.embolden &&
        bold.weight >= FC_WEIGHT_DEMIBOLD &&
        (bold.file != regular.file || bold.index != regular.index)) {
      face.bold_file = bold.file;
      face.bold_index = bold.index;
    }
    faces_.push_back(std::move(face));
    coverage_.push_back(std::make_unique<Coverage>(regular.charset));
  };
  for (const Wanted& w : kWanted) {
    Match m;
    if (match_family(config_, w.family, FC_WEIGHT_REGULAR, m)) add(m, w.region);
  }

  // Then whatever else fontconfig offers, in its own preference order; trimming keeps
  // only the faces that add coverage.
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("Noto Sans"));
  FcConfigSubstitute(config_, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcFontSet* set = FcFontSort(config_, pat, FcTrue, nullptr, &result);
  FcPatternDestroy(pat);
  if (!set) return;
  for (int i = 0; i < set->nfont; ++i) {
    Match m;
    if (!read_match(FcPatternDuplicate(set->fonts[i]), m)) continue;
    // Upright regular faces only: bold and italic are variants, not more coverage.
    if (m.slant != FC_SLANT_ROMAN || m.weight < FC_WEIGHT_BOOK || m.weight > FC_WEIGHT_MEDIUM)
      continue;
    bool known = std::any_of(faces_.begin(), faces_.end(),
                             [&](const Face& f) { return f.file == m.file && f.index == m.index; });
    if (!known) add(m, Region::None);
  }
  FcFontSetDestroy(set);
}

FontChain::~FontChain() {
  coverage_.clear();  // the character sets may live in the configuration's caches
  if (config_) FcConfigDestroy(config_);
}

bool FontChain::face_covers(int face, char32_t cp) const {
  if (face < 0 || face >= static_cast<int>(coverage_.size())) return false;
  return FcCharSetHasChar(coverage_[face]->set, static_cast<FcChar32>(cp));
}

int FontChain::face_for(char32_t cp) const {
  for (std::size_t i = 0; i < coverage_.size(); ++i)
    if (FcCharSetHasChar(coverage_[i]->set, static_cast<FcChar32>(cp))) return static_cast<int>(i);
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
