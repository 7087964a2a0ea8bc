// The SDL2 back end of Renderer: a resizable window "Tessaro" (or, for benchmarks and
// tests, an offscreen software surface) showing the 1440x2560 canvas letterboxed. A layer
// that covers the whole canvas (the scene's background, a full-screen overlay) reaches on
// over the bars to the window's edges, its edge texels stretched there; nothing else is
// drawn on the bars. Each frame it draws every visible object in drawing order:
// SpriteRenderer and Image as their sprite stretched over the object's rectangle and tinted
// by the colour (a plain rectangle without a sprite, rounded when Image::corner is set), Text
// through the font fallback chain, wrapped to the rectangle, aligned, vertically centred,
// shrunk to fit.
//
// Only changes are drawn: render() compares the frame's draw list (textures, rectangles,
// colours, shapes) with the last presented one and, when they are equal and the output was
// neither resized nor invalidated, presents nothing.
//
// Cheap frames: when only the later part of the draw list changes (letters shaking over a
// still level), the still start is kept in a texture and copied, and only the rest is drawn.
// A sprite or rounded rectangle drawn at the same pixel size on two frames
// running (or twice in one) gets a texture of exactly that size, resampled once with its
// corners baked in, so the software renderer copies it 1:1 instead of scaling or
// rasterising triangles every frame. Sizes that keep changing (a scale animation) are drawn
// straight from the sprite, and so are colours that keep changing (the tint is baked in too,
// since a blit without colour modulation takes SDL's fast path). Pre-scaled textures are kept by
// (sprite, size, radius), within a byte budget; a resized output simply asks for new sizes and the
// old ones age out.
//
// Caches: sprite textures by Sprite::id (freed once the sprite is gone); text textures by
// (string, quantised pixel size, weight, alignment, box) in an LRU of bounded size; colour
// is applied at draw time, so neither a tint nor an alpha fade re-renders anything.
//
// Lifetime: one per window, on the thread that owns SDL video. Window mode initialises
// SDL's video subsystem for its lifetime; offscreen mode needs no SDL initialisation.
// Sprites and objects are only read during render().
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/font_chain.h"
#include "engine/letterbox.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/text_raster.h"

namespace engine {

struct SdlRendererOptions {
  int width = 540;  // window or surface size in pixels
  int height = 960;
  bool offscreen = false;  // draw into a software surface, no window
  bool vsync = false;      // the game loop paces frames itself
  std::size_t text_cache_capacity = 512;
  std::size_t scaled_cache_bytes = std::size_t{64} << 20;  // pre-scaled textures, in bytes
  bool prescale = true;  // false: every quad drawn straight from its sprite (tests compare)
  // Shared between renderers (scanning fontconfig takes a moment); built when null.
  std::shared_ptr<const FontChain> fonts;
};

class SdlRenderer final : public Renderer {
 public:
  explicit SdlRenderer(SdlRendererOptions options = {});
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // False when the window or renderer could not be created; error() says why.
  bool ok() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }

  void render(const std::vector<Object*>& roots) override;
  bool screenshot(const std::filesystem::path& file) override;
  std::optional<Vec2> window_to_canvas(int x, int y) const override;
  bool has_window() const override { return window_ != nullptr; }
  // The pixel size each text of the last render() was drawn at, once fitted to its box;
  // 0 for one not drawn.
  float drawn_text_px(const Object* o) const {
    auto it = text_px_.find(o);
    return it == text_px_.end() ? 0 : it->second;
  }
  bool last_frame_presented() const override { return last_presented_; }
  std::uint64_t presented_frames() const override { return presented_; }
  // The next frame is drawn whole, the kept base included.
  void invalidate() override {
    dirty_ = true;
    base_len_ = 0;
    base_commands_.clear();
  }

  // Window events from the loop (size changes); other events are ignored.
  void on_window_event(const SDL_Event& event);

  SDL_Window* window() const { return window_; }
  // SDL's name of the drawing back end ("opengl", "software", ...), for the log.
  std::string backend() const;
  const Letterbox& letterbox() const { return box_; }
  const FontChain& fonts() const { return *fonts_; }
  bool shaping() const { return text_.shaping(); }
  // The last frame's pixels as RGBA rows (empty before the first frame).
  std::vector<std::uint8_t> read_pixels(int* width, int* height);

  // For tests and benchmarks.
  std::size_t text_cache_size() const { return text_lru_.size(); }
  std::size_t sprite_cache_size() const { return sprites_.size(); }
  std::size_t scaled_cache_size() const { return scaled_.size(); }
  std::uint64_t text_renders() const { return text_renders_; }
  std::size_t draw_calls() const { return commands_.size(); }
  // SDL drawing calls that reported an error (each kind is logged once).
  std::uint64_t failed_calls() const { return failed_calls_; }

