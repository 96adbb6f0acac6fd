// The nail editor's tools: brushes, polish bottles, prints, colour chips, gems and polymer pieces.
#include <cmath>

#include "Art.h"
#include "Jewels.h"
#include "Layout.h"
#include "Palette.h"
#include "Random.h"
#include "Widgets.h"

namespace glimmora::assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Converts degrees to radians, which cairo's arc calls expect, so rad(180) gives kPi.
double rad(double d) {
    return d * kPi / 180;
}
// Indexes the polish table directly with no offset or range check, so n must be a valid index. A
// negative n would turn into a huge std::size_t.
const Colour& polish(int n) {
    return palette::kPolish[static_cast<std::size_t>(n)];
}

// Brushes are stamped along the finger's path; their size sets the dab spacing in the editor.
constexpr int kBrush = 48;

// A round dab of polish, solid to `core` of its radius at `coreAlpha`, fading out at the rim.
Image softDab(int n, double core, double coreAlpha) {
    // The gradient is centred in the 48-pixel square and ends at radius 23, which leaves one clear
    // pixel on each side. Past the last stop cairo repeats that stop's colour, here with zero
    // alpha, so painting the whole surface still leaves the corners transparent.
    Image img(kBrush, kBrush);
    Pen cr(img);
    const Colour c = polish(n);
    cairo_pattern_t* p = cairo_pattern_create_radial(24, 24, 0, 24, 24, 23);
    // Alpha is 1 at the very centre and reaches coreAlpha only at the core stop. With core 0.45
    // and coreAlpha 0.8 it eases from 1 to 0.8 over the first 10.35 pixels, then falls to 0 at
    // radius 23. The last stop repeats the polish colour, so only the alpha changes towards the
    // rim.
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 1);
    cairo_pattern_add_color_stop_rgba(p, core, c.r, c.g, c.b, coreAlpha);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    // cairo_set_source takes its own reference to the pattern, so this drops only the one that
    // came from creating it. Without it each dab would leak a gradient.
    cairo_pattern_destroy(p);
    return img;
}

Image drawSimpleBrush(int n) {
    return softDab(n, 0.6, 1);
}
Image drawOpacityBrush(int n) {
    return softDab(n, 0.45, 0.8);
}

Image drawGlitterBrush(int n) {
    Image img(kBrush, kBrush);
    Pen cr(img);
    // The seed depends on n alone, so each polish gets its own scatter: n = 1 seeds with 980 and n
    // = 2 with 1957. Adding or reordering draws from rng below moves the specks that follow.
    Random rng(static_cast<std::uint64_t>(n) * 977u + 3u);
    const Colour c = polish(n);
    for (int i = 0; i < 16; ++i) {
        // The square root spreads the specks evenly over the disc's area; a plain uniform distance
        // would crowd them at the centre. A distance of at most 18 plus half the largest speck,
        // 2.1, reaches 44.1 from the origin, still inside the 48-pixel image.
        const double a = rng.range(0, 2 * kPi), d = std::sqrt(rng.unit()) * 18;
        const double x = 24 + d * std::cos(a), y = 24 + d * std::sin(a);
        // Cycles through light, plain and dark by index rather than by chance, so the mix is
        // fixed: of 16 specks, 6 are lighter, 5 plain and 5 darker.
        const Colour speck = i % 3 == 0 ? lighter(c, 0.55) : (i % 3 == 1 ? c : darker(c, 0.2));
        cairo_new_path(cr);
        const double s = rng.range(2.2, 4.2);
        cairo_rectangle(cr, x - s / 2, y - s / 2, s, s);
        setColour(cr, speck);
        cairo_fill(cr);
    }
    twinkle(cr, 18, 16, 7, {1, 1, 1, 0.95});
    twinkle(cr, 32, 31, 5, {1, 1, 1, 0.9});
    return img;
}

// Polish bottles shown above the thumbnail card (they stick out of its top).
constexpr int kBottleW = 60;
// bottle() draws at fixed coordinates made for this 60 by 90 canvas, with its cap starting at y =
// 4 and its body ending at y = 86. Changing either size means reworking those numbers too.
constexpr int kBottleH = 90;

