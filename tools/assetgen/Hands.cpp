// Hands, editor fingers, skin swatches, rings, bracelets and tattoos.
#include <cmath>

#include "Art.h"
#include "HandShape.h"
#include "Jewels.h"
#include "Layout.h"
#include "NailShape.h"
#include "Palette.h"
#include "Random.h"
#include "Widgets.h"

namespace glimmora::assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
double rad(double d) {
    return d * kPi / 180;
}

using hand::Vec2;

// Only builds the path; the caller sets the colour and strokes it. offset is a fraction of the
// finger's half width, positive to the left when looking towards the tip: -0.75 lies near the
// right edge, 0.25 a little left of the middle. The range runs from `from` up to but not including
// `to`, and is cut at the end of the line.
void strokeMidline(cairo_t* cr, const hand::Finger& f, std::size_t from, std::size_t to, double offset) {
    cairo_new_path(cr);
    for (std::size_t i = from; i < to && i < f.midline.size(); ++i) {
        // The last sample has no successor, so its direction comes from the sample before it
        // alone.
        const std::size_t j = std::min(i + 1, f.midline.size() - 1);
        const double dx = f.midline[j].x - f.midline[i > 0 ? i - 1 : 0].x;
        const double dy = f.midline[j].y - f.midline[i > 0 ? i - 1 : 0].y;
        const double l = std::hypot(dx, dy);
        const double x = f.midline[i].x - dy / l * f.half[i] * offset;
        const double y = f.midline[i].y + dx / l * f.half[i] * offset;
        if (i == from)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
}

// Draws the whole hand for one skin tone. The steps depend on the compositing operator in force:
// flat skin first, then shading that sticks to it, then outline and shadow beneath. skinNo is used
// directly as an index into the palette.
Image drawHand(int skinNo) {
    const Colour skin = palette::kSkin[static_cast<std::size_t>(skinNo)];
    const Colour line = mix(darker(skin, 0.5), palette::kPlum, 0.25);
    Image img(hand::kPictureWidth, hand::kPictureHeight);
    Pen cr(img);
    useDesignSpace(cr, img, layout::kLeftHand.x, layout::kLeftHand.y);
    const auto& shape = hand::leftHand();

    // Palm and fingers wind different ways, so each is filled on its own; the shading is then
    // painted only onto the skin, and outline and shadow are slid underneath at the end.
    auto eachShape = [&](auto&& act) {
        // Runs act once for each of the six shapes, with just that shape in the path. The path is
        // cleared before every shape because act may leave it in place, as a preserving fill does.
        cairo_new_path(cr);
        hand::palmPath(cr);
        act();
        for (const auto& f : shape.fingers) {
            cairo_new_path(cr);
            hand::fingerPath(cr, f);
            act();
        }
        cairo_new_path(cr);
    };
    setColour(cr, skin);
    eachShape([&] { cairo_fill(cr); });
    // From here on paint lands only where there is already skin and leaves the coverage unchanged.
    // The gradient and blush can thus be painted over the whole picture without a clip. It stays
    // in force until the outline.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);

    // Light from the fingertips: darker towards the forearm.
    const Vec2 w = shape.wrist;
    // Runs along the hand's axis from 500 units behind the wrist to 420 in front of it. Beyond
    // both ends cairo carries the end colours on, so the whole forearm and the fingertips are
    // covered.
    cairo_pattern_t* g = cairo_pattern_create_linear(w.x - shape.axis.x * 500, w.y - shape.axis.y * 500,
                                                     w.x + shape.axis.x * 420, w.y + shape.axis.y * 420);
    const Colour lo = darker(skin, 0.14), hi = lighter(skin, 0.12);
    cairo_pattern_add_color_stop_rgba(g, 0, lo.r, lo.g, lo.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, hi.r, hi.g, hi.b, 1);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);

    // Back of the hand: a soft highlight, and shade along both edges of every finger.
    glint(cr, w.x + shape.axis.x * 240, w.y + shape.axis.y * 240, 120, 120, 0.18);
    for (const auto& f : shape.fingers) {
        const std::size_t n = f.midline.size();
        // Three strokes of growing width and low opacity lie on top of one another: 6, 12 and 18
        // wide for the shade. The middle gets all three, about 0.2 in total, and the sides fewer,
        // which gives a soft edge without a blur. Sample 10 is just short of the knuckle at 12.
        for (int k = 0; k < 3; ++k) {
            strokeMidline(cr, f, 10, n, -0.75);
            setColour(cr, withAlpha(darker(skin, 0.35), 0.07));
            cairo_set_line_width(cr, 6 + k * 6);
            cairo_stroke(cr);
            strokeMidline(cr, f, 10, n, 0.25);
            setColour(cr, rgb(255, 255, 255, 0.07));
            cairo_set_line_width(cr, 6 + k * 7);
            cairo_stroke(cr);
        }
        // Knuckle: a light bump and two small creases.
        glint(cr, f.knuckle.x, f.knuckle.y, 22, 22, 0.22);
        // Middle joint creases, half way from the ring to the nail.
        const std::size_t mid = std::min<std::size_t>(n - 1, 24 + 6);
        // The ring is sample 24 and the nail sample 36, so 30 lies half way between. The next
        // sample gives the direction in which the creases are turned.
        const Vec2 p = f.midline[mid];
        const Vec2 q = f.midline[std::min(mid + 1, n - 1)];
        const double a = std::atan2(q.y - p.y, q.x - p.x);
        for (int c = 0; c < 2; ++c) {
            cairo_save(cr);
            cairo_translate(cr, p.x, p.y);
            cairo_rotate(cr, a);
            cairo_new_path(cr);
            // A shallow arc bulging towards the tip. With a half width of 40 its centre lies 36
            // behind the joint and its radius is 18, so the two creases peak 18 and 12 units
            // behind it.
            cairo_arc(cr, -f.half[mid] * 0.9 + c * 6, 0, f.half[mid] * 0.45, -0.9, 0.9);
            // The path is not part of cairo's saved state, so the arc survives the restore and is
            // stroked afterwards.
            cairo_restore(cr);
            setColour(cr, withAlpha(darker(skin, 0.4), 0.45));
            cairo_set_line_width(cr, 2.2);
            cairo_stroke(cr);
        }
        // Rosy fingertip.
        cairo_save(cr);
        cairo_translate(cr, f.tip.x, f.tip.y);
        // Fades to nothing at 1.3 times the tip's half width. Past that radius the clear end
        // colour continues, so painting the whole picture changes only the fingertip.
        cairo_pattern_t* blush = cairo_pattern_create_radial(0, 0, 0, 0, 0, f.half.back() * 1.3);
        cairo_pattern_add_color_stop_rgba(blush, 0, 1, 0.45, 0.5, 0.22);
        cairo_pattern_add_color_stop_rgba(blush, 1, 1, 0.45, 0.5, 0);
        cairo_set_source(cr, blush);
        cairo_paint(cr);
        cairo_pattern_destroy(blush);
        cairo_restore(cr);
    }
    // Wrist crease.
    cairo_new_path(cr);
    const Vec2 across{shape.axis.y, -shape.axis.x};
    // The crease sits 30 units from the wrist point towards the fingers, and its inner control
    // points lie 10 further on, which bows it that way.
    const Vec2 c = {w.x + shape.axis.x * 30, w.y + shape.axis.y * 30};
    cairo_move_to(cr, c.x - across.x * 60, c.y - across.y * 60);
    cairo_curve_to(cr, c.x - across.x * 20 + shape.axis.x * 10, c.y - across.y * 20 + shape.axis.y * 10,
                   c.x + across.x * 20 + shape.axis.x * 10, c.y + across.y * 20 + shape.axis.y * 10,
                   c.x + across.x * 60, c.y + across.y * 60);
    setColour(cr, withAlpha(darker(skin, 0.3), 0.25));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Now paint goes beneath what is there. The inner half of each 8 unit line disappears under
    // the skin, and so do the lines where fingers overlap the palm; what remains is a 4 unit edge
    // around the whole hand.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
    cairo_set_line_width(cr, 8);
    setColour(cr, line);
    eachShape([&] { cairo_stroke(cr); });
    // The shadow is collected in a group at full strength and laid down once at 0.16, so places
    // where fingers and palm overlap do not come out darker.
    cairo_push_group(cr);
    // The group inherits the beneath operator, so normal painting is set for its contents. Ending
    // the group restores the earlier state, and the finished shadow again goes under both skin and
    // outline, without the shift applied inside.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_translate(cr, 6, -8);
    setColour(cr, rgb(60, 20, 70));
    cairo_set_line_width(cr, 10);
    eachShape([&] {
        // The 10 unit stroke widens the shadow by 5 on each side, one more than the visible
        // outline.
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
    });
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.16);
    return img;
}

