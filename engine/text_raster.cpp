/*
 * Lays a label out and draws it in two stages: layout() turns decoded text into a Block of lines
 * and positioned pieces, and render() paints those pieces into one surface. Between them fit()
 * repeats layout() at smaller sizes until the block fits, so render() and fitted_size() arrive at
 * the same size, while measure() lays out once at the asked size. A Block borrows its fonts from
 * the cache by raw pointer, so render() evicts before it lays out. Direction and script are state
 * of a shared font, so prepare() has to come before sizing or drawing a run.
 */
#include "engine/text_raster.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/utf8.h"
#include "engine/text_layout.h"

namespace engine {

namespace {

constexpr SDL_Color kWhite{255, 255, 255, 255};

// Packs the cache key: face from bit 24, bold at bit 20, size below. Face 2, bold, 24 px gives
// 0x02100018. The fields stay apart while px is below 1 << 20 and face is not negative; font()
// corrects the face before it calls this.
std::uint64_t font_key(int face, bool bold, int px) {
  return (static_cast<std::uint64_t>(face) << 24) | (bold ? 1u << 20 : 0u) |
         static_cast<std::uint64_t>(px);
}

// Copies white coverage into `dst` keeping the stronger ink where runs touch.
void compose(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
  SDL_Surface* conv = src;
  SurfacePtr owned;
  if (src->format->format != SDL_PIXELFORMAT_ARGB8888) {
    owned.reset(SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!owned) return;
    conv = owned.get();
  }
  for (int row = 0; row < conv->h; ++row) {
    int dy = y + row;
    if (dy < 0 || dy >= dst->h) continue;
    auto* s = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(conv->pixels) + row * conv->pitch);
    auto* d =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) + dy * dst->pitch);
    for (int col = 0; col < conv->w; ++col) {
      int dx = x + col;
      if (dx < 0 || dx >= dst->w) continue;
      std::uint32_t a = s[col] >> 24;
      // The larger alpha wins instead of being added: ink 0x80 over 0x40 gives 0x80FFFFFF, and
      // 0x40 over 0x80 changes nothing. The transparent margin of one run therefore cannot erase a
      // neighbour's glyph that reaches into it.
      if (a > (d[dx] >> 24)) d[dx] = (a << 24) | 0x00FFFFFFu;
    }
  }
}

}  // namespace

struct TextRasterizer::Block {
  struct Piece {
    std::string utf8;
    // Borrowed from fonts_, valid only until that entry is evicted or the rasterizer is destroyed.
    _TTF_Font* font = nullptr;
    bool rtl = false;
    const char* script = "Zyyy";
    int x = 0, width = 0;
  };
  struct Line {
    std::vector<Piece> pieces;
    int width = 0, ascent = 0, descent = 0;  // ink extent of the line's fonts
    int baseline = 0;                        // in block coordinates (nominal top = 0)
  };
  std::vector<Line> lines;
  int width = 0;
  // The nominal block is lines x the primary font's line skip: fallback faces with tall
  // metrics (Arabic, Thai) neither spread lines apart nor count against the box. Their
  // ink may reach beyond it: [top, bottom) is the extent to draw, top <= 0.
  int height = 0;
  int top = 0, bottom = 0;
  bool overflow = false;  // a word was split or a line is wider than the wrap width
};

TextRasterizer::TextRasterizer(const FontChain& chain, std::size_t max_fonts)
    : chain_(chain), max_fonts_(std::max<std::size_t>(max_fonts, 8)) {
  ok_ = TTF_Init() == 0 && !chain_.faces().empty();
}

TextRasterizer::~TextRasterizer() {
  // Fonts have to be closed before TTF_Quit() shuts the library down. Entries left by a failed
  // open hold null.
  for (auto& [key, f] : fonts_)
    if (f.font) TTF_CloseFont(f.font);
  fonts_.clear();
  TTF_Quit();
}

