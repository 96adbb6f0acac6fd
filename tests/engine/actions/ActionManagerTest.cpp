/*
 * Checks the life of running actions: when they count, how they are stopped, who owns them, and
 * what happens when nodes leave the stage or die while their actions are being stepped. Nodes hand
 * their actions to the director's manager, which steps them as the tests advance frames of 1/60 s.
 * CountedNode::alive shows whether a node has really been destroyed, so the tests take care over
 * which RefPtr is the last one.
 */
#include <gtest/gtest.h>

#include "ActionsFixture.h"

using namespace engine;
using actionstest::ActionsFixture;
using actionstest::CountedNode;
using actionstest::framesFor;

TEST_F(ActionsFixture, RunningCountBeforeDuringAndAfterAFiniteSequence) {
    Node* node = addNode();
    EXPECT_EQ(node->getRunningActionCount(), 0u);
    // Float durations, as the game writes them, end in the frame whose clock reaches their sum.
    node->runAction(
        Sequence::create({Delay::create(0.4f), ScaleTo::create(0.3f, 2.0f), Delay::create(1.5f)}));
    // An action of no length still counts until the next frame steps it.
    node->runAction(Call::create([] {}));
    EXPECT_EQ(node->getRunningActionCount(), 2u);
    stepFrames(1);
    EXPECT_EQ(node->getRunningActionCount(), 1u);
    // The sequence lasts 0.4 + 0.3 + 1.5 = 2.2 s, or 132 frames. One has been stepped, so this
    // stops at 131, the last frame in which it still runs.
    stepFrames(framesFor(2.2) - 2);
    EXPECT_EQ(node->getRunningActionCount(), 1u);
    stepFrames(1);
    EXPECT_EQ(node->getRunningActionCount(), 0u);
    EXPECT_EQ(node->getScale(), 2.0f);
}

TEST_F(ActionsFixture, StoppingByTagByHandleAndStoppingAll) {
    Node* node = addNode();
    // The raw pointer stays good for stopAction because the manager holds the action while it
    // runs.
    Action* move = node->runAction(MoveBy::create(1.0, Vec2(60, 0)));
    node->runAction(Blink::create(1.0, 2));
    auto spin = RotateBy::create(1.0, 90);
    spin->setTag(7);
    node->runAction(spin);
    // After 6 frames the spin has turned 90 * 0.1 = 9 degrees, the move has covered 6 units, and
    // the blink is in its first hidden stretch.
    stepFrames(framesFor(0.1));
    EXPECT_EQ(node->getActionByTag(7), spin.get());
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getRunningActionCount(), 2u);
    EXPECT_FALSE(node->isVisible());

    node->stopAction(move);
    EXPECT_EQ(node->getRunningActionCount(), 1u);
    const Vec2 stoppedAt = node->getPosition();
    EXPECT_GT(stoppedAt.x, 100);

    // Dropping the unfinished blink must bring back the visibility it started with.
    node->stopAllActions();
    EXPECT_EQ(node->getRunningActionCount(), 0u);
    EXPECT_TRUE(node->isVisible());
    stepFrames(framesFor(0.5));
    EXPECT_EQ(node->getPosition(), stoppedAt);
    EXPECT_NEAR(node->getRotation(), 9, 1e-3);
}

TEST_F(ActionsFixture, CallbackThatRemovesItsOwnNodeMidSequence) {
    auto parent = Node::create();
    scene->addChild(parent);
    CountedNode* doomed = nullptr;
    {
        // The local RefPtr ends with this block, leaving the parent as the only lasting owner. The
        // detach in the callback then destroys the node while its own sequence is being stepped.
        auto child = CountedNode::create();
        doomed = child.get();
        parent->addChild(child);
    }
    // The callback captures a raw pointer: a RefPtr would let the node's own action keep it alive.
    doomed->runAction(
        Sequence::create({MoveBy::create(0.1, Vec2(10, 0)), Call::create([doomed] { doomed->detach(); }),
                          MoveBy::create(0.1, Vec2(0, 10))}));
    Node* later = addNode();  // stepped after the doomed node in the same frames
    later->runAction(MoveBy::create(0.5, Vec2(50, 0)));
    ASSERT_EQ(CountedNode::alive, 1);

    stepFrames(framesFor(0.1));
    EXPECT_EQ(CountedNode::alive, 0);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // The death of one node must not cost the next its step: 6 of 30 frames give 10 of 50 units.
    EXPECT_NEAR(later->getPositionX(), 110, 1e-3);
    stepFrames(framesFor(0.4));
    EXPECT_NEAR(later->getPositionX(), 150, 1e-3);
}

