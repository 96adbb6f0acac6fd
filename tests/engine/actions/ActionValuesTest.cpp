/*
 * Checks the numbers actions produce: each kind's value over its run, the easing curves, the
 * moment a start value is read, and the times at which frame animations change pictures. A table
 * drives the basic cases: each row runs on a fresh node, is stepped to its probe times and read
 * back through one Quantity. Later tests stop or chain actions, or record pictures with a
 * FrameRecorder. The last one checks that creation returns null for arguments that can't run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ActionsFixture.h"

using namespace engine;
using actionstest::ActionsFixture;
using actionstest::FrameRecorder;
using actionstest::framesFor;

namespace {

enum class Quantity { X, Y, ScaleX, ScaleY, Rotation, Opacity, Visible };

// Brings every quantity to double, with visibility as 1 or 0, so that one comparison serves all
// rows.
double read(const Node& node, Quantity q) {
    switch (q) {
        case Quantity::X:
            return node.getPositionX();
        case Quantity::Y:
            return node.getPositionY();
        case Quantity::ScaleX:
            return node.getScaleX();
        case Quantity::ScaleY:
            return node.getScaleY();
        case Quantity::Rotation:
            return node.getRotation();
        case Quantity::Opacity:
            return node.getOpacity();
        case Quantity::Visible:
            return node.isVisible() ? 1.0 : 0.0;
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return 0.0;
}

struct Probe {
    double time;
    double expected;
};

// The probes must be in rising order of time, because the test only steps forward. startRotation
// comes last so that rows starting at 0 can leave it out.
struct ValueCase {
    const char* name;
    RefPtr<Action> action;
    Quantity quantity;
    std::vector<Probe> probes;
    float startRotation = 0.0f;
};

Vec2 v(float x, float y) {
    return {x, y};
}

}  // namespace

// Every node starts at (100, 200), scale 1, opacity 100, visible; probes are seconds after runAction.
TEST_F(ActionsFixture, EachActionShowsItsValueAtStartMiddleAndEnd) {
    // JumpBy splits 0.8 s into two jumps of 0.4 s. At 0.1 s the first is a quarter through, and
    // its parabola gives 4 * 50 * 0.25 * 0.75 = 37.5 above 200. Blink splits 1 s into two halves,
    // each hidden first and then shown, so it is hidden at 0.1 and 0.6 s and shown at 0.3 and 0.8
    // s. EaseBounceOut at 0.2 gives 7.5625 * 0.04 = 0.3025 of the 100 units, so x is 130.25. The
    // two back curves leave the range between start and target: 208.76975 is past the target,
    // 91.23025 behind the start.
    const ValueCase cases[] = {
        {"MoveTo x",
         MoveTo::create(1.0, v(300, 400)),
         Quantity::X,
         {{0.25, 150}, {0.5, 200}, {1.0, 300}, {1.5, 300}}},
        {"MoveTo y", MoveTo::create(1.0, v(300, 400)), Quantity::Y, {{0.5, 300}, {1.0, 400}}},
        {"MoveBy", MoveBy::create(2.0, v(0, -100)), Quantity::Y, {{0.5, 175}, {1.0, 150}, {2.0, 100}}},
        {"MoveBy of zero length", MoveBy::create(0.0, v(50, 0)), Quantity::X, {{1 / 60.0, 150}}},
        {"ScaleTo uniform", ScaleTo::create(0.5, 3.0f), Quantity::ScaleX, {{0.25, 2}, {0.5, 3}}},
        {"ScaleTo x/y keeps x", ScaleTo::create(0.4, 1.0f, 0.8f), Quantity::ScaleX, {{0.2, 1}, {0.4, 1}}},
        {"ScaleTo x/y", ScaleTo::create(0.4, 1.0f, 0.8f), Quantity::ScaleY, {{0.2, 0.9}, {0.4, 0.8}}},
        {"ScaleTo flip", ScaleTo::create(0.3, -1.0f, 1.0f), Quantity::ScaleX, {{0.15, 0}, {0.3, -1}}},
        {"RotateTo", RotateTo::create(1.0, 90), Quantity::Rotation, {{0.5, 45}, {1.0, 90}}},
        {"RotateTo the short way over 180",
         RotateTo::create(1.0, -170),
         Quantity::Rotation,
         {{0.5, 180}, {1.0, -170}},
         170},
        {"RotateTo the short way over 0",
         RotateTo::create(1.0, 340),
         Quantity::Rotation,
         {{0.5, 0}, {1.0, 340}},
         20},
        {"RotateTo a half turn goes clockwise",
         RotateTo::create(1.0, -180),
         Quantity::Rotation,
         {{0.5, 90}, {1.0, -180}}},
        {"RotateBy", RotateBy::create(0.3, 360), Quantity::Rotation, {{0.15, 180}, {0.3, 360}}},
        {"JumpBy in place",
         JumpBy::create(0.8, v(0, 0), 50, 2),
         Quantity::Y,
         {{0.1, 237.5}, {0.2, 250}, {0.4, 200}, {0.6, 250}, {0.8, 200}}},
        {"JumpTo x", JumpTo::create(1.0, v(200, 200), 30, 1), Quantity::X, {{0.5, 150}, {1.0, 200}}},
        {"JumpTo y", JumpTo::create(1.0, v(200, 200), 30, 1), Quantity::Y, {{0.5, 230}, {1.0, 200}}},
        {"Blink",
         Blink::create(1.0, 2),
         Quantity::Visible,
         {{0.1, 0}, {0.3, 1}, {0.6, 0}, {0.8, 1}, {1.0, 1}}},
        {"FadeIn from the current opacity", FadeIn::create(1.0), Quantity::Opacity, {{0.5, 178}, {1.0, 255}}},
        {"FadeOut from the current opacity", FadeOut::create(1.0), Quantity::Opacity, {{0.5, 50}, {1.0, 0}}},
        {"FadeTo part way", FadeTo::create(1.0, 200), Quantity::Opacity, {{0.5, 150}, {1.0, 200}}},
        {"EaseBounceOut",
         EaseBounceOut::create(MoveBy::create(1.0, v(100, 0))),
         Quantity::X,
         {{0.2, 130.25}, {0.5, 176.5625}, {0.9, 198.8125}, {1.0, 200}}},
        {"EaseBackOut",
         EaseBackOut::create(MoveBy::create(1.0, v(100, 0))),
         Quantity::X,
         {{0.5, 208.76975}, {1.0, 200}}},
        {"EaseBackIn",
         EaseBackIn::create(MoveBy::create(1.0, v(100, 0))),
         Quantity::X,
         {{0.5, 91.23025}, {1.0, 200}}},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        // RotateTo takes the shorter way: from 170 to -170 it turns +20 and passes 180, from 20 to
        // 340 it turns -40 and passes 0. At the end the node holds the angle asked for, -170 and
        // not 190.
        node->setRotation(c.startRotation);
        // Starting part way shows that fades begin at the current opacity. FadeIn is halfway at
        // (100 + 255) / 2 = 177.5, read as 178.
        node->setOpacity(100);
        ASSERT_TRUE(c.action);
        node->runAction(c.action);
        int stepped = 0;
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(testing::Message() << "at " << p.time << " s");
            // Frames are counted from the start and only the difference is stepped, so rounding
            // can't add up over the probes. For 0.1 and then 0.3 s that is 6 frames, then 12 more.
            stepFrames(framesFor(p.time) - stepped);
            stepped = framesFor(p.time);
            EXPECT_NEAR(read(*node, c.quantity), p.expected, 1e-3);
        }
        // Takes the node off the stage so that it plays no part in the next row.
        node->detach();
    }
}

TEST(EaseCurves, PinnedEndsAndTheTextbookShapes) {
    // The ends must be exact, not just near, so that an eased action starts and lands exactly
    // where the plain one does.
    for (auto curve : {&EaseBounceOut::curve, &EaseBackOut::curve, &EaseBackIn::curve}) {
        EXPECT_EQ(curve(0.0), 0.0);
        EXPECT_EQ(curve(1.0), 1.0);
    }
    // The bounce touches 1 where its pieces meet and dips to 3/4, 15/16 and 63/64 between.
    for (double knot : {1.0 / 2.75, 2.0 / 2.75, 2.5 / 2.75}) {
        // Each knot is tried from both sides, since a different piece of the curve answers on
        // each. The slope there is at most about 5.5, so a shift of 1e-9 stays far inside the
        // tolerance.
        EXPECT_NEAR(EaseBounceOut::curve(knot - 1e-9), 1.0, 1e-6);
        EXPECT_NEAR(EaseBounceOut::curve(knot + 1e-9), 1.0, 1e-6);
    }
    // These points lie midway between knots, where a piece's squared term is zero and only its
    // constant is left.
    EXPECT_NEAR(EaseBounceOut::curve(1.5 / 2.75), 0.75, 1e-12);
    EXPECT_NEAR(EaseBounceOut::curve(2.25 / 2.75), 0.9375, 1e-12);
    EXPECT_NEAR(EaseBounceOut::curve(2.625 / 2.75), 0.984375, 1e-12);
    // s = 1.70158 is the overshoot of one tenth, both ways.
    double most = 0.0;
    double least = 0.0;
    // With 10001 samples the highest and lowest points can't be missed by anything near 1e-3.
    for (int i = 0; i <= 10000; ++i) {
        most = std::max(most, EaseBackOut::curve(i / 10000.0));
        least = std::min(least, EaseBackIn::curve(i / 10000.0));
    }
    EXPECT_NEAR(most, 1.1, 1e-3);
    EXPECT_NEAR(least, -0.1, 1e-3);
}

TEST_F(ActionsFixture, BlinkGivesBackTheVisibilityItStartedWithWhenStoppedEarly) {
    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible ? "visible" : "hidden");
        Node* node = addNode();
        node->setVisible(visible);
        node->runAction(Blink::create(1.0, 2));
        // The stop must come while the blink shows the opposite of the start: at 0.1 s it hides
        // the node, at 0.3 s it shows it. Otherwise the node would look restored even if nothing
        // had been done.
        stepFrames(framesFor(visible ? 0.1 : 0.3));
        ASSERT_NE(node->isVisible(), visible);
        node->stopAllActions();
        EXPECT_EQ(node->isVisible(), visible);
        node->detach();
    }
}

TEST_F(ActionsFixture, ToActionsReadTheirStartWhenTheyStart) {
    Node* node = addNode();
    node->setOpacity(255);
    // The move and the fade wait behind delays while an earlier action moves the node and then
    // changes its opacity, in the frame they start in.
    node->runAction(
        Sequence::create({MoveBy::create(0.5, v(100, 0)), Call::create([node] { node->setOpacity(55); })}));
    // If the start were read in runAction, the move would go from 100 and be at 50 when checked,
    // and the fade would go from 255 and stay there.
    node->runAction(Sequence::create({Delay::create(0.5), MoveTo::create(0.5, v(0, 200))}));
    node->runAction(Sequence::create({Delay::create(0.5), FadeIn::create(0.5)}));
    // At 0.5 s the first sequence is stepped before the other two, so x = 200 and opacity 55 are
    // in place when they read their start. At 0.75 s both are halfway.
    stepFrames(framesFor(0.75));
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);  // halfway from 200 back to 0
    EXPECT_NEAR(node->getOpacity(), 155, 1);       // halfway from 55 up to 255
}

// The pumpkins' slide-in: wait 1.2, move in 0.4, wait 0.3, then the two pictures for 0.3 s each,
// for ever; the loop started by a callback (as the title screen does) or as the last part.
TEST_F(ActionsFixture, FrameAnimationShowsEachPictureAtItsMoment) {
    const std::vector<std::string> pictures = {"main_pumpkin_Off.png", "main_pumpkin_On.png"};
    auto byCallback = FrameRecorder::create();
    auto asLastPart = FrameRecorder::create();
    for (FrameRecorder* pumpkin : {byCallback.get(), asLastPart.get()}) {
        pumpkin->setPosition(920, 823);
        scene->addChild(pumpkin);
    }
    auto blinking = RepeatForever::create(FrameAnimation::create(pictures, 0.3f));
    // The callback holds the loop by RefPtr until it starts it, but its own node only by raw
    // pointer, so that the action doesn't keep the node alive.
    byCallback->runAction(Sequence::create(
        {Delay::create(1.2f), MoveTo::create(0.4f, v(696.03f, 823)), Delay::create(0.3f),
         Call::create([pumpkin = byCallback.get(), blinking] { pumpkin->runAction(blinking); })}));
    asLastPart->runAction(
        Sequence::create({Delay::create(1.2f), MoveTo::create(0.4f, v(696.03f, 823)), Delay::create(0.3f),
                          RepeatForever::create(FrameAnimation::create(pictures, 0.3f))}));
    stepFrames(framesFor(3.0));
    for (FrameRecorder* pumpkin : {byCallback.get(), asLastPart.get()}) {
        SCOPED_TRACE(pumpkin == byCallback.get() ? "started by a callback" : "last part");
        EXPECT_NEAR(pumpkin->getPositionX(), 696.03f, 1e-3);
        // The loop starts at 1.2 + 0.4 + 0.3 = 1.9 s and changes picture every 0.3 s. The fifth
        // picture would come at 3.1 s, after the last frame stepped, so four are recorded.
        const double expectedTimes[] = {1.9, 2.2, 2.5, 2.8};
        ASSERT_EQ(pumpkin->shown.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(pumpkin->shown[i].time, expectedTimes[i], 1e-4) << "picture " << i;
            EXPECT_EQ(pumpkin->shown[i].picture, pictures[i % 2]);
        }
        // In one case the sequence has ended and left the loop running; in the other the sequence
        // itself goes on, as its last part has no end.
        EXPECT_EQ(pumpkin->getRunningActionCount(), 1u);
    }
}

TEST_F(ActionsFixture, FrameAnimationRestoresTheFirstPictureOnlyWhenAsked) {
    for (bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "restoring" : "not restoring");
        auto node = FrameRecorder::create();
        scene->addChild(node);
        // The second pass starts with the clock already at 0.3 s, so times are compared relative
        // to this.
        const double start = director()->getTotalTime();
        node->runAction(FrameAnimation::create({"a", "b", "c"}, 0.1, restore));
        stepFrames(framesFor(0.3));
        std::vector<std::string> expected = {"a", "b", "c"};
        if (restore) expected.push_back("a");
        std::vector<std::string> pictures;
        for (const auto& shown : node->shown) pictures.push_back(shown.picture);
        EXPECT_EQ(pictures, expected);
        EXPECT_NEAR(node->shown[1].time - start, 0.1, 1e-4);
        // Each picture, the last included, stays for its full 0.1 s. The first therefore comes
        // back at 0.3 s, when the animation ends; without restoring, the last change is "c" at 0.2
        // s.
        EXPECT_NEAR(node->shown.back().time - start, restore ? 0.3 : 0.2, 1e-4);
        EXPECT_EQ(node->getRunningActionCount(), 0u);
        node->detach();
    }
}

TEST(ActionCreation, RefusesWhatCannotRun) {
    EXPECT_FALSE(MoveBy::create(-1.0, Vec2()));
    // NaN needs its own care, because a plain test for less than zero is false for it.
    EXPECT_FALSE(Delay::create(std::nan("")));
    EXPECT_FALSE(Blink::create(1.0, 0));
    EXPECT_FALSE(JumpBy::create(1.0, Vec2(), 10, -1));
    EXPECT_FALSE(FrameAnimation::create({}, 0.1));
    // A picture time of zero is refused, although a move of zero length is allowed.
    EXPECT_FALSE(FrameAnimation::create({"a"}, 0.0));
    EXPECT_FALSE(Call::create(nullptr));
    EXPECT_FALSE(Sequence::create({}));
    // One null part is enough to refuse the whole sequence, even when the others are valid.
    EXPECT_FALSE(Sequence::create({Delay::create(1.0), nullptr}));
    EXPECT_FALSE(Repeat::create(nullptr, 2));
    EXPECT_FALSE(EaseBounceOut::create(nullptr));
}
