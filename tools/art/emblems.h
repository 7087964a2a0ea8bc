// The crest emblems (charges): ball, star, tower, castle, crown, eagle, lion, anchor, ... each
// built from Cairo paths only (never glyphs, so no crest can spell a letter of its answer).
// An emblem is drawn in three passes through a Pen: the outline under it, the body, and the
// details on top, all in a box from -1 to 1 (y down) that the caller maps onto the crest.
#pragma once

#include <cairo.h>

#include "tools/art/colour.h"

namespace tools {

enum class Emblem {
  kBall,
  kStar,
  kTower,
  kCastle,
  kCrown,
  kEagle,
  kLion,
  kAnchor,
  kBolt,
  kFleur,
  kKey,
  kTree,
  kShip,
  kBull,
  kSun,
  kCrescent,
  kCog,
  kCross,
  kMountains,
  kFlame,
  kTrident,
  kCount
};

struct EmblemInk {
  Rgba outline, body, detail;
  double outline_width = 0.14;  // in emblem units, on each side
};

// Draws the emblem with the current transformation (the -1..1 box already mapped).
void draw_emblem(cairo_t* cr, Emblem e, const EmblemInk& ink);

}  // namespace tools
