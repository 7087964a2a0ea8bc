// The charges a crest can carry: the silhouettes of the game-icons set (CC BY 3.0, read from
// its Iconify JSON file at build time and drawn through librsvg), and a few plain figures
// drawn here with Cairo paths (a football, a star, a disc, ...). Every charge is drawn the same
// way: its body in one colour over an edge grown around it in another, fitted into a box with
// its own proportions kept. Silhouettes are paths only, never glyphs.
//
// Loading happens once; drawing is thread-safe (each call makes its own librsvg handle).
#pragma once

#include <cairo.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/art/colour.h"

namespace tools {

// The charges drawn here rather than taken from the icon set.
const std::vector<std::string>& own_charge_names();

struct ChargeInk {
  Rgba body, edge;
  double edge_width = 0.06;  // of the box's smaller side, on each side of the body's edge
};

class ChargeLibrary {
 public:
  // Reads the Iconify JSON file; an unreadable or malformed file leaves only the own charges
  // and makes ok() false with error() saying why.
  explicit ChargeLibrary(const std::string& icons_json);
  ~ChargeLibrary();
  ChargeLibrary(const ChargeLibrary&) = delete;
  ChargeLibrary& operator=(const ChargeLibrary&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  bool has(const std::string& name) const;
  size_t icon_count() const { return bodies_.size(); }

  // Draws the charge centred in the box (x, y, w, h) of the current user space, as large as
  // fits with its proportions kept, mirrored when `flip`.
  void draw(cairo_t* cr, const std::string& name, double x, double y, double w, double h,
            const ChargeInk& ink, bool flip) const;

 private:
  struct Box {
    double x, y, w, h;  // the silhouette's ink in the icon's own units
  };
  Box ink_box(const std::string& name) const;
  void draw_icon(cairo_t* cr, const std::string& name, double x, double y, double w, double h,
                 const ChargeInk& ink, bool flip) const;

  std::map<std::string, std::string> bodies_;  // name -> SVG body
  double icon_size_ = 512;
  std::string error_;
  mutable std::mutex mutex_;
  mutable std::map<std::string, Box> boxes_;
};

}  // namespace tools
