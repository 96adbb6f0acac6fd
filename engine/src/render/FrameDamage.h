#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/Renderer.h"

namespace engine::render {

// Whole frame pixels [x0, x1) x [y0, y1), in GL's window coordinates (origin bottom left).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const PixelBox&) const = default;
    int64_t area() const { return empty() ? 0 : static_cast<int64_t>(x1 - x0) * (y1 - y0); }
    bool intersects(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool contains(const PixelBox& o) const { return o.x0 >= x0 && o.x1 <= x1 && o.y0 >= y0 && o.y1 <= y1; }
    PixelBox united(const PixelBox& o) const;
    PixelBox clippedTo(const PixelBox& o) const;
};

// How the frame's design units land on its pixels: pixel = unit * scale + offset, each axis on its own.
struct PixelMapping {
    double scaleX = 1.0, scaleY = 1.0, offsetX = 0.0, offsetY = 0.0;
    PixelBox frame;
    // The pixels a rectangle of design units can touch: rounded outward with one pixel to spare (for
    // rounding in the rasteriser), within the frame.
    PixelBox boxOf(double minX, double minY, double maxX, double maxY) const;
    PixelBox boxOf(const Quad& quad) const;
};

// One thing drawn into the frame, as far as its pixels go: two equal keys over the same pixels, behind
// equal things in the same order, give the same bytes there.
struct DrawnItem {
    struct Key {
        Quad quad;             // a clear: zeros
        uint64_t texture = 0;  // the picture's unique id; 0 for none (the vertex colour alone)
        uint32_t blendSrc = 0, blendDst = 0;
        float clear[4] = {0, 0, 0, 0};  // a clear: its premultiplied colour
        uint8_t mask = 0;               // the colour mask, a bit per channel
        uint8_t kind = 0;               // kQuad or kClear
        uint8_t tinted = 0;             // drawn by the program that multiplies by the vertex colour
        uint8_t exact = 0;              // sampled nearest (texel for pixel)
        uint8_t clipped = 0;            // cut to the frame's clip, in pixels
        uint8_t spare[3] = {0, 0, 0};
        int32_t clip[4] = {0, 0, 0, 0};
    };
    static constexpr uint8_t kQuad = 0;
    static constexpr uint8_t kClear = 1;

    Key key;
    uint64_t hash = 0;
    uint64_t seq = 0;  // where in the command stream it was drawn
    PixelBox box;      // the pixels it can touch
    // A render texture's picture: its size in texels, to map later drawing into it onto the frame.
    int targetWidth = 0;
    int targetHeight = 0;

    void seal();  // computes the hash once the key is filled
    bool sameAs(const DrawnItem& o) const;
};

// Drawing into a render texture: the texels it may have changed, and where in the stream.
struct TargetWrite {
    uint64_t texture = 0;
    uint64_t seq = 0;
    Rect texels;  // x along a row, y along the rows as they lie in memory
};

// The frame's drawing as a list of items, this frame's beside the one on show, and the render-texture
// drawing since the older of the two; the damage is what differs between them.
//
// Pixels outside the damage show the same items in the same order in both frames: every item of the
// new frame is matched, in order, to an equal one of the old (a monotone matching of equal items), and
// every unmatched item of either frame damages the pixels it touches. A matched item drawing a render
// texture also damages where the texels drawn into between the two draws land.
class FrameDamage {
  public:
    std::vector<DrawnItem>& current() { return current_; }
    void addWrite(const TargetWrite& write);

    bool hasPrevious() const { return hasPrevious_; }
    // The damage between the frame on show and this one, in a few disjoint boxes (none when nothing
    // changed); false when it is most of the frame and the frame is better drawn whole.
    //
    // When this frame lays items over what the one on show drew (a dialog over the view),
    // `drawnOverFrom` is the first of them: the items before it are drawn in `damage` only, which is
    // then what differs among them and the frame on show (empty when nothing does), and the items from
    // it on are drawn whole over that. That gives the frame a full redraw gives, however much of it they
    // cover; `over` is where they land. It is done when the frame on show's items come first, the same,
    // and more after them; or when the frame differs in most of its pixels, the first new item covering
    // most of the frame starts the items drawn whole, and those under it differ in little.
    // Otherwise drawnOverFrom is kNotDrawnOver and `over` empty.
    bool diff(const PixelMapping& mapping, std::vector<PixelBox>& damage, size_t& drawnOverFrom,
              std::vector<PixelBox>& over);
    static constexpr size_t kNotDrawnOver = static_cast<size_t>(-1);
    // The frame was drawn: its items are the ones on show. Drawing into render textures before
    // `firstSeq` (the frame's first command) is forgotten.
    void commit(uint64_t firstSeq);
    // Nothing is known about the frame on show (a full redraw comes next). Keeps what the current frame
    // recorded.
    void forgetPrevious();
    // Nothing recorded at all.
    void reset();

    // Kept render-texture writes, for a test.
    size_t writeCount() const { return writes_.size(); }

  private:
    bool drawnOver(const PixelMapping& mapping, std::vector<PixelBox>& damage);
    // The first item of this frame that covers most of it and has no equal in the frame on show;
    // kNotDrawnOver when none.
    size_t firstNewCover(const PixelMapping& mapping);
    // Matches this frame's first `count` items to the frame on show's, in order, into boxes_; false
    // (and no boxes) when the damage is most of the frame.
    bool matchInOrder(const PixelMapping& mapping, size_t count);
    size_t bucketsFor(size_t count) const;
    static void indexItems(const std::vector<DrawnItem>& items, size_t count, size_t bucketCount,
                           std::vector<uint32_t>& buckets, std::vector<uint32_t>& chain);
    // Whether the indexed items hold one equal to `item`.
    static bool hasEqual(const DrawnItem& item, const std::vector<DrawnItem>& items,
                         const std::vector<uint32_t>& buckets, const std::vector<uint32_t>& chain,
                         uint64_t bucketMask);
    void damageWrites(const DrawnItem& before, const DrawnItem& now, const PixelMapping& mapping);
    void add(const PixelBox& box);

    std::vector<DrawnItem> previous_;
    std::vector<DrawnItem> current_;
    std::vector<TargetWrite> writes_;
    bool hasPrevious_ = false;
    uint64_t overflowSeq_ = 0;  // where writes were last forgotten (0: never since the frame on show)
    // Scratch, kept so frames do not allocate.
    std::vector<PixelBox> boxes_;
    std::vector<uint32_t> buckets_;
    std::vector<uint32_t> chain_;
    std::vector<uint32_t> twinBuckets_;
    std::vector<uint32_t> twinChain_;
    std::vector<int64_t> areaBefore_;  // prefix sums of the areas of old items that have an equal new one
};

// Merges boxes into at most `most` disjoint ones (each pixel in at most one), joining boxes that overlap
// and those whose joined box wastes little. Returns the total area.
int64_t mergeDamage(std::vector<PixelBox>& boxes, size_t most, int64_t slack);

}  // namespace engine::render
