/*
 * Draws fingernails in a space where (0, 0) is the root, y grows towards the tip and x = 0 is the
 * centre line. path() supplies the outline for a shape number and length() its matching height,
 * which the painting functions use to stretch gradients and highlights. drawPolished() lays down
 * colour, then drawPattern() under the nail's clip, then drawShine() on top; drawBare() paints an
 * unpolished nail. A caller working in picture pixels runs usePictureSpace() first, to move the
 * origin and flip y.
 */
#include "NailShape.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "Palette.h"
#include "Random.h"

namespace glimmora::assetgen::nail {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Pt {
    double x, y;
};
// The start point is not stored, so consecutive segments must join: each one begins where the one
// before it ended.
struct Seg {  // cubic from the previous point
    Pt c1, c2, p;
};

// Right half of a symmetric shape: segments from (kBedHalf, kCuticle) to the tip on x = 0.
void mirrored(cairo_t* cr, std::initializer_list<Seg> right) {
    // The last segment in the list must end at x = 0, because the left half starts from that same
    // point.
    const Pt start{kBedHalf, kCuticle};
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -start.x, start.y);
    // Root edge: a shallow curve through the anchor point (0, 0).
    cairo_curve_to(cr, -35, -8, 35, -8, start.x, start.y);
    std::vector<Seg> segs(right);
    for (const Seg& s : segs) cairo_curve_to(cr, s.c1.x, s.c1.y, s.c2.x, s.c2.y, s.p.x, s.p.y);
    // Left half: the same segments mirrored and walked backwards.
    for (std::size_t i = segs.size(); i-- > 0;) {
        // Walking a cubic backwards swaps its control points, and its end becomes the start of the
        // original. For the round tip, the curve from (107, 230) to (0, 337) returns with controls
        // (-59, 337) and (-107, 289) and ends at (-107, 230).
        const Pt end = i == 0 ? start : segs[i - 1].p;
        cairo_curve_to(cr, -segs[i].c2.x, segs[i].c2.y, -segs[i].c1.x, segs[i].c1.y, -end.x, end.y);
    }
    cairo_close_path(cr);
}

// A straight edge written as a cubic, with control points at one and two thirds, so mirrored() can
// treat edges and curves alike. From (92, 334) to (0, 334) the controls fall at x = 61.3 and 30.7.
// Point a must repeat the previous end point.
Seg line(Pt a, Pt b) {
    return {{a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3},
            {a.x + (b.x - a.x) * 2 / 3, a.y + (b.y - a.y) * 2 / 3},
            b};
}

}  // namespace

// Adds a closed outline to the current path without clearing or painting it; the drawing functions
// here call cairo_new_path first.
void path(cairo_t* cr, int shape) {
    const Pt s{kBedHalf, kCuticle};
    switch (shape) {
        case 1:  // round
            mirrored(cr, {line(s, {107, 230}), {{107, 289}, {59, 337}, {0, 337}}});
            break;
        case 2:  // square
            mirrored(cr,
                     {line(s, {108, 318}), {{108, 328}, {101, 334}, {92, 334}}, line({92, 334}, {0, 334})});
            break;
        case 3:  // oval
            mirrored(cr, {line(s, {106, 210}), {{106, 293}, {58, 362}, {0, 362}}});
            break;
        case 4:  // almond
            mirrored(cr, {line(s, {106, 200}), {{106, 300}, {38, 382}, {0, 386}}});
            break;
        case 5:  // stiletto
            mirrored(cr, {line(s, {106, 186}), {{104, 262}, {34, 336}, {0, 396}}});
            break;
        case 6:  // coffin
            mirrored(cr, {line(s, {107, 200}),
                          {{100, 282}, {72, 342}, {64, 366}},
                          {{61, 375}, {56, 378}, {48, 378}},
                          line({48, 378}, {0, 378})});
            break;
        case 7:  // squoval
            mirrored(cr,
                     {line(s, {107, 288}), {{107, 320}, {90, 342}, {60, 342}}, line({60, 342}, {0, 342})});
            break;
        case 8:  // short natural
            mirrored(cr, {line(s, {106, 190}), {{106, 232}, {58, 262}, {0, 262}}});
            break;
        case 9: {  // lipstick: one slanted edge, so it is drawn whole
            cairo_new_sub_path(cr);
            cairo_move_to(cr, -kBedHalf, kCuticle);
            cairo_curve_to(cr, -35, -8, 35, -8, kBedHalf, kCuticle);
            cairo_line_to(cr, 107, 280);
            cairo_curve_to(cr, 107, 292, 100, 300, 90, 302);
            // The slanted edge falls from 370 on the left to 302 on the right, so the two halves
            // differ and mirrored() cannot build it.
            cairo_line_to(cr, -84, 370);
            cairo_curve_to(cr, -98, 374, -107, 364, -107, 350);
            cairo_close_path(cr);
            break;
        }
        default:  // 10, flare
            mirrored(cr, {{{106, 150}, {114, 262}, {115, 342}},
                          {{115, 352}, {110, 357}, {100, 357}},
                          line({100, 357}, {0, 357})});
            break;
    }
}

