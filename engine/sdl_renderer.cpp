/*
 * Draws the sprites, images and texts of a scene with SDL, into a window or an offscreen surface,
 * and presents only when the picture has changed. render() plans row layouts and text sizes, turns
 * the objects into a flat command list with shared vertices and indices, and compares it with the
 * list last shown. A changed list is drawn on top of a cached texture of its unchanged start,
 * where there is one. Textures are cached per sprite, per scaled size and per text, each with a
 * serial number that tells contents apart in the comparison. Trimming the caches comes last, after
 * their textures were used.
 */
#include "engine/sdl_renderer.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/image_scale.h"
#include "engine/log.h"
#include "engine/png_writer.h"

namespace engine {

namespace {

// Text is rasterised at a ladder of pixel sizes (exact up to 40 px, then 3% steps) and
// stretched by at most 1.5%: a label whose scale animates hits the cache instead of being
// re-rendered every frame.
int quantise_px(float px) {
  if (px <= 40) return std::max(1, static_cast<int>(std::lround(px)));
  constexpr float kStep = 1.03f;
  // For example 50 px lies 7.55 steps above 40, which rounds to 8, and 40 * 1.03^8 = 50.7 gives a
  // raster size of 51. A label of 51 px lands on the same step and so shares the texture.
  float steps = std::round(std::log(px / 40) / std::log(kStep));
  return static_cast<int>(std::lround(40 * std::pow(kStep, steps)));
}

SDL_Color sdl(Color c) {
  return SDL_Color{c.r, c.g, c.b, c.a};
}

}  // namespace

// The text is hashed by its characters, not by where they are stored, so a key that views the
// caller's string finds the cached key that views the entry's own copy.
std::size_t SdlRenderer::KeyHash::operator()(const TextKey& k) const {
  std::size_t h = std::hash<std::string_view>{}(k.text);
  auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  mix(static_cast<std::size_t>(k.px));
  mix(static_cast<std::size_t>(k.wrap));
  mix(static_cast<std::size_t>(k.box));
  mix(static_cast<std::size_t>(k.bold) * 4 + static_cast<std::size_t>(k.align));
  return h;
}

// The colour belongs to the key because scaled_texture() bakes the tint into the pixels. It is
// packed into one number with red on top, so opaque red becomes 0xFF0000FF.
std::size_t SdlRenderer::ScaledHash::operator()(const ScaledKey& k) const {
  std::size_t h = std::hash<std::uint64_t>{}(k.sprite);
  auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  mix(static_cast<std::size_t>(k.w));
  mix(static_cast<std::size_t>(k.h));
  mix(static_cast<std::size_t>(k.radius));
  mix((static_cast<std::size_t>(k.color.r) << 24) | (static_cast<std::size_t>(k.color.g) << 16) |
      (static_cast<std::size_t>(k.color.b) << 8) | k.color.a);
  return h;
}

// Failure is reported through error_, not thrown. Without a renderer, render(), read_pixels() and
// window_to_canvas() return early; a missing font also sets error_, but everything except the
// texts is still drawn.
SdlRenderer::SdlRenderer(SdlRendererOptions options)
    : options_(std::move(options)),
      fonts_(options_.fonts ? options_.fonts : std::make_shared<FontChain>()),
      text_(*fonts_) {
  const int w = std::max(1, options_.width), h = std::max(1, options_.height);
  if (options_.offscreen) {
    // The layout of a window's surface, so offscreen frames cost what window frames do.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  } else {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error_ = SDL_GetError();
      return;
    }
    // Remembered so that the destructor shuts down the video subsystem only if this object started
    // it.
    video_ = true;
    window_ = SDL_CreateWindow("Tessaro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_) {
      Uint32 flags = SDL_RENDERER_ACCELERATED | (options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
      renderer_ = SDL_CreateRenderer(window_, -1, flags);
      // Falls back to the software renderer when no accelerated one can be made, for example on a
      // machine without a usable graphics driver.
      if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
  }
  if (!renderer_) {
    error_ = SDL_GetError();
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (!text_.ok()) error_ = "no usable font: texts will not be drawn";
  update_output();
}

// The order matters: destroying the renderer also frees its textures, so they go first. The
// surface and the window are what the renderer draws into, so they outlive it, and the video
// subsystem is shut down last.
SdlRenderer::~SdlRenderer() {
  for (auto& [id, e] : sprites_) SDL_DestroyTexture(e.texture);
  for (auto& [key, e] : scaled_) SDL_DestroyTexture(e.texture);
  for (auto& e : text_lru_) SDL_DestroyTexture(e.texture);
  if (base_) SDL_DestroyTexture(base_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string SdlRenderer::backend() const {
  SDL_RendererInfo info{};
  if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "none";
  return info.name;
}

// Called by render() every frame as well as on window events, so a new size is noticed even if no
// event was passed on. A change marks the picture dirty, because it has to be shown again even if
// the command list happens to compare equal.
void SdlRenderer::update_output() {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w != out_w_ || h != out_h_) {
    out_w_ = w;
    out_h_ = h;
    box_ = Letterbox::fit(w, h);
    dirty_ = true;
  }
}

// Needed because render() skips frames whose commands have not changed: after the window was
// covered, hidden or resized, such a frame must still be drawn once. A resize first updates the
// letterbox and then falls through to the same mark.
void SdlRenderer::on_window_event(const SDL_Event& event) {
  if (event.type != SDL_WINDOWEVENT) return;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      update_output();
      [[fallthrough]];
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
      dirty_ = true;  // what was on the window may be gone
      break;
    default:
      break;
  }
}

std::optional<Vec2> SdlRenderer::window_to_canvas(int x, int y) const {
  if (!renderer_) return std::nullopt;
  // Window coordinates are points; on a high-density display the output has more pixels.
  if (window_) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // For example, in a window 800 points wide with an output of 1600 pixels, x = 100 becomes 200.
    // The multiplication comes first, so the integer division loses less than one pixel.
    if (ww > 0 && wh > 0 && (ww != out_w_ || wh != out_h_)) {
      x = static_cast<int>(static_cast<long>(x) * out_w_ / ww);
      y = static_cast<int>(static_cast<long>(y) * out_h_ / wh);
    }
  }
  return box_.to_canvas(x, y);
}

void SdlRenderer::render(const std::vector<Object*>& roots) {
  if (!renderer_) return;
  // Raised before any cache is used: entries are stamped with this number, and trim_caches() keeps
  // those that carry the current one.
  ++frame_;
  update_output();
  commands_.clear();
  vertices_.clear();
  indices_.clear();
  // Must run before the objects are drawn, because draw_object() and add_text() read the row
  // places and group sizes it works out.
  plan_texts(roots);
  const std::function<void(Object&)> visit = [this](Object& o) { draw_object(o); };
  for (Object* root : roots)
    if (root) for_each_in_draw_order(*root, visit);
  last_presented_ = dirty_ || !drawn_ || !unchanged();
  if (last_presented_) {
    update_base();
    execute();
    if (window_) SDL_RenderPresent(renderer_);
    ++presented_;
    drawn_ = true;
    dirty_ = false;
    // The copies are taken only when the picture was really drawn, so the next comparison is
    // against what is on screen and not against a skipped frame.
    shown_commands_ = commands_;
    shown_vertices_ = vertices_;
    shown_indices_ = indices_;
  }
  trim_caches();
}

// Lists of different length count as changed, since std::equal gets both ends. Vertices are
// compared field by field because rounded shapes keep their outline and colour there, while the
// command holds only the ranges.
bool SdlRenderer::unchanged() const {
  auto same_vertex = [](const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y &&
           a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
           a.color.a == b.color.a;
  };
  return std::equal(commands_.begin(), commands_.end(), shown_commands_.begin(),
                    shown_commands_.end(), same_command) &&
         std::equal(vertices_.begin(), vertices_.end(), shown_vertices_.begin(),
                    shown_vertices_.end(), same_vertex) &&
         indices_ == shown_indices_;
}

// Adds the parts of one object from back to front: sprite, then image or border, then text. An
// object without any of these, or with an empty rectangle, adds no command.
void SdlRenderer::draw_object(Object& o) {
  if (!o.self_visible() || !o.visible()) return;
  if (!o.sprite_renderer && !o.image && !o.text) return;
  Rect r = o.world_rect();
  float text_scale = 1;
  // A child of a row is drawn where plan_row() put it, not at its own rectangle, and its text
  // shrinks by the factor of the row.
  if (auto it = placed_.find(&o); it != placed_.end()) {
    r = it->second.rect;
    text_scale = it->second.text_scale;
  }
  if (r.empty()) return;
  if (o.sprite_renderer) add_quad(o.sprite_renderer->sprite, r, o.sprite_renderer->color, 0);
  // Only an image without a sprite can be drawn as a hollow border; with a sprite the border width
  // is ignored and the picture fills the rectangle.
  if (o.image && o.image->border > 0 && !o.image->sprite)
    add_band(r, o.image->color, o.image->corner, o.image->border);
  else if (o.image)
    add_quad(o.image->sprite, r, o.image->color, o.image->corner);
  if (o.text && !o.text->text.empty() && o.text->color.a > 0) add_text(o, *o.text, r, text_scale);
}

// Converts the font size and the box into raster pixels. For example a 50 px text is rasterised at
// 51, so the ratio is 1.02 and a box 200 output pixels wide wraps at 204. Dividing a raster length
// by the ratio leads back to output pixels. Below 2 px the frame is returned early, and callers
// skip the text.
SdlRenderer::TextFrame SdlRenderer::text_frame(const Object& o, const Text& t,
                                               const Rect& r) const {
  TextFrame f;
  const Vec2 s = o.world_scale();
  f.px = t.font_size * std::fabs(s.y) * box_.scale;
  if (f.px < 2) return f;
  f.q = quantise_px(f.px);
  f.ratio = static_cast<float>(f.q) / f.px;
  const float x0 = box_.to_px_x(r.left), x1 = box_.to_px_x(r.right);
  const float y0 = box_.to_px_y(r.top), y1 = box_.to_px_y(r.bottom);
  // The box at the raster size; rounded so float noise of an animated scale keeps the key.
  f.wrap = static_cast<int>(std::lround((x1 - x0) * f.ratio));
  f.box = static_cast<int>(std::lround((y1 - y0) * f.ratio));
  return f;
}

// Answers two questions from one cache: with width set, how wide the text is on a single unwrapped
// line, otherwise which font size fits it into wrap by box. The flag is part of the key, so the
// two answers cannot be mixed up. The cache is emptied as a whole when it grows too large; lost
// values are simply measured again.
int SdlRenderer::text_metric(const std::string& text, int px, int wrap, int box, bool bold,
                             bool width) {
  if (metrics_.size() > 4096) metrics_.clear();  // texts change with the language
  const MetricKey key{text, px, wrap, box, bold, width};
  if (auto it = metrics_.find(key); it != metrics_.end()) return it->second;
  TextStyle style;
  style.pixel_size = px;
  style.bold = bold;
  style.wrap_width = width ? 0 : wrap;
  style.box_height = width ? 0 : box;
  const int v = width ? text_.measure(text, style).x : text_.fitted_size(text, style);
  metrics_.emplace(key, v);
  return v;
}

// Works in two passes over the scene. Rows come first because a text inside a row gets a new
// rectangle, and the second pass needs that one to find the size that fits.
void SdlRenderer::plan_texts(const std::vector<Object*>& roots) {
  text_px_.clear();
  placed_.clear();
  group_px_.clear();
  // Sizes are divided by the scale further on, so an output without any area is left unplanned.
  if (box_.scale <= 0) return;
  const std::function<void(Object&)> plan = [this](Object& o) {
    if (!o.self_visible() || !o.visible()) return;
    if (o.row) plan_row(o);
  };
  for (Object* root : roots)
    if (root) for_each_in_draw_order(*root, plan);
  // Sizes of the groups: each text's fitted size in output pixels, the smallest wins.
  const std::function<void(Object&)> sizes = [this](Object& o) {
    if (!o.text || o.text->group.empty() || o.text->text.empty()) return;
    if (!o.self_visible() || !o.visible()) return;
    const auto it = placed_.find(&o);
    const Rect r = it != placed_.end() ? it->second.rect : o.world_rect();
    const TextFrame f = text_frame(o, *o.text, r);
    if (f.q <= 0 || f.wrap < 1 || f.box < 1) return;
    const float out =
        static_cast<float>(text_metric(o.text->text, f.q, f.wrap, f.box, o.text->bold, false)) /
        f.ratio;
    // Kept in output pixels because the texts of a group may have different raster ratios: a
    // fitted size of 40 at ratio 1.02 counts as 39.2. add_text() multiplies by its own ratio
    // again.
    auto [g, fresh] = group_px_.try_emplace(o.text->group, out);
    if (!fresh) g->second = std::min(g->second, out);
  };
  for (Object* root : roots)
    if (root) for_each_in_draw_order(*root, sizes);
}

// Lays the children of a row side by side, centred, and shrinks them together if they do not fit.
// For example widths 60 and 90 with a gap of 10 need 160; with room for 120 the factor is 0.75,
// which gives 45, 7.5 and 67.5. A row that fits is never enlarged.
void SdlRenderer::plan_row(const Object& row) {
  struct Part {
    const Object* o;
    float w;  // canvas units
    bool text;
  };
  std::vector<Part> parts;
  const Rect rr = row.world_rect();
  for (const auto& child : row.children()) {
    const Object& c = *child;
    // Only the child's own flag is tested, as plan_texts() has already checked that the row itself
    // is visible.
    if (!c.self_visible()) continue;
    const Rect r = c.world_rect();
    if (!c.text && r.width() >= rr.width() - 0.5f) continue;  // a face over the whole row
    if (c.text && !c.text->text.empty()) {
      const TextFrame f = text_frame(c, *c.text, r);
      if (f.q <= 0) continue;
      const int w = text_metric(c.text->text, f.q, 0, 0, c.text->bold, true);
      // From raster pixels to canvas units: 102 raster pixels at ratio 1.02 are 100 output pixels,
      // and at a scale of 2 that is 50 units.
      parts.push_back({&c, static_cast<float>(w) / f.ratio / box_.scale, true});
    } else if (c.image || c.sprite_renderer) {
      parts.push_back({&c, r.width(), false});
    }
  }
  if (parts.empty()) return;
  const float sx = std::fabs(row.world_scale().x);
  const float gap = row.row->gap * sx, pad = row.row->padding * sx;
  float total = gap * static_cast<float>(parts.size() - 1);
  for (const Part& p : parts) total += p.w;
  const float room = rr.width() - 2 * pad;
  const float k = total > room && total > 0 ? std::max(room, 0.0f) / total : 1.0f;
  float x = (rr.left + rr.right) / 2 - total * k / 2;
  for (const Part& p : parts) {
    const Rect r = p.o->world_rect();
    const float cx = x + p.w * k / 2, cy = (r.top + r.bottom) / 2;
    Placed placed;
    if (p.text) {
      // A little wider than the line, so rounding at the smaller size cannot wrap it.
      const float half = p.w * k * 0.56f + 2 / box_.scale;
      // The half width of 0.56 makes the box 12% wider than the line, plus 2 output pixels on each
      // side. The height is kept, because the text itself is shrunk through text_scale.
      placed.rect = Rect{cx - half, r.bottom, cx + half, r.top};
      placed.text_scale = k;
    } else {
      // Pictures shrink in both directions, so they keep their proportions and stay centred on
      // their old height.
      const float hw = r.width() * k / 2, hh = r.height() * k / 2;
      placed.rect = Rect{cx - hw, cy - hh, cx + hw, cy + hh};
    }
    placed_[p.o] = placed;
    x += p.w * k + gap * k;
  }
}

// Uploads a sprite on first use and returns null if it cannot be drawn. The pixels are read only
// at upload, so changing them later in the same Sprite has no effect here. Sprites without an id
// are keyed by address with the top bit set, which keeps them apart from small ids.
const SdlRenderer::SpriteEntry* SdlRenderer::sprite_texture(const std::shared_ptr<Sprite>& sprite) {
  const std::uint64_t key =
      sprite->id ? sprite->id : (reinterpret_cast<std::uintptr_t>(sprite.get()) | (1ull << 63));
  auto it = sprites_.find(key);
  if (it != sprites_.end()) {
    // The weak pointer proves that the entry belongs to this very sprite; the key alone does not,
    // since an address can be used again after a sprite is freed.
    if (it->second.sprite.lock() == sprite) return it->second.texture ? &it->second : nullptr;
    SDL_DestroyTexture(it->second.texture);  // an address reused by a new sprite
    sprites_.erase(it);
  }
  SDL_Texture* tex = nullptr;
  bool opaque = false;
  const auto need = static_cast<std::size_t>(sprite->width) * sprite->height * 4;
  if (sprite->width > 0 && sprite->height > 0 && sprite->rgba.size() >= need) {
    opaque = true;
    // One pixel that is not fully opaque ends the search. Opaque sprites can later be copied
    // without blending.
    for (std::size_t i = 3; i < need && opaque; i += 4) opaque = sprite->rgba[i] == 255;
    tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                            sprite->width, sprite->height);
    if (tex) {
      SDL_UpdateTexture(tex, nullptr, sprite->rgba.data(), sprite->width * 4);
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    }
  }
  // A sprite that cannot be uploaded is remembered too, so it is not retried every frame.
  SpriteEntry& e = sprites_[key] = SpriteEntry{tex, sprite, opaque, ++next_serial_};
  return tex ? &e : nullptr;
}

// Returns a texture of exactly w by h pixels with rounding and tint already applied, or null while
// there is none; add_quad() then draws the slower way. The key uses the serial of the sprite
// entry, so a sprite that is uploaded again does not get the old picture.
const SdlRenderer::ScaledEntry* SdlRenderer::scaled_texture(const Sprite* sprite,
                                                            const SpriteEntry* entry, int w, int h,
                                                            int radius, Color color) {
  const ScaledKey key{entry ? entry->serial : 0, w, h, radius, color};
  if (auto it = scaled_.find(key); it != scaled_.end()) {
    it->second.frame = frame_;
    return it->second.texture ? &it->second : nullptr;
  }
  // Made on the second request, so a size that changes every frame costs nothing extra.
  auto [asked, fresh] = scaled_asked_.try_emplace(key, frame_);
  // A request in the same or the following frame counts as the second one. Asked in frame 10, a
  // request in 11 makes the texture, but one in 12 starts the count again.
  if (fresh || asked->second + 1 < frame_) {
    asked->second = frame_;
    return nullptr;
  }
  scaled_asked_.erase(asked);
  const std::vector<std::uint8_t> px =
      scale_rgba(sprite ? sprite->rgba.data() : nullptr, sprite ? sprite->width : 0,
                 sprite ? sprite->height : 0, w, h, static_cast<float>(radius));
  ScaledEntry e;
  e.frame = frame_;
  e.serial = ++next_serial_;
  if (!px.empty()) {
    // Tinted, in the 32-bit layout of window surfaces (ARGB8888), so the blit converts
    // nothing.
    std::vector<std::uint32_t> argb(px.size() / 4);
    bool opaque = true;
    for (std::size_t i = 0; i < argb.size(); ++i) {
      const std::uint8_t* p = &px[i * 4];
      // Integer tinting rounds down: a channel of 200 with a tint of 128 gives 25600 / 255 = 100.
      // Full white with full alpha leaves the pixels as they were.
      const std::uint32_t r = p[0] * color.r / 255u, g = p[1] * color.g / 255u,
                          b = p[2] * color.b / 255u, a = p[3] * color.a / 255u;
      opaque = opaque && a == 255;
      argb[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    e.texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (e.texture) {
      SDL_UpdateTexture(e.texture, nullptr, argb.data(), w * 4);
      SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
      // The texture already has its final size and is drawn on whole pixels, so smoothing would
      // gain nothing.
      SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeNearest);
      e.opaque = opaque;
      e.bytes = px.size();
      scaled_bytes_ += e.bytes;
    }
  }
  // A size that cannot be made is remembered too (null texture) and drawn the slow way.
  return (scaled_[key] = e).texture ? &scaled_[key] : nullptr;
}

// Tries a pre-scaled texture on whole pixels first and returns if there is one. Otherwise it adds
// either a stretched rectangle or, for corners of at least one pixel, a triangle fan.
void SdlRenderer::add_quad(const std::shared_ptr<Sprite>& sprite, const Rect& r, Color c,
                           float corner) {
  if (c.a == 0) return;
  SDL_Texture* tex = nullptr;
  bool opaque = c.a == 255;
  std::uint64_t content = 0;
  const SpriteEntry* entry = nullptr;
  if (sprite) {
    entry = sprite_texture(sprite);
    if (!entry) return;  // undrawable image: draw nothing rather than a stray rectangle
    tex = entry->texture;
    opaque = opaque && entry->opaque;
    content = entry->serial;
  }
  {
    // Whole pixels, so neighbours meet without seams and the copy is 1:1.
    const int px0 = static_cast<int>(std::lround(box_.to_px_x(r.left)));
    const int px1 = static_cast<int>(std::lround(box_.to_px_x(r.right)));
    const int py0 = static_cast<int>(std::lround(box_.to_px_y(r.top)));
    const int py1 = static_cast<int>(std::lround(box_.to_px_y(r.bottom)));
    const int w = px1 - px0, h = py1 - py0;
    // The radius is limited to half the shorter side, so the arcs cannot overlap: a corner of 20
    // px on a bar 30 px high becomes 15.
    const int radius = static_cast<int>(std::lround(
        std::min({corner * box_.scale, static_cast<float>(w) / 2, static_cast<float>(h) / 2})));
    // A sprite that already has the right size needs no scaled copy, unless its corners are to be
    // rounded.
    const bool native = sprite && w == sprite->width && h == sprite->height;
    const bool worth = (sprite && !native) || radius >= 1;
    constexpr long kMaxPixels = 4096L * 4096L;
    // The limit of 4096 by 4096 pixels keeps one texture at 64 MiB or less; larger quads are
    // stretched by SDL each time. The product is tested only after both sides are known to be
    // positive.
    if (options_.prescale && worth && w > 0 && h > 0 && static_cast<long>(w) * h <= kMaxPixels) {
      if (const ScaledEntry* s =
              scaled_texture(sprite.get(), entry, w, h, radius >= 1 ? radius : 0, c)) {
        // The command colour is white because the tint is already in the pixels; passing c again
        // would apply it twice.
        Command cmd{s->texture,
                    SDL_FRect{static_cast<float>(px0), static_cast<float>(py0),
                              static_cast<float>(w), static_cast<float>(h)},
                    Color{255, 255, 255, 255}, s->opaque};
        cmd.content = s->serial;
        commands_.push_back(cmd);
        return;
      }
    }
  }
  const float x0 = box_.to_px_x(r.left), x1 = box_.to_px_x(r.right);
  const float y0 = box_.to_px_y(r.top), y1 = box_.to_px_y(r.bottom);
  Command cmd{tex, SDL_FRect{x0, y0, x1 - x0, y1 - y0}, c, opaque};
  cmd.content = content;
  const float radius = std::min({corner * box_.scale, (x1 - x0) / 2, (y1 - y0) / 2});
  if (radius >= 1) {
    // A fan around the centre through the four arcs; texture coordinates follow position.
    const int seg = std::clamp(static_cast<int>(radius / 2), 3, 16);
    // draw() passes pointers that start at these offsets, so the indices of each shape count from
    // 0 at its own first vertex.
    cmd.first_vertex = static_cast<int>(vertices_.size());
    cmd.first_index = static_cast<int>(indices_.size());
    // SDL refuses a whole geometry call when one coordinate leaves [0, 1], and the arcs'
    // rounding can land a hair outside.
    auto vertex = [&](float x, float y) {
      const SDL_FPoint uv{std::clamp((x - x0) / (x1 - x0), 0.0f, 1.0f),
                          std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f)};
      vertices_.push_back(SDL_Vertex{SDL_FPoint{x, y}, sdl(c), uv});
    };
    vertex((x0 + x1) / 2, (y0 + y1) / 2);
    // Corner centres in the order top right, top left, bottom left, bottom right, which matches
    // the sweep of the angle below.
    const float cx[4] = {x1 - radius, x0 + radius, x0 + radius, x1 - radius};
    const float cy[4] = {y0 + radius, y0 + radius, y1 - radius, y1 - radius};
    for (int k = 0; k < 4; ++k) {
      for (int s = 0; s <= seg; ++s) {
        // Corner k sweeps from angle k*90° to (k+1)*90° (screen y points down).
        float a = static_cast<float>(M_PI / 2) * (k + static_cast<float>(s) / seg);
        vertex(cx[k] + radius * std::cos(a), cy[k] - radius * std::sin(a));
      }
    }
    // For a radius of 20 px there are 10 segments, so 4 * 11 = 44 outline points and 44 triangles.
    // The modulo joins the last point to the first and closes the shape.
    const int ring = 4 * (seg + 1);
    for (int i = 0; i < ring; ++i) {
      indices_.push_back(0);
      indices_.push_back(1 + i);
      indices_.push_back(1 + (i + 1) % ring);
    }
    cmd.vertex_count = static_cast<int>(vertices_.size()) - cmd.first_vertex;
    cmd.index_count = static_cast<int>(indices_.size()) - cmd.first_index;
  }
  commands_.push_back(cmd);
}

// Draws a hollow frame: two rounded outlines joined by triangles, with nothing in the middle. The
// border is limited to half the shorter side, at which point the frame is filled in.
void SdlRenderer::add_band(const Rect& r, Color c, float corner, float border) {
  if (c.a == 0) return;
  const float x0 = box_.to_px_x(r.left), x1 = box_.to_px_x(r.right);
  const float y0 = box_.to_px_y(r.top), y1 = box_.to_px_y(r.bottom);
  const float half = std::min((x1 - x0) / 2, (y1 - y0) / 2);
  if (half <= 0) return;
  const float bw = std::min(border * box_.scale, half);
  const float ro = std::clamp(corner * box_.scale, 0.0f, half);
  // The inner corner is rounder or sharper with the border width: a corner of 10 with a border of
  // 4 leaves 6, and a border of 10 or more leaves a square inner corner.
  const float ri = std::max(ro - bw, 0.0f);
  Command cmd{nullptr, SDL_FRect{x0, y0, x1 - x0, y1 - y0}, c, false};
  cmd.first_vertex = static_cast<int>(vertices_.size());
  cmd.first_index = static_cast<int>(indices_.size());
  // Both outlines through the same corner angles, outer then inner, joined by a strip.
  const int seg = std::clamp(static_cast<int>(ro / 2), 3, 16);
  const float ox[4] = {x1 - ro, x0 + ro, x0 + ro, x1 - ro};
  const float oy[4] = {y0 + ro, y0 + ro, y1 - ro, y1 - ro};
  // As long as the inner radius is above 0, bw + ri equals ro, so both arcs share one centre and
  // the band keeps its thickness around the corner.
  const float ix[4] = {x1 - bw - ri, x0 + bw + ri, x0 + bw + ri, x1 - bw - ri};
  const float iy[4] = {y0 + bw + ri, y0 + bw + ri, y1 - bw - ri, y1 - bw - ri};
  for (int k = 0; k < 4; ++k) {
    for (int s = 0; s <= seg; ++s) {
      // Corner k sweeps from angle k*90° to (k+1)*90° (screen y points down).
      const float a = static_cast<float>(M_PI / 2) * (k + static_cast<float>(s) / seg);
      const float ca = std::cos(a), sa = std::sin(a);
      vertices_.push_back(
          SDL_Vertex{SDL_FPoint{ox[k] + ro * ca, oy[k] - ro * sa}, sdl(c), SDL_FPoint{0, 0}});
      vertices_.push_back(
          SDL_Vertex{SDL_FPoint{ix[k] + ri * ca, iy[k] - ri * sa}, sdl(c), SDL_FPoint{0, 0}});
    }
  }
  const int ring = 4 * (seg + 1);
  for (int i = 0; i < ring; ++i) {
    const int j = (i + 1) % ring;
    // Outer points have even numbers and inner ones odd, as they were pushed in pairs. Each step
    // from pair i to pair j adds two triangles, and the last pair joins the first.
    for (int v : {2 * i, 2 * i + 1, 2 * j, 2 * i + 1, 2 * j + 1, 2 * j}) indices_.push_back(v);
  }
  cmd.vertex_count = static_cast<int>(vertices_.size()) - cmd.first_vertex;
  cmd.index_count = static_cast<int>(indices_.size()) - cmd.first_index;
  commands_.push_back(cmd);
}

// The list runs from the most to the least recently used entry, and the index points into it.
// Moving an entry to the front by splice keeps its node, so the iterators in the index stay valid.
const SdlRenderer::TextEntry* SdlRenderer::text_texture(const TextKey& key) {
  if (auto it = text_index_.find(key); it != text_index_.end()) {
    text_lru_.splice(text_lru_.begin(), text_lru_, it->second);
    it->second->frame = frame_;
    return it->second->texture ? &*it->second : nullptr;
  }
  TextStyle style;
  style.pixel_size = key.px;
  style.bold = key.bold;
  style.align = key.align;
  style.wrap_width = key.wrap;
  style.box_height = key.box;
  ++text_renders_;
  TextImage image = text_.render(key.text, style);
  SDL_Surface* surface = image.surface.get();
  text_lru_.emplace_front();
  TextEntry& e = text_lru_.front();
  e.text = std::string(key.text);
  e.key = key;
  // The key must view the entry's own copy of the text before it goes into the index, because the
  // caller's string may change or disappear while the entry lives on.
  e.key.text = e.text;
  e.frame = frame_;
  e.serial = ++next_serial_;
  if (surface) {
    e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (e.texture) {
      SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
      e.w = surface->w;
      e.h = surface->h;
      e.nominal_top = image.nominal_top;
      e.nominal_height = image.nominal_height;
      e.fitted_px = image.pixel_size;
    }
  }
  // Entered even when no texture could be made, so a text that fails is not rendered again on
  // every frame.
  text_index_.emplace(e.key, text_lru_.begin());
  return e.texture ? &e : nullptr;
}

void SdlRenderer::add_text(Object& o, const Text& t, const Rect& r, float text_scale) {
  const TextFrame f = text_frame(o, t, r);
  if (f.px < 2) return;
  const float ratio = f.ratio;
  const int wrap = f.wrap, box = f.box;
  const float x0 = box_.to_px_x(r.left), x1 = box_.to_px_x(r.right);
  const float y0 = box_.to_px_y(r.top), y1 = box_.to_px_y(r.bottom);
  if (wrap < 1 || box < 1) return;
  int q = f.q;
  // Rounded down so the line does not come out wider than the row planned: 51 * 0.75 = 38.25 gives
  // 38.
  if (text_scale < 1) q = std::max(1, static_cast<int>(static_cast<float>(q) * text_scale));
  if (!t.group.empty())
    if (auto g = group_px_.find(t.group); g != group_px_.end())
      q = std::min(q, std::max(1, static_cast<int>(std::lround(g->second * ratio))));
  const TextEntry* e = text_texture(TextKey{t.text, q, wrap, box, t.bold, t.align});
  // Records the size really used, in output pixels, after the fitting and any limit from a row or
  // group.
  if (e) text_px_[&o] = static_cast<float>(e->fitted_px) / ratio;
  if (!e) return;
  // Drawn 1:1 when the ladder step is within rounding, so small text stays crisp.
  const bool native = std::fabs(ratio - 1) < 0.03f;
  // Otherwise the texture is scaled back to output pixels. A text of 2.4 px is rasterised at 2, so
  // its ratio is 0.83 and it is stretched by 1.2.
  const float w = native ? e->w : e->w / ratio;
  const float h = native ? e->h : e->h / ratio;
  float x = t.align == Align::Left ? x0 : t.align == Align::Right ? x1 - w : (x0 + x1 - w) / 2;
  // The nominal block is centred; taller fallback ink overhangs it.
  const float scale = native ? 1 : 1 / ratio;
  // With a box from 100 to 140, a nominal height of 20 and a nominal top of 4, y is 110 - 4 = 106.
  // The nominal block then fills 110 to 130, the middle of the box.
  float y = (y0 + y1 - e->nominal_height * scale) / 2 - e->nominal_top * scale;
  Command cmd{e->texture, SDL_FRect{std::round(x), std::round(y), w, h}, t.color};
  cmd.content = e->serial;
  commands_.push_back(cmd);
}

// Draws the commands from up to but not including to, clipped to the canvas. The range lets
// update_base() draw the start of the list and execute() the rest.
void SdlRenderer::draw(std::size_t from, std::size_t to) {
  SDL_Rect clip{static_cast<int>(std::floor(box_.x)), static_cast<int>(std::floor(box_.y)),
                static_cast<int>(std::ceil(box_.w)), static_cast<int>(std::ceil(box_.h))};
  SDL_RenderSetClipRect(renderer_, &clip);
  for (std::size_t i = from; i < to; ++i) {
    const Command& c = commands_[i];
    // A layer over the whole canvas paints the bars just before itself, which keeps the stacking
    // order there. extend_to_edges() switches the clip off, so it has to be set again.
    if (covers(c, clip)) {
      extend_to_edges(c, clip);
      SDL_RenderSetClipRect(renderer_, &clip);
    }
    if (c.index_count > 0) {
      if (c.texture) {
        // The vertices already carry the colour. The texture is shared with other commands, whose
        // tint would otherwise still be set on it.
        SDL_SetTextureColorMod(c.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(c.texture, 255);
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
      }
      SDL_SetRenderDrawBlendMode(renderer_, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      check(SDL_RenderGeometry(renderer_, c.texture, vertices_.data() + c.first_vertex,
                               c.vertex_count, indices_.data() + c.first_index, c.index_count),
            "SDL_RenderGeometry");
    } else if (c.texture) {
      SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
      SDL_SetTextureAlphaMod(c.texture, c.color.a);
      SDL_SetTextureBlendMode(c.texture, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      check(SDL_RenderCopyF(renderer_, c.texture, nullptr, &c.dst), "SDL_RenderCopyF");
    } else {
      // Opaque fills skip blending: far cheaper on the software renderer.
      SDL_SetRenderDrawBlendMode(renderer_, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
      check(SDL_RenderFillRectF(renderer_, &c.dst), "SDL_RenderFillRectF");
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

// Allows one pixel on each side for rounding: with a clip from 100 to 900, a layer from 101 to 899
// still counts. Shapes made of triangles are left out, as rounded corners do not fill their
// rectangle.
bool SdlRenderer::covers(const Command& c, const SDL_Rect& clip) {
  return c.index_count == 0 && c.dst.x <= clip.x + 1 && c.dst.y <= clip.y + 1 &&
         c.dst.x + c.dst.w >= clip.x + clip.w - 1 && c.dst.y + c.dst.h >= clip.y + clip.h - 1;
}

void SdlRenderer::extend_to_edges(const Command& c, const SDL_Rect& clip) {
  // A layer over the whole canvas (the scene's background, an overlay fading in) reaches on
  // to the window's edges: its edge column (or row) stretched over the bar, so the bars
  // continue what the canvas shows at its sides instead of framing it in black.
  const int left = clip.x, right = out_w_ - (clip.x + clip.w);
  const int top = clip.y, bottom = out_h_ - (clip.y + clip.h);
  if (left <= 0 && right <= 0 && top <= 0 && bottom <= 0) return;
  SDL_RenderSetClipRect(renderer_, nullptr);
  int tw = 0, th = 0;
  if (c.texture) {
    SDL_QueryTexture(c.texture, nullptr, nullptr, &tw, &th);
    SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(c.texture, c.color.a);
    SDL_SetTextureBlendMode(c.texture, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
  }
  // Output pixels to texels of the command's texture.
  auto texel = [](float px, float from, float size, int texels) {
    // For an image of 200 texels drawn 400 pixels wide from x = 100, pixel 499 gives 399 / 400 *
    // 200 = 199.5, so texel 199. The clamp covers a layer that starts up to a pixel inside the
    // clip.
    const int t = static_cast<int>(std::floor((px - from) / size * static_cast<float>(texels)));
    return std::clamp(t, 0, std::max(texels - 1, 0));
  };
  auto strip = [&](SDL_FRect to, SDL_Rect from) {
    if (to.w <= 0 || to.h <= 0) return;
    if (!c.texture) {
      check(SDL_RenderFillRectF(renderer_, &to), "SDL_RenderFillRectF");
      return;
    }
    from.w = std::max(from.w, 1);
    from.h = std::max(from.h, 1);
    check(SDL_RenderCopyF(renderer_, c.texture, &from, &to), "SDL_RenderCopyF");
  };
  const float cy0 = static_cast<float>(clip.y), cy1 = static_cast<float>(clip.y + clip.h);
  const float cx0 = static_cast<float>(clip.x), cx1 = static_cast<float>(clip.x + clip.w);
  const int ty0 = texel(cy0, c.dst.y, c.dst.h, th), ty1 = texel(cy1 - 1, c.dst.y, c.dst.h, th);
  const int tx0 = texel(cx0, c.dst.x, c.dst.w, tw), tx1 = texel(cx1 - 1, c.dst.x, c.dst.w, tw);
  // The strips lie wholly outside the canvas, so a translucent layer is not blended twice
  // anywhere. Strips without width or height are skipped, and corners between two bars are not
  // painted.
  strip({0, cy0, cx0, cy1 - cy0}, {tx0, ty0, 1, ty1 - ty0 + 1});
  strip({cx1, cy0, static_cast<float>(right), cy1 - cy0}, {tx1, ty0, 1, ty1 - ty0 + 1});
  strip({cx0, 0, cx1 - cx0, cy0}, {tx0, ty0, tx1 - tx0 + 1, 1});
  strip({cx0, cy1, cx1 - cx0, static_cast<float>(bottom)}, {tx0, ty1, tx1 - tx0 + 1, 1});
}

// Black is what the bars show when no layer covers the whole canvas.
void SdlRenderer::clear() {
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  check(SDL_RenderClear(renderer_), "SDL_RenderClear");
}

// Compares the content serial as well as the pointer, because a new texture can get the address of
// a destroyed one and would otherwise pass for the old picture.
bool SdlRenderer::same_command(const Command& a, const Command& b) {
  return a.texture == b.texture && a.content == b.content && a.dst.x == b.dst.x &&
         a.dst.y == b.dst.y && a.dst.w == b.dst.w && a.dst.h == b.dst.h && a.color == b.color &&
         a.opaque == b.opaque && a.first_vertex == b.first_vertex &&
         a.vertex_count == b.vertex_count && a.first_index == b.first_index &&
         a.index_count == b.index_count;
}

// Keeps a texture with the start of the list that stays the same between frames. If the ninth of
// twelve commands changes, the first eight go into the base, and later frames draw only the other
// four until one of those eight changes.
void SdlRenderer::update_base() {
  // The base still holds the start of this frame's list: keep it.
  if (base_len_ > 0 && base_len_ <= commands_.size() &&
      std::equal(base_commands_.begin(), base_commands_.end(), commands_.begin(), same_command))
    return;
  // Reset before the early returns below, so that execute() draws the whole list whenever no new
  // base is finished.
  base_len_ = 0;
  base_commands_.clear();
  if (!drawn_) return;
  // The start that this frame shares with the last picture (shapes end it: their vertices
  // are not compared here).
  std::size_t p = 0;
  while (p < commands_.size() && p < shown_commands_.size() && commands_[p].index_count == 0 &&
         same_command(commands_[p], shown_commands_[p]))
    ++p;
  constexpr std::size_t kMinBase = 4;
  // Too short a start is not worth a texture, and a start that is the whole list leaves nothing to
  // draw on top of it.
  if (p < kMinBase || p == commands_.size()) return;
  if (base_ && (base_w_ != out_w_ || base_h_ != out_h_)) {
    SDL_DestroyTexture(base_);
    base_ = nullptr;
  }
  if (!base_ && SDL_RenderTargetSupported(renderer_)) {
    base_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, out_w_,
                              out_h_);
    base_w_ = out_w_;
    base_h_ = out_h_;
  }
  if (!base_ || SDL_SetRenderTarget(renderer_, base_) != 0) return;
  clear();
  draw(0, p);
  // The target must go back to the window or surface before execute() draws, or the frame would
  // end up in the base. Without blending, the copy simply replaces every pixel.
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetTextureBlendMode(base_, SDL_BLENDMODE_NONE);
  base_commands_.assign(commands_.begin(), commands_.begin() + static_cast<std::ptrdiff_t>(p));
  base_len_ = p;
}

// Leaves the command list as it is, so read_pixels() can call it again to repeat the last frame.
void SdlRenderer::execute() {
  std::size_t from = 0;
  if (base_len_ > 0 && base_) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    check(SDL_RenderCopy(renderer_, base_, nullptr, nullptr), "SDL_RenderCopy");
    from = base_len_;
  } else {
    clear();
  }
  draw(from, commands_.size());
}

// Expects the SDL convention that 0 means success. Every failure is counted, even when it is not
// logged.
void SdlRenderer::check(int result, const char* call) {
  if (result == 0) return;
  ++failed_calls_;
  // Once per kind of call: a fault that repeats every frame would flood the log.
  if (logged_failures_.insert(call).second)
    log(std::string("renderer: ") + call + " failed: " + SDL_GetError());
}

void SdlRenderer::trim_caches() {
  // Entries drawn this frame stay (the last frame must be redrawable for a screenshot), so
  // the bound is the larger of the capacity and one frame's distinct texts.
  while (text_lru_.size() > options_.text_cache_capacity && text_lru_.back().frame != frame_) {
    TextEntry& old = text_lru_.back();
    // The index entry goes first, because its key views the text that pop_back() destroys.
    text_index_.erase(old.key);
    SDL_DestroyTexture(old.texture);
    text_lru_.pop_back();
  }
  // Pre-scaled textures: over the budget, the least recently drawn go first (never one of
  // this frame); sizes not drawn for a while go anyway.
  if (scaled_bytes_ > options_.scaled_cache_bytes || frame_ % 64 == 0) {
    // Sorted copies of the keys, so erasing from the map does not disturb the loop.
    std::vector<std::pair<std::uint64_t, ScaledKey>> by_age;
    for (const auto& [key, e] : scaled_) by_age.emplace_back(e.frame, key);
    std::sort(by_age.begin(), by_age.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [frame, key] : by_age) {
      // An entry last drawn in frame 100 becomes stale in frame 701. Since the oldest come first,
      // the loop can stop at the first entry worth keeping.
      const bool stale = frame + 600 < frame_;
      if (frame == frame_ || (!stale && scaled_bytes_ <= options_.scaled_cache_bytes)) break;
      ScaledEntry& e = scaled_[key];
      scaled_bytes_ -= e.bytes;
      SDL_DestroyTexture(e.texture);
      scaled_.erase(key);
    }
    // Requests that were not repeated in the next frame would start over anyway, so dropping them
    // changes nothing.
    std::erase_if(scaled_asked_, [this](const auto& kv) { return kv.second + 1 < frame_; });
  }
  if (frame_ % 64 == 0) {
    for (auto it = sprites_.begin(); it != sprites_.end();) {
      // The cache holds only weak pointers and does not keep sprites alive; textures of freed
      // sprites are collected here every 64 frames.
      if (it->second.sprite.expired()) {
        SDL_DestroyTexture(it->second.texture);
        it = sprites_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

// Returns rows of RGBA bytes without padding, or an empty vector with a size of 0 by 0 if nothing
// was drawn yet or the read fails.
std::vector<std::uint8_t> SdlRenderer::read_pixels(int* width, int* height) {
  std::vector<std::uint8_t> pixels;
  *width = *height = 0;
  if (!renderer_ || !drawn_ || out_w_ <= 0 || out_h_ <= 0) return pixels;
  execute();  // the back buffer after a present is undefined: draw the last frame again
  pixels.resize(static_cast<std::size_t>(out_w_) * out_h_ * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), out_w_ * 4) !=
      0) {
    pixels.clear();
    return pixels;
  }
  *width = out_w_;
  *height = out_h_;
  return pixels;
}

bool SdlRenderer::screenshot(const std::filesystem::path& file) {
  int w = 0, h = 0;
  std::vector<std::uint8_t> pixels = read_pixels(&w, &h);
  if (pixels.empty()) return false;
  // The frame is opaque; read-back alpha of a window surface can be anything.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return write_png(file, w, h, pixels.data(), w * 4);
}

}  // namespace engine
