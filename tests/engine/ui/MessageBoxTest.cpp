/*
 * Checks that a message box either writes a log line only or also puts an overlay on the running
 * scene, depending on the mode set beforehand. The scene's child count shows whether an overlay is
 * up, and a claiming listener on the scene counts the touches that get past it.
 */
#include <string>

#include "UiFixture.h"
#include "engine/app/MessageBox.h"

namespace ui_test {
namespace {

using engine::MessageBoxMode;

const std::string kMessage = "Welcome To Glimmora";
const std::string kTitle = "Tap a nail to zoom in ,then you can design each one in your own way!";

class MessageBoxTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        below_ = engine::TouchListener::create();
        below_->onTouchBegan = [this](engine::Touch*) {
            ++touchesBelow_;
            return true;
        };
        director()->getDispatcher()->addListener(below_, scene_);
    }
    void TearDown() override {
        // The mode is set through a free function and not held by the fixture, so it is put back
        // for the tests that follow.
        engine::setMessageBoxMode(MessageBoxMode::Auto);
        below_.reset();
        UiTest::TearDown();
    }

    FontAssets fonts_;
    engine::RefPtr<engine::TouchListener> below_;
    int touchesBelow_ = 0;
};

class MessageBoxLogOnlyTest : public MessageBoxTest, public ::testing::WithParamInterface<MessageBoxMode> {};

// A view without a window counts as headless.
TEST_P(MessageBoxLogOnlyTest, WritesOneInfoLineAndLeavesTheSceneAlone) {
    engine::setMessageBoxMode(GetParam());
    // Drops lines logged during setup, so that the count below is the message box's alone.
    log.clear();
    engine::showMessageBox(kMessage, kTitle);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Info);
    EXPECT_NE(log.lines()[0].message.find(kMessage), std::string::npos) << log.lines()[0].message;
    EXPECT_NE(log.lines()[0].message.find(kTitle), std::string::npos) << log.lines()[0].message;
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    // With no overlay in the way, the tap must reach the scene's listener.
    tap(Vec2(384, 512));
    EXPECT_EQ(touchesBelow_, 1);
}

// The names go by position, so they must follow the order of the values.
INSTANTIATE_TEST_SUITE_P(MessageBox, MessageBoxLogOnlyTest,
                         ::testing::Values(MessageBoxMode::Auto, MessageBoxMode::LogOnly),
                         [](const auto& p) { return std::string(p.index == 0 ? "Auto" : "LogOnly"); });

TEST_F(MessageBoxTest, AnOverlayTakesTheNextTapAndCloses) {
    engine::setMessageBoxMode(MessageBoxMode::Overlay);
    log.clear();
    engine::showMessageBox(kMessage, kTitle);
    EXPECT_EQ(log.at(engine::LogLevel::Info).size(), 1u);
    EXPECT_TRUE(log.at(engine::LogLevel::Error).empty());
    ASSERT_EQ(scene_->getChildrenCount(), 1u);

    director()->step(1.0f);  // frames keep running while it is up
    down(Vec2(100, 100));
    // The press alone leaves the overlay up; the lift closes it, and neither reaches the listener
    // below.
    EXPECT_EQ(scene_->getChildrenCount(), 1u);
    up(Vec2(100, 100));
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    EXPECT_EQ(touchesBelow_, 0);

    tap(Vec2(100, 100));
    EXPECT_EQ(touchesBelow_, 1);
}

TEST_F(MessageBoxTest, AnUntouchedOverlayClosesByItself) {
    engine::setMessageBoxMode(MessageBoxMode::Overlay);
    engine::showMessageBox(kMessage, kTitle);
    ASSERT_EQ(scene_->getChildrenCount(), 1u);
    // 180 frames make 3 seconds, with the overlay still up; 120 more make 5, by when it must be
    // gone. The exact moment in between is left open.
    for (int frame = 0; frame < 60 * 3; ++frame) director()->step(1.0f / 60.0f);
    EXPECT_EQ(scene_->getChildrenCount(), 1u);
    for (int frame = 0; frame < 60 * 2; ++frame) director()->step(1.0f / 60.0f);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

}  // namespace
}  // namespace ui_test