// The editor's finger: the fingertip with a hole where the nail bed lies (the nail is drawn below).
constexpr int kFingerWidth = 320;
constexpr int kFingerHeight = 660;

// Adds the outline of the nail's opening without clearing the path, so it can be combined with the
// finger's. It is 5 units narrower than the nail bed on each side, so the skin overlaps the edges
// of the nail drawn below.
void nailHolePath(cairo_t* cr) {
    const double bx = layout::kEditorNailBase.x, by = layout::kEditorNailBase.y;
    const double half = nail::kBedHalf - 5;
    // The cuticle line is treated as a parabola, so its rise shrinks with the square of the width:
    // at nine tenths of the bed's half width it is 0.81 of the full rise.
    const double rise = nail::kCuticle * (half / nail::kBedHalf) * (half / nail::kBedHalf);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, bx - half, by + 900);
    cairo_line_to(cr, bx - half, by + rise + 7);
    cairo_curve_to(cr, bx - half / 3, by - 8 * 2.0 / 3 + 7, bx + half / 3, by - 8 * 2.0 / 3 + 7, bx + half,
                   by + rise + 7);
    cairo_line_to(cr, bx + half, by + 900);
    cairo_close_path(cr);
}

// Finger seen from above with its tip up: slightly tapering sides, from 152 to 146 either side of
// the centre, closed by a rounded cap whose top lies 70 + 138 = 208 units above the nail's base.
void editorFingerPath(cairo_t* cr) {
    const double cx = layout::kEditorFinger.x;
    const double capStart = layout::kEditorNailBase.y + 70;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - 152, -60);
    cairo_line_to(cr, cx - 146, capStart);
    cairo_curve_to(cr, cx - 146, capStart + 110, cx - 82, capStart + 138, cx, capStart + 138);
    cairo_curve_to(cr, cx + 82, capStart + 138, cx + 146, capStart + 110, cx + 146, capStart);
    cairo_line_to(cr, cx + 152, -60);
    cairo_close_path(cr);
}

