/*
 * Plays the hands screen inside a running game and checks what is shown, where it sits, and which
 * globals, log lines, sounds and stored flags change. The fixture starts the game and supplies
 * `view` and `editor`; input then goes in as taps, drags and back keys, or as direct calls on
 * `view`, and results are read from its sprite fields. Hand state lives in the global
 * `isLeftOrRightHand`, and the last opened nail in `LastFinger`. Many effects are timed or appear
 * a frame later, so the waits between a touch and its checks are part of the test. Parameterised
 * suites repeat one scenario over screen sizes, hands or touch points.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "HandLayout.h"
#include "HandsFixture.h"
#include "HandsViewLayout.h"

namespace glimmora::test {
namespace {

using engine::Sprite;
using engine::Vec2;

// Matched against the log as text, so the odd spacing around the commas has to stay exactly as the
// game prints it; tidying it here would make the expected count of 1 fail.
constexpr const char* kWelcomeLine =
    "message box: title \"Welcome To Glimmora\", message \"Tap a nail to zoom in ,then you can design each "
    "one in your own way,or unify all of them with \"Apply To All\"!\"";

// The layout tables use their own vector type. Converting to the engine's float vector lets the
// positions be compared exactly with what a node reports.
Vec2 at(const layout::Vec2& p) {
    return Vec2(static_cast<float>(p.x), static_cast<float>(p.y));
}

using HandsView = HandsFixture;

// Checks the state right after Play, before the first second has passed: the left hand is
// complete, the right hand is built but hidden, and the hints are still transparent.
TEST_F(HandsView, PlayOpensItWithTheLeftHandOnScreenAndTheEditorParked) {
    playThroughTitle();
    EXPECT_TRUE(harness->logContains("Full A1"));
    EXPECT_EQ(harness->logCount("Full A2"), 2u);
    // A closed editor is not removed. It keeps its place among the nodes and its z-order, and is
    // merely moved to the parking position.
    EXPECT_EQ(editor->getPosition(), Vec2(FullView::kParkedEditorX, FullView::kParkedEditorY));
    EXPECT_EQ(editor->getLocalZOrder(), 100);
    EXPECT_FALSE(view->isEditorOpen());

    EXPECT_TRUE(view->leftHandSprite->isVisible());
    EXPECT_FALSE(view->rightHandSprite->isVisible());
    // Both hands use the same picture file (the swatch test sees MainHand_3.png on each), so the
    // horizontal flip is what makes this one a right hand.
    EXPECT_TRUE(view->rightHandSprite->isFlippedX());
    // The view's arrays are indexed by finger number 1 to 5 while the layout tables start at 0,
    // hence f - 1: finger 3 reads kLeftFingers[2].
    for (int f = 1; f <= 5; ++f) {
        SCOPED_TRACE(f);
        const layout::FingerPlacement& left = layout::kLeftFingers[static_cast<size_t>(f - 1)];
        const layout::FingerPlacement& right = layout::kRightFingers[static_cast<size_t>(f - 1)];
        Sprite* nailSprite = view->leftNailSprites[f];
        EXPECT_TRUE(nailSprite->isVisible());
        EXPECT_TRUE(shows(nailSprite, "BigNail_1.png"));
        // The anchor is the middle of the bottom edge, so the table's position, scale and rotation
        // all refer to the base of the nail. With a centred anchor the same numbers would put the
        // nail elsewhere.
        EXPECT_EQ(nailSprite->getAnchorPoint(), Vec2(0.5f, 0.0f));
        EXPECT_EQ(nailSprite->getPosition(), at(left.nail));
        EXPECT_FLOAT_EQ(nailSprite->getScale(), static_cast<float>(left.nailScale));
        EXPECT_FLOAT_EQ(nailSprite->getRotation(), static_cast<float>(left.nailRotation));
        Sprite* shine = view->leftShineSprites[f];
        EXPECT_TRUE(shine->isVisible());
        // The shine is a separate sprite laid over the nail. It has to share the nail's position
        // and rotation, or the highlight would slide off the finger.
        EXPECT_EQ(shine->getLocalZOrder(), 3);
        EXPECT_EQ(shine->getPosition(), nailSprite->getPosition());
        EXPECT_FLOAT_EQ(shine->getRotation(), nailSprite->getRotation());
        EXPECT_TRUE(view->leftRingSprites[f]->isVisible());
        // The tag holds the number of the ring being worn; placing ring 4 in a later test turns it
        // into 4 together with the picture Main_Ring_4.png.
        EXPECT_EQ(view->leftRingSprites[f]->getTag(), 1);
        EXPECT_EQ(view->leftRingSprites[f]->getPosition(), at(left.ring));

        EXPECT_FALSE(view->rightNailSprites[f]->isVisible());
        // Unlike the right hand and its rings, the right nails are not mirrored.
        EXPECT_FALSE(view->rightNailSprites[f]->isFlippedX());
        EXPECT_EQ(view->rightNailSprites[f]->getPosition(), at(right.nail));
        EXPECT_FALSE(view->rightShineSprites[f]->isVisible());
        EXPECT_FALSE(view->rightRingSprites[f]->isVisible());
        EXPECT_TRUE(view->rightRingSprites[f]->isFlippedX());

        // The hints already stand at the left hand's places but are fully transparent until the
        // blinking starts a second later.
        EXPECT_EQ(view->nailHints[f]->getOpacity(), 0);
        EXPECT_EQ(view->nailHints[f]->getPosition(), at(layout::kLeftNailHints[static_cast<size_t>(f - 1)]));
        EXPECT_EQ(view->ringHints[f]->getPosition(), at(layout::kLeftRingHints[static_cast<size_t>(f - 1)]));
    }
    // Bracelets and tattoos follow their hand through opacity alone; the overlays are unused.
    for (Sprite* s : {view->leftBraceletSprite, view->leftTattooSprite, view->rightBraceletSprite,
                      view->rightTattooSprite}) {
        EXPECT_TRUE(s->isVisible());
    }
    EXPECT_EQ(view->leftBraceletSprite->getOpacity(), 255);
    EXPECT_EQ(view->leftTattooSprite->getOpacity(), 255);
    EXPECT_EQ(view->rightBraceletSprite->getOpacity(), 0);
    EXPECT_EQ(view->rightTattooSprite->getOpacity(), 0);
    // An overlay has two independent switches: visibility says whether the hand carries a
    // ready-made design, opacity whether that hand is the one on screen. Here the right overlay is
    // off in both ways.
    EXPECT_EQ(view->rightReadyMadeSprite->getOpacity(), 0);
    EXPECT_FALSE(view->leftReadyMadeSprite->isVisible());
    EXPECT_FALSE(view->rightReadyMadeSprite->isVisible());

    EXPECT_TRUE(shows(view->handSwitchButton, "Right_Hand_Button.png"));
    EXPECT_TRUE(shows(view->applyButton, "Apply_To_Both_Button.png"));
    EXPECT_EQ(view->handColourButton->getOpacity(), 255);
    EXPECT_FALSE(view->skinColourPanel->isVisible());
    EXPECT_EQ(view->skinSwatches[7]->getPosition(), Vec2(67.52f, 373.0f));

    // On screen: each left nail shows the bare nail picture in its middle, on the fingertip.
    harness->frames(1);
    // nodeToWorld takes the local point (120, 200) through each sprite's own position, scale and
    // rotation, so one point serves five differently placed nails. The colour may differ from the
    // bare nail by the tolerance of 12.
    for (int f = 1; f <= 5; ++f) {
        const Vec2 middle = view->leftNailSprites[f]->nodeToWorld({120, 200});
        EXPECT_TRUE(near(harness->pixelAt(middle), kBareNail, 12)) << "finger " << f;
    }
}

// A screen size and whether the game should treat it as tall, which is compared with the global
// `isIphone5`.
struct ScreenCase {
    int width;
    int height;
    bool tall;
};

class HandsViewScreens : public HandsFixture, public ::testing::WithParamInterface<ScreenCase> {};

// Follows the tall-screen adjustment from the node properties to a real tap, so a squeeze that
// moved the picture but not the touch area would be caught.
TEST_P(HandsViewScreens, TallScreenLiftsTheBackgroundAndSqueezesTheViewAndTouchesStillLand) {
    const ScreenCase c = GetParam();
    openHandsView({.width = c.width, .height = c.height});
    ASSERT_EQ(isIphone5, c.tall);
    EXPECT_EQ(view->backgroundSprite->getPosition(), Vec2(384, c.tall ? 622 : 512));
    EXPECT_FLOAT_EQ(view->getScaleY(), c.tall ? 0.9f : 1.0f);
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.0f);
    // The bottom-centre anchor is what keeps the lower edge in place while the height shrinks;
    // scaling around the centre would leave a gap below as well as above.
    EXPECT_EQ(view->getAnchorPoint(), c.tall ? Vec2(0.5f, 0.0f) : Vec2(0.5f, 0.5f));

    // Squeezed towards the bottom edge: a point keeps its x and lands at 90 % of its height.
    const Vec2 local(532.76f, 839.96f);
    // On the tall screen y becomes 839.96 * 0.9 = 755.96, on the other it stays 839.96; x remains
    // 532.76 on both.
    const Vec2 world = view->nodeToWorld(local);
    EXPECT_NEAR(world.x, local.x, 0.01f);
    EXPECT_NEAR(world.y, c.tall ? local.y * 0.9f : local.y, 0.01f);

    // The tap is aimed at where the nail appears after the squeeze, so reaching finger 3 shows
    // that hit testing applies the same transform.
    tapNail(true, 3);
    EXPECT_TRUE(view->isEditorOpen());
    EXPECT_EQ(LastFinger, 3);
}

// One screen of 3:4, which needs no adjustment, and one of 9:16, which does.
INSTANTIATE_TEST_SUITE_P(Screens, HandsViewScreens,
                         ::testing::Values(ScreenCase{768, 1024, false}, ScreenCase{720, 1280, true}));

// Rows of the frame (top first) with a pixel that nothing was drawn on: the clear colour, black.
std::vector<int> blankRows(const enginetest::Frame& frame) {
    // Returns row numbers rather than a yes or no, so a failed comparison with the empty list
    // prints where the gap lies. Pure black inside a picture counts as blank too, so the screens
    // tested must contain none.
    std::vector<int> rows;
    for (int y = 0; y < frame.height; ++y) {
        int black = 0;
        for (int x = 0; x < frame.width; ++x) {
            const engine::Rgba c = frame.pixel(x, y);
            // Each comparison chain yields 0 or 1, so this counts the black pixels in the row.
            // Alpha is not looked at.
            black += c.r == 0 && c.g == 0 && c.b == 0;
        }
        if (black > 0) rows.push_back(y);
    }
    return rows;
}

struct Shape {
    const char* name;
    int width;
    int height;
};

// GoogleTest finds this through argument-dependent lookup and uses it in failure messages; a
// struct it cannot print would appear there as raw bytes.
void PrintTo(const Shape& c, std::ostream* os) {
    *os << c.name;
}

class HandsViewShapes : public HandsFixture, public ::testing::WithParamInterface<Shape> {};

// The tall screens squeeze each screen towards the bottom edge and lift or stretch its background; the
// backgrounds still reach every edge.
TEST_P(HandsViewShapes, TheTitleTheHandsAndTheEditorFillTheWholeScreen) {
    const Shape& c = GetParam();
    // Starts at the title instead of the hands view, because the title is the first of the three
    // screens to be measured.
    launchToTitle({.width = c.width, .height = c.height});
    MainScreen* title = harness->runningLayer<MainScreen>();
    ASSERT_NE(title, nullptr);
    // Gives the title time to settle before its frame is read.
    harness->wait(2.0);
    EXPECT_EQ(blankRows(harness->frame()), std::vector<int>{}) << "the title";

    harness->tap(pressPoint(title->playPumpkin));
    harness->wait(0.5);
    // The hands view comes up through the Play tap here rather than through openHandsView, so the
    // fixture has to pick it up before `view` and tapNail are used below.
    adopt();
    harness->wait(0.2);
    EXPECT_EQ(blankRows(harness->frame()), std::vector<int>{}) << "the hands";

    tapNail(true, 3);
    ASSERT_TRUE(view->isEditorOpen());
    harness->wait(0.2);
    EXPECT_EQ(blankRows(harness->frame()), std::vector<int>{}) << "the editor";
}

// The names become part of the test names, so they must be unique and made of letters and digits.
// LongPhone, at 9:20, is stretched further than TallPhone at 9:16.
INSTANTIATE_TEST_SUITE_P(HandsView, HandsViewShapes,
                         ::testing::Values(Shape{"Tablet", 768, 1024}, Shape{"TallPhone", 720, 1280},
                                           Shape{"LongPhone", 1080, 2400}),
                         [](const ::testing::TestParamInfo<Shape>& p) { return std::string(p.param.name); });

// Samples both sides of the one-second mark: 0.95 s is just before it, and the further 0.1 s
// brings the total to 1.05 s, just after it.
TEST_F(HandsView, WelcomeMessageAndTheFirstHintBlinkComeOneSecondAfterTheBuild) {
    playThroughTitle();
    harness->wait(0.95);
    EXPECT_EQ(harness->logCount(kWelcomeLine), 0u);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(view->nailHints[i]->getOpacity(), 0);
        // Zero opacity alone could also be the start of a fade, so the action count confirms that
        // no blink has been started yet.
        EXPECT_EQ(view->nailHints[i]->getRunningActionCount(), 0u);
    }
    harness->wait(0.1);
    EXPECT_EQ(harness->logCount(kWelcomeLine), 1u);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(view->nailHints[i]->getRunningActionCount(), 1u);
    harness->wait(0.45);  // half way into the first fade-in
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(view->nailHints[i]->isVisible());
        // At 1.5 s the fade-in that began at 1.0 s is half done, and half of 255 is about 128. The
        // margin of 20 absorbs the frame timing.
        EXPECT_NEAR(view->nailHints[i]->getOpacity(), 128, 20) << i;
    }
    // The total is now 2.5 s: the fade-in ended at 2.0 s and the fade-out is half done, which
    // gives about 128 again.
    harness->wait(1.0);  // half way out again
    EXPECT_NEAR(view->nailHints[1]->getOpacity(), 128, 20);
    harness->wait(3.0);
    // The blinking goes on but the welcome must not come back with it, so the count is taken again
    // after several more seconds.
    EXPECT_EQ(harness->logCount(kWelcomeLine), 1u);
}

// Puts unusual state on the left hand, goes to the right hand and returns, then checks which parts
// were preserved and which were laid out afresh.
TEST_F(HandsView, SwitchingHandsKeepsEachHandsPicturesAndAnOverlayKeepsItsNailsHidden) {
    openHandsView();
    view->leftBraceletSprite->setTexture("Main_bracelet_3.png");
    view->leftReadyMadeSprite->setVisible(true);  // the left hand carries a ready-made design
    // Throws one hint far off the screen, so that finding it at its table position later proves
    // that opening a hand places the hints again.
    view->nailHints[2]->setPositionY(45645644.0f);

    view->Open_Right_Hand();
    EXPECT_FALSE(isLeftOrRightHand);
    // In the hands view the button pictures the hand a tap would lead to, not the one being shown.
    EXPECT_TRUE(shows(view->handSwitchButton, "Left_Hand_Button.png"));
    EXPECT_TRUE(view->rightHandSprite->isVisible());
    EXPECT_FALSE(view->leftHandSprite->isVisible());
    for (int f = 1; f <= 5; ++f) {
        // The right hand carries no ready-made design, so its nails come into view; the left
        // hand's design has no influence on them.
        EXPECT_TRUE(view->rightNailSprites[f]->isVisible());
        EXPECT_TRUE(view->rightShineSprites[f]->isVisible());
        EXPECT_TRUE(view->rightRingSprites[f]->isVisible());
        EXPECT_FALSE(view->leftNailSprites[f]->isVisible());
        EXPECT_FALSE(view->leftRingSprites[f]->isVisible());
        EXPECT_EQ(view->nailHints[f]->getPosition(), at(layout::kRightNailHints[static_cast<size_t>(f - 1)]));
        EXPECT_EQ(view->ringHints[f]->getPosition(), at(layout::kRightRingHints[static_cast<size_t>(f - 1)]));
    }
    EXPECT_EQ(view->leftBraceletSprite->getOpacity(), 0);
    EXPECT_EQ(view->rightBraceletSprite->getOpacity(), 255);
    // Leaving the hand changes just the overlay's opacity. Its visible flag has to survive, since
    // that flag records that the left hand has a design.
    EXPECT_EQ(view->leftReadyMadeSprite->getOpacity(), 0);
    EXPECT_EQ(view->rightTattooSprite->getOpacity(), 255);

    view->Open_Left_Hand();
    EXPECT_TRUE(isLeftOrRightHand);
    EXPECT_TRUE(shows(view->handSwitchButton, "Right_Hand_Button.png"));
    EXPECT_TRUE(view->leftHandSprite->isVisible());
    for (int f = 1; f <= 5; ++f) {
        // Coming back, the visible overlay keeps the bare nails and their shine hidden, because
        // the design covers them. Rings lie outside that rule and are shown again.
        EXPECT_FALSE(view->leftNailSprites[f]->isVisible()) << f;
        EXPECT_FALSE(view->leftShineSprites[f]->isVisible()) << f;
        EXPECT_TRUE(view->leftRingSprites[f]->isVisible()) << f;
        EXPECT_FALSE(view->rightHandSprite->isVisible());
        EXPECT_FALSE(view->rightNailSprites[f]->isVisible());
    }
    EXPECT_TRUE(view->leftReadyMadeSprite->isVisible());
    EXPECT_EQ(view->leftReadyMadeSprite->getOpacity(), 255);
    EXPECT_TRUE(shows(view->leftBraceletSprite, "Main_bracelet_3.png"));
    EXPECT_EQ(view->leftBraceletSprite->getOpacity(), 255);
    EXPECT_EQ(view->nailHints[2]->getPosition(), at(layout::kLeftNailHints[1]));
}

// Compares two openings: the first fades in from transparent, the second starts from the full
// opacity that closing leaves behind.
TEST_F(HandsView, RingHintsReopenAtFullOpacityAndThenBlink) {
    openHandsView();
    view->Open_Ring_Hint();
    harness->wait(0.5);
    EXPECT_NEAR(view->ringHints[1]->getOpacity(), 128, 20);
    view->Close_Ring_Hint();
    for (int i = 1; i <= 5; ++i) {
        EXPECT_FALSE(view->ringHints[i]->isVisible());
        // Closing stops the blink part-way, at about 128, yet leaves the opacity at 255 rather
        // than at the interrupted value.
        EXPECT_EQ(view->ringHints[i]->getOpacity(), 255);
        EXPECT_EQ(view->ringHints[i]->getRunningActionCount(), 0u);
    }
    view->Open_Ring_Hint();
    harness->frames(2);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(view->ringHints[i]->isVisible());
        EXPECT_EQ(view->ringHints[i]->getOpacity(), 255);
    }
    harness->wait(1.5);  // the fade-in had nothing to do; half way out
    EXPECT_NEAR(view->ringHints[3]->getOpacity(), 128, 20);
}

// ---- touches

TEST_F(HandsView, TappingANailOpensTheEditorOnItAndLeavingUneditedOnlyClosesIt) {
    openHandsView();
    // Remembers the sprite itself, so the check after closing can tell that the same object is
    // still on the finger and was not replaced by a captured one.
    Sprite* before = nail(true, 3);
    tapNail(true, 3);
    ASSERT_TRUE(view->isEditorOpen());
    EXPECT_EQ(editor->getPosition(), Vec2(0, 0));
    EXPECT_EQ(LastFinger, 3);
    EXPECT_TRUE(isLeftOrRightHand);
    // The key ends in the hand and the finger: 1 goes with the left hand, 3 with the finger
    // tapped. Opening a nail must not by itself mark it as edited.
    EXPECT_FALSE(storedFlag("NailEditedd_1_3"));
    EXPECT_FALSE(view->handColourButton->isVisible());
    EXPECT_FALSE(view->nailHints[1]->isVisible());
    // Inside the editor the same button pictures the hand to go back to, so for a left nail it
    // shows the left hand, the opposite of the hands view.
    EXPECT_TRUE(shows(view->handSwitchButton, "Left_Hand_Button.png"));
    EXPECT_TRUE(shows(view->applyButton, "Apply_To_All_Button.png"));
    EXPECT_EQ(effectCount("2_1_menu_toggle_click_close.mp3"), 1u);
    EXPECT_EQ(editor->toolMode, MainPlayarea::kClipartMode);

    // Touches on the hand do nothing while the editor is open.
    tapNail(true, 4);
    EXPECT_EQ(LastFinger, 3);

    // With the editor open this button zooms out instead of switching hands; the arrow sound and
    // the absence of the swipe sound tell the two actions apart.
    choose(view->handSwitchButton);
    EXPECT_EQ(effectCount("5_arrow.mp3"), 1u);
    EXPECT_FALSE(view->isEditorOpen());
    EXPECT_EQ(editor->getPosition(), Vec2(97987, 897987));
    EXPECT_EQ(nail(true, 3), before);
    EXPECT_FALSE(storedFlag("NailCreate_1_3"));
    EXPECT_TRUE(view->handColourButton->isVisible());
    EXPECT_TRUE(shows(view->handSwitchButton, "Right_Hand_Button.png"));
    EXPECT_TRUE(shows(view->applyButton, "Apply_To_Both_Button.png"));
    EXPECT_EQ(effectCount("3_swipe_right.mp3"), 0u);

    // A right-hand nail.
    choose(view->handSwitchButton);
    // Now that the editor is closed, the same button does switch hands and plays the swipe sound
    // for the first time.
    EXPECT_EQ(effectCount("3_swipe_right.mp3"), 1u);
    ASSERT_FALSE(isLeftOrRightHand);
    tapNail(false, 2);
    EXPECT_TRUE(view->isEditorOpen());
    EXPECT_EQ(LastFinger, 2);
    EXPECT_FALSE(isLeftOrRightHand);
    EXPECT_TRUE(shows(view->handSwitchButton, "Right_Hand_Button.png"));
}

// Points inside the boxes of both the index and the middle nail, nearer the middle of one of them.
struct BetweenNails {
    const char* name;
    bool left;
    Vec2 at;
    // The finger expected to win, 2 for the index or 3 for the middle.
    int nearest;
    bool readyMade;  // the hand carries a design, so the tap asks about the nail instead of opening it
};

void PrintTo(const BetweenNails& c, std::ostream* os) {
    *os << c.name;
}

class HandsViewBetweenNails : public HandsFixture, public ::testing::WithParamInterface<BetweenNails> {};

// The boxes of neighbouring nails overlap, so one touch can hit two of them. The tap must act on a
// single nail, whether it opens the editor or raises the question.
TEST_P(HandsViewBetweenNails, OneTapOpensOnlyTheNearestNail) {
    const BetweenNails& c = GetParam();
    openHandsView();
    if (!c.left) switchHand();
    if (c.readyMade) {
        // Gives the hand a ready-made design through the menu, as a player would, so the same
        // point must now lead to the question.
        openCategory(6);
        choose(view->readyDesignThumbs[4]);
    }
    // Guards the premise: if the layout moved and the point lay in one box alone, the test would
    // pass without testing the choice between two nails.
    ASSERT_TRUE(game::boxContains(nail(c.left, 2), c.at));
    ASSERT_TRUE(game::boxContains(nail(c.left, 3), c.at));
    const char* loaded = c.left ? "Left 1" : "Right 1";  // the editor's line for each nail it loads
    // Earlier loads may already be in the log, so the count is taken before the tap and compared
    // afterwards: one more means one nail loaded, two more would mean both were opened.
    const size_t loads = harness->logCount(loaded);

    harness->tap(c.at);
    harness->frames(1);  // an editor opened shows in the frame after the tap's
    EXPECT_EQ(effectCount("2_1_menu_toggle_click_close.mp3"), 1u);
    if (c.readyMade) {
        EXPECT_FALSE(view->isEditorOpen());
        EXPECT_EQ(view->dialogKind, 2);
        // The dialog carries the finger number along, so the answer can be applied to the nail
        // that was tapped.
        EXPECT_EQ(view->dialogValue, c.nearest);
        EXPECT_EQ(harness->logCount(loaded), loads);
    } else {
        EXPECT_TRUE(view->isEditorOpen());
        EXPECT_EQ(LastFinger, c.nearest);
        EXPECT_EQ(harness->logCount(loaded), loads + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(HandsView, HandsViewBetweenNails,
                         ::testing::Values(BetweenNails{"LeftReportedTap", true, {590, 830}, 2, false},
                                           BetweenNails{"LeftNearerIndex", true, {596, 829}, 2, false},
                                           BetweenNails{"LeftNearerMiddle", true, {579, 831}, 3, false},
                                           BetweenNails{"RightNearerIndex", false, {206, 818}, 2, false},
                                           BetweenNails{"RightNearerMiddle", false, {225, 826}, 3, false},
                                           BetweenNails{"ReadyMadeNearerIndex", true, {596, 829}, 2, true},
                                           BetweenNails{"ReadyMadeNearerMiddle", true, {579, 831}, 3, true}),
                         [](const ::testing::TestParamInfo<BetweenNails>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(HandsView, ATouchThatBeginsOnAButtonOpensNoNailWhereverItEnds) {
    openHandsView();
    harness->drag(pressPoint(view->handColourButton), pressPoint(nail(true, 3)), 2);
    EXPECT_FALSE(view->isEditorOpen());
    EXPECT_EQ(view->handColourButton->getOpacity(), 254);
    // Lets the colour button's pulse end before the next touch.
    harness->wait(0.25);
    harness->drag(pressPoint(view->handSwitchButton), pressPoint(nail(true, 3)), 2);
    EXPECT_FALSE(view->isEditorOpen());
    EXPECT_FALSE(isLeftOrRightHand);  // it switched hands instead
}

// The button's opacity doubles as its state: 255 means the panel is closed and 254 that it is
// open, a difference too small to see.
TEST_F(HandsView, HandColourButtonTogglesThePanelAndIgnoresTapsDuringItsPulse) {
    openHandsView();
    harness->tap(pressPoint(view->handColourButton));
    EXPECT_EQ(view->handColourButton->getOpacity(), 254);
    EXPECT_TRUE(view->skinColourPanel->isVisible());
    for (int i = 1; i <= 7; ++i) EXPECT_TRUE(view->skinSwatches[i]->isVisible());
    harness->tap(pressPoint(view->handColourButton));  // still pulsing
    EXPECT_EQ(view->handColourButton->getOpacity(), 254);
    harness->wait(0.25);
    harness->tap(pressPoint(view->handColourButton));
    EXPECT_EQ(view->handColourButton->getOpacity(), 255);
    EXPECT_FALSE(view->skinColourPanel->isVisible());
    for (int i = 1; i <= 7; ++i) EXPECT_FALSE(view->skinSwatches[i]->isVisible());
    // Three taps but two sounds: the one made during the pulse was dropped altogether.
    EXPECT_EQ(effectCount("10_tool_select.mp3"), 2u);

    // Any other opacity leaves the panel as it is.
    harness->wait(0.25);
    view->handColourButton->setOpacity(200);
    harness->tap(pressPoint(view->handColourButton));
    EXPECT_EQ(view->handColourButton->getOpacity(), 200);
    EXPECT_FALSE(view->skinColourPanel->isVisible());
}

// The chosen skin number is shared state: 3 selects MainHand_3.png for both hands at once and
// MainFinger_3.png when the editor opens afterwards.
TEST_F(HandsView, ASwatchRecoloursBothHandsAndANailTapClosesThePanelAndOpensTheEditor) {
    openHandsView();
    choose(view->handColourButton);
    harness->tap(pressPoint(view->skinSwatches[3]));
    EXPECT_EQ(Skin_No, 3);
    EXPECT_TRUE(shows(view->leftHandSprite, "MainHand_3.png"));
    EXPECT_TRUE(shows(view->rightHandSprite, "MainHand_3.png"));
    EXPECT_TRUE(view->skinColourPanel->isVisible());

    tapNail(true, 2);
    EXPECT_TRUE(view->isEditorOpen());
    EXPECT_EQ(LastFinger, 2);
    // The nail tap has to reset the button to 255 as well as hide the panel; left at 254, the next
    // press would try to close a panel already closed.
    EXPECT_EQ(view->handColourButton->getOpacity(), 255);
    EXPECT_FALSE(view->skinColourPanel->isVisible());
    EXPECT_FALSE(view->skinSwatches[3]->isVisible());
    EXPECT_TRUE(shows(editor->fingerSprite, "MainFinger_3.png"));
}

TEST_F(HandsView, ARingPlacementIsClaimedSoItsEndIsScannedForNails) {
    openHandsView();
    // Sets by hand what picking ring 4 from the strip would leave behind, so that the touch on a
    // finger counts as placing a ring.
    view->ringStrip->setVisible(true);
    view->selectedRingNumber = 4;
    view->Open_Ring_Hint();
    // One gesture does two things: its start on the ring of finger 3 places the ring, and its end
    // on the nail of finger 3 opens the editor.
    harness->drag(pressPoint(view->leftRingSprites[3]), pressPoint(nail(true, 3)), 2);
    EXPECT_EQ(view->leftRingSprites[3]->getTag(), 4);
    EXPECT_TRUE(shows(view->leftRingSprites[3], "Main_Ring_4.png"));
    EXPECT_EQ(effectCount("2_1_menu_toggle_click_close.mp3"), 2u);  // the ring, then the nail
    for (int i = 1; i <= 5; ++i) {
        EXPECT_FALSE(view->ringHints[i]->isVisible());
        // Besides being hidden, the used hints are moved far off the screen; opening a hand is
        // what puts them back.
        EXPECT_FLOAT_EQ(view->ringHints[i]->getPositionY(), 45645644.0f);
    }
    harness->frames(1);  // the editor shows in the frame after the one that opened it
    EXPECT_TRUE(view->isEditorOpen());
    EXPECT_EQ(LastFinger, 3);
}

TEST_F(HandsView, ANailUnderAReadyMadeDesignAsksFirstInsteadOfOpening) {
    openHandsView();
    view->leftReadyMadeSprite->setVisible(true);
    // Making the overlay visible does not touch the nails. The trip to the right hand and back
    // runs Open_Left_Hand, which hides them.
    view->Open_Right_Hand();
    view->Open_Left_Hand();
    ASSERT_FALSE(nail(true, 4)->isVisible());  // hidden nails are still scanned
    harness->tap(pressPoint(nail(true, 4)));
    EXPECT_FALSE(view->isEditorOpen());
    EXPECT_EQ(view->dialogKind, 2);
    EXPECT_EQ(view->dialogValue, 4);
    EXPECT_EQ(effectCount("2_1_menu_toggle_click_close.mp3"), 1u);
    EXPECT_TRUE(view->nailHints[1]->isVisible());  // the scan stopped before closing the hints
}

// The editor's pictures of its two buttons for a nail of each hand.
struct EditorButtons {
    const char* name;
    bool left;
    // The two pictures are always opposite hands: in the editor the button leads back to this
    // hand, in the hands view it leads to the other.
    const char* handSwitch;       // in the editor
    const char* handsViewSwitch;  // in the hands view, with that hand shown
};

void PrintTo(const EditorButtons& c, std::ostream* os) {
    *os << c.name;
}

class HandsViewApplyInEditor : public HandsFixture, public ::testing::WithParamInterface<EditorButtons> {};

// Asks to apply a nail to all, declines, and checks that both buttons return to their editor
// pictures and still act as editor buttons.
TEST_P(HandsViewApplyInEditor, ANoLeavesTheEditorWithItsOwnPicturesAndButtonsThatStillZoomOut) {
    const EditorButtons& c = GetParam();
    openHandsView();
    if (!c.left) switchHand();
    tapNail(c.left, 2);
    ASSERT_TRUE(view->isEditorOpen());
    ASSERT_TRUE(shows(view->handSwitchButton, c.handSwitch));
    choose(view->applyButton);
    // The same button asks different questions: kind 4 from inside the editor, kind 3 from the
    // hands view.
    EXPECT_EQ(view->dialogKind, 4);
    EXPECT_EQ(view->dialogValue, 4);
    EXPECT_EQ(effectCount("5_arrow.mp3"), 1u);
    EXPECT_TRUE(view->isEditorOpen());
    // Under the question the buttons already show what a yes leads to.
    EXPECT_TRUE(shows(view->applyButton, "Apply_To_Both_Button.png"));
    EXPECT_TRUE(shows(view->handSwitchButton, c.handsViewSwitch));

    answer(false);
    EXPECT_TRUE(view->isEditorOpen());
    EXPECT_TRUE(shows(view->handSwitchButton, c.handSwitch));
    EXPECT_TRUE(shows(view->applyButton, "Apply_To_All_Button.png"));
    choose(view->handSwitchButton);
    EXPECT_FALSE(view->isEditorOpen());
    // Zooming out must not switch hands, even though the same button does that in the hands view.
    EXPECT_EQ(isLeftOrRightHand, c.left);
    EXPECT_TRUE(shows(view->handSwitchButton, c.handsViewSwitch));
    EXPECT_TRUE(shows(view->applyButton, "Apply_To_Both_Button.png"));

    // In the hands view it asks about both hands.
    choose(view->applyButton);
    EXPECT_EQ(view->dialogKind, 3);
    // The three are the apply press in the editor, the zoom out and this apply press; answering no
    // added none.
    EXPECT_EQ(effectCount("5_arrow.mp3"), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    HandsView, HandsViewApplyInEditor,
    ::testing::Values(EditorButtons{"LeftNail", true, "Left_Hand_Button.png", "Right_Hand_Button.png"},
                      EditorButtons{"RightNail", false, "Right_Hand_Button.png", "Left_Hand_Button.png"}),
    [](const ::testing::TestParamInfo<EditorButtons>& p) { return std::string(p.param.name); });

TEST_F(HandsView, BackKeyInTheEditorTakesTheAllNailsQuestionAlongButInTheHandsViewLeavesWithTheDialogUp) {
    openHandsView();
    tapNail(true, 5);
    // Marks the nail as edited. Without it, closing would store nothing and the NailCreate flag
    // checked below would stay unset.
    editor->Nail_Edited();
    choose(view->applyButton);
    ASSERT_TRUE(dialogShown());
    // A single back key has to close both the editor and the question over it; a dialog left up
    // would ask about a nail no longer open.
    harness->keyBack();
    harness->frames(1);  // an edited nail's editor goes in the frame after its pictures
    EXPECT_FALSE(view->isEditorOpen());
    EXPECT_FALSE(dialogShown());
    EXPECT_TRUE(storedFlag("NailCreate_1_5"));
    EXPECT_TRUE(shows(view->applyButton, "Apply_To_Both_Button.png"));

    choose(view->applyButton);
    ASSERT_EQ(view->dialogKind, 3);
    // Here the open question does not hold the back key up: the game goes straight to the title.
    harness->keyBack();
    EXPECT_NE(harness->runningLayer<MainScreen>(), nullptr);
}

TEST_F(HandsView, BackKeyLeavesForTheTitleButInTheEditorOnlyZoomsOut) {
    openHandsView();
    tapNail(true, 1);
    ASSERT_TRUE(view->isEditorOpen());
    editor->Nail_Edited();
    harness->keyBack();
    harness->frames(1);  // an edited nail's editor goes in the frame after its pictures
    EXPECT_EQ(effectCount("tap.mp3"), 1u);
    EXPECT_FALSE(view->isEditorOpen());
    // The first back key stays within the screen, so the running layer must still be the very same
    // view object.
    EXPECT_EQ(harness->runningLayer<FullView>(), view);
    EXPECT_TRUE(storedFlag("NailCreate_1_1"));
    // After an edit the finger no longer shows the bare nail picture, in contrast to the unedited
    // close, which leaves the sprite alone.
    EXPECT_NE(nail(true, 1)->getTexture(), picture("BigNail_1.png"));

    // Counts the requests to stop all effects in the sound engine's journal. The journal may hold
    // earlier ones, so the check compares with the count taken just before leaving.
    const auto stops = [] {
        size_t n = 0;
        for (const auto& r : engine::SoundEngine::getInstance()->getJournal())
            n += r.request == "stop-effects";
        return n;
    };
    const size_t stopsBefore = stops();
    harness->keyBack();
    EXPECT_EQ(harness->runningLayer<FullView>(), nullptr);
    EXPECT_NE(harness->runningLayer<MainScreen>(), nullptr);
    EXPECT_EQ(stops(), stopsBefore + 1);
}

// The parked editor's whole subtree (its idle glitter emitter included) says where it can draw, so no
// frame walks into it.
TEST_F(HandsView, TheParkedEditorIsLeftOutOfTheFrameAsAWhole) {
    playThroughTitle();
    engine::Rect area;
    bool empty = true;
    // A false result means that some node could not state its bounds, in which case the whole
    // subtree could not be skipped.
    ASSERT_TRUE(editor->getSubtreeArea(area, empty)) << "something under the editor may draw anywhere";
    // An empty area would intersect nothing, and the final check would then pass without proving
    // anything.
    ASSERT_FALSE(empty);
    // The area is in the editor's own coordinates; the transform adds the parking offset, so the
    // comparison with the 768 by 1024 screen is made in world coordinates.
    const engine::Rect onScreen = editor->getNodeToWorldTransform().applyToRect(area);
    EXPECT_FALSE(onScreen.intersects(engine::Rect(0, 0, 768, 1024)));
}

}  // namespace
}  // namespace glimmora::test
