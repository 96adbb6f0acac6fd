// Backgrounds, the splash and the title screen's pictures.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Art.h"
#include "Jewels.h"
#include "Layout.h"
#include "Palette.h"
#include "Random.h"
#include "Widgets.h"

namespace glimmora::assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The design area. Scenes are drawn at this size, and the row counts further down are measured
// from half of kH.
constexpr int kW = 768;
constexpr int kH = 1024;

// One background's look: a vertical gradient from top to bottom, then a motif in ink. The motif
// number picks the case in motif(), with 13 falling to its default. Ink carries its own alpha so
// that the gradient shows through; the confetti sets its own colours, which is why its ink is
// fully transparent.
struct Theme {
    Colour top;
    Colour bottom;
    int motif;
    Colour ink;
};

Theme theme(int n) {
    const Theme themes[] = {
        {rgb(255, 214, 232), rgb(255, 170, 205), 0, rgb(255, 255, 255, 0.35)},   // dots
        {rgb(235, 215, 255), rgb(190, 160, 245), 1, rgb(255, 255, 255, 0.3)},    // hearts
        {rgb(60, 50, 120), rgb(150, 90, 190), 2, rgb(255, 240, 180, 0.55)},      // night stars
        {rgb(210, 245, 235), rgb(150, 220, 205), 3, rgb(255, 255, 255, 0.35)},   // stripes
        {rgb(190, 230, 255), rgb(140, 190, 250), 4, rgb(255, 255, 255, 0.75)},   // clouds
        {rgb(255, 220, 190), rgb(255, 150, 150), 5, rgb(255, 255, 255, 0.25)},   // bokeh
        {rgb(255, 245, 210), rgb(255, 210, 150), 6, rgb(255, 150, 170, 0.35)},   // flowers
        {rgb(255, 200, 220), rgb(230, 130, 180), 7, rgb(255, 255, 255, 0.25)},   // argyle
        {rgb(200, 240, 255), rgb(110, 200, 230), 8, rgb(255, 255, 255, 0.35)},   // waves
        {rgb(255, 250, 245), rgb(250, 225, 235), 9, rgb(0, 0, 0, 0.0)},          // confetti
        {rgb(40, 30, 60), rgb(110, 40, 100), 10, rgb(255, 210, 255, 0.7)},       // sparkles
        {rgb(255, 235, 245), rgb(255, 205, 225), 11, rgb(255, 160, 200, 0.22)},  // gingham
        {rgb(25, 40, 90), rgb(70, 90, 170), 12, rgb(255, 250, 210, 0.8)},        // moon
        {rgb(255, 225, 240), rgb(245, 185, 215), 13, rgb(255, 130, 170, 0.35)},  // petals
    };
    // Numbers start at 1 and wrap after 14 themes: 1 gives row 0, 14 gives row 13 and 15 gives row
    // 0 again. n must be at least 1, since the remainder turns negative below that.
    return themes[(n - 1) % 14];
}

