// Drawing. Two back ends: the SDL2 window (sdl_renderer.h) and a null renderer for
// --headless runs and tests. A renderer draws one object tree per frame onto the 1440x2560
// design canvas, letterboxed into its output. A frame that would look exactly like the one
// on screen is not drawn at all; the game loop then waits instead of drawing the same
// picture again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/types.h"

namespace engine {

class Object;

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws every visible object under `roots`, in drawing order.
  virtual void render(const std::vector<Object*>& roots) = 0;
  // Writes the last frame as a PNG. False when there is nothing to write.
  virtual bool screenshot(const std::filesystem::path& file) = 0;
  // A window pixel to canvas units, or nothing outside the letterboxed canvas.
  virtual std::optional<Vec2> window_to_canvas(int x, int y) const = 0;
  virtual bool has_window() const = 0;
  // True when the last render() put a new picture on the output; false when its draw list
  // equalled the one presented before and nothing was drawn.
  virtual bool last_frame_presented() const { return true; }
  // Pictures put on the output so far.
  virtual std::uint64_t presented_frames() const { return 0; }
  // The next frame is drawn even if unchanged (the window was exposed or resized).
  virtual void invalidate() {}
};

class NullRenderer final : public Renderer {
 public:
  void render(const std::vector<Object*>&) override { ++frames_; }
  bool screenshot(const std::filesystem::path&) override { return false; }
  std::optional<Vec2> window_to_canvas(int, int) const override { return std::nullopt; }
  bool has_window() const override { return false; }
  long frames() const { return frames_; }

 private:
  long frames_ = 0;
};

}  // namespace engine