// Paints from the top down so that each part covers the end of the one before: cap 4 to 38, neck
// 36 to 44, body 43 to 86. The small overlaps keep gaps from showing. alpha affects only the
// polish inside the glass, and seed matters only when glitter is true.
void bottle(cairo_t* cr, const Colour& c, double alpha, bool glitter, int seed) {
    // Cap.
    cairo_new_path(cr);
    roundedRect(cr, 21, 4, 18, 34, 5);
    fillVertical(cr, rgb(70, 60, 80), rgb(20, 15, 25), 4, 38);
    outline(cr, rgb(10, 5, 15), 2);
    cairo_new_path(cr);
    roundedRect(cr, 24, 7, 4, 26, 2);
    setColour(cr, rgb(255, 255, 255, 0.35));
    cairo_fill(cr);
    // Neck and glass body.
    cairo_new_path(cr);
    roundedRect(cr, 18, 36, 24, 8, 2);
    jewel::metal(cr, jewel::kGoldTone, 36, 44);
    outline(cr, darker(jewel::kGoldTone, 0.5), 1.5);
    cairo_new_path(cr);
    roundedRect(cr, 7, 43, 46, 43, 14);
    softShadow(cr, 0, 2, 2, 0.25);
    // A milky white layer goes under the polish so that a translucent colour reads as liquid in
    // glass. At alpha 1 the polish hides it; at 0.45 much of it shows through. The preserving fill
    // keeps the body path for the polish fill that follows.
    setColour(cr, rgb(255, 255, 255, 0.55));
    cairo_fill_preserve(cr);
    fillVertical(cr, withAlpha(lighter(c, 0.2), alpha), withAlpha(darker(c, 0.15), alpha), 43, 86);
    if (glitter) {
        cairo_save(cr);
        // Keeps the dots inside the rounded body. A dot centred at (9, 45) is within the random
        // range but lies about 17 from the corner's arc centre at (21, 57), beyond its radius of
        // 14, so the clip cuts it there.
        cairo_clip_preserve(cr);
        Random rng(static_cast<std::uint64_t>(seed));
        for (int i = 0; i < 40; ++i) {
            cairo_new_path(cr);
            circle(cr, rng.range(9, 51), rng.range(45, 85), rng.range(0.8, 2));
            setColour(cr, i % 2 ? lighter(c, 0.7) : rgb(255, 255, 255, 0.95));
            cairo_fill(cr);
        }
        // Restoring lifts the clip but does not bring back the body path, because cairo keeps the
        // current path outside its saved state and the dots have replaced it. The body is
        // therefore traced again for the outline below, with the same numbers as before.
        cairo_restore(cr);
        cairo_new_path(cr);
        roundedRect(cr, 7, 43, 46, 43, 14);
    }
    // Drawn after the glitter so that the dark rim covers the edges of dots cut by the clip.
    outline(cr, darker(c, 0.5), 2);
    cairo_new_path(cr);
    roundedRect(cr, 12, 48, 7, 32, 3.5);
    setColour(cr, rgb(255, 255, 255, 0.55));
    cairo_fill(cr);
    glint(cr, 40, 52, 6, 4, 0.8);
}

// Full alpha makes the polish opaque. With glitter off, the seed passed here has no effect.
Image drawPolishThumb(int n) {
    Image img(kBottleW, kBottleH);
    Pen cr(img);
    bottle(cr, polish(n), 1.0, false, n);
    return img;
}

// Uses the same bottle at alpha 0.45, so the white glass layer lightens the polish and makes it
// look like jelly.
Image drawSheerThumb(int n) {
    Image img(kBottleW, kBottleH);
    Pen cr(img);
    bottle(cr, polish(n), 0.45, false, n);
    // Bubbles in the jelly.
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        // Bubbles grow to the right while the middle one sits lower: (26, 62) with radius 2.5,
        // (34, 72) with 3.5 and (42, 62) with 4.5. All three stay inside the bottle body.
        circle(cr, 26 + i * 8, 62 + (i % 2) * 10, 2.5 + i);
        outline(cr, rgb(255, 255, 255, 0.8), 1.2);
    }
    return img;
}

Image drawGlitterThumb(int n) {
    Image img(kBottleW, kBottleH);
    Pen cr(img);
    // The polish is half clear, but the glitter is painted over it at its own strength, so it does
    // not fade with the 0.55.
    bottle(cr, polish(n), 0.55, true, n * 13);
    twinkle(cr, 46, 46, 8, {1, 1, 1, 1});
    return img;
}

// There is a single blank card, so the number is ignored. The parameter keeps the same shape as
// the other draw functions given to the registry.
Image drawThumbBlank(int) {
    Image img(widget::kThumb, widget::kThumb);
    Pen cr(img);
    widget::card(cr, widget::kThumb, widget::kThumb, palette::kRose);
    return img;
}

// Prints: one-colour shapes, white so that the editor's tint gives them their colour.
constexpr int kPrint = 90;

