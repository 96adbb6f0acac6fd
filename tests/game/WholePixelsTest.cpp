// The large pictures that stand still lie texel for pixel at 768x1024 (a whole-pixel corner, unscaled,
// upright), so the renderer samples them nearest.
#include <cmath>
#include <string>

#include "HandsFixture.h"

namespace glimmora::test {
namespace {

using WholePixels = HandsFixture;

// Carries the sprite's origin and its two unit steps into the world; subtracting the corner
// cancels the position, so across and up hold only scale and turn. A step of exactly 1 along its
// own axis rules out both: a turn would shorten it to the cosine of the angle. The corner may miss
// a whole number by a thousandth, so 127.5 fails. A failed ASSERT leaves only this helper, and the
// test goes on with the next sprite.
void expectOnWholePixels(const char* what, const engine::Sprite* sprite) {
    SCOPED_TRACE(what);
    ASSERT_NE(sprite, nullptr);
    ASSERT_TRUE(sprite->isVisible());
    const engine::Vec2 corner = sprite->nodeToWorld({0, 0});
    const engine::Vec2 across = sprite->nodeToWorld({1, 0}) - corner;
    const engine::Vec2 up = sprite->nodeToWorld({0, 1}) - corner;
    EXPECT_FLOAT_EQ(across.x, 1.0f);
    EXPECT_FLOAT_EQ(up.y, 1.0f);
    EXPECT_NEAR(corner.x, std::round(corner.x), 1e-3) << corner.x;
    EXPECT_NEAR(corner.y, std::round(corner.y), 1e-3) << corner.y;
}

TEST_F(WholePixels, TheHandsTheFingerTheBarsAndTheColumnsLieTexelForPixel) {
    openHandsView();
    harness->wait(0.5);
    expectOnWholePixels("left hand", view->handMembers(true).hand);
    expectOnWholePixels("tool bar of the hands view", view->mainBar);
    expectOnWholePixels("parked sub panel of the hands view", view->subPanel);
    choose(view->handColourButton);
    harness->wait(0.6);
    expectOnWholePixels("skin-colour panel", view->skinColourPanel);
    choose(view->handColourButton);
    switchHand();
    harness->wait(1.0);
    expectOnWholePixels("right hand", view->handMembers(false).hand);

    // False stands for the right hand, which switchHand brought up just before.
    tapNail(false, 3);
    harness->wait(1.0);
    expectOnWholePixels("finger", editor->fingerSprite);
    expectOnWholePixels("tool bar of the editor", editor->toolBar);
    openTool(1);
    press(editor->polish1Items[2]);
    harness->wait(0.6);
    expectOnWholePixels("brush column", editor->brushPanel);
}

}  // namespace
}  // namespace glimmora::test