TTF_Font* TextRasterizer::font(int face, bool bold, int px) {
  // itemize() gives -1 when no face has the character; the primary face then stands in for it.
  if (face < 0 || face >= static_cast<int>(chain_.faces().size())) face = 0;
  auto key = font_key(face, bold, px);
  if (auto it = fonts_.find(key); it != fonts_.end()) {
    it->second.used = ++tick_;
    return it->second.font;
  }
  const FontChain::Face& f = chain_.faces()[face];
  bool real_bold = bold && !f.bold_file.empty();
  TTF_Font* font = TTF_OpenFontIndex(real_bold ? f.bold_file.c_str() : f.file.c_str(), px,
                                     real_bold ? f.bold_index : f.index);
  if (!font) {
    fonts_[key] = OpenFont{nullptr, ++tick_};  // remembered: not retried for every run
    return nullptr;
  }
  // With no bold file SDL_ttf thickens the regular one. Bold has its own cache key, so this style
  // never reaches the regular font object.
  if (bold && !real_bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  fonts_[key] = OpenFont{font, ++tick_};
  return font;
}

// One font object serves runs of different direction and script, so whatever the previous run set
// must be replaced here. The first failed direction call clears shaping_ for the rasterizer's
// whole life, and later calls return at once.
void TextRasterizer::prepare(TTF_Font* f, bool rtl, const char* script) {
  if (!shaping_) return;
  if (TTF_SetFontDirection(f, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR) != 0) {
    shaping_ = false;  // SDL_ttf built without HarfBuzz
    return;
  }
  TTF_SetFontScriptName(f, script);
}

// Sums the runs exactly as layout() splits them, skipping those whose font did not open, so that
// wrapping decides with the widths layout() will get.
int TextRasterizer::line_width(std::u32string_view line, bool bold, int px,
                               FontChain::Region region) {
  int total = 0;
  std::string utf8;
  for (const text::Run& run : text::itemize(line, chain_, region)) {
    TTF_Font* f = font(run.face, bold, px);
    if (!f) continue;
    prepare(f, run.rtl, run.script);
    utf8 = common::utf8::encode(line.substr(run.begin, run.end - run.begin));
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, utf8.c_str(), &w, &h) == 0) total += w;
  }
  return total;
}

void TextRasterizer::layout(std::u32string_view all, const TextStyle& style, int px, Block& out) {
  // fit() passes the same block on each pass; without the reset, lines would pile up and an old
  // overflow flag would keep it shrinking.
  out = Block{};
  // Taken from the whole text, not line by line, so that Han characters on one line use the
  // Japanese variant when kana appear only on another.
  const auto region = text::region_of(all);
  TTF_Font* primary = font(0, style.bold, px);
  const int pitch = primary ? TTF_FontLineSkip(primary) : px;
  const int primary_ascent = primary ? TTF_FontAscent(primary) : px;
  const int primary_height = primary ? TTF_FontHeight(primary) : px;
  auto measure = [&](std::u32string_view s) {
    return static_cast<float>(line_width(s, style.bold, px, region));
  };
  int baseline = primary_ascent;
  for (std::u32string_view para : text::split_lines(all)) {
    for (const text::LineRange& r :
         text::wrap(para, static_cast<float>(style.wrap_width), measure)) {
      std::u32string_view line = para.substr(r.begin, r.end - r.begin);
      Block::Line ln;
      ln.ascent = primary ? TTF_FontAscent(primary) : px;
      // SDL_ttf reports the descent as a negative number below the baseline; it is kept here as a
      // positive distance.
      ln.descent = primary ? -TTF_FontDescent(primary) : 0;
      for (const text::Run& run : text::itemize(line, chain_, region)) {
        Block::Piece piece;
        piece.font = font(run.face, style.bold, px);
        if (!piece.font) continue;
        piece.rtl = run.rtl;
        piece.script = run.script;
        std::u32string cps(line.substr(run.begin, run.end - run.begin));
        if (run.rtl && !shaping_) std::reverse(cps.begin(), cps.end());
        piece.utf8 = common::utf8::encode(cps);
        prepare(piece.font, piece.rtl, piece.script);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(piece.font, piece.utf8.c_str(), &w, &h) != 0) continue;
        piece.x = ln.width;
        piece.width = w;
        ln.width += w;
        ln.ascent = std::max(ln.ascent, TTF_FontAscent(piece.font));
        ln.descent = std::max(ln.descent, -TTF_FontDescent(piece.font));
        ln.pieces.push_back(std::move(piece));
      }
      // wrap() puts at least one character on a line, so a 14 px glyph in a 10 px width still ends
      // up too wide and is caught here.
      if (style.wrap_width > 0 && ln.width > style.wrap_width) out.overflow = true;
      if (r.split_word) out.overflow = true;
      ln.baseline = baseline;
      baseline += pitch;
      out.width = std::max(out.width, ln.width);
      // With a primary ascent of 20, a fallback face of ascent 26 on the first line gives 20 - 26
      // = -6, so six extra rows are drawn above the nominal top.
      out.top = std::min(out.top, ln.baseline - ln.ascent);
      out.bottom = std::max(out.bottom, ln.baseline + ln.descent);
      out.lines.push_back(std::move(ln));
    }
  }
  if (!out.lines.empty()) {
    // The last line counts with its full height, not the line skip: three lines at a skip of 30
    // and a height of 28 make 2 * 30 + 28 = 88.
    out.height = static_cast<int>(out.lines.size() - 1) * pitch + primary_height;
    out.bottom = std::max(out.bottom, out.height);
  }
}