// Draws one theme's pattern over whatever is already on the canvas. The ink is set up front for
// the cases that collect many shapes into one path and fill once; cases that vary colour or alpha
// set the source again for each shape. The regular grids ignore rng, the scattered motifs take
// their positions from it.
void motif(cairo_t* cr, const Theme& t, Random& rng) {
    setColour(cr, t.ink);
    switch (t.motif) {
        case 0:
            // Odd rows start 32 further right, half a column: y = 0 starts at x = 0, y = 64 at x =
            // 32. Both loops run past the picture's edges so that dots cut by the border are still
            // drawn.
            for (int y = 0; y < kH + 60; y += 64)
                for (int x = (y / 64) % 2 * 32; x < kW + 40; x += 64) circle(cr, x, y, 11);
            cairo_fill(cr);
            break;
        case 1:
            // The rows lie at 20, 110, 200 and so on, so y / 90 counts them 0, 1, 2 and its parity
            // shifts every second row by 45.
            for (int y = 20; y < kH + 60; y += 90)
                for (int x = (y / 90) % 2 * 45 + 10; x < kW + 40; x += 90) heart(cr, x, y, 34);
            cairo_fill(cr);
            break;
        case 2:
        case 10:
            for (int i = 0; i < 90; ++i) {
                const double x = rng.range(0, kW), y = rng.range(0, kH),
                             r = rng.range(4, t.motif == 2 ? 12 : 16);
                twinkle(cr, x, y, r, t.ink);
            }
            break;
        case 3:
            for (int x = 0; x < kW; x += 96) cairo_rectangle(cr, x, 0, 44, kH);
            cairo_fill(cr);
            break;
        case 4:
            for (int i = 0; i < 9; ++i) {
                const double x = rng.range(-40, kW), y = rng.range(60, kH - 60), s = rng.range(0.7, 1.3);
                // A cloud is four overlapping puffs 34 units apart before scaling; the odd ones
                // sit 14 higher and have radius 36 instead of 26. They are filled as one path, so
                // the translucent ink does not grow denser where puffs overlap.
                for (int k = 0; k < 4; ++k)
                    circle(cr, x + k * 34 * s, y + (k % 2 ? -14 : 0) * s, (26 + (k % 2) * 10) * s);
                cairo_fill(cr);
            }
            break;
        case 5:
            // Each disc is filled on its own because each draws a fresh alpha; where discs
            // overlap, the light adds up.
            for (int i = 0; i < 40; ++i) {
                cairo_new_path(cr);
                circle(cr, rng.range(0, kW), rng.range(0, kH), rng.range(20, 70));
                setColour(cr, withAlpha(t.ink, rng.range(0.08, 0.28)));
                cairo_fill(cr);
            }
            break;
        case 6:
            for (int y = 30; y < kH + 60; y += 120)
                for (int x = (y / 120) % 2 * 60 + 20; x < kW + 40; x += 120) {
                    cairo_new_path(cr);
                    flower(cr, x, y, 26, 5, rng.range(0, 60));
                    // The ink has to be set again for every flower, because the yellow centre
                    // below replaces the source.
                    setColour(cr, t.ink);
                    cairo_fill(cr);
                    circle(cr, x, y, 8);
                    setColour(cr, rgb(255, 230, 120, 0.6));
                    cairo_fill(cr);
                }
            break;
        case 7:
            // Diamonds 60 wide and 80 high stand 100 apart, with every second row shifted by 50,
            // so each one points into the gap between two neighbours of the next row.
            for (int y = 0; y < kH + 80; y += 80)
                for (int x = (y / 80) % 2 * 50; x < kW + 60; x += 100) {
                    cairo_move_to(cr, x, y - 40);
                    cairo_line_to(cr, x + 30, y);
                    cairo_line_to(cr, x, y + 40);
                    cairo_line_to(cr, x - 30, y);
                    cairo_close_path(cr);
                }
            cairo_fill(cr);
            break;
        case 8:
            cairo_set_line_width(cr, 14);
            for (int y = 40; y < kH; y += 80) {
                cairo_move_to(cr, -20, y);
                // Each 80-unit step is one hump. Its control points lie 26 above the line, so the
                // curve itself rises by three quarters of that, 19.5. Starting at -20 and running
                // past the right edge keeps the line ends out of the picture.
                for (int x = -20; x < kW + 40; x += 80)
                    cairo_curve_to(cr, x + 20, y - 26, x + 60, y - 26, x + 80, y);
            }
            cairo_stroke(cr);
            break;
        case 9:
            for (int i = 0; i < 160; ++i) {
                const Colour cs[] = {palette::kPink, palette::kGold, palette::kMint, palette::kSky,
                                     palette::kLilac};
                cairo_save(cr);
                cairo_translate(cr, rng.range(0, kW), rng.range(0, kH));
                // Half a turn covers every distinct angle, since the strip is a rectangle centred
                // on the origin and looks the same after 180 degrees.
                cairo_rotate(cr, rng.range(0, kPi));
                cairo_new_path(cr);
                cairo_rectangle(cr, -8, -3, 16, 6);
                setColour(cr, withAlpha(cs[i % 5], 0.5));
                cairo_fill(cr);
                cairo_restore(cr);
            }
            break;
        case 11:
            // Both sets of bands go into one fill, so a crossing receives the ink's alpha once and
            // has the same tint as the bands around it.
            for (int x = 0; x < kW; x += 64) cairo_rectangle(cr, x, 0, 32, kH);
            for (int y = 0; y < kH; y += 64) cairo_rectangle(cr, 0, y, kW, 32);
            cairo_fill(cr);
            break;
        case 12: {
            // A crescent moon high on the right: a disc with a second disc cut out of it.
            cairo_new_path(cr);
            glint(cr, 610, 170, 150, 150, 0.3);
            // The moon is built in a group because the CLEAR operator erases whatever lies beneath
            // it; drawn directly, the second disc would punch a hole in the background. Popping
            // the group also restores the operator in force before it, so the paint blends
            // normally. The cutting disc is offset by 36 right and 30 up, which leaves the thick
            // side of the crescent at the lower left, about 55 units wide.
            cairo_push_group(cr);
            circle(cr, 610, 170, 78);
            setColour(cr, rgb(255, 245, 200));
            cairo_fill(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            circle(cr, 646, 140, 70);
            cairo_fill(cr);
            cairo_pop_group_to_source(cr);
            cairo_paint(cr);
            for (int i = 0; i < 70; ++i)
                twinkle(cr, rng.range(0, kW), rng.range(0, kH), rng.range(3, 10), t.ink);
            break;
        }
        default:
            for (int i = 0; i < 60; ++i) {
                cairo_save(cr);
                cairo_translate(cr, rng.range(0, kW), rng.range(0, kH));
                cairo_rotate(cr, rng.range(0, 2 * kPi));
                cairo_new_path(cr);
                ellipse(cr, 0, 0, 14, 8);
                setColour(cr, t.ink);
                cairo_fill(cr);
                cairo_restore(cr);
            }
            break;
    }
    // Callers get the context back without a current path, so the next shape does not join a
    // leftover one.
    cairo_new_path(cr);
}

Image drawBackground(int n) {
    Image img(kW, kH);
    Pen cr(img);
    const Theme t = theme(n);
    cairo_rectangle(cr, 0, 0, kW, kH);
    fillVertical(cr, t.top, t.bottom, 0, kH);
    cairo_new_path(cr);
    // The seed depends on n and not on the theme, so numbers that share a theme still scatter
    // differently: 3 and 17 are both night stars, but their seeds are 400 and 2234.
    Random rng(static_cast<std::uint64_t>(n) * 131u + 7u);
    motif(cr, t, rng);
    // Soft light in the middle where the hand lies, and a vignette at the edges.
    glint(cr, 384, 560, 420, 480, 0.22);
    // The vignette is clear within 300 units of the centre and reaches alpha 0.28 at 760. A corner
    // is 640 away, so it gets (640 - 300) / 460 of that, about 0.21, while the middle of a side
    // edge, 384 away, gets only about 0.05. It is painted last so that it darkens the motif too.
    cairo_pattern_t* v = cairo_pattern_create_radial(384, 512, 300, 384, 512, 760);
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0.2, 0, 0.25, 0.28);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
    return img;
}

