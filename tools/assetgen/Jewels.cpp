/*
 * Paints cut stones, pearls and shaded metal onto a cairo context. gem() takes a unit-sized
 * outline for the cut, scales it to the wanted size and builds the stone in layers from back to
 * front: shadow, dark body, facets, flat top, rim and highlights. Pearls and cabochons leave early
 * by a smooth, unfaceted route. metal() stands apart: it shades whatever path the caller has
 * built.
 */
#include "Jewels.h"

#include <cmath>
#include <vector>

namespace glimmora::assetgen::jewel {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct P {
    double x, y;
};

// Outline of a cut as a polygon around (0, 0), radius about 1.
std::vector<P> outlineOf(Cut cut) {
    std::vector<P> pts;
    // Spaces n points evenly on an ellipse, the first at angle turn. With y pointing down, a turn
    // of -kPi / 2 puts the first point at the top, as the triangle needs.
    auto ring = [&](int n, double rx, double ry, double turn) {
        for (int i = 0; i < n; ++i) {
            const double a = turn + 2 * kPi * i / n;
            pts.push_back({rx * std::cos(a), ry * std::sin(a)});
        }
    };
    switch (cut) {
        case Cut::Round:
        case Cut::Pearl:
        case Cut::Cabochon:
            ring(16, 1, 1, 0);
            break;
        case Cut::Oval:
            ring(16, 0.78, 1, 0);
            break;
        case Cut::Square:
            // Radius 1.25 at 45 degrees puts the corners near (0.88, 0.88), so the flat sides stay
            // inside the unit circle while the corners reach past it.
            ring(4, 1.25, 1.25, kPi / 4);
            break;
        case Cut::Hexagon:
            ring(6, 1, 1, kPi / 6);
            break;
        case Cut::Triangle:
            ring(3, 1.15, 1.15, -kPi / 2);
            break;
        case Cut::Emerald:
            pts = {{-0.55, -0.95}, {0.55, -0.95}, {0.8, -0.7}, {0.8, 0.7},
                   {0.55, 0.95},   {-0.55, 0.95}, {-0.8, 0.7}, {-0.8, -0.7}};
            break;
        case Cut::Marquise:
            for (int i = 0; i < 16; ++i) {
                const double t = 2 * kPi * i / 16;
                // sin times its absolute value keeps the sign but makes x shrink faster than y
                // near the ends, so they come out pointed. The widest point is 0.55 * 1.2 = 0.66,
                // at i = 4.
                pts.push_back({0.55 * std::sin(t) * std::abs(std::sin(t)) * 1.2, -std::cos(t)});
            }
            break;
        case Cut::Pear:
            for (int i = 0; i < 16; ++i) {
                const double t = 2 * kPi * i / 16;
                const double r = 0.75 + 0.25 * std::cos(t);
                pts.push_back({r * 0.85 * std::sin(t) * (1 - 0.35 * std::cos(t)), -std::cos(t)});
            }
            break;
        case Cut::Heart:
            for (int i = 0; i < 20; ++i) {
                const double t = 2 * kPi * i / 20;
                const double x = 16 * std::pow(std::sin(t), 3);
                const double y =
                    13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
                // The curve has y pointing up, so it is negated. The notch (t = 0, y = 5) lands at
                // about -0.43 and the bottom tip (y = -17) at about 1.03.
                pts.push_back({x / 16.5, -y / 15.0 - 0.1});
            }
            break;
        case Cut::Star:
            for (int i = 0; i < 10; ++i) {
                const double a = -kPi / 2 + kPi * i / 5;
                const double r = i % 2 ? 0.48 : 1.1;
                pts.push_back({r * std::cos(a), r * std::sin(a)});
            }
            break;
    }
    return pts;
}

// Appends to the current path without clearing it, so callers start a new path first when they
// want the outline alone.
void polygon(cairo_t* cr, const std::vector<P>& pts, double s, double cx, double cy) {
    cairo_new_sub_path(cr);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const double x = cx + pts[i].x * s, y = cy + pts[i].y * s;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

}  // namespace

// The gradient runs from y0 to y1 in the caller's current space: with 0 and 100 the bright band
// sits at 30 and the darkest tone at 100. The tone's alpha is ignored, and the gradient stays set
// as the source on return.
void metal(cairo_t* cr, const Colour& tone, double y0, double y1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    const Colour hi = lighter(tone, 0.7), mid = tone, lo = darker(tone, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 0, mid.r, mid.g, mid.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.3, hi.r, hi.g, hi.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.55, mid.r, mid.g, mid.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, lo.r, lo.g, lo.b, 1);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void gem(cairo_t* cr, Cut cut, double cx, double cy, double size, const Colour& colour, double turnDeg) {
    const double s = size / 2;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Turning after the translate makes the stone spin about its own centre. The lighting below is
    // worked out in this turned space, so it turns with the stone.
    cairo_rotate(cr, turnDeg * kPi / 180);
    cairo_new_path(cr);
    const std::vector<P> pts = outlineOf(cut);
    if (cut == Cut::Pearl || cut == Cut::Cabochon) {
        polygon(cr, pts, s, 0, 0);
        cairo_new_path(cr);
        circle(cr, 0, 0, s);
        softShadow(cr, 0, s * 0.08, s * 0.08, 0.2);
        const Colour base = cut == Cut::Pearl ? Colour{0.98, 0.95, 0.96, 1} : colour;
        fillRadial(cr, lighter(base, 0.6), darker(base, cut == Cut::Pearl ? 0.18 : 0.35), -s * 0.3, -s * 0.35,
                   s * 1.5);
        outline(cr, darker(base, 0.45), std::max(1.0, s * 0.06));
        cairo_new_path(cr);
        glint(cr, -s * 0.3, -s * 0.35, s * 0.35, s * 0.25, 0.95);
        glint(cr, s * 0.35, s * 0.4, s * 0.25, s * 0.15, 0.35);
        cairo_restore(cr);
        return;
    }
    polygon(cr, pts, s, 0, 0);
    softShadow(cr, 0, s * 0.1, s * 0.08, 0.25);
    // This fill reuses the outline built before the shadow, so it depends on softShadow leaving
    // the path in place.
    setColour(cr, darker(colour, 0.3));
    cairo_fill(cr);
    // Crown facets between the outline and the table, lit from the upper left.
    const double table = 0.5;
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        const P a = pts[i], b = pts[(i + 1) % n];
        const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
        // 1 for an edge facing the upper left, 0 for one facing the lower right. The cosine makes
        // the wrap-around of atan2 harmless.
        const double light = 0.5 + 0.5 * std::cos(std::atan2(my, mx) - std::atan2(-1, -1));
        // The strip between an outer edge and its half-size copy is split into two triangles. The
        // second is dimmed to 0.85, so the pair reads as separate facets.
        for (int half = 0; half < 2; ++half) {
            cairo_new_path(cr);
            if (half == 0) {
                cairo_move_to(cr, a.x * s, a.y * s);
                cairo_line_to(cr, b.x * s, b.y * s);
                cairo_line_to(cr, a.x * s * table, a.y * s * table);
            } else {
                cairo_move_to(cr, b.x * s, b.y * s);
                cairo_line_to(cr, b.x * s * table, b.y * s * table);
                cairo_line_to(cr, a.x * s * table, a.y * s * table);
            }
            cairo_close_path(cr);
            const double t = light * (half ? 0.85 : 1.0);
            // 0.5 is the neutral point: t = 1 lightens by 0.6, t = 0 darkens by 0.45.
            setColour(cr, t > 0.5 ? lighter(colour, (t - 0.5) * 1.2) : darker(colour, (0.5 - t) * 0.9));
            cairo_fill_preserve(cr);
            setColour(cr, lighter(colour, 0.5));
            cairo_set_line_width(cr, std::max(0.5, s * 0.025));
            cairo_stroke(cr);
        }
    }
    // Table.
    cairo_new_path(cr);
    polygon(cr, pts, s * table, 0, 0);
    fillRadial(cr, lighter(colour, 0.55), colour, -s * 0.15, -s * 0.2, s * 0.7);
    outline(cr, lighter(colour, 0.65), std::max(0.6, s * 0.03));
    cairo_new_path(cr);
    polygon(cr, pts, s, 0, 0);
    outline(cr, darker(colour, 0.55), std::max(1.0, s * 0.06));
    cairo_new_path(cr);
    glint(cr, -s * 0.25, -s * 0.3, s * 0.3, s * 0.2, 0.9);
    cairo_restore(cr);
    // Drawn after the restore, so the sparkle stays at the upper right whatever turnDeg is.
    twinkle(cr, cx + s * 0.45, cy - s * 0.5, s * 0.35, {1, 1, 1, 0.95});
}

}  // namespace glimmora::assetgen::jewel
