#include "render/FrameDamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine::render {
namespace {

static_assert(sizeof(DrawnItem::Key) == 136, "keys are compared and hashed as bytes: no padding");

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
// Render-texture writes kept at most; past that they are forgotten and every matched picture of a render
// texture drawn across the point is damaged whole.
constexpr size_t kMostWrites = 4096;
// Disjoint boxes the damage is kept in, and how much a join may waste to save a box (each box costs
// a draw call per run of quads it meets).
constexpr size_t kMostBoxes = 16;
constexpr int64_t kJoinSlack = 64 * 64;
// Past this share of the frame a full redraw costs no more and needs no scissor.
constexpr double kMostOfTheFrame = 0.6;

// The quad's texture coordinates mapped to its positions, when it is a parallelogram in both (every
// sprite's and particle's is): position = p0 + a * pu + b * pv for coordinate t0 + a * tu + b * tv.
struct TexelMap {
    double p0x, p0y, pux, puy, pvx, pvy;
    double t0x, t0y, tux, tuy, tvx, tvy;
    double det;
    bool ok = false;

    explicit TexelMap(const Quad& q) {
        p0x = q.bottomLeft.position.x;
        p0y = q.bottomLeft.position.y;
        pux = q.bottomRight.position.x - p0x;
        puy = q.bottomRight.position.y - p0y;
        pvx = q.topLeft.position.x - p0x;
        pvy = q.topLeft.position.y - p0y;
        t0x = q.bottomLeft.texCoord.x;
        t0y = q.bottomLeft.texCoord.y;
        tux = q.bottomRight.texCoord.x - t0x;
        tuy = q.bottomRight.texCoord.y - t0y;
        tvx = q.topLeft.texCoord.x - t0x;
        tvy = q.topLeft.texCoord.y - t0y;
        det = tux * tvy - tvx * tuy;
        const double span = std::abs(pux) + std::abs(puy) + std::abs(pvx) + std::abs(pvy);
        const auto near = [](double a, double b, double scale) {
            return std::abs(a - b) <= 1e-4 * (1.0 + scale);
        };
        ok = near(q.topRight.position.x, p0x + pux + pvx, span) &&
             near(q.topRight.position.y, p0y + puy + pvy, span) &&
             near(q.topRight.texCoord.x, t0x + tux + tvx, 1.0) &&
             near(q.topRight.texCoord.y, t0y + tuy + tvy, 1.0) && std::abs(det) > 1e-12;
    }
    // Where the texture coordinate lands, in the quad's units.
    void apply(double u, double v, double& x, double& y) const {
        const double du = u - t0x;
        const double dv = v - t0y;
        const double a = (du * tvy - tvx * dv) / det;
        const double b = (tux * dv - du * tuy) / det;
        x = p0x + a * pux + b * pvx;
        y = p0y + a * puy + b * pvy;
    }
};

// Under these a fully transparent texel leaves the frame as it is.
bool clearTexelIsNothing(uint32_t dst) {
    return dst == blend::kOne || dst == blend::kOneMinusSrcAlpha || dst == blend::kOneMinusSrcColor;
}

// The same picture laid the same way over more of it: a sprite drawing just the part of a render texture
// that was drawn into, which grew. Where the new quad reaches beyond the old one the picture was clear
// (or was drawn into since, which its writes damage), and where they overlap each pixel samples the same
// texel (texel for pixel, nearest), so only the writes differ.
bool samePictureRegrown(const DrawnItem& before, const DrawnItem& now) {
    const DrawnItem::Key& a = before.key;
    const DrawnItem::Key& b = now.key;
    if (a.kind != DrawnItem::kQuad || b.kind != DrawnItem::kQuad || a.texture == 0 ||
        a.texture != b.texture || a.blendSrc != b.blendSrc || a.blendDst != b.blendDst || a.mask != b.mask ||
        a.tinted != b.tinted || !a.exact || !b.exact || !clearTexelIsNothing(b.blendDst) ||
        now.targetWidth <= 0)
        return false;
    const QuadVertex* va[4] = {&a.quad.bottomLeft, &a.quad.bottomRight, &a.quad.topLeft, &a.quad.topRight};
    const QuadVertex* vb[4] = {&b.quad.bottomLeft, &b.quad.bottomRight, &b.quad.topLeft, &b.quad.topRight};
    for (int i = 0; i < 4; ++i) {
        if (!(va[i]->color == vb[i]->color) || !(va[i]->color == vb[0]->color)) return false;
    }
    const TexelMap map(b.quad);
    if (!map.ok || !TexelMap(a.quad).ok) return false;
    // Grown, never shrunk (the drawn part shrinks only when cleared, which damages it all).
    const auto bounds = [](const QuadVertex* const(&v)[4], float& x0, float& y0, float& x1, float& y1) {
        x0 = x1 = v[0]->position.x;
        y0 = y1 = v[0]->position.y;
        for (const QuadVertex* p : v) {
            x0 = std::min(x0, p->position.x);
            x1 = std::max(x1, p->position.x);
            y0 = std::min(y0, p->position.y);
            y1 = std::max(y1, p->position.y);
        }
    };
    float ax0, ay0, ax1, ay1, bx0, by0, bx1, by1;
    bounds(va, ax0, ay0, ax1, ay1);
    bounds(vb, bx0, by0, bx1, by1);
    if (ax0 < bx0 - 1e-3f || ay0 < by0 - 1e-3f || ax1 > bx1 + 1e-3f || ay1 > by1 + 1e-3f) return false;
    for (const QuadVertex* v : va) {
        double x = 0, y = 0;
        map.apply(v->texCoord.x, v->texCoord.y, x, y);
        if (std::abs(x - v->position.x) > 1e-3 || std::abs(y - v->position.y) > 1e-3) return false;
    }
    return true;
}

uint64_t hashBytes(const void* data, size_t size) {
    // 64-bit words mixed by multiplication (the key is a whole number of words).
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint64_t h = 0x9e3779b97f4a7c15ull ^ size;
    for (size_t i = 0; i + 8 <= size; i += 8) {
        uint64_t w;
        std::memcpy(&w, bytes + i, 8);
        h ^= w * 0xff51afd7ed558ccdull;
        h = (h << 31 | h >> 33) * 0xc4ceb9fe1a85ec53ull;
    }
    return h ^ (h >> 29);
}

}  // namespace

