// Nail shapes with their shines and thumbnails, patterns, and the ready-made designs.
#include <algorithm>
#include <cmath>

#include "Art.h"
#include "Layout.h"
#include "NailShape.h"
#include "Palette.h"
#include "ReadyMade.h"
#include "Widgets.h"

namespace glimmora::assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

Image drawBigNail(int shape) {
    Image img(nail::kWidth, nail::kHeight);
    Pen cr(img);
    nail::usePictureSpace(cr);
    nail::drawBare(cr, shape);
    return img;
}

Image drawShine(int shape) {
    Image img(nail::kWidth, nail::kHeight);
    Pen cr(img);
    nail::usePictureSpace(cr);
    nail::drawShine(cr, shape);
    return img;
}

// A nail standing in a thumbnail card, drawn by `paint` in nail space.
template <class Paint>
Image nailThumb(const Colour& accent, double scale, Paint&& paint) {
    Image img(widget::kThumb, widget::kThumb);
    Pen cr(img);
    widget::card(cr, widget::kThumb, widget::kThumb, accent);
    // Nail space has y towards the tip while cairo's y runs down, hence the negative y scale. Nail
    // height 200 falls on y = 40 at any scale: with 0.16 the root sits at 72, and 72 - 200 * 0.16
    // is 40.
    cairo_translate(cr, 40, 40 + 200 * scale);
    cairo_scale(cr, scale, -scale);
    paint(cr.get());
    return img;
}

Image drawShapeThumb(int shape) {
    return nailThumb(palette::kPink, 0.16, [&](cairo_t* cr) {
        // Shifts the shape so that its middle comes to height 190 whatever its length. A length of
        // 300 gives a shift of 40, so the nail spans 40 to 340.
        cairo_translate(cr, 0, (400 - nail::length(shape)) / 2 - 10);
        nail::drawPolished(cr, shape, rgb(255, 120, 180), 1);
    });
}

Image drawPattern(int pattern) {
    Image img(nail::kWidth, nail::kHeight);
    if (pattern == 1) return img;  // the plain start: nothing over the polish
    Pen cr(img);
    nail::usePictureSpace(cr);
    nail::drawPattern(cr, pattern);
    return img;
}

Image drawPatternThumb(int k) {
    return nailThumb(palette::kLilac, 0.16, [&](cairo_t* cr) {
        cairo_translate(cr, 0, 15);
        cairo_save(cr);
        cairo_new_path(cr);
        nail::path(cr, 3);
        // drawPattern does not clip, so the outline becomes the clip here and is preserved for the
        // fill as well. The restore lifts the clip again before the shine is drawn.
        cairo_clip_preserve(cr);
        setColour(cr, rgb(255, 150, 190));
        cairo_fill(cr);
        // Pattern 1 is blank, so thumbnail 1 shows pattern 2.
        nail::drawPattern(cr, k + 1);
        cairo_restore(cr);
        nail::drawShine(cr, 3);
    });
}

}  // namespace

namespace readymade {

// Design numbers start at 2 and repeat after the 13 rows: 2 is the first row, 14 the last and 15
// the first again. A number below 2 would index before the table.
Design design(int n) {
    const Design designs[] = {
        {3, palette::kPolish[3], 2},   {4, palette::kPolish[2], 4},   {2, palette::kPolish[11], 6},
        {6, palette::kPolish[14], 12}, {1, palette::kPolish[8], 10},  {5, palette::kPolish[10], 7},
        {7, palette::kPolish[12], 5},  {10, palette::kPolish[9], 11}, {3, palette::kPolish[5], 9},
        {4, palette::kPolish[4], 13},  {6, palette::kPolish[6], 8},   {1, palette::kPolish[7], 14},
        {9, palette::kPolish[3], 3},
    };
    return designs[(n - 2) % 13];
}

// Finds the farthest reach of the rotated and scaled nail boxes on either axis and doubles it, so
// that kLeftReadyMade stays at the centre. A reach of 250.3 becomes 2 * 251 + 4 = 506, with at
// least two pixels of margin a side. The rotation has to match placeNail, or nails get cut off.
Box box() {
    double dx = 0, dy = 0;
    for (const auto& f : layout::kLeftFingers) {
        const double a = f.nailRotation * kPi / 180;
        for (double x : {-nail::kWidth / 2.0, nail::kWidth / 2.0}) {
            for (double y : {0.0, static_cast<double>(nail::kHeight)}) {
                const double px = f.nail.x + (x * std::cos(a) + y * std::sin(a)) * f.nailScale;
                const double py = f.nail.y + (-x * std::sin(a) + y * std::cos(a)) * f.nailScale;
                dx = std::max(dx, std::abs(px - layout::kLeftReadyMade.x));
                dy = std::max(dy, std::abs(py - layout::kLeftReadyMade.y));
            }
        }
    }
    return {2 * static_cast<int>(std::ceil(dx)) + 4, 2 * static_cast<int>(std::ceil(dy)) + 4};
}

// Cairo applies the last call to the points first, so the nail is scaled, then turned about its
// root, then moved. The caller has to save and restore around it, or the placements add up.
void placeNail(cairo_t* cr, const layout::FingerPlacement& f) {
    cairo_translate(cr, f.nail.x, f.nail.y);
    cairo_rotate(cr, -f.nailRotation * kPi / 180);  // clockwise in a y-up space
    cairo_scale(cr, f.nailScale, f.nailScale);
}

}  // namespace readymade

namespace {

Image drawReadyMade(int n) {
    const readymade::Box b = readymade::box();
    Image img(b.width, b.height);
    Pen cr(img);
    useDesignSpace(cr, img, layout::kLeftReadyMade.x, layout::kLeftReadyMade.y);
    const readymade::Design d = readymade::design(n);
    for (const auto& f : layout::kLeftFingers) {
        cairo_save(cr);
        readymade::placeNail(cr, f);
        nail::drawPolished(cr, d.shape, d.colour, d.pattern);
        cairo_restore(cr);
    }
    return img;
}

Image drawReadyThumb(int n) {
    const readymade::Design d = readymade::design(n);
    Image img(widget::kThumb, widget::kThumb);
    Pen cr(img);
    widget::card(cr, widget::kThumb, widget::kThumb, palette::kGold);
    for (int i = -1; i <= 1; ++i) {
        cairo_save(cr);
        // Fans three nails with their roots at (23, 63), (40, 68) and (57, 63), the outer two
        // turned 0.3 radians outwards. The right one is drawn last and lies on top.
        cairo_translate(cr, 40 + i * 17, 68 - std::abs(i) * 5);
        cairo_rotate(cr, i * 0.3);
        cairo_scale(cr, 0.105, -0.105);
        nail::drawPolished(cr, d.shape, d.colour, d.pattern);
        cairo_restore(cr);
    }
    return img;
}

}  // namespace

void registerNails(Registry& r) {
    r.load("BigNail_%d.png", drawBigNail);
    r.load("Nail_Shining_%d.png", drawShine);
    r.load("Thumb_BigNail_%d.png", drawShapeThumb);
    r.load("Main_Pattern_%d.png", drawPattern);
    r.load("Main_Pattern_Thumb_%d.png", drawPatternThumb);
    r.load("Ready_Match_%d.png", drawReadyMade);
    r.load("thumb_ready_Pattern_%d.png", drawReadyThumb);
}

}  // namespace glimmora::assetgen