// The picture with `rows` more rows above and below, each edge mirrored outwards: the design area's
// rows stay as drawn and the picture runs on past them without a seam.
Image mirroredBeyond(const Image& picture, int rows) {
    const int height = picture.height();
    Image out(picture.width(), height + 2 * rows);
    // Pending drawing must reach the pixel memory before it is read or written directly.
    cairo_surface_flush(picture.surface());
    cairo_surface_flush(out.surface());
    const int inStride = cairo_image_surface_get_stride(picture.surface());
    const int outStride = cairo_image_surface_get_stride(out.surface());
    const unsigned char* in = cairo_image_surface_get_data(picture.surface());
    unsigned char* to = cairo_image_surface_get_data(out.surface());
    // Pixels take 4 bytes each. Rows are found by each surface's own stride, which may include
    // padding, but only the bytes that hold pixels are copied.
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width()) * 4;
    for (int y = 0; y < out.height(); ++y) {
        // Maps an output row to the picture row it shows, repeating the edge row itself. With
        // height 1024 and rows 3, y = 0 shows row 2, y = 2 and y = 3 both show row 0, y = 1027
        // shows row 1023 and y = 1029 shows row 1021. rows must not exceed the height, or the
        // reflection at the bottom would run past row 0.
        int source = y - rows;
        if (source < 0) source = -1 - source;
        if (source >= height) source = 2 * height - 1 - source;
        std::memcpy(to + static_cast<std::ptrdiff_t>(y) * outStride,
                    in + static_cast<std::ptrdiff_t>(source) * inStride, rowBytes);
    }
    // Cairo cannot notice writes made through the raw pointer, so it has to be told before the
    // surface is used as a source.
    cairo_surface_mark_dirty(out.surface());
    return out;
}

// Rows beyond the design area's half height that a picture centred on the screen needs to reach
// `half` units above and below its centre; one more against rounding.
int rowsToReach(double half) {
    // A half of 600 needs ceil(88) + 1 = 89 rows. A half of 500 already fits within 512; the sum
    // is negative there and is held at 0.
    return std::max(0, static_cast<int>(std::ceil(half - kH / 2.0)) + 1);
}