// Only builds a path in a 90 by 90 space; filling and shading are left to printArt. That function
// fills by the even-odd rule, so an area covered by two subpaths stays empty. Keep this in mind
// when adding shapes made of overlapping parts.
void printShape(cairo_t* cr, int n) {
    cairo_new_path(cr);
    // Numbers without a case of their own fall to the default, so 1 would draw the cherries just
    // as 14 does.
    switch (n) {
        case 2:
            star(cr, 45, 47, 40, 17, 5);
            break;
        case 3:
            heart(cr, 45, 46, 76);
            break;
        case 4:
            flower(cr, 45, 45, 33, 5);
            break;
        case 5:
            // Two circles in one path make a ring: under the even-odd rule the inner one becomes a
            // hole, leaving a band 16 wide.
            circle(cr, 45, 45, 36);
            circle(cr, 45, 45, 20);
            break;
        case 6:  // butterfly
            ellipse(cr, 27, 32, 20, 22);
            ellipse(cr, 63, 32, 20, 22);
            ellipse(cr, 31, 62, 14, 16);
            ellipse(cr, 59, 62, 14, 16);
            ellipse(cr, 45, 47, 5, 26);
            break;
        case 7:  // moon
            // The outer arc runs from 50 to 310 degrees by way of the left side. The second arc,
            // from a smaller circle shifted right and up, runs backwards from 290 to 80 degrees
            // and carves the hollow. Cairo joins the arc ends with short lines, which form the
            // blunt tips of the crescent.
            cairo_arc(cr, 45, 45, 38, rad(50), rad(310));
            cairo_arc_negative(cr, 60, 38, 30, rad(290), rad(80));
            cairo_close_path(cr);
            break;
        case 8:  // bow
            // Both loops are one closed path that leaves the centre (45, 45), passes round the
            // left side and then the right, and comes back to the centre after each.
            cairo_move_to(cr, 45, 45);
            cairo_curve_to(cr, 30, 15, 4, 20, 8, 45);
            cairo_curve_to(cr, 4, 70, 30, 75, 45, 45);
            cairo_curve_to(cr, 60, 75, 86, 70, 82, 45);
            cairo_curve_to(cr, 86, 20, 60, 15, 45, 45);
            cairo_close_path(cr);
            circle(cr, 45, 45, 9);
            break;
        case 9:  // leaf
            cairo_move_to(cr, 12, 80);
            cairo_curve_to(cr, 10, 30, 40, 8, 82, 8);
            cairo_curve_to(cr, 82, 50, 60, 80, 12, 80);
            cairo_close_path(cr);
            break;
        case 10:  // lightning
            cairo_move_to(cr, 52, 4);
            cairo_line_to(cr, 18, 52);
            cairo_line_to(cr, 42, 52);
            cairo_line_to(cr, 34, 86);
            cairo_line_to(cr, 72, 34);
            cairo_line_to(cr, 48, 34);
            cairo_close_path(cr);
            break;
        case 11:  // music note
            ellipse(cr, 30, 70, 15, 11);
            cairo_rectangle(cr, 39, 12, 7, 58);
            // Begins a new subpath for the flag at the stem's top right corner; the rectangle
            // before it is already closed.
            cairo_move_to(cr, 46, 12);
            cairo_curve_to(cr, 66, 20, 76, 34, 68, 50);
            cairo_curve_to(cr, 66, 36, 58, 30, 46, 28);
            cairo_close_path(cr);
            break;
        case 12:  // crown
            cairo_move_to(cr, 10, 76);
            cairo_line_to(cr, 6, 24);
            cairo_line_to(cr, 28, 46);
            cairo_line_to(cr, 45, 12);
            cairo_line_to(cr, 62, 46);
            cairo_line_to(cr, 84, 24);
            cairo_line_to(cr, 80, 76);
            cairo_close_path(cr);
            break;
        case 13:  // paw
            ellipse(cr, 45, 60, 22, 18);
            ellipse(cr, 19, 36, 10, 12);
            ellipse(cr, 35, 20, 10, 12);
            ellipse(cr, 55, 20, 10, 12);
            ellipse(cr, 71, 36, 10, 12);
            break;
        default:  // 14: cherries
            circle(cr, 28, 64, 17);
            circle(cr, 62, 64, 17);
            // Each stem is a thin closed shape rather than a stroked line, because printArt fills
            // the path. Both stems meet near the top at (56, 8).
            cairo_move_to(cr, 28, 50);
            cairo_curve_to(cr, 34, 30, 44, 16, 56, 8);
            cairo_line_to(cr, 60, 12);
            cairo_curve_to(cr, 50, 20, 40, 32, 32, 50);
            cairo_close_path(cr);
            cairo_move_to(cr, 62, 50);
            cairo_curve_to(cr, 60, 34, 58, 20, 56, 8);
            cairo_line_to(cr, 60, 8);
            cairo_curve_to(cr, 64, 20, 66, 34, 66, 50);
            cairo_close_path(cr);
            break;
    }
}

