// A tiny built-in stroke font (A-Z, 0-9) for monograms and icons, so the generators need no
// font files. Glyphs are centre lines on a 6-unit cap height; text_path() thickens them into
// fillable paths. Characters outside the set are skipped. Stateless and thread-safe.
#pragma once

#include <string>
#include <vector>

#include "tools/art/raster.h"

namespace tools {

// Centre lines of one glyph in font units (x from 0, y from 0 at the top to 6 at the baseline).
std::vector<std::vector<Pt>> glyph_lines(char c);
float glyph_advance(char c);  // width in font units, without spacing
bool has_glyph(char c);

struct TextBox {
  float cx, cy;          // centre of the text block in pixels
  float max_w, max_h;    // the text is scaled to fit inside
  float weight = 0.17f;  // stroke width as a fraction of the cap height
  float extra = 0;       // extra pixels of stroke width that do not change the layout (outlines)
};

// The text thickened into a path, centred in the box. `cap_height` receives the scale used.
Path text_path(const std::string& text, const TextBox& box, float* cap_height = nullptr);

}  // namespace tools
