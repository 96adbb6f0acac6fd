/*
 * Queues touches and key events on a view, runs one director frame and checks what the registered
 * listeners received. The view is handed to the director before the base fixture starts its scene,
 * and the scene runs without a graphics context. Unlike tests that call the dispatcher directly,
 * these cover the way from the view's queue, including the change of coordinates.
 */
#include <string>
#include <vector>

#include "EventsFixture.h"
#include "engine/view/View.h"

namespace events_test {
namespace {

using engine::Touch;
using engine::Vec2;

// Input queued on a 720x1280 view showing the 768x1024 design area, delivered by one director frame.
class DirectorInputTest : public EventsTest {
  protected:
    void SetUp() override {
        view_ = engine::View::withoutContext("events", 720, 1280);
        view_->setDesignSize(768, 1024);
        director()->setView(view_);
        EventsTest::SetUp();
    }
    void TearDown() override {
        view_.reset();
        EventsTest::TearDown();
    }
    static void frame() { stepFrames(1); }

    engine::RefPtr<engine::View> view_;
};

void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST_F(DirectorInputTest, ATouchArrivesInDesignUnitsWithItsViewPixels) {
    auto l = listen(scene_, "scene");
    std::vector<Vec2> design, view;
    const auto record = [&](Touch* t) {
        design.push_back(t->getLocation());
        view.push_back(t->getLocationInView());
    };
    l->onTouchBegan = [&record](Touch* t) {
        record(t);
        return true;
    };
    l->onTouchEnded = record;

    view_->queueTouch(TouchPhase::Began, 3, {360, 320});
    view_->queueTouch(TouchPhase::Ended, 3, {720, 1280});
    frame();

    ASSERT_EQ(design.size(), 2u);
    // Each axis is scaled on its own and y is flipped to point up: 360 * 768 / 720 = 384, and 1024
    // - 320 * 1024 / 1280 = 768.
    expectNear(design[0], {384, 768});
    expectNear(design[1], {768, 0});
    EXPECT_EQ(view[0], Vec2(360, 320));
    EXPECT_EQ(view[1], Vec2(720, 1280));
}

TEST_F(DirectorInputTest, TheBackKeyReachesEveryEnabledKeyListenerInOrder) {
    const auto keys = [this](engine::Node* node, const std::string& name) {
        auto l = engine::KeyListener::create();
        l->onKeyPressed = [this, name](int code) {
            journal_.push_back(name + ":pressed " + std::to_string(code));
        };
        l->onKeyReleased = [this, name](int code) {
            journal_.push_back(name + ":released " + std::to_string(code));
        };
        dispatcher()->addListener(l, node);
        return l;
    };
    keys(addNode(scene_), "lower");
    engine::Node* upper = addNode(scene_);
    keys(upper, "upper");
    keys(upper, "off")->setEnabled(false);

    view_->queueKey(engine::kKeyBack, true);
    view_->queueKey(engine::kKeyBack, false);
    frame();
    // The press visits both listeners before the release starts. The node added later is on top
    // and goes first, and the disabled listener leaves no entry.
    EXPECT_EQ(take(), (std::vector<std::string>{"upper:pressed 6", "lower:pressed 6", "upper:released 6",
                                                "lower:released 6"}));
}

}  // namespace
}  // namespace events_test