// Fills the shape with a soft vertical shade and then darkens its inner edge. The same routine
// serves the white print and the plum thumbnail, so the two keep the same shape.
void printArt(cairo_t* cr, int n, const Colour& c) {
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    printShape(cr, n);
    fillVertical(cr, c, darker(c, 0.12), 0, 90);
    cairo_save(cr);
    // With the clip set to the shape itself, only the inner half of the 5-wide outline shows,
    // about 2.5 units. The silhouette does not grow, and holes such as the ring's stay open.
    cairo_clip_preserve(cr);
    outline(cr, darker(c, 0.22), 5);
    cairo_restore(cr);
    cairo_new_path(cr);
    // The even-odd rule was set before cairo_save, so the restore above does not undo it. Going
    // back to cairo's default here keeps it from affecting later fills on the same context.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

Image drawPrint(int n) {
    Image img(kPrint, kPrint);
    Pen cr(img);
    printArt(cr, n, rgb(255, 255, 255));
    return img;
}

Image drawPrintThumb(int n) {
    Image img(widget::kThumb, widget::kThumb);
    Pen cr(img);
    widget::card(cr, widget::kThumb, widget::kThumb, palette::kPink);
    // The translation comes before the scale so that the offset is in thumbnail pixels. The
    // 90-unit print shrinks to 54 and covers x 13 to 67 and y 12 to 66. In the reverse order the
    // offset would shrink to 7.8 and 7.2.
    cairo_translate(cr, 13, 12);
    cairo_scale(cr, 0.6, 0.6);
    printArt(cr, n, palette::kPlum);
    return img;
}

Image drawColourThumb(int k) {
    // Thumbnail numbers run one behind the table: k = 0 reads entry 1, so entry 0 gets no swatch
    // from a k of zero or more. The largest k must stay below the table's length minus one.
    const layout::Rgb8 t = layout::kPrintColours[static_cast<std::size_t>(k + 1)];
    const Colour c = rgb(t.r, t.g, t.b);
    Image img(widget::kThumb, widget::kThumb);
    Pen cr(img);
    widget::card(cr, widget::kThumb, widget::kThumb, lighter(c, 0.3));
    // A glossy drop of the tint.
    cairo_new_path(cr);
    // The drop is mirrored about x = 40, with its tip at y = 12 and its foot at y = 70. The
    // gradient below uses the same two heights, so it spans the whole drop.
    cairo_move_to(cr, 40, 12);
    cairo_curve_to(cr, 52, 30, 62, 40, 62, 50);
    cairo_curve_to(cr, 62, 63, 52, 70, 40, 70);
    cairo_curve_to(cr, 28, 70, 18, 63, 18, 50);
    cairo_curve_to(cr, 18, 40, 28, 30, 40, 12);
    cairo_close_path(cr);
    fillVertical(cr, lighter(c, 0.25), darker(c, 0.1), 12, 70);
    outline(cr, darker(c, 0.45), 2);
    cairo_new_path(cr);
    glint(cr, 32, 48, 6, 9, 0.85);
    return img;
}

Image drawColourBack(int) {
    Image img(widget::kThumb, widget::kThumb);
    Pen cr(img);
    widget::card(cr, widget::kThumb, widget::kThumb, palette::kLilac);
    cairo_new_path(cr);
    // Sweeps 270 degrees clockwise on screen, from the upper left round to the lower left. The
    // triangle that follows sits over the start of this arc and turns it into a return arrow.
    cairo_arc(cr, 42, 40, 17, rad(-150), rad(120));
    setColour(cr, palette::kPlum);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 14, 28);
    cairo_line_to(cr, 32, 22);
    cairo_line_to(cr, 30, 40);
    cairo_close_path(cr);
    // Uses the plum source still set from the stroke above, so the arrowhead and the arc share one
    // colour.
    cairo_fill(cr);
    drawText(cr, "Back", 40, 66, {.size = 14, .fill = palette::kPlum, .fillBottom = palette::kPlum});
    return img;
}

// Gem stickers, 80 pixels across at scale 1.
constexpr int kClip = 80;

// Picks a cut and a colour by position in two parallel lists of 14, so n must be 1 to 14. For
// example, n = 2 takes index 1 and gives a pink heart. Extend both lists together. Heart, Round
// and Star each appear twice and differ there by colour.
void diamondArt(cairo_t* cr, int n, double cx, double cy, double size) {
    using jewel::Cut;
    const Cut cuts[] = {Cut::Round,    Cut::Heart, Cut::Square,  Cut::Oval,     Cut::Pear,
                        Cut::Marquise, Cut::Star,  Cut::Emerald, Cut::Triangle, Cut::Hexagon,
                        Cut::Heart,    Cut::Round, Cut::Pearl,   Cut::Star};
    const Colour colours[] = {rgb(235, 245, 255), rgb(255, 60, 130), rgb(70, 150, 255), rgb(40, 200, 120),
                              rgb(170, 80, 240),  rgb(255, 90, 60),  rgb(255, 215, 50), rgb(40, 190, 200),
                              rgb(255, 140, 200), rgb(120, 90, 255), rgb(220, 30, 60),  rgb(255, 170, 60),
                              rgb(255, 255, 255), rgb(200, 230, 255)};
    jewel::gem(cr, cuts[n - 1], cx, cy, size, colours[n - 1]);
}

