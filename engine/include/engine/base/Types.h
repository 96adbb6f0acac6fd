/*
 * Small value types for 2D geometry, colour, blending and affine maps, copied freely and owning
 * nothing. Rect is built from a Vec2 and a Size, and AffineTransform maps points and rectangles
 * given in these types. Nothing validates its input: negative sizes and non-finite numbers are
 * stored as given. Default values are usable ones: zero vectors and sizes, opaque white,
 * premultiplied blending and the identity transform.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <span>

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact comparison with no tolerance: results that differ by a rounding error are unequal, and
    // a NaN coordinate makes a vector unequal even to itself.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};

// The origin is the corner with the smallest x and y only while the size is not negative. With a
// negative width getMaxX() falls below getMinX(), so contains() rejects every point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    // Edges count as inside, so a touch exactly on a border still hits.
    constexpr bool contains(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Tests for a gap on either axis and negates the result. Because the comparisons are strict,
    // rectangles that merely touch count as intersecting: x ranges 0..10 and 10..20 do, given
    // overlapping y ranges.
    constexpr bool intersects(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    Rect united(const Rect& r) const;
    // The smallest rectangle holding every point; an empty rectangle at the origin for none.
    static Rect enclosing(std::span<const Vec2> points);
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

struct Rgb {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    constexpr bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct Rgba {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
    constexpr bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Float channels are not clamped, so values outside 0..1 are kept.
struct RgbaF {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

namespace colors {
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};
}  // namespace colors

// Blend factors carry the graphics library's enum values so they pass straight through.
namespace blend {
inline constexpr uint32_t kZero = 0;
inline constexpr uint32_t kOne = 1;
inline constexpr uint32_t kSrcColor = 0x0300;
inline constexpr uint32_t kOneMinusSrcColor = 0x0301;
inline constexpr uint32_t kSrcAlpha = 0x0302;
inline constexpr uint32_t kOneMinusSrcAlpha = 0x0303;
inline constexpr uint32_t kDstAlpha = 0x0304;
inline constexpr uint32_t kOneMinusDstAlpha = 0x0305;
inline constexpr uint32_t kDstColor = 0x0306;
inline constexpr uint32_t kOneMinusDstColor = 0x0307;
}  // namespace blend

// The incoming colour is multiplied by src, the colour already in the target by dst, and with the
// usual add equation the two are summed.
struct BlendFunc {
    uint32_t src = blend::kOne;
    uint32_t dst = blend::kOneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }

    // For colours already multiplied by their alpha. Half-transparent white is stored as 0.5 and
    // gives 0.5 over black; straightAlpha() would multiply by alpha again and give 0.25.
    static constexpr BlendFunc premultiplied() { return {blend::kOne, blend::kOneMinusSrcAlpha}; }
    static constexpr BlendFunc straightAlpha() { return {blend::kSrcAlpha, blend::kOneMinusSrcAlpha}; }
    // Keeps the target colour whole and adds the source scaled by its alpha, so drawing can only
    // brighten.
    static constexpr BlendFunc additive() { return {blend::kSrcAlpha, blend::kOne}; }
    static constexpr BlendFunc opaque() { return {blend::kOne, blend::kZero}; }
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // Brace initialisation follows this order. (a, b) is where the x unit vector lands and (c, d)
    // where the y unit vector lands, before the offset (tx, ty).
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y);
    static AffineTransform scaling(float sx, float sy);
    // Positive degrees turn clockwise (y up), as node rotation does.
    static AffineTransform rotationClockwise(float degrees);

    // The offset is added after the linear part, so it is not scaled: with a = d = 2, tx = 10 and
    // the rest 0, (3, 4) becomes (16, 8).
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // (this * other): other is applied first.
    AffineTransform operator*(const AffineTransform& other) const;
    // An inverse exists only when a*d - b*c is not zero; a scale of 0 on one axis already rules it
    // out.
    AffineTransform inverse() const;
    Rect applyToRect(const Rect& r) const;
};

}  // namespace engine
