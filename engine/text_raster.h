// Turns a label into pixels with SDL_ttf: one font per run of the fallback chain, shaped by
// HarfBuzz in the run's direction and script (Arabic joined, right-to-left runs in visual
// order), the runs of a line composed on one baseline, lines wrapped to a width, aligned,
// and shrunk step by step when the block does not fit its box.
//
// Output is white coverage (ARGB8888, colour 0xFFFFFF, alpha = ink): the caller tints it, so
// a colour change never re-renders text.
//
// Lifetime: owns the opened TTF fonts (a small LRU per face, weight and pixel size); needs
// the FontChain to outlive it. Keeps SDL_ttf initialised while it exists. Single-threaded.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "engine/font_chain.h"
#include "engine/object.h"

struct _TTF_Font;

namespace engine {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct TextStyle {
  int pixel_size = 24;
  bool bold = false;
  Align align = Align::Center;
  int wrap_width = 0;  // pixels; 0: no wrapping
  int box_height = 0;  // pixels; 0: never shrink to fit
};

// A rendered block. The nominal block (what alignment and fitting use: the lines at the
// primary font's line skip) starts `nominal_top` rows into the surface; taller fallback
// glyphs may draw above and below it.
struct TextImage {
  SurfacePtr surface;  // null: nothing to draw
  int nominal_top = 0;
  int nominal_height = 0;
  int pixel_size = 0;  // the size drawn at, once shrunk to fit
};

class TextRasterizer {
 public:
  explicit TextRasterizer(const FontChain& chain, std::size_t max_fonts = 48);
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;

  // False when SDL_ttf could not start or the chain has no face.
  bool ok() const { return ok_; }
  // Whether SDL_ttf shapes with HarfBuzz (otherwise right-to-left runs are only reversed,
  // and Arabic letters stay unjoined).
  bool shaping() const { return shaping_; }

  // The laid-out block; no surface for empty/blank text (or when nothing can be drawn).
  TextImage render(std::string_view utf8, const TextStyle& style);
  // Width and nominal height of the block without drawing it.
  SDL_Point measure(std::string_view utf8, const TextStyle& style);
  // The pixel size render() draws the block at once it is shrunk to fit its box.
  int fitted_size(std::string_view utf8, const TextStyle& style);

  std::size_t open_fonts() const { return fonts_.size(); }

 private:
  struct Block;
  _TTF_Font* font(int face, bool bold, int px);
  void layout(std::u32string_view text, const TextStyle& style, int px, Block& out);
  int fit(std::u32string_view text, const TextStyle& style, Block& block);
  int line_width(std::u32string_view line, bool bold, int px, FontChain::Region region);
  void prepare(_TTF_Font* f, bool rtl, const char* script);

  const FontChain& chain_;
  std::size_t max_fonts_;
  bool ok_ = false;
  bool shaping_ = true;
  std::uint64_t tick_ = 0;
  struct OpenFont {
    _TTF_Font* font = nullptr;
    std::uint64_t used = 0;
  };
  std::unordered_map<std::uint64_t, OpenFont> fonts_;  // key: face, bold, px
};

}  // namespace engine