Image drawEditorFinger(int skinNo) {
    const Colour skin = palette::kSkin[static_cast<std::size_t>(skinNo)];
    const Colour line = mix(darker(skin, 0.5), palette::kPlum, 0.25);
    Image img(kFingerWidth, kFingerHeight);
    Pen cr(img);
    useDesignSpace(cr, img, layout::kEditorFinger.x, layout::kEditorFinger.y);
    // Finger and nail opening go into one path, and the even-odd rule leaves the area covered by
    // both bare, whichever way the two outlines wind. Set before the save below, the rule still
    // holds for the second clip after the restore.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_new_path(cr);
    editorFingerPath(cr);
    nailHolePath(cr);
    cairo_save(cr);
    // Keeps the path for the fill that follows. The clip then holds creases and cuticle fold to
    // the skin, so nothing is painted into the opening.
    cairo_clip_preserve(cr);
    const double cx = layout::kEditorFinger.x;
    cairo_pattern_t* g = cairo_pattern_create_linear(cx - 150, 0, cx + 150, 0);
    const Colour edge = darker(skin, 0.2), mid = lighter(skin, 0.12);
    cairo_pattern_add_color_stop_rgba(g, 0, edge.r, edge.g, edge.b, 1);
    // The lightest tone lies at 0.35 of the 300 unit width, 45 units left of the centre, so the
    // finger looks lit from the left.
    cairo_pattern_add_color_stop_rgba(g, 0.35, mid.r, mid.g, mid.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.7, skin.r, skin.g, skin.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, edge.r, edge.g, edge.b, 1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Knuckle creases low on the finger and a warm cuticle fold around the hole.
    for (int k = 0; k < 3; ++k) {
        cairo_new_path(cr);
        // Three creases at y = 150, 162 and 174. Each is 8 units shorter at both ends than the one
        // before: 60, 52 and 44 either side of the centre.
        const double y = 150 + k * 12;
        cairo_move_to(cr, cx - 60 + k * 8, y);
        cairo_curve_to(cr, cx - 20, y - 14, cx + 20, y - 14, cx + 60 - k * 8, y);
        setColour(cr, withAlpha(darker(skin, 0.35), 0.4));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    nailHolePath(cr);
    setColour(cr, withAlpha(mix(skin, rgb(230, 110, 120), 0.4), 0.55));
    // The stroke is centred on the edge of the opening and the clip hides the half inside it, so
    // 11 units of the warm tone show. The lighter 8 unit stroke after it covers the innermost 4 of
    // them.
    cairo_set_line_width(cr, 22);
    cairo_stroke(cr);
    nailHolePath(cr);
    setColour(cr, withAlpha(lighter(skin, 0.4), 0.7));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    editorFingerPath(cr);
    nailHolePath(cr);
    // Clipping to the skin again makes both outlines show only their inner half, 5 units along the
    // finger and 3 along the opening.
    cairo_clip(cr);
    cairo_new_path(cr);
    editorFingerPath(cr);
    outline(cr, line, 10);
    nailHolePath(cr);
    outline(cr, withAlpha(line, 0.8), 6);
    return img;
}

Image drawSwatch(int skinNo) {
    const Colour skin = palette::kSkin[static_cast<std::size_t>(skinNo)];
    Image img(56, 56);
    Pen cr(img);
    widget::roundButton(cr, 28, 27, 24, skin);
    return img;
}

// Rings: drawn for a finger leaning 35 degrees clockwise, the lean of the ring table once its
// rotations are applied.
constexpr double kRingLean = 35;
constexpr int kRingSize = 100;

// Look of one ring, shared by the picture on the finger and the thumbnail. ringStones() treats 7
// as a row without a centre stone and 3 as a centre stone with two smaller ones beside it; other
// values give a single stone.
struct RingDesign {
    Colour metalTone;
    jewel::Cut cut;
    Colour stone;
    int stones;  // 1, 3 or a band of many
};

RingDesign ringDesign(int n) {
    using jewel::Cut;
    // Designs begin at number 2, as number 1 stands for no ring: 2 picks the first entry and 14
    // the last. The 13 in the lookup is the length of this table and must follow it.
    const RingDesign designs[] = {
        {jewel::kGoldTone, Cut::Round, rgb(235, 245, 255), 1},
        {jewel::kSilverTone, Cut::Heart, rgb(225, 20, 60), 1},
        {jewel::kRoseTone, Cut::Pearl, rgb(255, 255, 255), 1},
        {jewel::kGoldTone, Cut::Emerald, rgb(20, 170, 90), 1},
        {jewel::kSilverTone, Cut::Oval, rgb(40, 80, 220), 1},
        {jewel::kGoldTone, Cut::Round, rgb(255, 120, 190), 3},
        {jewel::kRoseTone, Cut::Round, rgb(255, 150, 200), 7},
        {jewel::kGoldTone, Cut::Star, rgb(255, 220, 60), 1},
        {jewel::kSilverTone, Cut::Triangle, rgb(150, 80, 220), 3},
        {jewel::kRoseTone, Cut::Heart, rgb(255, 100, 160), 1},
        {jewel::kGoldTone, Cut::Hexagon, rgb(160, 90, 230), 1},
        {jewel::kSilverTone, Cut::Pear, rgb(60, 200, 220), 1},
        {jewel::kGoldTone, Cut::Marquise, rgb(240, 80, 40), 3},
    };
    return designs[(n - 2) % 13];
}

// The stones of a ring, centred on the origin; `half` is half the band's visible length.
void ringStones(cairo_t* cr, const RingDesign& d, double half) {
    cairo_new_path(cr);
    // With a half length of 33 the seven stones sit about 9.2 apart, from -27.5 to 27.5. Their y
    // grows from 2 in the middle to 4.4 at the ends, which follows the arch of the band. This
    // design returns before the prongs are drawn.
    if (d.stones == 7) {
        for (int i = -3; i <= 3; ++i) {
            jewel::gem(cr, jewel::Cut::Round, i * half / 3.6, 2 + std::abs(i) * 0.8, 9, d.stone);
        }
        return;
    }
    if (d.stones == 3) {
        // The side stones come first, so the setting and the centre stone lie on top where they
        // meet.
        jewel::gem(cr, d.cut, -15, 2, 13, d.stone);
        jewel::gem(cr, d.cut, 15, 2, 13, d.stone);
    }
    // Prongs, then the centre stone.
    cairo_new_path(cr);
    circle(cr, 0, 0, 14);
    jewel::metal(cr, d.metalTone, -14, 14);
    outline(cr, darker(d.metalTone, 0.55), 1.4);
    cairo_new_path(cr);
    jewel::gem(cr, d.cut, 0, -1, 24, d.stone);
}

// A ring around a finger pointing up in the current frame, band centred on the origin.
void ringOnFinger(cairo_t* cr, int n, double band) {
    const RingDesign d = ringDesign(n);
    const double half = band / 2;
    cairo_new_path(cr);
    // Both edges have the same arch, 11 units apart: at the sides they are at 2 and 13, in the
    // middle at about -3.3 and 7.8. The raised middle makes the band seem to wrap round the
    // finger.
    cairo_move_to(cr, -half, 2);
    cairo_curve_to(cr, -half * 0.5, -5, half * 0.5, -5, half, 2);
    cairo_line_to(cr, half, 13);
    cairo_curve_to(cr, half * 0.5, 6, -half * 0.5, 6, -half, 13);
    cairo_close_path(cr);
    softShadow(cr, 0, 3, 2, 0.25);
    jewel::metal(cr, d.metalTone, -5, 13);
    outline(cr, darker(d.metalTone, 0.55), 1.6);
    ringStones(cr, d, half);
}

Image drawRing(int n) {
    Image img(kRingSize, kRingSize);
    if (n == 1) return img;  // "none": a clear picture that still gives the finger a tap area
    Pen cr(img);
    // Moving the origin to the middle before turning keeps the ring centred. With y down a
    // positive angle turns clockwise, which matches the lean.
    cairo_translate(cr, kRingSize / 2.0, kRingSize / 2.0);
    cairo_rotate(cr, rad(kRingLean));
    ringOnFinger(cr, n, 66);
    return img;
}

Image drawRingThumb(int n) {
    Image img(widget::kThumb, widget::kThumb);
    Pen cr(img);
    widget::card(cr, widget::kThumb, widget::kThumb, palette::kRose);
    const RingDesign d = ringDesign(n);
    cairo_new_path(cr);
    // Two ellipses, 6 units apart all round. The even-odd rule set below turns them into a hoop
    // with an open middle.
    ellipse(cr, 40, 50, 25, 17);
    ellipse(cr, 40, 50, 19, 11);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    jewel::metal(cr, d.metalTone, 33, 67);
    outline(cr, darker(d.metalTone, 0.55), 1.5);
    cairo_new_path(cr);
    // Back to the default rule, so the stones are not filled with the hoop's even-odd rule.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The hoop's upper rim lies between y = 33 and 39, so the stones are set on top of it.
    cairo_translate(cr, 40, 34);
    ringStones(cr, d, 20);
    return img;
}

// Bracelets: a band across the wrist, perpendicular to the forearm.
constexpr int kBraceletWidth = 240;
constexpr int kBraceletHeight = 200;

// Draws bracelet n along the x axis around the origin, with y down. Position, angle and scale are
// left to the caller, which lets the picture on the wrist and the thumbnail share this code. A
// number without its own case gets the charms of the default branch.
void braceletAcross(cairo_t* cr, int n, double length) {
    const double half = length / 2;
    // Seeded from the number alone, so the scattered dots of one bracelet do not depend on which
    // others were drawn before. Only case 11 draws from it.
    Random rng(static_cast<std::uint64_t>(n) * 31u);
    // Closed band with both edges bowed upwards by 9 units. For a thickness of 18 it spans -3 to
    // 15 at the ends and -12 to 6 in the middle, which is why the metal gradients below start
    // above and end below the origin by unequal amounts.
    auto bandPath = [&](double thick) {
        cairo_new_path(cr);
        cairo_move_to(cr, -half, -thick / 2 + 6);
        cairo_curve_to(cr, -half * 0.5, -thick / 2 - 6, half * 0.5, -thick / 2 - 6, half, -thick / 2 + 6);
        cairo_line_to(cr, half, thick / 2 + 6);
        cairo_curve_to(cr, half * 0.5, thick / 2 - 6, -half * 0.5, thick / 2 - 6, -half, thick / 2 + 6);
        cairo_close_path(cr);
    };
    auto beads = [&](double r, auto&& colourOf) {
        // Beads are spaced a little closer than their diameter, so they touch. For length 172 and
        // radius 9 this is 172 / 17.1, cut to 10.
        const int count = static_cast<int>(length / (r * 1.9));
        // Height of the string at t from -1 to 1: 4 at both ends and -2 in the middle, the same
        // upward bow as the bands. Thread and beads both use it, so the beads stay on the thread.
        auto yAt = [&](double t) { return -6 * (1 - t * t) + 4; };
        cairo_new_path(cr);
        // The thread is drawn before the beads and shows only between them and at the ends.
        for (int i = 0; i <= 20; ++i) {
            const double t = -1 + i / 10.0;
            if (i == 0)
                cairo_move_to(cr, t * half, yAt(t));
            else
                cairo_line_to(cr, t * half, yAt(t));
        }
        setColour(cr, rgb(120, 90, 110, 0.8));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        for (int i = 0; i < count; ++i) {
            // Each bead sits in the middle of its equal share of the length. With 10 beads t runs
            // from -0.9 to 0.9, so the outer beads stay about a radius inside the ends.
            const double t = -1 + 2.0 * (i + 0.5) / count;
            const double x = t * half, y = yAt(t);
            const Colour c = colourOf(i);
            cairo_new_path(cr);
            circle(cr, x, y, r);
            softShadow(cr, 0, 2, 1.5, 0.2);
            fillRadial(cr, lighter(c, 0.6), darker(c, 0.25), x - r * 0.35, y - r * 0.4, r * 1.4);
            outline(cr, darker(c, 0.5), 1.2);
            cairo_new_path(cr);
            glint(cr, x - r * 0.3, y - r * 0.35, r * 0.4, r * 0.3, 0.9);
        }
    };
    switch (n) {
        case 2:
            beads(9, [](int) { return rgb(250, 245, 240); });
            break;
        case 3:
            bandPath(18);
            jewel::metal(cr, jewel::kGoldTone, -14, 20);
            outline(cr, darker(jewel::kGoldTone, 0.5), 2);
            break;
        case 4: {
            const Colour cs[] = {rgb(255, 120, 170), rgb(255, 210, 80), rgb(120, 210, 255),
                                 rgb(170, 120, 240), rgb(120, 220, 150)};
            // Radius 8.5 gives 10 beads, so the five colours come round exactly twice.
            beads(8.5, [&](int i) { return cs[i % 5]; });
            break;
        }
        case 5:
            bandPath(12);
            jewel::metal(cr, jewel::kSilverTone, -10, 16);
            outline(cr, darker(jewel::kSilverTone, 0.5), 1.5);
            jewel::gem(cr, jewel::Cut::Heart, 0, 16, 24, rgb(230, 30, 80));
            break;
        case 6:
            bandPath(16);
            jewel::metal(cr, jewel::kSilverTone, -12, 18);
            outline(cr, darker(jewel::kSilverTone, 0.5), 1.5);
            // Thirteen stones, with y following the band's bow: 2 in the middle and about 5.7 at
            // the outermost ones. Dividing by 7 while i stops at 6 leaves a margin at each end.
            for (int i = -6; i <= 6; ++i)
                jewel::gem(cr, jewel::Cut::Round, i * half / 7, 3 - 5 * (1 - (i / 7.0) * (i / 7.0)) + 4, 11,
                           rgb(235, 245, 255));
            break;
        case 7: {
            bandPath(20);
            setColour(cr, rgb(150, 90, 60));
            cairo_fill_preserve(cr);
            outline(cr, rgb(90, 50, 30), 2);
            cairo_new_path(cr);
            circle(cr, 0, 4, 13);
            jewel::metal(cr, jewel::kGoldTone, -9, 17);
            outline(cr, darker(jewel::kGoldTone, 0.5), 1.5);
            break;
        }
        case 8:
            beads(8, [](int i) { return i % 2 ? rgb(255, 255, 255) : rgb(255, 160, 200); });
            break;
        case 9:
            bandPath(14);
            jewel::metal(cr, jewel::kRoseTone, -11, 17);
            outline(cr, darker(jewel::kRoseTone, 0.5), 1.5);
            for (int i = -2; i <= 2; ++i) {
                cairo_new_path(cr);
                // The stars hang below the band at y = 20, with the outer pair about 66 units from
                // the centre when the length is 172.
                star(cr, i * half / 2.6, 20, 9, 4, 5);
                jewel::metal(cr, jewel::kGoldTone, 11, 29);
                outline(cr, darker(jewel::kGoldTone, 0.5), 1);
            }
            break;
        case 10:
            // Radius 7.5 gives 12 beads, every third one dark, so the pattern ends on a complete
            // group.
            beads(7.5, [](int i) { return i % 3 == 0 ? rgb(40, 40, 50) : rgb(240, 200, 90); });
            break;
        case 11:
            bandPath(22);
            setColour(cr, rgb(120, 200, 230, 0.85));
            cairo_fill_preserve(cr);
            outline(cr, rgb(40, 120, 170), 2);
            for (int i = 0; i < 14; ++i) {
                cairo_new_path(cr);
                // The margin of 8 at each end keeps the dots, 2.2 in radius, off the outline.
                circle(cr, rng.range(-half + 8, half - 8), rng.range(-2, 14), 2.2);
                setColour(cr, rgb(255, 255, 255, 0.9));
                cairo_fill(cr);
            }
            break;
        case 12: {
            beads(8, [](int) { return rgb(250, 245, 240); });
            jewel::gem(cr, jewel::Cut::Pear, 0, 22, 22, rgb(70, 200, 230));
            break;
        }
        case 13: {
            for (int side = 0; side < 2; ++side) {
                cairo_new_path(cr);
                // Two strands 14 units apart; at a line width of 7 a gap as wide as a strand stays
                // open between them.
                const double y = side ? 12 : -2;
                cairo_move_to(cr, -half, y + 4);
                cairo_curve_to(cr, -half * 0.5, y - 8, half * 0.5, y - 8, half, y + 4);
                jewel::metal(cr, side ? jewel::kGoldTone : jewel::kRoseTone, y - 8, y + 8);
                cairo_set_line_width(cr, 7);
                cairo_set_source_rgba(cr, side ? 0.95 : 0.9, side ? 0.75 : 0.6, side ? 0.3 : 0.55, 1);
                cairo_stroke(cr);
            }
            break;
        }
        default: {  // 14: charms
            bandPath(8);
            jewel::metal(cr, jewel::kGoldTone, -8, 12);
            cairo_new_path(cr);
            for (int i = -2; i <= 2; ++i) {
                const double x = i * half / 2.8;
                // Comparing with 0 also works for negative i, where the remainder of an odd number
                // is -1. The charms run heart, star, heart, star, heart.
                if (i % 2 == 0)
                    jewel::gem(cr, jewel::Cut::Heart, x, 18, 18, rgb(255, 110, 170));
                else
                    jewel::gem(cr, jewel::Cut::Star, x, 18, 18, rgb(255, 220, 70));
            }
            break;
        }
    }
    // Some cases may leave a path behind; clearing it gives the caller a clean start.
    cairo_new_path(cr);
}

Image drawBracelet(int n) {
    Image img(kBraceletWidth, kBraceletHeight);
    // Number 1 stands for no bracelet and stays fully clear, at the same size as the others.
    if (n == 1) return img;
    Pen cr(img);
    cairo_translate(cr, kBraceletWidth / 2.0, kBraceletHeight / 2.0);
    // The axis angle is measured clockwise from up, and a positive turn is clockwise here too, so
    // the band's x axis ends up at right angles to the forearm. The angle comes from the built
    // hand, so changes to the finger layout turn the bracelets along with it.
    cairo_rotate(cr, rad(hand::axisDegrees()));
    braceletAcross(cr, n, 172);
    return img;
}

Image drawBraceletThumb(int n) {
    Image img(widget::kThumb, widget::kThumb);
    Pen cr(img);
    widget::card(cr, widget::kThumb, widget::kThumb, palette::kLilac);
    cairo_translate(cr, 40, 36);
    // Brings the 172 unit band down to about 62 pixels. The thumbnail shows it level, without the
    // turn of the wrist.
    cairo_scale(cr, 0.36, 0.36);
    braceletAcross(cr, n, 172);
    return img;
}

// Tattoos: small ink motifs turned with the back of the hand.
constexpr int kTattooSize = 130;

// Builds the motif's outline around the origin with y down, then fills it with an accent colour
// and strokes it in ink. Except for case 10, the cases only add to the path, so a new motif needs
// no painting code of its own.
void tattooMotif(cairo_t* cr, int n) {
    const Colour ink = rgb(40, 30, 60, 0.85);
    const Colour tint[] = {rgb(230, 40, 90, 0.7), rgb(60, 140, 230, 0.7), rgb(255, 190, 40, 0.75),
                           rgb(40, 180, 120, 0.7), rgb(160, 80, 220, 0.7)};
    // Motifs five numbers apart share a tint: 2, 7 and 12 take the third entry.
    const Colour accent = tint[n % 5];
    cairo_set_line_width(cr, 4);
    cairo_new_path(cr);
    switch (n) {
        case 2:
            heart(cr, 0, 0, 60);
            break;
        case 3:
            star(cr, 0, 0, 34, 14, 5);
            break;
        case 4:  // butterfly
            // The four wings are filled as one path, so the see-through accent does not double
            // where they overlap.
            ellipse(cr, -18, -12, 18, 22);
            ellipse(cr, 18, -12, 18, 22);
            ellipse(cr, -13, 16, 12, 14);
            ellipse(cr, 13, 16, 12, 14);
            break;
        case 5:
            flower(cr, 0, 0, 30, 5);
            break;
        case 6:  // crescent moon
            // The outer arc goes from 40 to 320 degrees round the left side, and the inner one
            // comes back the other way from 300 to 60. Cairo joins them with a straight line, so
            // the crescent opens to the right.
            cairo_arc(cr, 0, 0, 30, rad(40), rad(320));
            cairo_arc_negative(cr, 12, -4, 24, rad(300), rad(60));
            cairo_close_path(cr);
            break;
        case 7:  // crown
            cairo_move_to(cr, -32, 20);
            cairo_line_to(cr, -34, -18);
            cairo_line_to(cr, -16, 2);
            cairo_line_to(cr, 0, -26);
            cairo_line_to(cr, 16, 2);
            cairo_line_to(cr, 34, -18);
            cairo_line_to(cr, 32, 20);
            cairo_close_path(cr);
            break;
        case 8:  // feather
            cairo_move_to(cr, 0, 36);
            cairo_curve_to(cr, -26, 10, -20, -24, 4, -38);
            cairo_curve_to(cr, 22, -20, 20, 12, 0, 36);
            cairo_close_path(cr);
            break;
        case 9:  // paw
            ellipse(cr, 0, 10, 18, 15);
            circle(cr, -22, -10, 8);
            circle(cr, -8, -22, 8);
            circle(cr, 8, -22, 8);
            circle(cr, 22, -10, 8);
            break;
        case 10:  // infinity
            ellipse(cr, -16, 0, 16, 11);
            ellipse(cr, 16, 0, 16, 11);
            // This motif is a line only. It is stroked here with a thicker pen and returns before
            // the common fill, which would close up its loops.
            setColour(cr, ink);
            cairo_set_line_width(cr, 6);
            cairo_stroke(cr);
            return;
        case 11:  // music note
            ellipse(cr, -10, 22, 11, 8);
            cairo_rectangle(cr, -2, -30, 5, 52);
            cairo_move_to(cr, 3, -30);
            cairo_curve_to(cr, 20, -22, 24, -10, 18, 0);
            cairo_curve_to(cr, 18, -10, 12, -16, 3, -18);
            cairo_close_path(cr);
            break;
        case 12:  // lotus
            for (int i = -2; i <= 2; ++i) {
                cairo_save(cr);
                // Five petals turned from -60 to 60 degrees about the point (0, 18). Each ellipse
                // is centred 22 above that point with a half height of 22, so all of them meet
                // there. The petals stay in the path after the restore.
                cairo_translate(cr, 0, 18);
                cairo_rotate(cr, rad(i * 30.0));
                ellipse(cr, 0, -22, 9, 22);
                cairo_restore(cr);
            }
            break;
        case 13:  // swallow
            cairo_move_to(cr, -36, -8);
            cairo_curve_to(cr, -18, -10, -8, -4, 0, 4);
            cairo_curve_to(cr, 8, -4, 18, -10, 36, -8);
            cairo_curve_to(cr, 20, 2, 12, 10, 4, 14);
            cairo_line_to(cr, 10, 32);
            cairo_line_to(cr, 0, 20);
            cairo_line_to(cr, -10, 32);
            cairo_line_to(cr, -4, 14);
            cairo_curve_to(cr, -12, 10, -20, 2, -36, -8);
            cairo_close_path(cr);
            break;
        default:  // 14: sun
            circle(cr, 0, 0, 15);
            // Twelve separate triangles, 30 degrees apart, pointing inwards. They start at radius
            // 20 and so leave a gap of 5 around the disc.
            for (int i = 0; i < 12; ++i) {
                const double a = rad(i * 30.0);
                cairo_move_to(cr, 20 * std::cos(a), 20 * std::sin(a));
                cairo_line_to(cr, 32 * std::cos(a + 0.12), 32 * std::sin(a + 0.12));
                cairo_line_to(cr, 32 * std::cos(a - 0.12), 32 * std::sin(a - 0.12));
                cairo_close_path(cr);
            }
            break;
    }
    setColour(cr, accent);
    cairo_fill_preserve(cr);
    setColour(cr, ink);
    cairo_stroke(cr);
    cairo_new_path(cr);
}

Image drawTattoo(int n) {
    Image img(kTattooSize, kTattooSize);
    if (n == 1) return img;
    Pen cr(img);
    cairo_translate(cr, kTattooSize / 2.0, kTattooSize / 2.0);
    // Turned by the same angle as the bracelets, so the motif stands upright along the back of the
    // hand.
    cairo_rotate(cr, rad(hand::axisDegrees()));
    tattooMotif(cr, n);
    return img;
}

Image drawTattooThumb(int n) {
    Image img(widget::kThumb, widget::kThumb);
    Pen cr(img);
    widget::card(cr, widget::kThumb, widget::kThumb, palette::kMint);
    cairo_translate(cr, 40, 39);
    cairo_scale(cr, 0.75, 0.75);
    tattooMotif(cr, n);
    return img;
}

}  // namespace

// Each pattern takes a number that is handed to its drawing function. Picture and thumbnail of the
// same ring, bracelet or tattoo number go through the same design code, so a changed design alters
// both; only their placement, scale and background differ.
void registerHands(Registry& r) {
    r.load("MainHand_%d.png", drawHand);
    r.load("MainFinger_%d.png", drawEditorFinger);
    r.load("Skin_Color_Button_%d.png", drawSwatch);
    r.load("Main_Ring_%d.png", drawRing);
    r.load("thumb_ring_%d.png", drawRingThumb);
    r.load("Main_bracelet_%d.png", drawBracelet);
    r.load("thumb_bracelet_%d.png", drawBraceletThumb);
    r.load("Main_Tatoos_%d.png", drawTattoo);
    r.load("thumb_tatoos_%d.png", drawTattooThumb);
}

}  // namespace glimmora::assetgen
