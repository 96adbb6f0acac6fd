// The ready-made designs: five nails painted at the left hand's nail positions.
#pragma once

#include <cairo.h>

#include "Canvas.h"
#include "Layout.h"

namespace glimmora::assetgen::readymade {

struct Design {
    int shape;
    Colour colour;
    int pattern;
};
Design design(int n);  // n = 2..14

struct Box {
    int width;
    int height;
};
// Size of "Ready_Match_%d.png", centred on layout::kLeftReadyMade and holding all five nails.
Box box();

// Moves a y-up design-space context into the nail space of finger f.
void placeNail(cairo_t* cr, const layout::FingerPlacement& f);

}  // namespace glimmora::assetgen::readymade
