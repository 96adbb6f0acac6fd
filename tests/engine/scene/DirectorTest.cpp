/*
 * Checks how a view turns frame pixels into design units, and how one director frame delivers
 * queued input, runs callbacks and actions, and swaps scenes. The views have no graphics context,
 * so a test queues touches, keys or a quit on the view and then steps the director to see them
 * arrive. Engine time moves by the amount given to the step, or by the frame interval in the main
 * loop, so expectations can name exact frames; only the slowest-frame figures depend on real time.
 * Tests that count live objects drop their own references first, as one left over would keep the
 * object alive.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "SceneFixture.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/InputDispatcher.h"
#include "engine/events/Listener.h"

using namespace engine;
using scenetest::Counted;
using scenetest::DirectorFixture;
using scenetest::kFrame;

TEST(ViewFit, ExactFitMapsViewPixelsToDesignUnitsBothWays) {
    struct Case {
        Size frame;
        Size design;
        Vec2 viewPoint;
        Vec2 designPoint;
    };
    // Portrait 720x1280 on 768x1024: 0.9375 px per unit across, 1.25 up.
    // Landscape 1280x720 on 1024x768: 1.25 px per unit across, 0.9375 up.
    const Case cases[] = {
        {{720, 1280}, {768, 1024}, {0, 0}, {0, 1024}},
        {{720, 1280}, {768, 1024}, {720, 1280}, {768, 0}},
        {{720, 1280}, {768, 1024}, {72, 128}, {76.8f, 921.6f}},
        {{1280, 720}, {1024, 768}, {640, 360}, {512, 384}},
        {{1280, 720}, {1024, 768}, {125, 72}, {100, 691.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height << " at " << c.viewPoint.x
                                        << "," << c.viewPoint.y);
        auto view = View::withoutContext("fit", c.frame.width, c.frame.height);
        ASSERT_TRUE(view);
        view->setDesignSize(c.design.width, c.design.height);
        const Vec2 design = view->viewToDesign(c.viewPoint);
        EXPECT_NEAR(design.x, c.designPoint.x, 1e-3f);
        EXPECT_NEAR(design.y, c.designPoint.y, 1e-3f);
        // The way back starts from the expected design point, not the computed one, so an error in
        // one direction can't cancel out in the other.
        const Vec2 back = view->designToView(c.designPoint);
        EXPECT_NEAR(back.x, c.viewPoint.x, 1e-3f);
        EXPECT_NEAR(back.y, c.viewPoint.y, 1e-3f);
    }
}

TEST(ViewFit, RefusesSizesThatAreNotPositive) {
    // A frame with a zero side gives a null view, so callers have to test the result.
    EXPECT_FALSE(View::withoutContext("bad", 0, 100));
    auto view = View::withoutContext("ok", 720, 1280);
    // One bad side refuses the whole pair: the good 1024 is not kept, and the design size goes on
    // reading as the frame size.
    view->setDesignSize(-768, 1024);
    EXPECT_FALSE(view->hasDesignSize());
    EXPECT_EQ(view->getDesignSize(), Size(720, 1280));
}

TEST_F(DirectorFixture, WindowSizeIsTheFrameUntilADesignResolutionIsSet) {
    auto tall = View::withoutContext("tall", 720, 1280);
    director()->setView(tall);
    EXPECT_EQ(director()->getDesignSize(), Size(720, 1280));
    // The director follows a design size set after the view was handed over, so it can't keep a
    // copy taken in setView.
    tall->setDesignSize(768, 1024);
    EXPECT_EQ(director()->getDesignSize(), Size(768, 1024));
    // A layer takes the design size of the moment as its content size when it is created, so the
    // view has to be set up before any layer is made.
    EXPECT_EQ(Layer::create()->getContentSize(), Size(768, 1024));
}

TEST_F(DirectorFixture, QueuedTouchesReachListenersInDesignUnits) {
    auto tall = View::withoutContext("tall", 720, 1280);
    tall->setDesignSize(768, 1024);
    director()->setView(tall);
    // The layer is made after the design size is set and is already running when the listeners are
    // attached to it.
    Layer* layer = runLayerScene();

    Vec2 began;
    int released = -1;
    auto touches = TouchListener::create();
    touches->onTouchBegan = [&](Touch* touch) {
        began = touch->getLocation();
        return true;
    };
    director()->getDispatcher()->addListener(touches, layer);
    auto keys = KeyListener::create();
    keys->onKeyReleased = [&](int code) { released = code; };
    director()->getDispatcher()->addListener(keys, layer);

    // Queued in view pixels, with Y down; the listener must see design units, as the conversion
    // happens on the way to it.
    tall->queueTouch(TouchPhase::Began, 1, Vec2(72, 128));
    tall->queueKey(kKeyBack, false);
    director()->step(kFrame);
    EXPECT_NEAR(began.x, 76.8f, 1e-3f);
    EXPECT_NEAR(began.y, 921.6f, 1e-3f);
    EXPECT_EQ(released, kKeyBack);

    EXPECT_FALSE(director()->isEndRequested());
    // A quit travels through the same queue as touches and keys, and the step that follows turns
    // it into an end request.
    tall->queueQuit();
    director()->step(kFrame);
    EXPECT_TRUE(director()->isEndRequested());
}

// What a touch starts is timed from the touch's frame, the same as what a callback starts: a 0.5 s
// callback and a 0.5 s action end exactly 30 frames later, not one frame early.
TEST_F(DirectorFixture, CallbacksAndActionsStartedByATouchCountFromTheTouchFrame) {
    Layer* layer = runLayerScene();
    auto node = Node::create();
    layer->addChild(node);
    // Negative means not fired yet, as the director's time is never below zero here.
    double firedAt = -1;
    auto touches = TouchListener::create();
    touches->onTouchBegan = [&](Touch*) {
        layer->scheduleOnce([&](float) { firedAt = director()->getTotalTime(); }, 0.5f, "later");
        node->runAction(MoveBy::create(0.5f, Vec2(60, 0)));
        return true;
    };
    director()->getDispatcher()->addListener(touches, layer);

    view->queueTouch(TouchPhase::Began, 1, Vec2(10, 10));
    director()->step(kFrame);
    const double touchedAt = director()->getTotalTime();
    // The action must not use up the frame it was started in, so the node has not moved yet.
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.0f);
    // 29 of the action's 30 frames give 60 * 29 / 30 = 58 units, and the callback is still one
    // frame away.
    stepFrames(29);
    EXPECT_LT(firedAt, 0.0);
    EXPECT_EQ(node->getRunningActionCount(), 1u);
    EXPECT_NEAR(node->getPositionX(), 58.0f, 1e-3f);
    stepFrames(1);
    // The clock has already moved on when callbacks run, so the time read inside the callback
    // includes its own frame and compares directly with the time read after the touch's step.
    EXPECT_NEAR(firedAt - touchedAt, 0.5, 1e-6);  // 30 float frames
    EXPECT_EQ(node->getRunningActionCount(), 0u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.0f);
}

// The splash's path: the old scene's layer replaces the scene from its own scheduled callback.
TEST_F(DirectorFixture, ReplacingTheSceneFromTheOldScenesCallbackReleasesIt) {
    using CountedScene = Counted<Scene>;
    using CountedLayer = Counted<Layer>;
    int oldSceneFrames = 0;
    {
        auto scene = CountedScene::create();
        auto layer = CountedLayer::create();
        scene->addChild(layer);
        director()->runFirstScene(scene);

        auto listener = KeyListener::create();
        director()->getDispatcher()->addListener(listener, layer);
        // A raw pointer, because a counted reference stored in the layer's own callback would keep
        // the layer alive for as long as the callback is.
        CountedLayer* self = layer.get();
        layer->scheduleOnce(
            [self](float) {
                auto next = Scene::create();
                next->addChild(Layer::create());
                Director::getInstance()->replaceScene(next);
                // The swap waits for the end of the update phase, so this layer is still whole.
                self->setTag(1);
                self->scheduleOnce([](float) { ADD_FAILURE() << "the old scene's callbacks must go"; }, 0.0f,
                                   "after");
            },
            1.5f, "open");
        // Scheduled after "open": runs in the swap frame too, as the old scene lives until the phase ends.
        layer->schedule([&oldSceneFrames](float) { ++oldSceneFrames; }, "sameFrame");
    }
    // 1.5 s is 90 frames, so this stops one frame short of the swap. The block above has dropped
    // its references, which leaves the old scene to the director.
    stepFrames(89);
    ASSERT_EQ(CountedScene::alive, 1);
    // Kept only to compare addresses after the swap. The next scene is created while this one is
    // alive, so the two can't share an address.
    Scene* old = director()->getRunningScene();

    director()->step(kFrame);
    EXPECT_EQ(oldSceneFrames, 90);
    EXPECT_EQ(CountedScene::alive, 0);
    EXPECT_EQ(CountedLayer::alive, 0);
    ASSERT_NE(director()->getRunningScene(), nullptr);
    EXPECT_NE(director()->getRunningScene(), old);
    EXPECT_TRUE(director()->getRunningScene()->isRunning());
    EXPECT_TRUE(director()->getRunningScene()->getChildren().at(0)->isRunning());
    // The key listener was attached to the old layer and has to leave the dispatcher with it.
    EXPECT_EQ(director()->getDispatcher()->getListenerCount(), 0u);
    // Two more frames give a leftover callback the chance to run: "after" would fail the test and
    // "sameFrame" would push the count past 90.
    stepFrames(2);
    EXPECT_EQ(oldSceneFrames, 90);
}

// With no update phase in progress there is nothing to wait for, so the old scene is stopped and
// released inside replaceScene itself.
TEST_F(DirectorFixture, ReplacingOutsideAFrameSwapsAtOnce) {
    auto first = Counted<Scene>::create();
    director()->runFirstScene(first);
    EXPECT_EQ(director()->getRunningScene(), first.get());
    EXPECT_TRUE(first->isRunning());

    auto second = Scene::create();
    director()->replaceScene(second);
    EXPECT_EQ(director()->getRunningScene(), second.get());
    EXPECT_FALSE(first->isRunning());
    // This is the last reference: a count of zero shows that the director kept none of its own.
    first.reset();
    EXPECT_EQ(Counted<Scene>::alive, 0);
}

// The main loop steps by the set interval, whatever the real time between calls. Of three calls
// the middle one falls while the loop is stopped and adds neither a frame nor time, so the clock
// ends at 2 * 0.25 = 0.5 s.
TEST_F(DirectorFixture, MainLoopAdvancesTheClockOnlyWhileAnimating) {
    director()->setFrameInterval(0.25);
    director()->setFrameInterval(0.0);  // refused
    director()->mainLoop();
    director()->stopFrameLoop();
    director()->mainLoop();
    EXPECT_EQ(director()->getTotalFrames(), 1u);
    director()->startFrameLoop();
    director()->mainLoop();
    EXPECT_DOUBLE_EQ(director()->getTotalTime(), 0.5);
    // The log's clock reads the same engine time, so log stamps agree with the director.
    EXPECT_DOUBLE_EQ(logClockNow(), 0.5);
}

// The player reports its slowest frame: a frame held up (here by 40 ms of its own work) is the one named.
TEST_F(DirectorFixture, TheSlowestFrameIsKeptWithItsNumber) {
    Layer* layer = runLayerScene();
    int frames = 0;
    layer->schedule(
        [&](float) {
            if (++frames == 3) std::this_thread::sleep_for(std::chrono::milliseconds(40));
        },
        "slow");
    stepFrames(6);
    // Measured in real time, as the step itself was told the usual kFrame. The sleep sets a lower
    // bound only.
    EXPECT_GE(director()->getSlowestFrameSeconds(), 0.040);
    // Frames are numbered from zero: after six steps the last is total - 1, and the third, three
    // before it, is total - 4.
    EXPECT_EQ(director()->getSlowestFrame(), director()->getTotalFrames() - 4);
    // At least one, not exactly one, since a busy machine may hold up other frames too.
    EXPECT_GE(director()->getFramesOverInterval(), 1u);
}

TEST(DirectorLifetime, DestroyingTearsDownTheSceneAndIsSafeWithNothingCreated) {
    // The first call clears any director an earlier test may have left; the second runs with none
    // in existence.
    Director::destroyInstance();
    Director::destroyInstance();

    auto scene = Counted<Scene>::create();
    auto child = Counted<Node>::create();
    child->schedule([](float) {}, "tick");
    scene->addChild(child);
    Director::getInstance()->runFirstScene(scene);
    // With both local references gone, the director's hold on the scene is all that keeps the two
    // nodes alive.
    scene.reset();
    child.reset();
    Director::getInstance()->step(kFrame);
    Director::destroyInstance();
    EXPECT_EQ(Counted<Scene>::alive, 0);
    EXPECT_EQ(Counted<Node>::alive, 0);
    // With its director gone, the log clock falls back to zero.
    EXPECT_DOUBLE_EQ(logClockNow(), 0.0);
}