// One callback stops everything on its own node and on a node stepped after it, then starts new
// actions on both: they start at once and take their time from the next frame.
TEST_F(ActionsFixture, CallbackStopsAndStartsActionsOfAnyNode) {
    Node* a = addNode();
    Node* b = addNode();
    a->runAction(Sequence::create({Delay::create(0.1), Call::create([a, b] {
                                       a->stopAllActions();
                                       b->stopAllActions();
                                       a->runAction(MoveBy::create(0.5, Vec2(30, 0)));
                                       b->runAction(Hide::create());
                                   }),
                                   MoveBy::create(1.0, Vec2(0, 100))}));
    b->runAction(MoveBy::create(1.0, Vec2(60, 0)));
    // The callback comes in the sixth frame, when b has had five steps of one unit each. Hide has
    // no length, so b is hidden and its count back to 0 by the end of that frame.
    stepFrames(framesFor(0.1));
    EXPECT_NEAR(b->getPositionX(), 105, 1e-3);  // stopped before its sixth frame was stepped
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(b->getRunningActionCount(), 0u);
    EXPECT_EQ(a->getPosition(), Vec2(100, 200));
    EXPECT_EQ(a->getRunningActionCount(), 1u);
    // 15 frames are half of the new move: 100 + 15. An unchanged y shows that the rest of the old
    // sequence never ran.
    stepFrames(framesFor(0.25));
    EXPECT_NEAR(a->getPositionX(), 115, 1e-3);
    EXPECT_EQ(a->getPositionY(), 200);
}

TEST_F(ActionsFixture, NodesOffTheStageKeepTheirActionsTime) {
    auto node = Node::create();
    node->runAction(MoveBy::create(1.0, Vec2(60, 0)));
    // If time counted off the stage, this half second and the one after the detach would end the
    // move early. Only the two stretches on the stage add up to its 1 s.
    stepFrames(framesFor(0.5));
    EXPECT_EQ(node->getPositionX(), 0);
    scene->addChild(node);
    stepFrames(framesFor(0.5));
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    // Passing false keeps the actions, so the move goes on when the node is added again.
    node->detach(false);
    stepFrames(framesFor(0.5));
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_EQ(node->getRunningActionCount(), 1u);
    scene->addChild(node);
    stepFrames(framesFor(0.5));
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
    EXPECT_EQ(node->getRunningActionCount(), 0u);
}

// A node removed without clean-up and held by nothing dies with running actions; one of them holds
// another node, which dies in turn while the first one's actions are being dropped.
TEST_F(ActionsFixture, NodeDestroyedWithRunningActionsTakesThemAlong) {
    {
        auto first = CountedNode::create();
        auto second = CountedNode::create();
        scene->addChild(first);
        scene->addChild(second);
        second->runAction(RepeatForever::create(RotateBy::create(1.0, 90)));
        // The callback's copy of the RefPtr becomes the last owner of the second node once the
        // block ends. Destroying the first node drops this action, and with it the second node.
        first->runAction(Sequence::create({Delay::create(10.0), Call::create([held = second] {})}));
        first->runAction(RepeatForever::create(MoveBy::create(1.0, Vec2(10, 0))));
        scene->removeChild(second, false);
        scene->removeChild(first, false);
    }
    EXPECT_EQ(CountedNode::alive, 0);
    // Stepping on shows that the manager has let go of the dead nodes' actions, and the node below
    // that it still runs new ones.
    stepFrames(framesFor(0.5));

    Node* node = addNode();
    node->runAction(MoveBy::create(0.5, Vec2(10, 0)));
    stepFrames(framesFor(0.5));
    EXPECT_NEAR(node->getPositionX(), 110, 1e-3);
}

TEST_F(ActionsFixture, AnActionRunsOnOneNodeAtATime) {
    Node* first = addNode();
    Node* second = addNode();
    auto move = MoveBy::create(0.5, Vec2(10, 0));
    first->runAction(move);
    // The action is still running on the first node, so this start is refused and the second node
    // stays at x = 100.
    second->runAction(move);
    EXPECT_EQ(second->getRunningActionCount(), 0u);
    stepFrames(framesFor(0.5));
    EXPECT_NEAR(first->getPositionX(), 110, 1e-3);
    EXPECT_EQ(second->getPositionX(), 100);

    // Finished, it may run again, anywhere.
    second->runAction(move);
    stepFrames(framesFor(0.5));
    EXPECT_NEAR(second->getPositionX(), 110, 1e-3);
}

// The manager holds what it runs and lets go when it finishes; a refused action is not kept.
TEST_F(ActionsFixture, TheManagerHoldsItsActionsUntilTheyFinish) {
    Node* node = addNode();
    ActionManager* manager = director()->getActionManager();
    RefPtr<Action> move = MoveBy::create(0.5, Vec2(10, 0));
    manager->addAction(move, node, false);
    // One owner is this test's RefPtr, the other the manager.
    EXPECT_EQ(move->getOwnerCount(), 2);

    RefPtr<Action> refused = MoveBy::create(0.5, Vec2(10, 0));
    // Two refusals: an action without a node, and one that already runs elsewhere. Neither may
    // change an owner count.
    manager->addAction(refused, nullptr, false);
    manager->addAction(move, addNode(), false);
    EXPECT_EQ(refused->getOwnerCount(), 1);
    EXPECT_EQ(move->getOwnerCount(), 2);

    stepFrames(framesFor(0.5));
    EXPECT_NEAR(node->getPositionX(), 110, 1e-3);
    EXPECT_EQ(move->getOwnerCount(), 1);
}
