// The outlines a crest can have, as Cairo paths fitted into a box of the user space.
#pragma once

#include <cairo.h>

#include "tools/art/crest_description.h"

namespace tools {

// Width over height of the outline's natural shape.
double outline_aspect(Outline o);

// Adds the outline, as a closed path, fitted to the box (x, y, w, h), to the current path.
void outline_path(cairo_t* cr, Outline o, double x, double y, double w, double h);

// The share of the box's height that holds the outline's full width: where a shield starts
// to narrow towards its base. Charges below it are kept nearer the middle.
double outline_straight_part(Outline o);

}  // namespace tools
