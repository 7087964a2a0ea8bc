/*
 * Encodes pixels straight into an open file and reports success only if the encoder, the writes
 * and the close all succeeded.
 */
#include "engine/png_writer.h"

#include <stb_image_write.h>

#include <cstdio>

namespace engine {

namespace {
struct Sink {
  std::FILE* file;
  bool failed = false;
};
void to_file(void* context, void* data, int size) {
  auto* sink = static_cast<Sink*>(context);
  auto n = static_cast<std::size_t>(size);
  // The callback returns nothing, so a short write is remembered in the sink.
  if (std::fwrite(data, 1, n, sink->file) != n) sink->failed = true;
}
}  // namespace

bool write_png(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba,
               int stride) {
  if (width <= 0 || height <= 0 || !rgba) return false;
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  Sink sink{f};
  bool ok = stbi_write_png_to_func(to_file, &sink, width, height, 4, rgba, stride) != 0;
  ok = !sink.failed && ok;
  // fclose comes first in the expression so that the file is closed even after a failure; its
  // result counts because buffered bytes may only be written now.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::filesystem::remove(file);
  return ok;
}

}  // namespace engine
