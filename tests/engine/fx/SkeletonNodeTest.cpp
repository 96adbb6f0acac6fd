/*
 * Tests a skeleton node from loading to rest. Playback tests load the tiny fixture, queue or set
 * animations, advance time by hand or through the scheduler, and compare the start callbacks, the
 * running flag and the bounding box with known values. In the fixture Idle lasts 0.05 s, Idle_EB
 * 0.08 s and Tap 1 s, and each ends in a pose with a box of its own. The loading tests write small
 * broken files and expect null with a single error line that points at the cause.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "FxTestSupport.h"
#include "engine/fx/SkeletonNode.h"
#include "engine/scene/Scene.h"

namespace fxtest {
namespace {

using engine::Rect;
using engine::RefPtr;
using engine::SkeletonNode;

// tiny.json at its setup pose: the body quad (-10..10, 0..10) and the hand quad (8..12, 8..12).
const Rect kSetupBox(-10, 0, 22, 12);

// Builds on the fixture folder that SetUp selects, so tiny() has to be called before a test
// switches to scratch assets.
class SkeletonTest : public FxTest {
  protected:
    RefPtr<SkeletonNode> tiny(float scale = 1.0f) {
        auto node = SkeletonNode::create("tiny.json", "tiny.atlas", scale);
        EXPECT_TRUE(node);
        return node;
    }

    // Queues idles the way the title screen does and returns the names in queue order.
    static std::vector<std::string> queueRandomIdles(SkeletonNode& node, int count) {
        std::vector<std::string> queued;
        for (int i = 0; i < count; ++i) {
            // The picks come from the seeded generator, so a failing order can be reproduced.
            queued.push_back(engine::random32() % 2 == 0 ? "Idle" : "Idle_EB");
            EXPECT_TRUE(node.addAnimation(0, queued.back(), false, 0.0f));
        }
        return queued;
    }
};

TEST_F(SkeletonTest, FiveHundredQueuedIdlesPlayInOrderThenTheNodeRests) {
    // Long frames start several short animations within one update; the order must hold all the same.
    for (float dt : {kFrame, 0.5f}) {
        SCOPED_TRACE(dt);
        auto node = tiny();
        std::vector<std::string> started;
        // The callback records names as animations start, so the list shows skipped, repeated and
        // reordered plays alike.
        node->onAnimationStart = [&started](int, const std::string& name) { started.push_back(name); };
        const std::vector<std::string> queued = queueRandomIdles(*node, 500);
        float total = 0;
        // The total is the sum of the durations, between 25 s and 40 s for 500 idles. With a step
        // of 0.5 s a single update has to get through at least six of them.
        for (const auto& name : queued) total += name == "Idle" ? 0.05f : 0.08f;

        float elapsed = 0;
        // The extra 10 s ends the loop if the node never comes to rest, so the test fails instead
        // of hanging.
        while (node->isFrameLoopRunning() && elapsed < total + 10) {
            node->update(dt);
            elapsed += dt;
        }
        EXPECT_EQ(started, queued);
        EXPECT_FALSE(node->isFrameLoopRunning());
        // The node may not rest before the queue has played out, nor later than one step after it.
        // The 0.01 s absorbs rounding from adding up many floats.
        EXPECT_GE(elapsed, total - 0.01f);
        EXPECT_LE(elapsed, total + dt + 0.01f);

        // At rest it holds the last animation's end pose and starts nothing more.
        const Rect held = node->getBoundingBox();
        // A further second of updates would show a restart or a drifting pose.
        node->update(1.0f);
        EXPECT_EQ(started.size(), 500u);
        EXPECT_EQ(node->getCurrentAnimationName(0), queued.back());
        expectRectNear(node->getBoundingBox(), held);
        // Idle leaves the hand hanging to y = -2 within the width of the body, so the box spans
        // -10..10 by -2..10. Idle_EB raises it to y = 32.
        expectRectNear(held, queued.back() == "Idle" ? Rect(-10, -2, 20, 12) : Rect(-10, 0, 22, 32));
    }
}

TEST_F(SkeletonTest, AnimatesFromTheSchedulerOnceOnStage) {
    auto scene = engine::Scene::create();
    auto node = tiny();
    node->setAnimation(0, "Tap", false);
    scene->addChild(node);
    engine::Director::getInstance()->runFirstScene(scene);
    // 90 frames are 1.5 s, enough for Tap to end. Its end pose is the setup box stretched twice in
    // x and three times in y: -10..12 becomes -20..24 and 0..12 becomes 0..36.
    stepFrames(90);
    EXPECT_FALSE(node->isFrameLoopRunning());
    expectRectNear(node->getBoundingBox(), Rect(-20, 0, 44, 36));
}

TEST_F(SkeletonTest, ClearingTracksHoldsThePoseAndATapThenPlaysAlone) {
    auto node = tiny();
    queueRandomIdles(*node, 500);
    // 0.03 s falls inside the first idle whichever was drawn, so the tracks are cleared in the
    // middle of a movement.
    node->update(0.03f);
    const Rect midIdle = node->getBoundingBox();
    node->clearTracks();
    EXPECT_FALSE(node->isFrameLoopRunning());
    EXPECT_EQ(node->getCurrentAnimationName(0), "");
    // With no track left, time passing must not move the bones, neither on to the end of the idle
    // nor back to the setup pose.
    node->update(0.5f);
    expectRectNear(node->getBoundingBox(), midIdle);

    std::vector<std::string> started;
    // The callback is attached after the clearing, so a name other than Tap in the list would be
    // an idle that survived it.
    node->onAnimationStart = [&started](int, const std::string& name) { started.push_back(name); };
    ASSERT_TRUE(node->addAnimation(0, "Tap", false, 0.0f));
    // Adding to an empty track has to wake the frame loop that clearTracks stopped.
    EXPECT_TRUE(node->isFrameLoopRunning());
    for (int i = 0; i < 120; ++i) node->update(kFrame);
    EXPECT_EQ(started, std::vector<std::string>{"Tap"});
    EXPECT_FALSE(node->isFrameLoopRunning());
    expectRectNear(node->getBoundingBox(), Rect(-20, 0, 44, 36));
}

TEST_F(SkeletonTest, SetAnimationReplacesWhatPlaysAndWhatIsQueued) {
    auto node = tiny();
    ASSERT_TRUE(node->setAnimation(0, "Idle", true));
    // Idle_EB waits behind the loop, so the next call has both a playing and a waiting animation
    // to discard.
    ASSERT_TRUE(node->addAnimation(0, "Idle_EB", false));
    ASSERT_TRUE(node->setAnimation(0, "Tap", false));
    EXPECT_EQ(node->getCurrentAnimationName(0), "Tap");
    // Two seconds run past the end of Tap, when a surviving Idle_EB would have started. A finished
    // animation keeps its name on the track.
    node->update(2.0f);
    EXPECT_EQ(node->getCurrentAnimationName(0), "Tap");
    EXPECT_FALSE(node->isFrameLoopRunning());
}

TEST_F(SkeletonTest, DelaysCountFromTheEndOfThePreviousPlay) {
    auto node = tiny();
    float clock = 0;
    std::vector<std::pair<std::string, float>> starts;
    node->onAnimationStart = [&](int, const std::string& name) { starts.emplace_back(name, clock); };
    node->addAnimation(0, "Tap", false, 0.25f);  // empty track: 0.25 s from now
    node->addAnimation(0, "Idle", true, 0.5f);   // Tap ends at 1.25, then 0.5 s
    node->addAnimation(0, "Idle_EB", false);     // after one full play of the loop
    for (int i = 0; i < 200; ++i) {
        // The clock moves before the update, so a callback sees the time at the end of its step. A
        // start can be noted up to 0.01 s late, and the tolerance adds 0.001 s for rounding.
        clock += 0.01f;
        node->update(0.01f);
    }
    ASSERT_EQ(starts.size(), 3u);
    // Tap starts at 0.25 and ends at 1.25, the 0.5 s delay puts Idle at 1.75, and one loop of 0.05
    // s puts Idle_EB at 1.8.
    const float expected[] = {0.25f, 1.75f, 1.8f};
    for (size_t i = 0; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i].second, expected[i], 0.011f) << starts[i].first;
}

TEST_F(SkeletonTest, BoundingBoxFollowsPositionScaleAndPose) {
    struct Case {
        const char* what;
        engine::Vec2 position;
        float scaleX, scaleY, skeletonScale;
        const char* animation;  // played to its end, or null for the setup pose
        Rect expected;
    };
    // Boxes are scaled first and moved afterwards: at scale 2 and position (100, 50) the left edge
    // is 100 - 20 = 80. Mirroring turns -10..12 into -12..10, hence 88..110 with a width that
    // stays positive. In the last row half of Tap's -20..24 is -10..12, and moving it by 10 gives
    // 0..22.
    const Case cases[] = {
        {"setup pose at the origin", {0, 0}, 1, 1, 1, nullptr, kSetupBox},
        {"moved", {100, 50}, 1, 1, 1, nullptr, Rect(90, 50, 22, 12)},
        {"moved and scaled", {100, 50}, 2, 2, 1, nullptr, Rect(80, 50, 44, 24)},
        {"mirrored", {100, 50}, -1, 1, 1, nullptr, Rect(88, 50, 22, 12)},
        {"skeleton scale", {0, 0}, 1, 1, 0.5f, nullptr, Rect(-5, 0, 11, 6)},
        {"arm turned 90 clockwise", {0, 0}, 1, 1, 1, "Idle", Rect(-10, -2, 20, 12)},
        {"arm raised", {0, 0}, 1, 1, 1, "Idle_EB", Rect(-10, 0, 22, 32)},
        {"root scaled, moved and scaled", {10, 20}, 0.5f, 0.5f, 1, "Tap", Rect(0, 20, 22, 18)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto node = tiny(c.skeletonScale);
        node->setPosition(c.position);
        node->setScale(c.scaleX, c.scaleY);
        if (c.animation) {
            ASSERT_TRUE(node->setAnimation(0, c.animation, false));
            // Five seconds exceed the longest animation, so the box belongs to the end pose.
            node->update(5.0f);
        }
        expectRectNear(node->getBoundingBox(), c.expected);
    }
}

TEST_F(SkeletonTest, BrokenFilesGiveNullAndAnErrorLine) {
    const std::string atlas = "page p.png 64 64\nregion r 0 0 8 8\n";
    const std::string bones = R"("bones": [{"name": "root"}, {"name": "b", "parent": "root"}])";
    // This is the inside of a JSON object without its braces, so cases can append further sections
    // before closing it.
    struct Case {
        const char* what;
        std::string json, atlas;
        const char* reader = "skeleton: ";  // the tag of the line: the atlas has a reader of its own
    };
    // An empty text means that the file is not written at all. The slot case names "r", which the
    // atlas has as a region but the JSON does not list as an attachment. The region at x = 60 with
    // width 8 ends at 68, beyond the page width of 64.
    const Case cases[] = {
        {"json missing", "", atlas},
        {"atlas missing", "{" + bones + "}", ""},
        {"not JSON", "{\"bones\": [", atlas},
        {"no bones", R"({"bones": []})", atlas},
        {"parent after child",
         R"({"bones": [{"name": "root"}, {"name": "a", "parent": "b"}, {"name": "b", "parent": "root"}]})",
         atlas},
        {"number as text", R"({"bones": [{"name": "root", "x": "3"}]})", atlas},
        {"slot on unknown bone", "{" + bones + R"(, "slots": [{"name": "s", "bone": "nope"}]})", atlas},
        {"region not in atlas", "{" + bones + R"(, "attachments": [{"name": "gone"}]})", atlas},
        {"slot shows unknown attachment",
         "{" + bones + R"(, "slots": [{"name": "s", "bone": "b", "attachment": "r"}]})", atlas},
        {"animation on unknown bone", "{" + bones + R"(, "animations": {"A": {"bones": {"x": {}}}}})", atlas},
        {"keys out of order",
         "{" + bones +
             R"(, "animations": {"A": {"bones": {"b": {"rotate": [{"time": 1}, {"time": 0.5}]}}}}})",
         atlas},
        {"region outside the page", "{" + bones + "}", "page p.png 64 64\nregion r 60 0 8 8\n", "atlas: "},
        {"region before the page", "{" + bones + "}", "region r 0 0 8 8\npage p.png 64 64\n", "atlas: "},
        {"no page", "{" + bones + "}", "# nothing\n", "atlas: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::string, std::string>> files;
        if (!c.json.empty()) files.emplace_back("s.json", c.json);
        if (!c.atlas.empty()) files.emplace_back("s.atlas", c.atlas);
        useScratchAssets(files);
        log.clear();
        EXPECT_FALSE(SkeletonNode::create("s.json", "s.atlas", 1.0f));
        // Exactly one line is expected: a broken file must not set off a chain of follow-up
        // errors.
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_EQ(log.errors()[0].rfind(c.reader, 0), 0u) << log.errors()[0];
    }
}

TEST_F(SkeletonTest, AtlasNumbersOutsideThePageOrIntRangeAreRefusedNamingFileAndLine) {
    const std::string json = R"({"bones": [{"name": "root"}], "attachments": [{"name": "r"}]})";
    struct Case {
        const char* what;
        std::string atlas;
    };
    // The int max cases would overflow if offset and size were simply added as ints. The page
    // width 4294967360 is 2^32 + 64, so cutting it to 32 bits would give a harmless looking 64.
    // The region at x = 65 has no size, which shows that the offset itself is checked.
    const Case cases[] = {
        {"x at int max", "page p.png 64 64\nregion r 2147483647 0 8 8\n"},
        {"y at int max", "page p.png 64 64\nregion r 0 2147483647 8 8\n"},
        {"width at int max", "page p.png 64 64\nregion r 8 0 2147483647 8\n"},
        {"height at int max", "page p.png 64 64\nregion r 0 8 8 2147483647\n"},
        {"x past int range", "page p.png 64 64\nregion r 2147483648 0 8 8\n"},
        {"negative x", "page p.png 64 64\nregion r -1 0 8 8\n"},
        {"most negative width", "page p.png 64 64\nregion r 8 0 -2147483648 8\n"},
        {"x past the page", "page p.png 64 64\nregion r 65 0 0 0\n"},
        {"page width past int range", "page p.png 4294967360 64\nregion r 0 0 8 8\n"},
        {"page height past int range", "page p.png 64 99999999999999999999\nregion r 0 0 8 8\n"},
        {"empty page", "page p.png 0 64\nregion r 0 0 0 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useScratchAssets({{"s.json", json}, {"s.atlas", "# one page\n" + c.atlas}});
        log.clear();
        EXPECT_FALSE(SkeletonNode::create("s.json", "s.atlas", 1.0f));
        ASSERT_EQ(log.errors().size(), 1u);
        const bool onItsLine = log.errors()[0].find("s.atlas:2:") != std::string::npos ||
                               log.errors()[0].find("s.atlas:3:") != std::string::npos;
        EXPECT_TRUE(onItsLine) << log.errors()[0];
    }
    // The largest region that fits still loads.
    useScratchAssets({{"s.json", json}, {"s.atlas", "page p.png 2147483647 1\nregion r 0 0 2147483647 1\n"}});
    log.clear();
    auto edge = SkeletonNode::create("s.json", "s.atlas", 1.0f);
    // The limit is inclusive: 0 + 2147483647 equals the page width. A picture that cannot be found
    // is logged but does not keep the node from being created.
    EXPECT_TRUE(edge);
    EXPECT_EQ(log.errors().size(), 1u) << "only the missing page picture";
}

TEST_F(SkeletonTest, SkeletonNumbersNotFiniteOrBeyondAMillionAreRefused) {
    const std::string atlas = "page p.png 64 64\nregion r 0 0 8 8\n";
    struct Case {
        const char* what;
        std::string json;
        const char* names;  // the place the error line points at
    };
    // The object is left open on purpose: a case closes it with "}" or adds an animations section
    // first.
    const auto withRoot = [](const std::string& root) {
        return R"({"bones": [)" + root +
               R"(, {"name": "b", "parent": "root"}], "attachments": [{"name": "r"}])";
    };
    const std::string bones = withRoot(R"({"name": "root"})");
    // The attachment case cuts the last two characters, "}]", off the bones text to slip a width
    // into the attachment. 1e400 does not fit a double, so its error is expected to quote the
    // number and not a path. 3e38 would fit a float and is refused for exceeding a million.
    const Case cases[] = {
        {"1e300", withRoot(R"({"name": "root", "x": 1e300})") + "}", "bones[0].x"},
        {"below float range", withRoot(R"({"name": "root", "y": -1e39})") + "}", "bones[0].y"},
        {"past double range", withRoot(R"({"name": "root", "rotation": 1e400})") + "}", "1e400"},
        {"just past a million", withRoot(R"({"name": "root", "scaleX": 1000000.5})") + "}",
         "bones[0].scaleX"},
        {"huge integer", withRoot(R"({"name": "root", "scaleY": 18446744073709551615})") + "}",
         "bones[0].scaleY"},
        {"attachment width", bones.substr(0, bones.size() - 2) + R"(, "width": -2e6}]})",
         "attachments[0].width"},
        {"key time",
         bones + R"(, "animations": {"A": {"bones": {"b": {"rotate": [{"time": 3e38, "angle": 1}]}}}}})",
         "animations.A.bones.b.rotate[0].time"},
        {"key value",
         bones + R"(, "animations": {"A": {"bones": {"b": {"scale": [{"time": 0, "x": 1, "y": -1e20}]}}}}})",
         "animations.A.bones.b.scale[0].y"},
        {"duration", bones + R"(, "animations": {"A": {"duration": 1e7}}})", "animations.A.duration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useScratchAssets({{"s.json", c.json}, {"s.atlas", atlas}});
        log.clear();
        EXPECT_FALSE(SkeletonNode::create("s.json", "s.atlas", 1.0f));
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_NE(log.errors()[0].find("s.json"), std::string::npos) << log.errors()[0];
        // The path leads to the exact value, down to the array index, so the author of a file can
        // find it.
        EXPECT_NE(log.errors()[0].find(c.names), std::string::npos) << log.errors()[0];
    }
    // A million on either side is still a number a file may hold.
    useScratchAssets(
        {{"s.json", withRoot(R"({"name": "root", "x": -1000000, "y": 1e6})") + "}"}, {"s.atlas", atlas}});
    log.clear();
    EXPECT_TRUE(SkeletonNode::create("s.json", "s.atlas", 1.0f));
}

TEST_F(SkeletonTest, UnknownAnimationOrTrackIsLoggedAndChangesNothing) {
    auto node = tiny();
    ASSERT_TRUE(node->setAnimation(0, "Idle", true));
    EXPECT_FALSE(node->setAnimation(0, "Dance", false));
    // Names are case sensitive: "idle" is not "Idle".
    EXPECT_FALSE(node->addAnimation(0, "idle", false));
    EXPECT_FALSE(node->addAnimation(-1, "Tap", false));
    // Tracks run from 0 to kMaxTracks - 1, so the constant itself is the first number out of
    // range.
    EXPECT_FALSE(node->setAnimation(SkeletonNode::kMaxTracks, "Tap", false));
    EXPECT_EQ(log.errors().size(), 4u);
    EXPECT_EQ(node->getCurrentAnimationName(0), "Idle");
    // A refused setAnimation must leave the running loop alone, so the name has to be checked
    // before the track is cleared.
    EXPECT_TRUE(node->isFrameLoopRunning());
}

TEST_F(SkeletonTest, GeneratedCharacterHasItsAnimationsAndRestsAfterFiveHundredIdles) {
    engine::Files::getInstance()->setAssetDirectory(GLIMMORA_ASSET_DIR);
    auto node = SkeletonNode::create("Main.json", "Main.atlas", 1.0f);
    ASSERT_TRUE(node);
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    const auto& names = node->getAnimationNames();
    for (const char* name : {"Idle", "Idle_EB", "Tap"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    const Rect box = node->getBoundingBox();
    EXPECT_GT(box.size.width, 50);
    EXPECT_GT(box.size.height, 200);
    // The lower edge may lie up to 10 units either side of the node's origin.
    EXPECT_NEAR(box.getMinY(), 0, 10);  // the feet stand at the node position

    std::vector<std::string> started;
    node->onAnimationStart = [&started](int, const std::string& name) { started.push_back(name); };
    const std::vector<std::string> queued = queueRandomIdles(*node, 500);
    // The bound is 216000 frames, one hour at 60 per second, and ends the loop should the node
    // never rest.
    for (int frame = 0; node->isFrameLoopRunning() && frame < 60 * 60 * 60; ++frame) node->update(kFrame);
    EXPECT_EQ(started, queued);
    EXPECT_FALSE(node->isFrameLoopRunning());
}

}  // namespace
}  // namespace fxtest
