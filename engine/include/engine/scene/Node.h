#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class Renderer;
class Scheduler;

inline constexpr int kInvalidTag = -1;

// A scene-graph node. Transform order: translate(position) * rotate * scale * translate(-anchor in points).
// With the anchor ignored for positioning, the position names the node's bottom-left corner instead.
class Node : public Ref {
  public:
    static RefPtr<Node> create();

    // ---- geometry
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    void setPositionedByCorner(bool ignore);
    bool isPositionedByCorner() const { return positionedByCorner_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    // Uniform scale; meaningful when X and Y agree (reports X).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees; positive turns clockwise.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // ---- appearance
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }

    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    // Own opacity times the ancestors' displayed opacity, for as long as each parent cascades.
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    virtual void setColor(const Rgb& color);
    const Rgb& getColor() const { return color_; }
    Rgb getDisplayedColor() const;
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // Frame animations show pictures by name; drawable nodes override this.
    virtual void setDisplayFrame(const std::string& pictureName) { (void)pictureName; }

    // ---- identity
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // ---- hierarchy
    // The parent keeps the child.
    virtual void addChild(RefPtr<Node> child);
    virtual void addChild(RefPtr<Node> child, int localZOrder);
    virtual void addChild(RefPtr<Node> child, int localZOrder, int tag);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Children in insertion order (not sorted); use getDrawOrder() for drawing order.
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    // Children by z-order, ties in insertion order; kept as the children change, not built per call.
    const std::vector<Node*>& getDrawOrder() const;
    // A copy of getDrawOrder(), for callers that change the children while they walk them.
    std::vector<Node*> sortedChildren() const { return getDrawOrder(); }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    // cleanup: stop the child's actions and scheduled callbacks and drop its listeners (recursively).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    // Takes this node off its parent (nothing without one).
    void detach(bool cleanup = true);
    void removeAllChildren(bool cleanup = true);

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }

    // ---- transforms
    const AffineTransform& getNodeToParentTransform() const;
    const AffineTransform& getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 worldToNode(const Vec2& worldPoint) const;
    Vec2 nodeToWorld(const Vec2& nodePoint) const;
    // Content rectangle mapped through the node-to-parent transform.
    virtual Rect getBoundingBox() const;

    // ---- stage
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();
    // Stops actions, unschedules callbacks and removes listeners, for this node and its subtree.
    virtual void cleanup();

    // ---- actions (run by the actions module, which defines these)
    Action* runAction(RefPtr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    // Actions still running on this node; a finished action no longer counts.
    size_t getRunningActionCount() const;

    // ---- scheduling (keyed by this node and the key)
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void schedule(std::function<void(float)> callback, const std::string& key);  // every frame
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Calls update(dt) every frame while running.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }

    // ---- drawing
    // Draws this node and its subtree: negative z children, self, the rest. Skips invisible nodes, and
    // a subtree whose drawn area lies wholly outside the renderer's current target.
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform);
    // Self only, with the node's world (or render-target) transform. Plain nodes draw nothing.
    virtual void draw(Renderer* renderer, const AffineTransform& transform) {
        (void)renderer;
        (void)transform;
    }
    // Where draw() can put pixels, in this node's space; false when it cannot be bounded (the node is
    // then never skipped as off screen, though its children may be). Follows what the node says it
    // draws (setDrawing); a class that knows better overrides this, and calls invalidateDrawnArea()
    // when that area moves.
    virtual bool getDrawnArea(Rect& area) const;
    // Everything this node and its subtree can draw, in this node's space, invisible children included;
    // false when some part cannot be bounded. `empty`: nothing at all is drawn. Kept until the subtree
    // changes.
    bool getSubtreeArea(Rect& area, bool& empty) const;

    // What draw() puts on screen, as far as skipping off-screen nodes goes: nothing (containers), the
    // content box (sprites, labels), or anything anywhere (or a change to how later nodes draw).
    enum class Drawing : uint8_t { Nothing, ContentBox, Anywhere };
    Drawing getDrawing() const { return drawing_; }

  protected:
    Node();
    ~Node() override;
    virtual bool init() { return true; }
    // A node may draw anywhere until its class says otherwise: containers say Nothing, and a subclass
    // that draws says so again.
    void setDrawing(Drawing drawing);
    void markTransformDirty();
    // The area getDrawnArea() reports has changed.
    void invalidateDrawnArea();
    // What this node shows has changed: the next frame is drawn, unless the node cannot show
    // (it or an ancestor is hidden, or it is not in the running scene).
    void markRedraw() const;

  private:
    // Null (and an error line) while no scene host runs.
    Scheduler* scheduler() const;
    bool isRunningScene() const;
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, bool cleanup);
    // World-dirty implies world-dirty descendants, so the walk stops at nodes already marked.
    void markWorldDirty();
    // Only the draw order and the areas below are kept per node; nothing is built per frame.
    void computeSubtreeArea() const;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool positionedByCorner_ = false;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    Rgb color_ = colors::kWhite;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    int tag_ = kInvalidTag;
    std::string name_;

    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    mutable std::vector<Node*> drawOrder_;
    mutable bool drawOrderDirty_ = false;
    int localZOrder_ = 0;
    unsigned insertionOrder_ = 0;
    bool running_ = false;

    mutable AffineTransform localTransform_;
    mutable AffineTransform worldTransform_;
    mutable bool localDirty_ = true;
    mutable bool worldDirty_ = true;

    enum class AreaState : uint8_t { Unknown, Empty, Bounded, Unbounded };
    mutable Rect subtreeArea_;
    mutable AreaState areaState_ = AreaState::Unknown;
    Drawing drawing_ = Drawing::Anywhere;
};

}  // namespace engine