// Draws in an 80-unit square centred on the origin, then places and scales it to the centre and
// size asked for. Size 62 scales by 0.775 and size 50 by 0.625. Cairo scales line widths as well,
// so outlines keep their proportion to the piece.
void jewelArt(cairo_t* cr, int n, double cx, double cy, double size) {
    using jewel::Cut;
    const double s = size / 80;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    // Sets a stone of size d on a metal disc that reaches 6 units past half its size. For d = 48
    // the disc has radius 30 and its gradient runs from -30 to 30. The stone must come last, or
    // the metal would cover it.
    auto bezel = [&](Cut cut, const Colour& c, const Colour& tone, double d) {
        cairo_new_path(cr);
        circle(cr, 0, 0, d / 2 + 6);
        jewel::metal(cr, tone, -d / 2 - 6, d / 2 + 6);
        outline(cr, darker(tone, 0.5), 1.5);
        cairo_new_path(cr);
        jewel::gem(cr, cut, 0, 0, d, c);
    };
    switch (n) {
        case 1:
            bezel(Cut::Round, rgb(255, 80, 150), jewel::kGoldTone, 48);
            break;
        case 2:
            bezel(Cut::Square, rgb(60, 140, 255), jewel::kSilverTone, 44);
            break;
        case 3:  // flower cluster
            // Six petals at 60-degree steps on a radius of 22. Neighbouring centres are then also
            // 22 apart, matching the petal size, so the petals sit side by side. The yellow centre
            // goes on last.
            for (int i = 0; i < 6; ++i) {
                jewel::gem(cr, Cut::Round, 22 * std::cos(i * kPi / 3), 22 * std::sin(i * kPi / 3), 22,
                           rgb(255, 170, 210));
            }
            jewel::gem(cr, Cut::Round, 0, 0, 24, rgb(255, 215, 60));
            break;
        case 4:  // bow with a gem
            cairo_new_path(cr);
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, -14, -30, -40, -24, -36, 0);
            cairo_curve_to(cr, -40, 24, -14, 30, 0, 0);
            cairo_curve_to(cr, 14, 30, 40, 24, 36, 0);
            cairo_curve_to(cr, 40, -24, 14, -30, 0, 0);
            cairo_close_path(cr);
            fillVertical(cr, rgb(255, 150, 200), rgb(230, 60, 140), -28, 28);
            outline(cr, rgb(150, 20, 80), 2);
            cairo_new_path(cr);
            // Painted after the bow so that it covers the point where the loops meet.
            jewel::gem(cr, Cut::Round, 0, 0, 20, rgb(255, 255, 255));
            break;
        case 5:  // crown
            cairo_new_path(cr);
            cairo_move_to(cr, -32, 22);
            cairo_line_to(cr, -36, -16);
            cairo_line_to(cr, -16, 2);
            cairo_line_to(cr, 0, -28);
            cairo_line_to(cr, 16, 2);
            cairo_line_to(cr, 36, -16);
            cairo_line_to(cr, 32, 22);
            cairo_close_path(cr);
            jewel::metal(cr, jewel::kGoldTone, -28, 22);
            outline(cr, darker(jewel::kGoldTone, 0.5), 2);
            cairo_new_path(cr);
            jewel::gem(cr, Cut::Heart, 0, 8, 18, rgb(230, 30, 70));
            jewel::gem(cr, Cut::Round, -20, 12, 10, rgb(60, 140, 255));
            jewel::gem(cr, Cut::Round, 20, 12, 10, rgb(40, 200, 120));
            break;
        case 6:  // butterfly
            // side flips both the x offset and the turn passed to gem, so each right wing mirrors
            // its left one. The gold body comes afterwards and covers the inner ends of the wings.
            for (int side : {-1, 1}) {
                jewel::gem(cr, Cut::Pear, side * 18, -10, 36, rgb(120, 170, 255), side * 60.0);
                jewel::gem(cr, Cut::Pear, side * 14, 16, 24, rgb(200, 120, 255), side * 130.0);
            }
            cairo_new_path(cr);
            ellipse(cr, 0, 2, 4, 22);
            jewel::metal(cr, jewel::kGoldTone, -20, 24);
            break;
        case 7:
            bezel(Cut::Heart, rgb(255, 60, 120), jewel::kRoseTone, 46);
            break;
        case 8:  // pearl trio
            jewel::gem(cr, Cut::Pearl, -22, 8, 26, rgb(255, 255, 255));
            jewel::gem(cr, Cut::Pearl, 22, 8, 26, rgb(255, 255, 255));
            jewel::gem(cr, Cut::Pearl, 0, -14, 30, rgb(255, 255, 255));
            break;
        case 9:
            bezel(Cut::Emerald, rgb(30, 180, 100), jewel::kGoldTone, 44);
            break;
        case 10:  // rhinestone line
            // Stones of size 22 are set 24 apart, at -24, 0 and 24, which leaves 2 units between
            // them.
            for (int i = -1; i <= 1; ++i) jewel::gem(cr, Cut::Round, i * 24.0, 0, 22, rgb(235, 245, 255));
            break;
        case 11:
            bezel(Cut::Oval, rgb(150, 80, 230), jewel::kSilverTone, 46);
            break;
        case 12:  // star with halo
            // Ten stones at 36-degree steps on a radius of 30, with centres about 18.5 apart for a
            // size of 10, so the halo reads as separate stones around the star.
            for (int i = 0; i < 10; ++i) {
                jewel::gem(cr, Cut::Round, 30 * std::cos(i * kPi / 5), 30 * std::sin(i * kPi / 5), 10,
                           rgb(235, 245, 255));
            }
            jewel::gem(cr, Cut::Star, 0, 0, 40, rgb(255, 210, 60));
            break;
        case 13:  // cabochon drop
            bezel(Cut::Cabochon, rgb(40, 190, 200), jewel::kGoldTone, 44);
            break;
        default:  // 14: teardrop pendant
            cairo_new_path(cr);
            circle(cr, 0, -26, 7);
            outline(cr, jewel::kGoldTone, 3);
            cairo_new_path(cr);
            jewel::gem(cr, Cut::Pear, 0, 6, 52, rgb(255, 120, 60));
            break;
    }
    // Undoes the move and scale, so the caller's coordinates are the same after the call as before
    // it.
    cairo_restore(cr);
}

