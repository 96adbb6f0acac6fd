// Faceted gems, pearls and metal, shared by rings, bracelets and the gem stickers.
#pragma once

#include <cairo.h>

#include "Canvas.h"

namespace glimmora::assetgen::jewel {

enum class Cut {
    Round,
    Heart,
    Square,
    Oval,
    Pear,
    Marquise,
    Star,
    Emerald,
    Triangle,
    Hexagon,
    Pearl,
    Cabochon
};

// A gem of about `size` pixels across, centred on (cx, cy), pixel space (y down).
void gem(cairo_t* cr, Cut cut, double cx, double cy, double size, const Colour& colour, double turnDeg = 0);

// Shiny metal fill of the current path (gold, silver or rose gold by colour), keeps the path.
void metal(cairo_t* cr, const Colour& tone, double y0, double y1);

inline const Colour kGoldTone{1.0, 0.78, 0.3, 1};
inline const Colour kSilverTone{0.82, 0.84, 0.9, 1};
inline const Colour kRoseTone{0.95, 0.62, 0.58, 1};

}  // namespace glimmora::assetgen::jewel
