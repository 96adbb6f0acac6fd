/*
 * Checks when scheduled callbacks fire, counted in frames, and what they may do to the schedule
 * while it is running. Nodes schedule under a string key, and the tests step the director with a
 * fixed time per frame to find the frame in which a callback ran. Time builds up for a callback
 * only while its node is on stage. The last test drives a Scheduler directly, without a director
 * or nodes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SceneFixture.h"
#include "engine/scene/Scheduler.h"

using namespace engine;
using scenetest::Counted;
using scenetest::DirectorFixture;
using scenetest::kFrame;

namespace {

// Steps frames until the flag is set; returns the frame it was set in (1-based), or 0.
int frameWhenSet(const bool& flag, int maxFrames, float dt) {
    // The flag is a reference that a callback sets during the step, so it has to be read again
    // after each one. Zero can't be mistaken for a frame, as counting starts at one.
    for (int frame = 1; frame <= maxFrames; ++frame) {
        Director::getInstance()->step(dt);
        if (flag) return frame;
    }
    return 0;
}

}  // namespace

TEST_F(DirectorFixture, OnceCallbackFiresInTheFirstFrameAtOrPastItsDelay) {
    struct Case {
        double delay;
        float dt;
        int frame;
    };
    // The frame is the delay over the step, so 3.2 s at 60 frames a second is 192. A zero delay
    // still waits for the next frame instead of firing inside scheduleOnce.
    const Case cases[] = {
        {1.5, kFrame, 90},
        {1.5, std::nextafter(kFrame, 0.0f), 90},  // frames summing a hair short still count
        {3.2, kFrame, 192},
        {0.5, 0.1f, 5},
        {0.0, kFrame, 1},
    };
    Layer* layer = runLayerScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " dt " << c.dt);
        bool fired = false;
        float elapsed = 0;
        layer->scheduleOnce(
            [&](float e) {
                fired = true;
                elapsed = e;
            },
            static_cast<float>(c.delay), "once");
        EXPECT_EQ(frameWhenSet(fired, 400, c.dt), c.frame);
        // The callback is given the time that really passed, which may differ a little from the
        // delay asked for.
        EXPECT_NEAR(elapsed, c.frame * c.dt, 1e-4);
        // A finished once-callback frees its key, which lets the next case reuse it on the same
        // layer.
        EXPECT_FALSE(layer->isScheduled("once"));
    }
}

TEST_F(DirectorFixture, IntervalAndEveryFrameCallbacks) {
    Layer* layer = runLayerScene();
    std::vector<unsigned> intervalFrames;
    int everyFrame = 0;
    // The frame count goes up after callbacks have run, so the frame in progress is the count plus
    // one.
    layer->schedule([&](float) { intervalFrames.push_back(director()->getTotalFrames() + 1); }, 0.5f, "half");
    // Counts only calls given exactly the frame's own step, so the total checks the argument as
    // well as the number of calls.
    layer->schedule([&](float dt) { everyFrame += dt == kFrame; }, "tick");
    stepFrames(100);
    EXPECT_EQ(intervalFrames, (std::vector<unsigned>{30, 60, 90}));
    EXPECT_EQ(everyFrame, 100);
}

TEST_F(DirectorFixture, TimeCountsOnlyWhileTheNodeIsOnStage) {
    Layer* running = runLayerScene();
    auto layer = Layer::create();
    bool fired = false;
    layer->scheduleOnce([&](float) { fired = true; }, 0.5f, "later");
    // Twice the delay passes off stage and counts for nothing: once added, the layer still needs
    // the full 30 frames.
    stepFrames(60);
    EXPECT_FALSE(fired);

    running->addChild(layer);
    EXPECT_EQ(frameWhenSet(fired, 60, kFrame), 30);
}

TEST_F(DirectorFixture, CallbacksMayUnscheduleReplaceOrAddFromInside) {
    Layer* layer = runLayerScene();

    int selfStopping = 0;
    layer->schedule(
        [&](float) {
            if (++selfStopping == 3) layer->unschedule("self");
        },
        "self");

    // A once-callback scheduling its own key again must not lose the new one when it finishes.
    int rearmed = 0;
    // Named so that the lambda can schedule itself again. It is captured by reference and so has
    // to outlive the steps below.
    std::function<void(float)> rearm = [&](float) {
        if (++rearmed < 3) layer->scheduleOnce(rearm, 0.0f, "rearm");
    };
    layer->scheduleOnce(rearm, 0.0f, "rearm");

    // Scheduled from inside a frame, the new callback starts with the next frame.
    std::vector<unsigned> addedFrames;
    layer->scheduleOnce(
        [&](float) {
            layer->schedule([&](float) { addedFrames.push_back(director()->getTotalFrames() + 1); }, "added");
        },
        0.0f, "adder");

    stepFrames(5);
    EXPECT_EQ(selfStopping, 3);
    // If finishing removed whatever sat under the key, the chain would end after the first call.
    EXPECT_EQ(rearmed, 3);
    EXPECT_EQ(addedFrames, (std::vector<unsigned>{2, 3, 4, 5}));
}

TEST_F(DirectorFixture, NodeMayRemoveItselfFromItsOwnCallback) {
    Layer* layer = runLayerScene();
    auto owned = Counted<Node>::create();
    Node* child = owned.get();
    layer->addChild(child);
    // The layer now holds the only lasting reference, so detaching would destroy the node in the
    // middle of its callback unless something held it until the callback returns.
    owned.reset();

    int calls = 0;
    child->schedule(
        [&, child](float) {
            ++calls;
            child->detach();
            // Still alive for the rest of its own callback.
            child->setTag(calls);
        },
        "leave");
    stepFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Counted<Node>::alive, 0);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(DirectorFixture, ScheduleUpdateCallsTheVirtualUpdate) {
    class Ticker : public Node {
      public:
        static RefPtr<Ticker> create() { return RefPtr<Ticker>(new Ticker()); }
        void update(float dt) override { total += dt; }
        double total = 0;
    };
    Layer* layer = runLayerScene();
    auto ticker = Ticker::create();
    layer->addChild(ticker);
    ticker->scheduleUpdate();
    stepFrames(6);
    ticker->unscheduleUpdate();
    stepFrames(6);
    // Only the first six frames count: 6 / 60 = 0.1 s. The six after unscheduling add nothing.
    EXPECT_NEAR(ticker->total, 0.1, 1e-6);
}

TEST(SchedulerDirect, PausedTargetsNeitherRunNorGatherTime) {
    Scheduler scheduler;
    // Only the addresses of the two targets matter; they tell the callbacks apart, and their
    // values are never read.
    int a = 0, b = 0;
    int targetA = 0, targetB = 0;
    scheduler.scheduleOnce(&targetA, "k", 0.5, [&](float) { ++a; });
    scheduler.scheduleOnce(&targetB, "k", 0.5, [&](float) { ++b; });  // same key, other target
    scheduler.pauseTarget(&targetA);
    for (int i = 0; i < 5; ++i) scheduler.update(0.1f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);

    scheduler.resumeTarget(&targetA);
    // The first five updates were lost on the paused target, so 0.4 s is not yet enough and the
    // fifth update from here fires it.
    for (int i = 0; i < 4; ++i) scheduler.update(0.1f);
    EXPECT_EQ(a, 0);
    scheduler.update(0.1f);
    EXPECT_EQ(a, 1);

    // An interval of zero means every update, so this would run in the next one if it were not
    // removed first.
    scheduler.schedule(&targetA, "k", 0, [&](float) { ++a; });
    scheduler.unscheduleAllForTarget(&targetA);
    scheduler.update(0.1f);
    EXPECT_EQ(a, 1);
}
