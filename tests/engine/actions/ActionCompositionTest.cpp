/*
 * Checks how composed actions share out frame time: sequences, repeats and several actions side by
 * side on one node. Each test starts actions on a node from the fixture, steps the director by
 * hand, then compares the node's state and its count of running actions with values worked out
 * from the durations. Nodes start at (100, 200), and the fixture's frames last 1/60 s.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ActionsFixture.h"

using namespace engine;
using actionstest::ActionsFixture;
using actionstest::framesFor;

namespace {

constexpr uint32_t kLoopCount = 4294967295u;

// The title screen's loops: a sequence repeated the largest unsigned 32-bit number of times.
RefPtr<Repeat> titleLoop(std::initializer_list<RefPtr<BoundedAction>> steps) {
    // At 2.3 s a pass this count would last some 300 years, so these loops are still running at
    // the end of their tests.
    return Repeat::create(Sequence::create(steps), kLoopCount);
}

}  // namespace

TEST_F(ActionsFixture, SequenceHandsTheOvershootToTheNextPart) {
    Node* node = addNode();
    node->runAction(
        Sequence::create({MoveBy::create(0.25, Vec2(100, 0)), MoveBy::create(0.25, Vec2(0, 100))}));
    struct Row {
        float x, y;
        size_t running;
    };
    // Frames of 0.1 s: the third frame ends the first part and puts 0.05 s into the second.
    const Row rows[] = {{140, 200, 1}, {180, 200, 1}, {200, 220, 1}, {200, 260, 1}, {200, 300, 0}};
    // Each frame covers 0.1 / 0.25 = 40 units. The fifth reaches 0.5 s, the whole length, and the
    // sequence leaves the count in that same frame.
    for (const Row& row : rows) {
        director()->step(0.1f);
        SCOPED_TRACE(testing::Message() << "frame " << director()->getTotalFrames());
        EXPECT_NEAR(node->getPositionX(), row.x, 1e-3);
        EXPECT_NEAR(node->getPositionY(), row.y, 1e-3);
        EXPECT_EQ(node->getRunningActionCount(), row.running);
    }
}

TEST_F(ActionsFixture, OneLongFrameRunsEveryPartInOrderAndInstantsWhenReached) {
    Node* node = addNode();
    std::vector<Vec2> seen;
    auto record = [&seen, node] { seen.push_back(node->getPosition()); };
    node->runAction(Sequence::create({MoveBy::create(0.2, Vec2(10, 0)), Call::create(record), Hide::create(),
                                      MoveBy::create(0.2, Vec2(0, 10)), Call::create(record)}));
    // One second is longer than the 0.4 s of moves, so every part starts and ends in this frame.
    // Each record must see the move before it finished and the next not begun: (110, 200), then
    // (110, 210).
    director()->step(1.0f);
    EXPECT_EQ(seen, (std::vector<Vec2>{{110, 200}, {110, 210}}));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getRunningActionCount(), 0u);

    // In frames, the call comes in the frame that reaches it, not before.
    double calledAt = -1;
    node->runAction(Sequence::create({Delay::create(0.5f), Call::create([&calledAt] {
                                          calledAt = Director::getInstance()->getTotalTime();
                                      })}));
    const double start = director()->getTotalTime();
    // 0.5 s is 30 frames: after 29 the call must still be waiting, and the 30th makes it.
    stepFrames(framesFor(0.5) - 1);
    EXPECT_EQ(calledAt, -1);
    stepFrames(1);
    EXPECT_NEAR(calledAt - start, 0.5, 1e-4);
}

TEST_F(ActionsFixture, RepeatCrossesSeveralIterationsInOneFrame) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(Repeat::create(
        Sequence::create({MoveBy::create(0.1, Vec2(10, 0)), Call::create([&calls] { ++calls; })}), 5));
    // 0.25 s holds two passes of 0.1 s and half of a third: 2 calls, and x = 100 + 20 + 5. The
    // next step reaches 0.5 s and ends the fifth pass.
    director()->step(0.25f);
    EXPECT_EQ(calls, 2);
    EXPECT_NEAR(node->getPositionX(), 125, 1e-3);
    director()->step(0.25f);
    EXPECT_EQ(calls, 5);
    EXPECT_NEAR(node->getPositionX(), 150, 1e-3);
    EXPECT_EQ(node->getRunningActionCount(), 0u);
}

TEST_F(ActionsFixture, RepeatCountsReachTheLargestUnsigned32BitNumberAndZero) {
    Node* node = addNode();
    auto loop = Repeat::create(MoveBy::create(0.1, Vec2(1, 0)), kLoopCount);
    // The product has to be worked out in double: a float can't hold 4294967295 exactly.
    EXPECT_DOUBLE_EQ(loop->getDuration(), 4294967295.0 * 0.1);
    node->runAction(loop);
    director()->step(100.0f);
    EXPECT_EQ(loop->getCompletedCount(), 1000u);
    EXPECT_NEAR(node->getPositionX(), 1100, 1e-2);
    EXPECT_EQ(node->getRunningActionCount(), 1u);

    int calls = 0;
    // The long loop would otherwise stay in the count that is expected to be 0 below.
    node->stopAllActions();
    node->runAction(Repeat::create(Call::create([&calls] { ++calls; }), 0));
    stepFrames(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node->getRunningActionCount(), 0u);
}

TEST_F(ActionsFixture, LoopsOfAZeroLengthActionRunItOncePerFrame) {
    Node* node = addNode();
    int forever = 0;
    int counted = 0;
    node->runAction(RepeatForever::create(Call::create([&forever] { ++forever; })));
    node->runAction(Repeat::create(Call::create([&counted] { ++counted; }), kLoopCount));
    // A pass of no length uses up no time, so a loop that ran until the frame's time was spent
    // would never leave the first frame. One pass per frame gives 3 calls in 3 frames.
    stepFrames(3);
    EXPECT_EQ(forever, 3);
    EXPECT_EQ(counted, 3);
}

// Title part 1: an intro and, side by side, a loop; both start at once, the intro first.
TEST_F(ActionsFixture, TitlePartOneIntroAndLoop) {
    Node* title = addNode();
    title->setScale(1.0f, 0.0f);
    title->runAction(
        Sequence::create({Delay::create(0.4f), EaseBounceOut::create(ScaleTo::create(0.3f, 1.0f, 1.0f)),
                          Delay::create(1.5f)}));
    // A pass lasts 2.3 s. Its first scaling starts at 1.4 s, long after the intro brought the
    // scale to 1 at 0.7 s, so the two never scale at once.
    title->runAction(titleLoop({Delay::create(1.4f), ScaleTo::create(0.2f, 1.0f, 0.8f),
                                ScaleTo::create(0.2f, 1.0f, 1.0f), Delay::create(0.5f)}));
    struct Row {
        double time;
        float scaleY;
        size_t running;
    };
    const Row rows[] = {
        {0.4, 0.0f, 2}, {0.55, 0.765625f, 2},      {0.7, 1.0f, 2}, {1.5, 0.9f, 2}, {1.6, 0.8f, 2},
        {1.8, 1.0f, 2}, {2.2 - 1 / 60.0, 1.0f, 2}, {2.2, 1.0f, 1}, {3.8, 0.9f, 1}, {2.3 * 100 + 1.6, 0.8f, 1},
    };
    // At 0.55 s the bounce is half done and its curve gives 0.765625. The intro ends at 0.4 + 0.3
    // + 1.5 = 2.2 s, and one frame earlier it still counts. The last row is 1.6 s into the loop's
    // 101st pass, which shows that passes don't drift.
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "at " << row.time << " s");
        stepTo(row.time);
        EXPECT_NEAR(title->getScaleY(), row.scaleY, 1e-4);
        EXPECT_EQ(title->getScaleX(), 1.0f);
        EXPECT_EQ(title->getRunningActionCount(), row.running);
    }
}

// The more button: slides in, then jumps and rocks in two loops; two actions from 1.8 s on.
TEST_F(ActionsFixture, MoreButtonIntroAndTwoLoops) {
    Node* more = addNode();
    more->setPosition(677.55f, -150);
    more->runAction(Sequence::create({Delay::create(1.5f), MoveTo::create(0.3f, Vec2(677.55f, 163.17f))}));
    // The first jump lasts from 0.4 to 1.2 s and the next starts at 2.2 s, so neither overlaps the
    // slide from 1.5 to 1.8 s. The later jumps therefore start from y = 163.17.
    more->runAction(
        titleLoop({Delay::create(0.4f), JumpBy::create(0.8f, Vec2(0, 0), 50, 2), Delay::create(0.6f)}));
    more->runAction(titleLoop({Delay::create(0.4f), RotateTo::create(0.4f, -20), RotateTo::create(0.4f, 20),
                               RotateTo::create(0.2f, 0), Delay::create(0.4f)}));
    struct Row {
        double time;
        float y, rotation;
        size_t running;
    };
    const Row rows[] = {
        {0.6, -150 + 50, -10, 3}, {1.8 - 1 / 60.0, 145.772f, 0, 3},
        {1.8, 163.17f, 0, 2},     {2.4, 213.17f, -10, 2},
        {2.6, 163.17f, -20, 2},   {3.0, 163.17f, 20, 2},
        {3.1, 163.17f, 10, 2},    {20.0, 163.17f, 0, 2},
    };
    // Both loops take 1.8 s. At 2.4 s they are 0.6 s into their second pass: the first of two
    // jumps is at its top, 163.17 + 50, and the turn to -20 is half done. One frame before 1.8 s
    // the slide has covered 17/18 of its 313.17 units.
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "at " << row.time << " s");
        stepTo(row.time);
        EXPECT_NEAR(more->getPositionY(), row.y, 1e-2);
        EXPECT_NEAR(more->getRotation(), row.rotation, 1e-3);
        EXPECT_EQ(more->getRunningActionCount(), row.running);
    }
}