PixelBox PixelBox::united(const PixelBox& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelBox PixelBox::clippedTo(const PixelBox& o) const {
    PixelBox box{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    if (box.empty()) return {};
    return box;
}

PixelBox PixelMapping::boxOf(double minX, double minY, double maxX, double maxY) const {
    const double left = minX * scaleX + offsetX;
    const double right = maxX * scaleX + offsetX;
    const double bottom = minY * scaleY + offsetY;
    const double top = maxY * scaleY + offsetY;
    if (!(std::isfinite(left) && std::isfinite(right) && std::isfinite(bottom) && std::isfinite(top))) {
        return frame;
    }
    const auto clamp = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    const PixelBox box{
        clamp(std::floor(std::min(left, right)) - 1), clamp(std::floor(std::min(bottom, top)) - 1),
        clamp(std::ceil(std::max(left, right)) + 1), clamp(std::ceil(std::max(bottom, top)) + 1)};
    return box.clippedTo(frame);
}

PixelBox PixelMapping::boxOf(const Quad& q) const {
    const double xs[4] = {q.bottomLeft.position.x, q.bottomRight.position.x, q.topLeft.position.x,
                          q.topRight.position.x};
    const double ys[4] = {q.bottomLeft.position.y, q.bottomRight.position.y, q.topLeft.position.y,
                          q.topRight.position.y};
    return boxOf(*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
                 *std::max_element(ys, ys + 4));
}

void DrawnItem::seal() {
    hash = hashBytes(&key, sizeof key);
}

bool DrawnItem::sameAs(const DrawnItem& o) const {
    return hash == o.hash && std::memcmp(&key, &o.key, sizeof key) == 0;
}

void FrameDamage::addWrite(const TargetWrite& write) {
    if (writes_.size() >= kMostWrites) {
        // Forgotten from here back: a picture drawn on both sides of this point is damaged whole.
        writes_.clear();
        overflowSeq_ = write.seq;
    }
    writes_.push_back(write);
}

void FrameDamage::add(const PixelBox& box) {
    if (!box.empty()) boxes_.push_back(box);
}

void FrameDamage::damageWrites(const DrawnItem& before, const DrawnItem& now, const PixelMapping& mapping) {
    if (now.targetWidth <= 0 || now.targetHeight <= 0 || now.box.empty()) return;
    if (overflowSeq_ != 0 && before.seq < overflowSeq_ && overflowSeq_ < now.seq) {
        add(now.box);
        return;
    }
    // Texture coordinates to design units through the quad's corners.
    const TexelMap map(now.key.quad);
    const double w = now.targetWidth;
    const double h = now.targetHeight;
    for (const TargetWrite& write : writes_) {
        if (write.texture != now.key.texture || write.seq <= before.seq || write.seq >= now.seq) continue;
        if (!map.ok) {
            add(now.box);
            return;
        }
        // One texel around what was drawn: filtering reads the neighbours of each sample.
        const double u[2] = {(write.texels.getMinX() - 1.0) / w, (write.texels.getMaxX() + 1.0) / w};
        const double v[2] = {(write.texels.getMinY() - 1.0) / h, (write.texels.getMaxY() + 1.0) / h};
        double minX = std::numeric_limits<double>::max(), minY = minX;
        double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
        for (const double cu : u) {
            for (const double cv : v) {
                double x = 0, y = 0;
                map.apply(cu, cv, x, y);
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        add(mapping.boxOf(minX, minY, maxX, maxY).clippedTo(now.box));
    }
}

// Every item on show again at its place, with no render texture among them drawn into since, and more
// after them.
bool FrameDamage::drawnOver(const PixelMapping& mapping, std::vector<PixelBox>& damage) {
    const size_t n = previous_.size();
    if (current_.size() <= n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!current_[i].sameAs(previous_[i])) return false;
    }
    for (size_t i = 0; i < n; ++i) damageWrites(previous_[i], current_[i], mapping);
    if (!boxes_.empty()) {
        boxes_.clear();
        return false;
    }
    for (size_t i = n; i < current_.size(); ++i) add(current_[i].box);
    mergeDamage(boxes_, kMostBoxes, kJoinSlack);
    damage.swap(boxes_);
    return true;
}

bool FrameDamage::diff(const PixelMapping& mapping, std::vector<PixelBox>& damage, size_t& drawnOverFrom,
                       std::vector<PixelBox>& over) {
    damage.clear();
    over.clear();
    boxes_.clear();
    drawnOverFrom = kNotDrawnOver;
    if (!hasPrevious_) return false;
    const size_t n = previous_.size();
    if (n >= kNone || current_.size() >= kNone) return false;
    if (drawnOver(mapping, over)) {
        drawnOverFrom = n;
        return true;
    }
    if (matchInOrder(mapping, current_.size())) {
        damage.swap(boxes_);
        return true;
    }
    // Most of the frame differs. When that is a new item laid over most of it (a dialog's veil), what
    // lies under it may have changed little: drawn in its own damage, and the rest whole over that.
    const size_t top = firstNewCover(mapping);
    if (top == 0 || top >= current_.size() || !matchInOrder(mapping, top)) return false;
    damage.swap(boxes_);
    for (size_t i = top; i < current_.size(); ++i) add(current_[i].box);
    mergeDamage(boxes_, kMostBoxes, kJoinSlack);
    over.swap(boxes_);
    drawnOverFrom = top;
    return true;
}

void FrameDamage::indexItems(const std::vector<DrawnItem>& items, size_t count, size_t bucketCount,
                             std::vector<uint32_t>& buckets, std::vector<uint32_t>& chain) {
    const uint64_t bucketMask = bucketCount - 1;
    // Each bucket's chain runs in drawing order.
    buckets.assign(bucketCount, kNone);
    chain.resize(count);
    for (size_t i = count; i-- > 0;) {
        uint32_t& head = buckets[items[i].hash & bucketMask];
        chain[i] = head;
        head = static_cast<uint32_t>(i);
    }
}

bool FrameDamage::hasEqual(const DrawnItem& item, const std::vector<DrawnItem>& items,
                           const std::vector<uint32_t>& buckets, const std::vector<uint32_t>& chain,
                           uint64_t bucketMask) {
    for (uint32_t k = buckets[item.hash & bucketMask]; k != kNone; k = chain[k]) {
        if (items[k].sameAs(item)) return true;
    }
    return false;
}

size_t FrameDamage::bucketsFor(size_t count) const {
    size_t bucketCount = 16;
    while (bucketCount < std::max(previous_.size(), count) * 2) bucketCount <<= 1;
    return bucketCount;
}

size_t FrameDamage::firstNewCover(const PixelMapping& mapping) {
    const size_t bucketCount = bucketsFor(current_.size());
    const uint64_t bucketMask = bucketCount - 1;
    indexItems(previous_, previous_.size(), bucketCount, buckets_, chain_);
    const double most = kMostOfTheFrame * static_cast<double>(mapping.frame.area());
    for (size_t i = 0; i < current_.size(); ++i) {
        if (static_cast<double>(current_[i].box.area()) < most) continue;
        if (!hasEqual(current_[i], previous_, buckets_, chain_, bucketMask)) return i;
    }
    return kNotDrawnOver;
}

bool FrameDamage::matchInOrder(const PixelMapping& mapping, size_t count) {
    boxes_.clear();
    const size_t n = previous_.size();
    const size_t bucketCount = bucketsFor(count);
    const uint64_t bucketMask = bucketCount - 1;
    indexItems(previous_, n, bucketCount, buckets_, chain_);
    indexItems(current_, count, bucketCount, twinBuckets_, twinChain_);
    // An old item with an equal new one somewhere may still be matched; passing over it costs its area.
    // The others are gone or changed and are damaged whatever the walk does.
    areaBefore_.resize(n + 1);
    areaBefore_[0] = 0;
    for (size_t i = 0; i < n; ++i) {
        const bool twin = hasEqual(previous_[i], current_, twinBuckets_, twinChain_, bucketMask);
        areaBefore_[i + 1] = areaBefore_[i] + (twin ? previous_[i].box.area() : 0);
    }

    size_t next = 0;  // the first old item not yet matched or passed over
    for (size_t c = 0; c < count; ++c) {
        const DrawnItem& item = current_[c];
        if (next < n && previous_[next].sameAs(item)) {
            damageWrites(previous_[next], item, mapping);
            ++next;
            continue;
        }
        // The first equal old item further on. Items before `next` are never looked for again, so each
        // chain is trimmed from its front as the walk goes.
        uint32_t& head = buckets_[item.hash & bucketMask];
        while (head != kNone && head < next) head = chain_[head];
        uint32_t found = kNone;
        for (uint32_t k = head; k != kNone; k = chain_[k]) {
            if (previous_[k].sameAs(item)) {
                found = k;
                break;
            }
        }
        // Matching it passes over the old items between, which then count as gone; when those that could
        // still be matched cover more than the item does, the item counts as new instead.
        if (found != kNone && areaBefore_[found] - areaBefore_[next] <= item.box.area()) {
            for (size_t k = next; k < found; ++k) add(previous_[k].box);
            damageWrites(previous_[found], item, mapping);
            next = found + 1;
        } else if (next < n && samePictureRegrown(previous_[next], item)) {
            damageWrites(previous_[next], item, mapping);
            ++next;
        } else {
            add(item.box);
        }
    }
    for (; next < n; ++next) add(previous_[next].box);

    const int64_t area = mergeDamage(boxes_, kMostBoxes, kJoinSlack);
    if (static_cast<double>(area) > kMostOfTheFrame * static_cast<double>(mapping.frame.area())) {
        boxes_.clear();
        return false;
    }
    return true;
}

void FrameDamage::commit(uint64_t firstSeq) {
    previous_.swap(current_);
    current_.clear();
    hasPrevious_ = true;
    std::erase_if(writes_, [firstSeq](const TargetWrite& w) { return w.seq < firstSeq; });
    if (overflowSeq_ < firstSeq) overflowSeq_ = 0;
}

void FrameDamage::forgetPrevious() {
    hasPrevious_ = false;
    previous_.clear();
}

void FrameDamage::reset() {
    forgetPrevious();
    current_.clear();
    writes_.clear();
    overflowSeq_ = 0;
}

namespace {

int64_t overlapArea(const PixelBox& a, const PixelBox& b) {
    return a.clippedTo(b).area();
}

// Pixels a join of the two adds that neither holds.
int64_t joinWaste(const PixelBox& a, const PixelBox& b) {
    return a.united(b).area() - a.area() - b.area() + overlapArea(a, b);
}

// `box` minus `hole`, in at most four boxes (below, above, left, right of the hole).
void subtract(const PixelBox& box, const PixelBox& hole, std::vector<PixelBox>& out) {
    if (!box.intersects(hole)) {
        out.push_back(box);
        return;
    }
    const PixelBox cut = box.clippedTo(hole);
    if (box.y0 < cut.y0) out.push_back({box.x0, box.y0, box.x1, cut.y0});
    if (cut.y1 < box.y1) out.push_back({box.x0, cut.y1, box.x1, box.y1});
    if (box.x0 < cut.x0) out.push_back({box.x0, cut.y0, cut.x0, cut.y1});
    if (cut.x1 < box.x1) out.push_back({cut.x1, cut.y0, box.x1, cut.y1});
}

}  // namespace

int64_t mergeDamage(std::vector<PixelBox>& boxes, size_t most, int64_t slack) {
    // Scratch kept from call to call, so frames do not allocate.
    thread_local std::vector<PixelBox> kept;  // disjoint
    thread_local std::vector<PixelBox> pieces;
    thread_local std::vector<PixelBox> cut;
    kept.clear();
    // Adds a box: joined with kept boxes where that wastes little, the rest cut around the kept ones.
    const auto keep = [&](PixelBox box) {
        for (size_t k = 0; k < kept.size();) {
            if (kept[k].contains(box)) return;
            if (box.contains(kept[k]) || joinWaste(kept[k], box) <= slack) {
                box = box.united(kept[k]);
                kept[k] = kept.back();
                kept.pop_back();
                k = 0;
            } else {
                ++k;
            }
        }
        pieces.assign(1, box);
        for (const PixelBox& other : kept) {
            cut.clear();
            for (const PixelBox& piece : pieces) subtract(piece, other, cut);
            pieces.swap(cut);
            if (pieces.empty()) return;
        }
        kept.insert(kept.end(), pieces.begin(), pieces.end());
    };
    // Joins the pair whose join wastes least, taking in whatever the join reaches into: one box fewer
    // at least.
    const auto joinCheapest = [&] {
        size_t a = 0, b = 1;
        int64_t least = std::numeric_limits<int64_t>::max();
        for (size_t x = 0; x < kept.size(); ++x) {
            for (size_t y = x + 1; y < kept.size(); ++y) {
                const int64_t w = joinWaste(kept[x], kept[y]);
                if (w < least) {
                    least = w;
                    a = x;
                    b = y;
                }
            }
        }
        PixelBox joined = kept[a].united(kept[b]);
        kept[b] = kept.back();
        kept.pop_back();
        kept[a] = kept.back();
        kept.pop_back();
        for (size_t k = 0; k < kept.size();) {
            if (kept[k].intersects(joined)) {
                joined = joined.united(kept[k]);
                kept[k] = kept.back();
                kept.pop_back();
                k = 0;
            } else {
                ++k;
            }
        }
        kept.push_back(joined);
    };
    for (const PixelBox& box : boxes) {
        if (box.empty()) continue;
        keep(box);
        while (kept.size() > most) joinCheapest();
    }
    boxes.swap(kept);
    int64_t area = 0;
    for (const PixelBox& box : boxes) area += box.area();
    return area;
}

}  // namespace engine::render