 private:
  struct TextKey {
    std::string_view text;
    int px, wrap, box;
    bool bold;
    Align align;
    bool operator==(const TextKey&) const = default;
  };
  struct TextEntry {
    std::string text;  // owns the string the key views
    TextKey key;
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    int nominal_top = 0, nominal_height = 0;  // see TextImage
    int fitted_px = 0;
    std::uint64_t frame = 0;
    std::uint64_t serial = 0;  // tells a new texture from an old one at the same address
  };
  struct KeyHash {
    std::size_t operator()(const TextKey& k) const;
  };
  using TextList = std::list<TextEntry>;
  struct SpriteEntry {
    SDL_Texture* texture = nullptr;
    std::weak_ptr<Sprite> sprite;
    bool opaque = false;  // every pixel has alpha 255
    std::uint64_t serial = 0;
  };
  struct ScaledKey {
    std::uint64_t sprite;  // SpriteEntry::serial; 0 for a plain rounded rectangle
    int w, h, radius;
    Color color;  // baked in: a blit without colour or alpha modulation is the fast one
    bool operator==(const ScaledKey&) const = default;
  };
  struct ScaledHash {
    std::size_t operator()(const ScaledKey& k) const;
  };
  struct ScaledEntry {
    SDL_Texture* texture = nullptr;
    bool opaque = false;
    std::uint64_t serial = 0;
    std::uint64_t frame = 0;  // last frame it was drawn
    std::size_t bytes = 0;
  };
  struct Command {
    SDL_Texture* texture;  // null: a coloured rectangle
    SDL_FRect dst;
    Color color;
    bool opaque = false;  // covers what is below completely: copied without blending
    // Rounded shapes: a range of vertices_ and of indices_ (relative to first_vertex).
    int first_vertex = 0, vertex_count = 0, first_index = 0, index_count = 0;
    std::uint64_t content = 0;  // what the texture shows (sprite key or text serial)
  };

  void update_output();
  void draw_object(Object& o);
  // Where rows put their children and the sizes of the text groups, for this frame.
  void plan_texts(const std::vector<Object*>& roots);
  void plan_row(const Object& row);
  struct TextFrame {
    float px = 0;  // the asked size in output pixels
    int q = 0;     // the raster size on the quantised ladder
    float ratio = 1;
    int wrap = 0, box = 0;  // the text's box at the raster size
  };
  TextFrame text_frame(const Object& o, const Text& t, const Rect& r) const;
  // The fitted raster size of a text in its box, or (`width`) the width of its one line.
  int text_metric(const std::string& text, int px, int wrap, int box, bool bold, bool width);
  void add_quad(const std::shared_ptr<Sprite>& sprite, const Rect& r, Color c, float corner);
  // A band `border` wide along the inside of a rounded rectangle's edge, in one colour.
  void add_band(const Rect& r, Color c, float corner, float border);
  void add_text(Object& o, const Text& t, const Rect& r, float text_scale = 1);
  const SpriteEntry* sprite_texture(const std::shared_ptr<Sprite>& sprite);
  // The texture of `sprite` (null: white) tinted by `color` at exactly w x h pixels with
  // rounded corners, or null while it has not been asked for on this or the last frame.
  const ScaledEntry* scaled_texture(const Sprite* sprite, const SpriteEntry* entry, int w, int h,
                                    int radius, Color color);
  const TextEntry* text_texture(const TextKey& key);
  // Draws the frame: the base (if it holds the start of the list) and what follows it.
  void execute();
  void draw(std::size_t from, std::size_t to);
  static bool covers(const Command& c, const SDL_Rect& clip);
  void extend_to_edges(const Command& c, const SDL_Rect& clip);
  void clear();
  static bool same_command(const Command& a, const Command& b);
  // Keeps, in a texture, the start of the list that also began the last picture, so a frame
  // where only the later part moves copies that once instead of drawing it all again.
  void update_base();
  // The frame's draw list equals the one on the output.
  bool unchanged() const;
  void trim_caches();
  // Counts and logs (once per call name) a failed SDL call.
  void check(int result, const char* call);

  SdlRendererOptions options_;
  std::shared_ptr<const FontChain> fonts_;
  TextRasterizer text_;
  std::string error_;
  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // offscreen target
  SDL_Renderer* renderer_ = nullptr;
  struct Placed {
    Rect rect;             // canvas units
    float text_scale = 1;  // a row drawn smaller than asked
  };
  std::unordered_map<const Object*, Placed> placed_;
  std::unordered_map<std::string, float> group_px_;   // output pixels
  std::unordered_map<const Object*, float> text_px_;  // output pixels
  struct MetricKey {
    std::string text;
    int px, wrap, box;
    bool bold, width;
    // Spelled out: the libc++ of the web build has no three-way comparison of strings.
    bool operator<(const MetricKey& o) const {
      return std::tie(text, px, wrap, box, bold, width) <
             std::tie(o.text, o.px, o.wrap, o.box, o.bold, o.width);
    }
  };
  std::map<MetricKey, int> metrics_;
  Letterbox box_;
  int out_w_ = 0, out_h_ = 0;
  std::uint64_t frame_ = 0;
  bool drawn_ = false;
  bool dirty_ = true;  // the next frame is drawn whatever it holds
  bool last_presented_ = false;
  std::uint64_t presented_ = 0;
  std::uint64_t next_serial_ = 0;  // for TextEntry::serial and SpriteEntry::serial

  std::vector<Command> commands_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  // The draw list on the output.
  std::vector<Command> shown_commands_;
  std::vector<SDL_Vertex> shown_vertices_;
  std::vector<int> shown_indices_;
  SDL_Texture* base_ = nullptr;  // the output as drawn by base_commands_
  int base_w_ = 0, base_h_ = 0;
  std::vector<Command> base_commands_;
  std::size_t base_len_ = 0;
  std::unordered_map<std::uint64_t, SpriteEntry> sprites_;
  std::unordered_map<ScaledKey, ScaledEntry, ScaledHash> scaled_;
  std::unordered_map<ScaledKey, std::uint64_t, ScaledHash> scaled_asked_;  // key -> last frame
  std::size_t scaled_bytes_ = 0;
  TextList text_lru_;                                                    // most recently used first
  std::unordered_map<TextKey, TextList::iterator, KeyHash> text_index_;  // keys view list strings
  std::uint64_t text_renders_ = 0;
  std::uint64_t failed_calls_ = 0;
  std::set<std::string> logged_failures_;
};

}  // namespace engine
