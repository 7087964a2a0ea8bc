#include "engine/sprite.h"

#include <png.h>

#include <atomic>
#include <climits>

namespace engine {
namespace {

constexpr int kMaxSide = 4096;
constexpr std::uint64_t kMaxPixelBytes = 64ull * 1024 * 1024;

std::uint64_t next_id() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

bool is_png(std::span<const std::uint8_t> b) {
  return b.size() >= 8 && png_sig_cmp(b.data(), 0, 8) == 0;
}

bool too_large(std::uint64_t w, std::uint64_t h) {
  return w > kMaxSide || h > kMaxSide || w * h * 4 > kMaxPixelBytes;
}

std::shared_ptr<Sprite> fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return nullptr;
}

// libpng's simplified reader: it keeps its own error handling (the longjmp stays inside
// libpng), reads every colour type, bit depth and interlacing into 8-bit RGBA, and lets the
// header be checked before any pixel memory exists.
struct PngImage {
  png_image image{};
  PngImage() { image.version = PNG_IMAGE_VERSION; }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
  std::string message() const { return image.message[0] ? image.message : "unknown error"; }
};

}  // namespace

std::shared_ptr<Sprite> Sprite::decode(std::span<const std::uint8_t> bytes, std::string name,
                                       std::string* error) {
  if (bytes.empty()) return fail(error, "empty image data");
  if (!is_png(bytes)) return fail(error, "not a PNG image");
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return fail(error, "image data too large");

  PngImage png;
  if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size()))
    return fail(error, "unreadable image: " + png.message());
  const std::uint64_t w = png.image.width, h = png.image.height;
  if (w == 0 || h == 0) return fail(error, "unreadable image: no pixels");
  if (too_large(w, h))
    return fail(error, "image too large: " + std::to_string(w) + "x" + std::to_string(h));

  png.image.format = PNG_FORMAT_RGBA;
  // 16-bit samples without colour-space information are taken as sRGB like 8-bit ones (the
  // library's default would take them as linear light and brighten them).
  png.image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(PNG_IMAGE_SIZE(png.image)));
  if (rgba.size() != w * h * 4) return fail(error, "unreadable image: unexpected layout");
  if (!png_image_finish_read(&png.image, nullptr, rgba.data(), 0, nullptr))
    return fail(error, "corrupt image: " + png.message());
  return from_rgba(static_cast<int>(w), static_cast<int>(h), std::move(rgba), std::move(name));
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
