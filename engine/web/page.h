// What the game needs of the page around its canvas: the origin it was served from, the
// canvas's size in CSS pixels, resizes and rotations (the canvas follows the page, and the
// next frame is laid out and drawn anew), the page's own message for a fatal fault, and the
// mark of the first frame for the page's timing.
#pragma once

#include <string>
#include <utility>

namespace engine {
class App;
}

namespace engine::web {

std::string page_origin();  // "http://127.0.0.1:8080"
// The canvas's size in CSS pixels: the page's viewport (the page fills the screen).
std::pair<int, int> canvas_css_size();
// Starts following the page's size for this game: a resize or rotation resizes the window
// (SDL keeps the canvas at the device's pixel ratio) and redraws.
void attach_page(App& app);
// True once after the page changed size (the loop then runs a frame even when idle).
bool page_changed();
void show_fatal(const std::string& message);
void report_first_frame();

}  // namespace engine::web
