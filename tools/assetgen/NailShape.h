// The ten nail outlines, in nail space: origin at the middle of the root edge, y towards the tip,
// one unit per pixel of "BigNail_%d.png". Every shape shares the lower part (the nail bed) so that
// the editor's finger picture frames any of them.
#pragma once

#include <cairo.h>

#include "Canvas.h"

namespace glimmora::assetgen::nail {

inline constexpr int kShapes = 10;
inline constexpr int kWidth = 240;       // picture width
inline constexpr int kHeight = 400;      // picture height
inline constexpr double kBedHalf = 105;  // half width of the shared nail bed
inline constexpr double kBedTop = 170;   // the bed is common to every shape up to here
inline constexpr double kCuticle = 24;   // rise of the root edge at the bed's sides

// Adds the outline of shape 1..10 to the path (nail space).
void path(cairo_t* cr, int shape);
// Height of the shape's tip above the root.
double length(int shape);

// Puts nail space onto a picture of kWidth x kHeight (root edge on the bottom row).
void usePictureSpace(cairo_t* cr);

// Bare natural nail: opaque inside the outline.
void drawBare(cairo_t* cr, int shape);
// Gloss and rim of the same outline, transparent elsewhere.
void drawShine(cairo_t* cr, int shape);
// A polished nail of colour c with pattern (1 = plain) and its gloss, used by ready-made art.
void drawPolished(cairo_t* cr, int shape, const Colour& c, int pattern);

// Pattern 2..14 drawn across the nail box (no clip); pattern 1 draws nothing.
void drawPattern(cairo_t* cr, int pattern);

}  // namespace glimmora::assetgen::nail
