/*
 * Builds the left hand's geometry from the finger layout and turns it into cairo paths. The
 * fingers come first, because the hand's axis and the palm outline are derived from their knuckles
 * and base points; splines then smooth both finger centre lines and palm. The finished shape is
 * built once and shared, so axisDegrees() and palmPath() read the same hand that callers get from
 * leftHand(). Coordinates have y pointing up, and the sample spacing of the centre lines is relied
 * on wherever a fixed index into them is used.
 */
#include "HandShape.h"

#include <algorithm>
#include <cmath>

#include "NailShape.h"

namespace glimmora::assetgen::hand {

namespace {

constexpr double kPi = 3.14159265358979323846;

Vec2 add(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
Vec2 sub(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
Vec2 mul(Vec2 a, double s) {
    return {a.x * s, a.y * s};
}
double len(Vec2 a) {
    return std::hypot(a.x, a.y);
}
// Divides by the length, so the vector must not be zero; callers pass differences of distinct
// points.
Vec2 unit(Vec2 a) {
    return mul(a, 1.0 / len(a));
}
// Clockwise from up with y up: 0 gives (0, 1) and 90 gives (1, 0).
Vec2 fromDegrees(double deg) {
    return {std::sin(deg * kPi / 180), std::cos(deg * kPi / 180)};
}
Vec2 leftNormal(Vec2 d) {
    return {-d.y, d.x};
}

// Catmull-Rom through the points, several samples per span.
std::vector<Vec2> spline(const std::vector<Vec2>& p, int perSpan, bool closed) {
    std::vector<Vec2> out;
    const int n = static_cast<int>(p.size());
    const int spans = closed ? n : n - 1;
    // Neighbours beyond the ends: a closed curve wraps round, with the extra + n keeping index -1
    // from going negative, while an open one repeats its end point.
    auto at = [&](int i) {
        if (closed) return p[static_cast<std::size_t>((i % n + n) % n)];
        return p[static_cast<std::size_t>(std::clamp(i, 0, n - 1))];
    };
    for (int i = 0; i < spans; ++i) {
        const Vec2 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // t stops short of 1, because the end of a span is the first sample of the next. An open
        // curve therefore needs its last point added after the loop: 5 points at 12 per span give
        // 4 * 12 + 1 = 49 samples.
        for (int k = 0; k < perSpan; ++k) {
            const double t = static_cast<double>(k) / perSpan, t2 = t * t, t3 = t2 * t;
            out.push_back(
                {0.5 * (2 * p1.x + (-p0.x + p2.x) * t + (2 * p0.x - 5 * p1.x + 4 * p2.x - p3.x) * t2 +
                        (-p0.x + 3 * p1.x - 3 * p2.x + p3.x) * t3),
                 0.5 * (2 * p1.y + (-p0.y + p2.y) * t + (2 * p0.y - 5 * p1.y + 4 * p2.y - p3.y) * t2 +
                        (-p0.y + 3 * p1.y - 3 * p2.y + p3.y) * t3)});
        }
    }
    if (!closed) out.push_back(p.back());
    return out;
}

// Runs a centre line through base, knuckle, ring, nail and tip. With 12 samples per span these lie
// at indices 0, 12, 24, 36 and 48, which build() and the hand drawing count on.
Finger makeFinger(const layout::FingerPlacement& f, Vec2 base, double baseHalf, double ringHalf) {
    Finger finger;
    finger.direction = fromDegrees(f.nailRotation);
    const double s = f.nailScale;
    const double nailHalf = nail::kBedHalf * s + 4;
    // Also the radius of the round cap, which is why it is taken off the tip's distance: the cap
    // then ends exactly at the intended length.
    const double tipHalf = nailHalf * 0.94;
    const Vec2 ringToNail = unit(sub(f.nail, f.ring));
    finger.knuckle = sub(f.ring, mul(ringToNail, 40));
    // Skin reaches a little past the end of the shared nail bed.
    finger.tip = add(f.nail, mul(finger.direction, (nail::kBedTop + 20) * s - tipHalf));
    const std::vector<Vec2> keys{base, finger.knuckle, f.ring, f.nail, finger.tip};
    const std::vector<double> halves{baseHalf, ringHalf * 1.06, ringHalf, nailHalf, tipHalf};
    constexpr int kPerSpan = 12;
    finger.midline = spline(keys, kPerSpan, false);
    for (std::size_t i = 0; i < finger.midline.size(); ++i) {
        // The last sample, 48, would fall in span 4, which has no end value. Clamped to span 3 it
        // gets t = (48 - 36) / 12 = 1 and so the tip's half width.
        const std::size_t span = std::min(i / kPerSpan, halves.size() - 2);
        const double t = static_cast<double>(i - span * kPerSpan) / kPerSpan;
        finger.half.push_back(halves[span] + (halves[span + 1] - halves[span]) * std::min(t, 1.0));
    }
    return finger;
}

Shape build() {
    Shape shape;
    const auto& fs = layout::kLeftFingers;
    shape.wrist = {122.9, 226.7};
    // Thumb: rooted deep in the palm near the wrist.
    shape.fingers[0] = makeFinger(fs[0], {262, 296}, 50, 64 * fs[0].ringScale / 2 - 1);
    // Base and knuckle lie 110 and 40 units behind the ring on the line from nail to ring, so
    // these four fingers enter the palm straight.
    for (int i = 1; i < 5; ++i) {
        const auto& f = fs[static_cast<std::size_t>(i)];
        const Vec2 d = unit(sub(f.nail, f.ring));
        shape.fingers[static_cast<std::size_t>(i)] =
            makeFinger(f, sub(f.ring, mul(d, 110)), 64 * f.ringScale / 2 * 1.1, 64 * f.ringScale / 2 - 1);
    }
    const Vec2 knuckleMid = mul(add(shape.fingers[2].knuckle, shape.fingers[3].knuckle), 0.5);
    shape.axis = unit(sub(knuckleMid, shape.wrist));
    const Vec2 across{shape.axis.y, -shape.axis.x};  // towards the thumb
    const Vec2 w = shape.wrist;
    auto k = [&](int i, double along) {
        const Finger& f = shape.fingers[static_cast<std::size_t>(i)];
        return add(f.knuckle, mul(f.direction, along));
    };
    const Finger& pinky = shape.fingers[4];
    const Finger& index = shape.fingers[1];
    // Goes up the little finger's side, across the knuckles from finger 4 to finger 1, and down
    // the thumb's side. The spline follows this order, so a new point must go in its place along
    // the edge. half[12] is the width at the knuckle.
    const std::vector<Vec2> outline{
        add(add(w, mul(shape.axis, -560)), mul(across, -92)),
        add(w, mul(across, -72)),
        add(add(w, mul(shape.axis, 120)), mul(across, -86)),
        add(add(w, mul(shape.axis, 220)), mul(across, -96)),
        add(pinky.midline[0], mul(leftNormal(pinky.direction), pinky.half[0] + 3)),
        add(pinky.knuckle, mul(leftNormal(pinky.direction), pinky.half[12] + 1)),
        k(4, 14),
        k(3, 16),
        k(2, 16),
        k(1, 16),
        add(index.knuckle, mul(leftNormal(index.direction), -index.half[12] - 1)),
        add(index.midline[0], mul(leftNormal(index.direction), -index.half[0] - 3)),
        add(add(w, mul(shape.axis, 240)), mul(across, 150)),
        add(add(w, mul(shape.axis, 130)), mul(across, 130)),
        add(add(w, mul(shape.axis, 40)), mul(across, 96)),
        add(w, mul(across, 74)),
        add(add(w, mul(shape.axis, -560)), mul(across, 92)),
    };
    shape.palm = spline(outline, 10, true);
    return shape;
}

}  // namespace

const Shape& leftHand() {
    // Built on the first call; the reference stays valid until the program ends.
    static const Shape shape = build();
    return shape;
}

double axisDegrees() {
    const Vec2 a = leftHand().axis;
    // x is passed first, which turns the usual angle into one measured clockwise from up: an axis
    // of (1, 0) gives 90.
    return std::atan2(a.x, a.y) * 180 / kPi;
}

void fingerPath(cairo_t* cr, const Finger& finger) {
    const std::size_t n = finger.midline.size();
    // Takes the direction from the neighbours on both sides, or from one side at the ends.
    auto normalAt = [&](std::size_t i) {
        const Vec2 a = finger.midline[i == 0 ? 0 : i - 1];
        const Vec2 b = finger.midline[i + 1 < n ? i + 1 : n - 1];
        return leftNormal(unit(sub(b, a)));
    };
    cairo_new_sub_path(cr);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 p = add(finger.midline[i], mul(normalAt(i), -finger.half[i]));
        if (i == 0)
            cairo_move_to(cr, p.x, p.y);
        else
            cairo_line_to(cr, p.x, p.y);
    }
    // Round fingertip.
    const double start = std::atan2(-normalAt(n - 1).y, -normalAt(n - 1).x);
    // The arc starts on the right side and turns half a circle over the tip to the left. For a
    // finger pointing up it runs from angle 0 to pi and passes straight up, since y points up.
    cairo_arc(cr, finger.midline[n - 1].x, finger.midline[n - 1].y, finger.half[n - 1], start, start + kPi);
    // Tests before decrementing, so the unsigned index reaches 0 and stops without wrapping.
    for (std::size_t i = n; i-- > 0;) {
        const Vec2 p = add(finger.midline[i], mul(normalAt(i), finger.half[i]));
        cairo_line_to(cr, p.x, p.y);
    }
    cairo_close_path(cr);
}

void palmPath(cairo_t* cr) {
    const auto& palm = leftHand().palm;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, palm[0].x, palm[0].y);
    for (std::size_t i = 1; i < palm.size(); ++i) cairo_line_to(cr, palm[i].x, palm[i].y);
    cairo_close_path(cr);
}

}  // namespace glimmora::assetgen::hand