double length(int shape) {
    // Indexed by shape number, with entry 0 as filler. For the mirrored shapes the value equals
    // the y of the tip in path(), so a changed outline needs its entry changed too.
    static const double lengths[] = {0, 337, 334, 362, 386, 396, 378, 342, 262, 372, 357};
    return lengths[shape < 1 || shape > 10 ? 1 : shape];
}

void usePictureSpace(cairo_t* cr) {
    // The order matters: the origin moves to the bottom centre first, then y is flipped. The nail
    // point (0, 100) lands on the pixel (kWidth / 2, kHeight - 100).
    cairo_translate(cr, kWidth / 2.0, kHeight);
    cairo_scale(cr, 1, -1);
}

void drawBare(cairo_t* cr, int shape) {
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr, shape);
    // The clip holds until the final restore, so the oversized shapes below may run past the nail
    // without showing.
    cairo_clip_preserve(cr);
    const double top = length(shape);
    fillVertical(cr, rgb(255, 214, 222), rgb(250, 186, 198), 0, top);
    cairo_new_path(cr);
    // Lighter free edge beyond the bed.
    cairo_move_to(cr, -130, kBedTop + 40);
    cairo_curve_to(cr, -60, kBedTop + 10, 60, kBedTop + 10, 130, kBedTop + 40);
    cairo_line_to(cr, 130, 420);
    cairo_line_to(cr, -130, 420);
    cairo_close_path(cr);
    fillVertical(cr, rgb(255, 236, 238), rgb(255, 246, 246), kBedTop, top);
    cairo_new_path(cr);
    // Half moon at the root.
    ellipse(cr, 0, 6, 70, 52);
    setColour(cr, rgb(255, 236, 240, 0.7));
    cairo_fill(cr);
    cairo_new_path(cr);
    path(cr, shape);
    // The clip is still active, so just the inner half of this stroke shows, about 3.5 units.
    outline(cr, rgb(214, 128, 150), 7);
    cairo_new_path(cr);
    cairo_restore(cr);
}

