/*
 * Loads a skeleton with its atlas and texture page, plays animations on it and draws the result as
 * textured quads. Play requests go to the tracks, update moves their time on, and both only mark
 * the pose as stale. The pose is computed when quads are next needed: drawing and both area
 * queries go through forEachQuad, which calls ensurePose first. Animation indices are shared
 * between the tracks, the parsed data and the list of names, so the three must stay in the same
 * order.
 */
#include "engine/fx/SkeletonNode.h"

#include <optional>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Textures.h"
#include "fx/SkeletonData.h"
#include "fx/SkeletonTracks.h"

namespace engine {
namespace {

constexpr const char* kTag = "skeleton";

}  // namespace

SkeletonNode::SkeletonNode() : tracks_(std::make_unique<fx::SkeletonTracks>()) {}

// Destroying the unique_ptr members needs their complete types, which the includes above provide
// here.
SkeletonNode::~SkeletonNode() = default;

// Gives null if a file cannot be read or parsed, or if init fails. The atlas comes first because
// parsing the skeleton resolves region names against it.
RefPtr<SkeletonNode> SkeletonNode::create(const std::string& jsonName, const std::string& atlasName,
                                          float skeletonScale) {
    Files* files = Files::getInstance();
    const auto atlasText = files->readText(atlasName);
    if (!atlasText) {
        ENGINE_LOGE(kTag, "cannot read atlas \"%s\"", atlasName.c_str());
        return nullptr;
    }
    auto atlas = render::parseAtlas(*atlasText, atlasName);
    if (!atlas) return nullptr;
    const auto jsonText = files->readText(jsonName);
    if (!jsonText) {
        ENGINE_LOGE(kTag, "cannot read skeleton \"%s\"", jsonName.c_str());
        return nullptr;
    }
    auto data = fx::parseSkeleton(*jsonText, *atlas, jsonName);
    if (!data) return nullptr;

    RefPtr<SkeletonNode> node(new SkeletonNode());
    if (!node->init()) return nullptr;
    node->skeletonScale_ = skeletonScale;
    node->page_ = Textures::getInstance()->load(atlas->page);
    // A size mismatch only warns, since draw divides by the atlas's size: on a half-size page the
    // same fractions still pick the same part of the picture. A placeholder is not compared.
    if (!node->page_->isPlaceholder() &&
        (node->page_->getWidth() != atlas->width || node->page_->getHeight() != atlas->height)) {
        ENGINE_LOGW(kTag, "%s: page %s is %dx%d, not %dx%d as the atlas says", atlasName.c_str(),
                    atlas->page.c_str(), node->page_->getWidth(), node->page_->getHeight(), atlas->width,
                    atlas->height);
    }
    // The names must be copied before the next statement moves the data away.
    for (const auto& animation : data->animations) node->animationNames_.push_back(animation.name);
    node->data_ = std::make_unique<fx::SkeletonData>(std::move(*data));
    node->atlas_ = std::make_unique<render::Atlas>(std::move(*atlas));
    // A plain pointer on purpose of ownership: the node owns the tracks and they own this
    // callback, so a RefPtr here would form a cycle and the node would never be freed.
    // onAnimationStart is looked up at each start, so it can be set after create returns.
    SkeletonNode* self = node.get();
    node->tracks_->onStart = [self](int track, int animation) {
        if (self->onAnimationStart)
            self->onAnimationStart(track, self->animationNames_[static_cast<size_t>(animation)]);
    };
    return node;
}

// Keeps bad indices away from the tracks, whose storage grows to fit the index it is given.
bool SkeletonNode::checkTrack(int trackIndex, const char* what) const {
    if (trackIndex >= 0 && trackIndex < kMaxTracks) return true;
    ENGINE_LOGE(kTag, "%s: no track %d (tracks are 0 to %d)", what, trackIndex, kMaxTracks - 1);
    return false;
}

int SkeletonNode::animationIndex(const std::string& name, const char* what) const {
    const int index = data_->findAnimation(name);
    if (index < 0) ENGINE_LOGE(kTag, "%s: no animation \"%s\"", what, name.c_str());
    return index;
}

// Returns false with the tracks untouched if the track or the name is unknown. Listeners of the
// start run inside the set call, before this returns.
bool SkeletonNode::setAnimation(int trackIndex, const std::string& name, bool loop) {
    if (!checkTrack(trackIndex, "setAnimation")) return false;
    const int index = animationIndex(name, "setAnimation");
    if (index < 0) return false;
    tracks_->set(trackIndex, index, data_->animations[static_cast<size_t>(index)].duration, loop);
    // Needed even though update also marks the pose: a non-looping animation of duration 0 does
    // not count as running, so update would return early and the new pose would not appear.
    poseChanged();
    return true;
}

// Nothing is marked as changed, because queueing leaves the current entry as it is. The filled
// queue makes the tracks count as running, so a later update starts the entry and marks the pose
// then.
bool SkeletonNode::addAnimation(int trackIndex, const std::string& name, bool loop, float delay) {
    if (!checkTrack(trackIndex, "addAnimation")) return false;
    const int index = animationIndex(name, "addAnimation");
    if (index < 0) return false;
    tracks_->add(trackIndex, index, data_->animations[static_cast<size_t>(index)].duration, loop, delay);
    return true;
}

void SkeletonNode::clearTracks() {
    tracks_->clearAll();
}

bool SkeletonNode::isFrameLoopRunning() const {
    return tracks_->isFrameLoopRunning();
}

// A finished animation still holding its last pose is still named; an empty string means that
// nothing has started on the track or that there is no such track.
std::string SkeletonNode::getCurrentAnimationName(int trackIndex) const {
    const fx::SkeletonTracks::Entry* entry = tracks_->current(trackIndex);
    return entry ? animationNames_[static_cast<size_t>(entry->animation)] : std::string();
}

void SkeletonNode::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void SkeletonNode::update(float dt) {
    // A skeleton at rest costs nothing per frame.
    if (!tracks_->isFrameLoopRunning()) return;
    // Whether the tracks run was tested before this step, so the step that brings the last
    // animation to its end still gets its redraw.
    tracks_->advance(dt);
    poseChanged();
}

// Does no posing itself, so several changes before the next draw cost one computation.
void SkeletonNode::poseChanged() {
    poseDirty_ = true;
    invalidateDrawnArea();
    markRedraw();
}

// Measured in the node's own space. The optional makes the union start from the first quad rather
// than from a default Rect; without quads the area is that default.
bool SkeletonNode::getDrawnArea(Rect& area) const {
    std::optional<Rect> box;
    forEachQuad([&](const render::AtlasRegion&, const Vec2(&corners)[4]) {
        const Rect quad = Rect::enclosing(corners);
        box = box ? box->united(quad) : quad;
    });
    area = box ? *box : Rect();
    return true;
}

// Rebuilds the cached pose and world transforms only when marked stale. It starts from the setup
// pose each time, so a bone that no current animation names returns there.
void SkeletonNode::ensurePose() const {
    if (!poseDirty_) return;
    poseDirty_ = false;
    fx::resetToSetupPose(*data_, pose_);
    // Later tracks override the bones they name.
    for (int t = 0; t < tracks_->trackCount(); ++t) {
        if (const fx::SkeletonTracks::Entry* entry = tracks_->current(t)) {
            fx::applyAnimation(*data_, data_->animations[static_cast<size_t>(entry->animation)],
                               fx::SkeletonTracks::sampleTime(*entry), pose_);
        }
    }
    fx::computeWorldTransforms(pose_, *data_, world_);
}

// Visits slots in list order, which is also the order in which draw emits them, with corners in
// node space. The corner array is a local, so a visitor must copy what it wants to keep.
template <typename Visit>
void SkeletonNode::forEachQuad(Visit&& visit) const {
    ensurePose();
    const AffineTransform scale = AffineTransform::scaling(skeletonScale_, skeletonScale_);
    for (const fx::SlotData& slot : data_->slots) {
        if (slot.attachment < 0) continue;
        const fx::AttachmentData& attachment = data_->attachments[static_cast<size_t>(slot.attachment)];
        // The skeleton's scale acts last, about its origin, so distances between bones shrink with
        // the pictures: at scale 0.5, a corner at 10 on a bone moved by 100 lands at 55.
        const AffineTransform toNode = scale * world_[static_cast<size_t>(slot.bone)];
        Vec2 corners[4];
        fx::attachmentCorners(attachment, corners);
        for (Vec2& corner : corners) corner = toNode.apply(corner);
        visit(atlas_->regions[static_cast<size_t>(attachment.region)], corners);
    }
}

// The corners are moved to the parent's space before boxing, which keeps the box tight. A unit
// square turned 45 degrees by its bone and 45 more by the node gives a 1 by 1 box; boxing it
// before the node's turn would give 2 by 2.
Rect SkeletonNode::getBoundingBox() const {
    const AffineTransform& toParent = getNodeToParentTransform();
    std::optional<Rect> box;
    forEachQuad([&](const render::AtlasRegion&, const Vec2(&corners)[4]) {
        const Vec2 inParent[4] = {toParent.apply(corners[0]), toParent.apply(corners[1]),
                                  toParent.apply(corners[2]), toParent.apply(corners[3])};
        const Rect quad = Rect::enclosing(inParent);
        box = box ? box->united(quad) : quad;
    });
    // With no quads, a box of zero size at the node's origin, in the parent's space.
    return box ? *box : Rect(toParent.apply(Vec2()), Size());
}

void SkeletonNode::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer || !page_) return;
    const Rgb color = getDisplayedColor();
    const unsigned opacity = getDisplayedOpacity();
    // The colour is multiplied by the opacity to match the premultiplied blending below: 200 at
    // opacity 128 becomes 200 * 128 / 255 = 100.
    const Rgba tint{static_cast<uint8_t>(color.r * opacity / 255u),
                    static_cast<uint8_t>(color.g * opacity / 255u),
                    static_cast<uint8_t>(color.b * opacity / 255u), static_cast<uint8_t>(opacity)};
    const float pageW = static_cast<float>(atlas_->width);
    const float pageH = static_cast<float>(atlas_->height);
    quads_.clear();
    forEachQuad([&](const render::AtlasRegion& r, const Vec2(&corners)[4]) {
        // On a page 256 wide, a region at x = 64 with width 32 spans 0.25 to 0.375.
        const float u0 = static_cast<float>(r.x) / pageW;
        const float u1 = static_cast<float>(r.x + r.width) / pageW;
        // The region's top row (first in memory) lies on the quad's top edge.
        const float vTop = static_cast<float>(r.y) / pageH;
        const float vBottom = static_cast<float>(r.y + r.height) / pageH;
        Quad q;
        q.bottomLeft = {transform.apply(corners[0]), {u0, vBottom}, tint};
        q.bottomRight = {transform.apply(corners[1]), {u1, vBottom}, tint};
        q.topRight = {transform.apply(corners[2]), {u1, vTop}, tint};
        q.topLeft = {transform.apply(corners[3]), {u0, vTop}, tint};
        quads_.push_back(q);
    });
    if (!quads_.empty())
        renderer->drawQuads(page_.get(), BlendFunc::premultiplied(), quads_.data(), quads_.size());
}

}  // namespace engine
