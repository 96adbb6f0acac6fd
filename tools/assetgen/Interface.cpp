// Buttons, panels, the dialog and the hints of the hands view and the editor.
#include <cmath>
#include <string>

#include "AlbumLayout.h"
#include "Art.h"
#include "Jewels.h"
#include "NailShape.h"
#include "Palette.h"
#include "Widgets.h"

namespace glimmora::assetgen {

namespace {

// Cairo takes angles in radians, and y grows downward here, so positive angles turn clockwise on
// the screen.
constexpr double kPi = 3.14159265358979323846;
// Lets tilts and arcs be written in degrees: rad(-40) is about -0.70, a lean to the left.
double rad(double d) {
    return d * kPi / 180;
}

const Colour kIconFill = rgb(255, 255, 255);
const Colour kIconLine = rgb(90, 30, 90);

// Paints whatever path the caller has just built. The fill keeps the path so that the same shape
// can be outlined, and the final cairo_new_path drops it, so the next shape starts empty. Several
// icons rely on that and add their next shape without clearing first.
void iconStroke(cairo_t* cr, double w) {
    setColour(cr, kIconFill);
    cairo_fill_preserve(cr);
    outline(cr, kIconLine, w);
    cairo_new_path(cr);
}

// Icons, centred on (0, 0), about 60 units across.
void handIcon(cairo_t* cr) {
    // Palm, fingers and thumb are gathered into one path, stroked, then filled. The fill hides the
    // inner half of the 6-wide stroke and the seams where the parts overlap, leaving a 3-wide line
    // round the whole hand.
    cairo_new_path(cr);
    roundedRect(cr, -18, -6, 36, 34, 12);
    // The distance from 1.5 gives 6, 2, 2, 6 for the four fingers, so their tops lie at y -24,
    // -28, -28, -24 and the middle two are longest. A step of 9.5 for a width of 8 leaves gaps of
    // 1.5, which the stroke closes as dark lines.
    for (int i = 0; i < 4; ++i) roundedRect(cr, -18 + i * 9.5, -30 + std::abs(i - 1.5) * 4, 8, 32, 4);
    // Cairo transforms points as they are added, so the thumb keeps its tilt after the restore,
    // while the path itself is not part of the saved state and goes on growing.
    cairo_save(cr);
    cairo_translate(cr, 16, 6);
    cairo_rotate(cr, rad(-40));
    roundedRect(cr, -4, -18, 9, 24, 4.5);
    cairo_restore(cr);
    // With the winding rule the overlaps of palm, fingers and thumb count as inside; even-odd
    // would punch holes there.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    setColour(cr, kIconLine);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    setColour(cr, kIconFill);
    cairo_fill(cr);
}

// A dir of 1 points right and -1 mirrors the arrow to the left, putting the tip at x 18 or -18.
// The scale is undone before painting, so it shapes the path but not the outline's width. The
// caller's origin and scale still apply.
void arrow(cairo_t* cr, double dir) {
    cairo_save(cr);
    cairo_scale(cr, dir, 1);
    cairo_new_path(cr);
    cairo_move_to(cr, -12, -6);
    cairo_line_to(cr, 4, -6);
    cairo_line_to(cr, 4, -14);
    cairo_line_to(cr, 18, 0);
    cairo_line_to(cr, 4, 14);
    cairo_line_to(cr, 4, 6);
    cairo_line_to(cr, -12, 6);
    cairo_close_path(cr);
    cairo_restore(cr);
    setColour(cr, palette::kGold);
    cairo_fill_preserve(cr);
    outline(cr, kIconLine, 3);
    cairo_new_path(cr);
}

// A curved arrow turning back (dir -1, undo) or on (dir 1, redo).
void turnArrow(cairo_t* cr, double dir) {
    // Everything is painted inside the mirrored state, and the restore at the end also puts back
    // the line cap and width, so nothing of the round cap leaks into later icons.
    cairo_save(cr);
    cairo_scale(cr, dir, 1);
    cairo_new_path(cr);
    // The arc runs clockwise over the top from 198 to 351 degrees and ends near (18, 5), just at
    // the middle of the arrowhead's flat side at y 6. Stroking it 13 wide in the dark colour and
    // then 7 wide in gold leaves a border of 3 on each side.
    cairo_arc(cr, 0, 8, 18, kPi * 1.1, kPi * 1.95);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, kIconLine);
    cairo_set_line_width(cr, 13);
    cairo_stroke_preserve(cr);
    setColour(cr, palette::kGold);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 8, 6);
    cairo_line_to(cr, 28, 6);
    cairo_line_to(cr, 18, 20);
    cairo_close_path(cr);
    setColour(cr, palette::kGold);
    cairo_fill_preserve(cr);
    outline(cr, kIconLine, 3);
    cairo_new_path(cr);
    cairo_restore(cr);
}

void gearIcon(cairo_t* cr) {
    cairo_new_path(cr);
    for (int i = 0; i < 8; ++i) {
        // Eight teeth, 45 degrees apart. Each reaches from radius 13 to 27 and so bites 6 units
        // into the disc of radius 19; the fill after the stroke hides those joints and makes one
        // gear of them.
        cairo_save(cr);
        cairo_rotate(cr, i * kPi / 4);
        roundedRect(cr, -6, -27, 12, 14, 3);
        cairo_restore(cr);
    }
    circle(cr, 0, 0, 19);
    setColour(cr, kIconLine);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    setColour(cr, kIconFill);
    cairo_fill(cr);
    cairo_new_path(cr);
    // The hub is painted last in the line colour and looks like a hole, though nothing is cut out.
    circle(cr, 0, 0, 7);
    setColour(cr, kIconLine);
    cairo_fill(cr);
}

