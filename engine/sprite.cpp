#include "engine/sprite.h"

#include <string.h>  // before the memcpy wrapper below
#include <atomic>
#include <climits>
#include <cstring>

// stb_image compiled here, private to this file (static functions), with only the two
// formats the game accepts: no other decoder is reachable from downloaded bytes.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// stb copies zero bytes from or to a null pointer on some damaged PNGs (an empty first
// IDAT); harmless in practice but undefined, so its memcpy skips empty copies.
namespace {
inline void* stbi_copy(void* to, const void* from, std::size_t n) {
  return n == 0 ? to : std::memcpy(to, from, n);
}
}  // namespace
#define memcpy(to, from, n) stbi_copy(to, from, n)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop
#undef memcpy

namespace engine {
namespace {

constexpr int kMaxSide = 4096;
constexpr std::uint64_t kMaxPixelBytes = 64ull * 1024 * 1024;

std::uint64_t next_id() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

bool is_png(std::span<const std::uint8_t> b) {
  static constexpr std::uint8_t sig[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return b.size() >= sizeof sig && std::memcmp(b.data(), sig, sizeof sig) == 0;
}

bool is_jpeg(std::span<const std::uint8_t> b) {
  return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

// The stb_image shipped by the system (2.27) overruns its Huffman tables when a DHT
// segment declares more than 256 codes, and is not built for JPEGs with several frame
// headers. Walk the marker segments the way its parser does (same fill-byte, stray-byte,
// length and entropy-data rules; bytes past the end read as 0) and refuse such files
// before decoding. Where the walk and stb could differ, the walk looks at more bytes.
bool jpeg_segments_safe(std::span<const std::uint8_t> b) {
  const std::size_t n = b.size();
  auto at = [&](std::size_t i) -> std::uint8_t { return i < n ? b[i] : 0; };
  int frames = 0;
  std::size_t i = 2;  // after SOI
  while (i < n) {
    if (b[i] != 0xFF) {  // stb skips stray bytes between segments
      ++i;
      continue;
    }
    while (i < n && b[i] == 0xFF) ++i;
    if (i >= n) return true;
    std::uint8_t m = b[i++];
    if (m == 0xD9) return true;                                        // EOI
    if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD8)) continue;  // no length field
    std::size_t len = std::size_t{at(i)} << 8 | at(i + 1);
    if (len < 2) return true;  // stb refuses it
    std::size_t end = i + len;
    if ((m >= 0xC0 && m <= 0xC3) || (m >= 0xC5 && m <= 0xC7) || (m >= 0xC9 && m <= 0xCB) ||
        (m >= 0xCD && m <= 0xCF)) {
      if (++frames > 1) return false;
    }
    if (m == 0xC4) {  // DHT: one or more tables, each 1 + 16 count bytes + the codes
      std::size_t p = i + 2;
      while (p < end) {
        std::size_t codes = 0;
        for (std::size_t k = 1; k <= 16; ++k) codes += at(p + k);
        if (codes > 256) return false;
        p += 17 + codes;
      }
    }
    i = end;
    if (m == 0xDA) {  // entropy-coded data up to the next marker that is not RSTn
      while (i + 1 < n) {
        std::uint8_t next = b[i + 1];
        if (b[i] == 0xFF && next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7)) break;
        ++i;
      }
      if (i + 1 >= n) return true;
    }
  }
  return true;
}

// The size a PNG's IHDR chunk claims; stb's own header check folds "too large" into a
// generic failure, and the reason matters in the log.
bool png_claimed_size(std::span<const std::uint8_t> b, std::uint64_t& w, std::uint64_t& h) {
  if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return false;
  auto be32 = [&](std::size_t i) {
    return std::uint64_t{b[i]} << 24 | std::uint64_t{b[i + 1]} << 16 |
           std::uint64_t{b[i + 2]} << 8 | std::uint64_t{b[i + 3]};
  };
  w = be32(16);
  h = be32(20);
  return true;
}

bool too_large(std::uint64_t w, std::uint64_t h) {
  return w > kMaxSide || h > kMaxSide || w * h * 4 > kMaxPixelBytes;
}

std::string size_text(std::uint64_t w, std::uint64_t h) {
  return "image too large: " + std::to_string(w) + "x" + std::to_string(h);
}

std::shared_ptr<Sprite> fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return nullptr;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::decode(std::span<const std::uint8_t> bytes, std::string name,
                                       std::string* error) {
  if (bytes.empty()) return fail(error, "empty image data");
  if (!is_png(bytes) && !is_jpeg(bytes)) return fail(error, "not a PNG or JPEG image");
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return fail(error, "image data too large");
  auto len = static_cast<int>(bytes.size());

  // Read the header first so a huge image is refused before any pixel memory exists.
  std::uint64_t cw = 0, ch = 0;
  if (is_png(bytes) && png_claimed_size(bytes, cw, ch) && too_large(cw, ch))
    return fail(error, size_text(cw, ch));
  if (is_jpeg(bytes) && !jpeg_segments_safe(bytes))
    return fail(error, "corrupt image: malformed JPEG tables");
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &channels))
    return fail(error, std::string("unreadable image: ") + stbi_failure_reason());
  if (w <= 0 || h <= 0) return fail(error, "unreadable image: no pixels");
  if (too_large(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h)))
    return fail(error, size_text(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h)));

  int dw = 0, dh = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), len, &dw, &dh, &channels, 4);
  if (!pixels) return fail(error, std::string("corrupt image: ") + stbi_failure_reason());
  if (dw != w || dh != h) {
    stbi_image_free(pixels);
    return fail(error, "corrupt image: size changed while decoding");
  }
  std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  std::vector<std::uint8_t> rgba(pixels, pixels + n);
  stbi_image_free(pixels);
  return from_rgba(w, h, std::move(rgba), std::move(name));
}

std::shared_ptr<Sprite> Sprite::from_rgba(int width, int height, std::vector<std::uint8_t> rgba,
                                          std::string name) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return nullptr;
  auto sprite = std::make_shared<Sprite>();
  sprite->width = width;
  sprite->height = height;
  sprite->rgba = std::move(rgba);
  sprite->name = std::move(name);
  sprite->id = next_id();
  return sprite;
}

}  // namespace engine
