/*
 * Keeps a tree of nodes with their transforms, appearance, stage state and scheduled callbacks,
 * and draws it from parent to child. Parents own children through references, while the parent
 * link and the draw order are plain pointers that have to be kept in step with that ownership.
 * Setters only mark cached transforms, areas and order as stale; the getters rebuild them when
 * asked, and visit uses them to skip subtrees that cannot show. Changes ask for a redraw only when
 * they can be seen in the running scene. Entering and leaving the stage passes down the tree and
 * resumes or pauses each node with the scene host.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Redraw.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneHost.h"
#include "engine/scene/Scheduler.h"

namespace engine {
namespace {

// Shared by scheduleUpdate and unscheduleUpdate, so that the second finds what the first
// registered.
constexpr const char* kUpdateKey = "node.update";

// Global so that order of arrival is unique across the whole graph.
unsigned gNextInsertionOrder = 0;

// Keeps the node alive for the length of its own callback, so the callback may remove it.
Scheduler::Callback retainingCallback(Node* node, std::function<void(float)> callback) {
    // The capture is a plain pointer, so a waiting callback does not itself keep the node alive;
    // the destructor's forgetNode call covers that. The reference below lasts only for the call.
    return [node, callback = std::move(callback)](float elapsed) {
        RefPtr<Node> keep(node);
        callback(elapsed);
    };
}

// 255 leaves the other factor unchanged, and the division rounds down: 128 with 128 gives 16384 /
// 255 = 64.
uint8_t mix(uint8_t own, uint8_t inherited) {
    return static_cast<uint8_t>(static_cast<unsigned>(own) * inherited / 255u);
}

}  // namespace

RefPtr<Node> Node::create() {
    RefPtr<Node> node(new Node());
    // A plain node has no drawing of its own, so its subtree area comes from its children alone
    // and visit can skip it when they are out of sight.
    node->setDrawing(Drawing::Nothing);
    if (!node->init()) return nullptr;
    return node;
}

Node::Node() = default;

Node::~Node() {
    // A child may outlive its parent when someone else holds a reference, and would then follow a
    // dangling parent pointer.
    for (auto& child : children_) child->parent_ = nullptr;
    // A node released without cleanup must not leave callbacks or listeners pointing at it.
    if (SceneHost* host = SceneHost::current()) host->forgetNode(this);
}

// ---- geometry

void Node::setPosition(const Vec2& position) {
    // Setting an equal value again leaves the caches valid and asks for no redraw; the other
    // setters do the same.
    if (position_ == position) return;
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchorPoint_ == anchor) return;
    anchorPoint_ = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setPositionedByCorner(bool ignore) {
    if (positionedByCorner_ == ignore) return;
    positionedByCorner_ = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (contentSize_ == size) return;
    contentSize_ = size;
    // markTransformDirty invalidates areas from the parent upwards only, but a new size can also
    // change this node's own content box.
    invalidateDrawnArea();
    markTransformDirty();
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    if (scaleX_ == scaleX && scaleY_ == scaleY) return;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    setScale(scaleX, scaleY_);
}

void Node::setScaleY(float scaleY) {
    setScale(scaleX_, scaleY);
}

void Node::setRotation(float degrees) {
    if (rotation_ == degrees) return;
    rotation_ = degrees;
    markTransformDirty();
}

// ---- appearance

void Node::setVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    // Showing or hiding matters as far as the parent shows; for the running scene itself, always.
    if (parent_) {
        // The parent is asked because markRedraw gives up at a hidden node: asking a node that has
        // just been hidden would leave it on screen.
        parent_->markRedraw();
    } else if (isRunningScene()) {
        requestRedraw();
    }
}

void Node::setOpacity(uint8_t opacity) {
    if (opacity_ == opacity) return;
    opacity_ = opacity;
    markRedraw();
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (cascadeOpacity_ == enabled) return;
    cascadeOpacity_ = enabled;
    markRedraw();
}

void Node::setColor(const Rgb& color) {
    if (color_ == color) return;
    color_ = color;
    markRedraw();
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (cascadeColor_ == enabled) return;
    cascadeColor_ = enabled;
    markRedraw();
}

// The parent's flag decides, not this node's own, and the climb ends at the first parent that does
// not cascade. Opacity 128 under a cascading parent displayed at 128 shows as 64.
uint8_t Node::getDisplayedOpacity() const {
    if (parent_ && parent_->cascadeOpacity_) return mix(opacity_, parent_->getDisplayedOpacity());
    return opacity_;
}

Rgb Node::getDisplayedColor() const {
    if (parent_ && parent_->cascadeColor_) {
        const Rgb inherited = parent_->getDisplayedColor();
        return {mix(color_.r, inherited.r), mix(color_.g, inherited.g), mix(color_.b, inherited.b)};
    }
    return color_;
}

// ---- hierarchy

void Node::addChild(RefPtr<Node> child) {
    // Keeps the z order the child already has, unlike the overloads that are given one.
    if (child)
        insertChild(child, child->localZOrder_);
    else
        ENGINE_LOGE("node", "addChild: null child ignored");
}

void Node::addChild(RefPtr<Node> child, int localZOrder) {
    insertChild(child, localZOrder);
}

void Node::addChild(RefPtr<Node> child, int localZOrder, int tag) {
    if (child) child->setTag(tag);
    insertChild(child, localZOrder);
}

// All refusals come before the first change, so a rejected child leaves both nodes as they were.
void Node::insertChild(Node* child, int localZOrder) {
    if (!child) {
        ENGINE_LOGE("node", "addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        ENGINE_LOGE("node", "addChild: child (tag %d) already has a parent; ignored", child->tag_);
        return;
    }
    // Starts at this node, so adding a node to itself is caught too. A cycle would make the walks
    // up the parent links endless.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child) {
            ENGINE_LOGE("node", "addChild: a node cannot be added below itself; ignored");
            return;
        }
    }
    children_.emplace_back(child);
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    // Renumbered at each insertion, so a node removed and added again goes behind its siblings of
    // equal z in arrival order.
    child->insertionOrder_ = ++gNextInsertionOrder;
    child->markWorldDirty();
    // Arrival only grows, so the new child goes last unless its z is lower than the last one's.
    if (!drawOrder_.empty() && drawOrder_.back()->localZOrder_ > localZOrder) drawOrderDirty_ = true;
    drawOrder_.push_back(child);
    invalidateDrawnArea();
    markRedraw();
    // Comes last so that the child's hook finds it fully linked in. Under a parent that is not
    // running, the child enters later, with the parent's own onEnter.
    if (running_) child->onEnter();
}

// Tags need not be unique: the child added earliest wins.
Node* Node::getChildByTag(int tag) const {
    for (const auto& child : children_) {
        if (child->tag_ == tag) return child.get();
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) return child.get();
    }
    return nullptr;
}

// Sorts only when flagged. Children with z 0, 0 and -1 and arrivals 1, 2 and 3 come out as
// arrivals 3, 1, 2. The result refers to the live list, so adding or removing children changes it
// under the caller.
const std::vector<Node*>& Node::getDrawOrder() const {
    if (drawOrderDirty_) {
        // Arrival numbers are unique, so this order is total and matches a stable sort by z; std::sort
        // needs no scratch memory.
        std::sort(drawOrder_.begin(), drawOrder_.end(), [](const Node* a, const Node* b) {
            return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                                      : a->insertionOrder_ < b->insertionOrder_;
        });
        drawOrderDirty_ = false;
    }
    return drawOrder_;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    if (child->parent_ != this) {
        ENGINE_LOGW("node", "removeChild: node (tag %d) is not a child; ignored", child->tag_);
        return;
    }
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Erasing the child from the list below may drop the last other reference while the child is
    // still in use.
    RefPtr<Node> keep(child);
    // The exit and cleanup hooks run while the child still has its parent, so they can reach the
    // tree above.
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // Hooks above may have reshuffled the children, so look the child up only now.
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const RefPtr<Node>& c) { return c.get() == child; });
    // A hook may already have detached the child, and then there is nothing left to unlink.
    if (it == children_.end()) return;
    markRedraw();
    child->parent_ = nullptr;
    child->markWorldDirty();
    children_.erase(it);
    // Taking one entry out leaves the others in their relative order, so no new sort is needed.
    drawOrder_.erase(std::find(drawOrder_.begin(), drawOrder_.end(), child));
    invalidateDrawnArea();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        ENGINE_LOGW("node", "removeChildByTag: no child with tag %d", tag);
        return;
    }
    detachChild(child, cleanup);
}

void Node::detach(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    if (!children_.empty()) markRedraw();
    std::vector<RefPtr<Node>> leaving;
    // Emptying the lists first means that hooks see a node without children, and that a child they
    // add stays instead of being removed with the rest. The local list holds the references until
    // each child has left.
    leaving.swap(children_);
    drawOrder_.clear();
    drawOrderDirty_ = false;
    invalidateDrawnArea();
    for (auto& child : leaving) {
        if (child->running_) child->onExit();
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
        child->markWorldDirty();
    }
}

// The arrival number stays the same, so a node that returns to an earlier z takes its old place
// among its equals. The parent sorts only when its draw order is next asked for.
void Node::setLocalZOrder(int z) {
    if (localZOrder_ == z) return;
    localZOrder_ = z;
    if (parent_) {
        parent_->drawOrderDirty_ = true;
        parent_->markRedraw();
    }
}

// ---- transforms

void Node::markTransformDirty() {
    localDirty_ = true;
    markWorldDirty();
    if (parent_) parent_->invalidateDrawnArea();
    markRedraw();
}

// Climbs to the root and asks for a redraw only if the whole path is visible and the root is the
// running scene. An outstanding request ends it at once, as a second would add nothing.
void Node::markRedraw() const {
    if (isRedrawRequested()) return;
    const Node* n = this;
    for (; n->parent_; n = n->parent_) {
        if (!n->visible_) return;
    }
    if (n->visible_ && n->isRunningScene()) requestRedraw();
}

bool Node::isRunningScene() const {
    const SceneHost* host = SceneHost::current();
    return host && host->getRunningScene() == this;
}

void Node::invalidateDrawnArea() {
    // An unknown area implies unknown areas above it, so the walk stops at the first one.
    for (Node* n = this; n && n->areaState_ != AreaState::Unknown; n = n->parent_) {
        n->areaState_ = AreaState::Unknown;
    }
}

// False means that the extent is unknown, not that it is empty: a node that draws nothing returns
// true with an empty rectangle.
bool Node::getDrawnArea(Rect& area) const {
    switch (drawing_) {
        case Drawing::Nothing:
            area = Rect();
            return true;
        case Drawing::ContentBox:
            area = Rect(Vec2(), contentSize_);
            return true;
        case Drawing::Anywhere:
            break;
    }
    area = Rect();
    return false;
}

void Node::setDrawing(Drawing drawing) {
    if (drawing_ == drawing) return;
    drawing_ = drawing;
    invalidateDrawnArea();
}

// Unites this node's own area with its children's, brought into this node's coordinates. A 100x100
// box with a child whose 50x50 area lands at (80, 80) gives 130x130 from the origin.
void Node::computeSubtreeArea() const {
    // Every child is asked even once the answer is unbounded: a known area here must mean known areas
    // all the way down, or a change below would stop short of this node.
    bool bounded = true;
    bool empty = true;
    Rect area;
    const auto include = [&](const Rect& r) {
        area = empty ? r : area.united(r);
        empty = false;
    };
    Rect own;
    if (!getDrawnArea(own)) {
        bounded = false;
    } else if (own.size.width > 0 && own.size.height > 0) {
        include(own);
    }
    // Hidden children count as well, which is why setVisible has no area to invalidate.
    for (const auto& child : children_) {
        Rect childArea;
        bool childEmpty = true;
        if (!child->getSubtreeArea(childArea, childEmpty)) {
            bounded = false;
        } else if (!childEmpty) {
            include(child->getNodeToParentTransform().applyToRect(childArea));
        }
    }
    // For an unbounded subtree this holds only the parts that are known, and getSubtreeArea
    // returns false to say so.
    subtreeArea_ = area;
    areaState_ = !bounded ? AreaState::Unbounded : empty ? AreaState::Empty : AreaState::Bounded;
}

// The area means something only when the result is true and empty is false.
bool Node::getSubtreeArea(Rect& area, bool& empty) const {
    if (areaState_ == AreaState::Unknown) computeSubtreeArea();
    area = subtreeArea_;
    empty = areaState_ == AreaState::Empty;
    return areaState_ != AreaState::Unbounded;
}

// Stopping at a stale node relies on everything below it being stale too. getNodeToWorldTransform
// keeps that rule by refreshing the parent before the child.
void Node::markWorldDirty() {
    if (worldDirty_) return;
    worldDirty_ = true;
    for (auto& child : children_) child->markWorldDirty();
}

// The rightmost factor applies first: move the anchor to the origin, scale, rotate, then place.
// With a 200x100 box, anchor (0.5, 0.5), position (300, 200) and scale 2, corner (0, 0) goes to
// (-100, -50), (-200, -100) and then (100, 100).
const AffineTransform& Node::getNodeToParentTransform() const {
    if (localDirty_) {
        const Vec2 anchor = getAnchorPointInPoints();
        // Adding the anchor back makes the position name the bottom-left corner when unscaled and
        // unrotated, while scaling and rotation still turn about the anchor.
        const Vec2 origin = positionedByCorner_ ? position_ + anchor : position_;
        localTransform_ =
            AffineTransform::translation(origin.x, origin.y) * AffineTransform::rotationClockwise(rotation_) *
            AffineTransform::scaling(scaleX_, scaleY_) * AffineTransform::translation(-anchor.x, -anchor.y);
        localDirty_ = false;
    }
    return localTransform_;
}

const AffineTransform& Node::getNodeToWorldTransform() const {
    if (worldDirty_) {
        worldTransform_ = parent_ ? parent_->getNodeToWorldTransform() * getNodeToParentTransform()
                                  : getNodeToParentTransform();
        worldDirty_ = false;
    }
    return worldTransform_;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::worldToNode(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::nodeToWorld(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// In the parent's coordinates, and from the content size alone: children that reach outside it are
// not counted.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(Vec2(), contentSize_));
}

// ---- stage

void Node::onEnter() {
    // Set before the children enter, so that a child added by a hook is entered by insertChild;
    // the copy below does not contain it.
    running_ = true;
    if (SceneHost* host = SceneHost::current()) host->resumeNode(this);
    // A copy: a child's hook may add or remove siblings.
    const auto children = children_;
    for (const auto& child : children) {
        // Skips children that an earlier hook removed or that have already entered.
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onExit() {
    // Cleared first, so that a child added by a hook during the exit is not entered.
    running_ = false;
    if (SceneHost* host = SceneHost::current()) host->pauseNode(this);
    const auto children = children_;
    for (const auto& child : children) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
}

// Reaches the whole subtree whether or not it is running, and drops what the host holds for each
// node.
void Node::cleanup() {
    if (SceneHost* host = SceneHost::current()) host->forgetNode(this);
    const auto children = children_;
    for (const auto& child : children) child->cleanup();
}

// ---- scheduling

Scheduler* Node::scheduler() const {
    // Logs when there is no host, so it serves the scheduling calls; unschedule and isScheduled
    // ask the host directly and stay quiet without one.
    SceneHost* host = SceneHost::current();
    if (!host) ENGINE_LOGE("node", "no scene host runs: nothing is scheduled");
    return host ? host->getScheduler() : nullptr;
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    if (!callback) {
        ENGINE_LOGE("node", "scheduleOnce \"%s\": empty callback ignored", key.c_str());
        return;
    }
    if (Scheduler* s = scheduler()) {
        // The last argument tells the scheduler that the node is off stage; onEnter later calls
        // resumeNode for it.
        s->scheduleOnce(this, key, delay, retainingCallback(this, std::move(callback)), !running_);
    }
}

void Node::schedule(std::function<void(float)> callback, const std::string& key) {
    schedule(std::move(callback), 0.0f, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    if (!callback) {
        ENGINE_LOGE("node", "schedule \"%s\": empty callback ignored", key.c_str());
        return;
    }
    if (Scheduler* s = scheduler()) {
        s->schedule(this, key, interval, retainingCallback(this, std::move(callback)), !running_);
    }
}

void Node::unschedule(const std::string& key) {
    if (SceneHost* host = SceneHost::current()) host->getScheduler()->unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    const SceneHost* host = SceneHost::current();
    return host && host->getScheduler()->isScheduled(this, key);
}

void Node::scheduleUpdate() {
    // Capturing the plain pointer is enough, since schedule wraps the callback in one that retains
    // the node during the call.
    schedule([this](float dt) { update(dt); }, kUpdateKey);
}

void Node::unscheduleUpdate() {
    unschedule(kUpdateKey);
}

// ---- drawing

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    // A hidden node takes its whole subtree out of the walk.
    if (!visible_) return;
    const AffineTransform world = parentTransform * getNodeToParentTransform();
    if (renderer) {
        Rect area;
        bool empty = false;
        // Only a known area allows a skip; an unbounded subtree is walked in full. Without a
        // renderer nothing is skipped by area.
        if (getSubtreeArea(area, empty) && (empty || !renderer->mayShow(world.applyToRect(area)))) return;
    }
    // By index: a draw that changes the children must not leave the walk on freed memory.
    const std::vector<Node*>& children = getDrawOrder();
    size_t i = 0;
    // Children with negative z are drawn behind this node and the rest in front, with the index
    // carried over between the loops: z values -1, 0 and 2 give -1, the node itself, 0, 2.
    for (; i < children.size() && children[i]->localZOrder_ < 0; ++i) children[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < children.size(); ++i) children[i]->visit(renderer, world);
}

}  // namespace engine
