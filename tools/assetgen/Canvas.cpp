/*
 * Wraps cairo surfaces and contexts in owning types and builds shapes, gradients, shadows and text
 * on top of them. Shape functions add to the context's current path; fill and outline helpers then
 * paint that path and keep it, so several can be stacked on one shape, from the lowest layer to
 * the highest. The composite helpers, such as the candy button and the text drawer, clear the path
 * when they finish. Text depends on one font held in file-wide state, which must be loaded before
 * anything is measured or drawn.
 */
#include "Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

namespace glimmora::assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
// Cairo takes radians. With y pointing down, growing angles turn clockwise on screen and -90
// degrees points up.
double rad(double deg) {
    return deg * kPi / 180.0;
}

// The cairo face draws through the FreeType face, which in turn belongs to the library, so all
// three stay alive together. A non-null gFontFace marks the font as loaded.
FT_Library gLibrary = nullptr;
FT_Face gFace = nullptr;
cairo_font_face_t* gFontFace = nullptr;
}  // namespace

// Channels run from 0 to 255 but alpha from 0 to 1. Nothing is clamped.
Colour rgb(int r, int g, int b, double a) {
    return {r / 255.0, g / 255.0, b / 255.0, a};
}

// t = 0 gives a and t = 1 gives b. Alpha is blended as well, which is why lighter and darker pass
// on the colour's own alpha as the target.
Colour mix(const Colour& a, const Colour& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Colour lighter(const Colour& c, double t) {
    return mix(c, {1, 1, 1, c.a}, t);
}
Colour darker(const Colour& c, double t) {
    return mix(c, {0, 0, 0, c.a}, t);
}
Colour withAlpha(const Colour& c, double a) {
    return {c.r, c.g, c.b, a};
}
void setColour(cairo_t* cr, const Colour& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

Image::Image(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      width_(width),
      height_(height) {
    // A new cairo image is zeroed already; clear explicitly so the bytes never depend on that.
    cairo_t* cr = cairo_create(surface_);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
}

// Takes over the caller's reference, which the destructor will release. The pixels are kept, and
// the surface must be an image surface for its size to be readable.
Image::Image(cairo_surface_t* adopted)
    : surface_(adopted),
      width_(cairo_image_surface_get_width(adopted)),
      height_(cairo_image_surface_get_height(adopted)) {}

Image::Image(Image&& other) noexcept
    : surface_(other.surface_), width_(other.width_), height_(other.height_) {
    // Leaves the source without a surface, so its destructor releases nothing. Its width and
    // height keep their old values.
    other.surface_ = nullptr;
}

Image& Image::operator=(Image&& other) noexcept {
    // Without this check a self-move would destroy the surface it is about to keep.
    if (this != &other) {
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = other.surface_;
        width_ = other.width_;
        height_ = other.height_;
        other.surface_ = nullptr;
    }
    return *this;
}

Image::~Image() {
    if (surface_) cairo_surface_destroy(surface_);
}

Pen::Pen(const Image& image) : cr_(cairo_create(image.surface())) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}
Pen::~Pen() {
    cairo_destroy(cr_);
}

// A design point (x, y) lands at (width/2 + x - cx, height/2 + cy - y). On a 100 by 60 image
// centred at (200, 300), the point (210, 310) lands at (60, 20). The flip also turns text upside
// down.
void useDesignSpace(cairo_t* cr, const Image& image, double cx, double cy) {
    cairo_translate(cr, image.width() / 2.0 - cx, image.height() / 2.0 + cy);
    cairo_scale(cr, 1, -1);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius larger than half a side would make the corners overlap. A 40 by 20 box with r = 15
    // gets 10, which makes a pill.
    r = std::min({r, w / 2, h / 2});
    // Keeps the first arc from being joined by a line to whatever point the path ended on. The
    // straight sides need no calls of their own, since each later arc is joined to the one before.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, rad(-90), 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, rad(90));
    cairo_arc(cr, x + r, y + h - r, r, rad(90), rad(180));
    cairo_arc(cr, x + r, y + r, r, rad(180), rad(270));
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_close_path(cr);
}

// Draws a unit circle under a scaled matrix. The matrix is restored before any stroke, so an
// outline keeps an even width. Both radii must be non-zero, because cairo rejects a zero scale.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turnDeg) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        // Corners alternate between the outer and inner radius, beginning straight up when turnDeg
        // is 0. Five points give ten corners, 36 degrees apart.
        const double a = rad(turnDeg - 90 + i * 180.0 / points);
        const double x = cx + r * std::cos(a);
        const double y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Starts at the bottom tip, goes up the left side to the notch and mirrors back down the right.
// With size 40, s is 20: the tip is 19 below cy, the notch 10 above it, and the sides reach 20
// either way.
void heart(cairo_t* cr, double cx, double cy, double size) {
    const double s = size / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.95);
    cairo_curve_to(cr, cx - s * 0.2, cy + s * 0.7, cx - s * 1.0, cy + s * 0.25, cx - s * 1.0, cy - s * 0.3);
    cairo_curve_to(cr, cx - s * 1.0, cy - s * 0.85, cx - s * 0.25, cy - s * 1.0, cx, cy - s * 0.5);
    cairo_curve_to(cr, cx + s * 0.25, cy - s * 1.0, cx + s * 1.0, cy - s * 0.85, cx + s * 1.0, cy - s * 0.3);
    cairo_curve_to(cr, cx + s * 1.0, cy + s * 0.25, cx + s * 0.2, cy + s * 0.7, cx, cy + s * 0.95);
    cairo_close_path(cr);
}

void flower(cairo_t* cr, double cx, double cy, double radius, int petals, double turnDeg) {
    cairo_new_sub_path(cr);
    const double step = 2 * kPi / petals;
    for (int i = 0; i < petals; ++i) {
        // Each petal is centred on its own direction and ends where the next begins, so the
        // outline has no gaps.
        const double a0 = rad(turnDeg) + i * step - step / 2;
        const double a1 = a0 + step;
        const double mid = (a0 + a1) / 2;
        const double inner = radius * 0.35;
        const double x0 = cx + inner * std::cos(a0), y0 = cy + inner * std::sin(a0);
        const double x1 = cx + inner * std::cos(a1), y1 = cy + inner * std::sin(a1);
        if (i == 0) cairo_move_to(cr, x0, y0);
        // The control points lie beyond the radius because a curve does not reach them. With five
        // petals the tips end at about 0.86 of the radius.
        cairo_curve_to(cr, cx + radius * 1.25 * std::cos(mid - step * 0.45),
                       cy + radius * 1.25 * std::sin(mid - step * 0.45),
                       cx + radius * 1.25 * std::cos(mid + step * 0.45),
                       cy + radius * 1.25 * std::sin(mid + step * 0.45), x1, y1);
    }
    cairo_close_path(cr);
}

// Both control points of a side coincide, pulling it in towards the centre; a smaller waist gives
// thinner arms. With r = 10 and waist 0.18, the middle of the upper right side lies 2.6 right of
// the centre and 2.6 above it.
void sparklePath(cairo_t* cr, double cx, double cy, double r, double waist) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - r);
    cairo_curve_to(cr, cx + r * waist, cy - r * waist, cx + r * waist, cy - r * waist, cx + r, cy);
    cairo_curve_to(cr, cx + r * waist, cy + r * waist, cx + r * waist, cy + r * waist, cx, cy + r);
    cairo_curve_to(cr, cx - r * waist, cy + r * waist, cx - r * waist, cy + r * waist, cx - r, cy);
    cairo_curve_to(cr, cx - r * waist, cy - r * waist, cx - r * waist, cy - r * waist, cx, cy - r);
    cairo_close_path(cr);
}

