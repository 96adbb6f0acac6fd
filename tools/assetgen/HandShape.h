// The left hand's geometry in design units, built from the per-finger layout so that each finger
// runs through its ring position to its nail.
#pragma once

#include <array>
#include <vector>

#include <cairo.h>

#include "Layout.h"

namespace glimmora::assetgen::hand {

using layout::Vec2;

struct Finger {
    std::vector<Vec2> midline;  // centre line from inside the palm to the tip centre
    std::vector<double> half;   // half width at each midline point
    Vec2 knuckle;
    Vec2 tip;
    Vec2 direction;  // towards the tip at the nail
};

struct Shape {
    std::array<Finger, 5> fingers;
    std::vector<Vec2> palm;  // closed outline of palm and forearm
    Vec2 wrist;
    Vec2 axis;  // unit vector from the wrist towards the knuckles
};

// Picture size of "MainHand_%d.png"; its centre is layout::kLeftHand.
inline constexpr int kPictureWidth = 1100;
inline constexpr int kPictureHeight = 1150;

const Shape& leftHand();

// Angle in degrees, clockwise from up, of the hand's axis (wrist to knuckles).
double axisDegrees();

// Adds the outline of a finger or of the palm to the path (design space).
void fingerPath(cairo_t* cr, const Finger& finger);
void palmPath(cairo_t* cr);

}  // namespace glimmora::assetgen::hand