// On a tall screen the hands view (and the editor with it) lifts its background and squeezes itself
// towards the bottom edge: the background must reach down to that edge and up to the squeezed top.
int handsBackgroundRows() {
    // The background's centre lies this far above the bottom edge, so the same number is the reach
    // needed downwards. Upwards it is the squeezed screen's height less the centre. With a squeeze
    // of 0.8 and no lift, for example, that is 1280 - 512 = 768, which gives 257 rows.
    const double centre = kH / 2.0 + layout::kTallBackgroundLift;
    return rowsToReach(std::max(centre, kH / layout::kTallSqueeze - centre));
}

// The title squeezes the screen towards the bottom edge and stretches its background, centred on the
// screen, back over it.
int titleBackgroundRows() {
    // The stretch makes each picture row cover more than one unit when the scale is above 1, so
    // the reach is divided by it before rows are counted. With a squeeze of 0.8 and a scale of
    // 1.25, for example, 768 becomes 614.4 and 104 rows are enough.
    const double reach = std::max(kH / 2.0, kH / layout::kTallTitleSqueeze - kH / 2.0);
    return rowsToReach(reach / layout::kTallTitleBackgroundScaleY);
}

Image drawBackgroundThumb(int n) {
    // The thumbnail is shrunk from the real background, so a change to a theme shows up in both
    // without further work.
    const Image full = drawBackground(n);
    Image img(widget::kThumb, widget::kThumb);
    Pen cr(img);
    widget::card(cr, widget::kThumb, widget::kThumb, palette::kPink);
    cairo_new_path(cr);
    roundedRect(cr, 10, 9, 60, 60, 9);
    // The clip keeps the picture inside a rounded 60 by 60 window, and the card drawn before it
    // stays visible as a frame.
    cairo_clip(cr);
    cairo_save(cr);
    cairo_translate(cr, 10, 9);
    // Both axes use the width's factor, so shapes keep their proportions. The source is then
    // shifted up by (1024 - 768) / 2 = 128, which puts the middle square of the tall picture in
    // the window and drops 128 rows at either end.
    cairo_scale(cr, 60.0 / kW, 60.0 / kW);
    cairo_set_source_surface(cr, full.surface(), 0, -(kH - kW) / 2.0);
    // The filter belongs to the source pattern, so it can only be set once the surface has been
    // made the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    return img;
}

// The game's name in candy letters, one colour per letter.
const Colour kLetterColours[] = {rgb(255, 90, 160), rgb(180, 110, 240), rgb(60, 200, 190),
                                 rgb(255, 170, 40), rgb(255, 110, 120), rgb(110, 170, 255),
                                 rgb(240, 90, 200), rgb(255, 200, 60)};
constexpr double kTitleSize = 118;

// Draws a word letter by letter from left edge x on the given baseline. firstLetter is the index
// of the word's first letter within the whole name, so that colours and tilts run on when the name
// is drawn in pieces.
void candyWord(cairo_t* cr, std::string_view word, int firstLetter, double x, double baseline, double size) {
    setFont(cr, size);
    double pen = x;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const std::string letter(1, word[i]);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, letter.c_str(), &ext);
        const Colour c = kLetterColours[(firstLetter + i) % 8];
        cairo_save(cr);
        // Even letters tilt by 4 degrees one way and odd letters by 4 degrees the other. The
        // origin moves to the letter's middle on the baseline first, so that it turns in place
        // rather than swinging about its left edge.
        const double wobble = ((firstLetter + i) % 2 ? -4.0 : 4.0) * kPi / 180;
        cairo_translate(cr, pen + ext.x_advance / 2, baseline);
        cairo_rotate(cr, wobble);
        cairo_new_path(cr);
        cairo_move_to(cr, -ext.x_advance / 2, 0);
        cairo_text_path(cr, letter.c_str());
        softShadow(cr, 0, size * 0.05, size * 0.06, 0.35);
        // The layers go from widest to narrowest, each covering the middle of the one before. At
        // size 118 the plum stroke is 18.9 wide and shows to 9.4 outside the letter, the white one
        // reaches 4.7, and the fill hides the inner halves of both. The preserving calls keep the
        // letter's path for the next layer.
        setColour(cr, palette::kDeepPlum);
        cairo_set_line_width(cr, size * 0.16);
        cairo_stroke_preserve(cr);
        setColour(cr, rgb(255, 255, 255));
        cairo_set_line_width(cr, size * 0.08);
        cairo_stroke_preserve(cr);
        fillVertical(cr, lighter(c, 0.4), darker(c, 0.1), -size * 0.75, 0);
        // Clipping to the letter keeps the highlight off its outline. The restore below lifts the
        // clip together with the tilt, so the next letter starts clean.
        cairo_clip(cr);
        glint(cr, -ext.x_advance * 0.15, -size * 0.55, ext.x_advance * 0.35, size * 0.12, 0.7);
        cairo_restore(cr);
        pen += ext.x_advance;
    }
    cairo_new_path(cr);
}