// Uses the same centred 80-unit space as jewelArt. Most pieces start from one of two local
// helpers, citrus for fruit slices and sticker for a shaded, outlined shape, and then add details
// on top. Kiwi and watermelon are painted directly.
void polymerArt(cairo_t* cr, int n, double cx, double cy, double size) {
    const double s = size / 80;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    auto citrus = [&](const Colour& rind, const Colour& flesh) {
        cairo_new_path(cr);
        circle(cr, 0, 0, 34);
        softShadow(cr, 0, 2, 2, 0.25);
        setColour(cr, rind);
        cairo_fill_preserve(cr);
        outline(cr, darker(rind, 0.4), 2);
        cairo_new_path(cr);
        circle(cr, 0, 0, 29);
        setColour(cr, rgb(255, 250, 235));
        cairo_fill(cr);
        for (int i = 0; i < 8; ++i) {
            cairo_new_path(cr);
            cairo_move_to(cr, 0, 0);
            // Each of the eight segments covers an eighth of a turn less 0.08 radians at either
            // side, about 36 degrees instead of 45. The pale disc beneath shows through the gaps
            // as the pith, and also as a ring between radius 25 and 29.
            cairo_arc(cr, 0, 0, 25, i * kPi / 4 + 0.08, (i + 1) * kPi / 4 - 0.08);
            cairo_close_path(cr);
            setColour(cr, flesh);
            cairo_fill(cr);
        }
        glint(cr, -10, -12, 14, 9, 0.5);
    };
    // path must only add to the current path: sticker clears it first, then shadows, fills and
    // outlines whatever was added. The shade always runs from -34 to 34, so a small shape shows
    // only part of it. The path is empty again on return, and the cherry stems rely on that.
    auto sticker = [&](auto&& path, const Colour& c) {
        cairo_new_path(cr);
        path();
        softShadow(cr, 0, 2, 2, 0.25);
        fillVertical(cr, lighter(c, 0.3), darker(c, 0.1), -34, 34);
        outline(cr, darker(c, 0.45), 2.5);
        cairo_new_path(cr);
    };
    switch (n) {
        case 1:
            citrus(rgb(255, 140, 20), rgb(255, 170, 50));
            break;
        case 2:
            citrus(rgb(250, 220, 40), rgb(255, 235, 90));
            break;
        case 3:
            citrus(rgb(110, 200, 40), rgb(170, 230, 90));
            break;
        case 4: {  // kiwi
            cairo_new_path(cr);
            circle(cr, 0, 0, 34);
            setColour(cr, rgb(140, 100, 50));
            cairo_fill(cr);
            cairo_new_path(cr);
            circle(cr, 0, 0, 30);
            fillRadial(cr, rgb(230, 240, 170), rgb(120, 190, 40), 0, 0, 30);
            cairo_new_path(cr);
            for (int i = 0; i < 14; ++i) {
                cairo_new_path(cr);
                // Fourteen seeds evenly spaced on a circle of radius 15, halfway between the
                // centre and the edge of the flesh.
                ellipse(cr, 15 * std::cos(i * kPi / 7), 15 * std::sin(i * kPi / 7), 2, 2);
                setColour(cr, rgb(30, 20, 10));
                cairo_fill(cr);
            }
            glint(cr, -10, -12, 14, 9, 0.5);
            break;
        }
        case 5: {  // watermelon
            cairo_new_path(cr);
            cairo_move_to(cr, -36, -6);
            // Going backwards from kPi to 0 passes through the bottom, since y grows downwards,
            // and gives a slice with its flat side up. A plain cairo_arc with these angles would
            // trace the top half instead.
            cairo_arc_negative(cr, 0, -6, 36, kPi, 0);
            cairo_close_path(cr);
            setColour(cr, rgb(60, 170, 60));
            cairo_fill(cr);
            cairo_new_path(cr);
            cairo_move_to(cr, -30, -6);
            // Shares the flat edge at y = -6 with the rind, so a 6-unit green band is left along
            // the curve and none across the cut side.
            cairo_arc_negative(cr, 0, -6, 30, kPi, 0);
            cairo_close_path(cr);
            setColour(cr, rgb(255, 80, 100));
            cairo_fill(cr);
            for (int i = 0; i < 5; ++i) {
                cairo_new_path(cr);
                // Seeds zigzag between two heights: y is 6 for even i and 12 for odd i, while x
                // steps from -16 to 16.
                ellipse(cr, -16 + i * 8, 6 + (i % 2) * 6, 2, 3);
                setColour(cr, rgb(30, 20, 20));
                cairo_fill(cr);
            }
            break;
        }
        case 6:  // strawberry
            sticker([&] { heart(cr, 0, 4, 64); }, rgb(240, 50, 70));
            for (int i = 0; i < 8; ++i) {
                cairo_new_path(cr);
                // Lays the eight seeds out in two rows of four: i % 4 picks the column and the
                // integer division i / 4 the row. For i = 5 that is column 1 of row 1, at (-5,
                // 12).
                ellipse(cr, -16 + (i % 4) * 11, -2 + (i / 4) * 14, 1.5, 2.5);
                setColour(cr, rgb(255, 230, 120));
                cairo_fill(cr);
            }
            cairo_new_path(cr);
            star(cr, 0, -22, 14, 6, 5);
            setColour(cr, rgb(60, 170, 60));
            cairo_fill(cr);
            break;
        case 7:  // cherry
            sticker(
                [&] {
                    circle(cr, -12, 12, 16);
                    circle(cr, 14, 12, 16);
                },
                rgb(220, 20, 50));
            // Both stems start 2 units inside the tops of the cherries and end at the shared point
            // (8, -34). They form two subpaths of one path, so a single stroke draws both.
            cairo_move_to(cr, -12, -2);
            cairo_curve_to(cr, -8, -20, 2, -30, 8, -34);
            cairo_move_to(cr, 14, -2);
            cairo_curve_to(cr, 12, -18, 10, -28, 8, -34);
            setColour(cr, rgb(90, 140, 40));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            break;
        case 8:  // daisy
            sticker([&] { flower(cr, 0, 0, 30, 8); }, rgb(255, 255, 255));
            cairo_new_path(cr);
            circle(cr, 0, 0, 11);
            fillVertical(cr, rgb(255, 220, 60), rgb(240, 160, 20), -11, 11);
            cairo_new_path(cr);
            break;
        case 9:  // sakura
            sticker([&] { flower(cr, 0, 0, 30, 5); }, rgb(255, 180, 210));
            cairo_new_path(cr);
            circle(cr, 0, 0, 6);
            setColour(cr, rgb(255, 110, 160));
            cairo_fill(cr);
            break;
        case 10:  // rose
            sticker([&] { circle(cr, 0, 0, 30); }, rgb(230, 40, 90));
            // Set after sticker, which uses a colour and line width of its own for the outline.
            // Both settings then hold for all four strokes in the loop.
            cairo_set_line_width(cr, 3);
            setColour(cr, rgb(150, 10, 50));
            for (int i = 0; i < 4; ++i) {
                cairo_new_path(cr);
                // Petal folds are open arcs at radii 6, 12, 18 and 24. Each sweeps 4.2 radians,
                // about 240 degrees, and starts 1.3 radians further round than the last, so the
                // gaps spiral outwards instead of lining up.
                cairo_arc(cr, 0, 0, 6 + i * 6, i * 1.3, i * 1.3 + 4.2);
                cairo_stroke(cr);
            }
            break;
        case 11:
            sticker([&] { heart(cr, 0, 2, 66); }, rgb(255, 120, 180));
            break;
        case 12:
            sticker([&] { star(cr, 0, 2, 36, 16, 5); }, rgb(255, 210, 50));
            break;
        case 13:  // ribbon bow
            sticker(
                [&] {
                    cairo_move_to(cr, 0, 0);
                    cairo_curve_to(cr, -14, -30, -40, -24, -36, 0);
                    cairo_curve_to(cr, -40, 24, -14, 30, 0, 0);
                    cairo_curve_to(cr, 14, 30, 40, 24, 36, 0);
                    cairo_curve_to(cr, 40, -24, 14, -30, 0, 0);
                    cairo_close_path(cr);
                },
                rgb(120, 180, 255));
            cairo_new_path(cr);
            circle(cr, 0, 0, 7);
            setColour(cr, rgb(60, 110, 220));
            cairo_fill(cr);
            break;
        default:  // 14: bear face
            sticker(
                [&] {
                    // Ears and head go into one path, so they share a single shadow and one
                    // continuous top-to-bottom shade.
                    circle(cr, -22, -20, 11);
                    circle(cr, 22, -20, 11);
                    circle(cr, 0, 4, 28);
                },
                rgb(200, 140, 90));
            cairo_new_path(cr);
            ellipse(cr, 0, 14, 11, 8);
            setColour(cr, rgb(250, 220, 190));
            cairo_fill(cr);
            // Draws an eye and a cheek for each side by mirroring x. The cheeks are partly
            // transparent, so the fur colour tints them.
            for (int side : {-1, 1}) {
                cairo_new_path(cr);
                circle(cr, side * 10, 0, 3.5);
                setColour(cr, rgb(40, 25, 20));
                cairo_fill(cr);
                cairo_new_path(cr);
                ellipse(cr, side * 18, 10, 5, 3);
                setColour(cr, rgb(255, 130, 150, 0.7));
                cairo_fill(cr);
            }
            cairo_new_path(cr);
            // The nose overlaps the muzzle and is therefore painted after it.
            ellipse(cr, 0, 11, 4, 3);
            setColour(cr, rgb(40, 25, 20));
            cairo_fill(cr);
            break;
    }
    cairo_restore(cr);
}

