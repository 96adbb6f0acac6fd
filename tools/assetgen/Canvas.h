// Small cairo toolkit shared by every drawing: images, colours, shapes, gloss and text.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace glimmora::assetgen {

struct Colour {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;
};

Colour rgb(int r, int g, int b, double a = 1.0);
Colour mix(const Colour& a, const Colour& b, double t);
Colour lighter(const Colour& c, double t);  // towards white
Colour darker(const Colour& c, double t);   // towards black
Colour withAlpha(const Colour& c, double a);
void setColour(cairo_t* cr, const Colour& c);

// An ARGB32 cairo image, cleared to transparent.
class Image {
  public:
    Image(int width, int height);
    explicit Image(cairo_surface_t* adopted);
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image();

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_surface_t* surface() const { return surface_; }

  private:
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// A cairo context drawing on an image, destroyed with the pen.
class Pen {
  public:
    explicit Pen(const Image& image);
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;
    ~Pen();
    cairo_t* get() const { return cr_; }
    operator cairo_t*() const { return cr_; }

  private:
    cairo_t* cr_;
};

// Makes drawing in design units (y up) land on an image whose centre sits at (cx, cy).
void useDesignSpace(cairo_t* cr, const Image& image, double cx, double cy);

// Paths (they start a new sub-path and leave it on the context).
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void circle(cairo_t* cr, double cx, double cy, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turnDeg = 0);
void heart(cairo_t* cr, double cx, double cy, double size);  // size = width, point downwards (y down)
void flower(cairo_t* cr, double cx, double cy, double radius, int petals, double turnDeg = 0);
void sparklePath(cairo_t* cr, double cx, double cy, double r, double waist = 0.18);

// Fills the current path with a top-to-bottom gradient and keeps the path.
void fillVertical(cairo_t* cr, const Colour& top, const Colour& bottom, double y0, double y1);
// Fills the current path with a soft radial gradient and keeps the path.
void fillRadial(cairo_t* cr, const Colour& inner, const Colour& outer, double cx, double cy, double r);
// Strokes the current path and keeps it.
void outline(cairo_t* cr, const Colour& c, double width);
// Glossy candy fill: a vertical gradient of the base colour, a rim and a highlight band.
void candy(cairo_t* cr, const Colour& base, double x, double y, double w, double h, double radius);
// A soft white highlight ellipse.
void glint(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha);
// A four-pointed twinkle.
void twinkle(cairo_t* cr, double cx, double cy, double r, const Colour& c);
// A blurred-looking drop shadow of the current path (drawn by stacking strokes), keeps the path.
void softShadow(cairo_t* cr, double dx, double dy, double spread, double alpha);

// Text through one TTF file loaded with FreeType (no fontconfig).
bool loadFont(const std::string& path, std::string* error);
// Checks that a file is a font FreeType can open, without keeping it.
bool probeFont(const std::string& path, std::string* error);
void setFont(cairo_t* cr, double size);
struct TextStyle {
    double size = 24;
    Colour fill{1, 1, 1, 1};
    Colour fillBottom{1, 1, 1, 1};
    Colour stroke{0, 0, 0, 1};
    double strokeWidth = 0;
    double shadow = 0;  // offset of a soft dark shadow, 0 for none
};
// Draws text centred on (cx, cy) (pixel space, y down), shrunk to fit maxWidth when given.
void drawText(cairo_t* cr, std::string_view text, double cx, double cy, TextStyle style, double maxWidth = 0);
double textWidth(cairo_t* cr, std::string_view text, double size);

// Draws a whole image scaled into the box, keeping its aspect, centred.
void drawFitted(cairo_t* cr, const Image& image, double x, double y, double w, double h);

}  // namespace glimmora::assetgen