double wordWidth(cairo_t* cr, std::string_view word, double size) {
    return textWidth(cr, word, size);
}

// Part 1 is the tiara and parts 2 to 4 are the pieces of the name; the two empty entries only keep
// the part number usable as an index.
Image drawTitlePart(int part) {
    if (part == 1) {  // a jewelled tiara crowning the name
        Image img(208, 76);
        Pen cr(img);
        // The tiara is laid out on 260 by 95 units, symmetrical about x = 130, and shrunk to the
        // 208 by 76 picture.
        cairo_scale(cr, 0.8, 0.8);
        cairo_new_path(cr);
        cairo_move_to(cr, 20, 84);
        cairo_curve_to(cr, 60, 70, 200, 70, 240, 84);
        cairo_line_to(cr, 228, 40);
        cairo_line_to(cr, 188, 62);
        cairo_line_to(cr, 160, 22);
        cairo_line_to(cr, 130, 8);
        cairo_line_to(cr, 100, 22);
        cairo_line_to(cr, 72, 62);
        cairo_line_to(cr, 32, 40);
        cairo_close_path(cr);
        softShadow(cr, 0, 3, 3, 0.3);
        jewel::metal(cr, jewel::kGoldTone, 8, 84);
        outline(cr, darker(jewel::kGoldTone, 0.55), 4);
        cairo_new_path(cr);
        jewel::gem(cr, jewel::Cut::Heart, 130, 44, 36, rgb(255, 60, 140));
        jewel::gem(cr, jewel::Cut::Round, 84, 62, 18, rgb(120, 200, 255));
        jewel::gem(cr, jewel::Cut::Round, 176, 62, 18, rgb(120, 200, 255));
        jewel::gem(cr, jewel::Cut::Round, 36, 50, 12, rgb(180, 120, 255));
        jewel::gem(cr, jewel::Cut::Round, 224, 50, 12, rgb(180, 120, 255));
        twinkle(cr, 246, 14, 12, {1, 1, 1, 1});
        return img;
    }
    static constexpr std::string_view kWords[] = {"", "", "Glim", "mo", "ra"};
    // Position of each piece within the name: "Glim" takes letters 0 to 3, "mo" 4 and 5, "ra" 6
    // and 7. The colours therefore match those of the whole word on the splash.
    static constexpr int kFirst[] = {0, 0, 0, 4, 6};
    const std::string_view word = kWords[part];
    // The picture's width depends on the text, and measuring text needs a context, so a one-pixel
    // image supplies one.
    Image probe(1, 1);
    Pen measure(probe);
    const double w = wordWidth(measure, word, kTitleSize);
    const int pad = 20;
    // The padding leaves room for the outline and the tilt. The height comes to 106 + 20 = 126,
    // which puts the baseline at 114.
    Image img(static_cast<int>(std::ceil(w)) + 2 * pad, static_cast<int>(kTitleSize * 0.9) + pad);
    Pen cr(img);
    candyWord(cr, word, kFirst[part], pad, img.height() - 12, kTitleSize);
    return img;
}

