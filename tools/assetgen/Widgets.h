// Recurring interface pieces: thumbnail cards, round candy buttons, panels.
#pragma once

#include <cairo.h>

#include "Canvas.h"

namespace glimmora::assetgen::widget {

inline constexpr int kThumb = 80;  // thumbnail side; two rows of seven fit the strips

// A rounded white card with a coloured rim, filling the w x h picture.
void card(cairo_t* cr, double w, double h, const Colour& accent);
// A glossy round button.
void roundButton(cairo_t* cr, double cx, double cy, double r, const Colour& base);
// A rounded panel with a soft fill and a double rim.
void panel(cairo_t* cr, double x, double y, double w, double h, double radius, const Colour& fill,
           const Colour& rim);

}  // namespace glimmora::assetgen::widget