void drawShine(cairo_t* cr, int shape) {
    const double top = length(shape);
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr, shape);
    cairo_clip(cr);
    // Long curved highlight down the left side, and a thinner one on the right.
    for (int side = 0; side < 2; ++side) {
        // k mirrors and narrows the left highlight for the right side: x = -80 becomes 44, then 36
        // after the extra shift of 8. Heights follow the nail length, while x does not.
        const double k = side ? -0.55 : 1.0;
        cairo_new_path(cr);
        cairo_move_to(cr, -80 * k - (side ? 8 : 0), 40);
        cairo_curve_to(cr, -94 * k, 120, -88 * k, top * 0.6, -50 * k, top * 0.84);
        cairo_curve_to(cr, -56 * k, top * 0.6, -58 * k, 120, -44 * k, 46);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 30, 0, top * 0.85);
        const double a = side ? 0.45 : 0.85;
        // Opacity rises from nothing near the root to its peak at 35 percent of the way, then
        // fades to a fifth of the peak towards the tip.
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.0);
        cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 1, 1, a);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, a * 0.2);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // Small dot and a soft bloom near the tip.
    glint(cr, 40, top * 0.8, 20, 26, 0.55);
    cairo_new_path(cr);
    ellipse(cr, 44, top * 0.78, 9, 13);
    setColour(cr, rgb(255, 255, 255, 0.85));
    cairo_fill(cr);
    glint(cr, -10, 60, 80, 40, 0.12);
    // Rim: a dark outer line and a light inner line, so painted nails keep their edge.
    cairo_new_path(cr);
    path(cr, shape);
    outline(cr, rgb(120, 40, 80, 0.45), 6);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, 4);
    // The inner line is the same outline shrunk towards the centre: y = 337 becomes 4 + 0.96 *
    // 337, about 327.5.
    cairo_scale(cr, 0.93, 0.96);
    path(cr, shape);
    // The path survives the restore, but the scaling does not. Stroking afterwards keeps the line
    // an even 3 units wide instead of squashing it.
    cairo_restore(cr);
    outline(cr, rgb(255, 255, 255, 0.35), 3);
    cairo_new_path(cr);
    cairo_restore(cr);
}

void drawPolished(cairo_t* cr, int shape, const Colour& c, int pattern) {
    const double top = length(shape);
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr, shape);
    cairo_clip_preserve(cr);
    fillVertical(cr, darker(c, 0.12), lighter(c, 0.18), 0, top);
    cairo_new_path(cr);
    drawPattern(cr, pattern);
    // Drops the clip before the shine, which sets its own. Drawing the shine last keeps the
    // highlights and rim above the pattern.
    cairo_restore(cr);
    drawShine(cr, shape);
}

namespace {

void dots(cairo_t* cr, double r, double step, const Colour& c) {
    setColour(cr, c);
    // Rows continue to 420, beyond the longest nail at 396. Odd rows shift by half a step: with a
    // step of 56 they start at -102 instead of -130.
    for (int row = 0; row * step < 420; ++row) {
        for (double x = -130 + (row % 2) * step / 2; x < 130; x += step) {
            cairo_new_path(cr);
            circle(cr, x, row * step + 20, r);
            cairo_fill(cr);
        }
    }
}

// Hands drawOne a position, a scale factor and a turn in degrees. Positions can lie off the nail
// and marks can overlap; the caller's clip trims them.
void scatter(Random& rng, int count, auto&& drawOne) {
    for (int i = 0; i < count; ++i) {
        const double x = rng.range(-100, 100);
        const double y = rng.range(20, 380);
        drawOne(x, y, rng.range(0.7, 1.3), rng.range(-30, 30));
    }
}

}  // namespace