// Draws a pumpkin centred on (cx, cy). At s = 1 the body is 100 wide and 80 high; line widths are
// scaled as well. With face false the eyes, cheeks and mouth are left out.
void pumpkin(cairo_t* cr, double cx, double cy, double s, bool eyesOpen, const Colour& body,
             bool face = true) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    // Stem and leaf.
    cairo_new_path(cr);
    roundedRect(cr, -6, -58, 12, 22, 4);
    setColour(cr, rgb(110, 160, 60));
    cairo_fill_preserve(cr);
    outline(cr, rgb(50, 90, 30), 3);
    cairo_new_path(cr);
    cairo_move_to(cr, 4, -48);
    cairo_curve_to(cr, 20, -66, 40, -58, 42, -50);
    cairo_curve_to(cr, 30, -42, 14, -42, 4, -48);
    setColour(cr, rgb(130, 200, 80));
    cairo_fill_preserve(cr);
    outline(cr, rgb(50, 90, 30), 2.5);
    // Body of lobes.
    cairo_new_path(cr);
    for (int k = -2; k <= 2; ++k) ellipse(cr, k * 15, 0, 26 - std::abs(k) * 3, 40 - std::abs(k) * 4);
    softShadow(cr, 0, 3, 3, 0.3);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The outline is stroked before the fill on purpose: the stroke follows every lobe, and the
    // fill then hides the lines inside the body and leaves about 3 units of rim. The winding rule
    // makes the overlapping lobes fill as one shape, where even-odd would leave gaps.
    setColour(cr, darker(body, 0.45));
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    fillVertical(cr, lighter(body, 0.3), darker(body, 0.12), -40, 40);
    cairo_new_path(cr);
    for (int k = -1; k <= 1; k += 2) {
        cairo_move_to(cr, k * 8, -34);
        cairo_curve_to(cr, k * 14, -10, k * 14, 10, k * 8, 36);
    }
    setColour(cr, withAlpha(darker(body, 0.35), 0.6));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    glint(cr, -18, -18, 14, 10, 0.6);
    // Face: open eyes shine, closed eyes are happy arcs.
    for (int side : {-1, 1}) {
        if (!face) break;
        cairo_new_path(cr);
        if (eyesOpen) {
            ellipse(cr, side * 14, -4, 6, 8);
            setColour(cr, rgb(60, 25, 30));
            cairo_fill(cr);
            circle(cr, side * 14 - 2, -7, 2.5);
            setColour(cr, rgb(255, 255, 255));
            cairo_fill(cr);
        } else {
            // With y running down, the angles from 1.1 to 1.9 pi pass over the top, which gives an
            // arched, smiling eye. The mouth below runs through half pi, the lowest point, and so
            // curves the other way.
            cairo_arc(cr, side * 14, -2, 6, kPi * 1.1, kPi * 1.9);
            setColour(cr, rgb(60, 25, 30));
            cairo_set_line_width(cr, 3.5);
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
        ellipse(cr, side * 24, 8, 6, 4);
        setColour(cr, rgb(255, 110, 120, 0.6));
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    // Without a face the path stays empty and the stroke below draws nothing.
    if (face) cairo_arc(cr, 0, 8, 8, 0.2, kPi - 0.2);
    setColour(cr, rgb(60, 25, 30));
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    // A little bow on top.
    cairo_new_path(cr);
    cairo_move_to(cr, -12, -40);
    cairo_curve_to(cr, -28, -54, -34, -32, -12, -36);
    cairo_move_to(cr, -12, -40);
    cairo_curve_to(cr, 0, -54, 8, -30, -12, -36);
    setColour(cr, palette::kPink);
    cairo_fill_preserve(cr);
    outline(cr, darker(palette::kPink, 0.45), 2);
    cairo_restore(cr);
    cairo_new_path(cr);
}

Image drawPumpkin(bool open) {
    // The pumpkin sits high in its picture so that it floats clear of the title's letters.
    Image img(112, 130);
    Pen cr(img);
    // The open and closed pictures differ only in the eyes, so one can replace the other without a
    // jump. The body ends near y = 94 of 130, which leaves the empty space underneath.
    pumpkin(cr, 56, 60, 0.85, open, rgb(255, 150, 40));
    return img;
}

Image drawPlayPumpkin(int) {
    Image img(236, 216);
    Pen cr(img);
    glint(cr, 118, 116, 116, 104, 0.5);
    // The face is left out because the band for the word lies across the middle of the body.
    pumpkin(cr, 118, 122, 2.1, true, rgb(255, 120, 170), false);
    // A band for the word, which the game centres below the middle (y runs down here).
    const double band = img.height() / 2.0 + layout::kPlayWordDrop;
    cairo_new_path(cr);
    roundedRect(cr, 38, band - 32, 160, 64, 30);
    fillVertical(cr, rgb(255, 250, 255, 0.95), rgb(255, 225, 240, 0.95), band - 32, band + 32);
    outline(cr, palette::kPlum, 4);
    return img;
}

Image drawPlayWord(int) {
    // As high as the band drawn by drawPlayPumpkin and 10 narrower, so the word fits inside it.
    Image img(150, 64);
    Pen cr(img);
    drawText(cr, "PLAY", 75, 32,
             {.size = 46,
              .fill = lighter(palette::kPink, 0.2),
              .fillBottom = darker(palette::kPink, 0.1),
              .stroke = palette::kDeepPlum,
              .strokeWidth = 4,
              .shadow = 2});
    return img;
}

Image drawMore(int) {
    Image img(124, 124);
    Pen cr(img);
    widget::roundButton(cr, 62, 60, 56, palette::kLilac);
    for (int k = -1; k <= 1; ++k) {
        cairo_new_path(cr);
        circle(cr, 62 + k * 18, 44, 7);
        setColour(cr, rgb(255, 255, 255));
        cairo_fill_preserve(cr);
        outline(cr, palette::kPlum, 2.5);
    }
    drawText(cr, "MORE", 62, 78,
             {.size = 28,
              .fill = rgb(255, 255, 255),
              .fillBottom = rgb(255, 235, 250),
              .stroke = palette::kDeepPlum,
              .strokeWidth = 3.5});
    return img;
}

Image drawTitlePanel(int) {
    // A little vanity table with polish bottles, beside the character.
    Image img(300, 132);
    Pen cr(img);
    cairo_new_path(cr);
    roundedRect(cr, 10, 62, 280, 64, 18);
    softShadow(cr, 0, 4, 4, 0.3);
    fillVertical(cr, rgb(255, 200, 225), rgb(230, 120, 170), 62, 126);
    outline(cr, palette::kPlum, 4);
    cairo_new_path(cr);
    // The table top is drawn after the body and overlaps its upper edge, hiding the body's outline
    // there.
    roundedRect(cr, 4, 52, 292, 20, 10);
    fillVertical(cr, rgb(255, 240, 248), rgb(255, 200, 225), 52, 72);
    outline(cr, palette::kPlum, 4);
    cairo_new_path(cr);
    for (int k = 0; k < 2; ++k) {
        cairo_new_path(cr);
        roundedRect(cr, 40 + k * 170, 84, 50, 26, 8);
        setColour(cr, rgb(255, 255, 255, 0.5));
        cairo_fill_preserve(cr);
        outline(cr, withAlpha(palette::kPlum, 0.7), 2);
        circle(cr, 65 + k * 170, 97, 4);
        jewel::metal(cr, jewel::kGoldTone, 92, 102);
    }
    const Colour cs[] = {palette::kPolish[2], palette::kPolish[11], palette::kPolish[8], palette::kPolish[6],
                         palette::kPolish[3]};
    for (int k = 0; k < 5; ++k) {
        // Bottles stand at 46, 98, 150, 202 and 254, evenly about the table's middle. Each glass
        // body is drawn after its cap and covers the cap's lower end.
        const double x = 46 + k * 52;
        cairo_new_path(cr);
        roundedRect(cr, x - 5, 16, 10, 22, 3);
        setColour(cr, rgb(40, 30, 50));
        cairo_fill(cr);
        roundedRect(cr, x - 13, 34, 26, 22, 8);
        fillVertical(cr, lighter(cs[k], 0.25), darker(cs[k], 0.1), 34, 56);
        outline(cr, darker(cs[k], 0.5), 2);
        cairo_new_path(cr);
        glint(cr, x - 5, 40, 4, 6, 0.8);
    }
    return img;
}

Image drawTitleBackground(int) {
    Image img(kW, kH);
    Pen cr(img);
    cairo_rectangle(cr, 0, 0, kW, kH);
    fillVertical(cr, rgb(255, 190, 225), rgb(190, 140, 235), 0, kH);
    cairo_new_path(cr);
    // Rays from behind the title.
    for (int k = 0; k < 18; ++k) {
        // Eighteen rays start 20 degrees apart and are 10 degrees wide, so light and gap are
        // equal. A length of 1400 carries them past the farthest corner, about 909 from the centre
        // at (384, 200).
        const double a0 = k * 2 * kPi / 18, a1 = a0 + kPi / 18;
        cairo_move_to(cr, 384, 200);
        cairo_line_to(cr, 384 + 1400 * std::cos(a0), 200 + 1400 * std::sin(a0));
        cairo_line_to(cr, 384 + 1400 * std::cos(a1), 200 + 1400 * std::sin(a1));
        cairo_close_path(cr);
    }
    setColour(cr, rgb(255, 255, 255, 0.12));
    cairo_fill(cr);
    glint(cr, 384, 200, 380, 300, 0.5);
    // The key text is the seed, so changing the words changes where everything scatters.
    Random rng("title background");
    for (int i = 0; i < 30; ++i) {
        cairo_new_path(cr);
        circle(cr, rng.range(0, kW), rng.range(0, kH), rng.range(10, 46));
        setColour(cr, rgb(255, 255, 255, rng.range(0.06, 0.2)));
        cairo_fill(cr);
    }
    for (int i = 0; i < 26; ++i)
        twinkle(cr, rng.range(0, kW), rng.range(300, 840), rng.range(5, 13), {1, 1, 1, 0.85});
    // A stage floor for the character and the panel.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 880);
    cairo_curve_to(cr, 200, 850, 568, 850, 768, 880);
    cairo_line_to(cr, 768, 1024);
    cairo_line_to(cr, 0, 1024);
    cairo_close_path(cr);
    fillVertical(cr, rgb(255, 150, 200), rgb(210, 90, 160), 850, 1024);
    cairo_new_path(cr);
    // The floor's front edge is traced again as an open curve, so the light line follows the edge
    // only and not the sides and bottom of the closed shape.
    cairo_move_to(cr, 0, 880);
    cairo_curve_to(cr, 200, 850, 568, 850, 768, 880);
    setColour(cr, rgb(255, 255, 255, 0.6));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    return img;
}

Image drawSplash(int) {
    Image img(kW, kH);
    Pen cr(img);
    cairo_rectangle(cr, 0, 0, kW, kH);
    fillVertical(cr, rgb(255, 170, 215), rgb(170, 110, 230), 0, kH);
    cairo_new_path(cr);
    glint(cr, 384, 470, 420, 360, 0.55);
    Random rng("splash");
    for (int i = 0; i < 40; ++i)
        twinkle(cr, rng.range(0, kW), rng.range(0, kH), rng.range(5, 15), {1, 1, 1, 0.85});
    // A big polish bottle above the name.
    cairo_save(cr);
    // The bottle is laid out 60 units wide about x = 30 and enlarged three times, so starting 90
    // left of 384 centres it. It reaches from y = 182 to y = 428.
    cairo_translate(cr, 384 - 90, 170);
    cairo_scale(cr, 3, 3);
    cairo_new_path(cr);
    roundedRect(cr, 21, 4, 18, 34, 5);
    fillVertical(cr, rgb(70, 60, 80), rgb(20, 15, 25), 4, 38);
    cairo_new_path(cr);
    roundedRect(cr, 18, 36, 24, 8, 2);
    jewel::metal(cr, jewel::kGoldTone, 36, 44);
    cairo_new_path(cr);
    roundedRect(cr, 7, 43, 46, 43, 14);
    fillVertical(cr, rgb(255, 120, 190), rgb(220, 40, 130), 43, 86);
    outline(cr, palette::kDeepPlum, 1.5);
    cairo_new_path(cr);
    roundedRect(cr, 12, 48, 7, 32, 3.5);
    setColour(cr, rgb(255, 255, 255, 0.6));
    cairo_fill(cr);
    cairo_restore(cr);
    twinkle(cr, 470, 300, 26, {1, 1, 1, 1});
    const double size = 128;
    const double w = textWidth(cr, "Glimmora", size);
    candyWord(cr, "Glimmora", 0, 384 - w / 2, 620, size);
    drawText(cr, "nail art studio", 384, 700,
             {.size = 40,
              .fill = rgb(255, 255, 255),
              .fillBottom = rgb(255, 235, 250),
              .stroke = palette::kPlum,
              .strokeWidth = 4,
              .shadow = 2});
    return img;
}

}  // namespace

void registerScenes(Registry& r) {
    // Only the full backgrounds get mirrored rows. The thumbnails start from the plain drawing, so
    // their crop does not depend on how many rows are added here.
    r.load("Game_Bg_%d.png", [](int n) { return mirroredBeyond(drawBackground(n), handsBackgroundRows()); });
    r.load("thumb_bg_%d.png", drawBackgroundThumb);
    r.load("SplashIPAD.png", drawSplash);
    r.load("MainScreen_Bg.png",
           [](int n) { return mirroredBeyond(drawTitleBackground(n), titleBackgroundRows()); });
    r.load("main_title_part%d.png", drawTitlePart);
    r.load("main_pumpkin_On.png", [](int) { return drawPumpkin(true); });
    r.load("main_pumpkin_Off.png", [](int) { return drawPumpkin(false); });
    r.load("main_Panel.png", drawTitlePanel);
    r.load("main_Play_Pumpkin.png", drawPlayPumpkin);
    r.load("main_Play.png", drawPlayWord);
    r.load("main_More.png", drawMore);
}

}  // namespace glimmora::assetgen
