/*
 * Paints the shared backings for editor art, each built from a shadow, a vertical shade, a rim and
 * a highlight, and each clearing the path and restoring the cairo state at the end.
 */
#include "Widgets.h"

#include "Palette.h"

namespace glimmora::assetgen::widget {

void card(cairo_t* cr, double w, double h, const Colour& accent) {
    cairo_save(cr);
    cairo_new_path(cr);
    // Leaves 4 pixels at the sides, 3 above and 5 below, the extra room at the bottom taking the
    // shadow's downward shift.
    roundedRect(cr, 4, 3, w - 8, h - 8, 14);
    softShadow(cr, 0, 2, 2, 0.25);
    fillVertical(cr, rgb(255, 255, 255), lighter(accent, 0.82), 3, h - 5);
    outline(cr, accent, 3);
    cairo_new_path(cr);
    roundedRect(cr, 8, 7, w - 16, h - 16, 10);
    outline(cr, rgb(255, 255, 255, 0.9), 1.5);
    cairo_new_path(cr);
    cairo_restore(cr);
}

void roundButton(cairo_t* cr, double cx, double cy, double r, const Colour& base) {
    cairo_save(cr);
    cairo_new_path(cr);
    circle(cr, cx, cy, r);
    // Shadow, rims and glint are all fractions of r, so the button keeps its look at every size.
    softShadow(cr, 0, r * 0.06, r * 0.05, 0.3);
    fillVertical(cr, lighter(base, 0.35), darker(base, 0.18), cy - r, cy + r);
    outline(cr, rgb(255, 255, 255), r * 0.1);
    cairo_new_path(cr);
    circle(cr, cx, cy, r * 1.0);
    outline(cr, darker(base, 0.5), r * 0.035);
    cairo_new_path(cr);
    glint(cr, cx - r * 0.25, cy - r * 0.5, r * 0.55, r * 0.3, 0.55);
    cairo_restore(cr);
}

void panel(cairo_t* cr, double x, double y, double w, double h, double radius, const Colour& fill,
           const Colour& rim) {
    cairo_save(cr);
    cairo_new_path(cr);
    roundedRect(cr, x, y, w, h, radius);
    softShadow(cr, 0, 3, 3, 0.25);
    fillVertical(cr, lighter(fill, 0.3), fill, y, y + h);
    outline(cr, rim, 5);
    cairo_new_path(cr);
    // Needs w and h above 12 and radius above 4 to stay positive.
    roundedRect(cr, x + 6, y + 6, w - 12, h - 12, radius - 4);
    outline(cr, rgb(255, 255, 255, 0.8), 2);
    cairo_new_path(cr);
    cairo_restore(cr);
}

}  // namespace glimmora::assetgen::widget