// Draws a sticker on a clear 80-pixel square. Size 62 leaves 9 pixels around the nominal area for
// shadows and outlines. art can be any callable that takes the context, number, centre and size,
// as the three art functions above do.
template <class Art>
Image clipart(Art&& art, int n) {
    Image img(kClip, kClip);
    Pen cr(img);
    art(cr.get(), n, kClip / 2.0, kClip / 2.0, 62.0);
    return img;
}

// Puts the same art on a card at size 50. The card body runs from y = 3 to 5 above the bottom, so
// on an 80-pixel card its middle is at 39, one pixel above the centre, while x stays at 40.
template <class Art>
Image clipartThumb(Art&& art, int n, const Colour& accent) {
    Image img(widget::kThumb, widget::kThumb);
    Pen cr(img);
    widget::card(cr, widget::kThumb, widget::kThumb, accent);
    art(cr.get(), n, 40.0, 39.0, 50.0);
    return img;
}

}  // namespace

// Ties each file name pattern to the function that draws it. The number is read differently by
// each group: polish tools use it as a table index, the colour swatch adds one, diamondArt
// subtracts one, and the two single-image entries ignore it.
void registerTools(Registry& r) {
    r.load("SimpleBrush_%d.png", drawSimpleBrush);
    r.load("OpacityBrush_%d.png", drawOpacityBrush);
    r.load("GlitterBrush_%d.png", drawGlitterBrush);
    r.load("nail_polish%d.png", drawPolishThumb);
    r.load("spart_thumb%d.png", drawSheerThumb);
    r.load("glitter_thumb%d.png", drawGlitterThumb);
    r.load("thumbBlank.png", drawThumbBlank);
    r.load("Main_Print_%d.png", drawPrint);
    r.load("Main_Print_Thumb_%d.png", drawPrintThumb);
    r.load("patten_color_thumb%d.png", drawColourThumb);
    r.load("color_back1.png", drawColourBack);
    // The art functions take five arguments, so small lambdas reduce them to the single number
    // used by the other entries. Sticker and thumbnail name the same art function, so a change to
    // a piece shows in both.
    r.load("Main_Diamond_%d.png", [](int n) { return clipart(diamondArt, n); });
    r.load("Main_Diamond_Thumb_%d.png", [](int n) { return clipartThumb(diamondArt, n, palette::kSky); });
    r.load("Main_Diamond2_%d.png", [](int n) { return clipart(jewelArt, n); });
    r.load("Main_Diamond2_Thumb_%d.png", [](int n) { return clipartThumb(jewelArt, n, palette::kGold); });
    r.load("Main_Polymer_%d.png", [](int n) { return clipart(polymerArt, n); });
    r.load("Main_Polymer_Thumb_%d.png", [](int n) { return clipartThumb(polymerArt, n, palette::kMint); });
}

}  // namespace glimmora::assetgen
