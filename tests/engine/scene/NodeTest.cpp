/*
 * Checks the scene tree: drawing order, entering and leaving the stage, ownership, coordinate
 * conversion, and the passing down of opacity and colour. Tests that need a running stage use the
 * director fixture and step frames; the others build loose nodes and read the results straight
 * from them. Parents hold references to their children while children only point back, so dropping
 * a parent must clear that pointer and dropping the last reference must destroy the child. World
 * transforms are cached per node, so several tests change an ancestor between two reads of a
 * descendant.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/actions/TimedAction.h"
#include "engine/engine.h"  // the umbrella header must stay self-contained
#include "engine/scene/Node.h"

using namespace engine;
using scenetest::Counted;
using scenetest::DirectorFixture;

namespace {

// Writes its name into a shared list when drawn, so visit order can be read back.
class DrawRecorder : public Node {
  public:
    // The list is borrowed, not owned, and must outlive every node that draws into it.
    static RefPtr<DrawRecorder> create(std::string name, std::vector<std::string>* log) {
        RefPtr<DrawRecorder> node(new DrawRecorder());
        node->setName(std::move(name));
        node->log_ = log;
        return node;
    }
    // Uses neither argument, which is why the tests can call visit with a null renderer.
    void draw(Renderer*, const AffineTransform&) override { log_->push_back(getName()); }

  private:
    std::vector<std::string>* log_ = nullptr;
};

// Compares within a thousandth of a unit, since scaling and rotation in floats rarely land on
// exact values.
void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

void expectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3f);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3f);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3f);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3f);
}

}  // namespace

// Children below zero are drawn before the parent itself, the rest after it, in rising Z. Equal Z
// falls back to the order of adding, so the two siblings added between "a" and "c" don't disturb
// the a, b, c sequence.
TEST(NodeOrder, ZOrderTiesKeepInsertionOrderAndNegativeZDrawsBelowTheParent) {
    std::vector<std::string> drawn;
    auto root = DrawRecorder::create("root", &drawn);
    auto a = DrawRecorder::create("a", &drawn);
    root->addChild(a, 0);
    root->addChild(DrawRecorder::create("below", &drawn), -1);
    root->addChild(DrawRecorder::create("b", &drawn), 0);
    root->addChild(DrawRecorder::create("top", &drawn), 2);
    root->addChild(DrawRecorder::create("c", &drawn), 0);

    root->visit(nullptr, AffineTransform::identity());
    EXPECT_EQ(drawn, (std::vector<std::string>{"below", "root", "a", "b", "c", "top"}));

    // Moving to a tie keeps the place earned by arrival, not the move.
    drawn.clear();
    // "a" was added before "top", so it goes under it at Z 2. If the move counted as a new
    // arrival, "a" would come last.
    a->setLocalZOrder(2);
    root->visit(nullptr, AffineTransform::identity());
    EXPECT_EQ(drawn, (std::vector<std::string>{"below", "root", "b", "c", "a", "top"}));

    drawn.clear();
    // A hidden node is skipped without disturbing the order of the others.
    root->getChildByName("b")->setVisible(false);
    root->visit(nullptr, AffineTransform::identity());
    EXPECT_EQ(drawn, (std::vector<std::string>{"below", "root", "c", "a", "top"}));
}

TEST_F(DirectorFixture, AddingAndRemovingChildrenRunsStageHooksAndTagLookups) {
    Layer* layer = runLayerScene();
    auto child = Node::create();
    auto grandchild = Node::create();
    // Attached while the child is still off stage, so the later addChild has to start the whole
    // subtree and not just the node it is given.
    child->addChild(grandchild);
    // The arguments after the child are its Z order, then the tag that the lookups below use.
    layer->addChild(child, 0, 7);

    EXPECT_TRUE(child->isRunning());
    EXPECT_TRUE(grandchild->isRunning());
    EXPECT_EQ(layer->getChildByTag(7), child.get());
    EXPECT_EQ(child->getParent(), layer);

    layer->removeChildByTag(7);
    EXPECT_FALSE(child->isRunning());
    EXPECT_FALSE(grandchild->isRunning());
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(layer->getChildByTag(7), nullptr);

    // A child can live on its own once its parent is gone.
    auto parent = Node::create();
    parent->addChild(child);
    // The child outlives its parent because the test holds it. Its parent pointer must be cleared
    // then, or it would point at a destroyed node.
    parent.reset();
    EXPECT_EQ(child->getParent(), nullptr);
}

// Without cleanup a removed node only pauses; with it, its actions and callbacks are gone for good.
TEST_F(DirectorFixture, RemovalWithCleanupStopsActionsAndScheduledCallbacks) {
    Layer* layer = runLayerScene();
    auto child = Node::create();
    layer->addChild(child);
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, "tick");
    child->runAction(MoveBy::create(1.0, Vec2(60, 0)));
    stepFrames(30);
    // Half of a one-second move by 60 units: 30 frames, 30 units.
    EXPECT_NEAR(child->getPositionX(), 30.0f, 1e-3f);

    // Off stage the callback and the action are kept but get no time, so ten frames pass with the
    // tick count still at 30.
    child->detach(false);
    stepFrames(10);
    EXPECT_EQ(ticks, 30);
    EXPECT_EQ(child->getRunningActionCount(), 1u);
    // Coming back resumes both where they stopped: ten more ticks, and ten more units to 40, with
    // no jump for the frames missed.
    layer->addChild(child);
    stepFrames(10);
    EXPECT_EQ(ticks, 40);
    EXPECT_NEAR(child->getPositionX(), 40.0f, 1e-3f);

    layer->removeChild(child, true);
    EXPECT_EQ(child->getRunningActionCount(), 0u);
    EXPECT_FALSE(child->isScheduled("tick"));
    // Adding the node again must not bring anything back, so ticks and position both stay at 40.
    layer->addChild(child);
    stepFrames(10);
    EXPECT_EQ(ticks, 40);
    EXPECT_NEAR(child->getPositionX(), 40.0f, 1e-3f);
}

TEST(NodeHierarchy, RemovedChildIsDestroyedWhenNothingElseHoldsIt) {
    auto parent = Node::create();
    // A plain pointer, so that it doesn't count as an owner. It dangles once the child is removed
    // below and is not used after that.
    Node* kept = nullptr;
    {
        auto child = Counted<Node>::create();
        kept = child.get();
        parent->addChild(child);
    }
    EXPECT_EQ(Counted<Node>::alive, 1);
    parent->removeChild(kept);
    EXPECT_EQ(Counted<Node>::alive, 0);
}

// The tall-screen squeeze: a layer anchored at its bottom edge and scaled to 0.9 in Y.
TEST_F(DirectorFixture, WorldTransformAndNodeSpaceThroughASqueezedLayer) {
    Layer* layer = runLayerScene();
    // The anchor is the fixed point of the scale, so with Y at 0 the layer's bottom edge stays put
    // and only heights shrink.
    layer->setAnchorPoint(Vec2(0.5f, 0.0f));
    layer->setScaleY(0.9f);

    auto child = Node::create();
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(100, 200);
    child->setScale(2.0f);
    child->setRotation(90.0f);
    layer->addChild(child);

    // Layer: (x, y) -> (x, 0.9 y). Child corner (0, 0): -anchor (-20, -10), x2 (-40, -20),
    // a quarter turn clockwise (-20, 40), + position (80, 240); squeezed (80, 216).
    expectNear(child->nodeToWorld(Vec2(0, 0)), Vec2(80, 216));
    // Only Y is squeezed: 1000 * 0.9 = 900.
    expectNear(layer->nodeToWorld(Vec2(384, 1000)), Vec2(384, 900));
    // Top right corner (40, 20): (20, 10) -> (40, 20) -> (20, -40) -> (120, 160) -> (120, 144).
    expectNear(child->worldToNode(Vec2(120, 144)), Vec2(40, 20));
    // The anchor lands on the node's position whatever its scale and rotation: (20, 10) goes to
    // (100, 200), which the layer squeezes to (100, 180).
    expectNear(child->worldToNode(Vec2(100, 180)), Vec2(20, 10));
    // The inverse divides by the scale: 90 / 0.9 = 100.
    expectNear(layer->worldToNode(Vec2(10, 90)), Vec2(10, 100));
}

// Cached transforms must follow moves at every level, in any order of reading.
TEST(NodeTransform, CachedWorldTransformFollowsAncestorsMoves) {
    auto root = Node::create();
    auto middle = Node::create();
    auto leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    leaf->setPosition(1, 1);
    // This first read fills the leaf's cache, so the moves below have something stale to replace.
    expectNear(leaf->nodeToWorld(Vec2()), Vec2(1, 1));

    middle->setPosition(10, 0);
    expectNear(middle->nodeToWorld(Vec2()), Vec2(10, 0));  // leaf stays stale until asked
    root->setPosition(0, 100);
    // Both moves have to arrive: 1 + 10 + 0 across and 1 + 0 + 100 up. Reading the middle in
    // between must not hide from the leaf that it is out of date.
    expectNear(leaf->nodeToWorld(Vec2()), Vec2(11, 101));

    root->setScale(2.0f);
    // The scale applies to what lies inside the root, not to the root's own position: 2 * (11, 1)
    // + (0, 100) = (22, 102).
    expectNear(leaf->nodeToWorld(Vec2()), Vec2(22, 102));

    // Reparenting moves the leaf into its new parent's space.
    auto other = Node::create();
    other->setPosition(-5, -5);
    // The test still holds the leaf, so it survives between parents. Its own position (1, 1) is
    // kept and now counts from (-5, -5).
    leaf->detach(false);
    other->addChild(leaf);
    expectNear(leaf->nodeToWorld(Vec2()), Vec2(-4, -4));
}

// The box is the upright rectangle around the transformed corners, in the parent's units. A
// quarter turn therefore swaps the sides: 100 x 50, doubled in X to 200 x 50, comes out as 50 x
// 200. Mirroring must still give a positive width.
TEST(NodeTransform, BoundingBoxInParentSpace) {
    struct Case {
        const char* what;
        Vec2 anchor;
        bool ignoreAnchor;
        Vec2 position;
        Vec2 scale;
        float rotation;
        Rect expected;
    };
    // Content 100 x 50 throughout.
    const Case cases[] = {
        {"plain", {0, 0}, false, {10, 20}, {1, 1}, 0, {10, 20, 100, 50}},
        {"centre anchor", {0.5f, 0.5f}, false, {10, 20}, {1, 1}, 0, {-40, -5, 100, 50}},
        // Corners (0,0) -> (200,400), (100,0) -> (200,200), (0,50) -> (250,400), (100,50) -> (250,200).
        {"bottom anchor, x2 in X, quarter turn",
         {0.5f, 0},
         false,
         {200, 300},
         {2, 1},
         90,
         {200, 200, 50, 200}},
        {"negative scale mirrors about the anchor", {0.5f, 0}, false, {0, 0}, {-1, 1}, 0, {-50, 0, 100, 50}},
        {"anchor ignored", {0.5f, 0.5f}, true, {10, 20}, {1, 1}, 0, {10, 20, 100, 50}},
        // Scaled about the centre (60, 45): half size around it.
        {"anchor ignored, scaled", {0.5f, 0.5f}, true, {10, 20}, {0.5f, 0.5f}, 0, {35, 32.5f, 50, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto node = Node::create();
        node->setContentSize(Size(100, 50));
        node->setAnchorPoint(c.anchor);
        // When set, the position places the bottom left corner instead of the anchor, but scaling
        // still works around the anchor, as the last case shows.
        node->setPositionedByCorner(c.ignoreAnchor);
        node->setPosition(c.position);
        node->setScale(c.scale.x, c.scale.y);
        node->setRotation(c.rotation);
        expectNear(node->getBoundingBox(), c.expected);
    }
}

// The cascade flag sits on the parent and decides whether its children are tinted by it. Values
// multiply as fractions of 255: 128 * 128 / 255 is 64 after rounding, and a zero blue in the root
// wipes out the blue below it.
TEST(NodeAppearance, OpacityAndColourCascadeOnlyWhereAsked) {
    auto root = Node::create();
    auto middle = Node::create();
    auto leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);

    root->setOpacity(128);
    middle->setOpacity(128);
    root->setColor(Rgb{255, 128, 0});
    middle->setColor(Rgb{128, 255, 255});
    // No flag is set yet, so the middle shows just its own values.
    EXPECT_EQ(middle->getDisplayedOpacity(), 128);
    EXPECT_EQ(middle->getDisplayedColor(), (Rgb{128, 255, 255}));

    root->setCascadeOpacityEnabled(true);
    root->setCascadeColorEnabled(true);
    EXPECT_EQ(middle->getDisplayedOpacity(), 64);
    EXPECT_EQ(middle->getDisplayedColor(), (Rgb{128, 128, 0}));
    // The middle does not cascade, so the leaf shows its own values.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255);
    EXPECT_EQ(leaf->getDisplayedColor(), colors::kWhite);

    middle->setCascadeOpacityEnabled(true);
    middle->setCascadeColorEnabled(true);
    // The leaf multiplies by what the middle displays, not by the middle's own value, so the
    // root's share reaches it too: 255 * 64 / 255 = 64.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    EXPECT_EQ(leaf->getDisplayedColor(), (Rgb{128, 128, 0}));

    // Changes show at once, without re-adding.
    root->setOpacity(255);
    // With the root opaque again, the middle's own 128 is all that remains.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);
}