void drawPattern(cairo_t* cr, int pattern) {
    // The seed comes from the pattern number alone, so shape and polish colour do not affect it.
    // Pattern 5 gives 39612.
    Random rng(static_cast<std::uint64_t>(pattern) * 7919u + 17u);
    // Line cap, line width and colour set by a pattern are undone by the restore at the end. No
    // clip is set here, so the caller must set one.
    cairo_save(cr);
    cairo_new_path(cr);
    switch (pattern) {
        case 2:  // polka dots
            dots(cr, 14, 56, rgb(255, 255, 255, 0.9));
            break;
        case 3:  // diagonal stripes
            setColour(cr, rgb(255, 255, 255, 0.7));
            cairo_set_line_width(cr, 16);
            // Lines lean right by 400 over their height, so they must start far to the left to
            // cover the upper left. One stroke paints them together.
            for (double x = -500; x < 400; x += 52) {
                cairo_move_to(cr, x, 0);
                cairo_line_to(cr, x + 400, 400);
            }
            cairo_stroke(cr);
            break;
        case 4:  // french tip
            cairo_move_to(cr, -140, 420);
            cairo_line_to(cr, -140, 250);
            // The curve's middle is at y = 287.5 and its ends are at 250, whatever the nail's
            // length. The gold line below repeats the same numbers and must change with them.
            cairo_curve_to(cr, -60, 300, 60, 300, 140, 250);
            cairo_line_to(cr, 140, 420);
            cairo_close_path(cr);
            setColour(cr, rgb(255, 255, 255, 0.95));
            cairo_fill_preserve(cr);
            cairo_new_path(cr);
            cairo_move_to(cr, -140, 250);
            cairo_curve_to(cr, -60, 300, 60, 300, 140, 250);
            setColour(cr, rgb(255, 200, 90, 0.9));
            cairo_set_line_width(cr, 6);
            cairo_stroke(cr);
            break;
        case 5:  // hearts
            scatter(rng, 14, [&](double x, double y, double s, double) {
                cairo_new_path(cr);
                cairo_save(cr);
                cairo_translate(cr, x, y);
                // This flip cancels the one from usePictureSpace(), so the heart is drawn with y
                // pointing down, and restoring before the paint leaves the path intact.
                cairo_scale(cr, 1, -1);
                heart(cr, 0, 0, 38 * s);
                cairo_restore(cr);
                setColour(cr, rgb(230, 20, 90, 0.9));
                cairo_fill_preserve(cr);
                outline(cr, rgb(255, 255, 255, 0.9), 3);
            });
            break;
        case 6:  // stars
            scatter(rng, 14, [&](double x, double y, double s, double turn) {
                cairo_new_path(cr);
                star(cr, x, y, 22 * s, 9 * s, 5, turn);
                setColour(cr, rgb(255, 210, 60, 0.95));
                cairo_fill_preserve(cr);
                outline(cr, rgb(200, 120, 20, 0.8), 2);
            });
            break;
        case 7:  // leopard
            scatter(rng, 22, [&](double x, double y, double s, double turn) {
                cairo_save(cr);
                cairo_translate(cr, x, y);
                cairo_rotate(cr, turn * kPi / 180);
                cairo_new_path(cr);
                ellipse(cr, 0, 0, 16 * s, 12 * s);
                setColour(cr, rgb(150, 90, 40, 0.75));
                cairo_fill(cr);
                cairo_new_path(cr);
                cairo_arc(cr, 0, 0, 19 * s, 0.3, 2.6);
                // Without a new sub-path cairo would join the two arcs with a straight line. The
                // arcs stop short of each other, leaving two gaps in the ring.
                cairo_new_sub_path(cr);
                cairo_arc(cr, 0, 0, 19 * s, 3.4, 5.6);
                setColour(cr, rgb(30, 20, 20, 0.9));
                cairo_set_line_width(cr, 6 * s);
                cairo_stroke(cr);
                cairo_restore(cr);
            });
            break;
        case 8:  // checks
            setColour(cr, rgb(255, 255, 255, 0.75));
            for (int row = 0; row < 10; ++row) {
                for (int col = -3; col < 3; ++col) {
                    // Negative odd sums give -1 in C++, so comparing with 0 works on both sides of
                    // the centre: row 0, column -3 is skipped, while row 1, column -3 is filled.
                    if ((row + col) % 2 == 0) cairo_rectangle(cr, col * 44.0, row * 44.0, 44, 44);
                }
            }
            cairo_fill(cr);
            break;
        case 9:  // chevrons
            setColour(cr, rgb(255, 255, 255, 0.85));
            cairo_set_line_width(cr, 12);
            for (double y = 30; y < 420; y += 60) {
                cairo_move_to(cr, -140, y);
                // The division recovers the step index, whose parity picks up or down: the line
                // goes to (-120, y + 22), then (-80, y - 22), and ends at x = 120, past the widest
                // outline at 115.
                for (double x = -140; x < 140; x += 40)
                    cairo_line_to(cr, x + 20, y + ((int((x + 140) / 40) % 2) ? -22 : 22));
            }
            cairo_stroke(cr);
            break;
        case 10:  // daisies
            scatter(rng, 9, [&](double x, double y, double s, double turn) {
                cairo_new_path(cr);
                flower(cr, x, y, 26 * s, 6, turn);
                setColour(cr, rgb(255, 255, 255, 0.95));
                cairo_fill_preserve(cr);
                outline(cr, rgb(230, 180, 200, 0.9), 2);
                cairo_new_path(cr);
                circle(cr, x, y, 8 * s);
                setColour(cr, rgb(255, 200, 40));
                cairo_fill(cr);
            });
            break;
        case 11:  // waves
            cairo_set_line_width(cr, 10);
            for (int i = 0; i < 9; ++i) {
                const double y = 30 + i * 44;
                cairo_move_to(cr, -140, y);
                for (double x = -140; x < 140; x += 70) {
                    // Each 70-unit span leaves and returns to the base line, rising about 16.5 in
                    // the middle, so the row is a chain of humps.
                    cairo_curve_to(cr, x + 17, y + 22, x + 52, y + 22, x + 70, y);
                }
                setColour(cr, i % 2 ? rgb(255, 255, 255, 0.85) : rgb(60, 200, 220, 0.7));
                cairo_stroke(cr);
            }
            break;
        case 12:  // gold moon and glitter band
            cairo_move_to(cr, -140, -10);
            cairo_line_to(cr, 140, -10);
            cairo_line_to(cr, 140, 40);
            cairo_curve_to(cr, 60, 120, -60, 120, -140, 40);
            cairo_close_path(cr);
            setColour(cr, rgb(255, 215, 90, 0.95));
            cairo_fill(cr);
            for (int i = 0; i < 120; ++i) {
                const double x = rng.range(-120, 120);
                // The last term tilts the band: it covers 238 to 388 at x = -120 and 262 to 412 at
                // x = 120.
                const double y = 250 + rng.range(0, 150) + x * 0.1;
                cairo_new_path(cr);
                circle(cr, x, y, rng.range(2, 5));
                setColour(cr, i % 3 ? rgb(255, 220, 120, 0.95) : rgb(255, 255, 255, 0.95));
                cairo_fill(cr);
            }
            break;
        case 13:  // marble
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            for (int i = 0; i < 7; ++i) {
                double x = rng.range(-120, 120), y = rng.range(0, 60);
                cairo_new_path(cr);
                cairo_move_to(cr, x, y);
                for (int k = 0; k < 5; ++k) {
                    // Each step climbs at least 50, so a vein always moves towards the tip while
                    // wandering sideways. After five steps it ends between 250 and 610, and the
                    // clip cuts off the excess.
                    const double nx = x + rng.range(-60, 60), ny = y + rng.range(50, 110);
                    cairo_curve_to(cr, x + rng.range(-40, 40), y + 30, nx + rng.range(-40, 40), ny - 30, nx,
                                   ny);
                    x = nx;
                    y = ny;
                }
                setColour(cr, i % 2 ? rgb(255, 255, 255, 0.8) : rgb(120, 110, 130, 0.55));
                cairo_set_line_width(cr, rng.range(3, 9));
                cairo_stroke(cr);
            }
            break;
        case 14: {  // rainbow bands
            const Colour bands[] = {rgb(255, 120, 140), rgb(255, 190, 110), rgb(255, 240, 130),
                                    rgb(140, 230, 150), rgb(120, 200, 255), rgb(190, 150, 255)};
            // Twelve bands of 36 reach 432, enough for the longest nail, and the six colours
            // repeat once.
            for (int i = 0; i < 12; ++i) {
                cairo_new_path(cr);
                cairo_rectangle(cr, -140, i * 36.0, 280, 36);
                setColour(cr, withAlpha(bands[i % 6], 0.75));
                cairo_fill(cr);
            }
            break;
        }
        // Other numbers, 1 among them, add nothing, so the plain polish shows.
        default:
            break;
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

}  // namespace glimmora::assetgen::nail