SDL_Point TextRasterizer::measure(std::string_view utf8, const TextStyle& style) {
  if (!ok_ || style.pixel_size < 1) return {0, 0};
  Block b;
  layout(common::utf8::decode(utf8), style, style.pixel_size, b);
  return {b.width, b.height};
}

int TextRasterizer::fit(std::u32string_view text, const TextStyle& style, Block& block) {
  int px = style.pixel_size;
  layout(text, style, px, block);
  // Best fit: shrink until the block fits its box, down to 40% of the asked size.
  const int min_px = std::max(6, style.pixel_size * 2 / 5);
  while ((style.box_height > 0 && block.height > style.box_height) || block.overflow) {
    int next = std::max(min_px, px * 9 / 10);
    if (next >= px) break;
    px = next;
    layout(text, style, px, block);
  }
  return px;
}

int TextRasterizer::fitted_size(std::string_view utf8, const TextStyle& style) {
  if (!ok_ || style.pixel_size < 1) return style.pixel_size;
  Block b;
  return fit(common::utf8::decode(utf8), style, b);
}

TextImage TextRasterizer::render(std::string_view utf8, const TextStyle& style) {
  TextImage image;
  if (!ok_ || style.pixel_size < 1) return image;
  const std::u32string all = common::utf8::decode(utf8);
  if (std::all_of(all.begin(), all.end(), [](char32_t c) { return c == U' ' || c == U'\n'; }))
    return image;

  // Fonts are only closed between blocks, never while a block holds pointers to them.
  while (fonts_.size() > max_fonts_) {
    auto oldest = std::min_element(fonts_.begin(), fonts_.end(), [](const auto& a, const auto& b) {
      return a.second.used < b.second.used;
    });
    if (oldest->second.font) TTF_CloseFont(oldest->second.font);
    fonts_.erase(oldest);
  }

  Block block;
  const int px = fit(all, style, block);
  if (block.width <= 0 || block.bottom <= block.top) return image;

  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, block.width, block.bottom - block.top, 32,
                                                SDL_PIXELFORMAT_ARGB8888));
  if (!out) return image;
  // Starts at alpha 0 so that any ink wins the comparison in compose(), with white already in the
  // pixels that stay transparent.
  SDL_FillRect(out.get(), nullptr, 0x00FFFFFFu);
  for (const Block::Line& ln : block.lines) {
    // Lines are aligned within the widest line, not the wrap width. In a 100 px block a 60 px line
    // starts at 0, 40 or 20 for left, right or centre.
    int x0 = style.align == Align::Left    ? 0
             : style.align == Align::Right ? block.width - ln.width
                                           : (block.width - ln.width) / 2;
    int baseline = ln.baseline - block.top;
    for (const Block::Piece& p : ln.pieces) {
      // layout() may since have set this font up for another run, so direction and script are set
      // again.
      prepare(p.font, p.rtl, p.script);
      SurfacePtr run(TTF_RenderUTF8_Blended(p.font, p.utf8.c_str(), kWhite));
      if (!run) continue;  // a run of spaces has no pixels
      // A rendered run has its top one font ascent above the baseline; subtracting each font's own
      // ascent puts different faces on one baseline.
      compose(run.get(), out.get(), x0 + p.x, baseline - TTF_FontAscent(p.font));
    }
  }
  image.surface = std::move(out);
  image.nominal_top = -block.top;
  image.nominal_height = block.height;
  image.pixel_size = px;
  return image;
}

}  // namespace engine