void fillVertical(cairo_t* cr, const Colour& top, const Colour& bottom, double y0, double y1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so ours can go.
    cairo_pattern_destroy(p);
}

void fillRadial(cairo_t* cr, const Colour& inner, const Colour& outer, double cx, double cy, double r) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void outline(cairo_t* cr, const Colour& c, double width) {
    setColour(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke_preserve(cr);
}

// Layers go down in order: shadow, body, rim, gloss. At h = 100 the shadow drops 5, the rim is 5
// wide and the gloss runs from 7 to 47 below the top. Below h = 40 the rim stays at 2.
void candy(cairo_t* cr, const Colour& base, double x, double y, double w, double h, double radius) {
    cairo_new_path(cr);
    roundedRect(cr, x, y, w, h, radius);
    softShadow(cr, 0, h * 0.05, 3, 0.25);
    fillVertical(cr, lighter(base, 0.35), darker(base, 0.15), y, y + h);
    outline(cr, darker(base, 0.45), std::max(2.0, h * 0.05));
    // The outline kept the body's path; left there, the gloss fill would cover the whole body too.
    cairo_new_path(cr);
    // Upper gloss band.
    cairo_save(cr);
    roundedRect(cr, x + w * 0.08, y + h * 0.07, w * 0.84, h * 0.4, radius * 0.8);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y + h * 0.07, 0, y + h * 0.47);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.65);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.05);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// Scaling a unit circle and its gradient together makes the fade follow the ellipse. Any path
