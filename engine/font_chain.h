// The font fallback chain: Debian's Noto faces found through fontconfig, in the order in
// which they are asked for a code point (Noto Sans for Latin, Greek and Cyrillic, then the
// Hebrew, Arabic, CJK, Armenian, Georgian and Thai faces, then whatever else fontconfig
// offers). Coverage comes from fontconfig's character sets, so asking needs no font file to
// be opened and no SDL.
//
// Lifetime: built once (it loads its own fontconfig configuration, released with it) and
// then read-only; cheap to query from any number of renderers. Limits: coverage is per code point;
// it says nothing about whether a face shapes a sequence well.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _FcConfig;

namespace engine {

class FontChain {
 public:
  // A CJK face exists in regional variants of the same collection; the variant decides the
  // glyph shapes of shared Han characters.
  enum class Region { None, Japanese, Korean, SimplifiedChinese };

  struct Face {
    std::string family;     // as fontconfig names it, e.g. "Noto Sans Hebrew"
    std::string file;       // regular weight
    int index = 0;          // face index inside a collection (.ttc)
    std::string bold_file;  // empty: no real bold; the renderer emboldens
    int bold_index = 0;
    Region region = Region::None;
  };

  // Scans fontconfig. A chain without any face (no fonts installed) is valid but covers
  // nothing.
  FontChain();
  ~FontChain();
  FontChain(const FontChain&) = delete;
  FontChain& operator=(const FontChain&) = delete;

  const std::vector<Face>& faces() const { return faces_; }
  bool face_covers(int face, char32_t cp) const;
  bool covers(char32_t cp) const { return face_for(cp) >= 0; }
  // The first face of the chain that has a glyph for `cp`, or -1.
  int face_for(char32_t cp) const;
  // The face of the given region that covers `cp` (CJK text), else face_for(cp).
  int face_for(char32_t cp, Region region) const;

 private:
  struct Coverage;
  // own configuration: nothing global stays behind (the web build has no fontconfig)
  [[maybe_unused]] _FcConfig* config_ = nullptr;
  std::vector<Face> faces_;
  std::vector<std::unique_ptr<Coverage>> coverage_;  // parallel to faces_
};

}  // namespace engine
