/*
 * Checks how a particle system emits, ages and loads. Most tests put a system inside a parent node
 * on a running scene, step whole frames and then inspect the live particle list. The loading tests
 * create a system straight from a file and look at the result and at the error log. Expected
 * counts follow from the emission rate, the lifespan and the cap, with frames of 1/60 s.
 */
#include <string>
#include <vector>

#include "FxTestSupport.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Scene.h"

namespace fxtest {
namespace {

using engine::ParticleSystem;
using engine::RefPtr;
using engine::Vec2;

class ParticleTest : public FxTest {
  protected:
    static void step(int frames) { stepFrames(frames); }

    // The system inside a moved parent, on a running scene.
    RefPtr<ParticleSystem> onStage(const std::string& plist, Vec2 parentPosition, Vec2 position) {
        // The parent offset makes local and scene positions differ, so a test can tell which of
        // the two the particles use.
        auto scene = engine::Scene::create();
        auto parent = engine::Node::create();
        parent->setPosition(parentPosition);
        scene->addChild(parent);
        auto system = ParticleSystem::create(plist);
        EXPECT_TRUE(system);
        if (!system) return nullptr;
        system->setPosition(position);
        parent->addChild(system);
        engine::Director::getInstance()->runFirstScene(scene);
        return system;
    }

    // Particle positions are compared in scene coordinates, with a small tolerance for float
    // rounding.
    static int countAt(const ParticleSystem& system, Vec2 point) {
        int n = 0;
        for (const auto& p : system.getParticles()) n += p.position.distance(point) < 1e-3f ? 1 : 0;
        return n;
    }
};

TEST_F(ParticleTest, NewParticlesAreBornWhereTheNodeIsNowAndOldOnesStayBehind) {
    auto system = onStage("still.plist", {10, 20}, {100, 100});
    ASSERT_TRUE(system);
    step(6);
    // The parent at (10, 20) plus the node at (100, 100) gives (110, 120). Six frames are 0.1 s,
    // about 10 particles at 100 per second, and the bound of 9 leaves room for one not yet born.
    const int first = countAt(*system, {110, 120});
    EXPECT_GE(first, 9);
    EXPECT_EQ(first, static_cast<int>(system->getParticles().size()));

    system->setPosition(300, 300);
    step(6);
    // The count at the old place must not change: a lower one would mean that particles were
    // dragged along with the node, a higher one that births still happen there.
    EXPECT_EQ(countAt(*system, {110, 120}), first);
    EXPECT_GE(countAt(*system, {310, 320}), 9);
    // The two places together account for the whole list, so nothing was born or drifted in
    // between.
    EXPECT_EQ(countAt(*system, {110, 120}) + countAt(*system, {310, 320}),
              static_cast<int>(system->getParticles().size()));
}

TEST_F(ParticleTest, EmissionFollowsRateCapAndLifespan) {
    auto system = onStage("still.plist", {0, 0}, {50, 50});
    ASSERT_TRUE(system);
    step(12);  // 0.2 s at 100 per second
    EXPECT_NEAR(static_cast<double>(system->getParticles().size()), 20.0, 1.0);
    step(60);  // 100 per second living 0.5 s would be 50 alive; the cap holds 40
    EXPECT_EQ(system->getParticles().size(), 40u);
    EXPECT_TRUE(system->isActive());

    system->stopSystem();
    // 20 frames are 0.33 s, less than the 0.5 s lifespan, so the youngest particles must survive
    // the stop. The next 12 frames bring it to 0.53 s, past the end of the last one.
    step(20);
    EXPECT_GT(system->getParticles().size(), 0u);
    step(12);  // everything born before the stop has now lived its 0.5 s
    EXPECT_EQ(system->getParticles().size(), 0u);
}

TEST_F(ParticleTest, RunsRepeatWithTheSameSeed) {
    auto run = [this] {
        // Seeding inside the lambda starts both runs from the same point of the random sequence.
        engine::seedRandom(99);
        auto system = onStage("spray.plist", {0, 0}, {200, 200});
        step(30);
        std::vector<float> state;
        for (const auto& p : system->getParticles()) {
            // Five floats are stored per particle, so particle n starts at index 5n.
            state.insert(state.end(), {p.position.x, p.position.y, p.life, p.startSize, p.startColor.r});
        }
        // The state is already copied out, and the second run needs a new director to start its
        // own first scene.
        engine::Director::destroyInstance();
        return state;
    };
    const std::vector<float> first = run();
    // More than ten particles are required, so the comparison cannot pass on empty lists and the
    // indices below exist.
    ASSERT_GT(first.size(), 5u * 10);
    EXPECT_EQ(run(), first);
    // The spreads are really drawn: particles differ from one another.
    EXPECT_NE(first[0], first[5]);
    // Indices 2 and 7 are the life values of the first two particles, as 0 and 5 are their x
    // positions.
    EXPECT_NE(first[2], first[7]);
}

TEST_F(ParticleTest, BrokenFilesGiveNullAndAnErrorLine) {
    auto plist = [](const std::string& body) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
    };
    const std::string texture = "<key>textureFileName</key><string>tiny.png</string>";
    struct Case {
        const char* what;
        std::string text;  // empty: no file at all
    };
    // 1e39 is a valid double but lies above the largest float, about 3.4e38, and -1e300 lies below
    // the lowest one. A number inside a string element is refused as well, even when its text
    // would parse.
    const Case cases[] = {
        {"missing", ""},
        {"not XML", "<plist><dict><key>maxParticles</key>"},
        {"no dict", "<plist version=\"1.0\"><array/></plist>"},
        {"no picture", plist("<key>maxParticles</key><integer>10</integer>")},
        {"malformed number", plist(texture + "<key>speed</key><real>fast</real>")},
        {"beyond float range", plist(texture + "<key>speed</key><real>1e39</real>")},
        {"far below float range", plist(texture + "<key>gravityy</key><real>-1e300</real>")},
        {"text for a number", plist(texture + "<key>speed</key><string>10</string>")},
        {"no particles", plist(texture + "<key>maxParticles</key><integer>0</integer>")},
        {"unknown blend factor", plist(texture + "<key>blendFuncSource</key><integer>5</integer>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.text.empty()) {
            useScratchAssets({});
        } else {
            useScratchAssets({{"p.plist", c.text}});
        }
        log.clear();
        EXPECT_FALSE(ParticleSystem::create("p.plist"));
        ASSERT_EQ(log.errors().size(), 1u);
        // rfind with position 0 can match at the very start alone, which makes it a prefix test.
        EXPECT_EQ(log.errors()[0].rfind("particles: ", 0), 0u) << log.errors()[0];
    }
}

TEST_F(ParticleTest, GeneratedGlitterLoadsAsAFreeMovingEmitter) {
    engine::Files::getInstance()->setAssetDirectory(GLIMMORA_ASSET_DIR);
    auto system = ParticleSystem::create("paint.plist");
    ASSERT_TRUE(system);
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    EXPECT_TRUE(system->isFreeMoving());
    ASSERT_TRUE(system->getTexture());
    EXPECT_FALSE(system->getTexture()->isPlaceholder());
    // No scene runs here, so the test advances the system by hand.
    system->update(0.25f);
    EXPECT_GT(system->getParticles().size(), 0u);
}

}  // namespace
}  // namespace fxtest