// already on the context is lost.
void glint(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void twinkle(cairo_t* cr, double cx, double cy, double r, const Colour& c) {
    cairo_save(cr);
    glint(cr, cx, cy, r * 0.7, r * 0.7, 0.6 * c.a);
    cairo_new_path(cr);
    sparklePath(cr, cx, cy, r, 0.12);
    setColour(cr, c);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Strokes go from widest to narrowest, each at a quarter of alpha, so they pile up towards the
// edge. With spread 3 the widths are 6, 4.5, 3 and 1.5, reaching 3 outside the shape at most. Call
// it before filling the shape, which then covers the middle.
void softShadow(cairo_t* cr, double dx, double dy, double spread, double alpha) {
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_save(cr);
    cairo_translate(cr, dx, dy);
    cairo_new_path(cr);
    // Moving the matrix does not move a path already built, so the copy is added again under the
    // shifted matrix.
    cairo_append_path(cr, path);
    const int steps = 4;
    for (int i = steps; i >= 1; --i) {
        cairo_set_source_rgba(cr, 0.15, 0.05, 0.2, alpha / steps);
        cairo_set_line_width(cr, spread * 2.0 * i / steps);
        cairo_stroke_preserve(cr);
    }
    cairo_set_source_rgba(cr, 0.15, 0.05, 0.2, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
    // Cairo's save and restore leave the path out, so the original is put back by hand, now
    // unshifted.
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
}

// Uses a FreeType library of its own, leaving the loaded font untouched. error must not be null,
// as it is written on failure.
bool probeFont(const std::string& path, std::string* error) {
    if (!std::ifstream(path, std::ios::binary)) {
        *error = "cannot open font file " + path;
        return false;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    const bool ok = FT_Init_FreeType(&library) == 0 && FT_New_Face(library, path.c_str(), 0, &face) == 0;
    // The face goes first, because closing the library also frees the faces it still holds.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
    if (!ok) *error = "not a usable font file: " + path;
    return ok;
}

bool loadFont(const std::string& path, std::string* error) {
    // The first font loaded stays for the whole run; later calls succeed without looking at their
    // path.
    if (gFontFace) return true;
    std::ifstream probe(path, std::ios::binary);
    if (!probe) {
        *error = "cannot open font file " + path;
        return false;
    }
    if (FT_Init_FreeType(&gLibrary) != 0) {
        *error = "cannot start FreeType";
        return false;
    }
    if (FT_New_Face(gLibrary, path.c_str(), 0, &gFace) != 0) {
        *error = "not a usable font file: " + path;
        return false;
    }
    gFontFace = cairo_ft_font_face_create_for_ft_face(gFace, 0);
    return true;
}

// Hinting and metric rounding are off, so widths grow in proportion to size, which the shrinking
// in drawText relies on. Without a loaded font, cairo would fall back to its default face.
void setFont(cairo_t* cr, double size) {
    cairo_set_font_face(cr, gFontFace);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// Measures the advance, not the inked area, and leaves the font set on the context at this size.
double textWidth(cairo_t* cr, std::string_view text, double size) {
    const std::string s(text);
    setFont(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    return ext.x_advance;
}

void drawText(cairo_t* cr, std::string_view text, double cx, double cy, TextStyle style, double maxWidth) {
    const std::string s(text);
    cairo_save(cr);
    double size = style.size;
    if (maxWidth > 0) {
        const double w = textWidth(cr, s, size) + style.strokeWidth;
        // Text 190 wide with a stroke of 10 counts as 200, so a limit of 100 halves the size. The
        // stroke itself is not thinned, and text that already fits is never enlarged.
        if (w > maxWidth) size *= maxWidth / w;
    }
    setFont(cr, size);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    const double x = cx - ext.x_advance / 2;
    // The baseline comes from the font's metrics, not the letters, so strings of one size line up
    // whatever they contain. Ascent 20 and descent 5 put it 6.3 below cy.
    const double y = cy + (fe.ascent - fe.descent) / 2 - fe.ascent * 0.06;
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, s.c_str());
    if (style.shadow > 0) softShadow(cr, 0, style.shadow, style.strokeWidth * 0.5 + 1.5, 0.35);
    if (style.strokeWidth > 0) {
        setColour(cr, style.stroke);
        // Half of a stroke falls inside the letters and the fill covers it, so doubling leaves
        // strokeWidth visible outside.
        cairo_set_line_width(cr, style.strokeWidth * 2);
        cairo_stroke_preserve(cr);
    }
    // The gradient ends at the baseline; parts of letters below it take the bottom colour.
    fillVertical(cr, style.fill, style.fillBottom, y - fe.ascent * 0.8, y);
    cairo_new_path(cr);
    cairo_restore(cr);
}

void drawFitted(cairo_t* cr, const Image& image, double x, double y, double w, double h) {
    // The tighter side decides, and small images are enlarged too. A 200 by 100 image in a 100 by
    // 100 box is drawn 100 by 50, starting 25 down.
    const double s = std::min(w / image.width(), h / image.height());
    cairo_save(cr);
    cairo_translate(cr, x + (w - image.width() * s) / 2, y + (h - image.height() * s) / 2);
    cairo_scale(cr, s, s);
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    // The filter belongs to the source pattern, so it has to be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace glimmora::assetgen
