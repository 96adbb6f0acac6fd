/*
 * Pins down how the dispatcher orders touch listeners, who may claim or swallow a touch, and what
 * happens when nodes, listeners or the scene change, even in the middle of a dispatch. A began is
 * offered from the top of the scene downward, and the listeners that answer true become the
 * claimers that receive the later phases of that touch id. The tests drive this through the
 * fixture and compare the journal, where a missing entry matters as much as a present one.
 */
#include <ostream>
#include <string>
#include <vector>

#include "EventsFixture.h"

namespace events_test {
namespace {

using engine::Node;
using engine::RefPtr;
using engine::Touch;
using engine::TouchListener;
using engine::Vec2;
using Journal = std::vector<std::string>;

// ---- order

struct TwoLayersCase {
    const char* name;
    int firstZ;
    int secondZ;
    bool registerSecondFirst;
    Journal expected;
};
// Makes a failing case print its name instead of its raw bytes.
void PrintTo(const TwoLayersCase& c, std::ostream* os) {
    *os << c.name;
}

class TwoLayersTest : public EventsTest, public ::testing::WithParamInterface<TwoLayersCase> {};

TEST_P(TwoLayersTest, TheLayerDrawnOnTopIsAskedFirst) {
    const TwoLayersCase& c = GetParam();
    Node* first = addNode(scene_, c.firstZ);
    Node* second = addNode(scene_, c.secondZ);
    if (c.registerSecondFirst) {
        listen(second, "second", false);
        listen(first, "first", false);
    } else {
        listen(first, "first", false);
        listen(second, "second", false);
    }
    touch(TouchPhase::Began);
    EXPECT_EQ(take(), c.expected);
}

// With equal z the child added later is on top, whichever listener was registered first. In the
// last case z 1 lifts the first child above the second, although it was added earlier.
INSTANTIATE_TEST_SUITE_P(
    Events, TwoLayersTest,
    ::testing::Values(
        TwoLayersCase{"AddedLaterLowerRegisteredLater", 0, 0, true, {"second:began", "first:began"}},
        TwoLayersCase{"AddedLaterLowerRegisteredFirst", 0, 0, false, {"second:began", "first:began"}},
        TwoLayersCase{"HigherZLowerRegisteredLater", 1, 0, false, {"first:began", "second:began"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(EventsTest, OrderSpansTheWholeTreeAndFixedPrioritiesSurroundIt) {
    Node* high = addNode(scene_, 2);
    Node* low = addNode(scene_);
    Node* lowUnder = addNode(low, -1);
    Node* lowOver = addNode(low, 10);
    Node* mid = addNode(scene_);
    auto offstage = Node::create();

    const auto fixed = [this](const std::string& name, int priority) {
        auto l = makeTouchListener(name, false, false);
        dispatcher()->addListener(l, priority);
    };
    // Registered out of order on purpose: only the tree and the priorities may decide.
    listen(lowUnder, "lowUnder", false);
    fixed("fixed3", 3);
    listen(high, "high", false);
    listen(mid, "mid1", false);
    listen(scene_, "scene", false);
    listen(low, "low", false);
    fixed("fixed-1", -1);
    listen(lowOver, "lowOver", false);
    listen(mid, "mid2", false);
    fixed("fixed1", 1);
    // The node has no parent yet, so its listener is registered but paused and must not show up in
    // the first touch.
    auto offstageListener = listen(offstage, "offstage", false);
    EXPECT_TRUE(offstageListener->isPaused());

    // Top to bottom: high has z 2, and mid was added after low at the same z. Two listeners on one
    // node run latest first, hence mid2 before mid1. The z of 10 lifts lowOver above its parent
    // low but not above mid, since z ranks siblings only, and the z of -1 puts lowUnder beneath
    // low.
    const Journal tree = {"high:began", "mid2:began",     "mid1:began", "lowOver:began",
                          "low:began",  "lowUnder:began", "scene:began"};
    // Negative priorities come before the whole tree and positive ones after it, in ascending
    // order.
    Journal expected = {"fixed-1:began"};
    expected.insert(expected.end(), tree.begin(), tree.end());
    expected.insert(expected.end(), {"fixed1:began", "fixed3:began"});
    touch(TouchPhase::Began);
    EXPECT_EQ(take(), expected);

    // On stage it is asked in its place: above mid, its parent.
    mid->addChild(offstage);
    EXPECT_FALSE(offstageListener->isPaused());
    // Index 2 is the place after fixed-1 and high, and so just before mid2.
    expected.insert(expected.begin() + 2, "offstage:began");
    touch(TouchPhase::Began, 2);
    EXPECT_EQ(take(), expected);
}

// ---- claiming and swallowing

struct SwallowCase {
    const char* name;
    bool topClaims;
    bool topSwallows;
    Journal expected;
};
void PrintTo(const SwallowCase& c, std::ostream* os) {
    *os << c.name;
}

class SwallowTest : public EventsTest, public ::testing::WithParamInterface<SwallowCase> {};

TEST_P(SwallowTest, OnlyAClaimThatSwallowsHidesTheTouchFromListenersBelow) {
    const SwallowCase& c = GetParam();
    listen(addNode(scene_), "bottom");
    listen(addNode(scene_), "top", c.topClaims, c.topSwallows);
    touch(TouchPhase::Began);
    touch(TouchPhase::Moved);
    touch(TouchPhase::Ended);
    EXPECT_EQ(take(), c.expected);
}

// Swallowing takes effect at the began: in the first case bottom is not even asked. In the last
// one the refusal makes the swallow flag irrelevant, and top itself gets no later phases.
INSTANTIATE_TEST_SUITE_P(
    Events, SwallowTest,
    ::testing::Values(SwallowCase{"ClaimedAndSwallowed", true, true, {"top:began", "top:moved", "top:ended"}},
                      SwallowCase{"ClaimedNotSwallowed",
                                  true,
                                  false,
                                  {"top:began", "bottom:began", "top:moved", "bottom:moved", "top:ended",
                                   "bottom:ended"}},
                      SwallowCase{"RefusedWhileSwallowing",
                                  false,
                                  true,
                                  {"top:began", "bottom:began", "bottom:moved", "bottom:ended"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(EventsTest, LaterPhasesReachOnlyTheClaimersOfThatTouchId) {
    Node* bottom = addNode(scene_);
    Node* top = addNode(scene_);
    auto bottomListener = listen(bottom, "bottom");
    auto left = listen(top, "left", true, true);
    // Replaces the fixture's handler so that the answer depends on the position. Touch 1 at x 50
    // is claimed and swallowed, while touch 2 at x 200 is refused and goes on to bottom.
    left->onTouchBegan = [this](Touch* t) {
        journal_.push_back("left:began");
        return t->getLocation().x < 100;
    };
    // Has handlers for the later phases but cannot claim.
    auto endOnly = TouchListener::create();
    endOnly->onTouchEnded = [this](Touch*) { journal_.push_back("endOnly:ended"); };
    dispatcher()->addListener(endOnly, top);

    touch(TouchPhase::Began, 1, {50, 0});
    touch(TouchPhase::Began, 2, {200, 0});
    EXPECT_EQ(take(), (Journal{"left:began", "left:began", "bottom:began"}));

    // The two touches are interleaved to show that claims are kept per id: everything for 2 goes
    // to bottom and everything for 1 to left.
    touch(TouchPhase::Moved, 2, {210, 0});
    touch(TouchPhase::Moved, 1, {60, 0});
    touch(TouchPhase::Ended, 2, {220, 0});
    touch(TouchPhase::Cancelled, 1, {70, 0});
    EXPECT_EQ(take(), (Journal{"bottom:moved", "left:moved", "bottom:ended", "left:cancelled"}));

    // Both touches are over: nothing is left to deliver.
    touch(TouchPhase::Moved, 1);
    touch(TouchPhase::Ended, 2);
    EXPECT_EQ(take(), Journal{});
    // Ended and Cancelled must both clear the claim, or a later touch reusing the id would find a
    // stale one.
    EXPECT_TRUE(left->claimedTouches.empty());
    EXPECT_TRUE(bottomListener->claimedTouches.empty());
}

TEST_F(EventsTest, OneTouchObjectFollowsTheFingerUntilItLifts) {
    auto l = listen(scene_, "l");
    // Holding references keeps the touch alive after its end, so the addresses can be compared and
    // its fields read below.
    std::vector<RefPtr<Touch>> seen;
    const auto keep = [&seen](Touch* t) { seen.emplace_back(t); };
    l->onTouchBegan = [&keep](Touch* t) {
        keep(t);
        return true;
    };
    l->onTouchMoved = keep;
    l->onTouchEnded = keep;

    dispatcher()->dispatchTouch(TouchPhase::Began, 7, {10, 90}, {1, 9});
    dispatcher()->dispatchTouch(TouchPhase::Moved, 7, {20, 80}, {2, 8});
    dispatcher()->dispatchTouch(TouchPhase::Ended, 7, {30, 70}, {3, 7});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].get(), seen[2].get());
    // Read after the end, the touch holds its final values: the previous location is that of the
    // move, and the delta is (3, 7) - (2, 8) = (1, -1).
    const Touch& t = *seen[2];
    EXPECT_EQ(t.getId(), 7);
    EXPECT_EQ(t.getLocation(), Vec2(3, 7));
    EXPECT_EQ(t.getPreviousLocation(), Vec2(2, 8));
    EXPECT_EQ(t.getStartLocation(), Vec2(1, 9));
    EXPECT_EQ(t.getDelta(), Vec2(1, -1));
    EXPECT_EQ(t.getLocationInView(), Vec2(30, 70));
    EXPECT_EQ(t.getPreviousLocationInView(), Vec2(20, 80));

    // The same id again is a new finger with its own start.
    dispatcher()->dispatchTouch(TouchPhase::Began, 7, {50, 50}, {5, 5});
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[3]->getStartLocation(), Vec2(5, 5));
    EXPECT_EQ(seen[3]->getPreviousLocation(), Vec2(5, 5));
}

TEST_F(EventsTest, ADisabledListenerLosesItsClaimAndStopsSwallowing) {
    listen(addNode(scene_), "bottom");
    auto top = listen(addNode(scene_), "top", true, true);

    touch(TouchPhase::Began, 1);
    touch(TouchPhase::Moved, 1);
    EXPECT_EQ(take(), (Journal{"top:began", "top:moved"}));

    top->setEnabled(false);
    // Nobody gets this move: top has lost its claim, and bottom was never offered touch 1 because
    // top swallowed the began. Touch 2 then passes the disabled top and is claimed by bottom.
    touch(TouchPhase::Moved, 1);
    touch(TouchPhase::Began, 2);
    EXPECT_EQ(take(), Journal{"bottom:began"});

    // Enabled again before the first touch ends: that gesture stays lost to it.
    top->setEnabled(true);
    touch(TouchPhase::Ended, 1);
    touch(TouchPhase::Ended, 2);
    EXPECT_EQ(take(), Journal{"bottom:ended"});

    // A fresh began is offered to top again, and its swallowing hides the touch from bottom once
    // more.
    touch(TouchPhase::Began, 1);
    EXPECT_EQ(take(), Journal{"top:began"});
}

// ---- lifetime

TEST_F(EventsTest, ListenersOfARemovedNodeGoAwayWithIt) {
    listen(addNode(scene_), "below");
    Node* layer = addNode(scene_);
    listen(layer, "layer");
    listen(addNode(layer), "child");
    const size_t before = dispatcher()->getListenerCount();

    touch(TouchPhase::Began);
    EXPECT_EQ(take(), (Journal{"child:began", "layer:began", "below:began"}));
    layer->detach();
    // Detaching the layer drops its own listener and that of its child. The claim of the listener
    // below is untouched, so it still gets the end.
    EXPECT_EQ(dispatcher()->getListenerCount(), before - 2);
    touch(TouchPhase::Ended);
    touch(TouchPhase::Began);
    EXPECT_EQ(take(), (Journal{"below:ended", "below:began"}));
}

TEST_F(EventsTest, ANodeTakenOffStageWithoutCleanupIsSkippedUntilItReturns) {
    // This reference keeps the node alive while it is out of the scene.
    RefPtr<Node> layer = Node::create();
    scene_->addChild(layer);
    listen(layer, "layer");
    touch(TouchPhase::Began);
    // With false the listener stays registered, so the count remains 1, but off stage it receives
    // neither the end of touch 1 nor the new touch 2.
    scene_->removeChild(layer, false);

    touch(TouchPhase::Ended);
    touch(TouchPhase::Began, 2);
    EXPECT_EQ(take(), Journal{"layer:began"});
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);

    scene_->addChild(layer);
    touch(TouchPhase::Began);
    EXPECT_EQ(take(), Journal{"layer:began"});
}

// ---- changes from inside callbacks

TEST_F(EventsTest, ListenersAddedOrRemovedDuringDispatchCountFromTheNextEvent) {
    Node* bottom = addNode(scene_);
    Node* top = addNode(scene_);
    auto bottomListener = listen(bottom, "bottom");
    auto topListener = listen(top, "top");
    RefPtr<TouchListener> added;
    topListener->onTouchBegan = [&, top](Touch*) {
        journal_.push_back("top:began");
        // The check makes the change happen once, on the first began.
        if (!added) {
            dispatcher()->removeListener(bottomListener);
            added = listen(top, "added");
        }
        return true;
    };

    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
    // The removed bottom is skipped although its turn had not come yet. The added listener ranks
    // above top, but it missed the began, has no claim and so gets no end either.
    EXPECT_EQ(take(), (Journal{"top:began", "top:ended"}));
    EXPECT_FALSE(bottomListener->isRegistered());

    touch(TouchPhase::Began);
    EXPECT_EQ(take(), (Journal{"added:began", "top:began"}));
}

TEST_F(EventsTest, AClaimerRemovedByAnEarlierCallbackGetsNoEnd) {
    auto bottom = listen(addNode(scene_), "bottom");
    auto top = listen(addNode(scene_), "top");
    top->onTouchEnded = [&](Touch*) {
        journal_.push_back("top:ended");
        dispatcher()->removeListener(bottom);
    };
    // Both listeners claim the touch. The end reaches top first, whose callback removes bottom
    // before its turn.
    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
    EXPECT_EQ(take(), (Journal{"top:began", "bottom:began", "top:ended"}));
}

TEST_F(EventsTest, ACallbackMayRemoveTheNodeOfItsOwnListener) {
    listen(addNode(scene_), "bottom");
    Node* top = addNode(scene_);
    // Only the dispatcher holds this listener, and only the scene holds its node.
    listen(top, "top")->onTouchBegan = [this, top](Touch*) {
        journal_.push_back("top:began");
        // This drops the listener while its own callback is running, so the dispatcher has to keep
        // it alive until the call returns.
        top->detach();
        // The claim comes to nothing because the listener is already gone: no end follows for top.
        return true;
    };

    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
    EXPECT_EQ(take(), (Journal{"top:began", "bottom:began", "bottom:ended"}));
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
}

// A node that says when it is destroyed.
class WatchedNode : public engine::Node {
  public:
    // The flag must outlive the node, because the destructor writes to it.
    explicit WatchedNode(bool* destroyed) : destroyed_(destroyed) {}
    ~WatchedNode() override { *destroyed_ = true; }

  private:
    bool* destroyed_;
};

TEST_F(EventsTest, ANodeRemovedByItsOwnHandlerLivesUntilTheHandlerReturns) {
    bool destroyed = false;
    // Starts as true so that the test fails if the handler never runs.
    bool destroyedInsideHandler = true;
    Node* node = nullptr;
    {
        // The block ends this reference, leaving the scene as the node's owner, so that detaching
        // it could destroy it.
        engine::RefPtr<WatchedNode> owned(new WatchedNode(&destroyed));
        scene_->addChild(owned);
        node = owned.get();
    }
    listen(node, "self")->onTouchEnded = [&, node](Touch*) {
        node->detach();
        destroyedInsideHandler = destroyed;
        node->setTag(7);  // still a valid object here
    };

    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
    EXPECT_FALSE(destroyedInsideHandler);
    // The node must be gone once the dispatch is over: keeping it alive for the handler may not
    // turn into a leak.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
}

TEST_F(EventsTest, ACallbackMayReplaceTheScene) {
    listen(addNode(scene_), "oldBottom");
    auto next = engine::Scene::create();
    listen(next, "new");
    // Captures a plain pointer, which is enough because next holds the new scene for the whole
    // test.
    listen(addNode(scene_), "oldTop")->onTouchBegan = [this, scene = next.get()](Touch*) {
        journal_.push_back("oldTop:began");
        director()->replaceScene(scene);
        return true;
    };
    // Leave the old scene to the director alone, so the swap releases it.
    scene_.reset();

    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
    touch(TouchPhase::Began);
    // After the swap oldBottom is no longer asked, and the end finds no claimer. The new scene's
    // listener first hears of the second began.
    EXPECT_EQ(take(), (Journal{"oldTop:began", "new:began"}));
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
}

}  // namespace
}  // namespace events_test