void houseIcon(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -24);
    cairo_line_to(cr, 26, 0);
    cairo_line_to(cr, 18, 0);
    cairo_line_to(cr, 18, 22);
    cairo_line_to(cr, -18, 22);
    cairo_line_to(cr, -18, 0);
    cairo_line_to(cr, -26, 0);
    cairo_close_path(cr);
    iconStroke(cr, 4);
    // The path is empty after iconStroke, so this adds the door alone, standing on the house's
    // base line at y 22.
    roundedRect(cr, -6, 6, 12, 16, 3);
    setColour(cr, palette::kPink);
    cairo_fill(cr);
}

void shareIcon(cairo_t* cr) {
    // The first point is the joint on the left and the other two are the ends. The line runs end,
    // joint, end, so a single path draws both arms.
    const double pts[3][2] = {{-16, 0}, {14, -16}, {14, 16}};
    cairo_new_path(cr);
    cairo_move_to(cr, pts[1][0], pts[1][1]);
    cairo_line_to(cr, pts[0][0], pts[0][1]);
    cairo_line_to(cr, pts[2][0], pts[2][1]);
    setColour(cr, kIconLine);
    cairo_set_line_width(cr, 9);
    cairo_stroke_preserve(cr);
    setColour(cr, kIconFill);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The discs come after the arms to cover their ends. No cairo_new_path is needed, since
    // cairo_stroke and then each iconStroke leave the path empty.
    for (const auto& p : pts) {
        circle(cr, p[0], p[1], 8);
        iconStroke(cr, 3);
    }
}

void speakerIcon(cairo_t* cr, bool on) {
    cairo_new_path(cr);
    cairo_move_to(cr, -22, -8);
    cairo_line_to(cr, -12, -8);
    cairo_line_to(cr, 2, -20);
    cairo_line_to(cr, 2, 20);
    cairo_line_to(cr, -12, 8);
    cairo_line_to(cr, -22, 8);
    cairo_close_path(cr);
    iconStroke(cr, 4);
    if (on) {
        // Two sound waves of radius 10 and 19, each a quarter circle facing right. Unlike the
        // other icons the white goes down first and the dark line is a thin core on top of it.
        for (int i = 0; i < 2; ++i) {
            cairo_new_path(cr);
            cairo_arc(cr, 2, 0, 10 + i * 9, rad(-45), rad(45));
            setColour(cr, kIconFill);
            cairo_set_line_width(cr, 4);
            cairo_stroke_preserve(cr);
            setColour(cr, kIconLine);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    }
}

void noteIcon(cairo_t* cr) {
    // Heads, stems and the slanting beam share one path, stroked and then filled, so no lines show
    // where they meet. The beam joins the tops of the stems at y -18 and -24. It is traced
    // clockwise like the rectangles, so overlapping parts add up under the winding rule instead of
    // cancelling out.
    cairo_new_path(cr);
    ellipse(cr, -12, 16, 9, 7);
    ellipse(cr, 14, 10, 9, 7);
    cairo_rectangle(cr, -5, -18, 5, 34);
    cairo_rectangle(cr, 21, -24, 5, 34);
    cairo_move_to(cr, -5, -18);
    cairo_line_to(cr, 26, -24);
    cairo_line_to(cr, 26, -15);
    cairo_line_to(cr, -5, -9);
    cairo_close_path(cr);
    setColour(cr, kIconLine);
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    setColour(cr, kIconFill);
    cairo_fill(cr);
}

// Draws over what is already there, so it must be called after the icon and under the same
// transform. White 10 wide under red 6 wide leaves a rim of 2 on each side, which keeps the bar
// readable on any icon.
void crossOut(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, -24, -24);
    cairo_line_to(cr, 24, 24);
    setColour(cr, rgb(255, 255, 255));
    cairo_set_line_width(cr, 10);
    cairo_stroke_preserve(cr);
    setColour(cr, rgb(230, 30, 60));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

// The album: a heart to keep the look, a photo book to look through what was kept.
void keepIcon(cairo_t* cr) {
    cairo_new_path(cr);
    heart(cr, 0, -2, 50);
    setColour(cr, palette::kPink);
    cairo_fill_preserve(cr);
    outline(cr, kIconLine, 4);
    // The plus sign is two separate lines in one path: the second cairo_move_to starts a new
    // piece, so no stroke joins them.
    cairo_new_path(cr);
    cairo_move_to(cr, -8, -4);
    cairo_line_to(cr, 8, -4);
    cairo_move_to(cr, 0, -12);
    cairo_line_to(cr, 0, 4);
    setColour(cr, kIconFill);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

void albumIcon(cairo_t* cr) {
    // Counts down so that the back page, shifted right and up and tilted 8 degrees, is painted
    // before the front one, which covers it. The picture with the heart goes on the front page
    // only.
    for (int k = 1; k >= 0; --k) {
        cairo_save(cr);
        cairo_translate(cr, k * 7, -k * 6);
        cairo_rotate(cr, rad(k ? 8 : -6));
        cairo_new_path(cr);
        roundedRect(cr, -22, -20, 44, 38, 5);
        iconStroke(cr, 4);
        if (k == 0) {
            roundedRect(cr, -15, -13, 30, 20, 3);
            fillVertical(cr, palette::kSky, lighter(palette::kMint, 0.3), -13, 7);
            cairo_new_path(cr);
            heart(cr, 0, -5, 13);
            setColour(cr, palette::kPink);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
}

void nailIcon(cairo_t* cr, int shape, const Colour& c) {
    cairo_save(cr);
    // The negative y scale turns the axis upward for the nail drawing. The shift is applied in
    // nail units, so half the length puts the middle of a nail running from 0 to its length on the
    // icon's centre, whatever the shape.
    cairo_scale(cr, 0.12, -0.12);
    cairo_translate(cr, 0, -nail::length(shape) / 2);
    nail::drawPolished(cr, shape, c, 1);
    cairo_restore(cr);
}

// The stroke grows with the text, so small and large labels look alike: size 13 gets about 2.1,
// size 15 gets 2.4.
TextStyle labelStyle(double size) {
    return {.size = size,
            .fill = rgb(255, 255, 255),
            .fillBottom = rgb(255, 240, 250),
            .stroke = kIconLine,
            .strokeWidth = size * 0.16,
            .shadow = 0};
}

// A square candy button with an icon and a small word under it.
template <class Icon>
Image categoryButton(int w, int h, const Colour& base, bool selected, std::string_view word, Icon&& icon) {
    // Painted from back to front: gold plate if selected, candy body, icon, word, sparkles. Both
    // states have the same image size and positions, so swapping one for the other does not shift
    // the button.
    Image img(w, h);
    Pen cr(img);
    if (selected) {
        cairo_new_path(cr);
        // The plate reaches to 1 pixel from the edge and the body starts at 5, so 4 pixels of gold
        // show at the top and sides and 6 below.
        roundedRect(cr, 1, 1, w - 2, h - 2, 20);
        setColour(cr, withAlpha(palette::kGold, 0.9));
        cairo_fill(cr);
    }
    const Colour face = selected ? lighter(base, 0.25) : base;
    candy(cr, face, 5, 5, w - 10, h - 12, 16);
    // The icon draws about its own origin, here the button's centre raised by 8 to make room for
    // the word; 60 units become about 37 pixels. The restore brings back pixel coordinates for the
    // text, and also undoes any transform the icon leaves behind.
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0 - 8);
    cairo_scale(cr, 0.62, 0.62);
    icon(cr.get());
    cairo_restore(cr);
    drawText(cr, word, w / 2.0, h - 19, labelStyle(13), w - 14);
    if (selected) {
        twinkle(cr, w - 16, 14, 9, {1, 1, 1, 1});
        twinkle(cr, 14, h - 28, 6, {1, 1, 1, 0.9});
    }
    return img;
}

void hintCategoryIcon(cairo_t* cr, int i) {
    // The cases follow the order of kHandsWords and kHandsColours, so the three must change
    // together. Number 6, "Ready", has no case of its own and is drawn by the default branch.
    switch (i) {
        case 1: {  // backgrounds: a framed picture
            cairo_new_path(cr);
            roundedRect(cr, -26, -22, 52, 44, 6);
            iconStroke(cr, 4);
            cairo_move_to(cr, -20, 16);
            cairo_line_to(cr, -6, -2);
            cairo_line_to(cr, 4, 8);
            cairo_line_to(cr, 12, 0);
            cairo_line_to(cr, 20, 16);
            cairo_close_path(cr);
            setColour(cr, palette::kMint);
            cairo_fill(cr);
            circle(cr, 12, -10, 5);
            setColour(cr, palette::kGold);
            cairo_fill(cr);
            break;
        }
        case 2:
            nailIcon(cr, 3, palette::kPink);
            break;
        case 3: {  // ring
            cairo_new_path(cr);
            circle(cr, 0, 8, 20);
            setColour(cr, kIconLine);
            cairo_set_line_width(cr, 10);
            cairo_stroke_preserve(cr);
            setColour(cr, palette::kGold);
            cairo_set_line_width(cr, 6);
            cairo_stroke(cr);
            // The stone goes on after the band and sits over its top edge, which lies at y -12.
            jewel::gem(cr, jewel::Cut::Round, 0, -14, 22, rgb(235, 245, 255));
            break;
        }
        case 4: {  // bracelet: a ring of beads
            // Ten beads, 36 degrees apart, on a flattened circle of 22 by 14, which makes the
            // bracelet look tilted. Each bead is painted on its own so that it overlaps the one
            // before. An even count keeps the two colours alternating where the ring closes.
            for (int k = 0; k < 10; ++k) {
                cairo_new_path(cr);
                circle(cr, 22 * std::cos(k * kPi / 5), 14 * std::sin(k * kPi / 5), 7);
                setColour(cr, k % 2 ? palette::kRose : kIconFill);
                cairo_fill_preserve(cr);
                outline(cr, kIconLine, 2);
            }
            break;
        }
        case 5: {  // tattoo: a butterfly
            // The four wings are one path, stroked before it is filled, so they merge without
            // lines between them.
            cairo_new_path(cr);
            ellipse(cr, -13, -8, 13, 15);
            ellipse(cr, 13, -8, 13, 15);
            ellipse(cr, -10, 12, 9, 10);
            ellipse(cr, 10, 12, 9, 10);
            setColour(cr, kIconLine);
            cairo_set_line_width(cr, 5);
            cairo_stroke_preserve(cr);
            setColour(cr, palette::kSky);
            cairo_fill(cr);
            break;
        }
        default: {  // ready-made designs: three decorated nails
            // The side nails stand 16 units out and 4 lower, and lean outward by 0.3 radians,
            // about 17 degrees, like a fan.
            for (int k = -1; k <= 1; ++k) {
                cairo_save(cr);
                cairo_translate(cr, k * 16, std::abs(k) * 4);
                cairo_rotate(cr, k * 0.3);
                cairo_scale(cr, 0.09, -0.09);
                cairo_translate(cr, 0, -180);
                nail::drawPolished(cr, 3, k == 0 ? palette::kPink : palette::kLilac, 2);
                cairo_restore(cr);
            }
            break;
        }
    }
}

void editorCategoryIcon(cairo_t* cr, int i) {
    // The cases follow the order of kEditorWords; number 8, "Charms", is drawn by the default
    // branch.
    switch (i) {
        case 1:
        case 2:
        case 3: {  // bottles: plain, sheer, glitter
            // The three bottles share one drawing in its own coordinates, roughly x 7 to 53 and y
            // 4 to 88. The shift by (-30, -48) brings its middle close to the origin, and the
            // scale of 0.7 makes it about 59 units tall.
            cairo_save(cr);
            cairo_scale(cr, 0.7, 0.7);
            cairo_translate(cr, -30, -48);
            const Colour c = i == 1 ? palette::kPink : (i == 2 ? palette::kSky : palette::kLilac);
            cairo_new_path(cr);
            roundedRect(cr, 21, 4, 18, 34, 5);
            setColour(cr, kIconLine);
            cairo_fill(cr);
            roundedRect(cr, 7, 40, 46, 48, 14);
            // The sheer polish is filled at 0.55 opacity, so the button's face shows through the
            // glass.
            setColour(cr, i == 2 ? withAlpha(c, 0.55) : c);
            cairo_fill_preserve(cr);
            outline(cr, kIconLine, 5);
            // Drops the bottle's outline, so that the white fill further down covers the narrow
            // highlight and not the whole body.
            cairo_new_path(cr);
            if (i == 3) {
                twinkle(cr, 22, 56, 10, {1, 1, 1, 1});
                twinkle(cr, 38, 72, 7, {1, 1, 1, 1});
            }
            roundedRect(cr, 13, 46, 6, 30, 3);
            setColour(cr, rgb(255, 255, 255, 0.7));
            cairo_fill(cr);
            cairo_restore(cr);
            break;
        }
        case 4: {  // prints: a star stamp
            cairo_new_path(cr);
            star(cr, 0, 0, 28, 12, 5);
            setColour(cr, kIconLine);
            cairo_set_line_width(cr, 6);
            cairo_stroke_preserve(cr);
            setColour(cr, palette::kGold);
            cairo_fill(cr);
            break;
        }
        case 5: {  // patterns: a striped nail
            cairo_save(cr);
            cairo_scale(cr, 0.12, -0.12);
            cairo_translate(cr, 0, -180);
            nail::drawPolished(cr, 3, palette::kMint, 3);
            cairo_restore(cr);
            break;
        }
        case 6:
            jewel::gem(cr, jewel::Cut::Round, 0, 0, 50, rgb(120, 200, 255));
            break;
        case 7:
            jewel::gem(cr, jewel::Cut::Heart, 0, 2, 52, rgb(255, 80, 150));
            break;
        default: {  // polymer: an orange slice
            cairo_new_path(cr);
            circle(cr, 0, 0, 26);
            setColour(cr, rgb(255, 140, 20));
            cairo_fill_preserve(cr);
            outline(cr, kIconLine, 4);
            for (int k = 0; k < 6; ++k) {
                // Each segment is a wedge of 60 degrees, less 0.1 radians at either end: the first
                // runs from 0.1 to about 0.95. Starting at the centre makes cairo_arc draw the
                // first straight side, and closing the path draws the second. Radius 19 inside 26
                // leaves the rind visible.
                cairo_new_path(cr);
                cairo_move_to(cr, 0, 0);
                cairo_arc(cr, 0, 0, 19, k * kPi / 3 + 0.1, (k + 1) * kPi / 3 - 0.1);
                cairo_close_path(cr);
                setColour(cr, rgb(255, 200, 80));
                cairo_fill(cr);
            }
            break;
        }
    }
}

// Button numbers start at 1, so entry 0 only fills the place. The index is used as it comes: it
// must stay within 1 to 6 for the hands view and 1 to 8 for the editor.
constexpr const char* kHandsWords[] = {"", "Scene", "Shape", "Rings", "Bangles", "Tattoo", "Ready"};
constexpr const char* kEditorWords[] = {"",        "Polish", "Sheer",  "Glitter", "Prints",
                                        "Pattern", "Gems",   "Jewels", "Charms"};
// Matched by index with kHandsWords. The editor borrows the same six colours and wraps round for
// its last two buttons.
const Colour kHandsColours[] = {rgb(0, 0, 0),      rgb(255, 120, 170), rgb(190, 120, 240), rgb(255, 170, 60),
                                rgb(90, 200, 190), rgb(110, 170, 255), rgb(250, 110, 130)};

// Round side and settings buttons.
template <class Icon>
Image roundIconButton(int size, const Colour& base, std::string_view word, Icon&& icon) {
    // Everything scales with size: at 100 an icon of 60 units comes out about 55 pixels wide. An
    // empty word means no label, and the icon then sits 1 pixel above the centre instead of 9.
    Image img(size, size);
    Pen cr(img);
    const double r = size / 2.0 - 4;
    widget::roundButton(cr, size / 2.0, size / 2.0 - 1, r, base);
    // Icons passed in may move or scale the origin without undoing it, as several lambdas in
    // registerInterface do; this save and restore pair contains that.
    cairo_save(cr);
    cairo_translate(cr, size / 2.0, size / 2.0 - (word.empty() ? 1 : 9));
    cairo_scale(cr, size / 110.0, size / 110.0);
    icon(cr.get());
    cairo_restore(cr);
    // Label size and place are fractions of the button: at 100 the text is 15 high at y 77, at 130
    // it is 19.5 high at y 100.
    if (!word.empty()) drawText(cr, word, size / 2.0, size * 0.77, labelStyle(size * 0.15), size * 0.8);
    return img;
}

Image pill(std::string_view word, const Colour& base) {
    Image img(200, 84);
    Pen cr(img);
    // A radius of 35 is half the height of 70, which makes the ends full half circles.
    candy(cr, base, 6, 6, 188, 70, 35);
    drawText(cr, word, 100, 40,
             {.size = 36,
              .fill = rgb(255, 255, 255),
              .fillBottom = rgb(255, 245, 250),
              .stroke = darker(base, 0.5),
              .strokeWidth = 4,
              .shadow = 2});
    return img;
}

Image hint(int i) {
    const Colour cs[] = {palette::kPink, palette::kGold, palette::kMint, palette::kSky, palette::kLilac};
    // The colours repeat after five: hint 1 is pink, 5 lilac, 6 pink again. Numbers must start at
    // 1, because 0 would give index -1.
    const Colour c = cs[(i - 1) % 5];
    Image img(72, 72);
    Pen cr(img);
    glint(cr, 36, 36, 34, 34, 0.55);
    cairo_new_path(cr);
    circle(cr, 36, 36, 24);
    outline(cr, withAlpha(c, 0.95), 5);
    cairo_new_path(cr);
    circle(cr, 36, 36, 14);
    // The bright centre lies at (32, 32), up and left of the dot's middle at (36, 36), so the dot
    // looks round and lit from that side.
    fillRadial(cr, rgb(255, 255, 255), c, 32, 32, 16);
    outline(cr, rgb(255, 255, 255), 3);
    cairo_new_path(cr);
    twinkle(cr, 58, 14, 9, {1, 1, 1, 1});
    twinkle(cr, 13, 56, 6, {1, 1, 1, 0.9});
    return img;
}

Image clipartButton(int i) {
    // One colour for each button from 1 to 6. There is no wrapping as in hint, so i must stay in
    // that range.
    const Colour cs[] = {palette::kSky,  palette::kMint, palette::kCream,
                         palette::kMint, palette::kSky,  rgb(255, 110, 120)};
    Image img(60, 60);
    Pen cr(img);
    candy(cr, cs[i - 1], 3, 3, 54, 52, 14);
    // Moves the origin to about the middle of the candy body, so the cases below can draw round
    // (0, 0). Nothing is drawn in pixel coordinates afterwards, so it is not undone.
    cairo_translate(cr, 30, 28);
    cairo_new_path(cr);
    switch (i) {
        case 1:
        case 5: {  // rotate left / right
            // Both turns are one drawing: the arrow is made for the right turn, and -1 mirrors it
            // for button 1.
            const double dir = i == 1 ? -1 : 1;
            cairo_save(cr);
            cairo_scale(cr, dir, 1);
            // Sweeps 220 degrees over the top and ends near (12, 6), inside the arrowhead that is
            // painted over it.
            cairo_arc(cr, 0, 2, 13, rad(-200), rad(20));
            setColour(cr, kIconLine);
            cairo_set_line_width(cr, 8);
            cairo_stroke_preserve(cr);
            setColour(cr, kIconFill);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            cairo_move_to(cr, 6, 8);
            cairo_line_to(cr, 20, 14);
            cairo_line_to(cr, 20, -2);
            cairo_close_path(cr);
            iconStroke(cr, 2);
            cairo_restore(cr);
            break;
        }
        case 2:
        case 4: {  // grow / shrink
            cairo_rectangle(cr, -16, -4, 32, 8);
            // The upright bar turns the minus into a plus. The two bars cross, and the winding
            // rule below keeps the crossing filled where even-odd would leave a square hole.
            if (i == 2) cairo_rectangle(cr, -4, -16, 8, 32);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            setColour(cr, kIconLine);
            cairo_set_line_width(cr, 5);
            cairo_stroke_preserve(cr);
            setColour(cr, kIconFill);
            cairo_fill(cr);
            break;
        }
        case 3:  // frame for the preview
            roundedRect(cr, -21, -19, 42, 40, 8);
            setColour(cr, rgb(255, 255, 255, 0.9));
            cairo_fill_preserve(cr);
            outline(cr, withAlpha(palette::kLilac, 0.8), 2);
            cairo_new_path(cr);
            break;
        default: {  // delete: a bin
            // Body, lid and handle are painted one by one, so each keeps its own outline, unlike
            // the icons that merge their parts.
            roundedRect(cr, -12, -8, 24, 26, 4);
            iconStroke(cr, 3);
            roundedRect(cr, -16, -15, 32, 6, 3);
            iconStroke(cr, 3);
            roundedRect(cr, -5, -20, 10, 6, 2);
            iconStroke(cr, 2);
            // Three ribs at x -6, 0 and 6; each cairo_move_to opens a new line, and one stroke
            // draws them all.
            for (int k = -1; k <= 1; ++k) {
                cairo_move_to(cr, k * 6, -3);
                cairo_line_to(cr, k * 6, 13);
            }
            setColour(cr, kIconLine);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            break;
        }
    }
    return img;
}

// The unnamed int is there because the registry's callbacks take the picture's number; a single
// picture has no use for it.
Image noImage(int) {
    Image img(widget::kThumb, widget::kThumb);
    Pen cr(img);
    widget::card(cr, widget::kThumb, widget::kThumb, rgb(200, 190, 210));
    cairo_new_path(cr);
    // Ring and slash are painted by one stroke. The slash runs 12 units each way from the centre
    // (40, 34), a length of about 17, so its ends just meet the ring.
    circle(cr, 40, 34, 17);
    cairo_move_to(cr, 28, 22);
    cairo_line_to(cr, 52, 46);
    setColour(cr, rgb(200, 60, 110));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    drawText(cr, "None", 40, 63, {.size = 14, .fill = palette::kPlum, .fillBottom = palette::kPlum});
    return img;
}

// Draws the same bar for both panels, from the body up to the gloss; share only adds the title and
// ornaments on top, so the two keep the same size and shape.
Image bar(bool share) {
    Image img(776, 118);
    Pen cr(img);
    cairo_new_path(cr);
    roundedRect(cr, 4, 6, 768, 110, 30);
    softShadow(cr, 0, -3, 4, 0.25);
    fillVertical(cr, rgb(255, 150, 200), rgb(220, 70, 150), 6, 116);
    outline(cr, rgb(255, 255, 255), 5);
    cairo_new_path(cr);
    roundedRect(cr, 12, 14, 752, 94, 24);
    outline(cr, withAlpha(palette::kGold, 0.9), 3);
    cairo_new_path(cr);
    // The pale band over the upper half gives the shine. It comes before the title, so the letters
    // are not veiled by it.
    roundedRect(cr, 20, 18, 736, 36, 18);
    setColour(cr, rgb(255, 255, 255, 0.22));
    cairo_fill(cr);
    if (share) {
        drawText(cr, "Made with Glimmora", 388, 62,
                 {.size = 44,
                  .fill = rgb(255, 255, 255),
                  .fillBottom = rgb(255, 225, 245),
                  .stroke = palette::kPlum,
                  .strokeWidth = 5,
                  .shadow = 3});
        // The ornaments mirror each other about the middle at x 388: sparkles 332 away on both
        // sides, hearts 292 away.
        for (int k = 0; k < 2; ++k) {
            twinkle(cr, k ? 720 : 56, 60, 18, {1, 1, 1, 1});
            jewel::gem(cr, jewel::Cut::Heart, k ? 680 : 96, 60, 26, palette::kGold);
        }
    }
    return img;
}

Image subPanel(int) {
    Image img(760, 300);
    Pen cr(img);
    // The panel starts at y 6 and is 300 high on a canvas of 300, so its last 6 rows, with the
    // lower border, fall outside the image.
    widget::panel(cr, 6, 6, 748, 300, 34, rgb(246, 220, 250, 0.96), rgb(200, 120, 220));
    return img;
}

Image columnPanel(int) {
    Image img(120, 460);
    Pen cr(img);
    // Leaves a margin of 6 on all four sides: 120 less 12 is 108, and 460 less 12 is 448.
    widget::panel(cr, 6, 6, 108, 448, 40, rgb(250, 225, 245, 0.96), rgb(220, 110, 180));
    return img;
}

Image sizeDot(int) {
    Image img(56, 56);
    Pen cr(img);
    cairo_new_path(cr);
    circle(cr, 28, 28, 25);
    // The light centre at (22, 20) is off the dot's middle at (28, 28), which makes the flat disc
    // look raised.
    fillRadial(cr, rgb(255, 255, 255), rgb(235, 225, 240), 22, 20, 30);
    outline(cr, rgb(200, 170, 210), 2.5);
    return img;
}

Image alertBg(int) {
    Image img(768, 1024);
    Pen cr(img);
    // A dark veil, lighter in the middle: opacity 0.45 up to radius 100, rising to 0.7 at radius
    // 700. The corners are 640 from the centre, so they reach about 0.68 and the fade never ends
    // inside the picture.
    cairo_pattern_t* p = cairo_pattern_create_radial(384, 512, 100, 384, 512, 700);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.12, 0.02, 0.15, 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.08, 0.0, 0.1, 0.7);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so this gives up only the one from the
    // create call; without it the pattern would leak.
    cairo_pattern_destroy(p);
    return img;
}

Image alertPopup(int) {
    Image img(720, 440);
    Pen cr(img);
    // The panel starts at y 30 to leave room for the title ribbon, which spans y 6 to 62 and is
    // painted later, so it straddles the panel's upper edge.
    widget::panel(cr, 8, 30, 704, 400, 44, rgb(255, 245, 250), palette::kPink);
    cairo_new_path(cr);
    roundedRect(cr, 210, 6, 300, 56, 28);
    fillVertical(cr, lighter(palette::kPink, 0.3), darker(palette::kPink, 0.1), 6, 62);
    outline(cr, rgb(255, 255, 255), 4);
    cairo_new_path(cr);
    drawText(cr, "Are you sure?", 360, 34,
             {.size = 30,
              .fill = rgb(255, 255, 255),
              .fillBottom = rgb(255, 235, 245),
              .stroke = palette::kPlum,
              .strokeWidth = 3});
    twinkle(cr, 200, 20, 14, {1, 0.85, 0.3, 1});
    twinkle(cr, 522, 24, 10, {1, 0.85, 0.3, 1});
    return img;
}

Image albumFrame(int) {
    // The album pictures take their sizes from the layout constants instead of fixed numbers, so a
    // change there resizes the art with it. The frame keeps a margin of 2 on each side, the toast
    // one of 4.
    Image img(glimmora::layout::kAlbumFrameWidth, glimmora::layout::kAlbumFrameHeight);
    Pen cr(img);
    widget::panel(cr, 2, 2, glimmora::layout::kAlbumFrameWidth - 4, glimmora::layout::kAlbumFrameHeight - 4,
                  14, rgb(255, 250, 253), palette::kPink);
    return img;
}

Image albumToast(int) {
    Image img(glimmora::layout::kAlbumToastWidth, glimmora::layout::kAlbumToastHeight);
    Pen cr(img);
    widget::panel(cr, 4, 4, glimmora::layout::kAlbumToastWidth - 8, glimmora::layout::kAlbumToastHeight - 8,
                  36, rgb(255, 245, 250, 0.97), palette::kPink);
    return img;
}

// A look whose thumbnail cannot be read: the frame's inside, crossed.
Image albumMissing(int) {
    Image img(glimmora::layout::kAlbumThumbWidth, glimmora::layout::kAlbumThumbHeight);
    Pen cr(img);
    widget::card(cr, glimmora::layout::kAlbumThumbWidth, glimmora::layout::kAlbumThumbHeight,
                 rgb(200, 190, 210));
    // Icon and bar share this centre and scale, so the bar crosses the icon at the right size: 48
    // units become about 77 pixels each way. Nothing follows, so the transform stays in place.
    cairo_translate(cr, glimmora::layout::kAlbumThumbWidth / 2.0, glimmora::layout::kAlbumThumbHeight / 2.0);
    cairo_scale(cr, 1.6, 1.6);
    albumIcon(cr);
    crossOut(cr);
    return img;
}

}  // namespace

// Ties each picture name to a callback that draws and returns the finished image. Where the name
// holds %d, the callback's number picks the word, colour and icon; the others ignore it. A new
// numbered button therefore needs its entry in the tables and its case in the icon switch as well.
void registerInterface(Registry& r) {
    r.load("Save_Look_Button.png",
           [](int) { return roundIconButton(100, palette::kPink, "Save", keepIcon); });
    r.load("Album_Button.png", [](int) { return roundIconButton(100, palette::kSky, "Album", albumIcon); });
    r.load("Title_Album_Button.png",
           [](int) { return roundIconButton(130, palette::kLilac, "ALBUM", albumIcon); });
    r.load("Album_Back.png", [](int) {
        return roundIconButton(96, palette::kLilac, "", [](cairo_t* cr) {
            // The arrow is only 30 units long, half of a usual icon, so it is enlarged to 48.
            cairo_scale(cr, 1.6, 1.6);
            arrow(cr, -1);
        });
    });
    r.load("Album_Delete.png", [](int) {
        return roundIconButton(56, rgb(240, 80, 110), "", [](cairo_t* cr) {
            cairo_new_path(cr);
            // The sign of d flips the second coordinate, giving the two diagonals of the cross;
            // both are stroked at once.
            for (const double d : {-1.0, 1.0}) {
                cairo_move_to(cr, -20, -20 * d);
                cairo_line_to(cr, 20, 20 * d);
            }
            setColour(cr, kIconFill);
            cairo_set_line_width(cr, 11);
            cairo_stroke(cr);
        });
    });
    r.load("Album_Frame.png", albumFrame);
    r.load("Album_Toast.png", albumToast);
    r.load("Album_Missing.png", albumMissing);
    r.load("Nail_Hint_%d.png", hint);
    r.load("Game2_MainButton_%d.png", [](int i) {
        return categoryButton(100, 92, kHandsColours[i], false, kHandsWords[i],
                              [i](cairo_t* cr) { hintCategoryIcon(cr, i); });
    });
    // Differs from the entry above only in the selected flag. Keep the two calls alike, or a
    // button would change its look when chosen.
    r.load("Game2_MainButton_select%d.png", [](int i) {
        return categoryButton(100, 92, kHandsColours[i], true, kHandsWords[i],
                              [i](cairo_t* cr) { hintCategoryIcon(cr, i); });
    });
    r.load("MainButton_%d.png", [](int i) {
        // The editor has more buttons than there are colours, so 7 takes colour 1 again and 8
        // colour 2. The blank entry 0 is skipped.
        return categoryButton(90, 92, kHandsColours[(i - 1) % 6 + 1], false, kEditorWords[i],
                              [i](cairo_t* cr) { editorCategoryIcon(cr, i); });
    });
    r.load("MainButton_select%d.png", [](int i) {
        return categoryButton(90, 92, kHandsColours[(i - 1) % 6 + 1], true, kEditorWords[i],
                              [i](cairo_t* cr) { editorCategoryIcon(cr, i); });
    });
    r.load("Right_Hand_Button.png", [](int) {
        return roundIconButton(100, palette::kLilac, "Right", [](cairo_t* cr) {
            handIcon(cr);
            // handIcon undoes its own transform, so this shift still counts from the icon's centre
            // and puts the arrow at the lower right.
            cairo_translate(cr, 22, 18);
            arrow(cr, 1);
        });
    });
    r.load("Left_Hand_Button.png", [](int) {
        return roundIconButton(100, palette::kLilac, "Left", [](cairo_t* cr) {
            // Only the hand is mirrored. Without the restore the shift to -22 would be flipped
            // too, and the arrow would land on the right, pointing the wrong way.
            cairo_save(cr);
            cairo_scale(cr, -1, 1);
            handIcon(cr);
            cairo_restore(cr);
            cairo_translate(cr, -22, 18);
            arrow(cr, -1);
        });
    });
    r.load("Apply_To_Both_Button.png", [](int) {
        return roundIconButton(100, palette::kMint, "Both", [](cairo_t* cr) {
            // The left hand is mirrored and restored before the right one is placed, so both
            // shifts of 14 count from the centre. The second transform is left for roundIconButton
            // to undo.
            cairo_save(cr);
            cairo_translate(cr, -14, 0);
            cairo_scale(cr, -0.75, 0.75);
            handIcon(cr);
            cairo_restore(cr);
            cairo_translate(cr, 14, 0);
            cairo_scale(cr, 0.75, 0.75);
            handIcon(cr);
        });
    });
    r.load("Apply_To_All_Button.png", [](int) {
        return roundIconButton(100, palette::kMint, "All", [](cairo_t* cr) {
            // Five nails, 13 units apart, drop by 10, 5, 0, 5, 10, so they follow an arc like
            // fingertips.
            for (int k = -2; k <= 2; ++k) {
                cairo_save(cr);
                cairo_translate(cr, k * 13, std::abs(k) * 5);
                cairo_scale(cr, 0.8, 0.8);
                nailIcon(cr, 1, palette::kPink);
                cairo_restore(cr);
            }
        });
    });
    r.load("Undo_Button.png", [](int) {
        return roundIconButton(100, palette::kSky, "Undo", [](cairo_t* cr) { turnArrow(cr, -1); });
    });
    r.load("Redo_Button.png", [](int) {
        return roundIconButton(100, palette::kSky, "Redo", [](cairo_t* cr) { turnArrow(cr, 1); });
    });
    r.load("Hand_Color_Button.png", [](int) {
        return roundIconButton(100, palette::kGold, "Skin", [](cairo_t* cr) {
            cairo_new_path(cr);
            ellipse(cr, 0, 0, 30, 24);
            iconStroke(cr, 4);
            // Picks every second skin tone as a sample, so palette::kSkin needs at least eight
            // entries. The dots zigzag between y -6 and 6 to fit inside the oval.
            const int tones[] = {1, 3, 5, 7};
            for (int k = 0; k < 4; ++k) {
                cairo_new_path(cr);
                circle(cr, -16 + k * 10.5, -6 + (k % 2) * 12, 6.5);
                setColour(cr, palette::kSkin[static_cast<std::size_t>(tones[k])]);
                cairo_fill_preserve(cr);
                outline(cr, kIconLine, 1.5);
            }
        });
    });
    r.load("No_Image_Button.png", noImage);
    r.load("Buttons_setting.png", [](int) { return roundIconButton(96, palette::kLilac, "", gearIcon); });
    r.load("Buttons_home.png", [](int) { return roundIconButton(96, palette::kPink, "", houseIcon); });
    r.load("Buttons_share.png", [](int) { return roundIconButton(96, palette::kSky, "", shareIcon); });
    r.load("Buttons_soundon.png", [](int) {
        return roundIconButton(96, palette::kMint, "", [](cairo_t* cr) { speakerIcon(cr, true); });
    });
    r.load("Buttons_soundoff.png", [](int) {
        // The off states use a grey base and draw the bar after the icon, so that it lies on top;
        // the speaker also loses its waves.
        return roundIconButton(96, rgb(190, 180, 200), "", [](cairo_t* cr) {
            speakerIcon(cr, false);
            crossOut(cr);
        });
    });
    r.load("Buttons_musicon.png", [](int) { return roundIconButton(96, palette::kGold, "", noteIcon); });
    r.load("Buttons_musicoff.png", [](int) {
        return roundIconButton(96, rgb(190, 180, 200), "", [](cairo_t* cr) {
            noteIcon(cr);
            crossOut(cr);
        });
    });
    r.load("Alert_Bg.png", alertBg);
    r.load("Alert_Popup.png", alertPopup);
    r.load("Alert_Yes.png", [](int) { return pill("YES", rgb(60, 200, 130)); });
    r.load("Alert_No.png", [](int) { return pill("NO", rgb(240, 80, 110)); });
    r.load("MainPanel.png", [](int) { return bar(false); });
    r.load("share_Panel.png", [](int) { return bar(true); });
    r.load("SubPanel.png", subPanel);
    r.load("Paint_Panel_1.png", columnPanel);
    r.load("Paint_Panel_Thumb.png", sizeDot);
    // Numbers 1 to 6 are drawn; 3 is the plain frame that stands among the buttons.
    r.load("Clipart_Panel_%d.png", clipartButton);
}

}  // namespace glimmora::assetgen
