/*
 * Drives the nail editor with simulated touches and checks the pixels, sprites, stored flags and
 * design records that result. The tests follow one path: the hands view opens a nail, brushes
 * paint on a canvas while prints and gems become tagged child sprites, and leaving captures the
 * nail into pictures and lists that the hand and a later visit show again. Painting supplies the
 * shared helpers, and the parameterised suites add tables of cases to it. Harness calls run
 * frames, so the order of calls decides which frame a check looks at.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <utility>

#include "HandLayout.h"
#include "HandsFixture.h"
#include "ReplayPlayback.h"
#include "ReplayScript.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Texture.h"

namespace glimmora::test {
namespace {

using engine::Node;
using engine::RefPtr;
using engine::Rgb;
using engine::Rgba;
using engine::Sprite;
using engine::Texture;
using engine::Vec2;

// Editor points and the same places in a nail picture (the nail's 240 x 400 box from its lower left).
Vec2 inPicture(const Vec2& editorPoint) {
    // The nail's box is centred on x 382.54 and starts at y 413, so half its width, 120, comes off
    // the centre. kPainted (382.54, 613) becomes (120, 200), the middle of the picture.
    return {editorPoint.x - (382.54f - 120.0f), editorPoint.y - 413.0f};
}

// The stroke is level and stays inside the nail's box, which spans x 262.54 to 502.54.
constexpr Vec2 kStrokeFrom{300, 613};
constexpr Vec2 kStrokeTo{460, 613};
// On the stroke, in the middle of the nail.
constexpr Vec2 kPainted{382.54f, 613.0f};

// Adds shortcuts to HandsFixture. openEditorOn goes through the hands view and a tap, while
// chooseBrush and addDiamond call the editor's handlers directly, with no touch sent. A failed
// assertion in openEditorOn returns from that helper, not from the test that called it.
class Painting : public HandsFixture {
  protected:
    void openEditorOn(int finger) {
        openHandsView();
        tapNail(true, finger);
        ASSERT_TRUE(view->isEditorOpen());
    }
    void chooseBrush(int mode, int item) {
        // Indexed by mode, which starts at 1; slot 0 is a filler that the conditions below do not
        // reach. A mode outside 1 to 3 chooses nothing.
        engine::ImageMenuItem** items[] = {nullptr, editor->polish1Items, editor->polish2Items,
                                           editor->polish3Items};
        if (mode == 1) editor->touchMethod_NailPolish1Button(items[1][item]);
        if (mode == 2) editor->touchMethod_NailPolish2Button(items[2][item]);
        if (mode == 3) editor->touchMethod_NailPolish3Button(items[3][item]);
    }
    // Null both when no child has the tag and when that child is not a Sprite, since a
    // dynamic_cast of null gives null.
    Sprite* clipart(int tag) const { return dynamic_cast<Sprite*>(editor->getChildByTag(tag)); }
    // Adds a diamond and waits until the clipart column has slid in.
    Sprite* addDiamond(int n) {
        // The new gem takes the tag nextClipartTag held and the counter moves on, so the gem is
        // found one below it. The first gem on a nail gets 2000, the second 2001.
        editor->touchMethod_Diamond1Button(editor->diamondItems[n]);
        harness->wait(0.55);
        return clipart(editor->nextClipartTag - 1);
    }
    // Reads the canvas as it is at the moment of the call; tests keep one Picture and compare it
    // with a later read to show that nothing was painted in between.
    Picture canvas() const { return readCanvas(editor->paintCanvas); }
};

// ---- end to end

TEST_F(Painting, ANailPaintedThroughTouchesShowsOnTheHandAndComesBackWhenOpenedAgain) {
    playThroughTitle();
    // Kept for its address alone: after the close it is compared with the sprite then shown and is
    // not dereferenced.
    Sprite* bare = nail(true, 3);
    tapNail(true, 3);
    ASSERT_TRUE(view->isEditorOpen());
    openTool(1);
    press(editor->polish1Items[4]);
    harness->drag(kStrokeFrom, kStrokeTo, 8);
    harness->drag({270, 805}, {292, 792}, 4);  // inside the nail's box, outside its outline
    // On screen the mask hides the paint outside the outline.
    harness->frames(1);
    EXPECT_TRUE(near(harness->pixelAt(kPainted), kBrush4, 30));
    // The canvas itself still holds this paint, as the mask works on what is shown. The captured
    // pictures below must lose it.
    EXPECT_GT(canvas().at(280, 800).a, 200);

    choose(view->handSwitchButton);
    EXPECT_FALSE(view->isEditorOpen());
    // The key ends in hand and finger: 1 is the left hand, as in record(1, 3), and 3 is the nail
    // tapped.
    EXPECT_TRUE(storedFlag("NailEditedd_1_3"));
    EXPECT_TRUE(storedFlag("NailCreate_1_3"));

    // The hand shows the design picture, upright, where the bare nail was.
    Sprite* painted = nail(true, 3);
    ASSERT_NE(painted, bare);
    ASSERT_NE(editor->designPicture(true, 3), nullptr);
    EXPECT_EQ(painted->getTexture(), editor->designPicture(true, 3));
    EXPECT_TRUE(painted->isFlippedY());
    // Fingers count from 1 but the placement table from 0, so finger 3 is row 2.
    const layout::FingerPlacement& row = layout::kLeftFingers[2];
    EXPECT_EQ(painted->getPosition(), Vec2(static_cast<float>(row.nail.x), static_cast<float>(row.nail.y)));
    EXPECT_FLOAT_EQ(painted->getRotation(), static_cast<float>(row.nailRotation));
    EXPECT_FLOAT_EQ(painted->getScale(), static_cast<float>(row.nailScale));
    EXPECT_EQ(painted->getAnchorPoint(), Vec2(0.5f, 0.0f));
    EXPECT_TRUE(painted->isVisible());
    // The gems picture is the shine sprite's child with tag 1. It is there even though no gem was
    // added to this nail.
    Node* gems = view->leftShineSprites[3]->getChildByTag(1);
    ASSERT_NE(gems, nullptr);
    EXPECT_TRUE(dynamic_cast<Sprite*>(gems)->isFlippedY());
    harness->frames(1);
    // inPicture gives the point in the sprite's own units, and nodeToWorld applies the sprite's
    // position, rotation and scale to find the screen pixel.
    EXPECT_TRUE(near(harness->pixelAt(painted->nodeToWorld(inPicture(kPainted))), kBrush4, 30));

    // Neither picture holds the paint outside the outline; both hold it inside.
    for (Texture* t : {editor->designPicture(true, 3).get(), editor->colourPicture(true, 3).get()}) {
        ASSERT_NE(t, nullptr);
        const Picture p = readTexture(t);
        EXPECT_EQ(p.width, 240);
        EXPECT_EQ(p.height, 400);
        EXPECT_TRUE(near(p.at(inPicture(kPainted).x, inPicture(kPainted).y), kBrush4, 20));
        // (280, 800) becomes (17.46, 387): inside the 240 by 400 picture but outside the outline,
        // so alpha 0 means that the capture applied the mask.
        EXPECT_EQ(p.at(inPicture({280, 800}).x, inPicture({280, 800}).y).a, 0);
        EXPECT_TRUE(near(p.at(120, 100), {254, 206, 215, 255}, 6));  // the bare nail where unpainted
    }

    // Opening it again gives back the paint where it was: on the canvas, over the picture the nail had
    // when first opened, so that its strokes can still be undone.
    harness->wait(0.3);
    tapNail(true, 3);
    ASSERT_TRUE(view->isEditorOpen());
    // The plain nail lies under the canvas here. With the captured picture under the restored
    // strokes, the paint would be laid twice.
    EXPECT_EQ(editor->nailSprite->getTexture(), picture("BigNail_1.png"));
    EXPECT_GT(canvas().countAlphaAbove(0), 0u);
    harness->frames(1);
    EXPECT_TRUE(near(harness->pixelAt(kPainted), kBrush4, 30));

    // A nail without steps shows its colour picture, upright, on a clear canvas.
    choose(view->handSwitchButton);
    // With its steps gone the nail has no strokes to put back on the canvas, so the editor falls
    // back on the captured colour picture.
    editor->clearHistories(1);
    harness->wait(0.3);
    tapNail(true, 3);
    ASSERT_TRUE(view->isEditorOpen());
    EXPECT_EQ(editor->nailSprite->getTexture(), editor->colourPicture(true, 3));
    EXPECT_TRUE(editor->nailSprite->isFlippedY());
    // With an empty canvas, the colour found at kPainted below can come from nailSprite alone.
    EXPECT_EQ(canvas().countAlphaAbove(0), 0u);
    harness->frames(1);
    EXPECT_TRUE(near(harness->pixelAt(kPainted), kBrush4, 30));
}

// ---- brushes

struct SpacingCase {
    // Index into brushSizeItems. A larger brush spaces its dabs wider, so its last dab falls
    // farther short of the previous point.
    int sizeItem;
    float lastDabFromCurrent;  // along the 98-unit move, from the current point back to the previous
};

// Painting takes no parameter of its own, so WithParamInterface is mixed in to let GetParam supply
// the case.
class SimpleBrushSpacing : public Painting, public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(SimpleBrushSpacing, DabsATenthOfTheBrushWidthApartFromTheCurrentPointBackwards) {
    const SpacingCase c = GetParam();
    openEditorOn(3);
    chooseBrush(1, 4);
    editor->touchMethod_PaintButtonMenu(editor->brushSizeItems[c.sizeItem]);
    const Vec2 previous{300, 600};
    const Vec2 current{398, 600};
    harness->down(previous);
    // One jump of 98 units has to be filled with dabs, laid from the finger back. lastDabPoint
    // therefore ends near the start: 398 - 95 = 303 for size item 6, 302 for item 3, and 300, the
    // start itself, for item 1.
    harness->move(current);
    EXPECT_NEAR(editor->lastDabPoint.x, current.x - c.lastDabFromCurrent, 0.01f);
    EXPECT_NEAR(editor->lastDabPoint.y, 600.0f, 0.01f);
    EXPECT_TRUE(storedFlag("NailEditedd_1_3"));
    const Picture painted = canvas();
    EXPECT_GT(painted.at(current.x, 600).a, 200);
    // Paint halfway along shows that the gap between two touch positions is filled, not just its
    // ends.
    EXPECT_GT(painted.at(350, 600).a, 200);
    EXPECT_EQ(painted.at(current.x + 30, 600).a, 0);  // beyond the largest dab
    harness->up(current);

    // The last dab point is kept: a new stroke that stays within the spacing of it draws nothing.
    const Vec2 last = editor->lastDabPoint;
    // Distance is measured from the last dab. At brush scale 0.32 the spacing is 4.8 * 0.32 =
    // 1.536, so the finger lands 0.46 above that dab and moves to 0.92 above it, both too near for
    // a new one.
    const float spacing = 48.0f / 10 * editor->brushScale;
    harness->down(last + Vec2(0, spacing * 0.3f));
    harness->move(last + Vec2(0, spacing * 0.6f));
    harness->up(last + Vec2(0, spacing * 0.6f));
    EXPECT_EQ(editor->lastDabPoint, last);
    EXPECT_EQ(canvas().pixels, painted.pixels);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SimpleBrushSpacing,
                         ::testing::Values(SpacingCase{6, 95}, SpacingCase{3, 96}, SpacingCase{1, 98}));

// Each move of a stroke marks the nail edited; only the first one changes what is stored.
// Closing a nail makes its captures in one frame; their storage was made in the frames it was edited.
TEST_F(Painting, AnEditedNailsCloseMakesNoRenderTextureAfresh) {
    openEditorOn(2);
    openTool(1);
    press(editor->polish1Items[4]);
    harness->drag(kStrokeFrom, kStrokeTo, 8);
    // Counted after the stroke and before the close: storage made while editing is left out, and a
    // render target made afresh by the captures would raise the number.
    const size_t before = Texture::getFreshRenderTargetCount();
    choose(view->handSwitchButton);
    ASSERT_FALSE(view->isEditorOpen());
    // Shows that the close did make its captures; without that an unchanged count would prove
    // nothing.
    ASSERT_NE(editor->designPicture(true, 2), nullptr);
    EXPECT_EQ(Texture::getFreshRenderTargetCount(), before);
}

// A nail's editor is built in the frame of the tap and shows in the next, so that no frame both builds it
// and draws it whole; a finger that leaves another nail in between opens nothing more.
TEST_F(Painting, OpeningANailBuildsTheEditorInTheTapsFrameAndShowsItInTheNext) {
    openHandsView();
    auto* renderer = engine::Director::getInstance()->getRenderer();
    const Vec2 second = pressPoint(nail(true, 2));
    const Vec2 fourth = pressPoint(nail(true, 4));
    harness->down(second);
    // Finger 2 lands on nail 4 before the first finger lifts from nail 2, so both taps are under
    // way when the first one opens the editor.
    harness->down(fourth, 2);
    harness->up(second);
    EXPECT_FALSE(view->isEditorOpen()) << "shown already";
    EXPECT_EQ(LastFinger, 2) << "built for the second nail";
    EXPECT_TRUE(renderer->lastFrameWasPartial()) << "the tap's frame drew only what changed";
    // This release is the frame after the tap. It lets the editor appear and also completes a tap
    // on nail 4, which must be ignored: LastFinger stays 2.
    harness->up(fourth, 2);
    EXPECT_TRUE(view->isEditorOpen());
    EXPECT_FALSE(renderer->lastFrameWasPartial()) << "the editor is drawn whole in the frame after";
    EXPECT_EQ(LastFinger, 2) << "the other finger opened its nail as well";
}

// An edited nail's pictures are made in the frame of the press and the editor goes in the next, so that
// no frame both makes them and draws the hands view whole; in between the editor takes no edit.
TEST_F(Painting, ClosingAnEditedNailMakesItsPicturesInOneFrameAndShowsTheHandInTheNext) {
    openEditorOn(2);
    openTool(1);
    press(editor->polish1Items[4]);
    harness->drag(kStrokeFrom, kStrokeTo, 8);
    harness->frames(2);
    const Picture painted = canvas();
    // Down without up: the press alone makes the pictures, and the checks below look at this
    // call's frame. The undo key then falls in the next frame, with the button still held.
    harness->down(pressPoint(view->handSwitchButton));
    ASSERT_NE(editor->designPicture(true, 2), nullptr) << "the pictures are made";
    EXPECT_TRUE(view->isEditorOpen()) << "and the editor still shows";
    auto* renderer = engine::Director::getInstance()->getRenderer();
    EXPECT_TRUE(renderer->lastFrameWasPartial()) << "the frame that made them drew only what changed";
    // The undo key in the next frame, which the editor leaves in, takes nothing back from the pictures.
    harness->key(engine::kKeyUndo);
    EXPECT_FALSE(view->isEditorOpen());
    EXPECT_FALSE(renderer->lastFrameWasPartial()) << "the hands view is drawn whole in the frame after";
    harness->up(pressPoint(view->handSwitchButton));
    EXPECT_TRUE(canvas().pixels == painted.pixels) << "the stroke was taken back";
}

TEST_F(Painting, ABrushStrokeCommitsOnceWhenItFirstEditsTheNailAndNotOnItsMoveFrames) {
    openEditorOn(3);
    openTool(1);
    choose(editor->polish1Items[4]);
    EXPECT_FALSE(storedFlag("NailEditedd_1_3"));
    const std::string file = (std::filesystem::path(harness->writableDir()) / "settings.sqlite").string();
    auto* store = engine::SettingsStore::getInstance();
    // Counting starts after the editor was opened and the colour chosen, so commits made by those
    // steps stay out.
    unsigned long long seen = store->getCommitCount();
    // Gives the commits since the last call and moves the mark. With seen at 7 and the counter at
    // 8, exchange returns 7 and stores 8: the result is 1, and a call straight after gives 0. The
    // order in which the two operands are evaluated does not matter, as nothing commits between
    // the two reads.
    const auto commitsSince = [&] {
        return store->getCommitCount() - std::exchange(seen, store->getCommitCount());
    };

    harness->down({330, 500});
    EXPECT_EQ(commitsSince(), 0u) << "a finger put down paints nothing";
    harness->move({336, 508});
    EXPECT_EQ(commitsSince(), 1u) << "the first move edits the nail, and that is stored";
    unsigned long long movingCommits = 0;
    for (int i = 1; i <= 40; ++i) {
        // Steps of (3, 4) from (336, 508); the fortieth ends at (336 + 120, 508 + 160) = (456,
        // 668), where the finger lifts.
        harness->move({336.0f + 3.0f * static_cast<float>(i), 508.0f + 4.0f * static_cast<float>(i)});
        movingCommits += commitsSince();
    }
    EXPECT_EQ(movingCommits, 0u);
    harness->up({456, 668});
    EXPECT_EQ(commitsSince(), 0u);
    // This point is on the path: 64 units right of (336, 508) the line has risen 64 * 4 / 3, about
    // 85, to y 593.
    EXPECT_GT(canvas().at(400, 593).a, 200) << "the moves painted";
    EXPECT_TRUE(storedFlag("NailEditedd_1_3"));

    // The change is in the file when the game stops, and the next launch resets it as it always did.
    harness->shutdown();
    // Read from the file after the shutdown, so the value cannot come from a store still in
    // memory. The store pointer was fetched before the shutdown and is not used after it.
    EXPECT_EQ(enginetest::storedInFile(file, "NailEditedd_1_3"), "1");
    ASSERT_TRUE(harness->launch());
    EXPECT_FALSE(storedFlag("NailEditedd_1_3"));
}

TEST_F(Painting, OpacityBrushDabsAreFaintAndThreeTimesTheBrushScale) {
    openEditorOn(3);
    chooseBrush(2, 4);
    EXPECT_EQ(editor->toolMode, MainPlayarea::kOpacityBrush);
    // A 5-unit move: only the first dab clears the spacing of a fifth of the 48-unit picture.
    harness->down({300, 600});
    harness->move({305, 600});
    harness->up({305, 600});
    // Dabs are laid from the finger back, so the single dab sits where the move ended, not where
    // it began.
    EXPECT_EQ(editor->lastDabPoint, Vec2(305, 600));
    const Picture p = canvas();
    // About 22 of 255: the low alpha tells this brush from the simple one, whose stroke is checked
    // to be above 200.
    EXPECT_NEAR(p.at(305, 600).a, 22, 4);
    EXPECT_GT(p.at(305, 600).r, 200);
    EXPECT_NEAR(p.at(345, 600).a, 20, 8);  // 40 units out: inside a dab of scale 3 only
    EXPECT_EQ(p.at(385, 600).a, 0);

    // Half the brush scale: half the reach.
    editor->touchMethod_PaintButtonMenu(editor->brushSizeItems[1]);  // 0.32
    // The dab's scale is now 3 * 0.32 = 0.96, so the 48-unit picture is about 46 wide and its
    // corners lie within 33 units of the middle. A point 40 units out, faintly painted before,
    // stays clear.
    harness->down({400, 700});
    harness->move({402, 700});
    harness->up({402, 700});
    const Picture q = canvas();
    EXPECT_GT(q.at(402, 700).a, 10);
    EXPECT_EQ(q.at(402 + 40, 700).a, 0);
}

TEST_F(Painting, GlitterDabsAreShiftedByWholeUnitsUpToFourAndTheSparklesFollowTheFinger) {
    openEditorOn(3);
    chooseBrush(3, 5);
    std::set<std::pair<float, float>> offsets;
    for (int k = 0; k < 6; ++k) {
        // Two rows of three places. The integer division picks the row: k = 4 gives (290 + 40, 500
        // + 120) = (330, 620).
        const Vec2 at(290.0f + 40.0f * static_cast<float>(k % 3),
                      500.0f + 120.0f * static_cast<float>(k / 3));
        // The finger lands 3 units to the left and then moves onto the point, since putting it
        // down paints nothing; the dab comes with the move.
        harness->down(at - Vec2(3, 0));
        harness->move(at);
        // The sparkles sit exactly at the finger; the shift applies to the dab alone.
        EXPECT_EQ(editor->glitterParticles->getPosition(), at);
        const Vec2 d = editor->lastDabPoint - at;
        // Comparing with floor tests for a whole number. It can be exact because the finger's
        // coordinates are small whole numbers, which a float holds without rounding.
        EXPECT_TRUE(d.x >= 0 && d.x <= 4 && d.x == std::floor(d.x)) << d.x;
        EXPECT_TRUE(d.y >= 0 && d.y <= 4 && d.y == std::floor(d.y)) << d.y;
        offsets.insert({d.x, d.y});
        harness->up(at);
        // Lifting the finger sends the sparkles to a point far outside the screen.
        EXPECT_EQ(editor->glitterParticles->getPosition(), Vec2(809890, 9889));
        // Put together from x and then y: for the finger at (330, 620) the log must contain
        // Vec2(330.00,620.00).
        EXPECT_TRUE(harness->logContains(game::numbered("Vec2(%d.00,", static_cast<int>(at.x)) +
                                         game::numbered("%d.00)", static_cast<int>(at.y))));
    }
    // A fixed shift would enter the same pair six times and leave one entry, so a larger set shows
    // that the shift varies.
    EXPECT_GT(offsets.size(), 1u);
    EXPECT_GT(canvas().countAlphaAbove(0), 0u);
}

struct TapCase {
    int mode;
    float reach;  // from the dab's middle to its farthest corner: the 48-unit picture, scaled, turned
    float shift;  // the most a glitter dab lies off the finger, each way
};

class StillFinger : public Painting, public ::testing::WithParamInterface<TapCase> {};

TEST_P(StillFinger, ATapOnTheNailPaintsOneDabAndAMoveOnTheSpotNothingMore) {
    const TapCase c = GetParam();
    openEditorOn(2);
    chooseBrush(c.mode, 3);
    harness->tap({600, 300});  // off the nail
    EXPECT_EQ(canvas().countAlphaAbove(0), 0u);
    EXPECT_FALSE(storedFlag("NailEditedd_1_2"));

    harness->tap(kInsideNail);
    const Picture once = canvas();
    EXPECT_GT(once.countAlphaAbove(0), 0u);
    EXPECT_TRUE(storedFlag("NailEditedd_1_2"));
    // The difference between dab and finger is the shift: zero for modes 1 and 2, and for glitter
    // up to 4 units right and up.
    const Vec2 dab = editor->lastDabPoint - kInsideNail;
    EXPECT_TRUE(dab.x >= 0 && dab.x <= c.shift && dab.y >= 0 && dab.y <= c.shift) << dab.x << ", " << dab.y;
    // One dab: nothing painted farther from it than its own corners.
    float farthest = 0;
    for (int y = 0; y < once.height; ++y) {
        for (int x = 0; x < once.width; ++x) {
            if (once.at(static_cast<float>(x), static_cast<float>(y)).a == 0) continue;
            // Measured from the dab, not the finger, so the glitter shift does not use up the
            // allowed reach. Pixel indices serve directly as editor coordinates.
            farthest = std::max(
                farthest, Vec2(static_cast<float>(x), static_cast<float>(y)).distance(editor->lastDabPoint));
        }
    }
    EXPECT_LE(farthest, c.reach);

    // Touches the same point again, this time with a move, so it is no plain tap. The last dab
    // point outlives the first touch and is still close by, which keeps a further dab from being
    // laid.
    harness->down(kInsideNail);
    harness->move(kInsideNail);
    harness->up(kInsideNail);
    EXPECT_EQ(canvas().pixels, once.pixels);
}

// Half the diagonal of a 48-unit square is 33.9, just under 35; three times that is 101.8, just
// under 103. Glitter has the reach of mode 1 but may lie up to 4 units off the finger each way.
INSTANTIATE_TEST_SUITE_P(Brushes, StillFinger,
                         ::testing::Values(TapCase{1, 35, 0}, TapCase{2, 103, 0}, TapCase{3, 35, 4}));

// ---- the parked editor

class ParkedEditor : public Painting, public ::testing::WithParamInterface<int> {};

// The chosen polish stays in force when the nail is closed without an edit. The swipe and the
// shape change then check that the editor, which still exists behind the hands view, takes no
// part.
TEST_P(ParkedEditor, TakesNoTouchSoASwipeOverTheHandsViewChangesNothingAndANewShapeAsksNothing) {
    const int polish = GetParam();
    openHandsView();
    openNail(3);
    openTool(polish);
    engine::ImageMenuItem** items[] = {nullptr, editor->polish1Items, editor->polish2Items,
                                       editor->polish3Items};
    choose(items[polish][4]);
    closeNail();
    ASSERT_FALSE(storedFlag("NailEditedd_1_3"));

    // The line passes through the box of the editor's nail, from about (432, 413) to (502, 441),
    // where an editor still taking touches would paint.
    harness->drag({150, 300}, {650, 500}, 12);
    EXPECT_FALSE(storedFlag("NailEditedd_1_3"));
    EXPECT_FALSE(isAnyLeftNailEdited);
    openCategory(2);
    choose(view->nailShapeThumbs[4]);
    // No dialog comes up and the shape changes at once: Left_Nail_No takes the number of the
    // chosen thumb.
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(Left_Nail_No, 4);
}

INSTANTIATE_TEST_SUITE_P(Polishes, ParkedEditor, ::testing::Values(1, 2, 3));

TEST_F(Painting, AClipartButtonHeldWhileAnotherFingerLeavesTheNailChangesNothingMore) {
    openHandsView();
    openNail(3);
    // The qualified name is needed because Painting declares its own addDiamond, which hides the
    // fixture's.
    HandsFixture::addDiamond(1);
    harness->wait(0.3);
    Sprite* gem = clipart(2000);
    const Vec2 grow = pressPoint(editor->clipartButtons[2]);
    harness->down(grow, 1);
    harness->frames(5);
    // At 0.05 a frame, five frames bring the scale to about 1.25. This shows that the hold works
    // before the other finger leaves the nail.
    ASSERT_GT(gem->getScale(), 1.1f);
    harness->tap(pressPoint(view->handSwitchButton), 2);
    ASSERT_FALSE(view->isEditorOpen());
    const float left = gem->getScale();
    // The scale captured at the close equals the one the gem has now, so it did not grow after the
    // capture.
    EXPECT_EQ(editor->record(1, 3).clipartScales, std::vector<float>{left});
    harness->frames(10);
    EXPECT_FLOAT_EQ(gem->getScale(), left);
    harness->up(grow, 1);
}

// ---- prints

TEST_F(Painting, APrintGoesWhereTheShineIsTappedTintedAndRecordedAndNowhereElse) {
    openEditorOn(3);
    // The same handler takes shapes and colours. A shape is enough to make the print tool ready;
    // the colour keeps its starting value until one is chosen.
    editor->touchMethod_PrintButton(editor->printShapeItems[5]);
    ASSERT_EQ(editor->toolMode, MainPlayarea::kPrintTool);
    ASSERT_EQ(editor->selectedItem, 0);  // no colour chosen yet: black
    harness->tap({382, 600});
    auto* print = dynamic_cast<Sprite*>(editor->getChildByTag(300));
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(shows(print, "Main_Print_5.png"));
    EXPECT_EQ(print->getPosition(), Vec2(382, 600));
    EXPECT_EQ(print->getColor(), (Rgb{0, 0, 0}));
    EXPECT_EQ(print->getLocalZOrder(), 3);
    // The picture's name is also stored, under a key made of Stamp and the print's tag.
    EXPECT_EQ(engine::SettingsStore::getInstance()->getString("Stamp300", ""), "Main_Print_5.png");
    EXPECT_TRUE(storedFlag("NailEditedd_1_3"));
    EXPECT_TRUE(harness->logContains("SelectedColor 0"));
    EXPECT_EQ(editor->nextPrintTag, 301);

    // Outside the shine's box: nothing.
    harness->tap({240, 600});
    // Above the nail's box, which ends at y 813; the tap before it was left of the box, which
    // starts at x 262.54.
    harness->tap({382, 830});
    EXPECT_EQ(editor->nextPrintTag, 301);

    // Changes the colour alone. The shape chosen earlier is still in force, so the next tap prints
    // without choosing one again.
    editor->touchMethod_PrintButton(editor->printColourItems[2]);
    harness->tap({420, 500});
    ASSERT_NE(editor->getChildByTag(301), nullptr);
    EXPECT_EQ(editor->getChildByTag(301)->getColor(), (Rgb{228, 2, 112}));
}

TEST_F(Painting, TheEraserHidesOnlyTheTopOfOverlappingPrints) {
    openEditorOn(3);
    editor->touchMethod_PrintButton(editor->printShapeItems[7]);
    harness->tap({380, 600});
    harness->tap({400, 600});
    // Item 1 of the shape menu gives printShape 0, which makes a tap erase instead of print.
    editor->touchMethod_PrintButton(editor->printShapeItems[1]);
    ASSERT_EQ(editor->printShape, 0);
    // Placing the prints has already set the flag; clearing it lets the check below show that
    // erasing sets it too.
    engine::SettingsStore::getInstance()->setBool("NailEditedd_1_3", false);
    // The tap is 10 units from both centres, so it hits both prints and the higher one, tag 301,
    // must win.
    harness->tap({390, 600});
    EXPECT_FALSE(editor->getChildByTag(301)->isVisible());
    EXPECT_EQ(editor->getChildByTag(301)->getPosition(), Vec2(89897, 78978));
    EXPECT_TRUE(editor->getChildByTag(300)->isVisible());
    EXPECT_TRUE(storedFlag("NailEditedd_1_3"));
    harness->tap({390, 600});
    EXPECT_FALSE(editor->getChildByTag(300)->isVisible());
    EXPECT_EQ(editor->nextPrintTag, 302);  // erased prints stay children until the reset
}

TEST_F(Painting, ATouchOnOverlappingClipartsTakesTheTopOne) {
    openEditorOn(3);
    Sprite* first = addDiamond(1);
    Sprite* second = addDiamond(2);
    first->setPosition(380, 600);
    second->setPosition(400, 600);
    // Adding a gem selects it, so the selection is cleared: the tag checked below then has to come
    // from the touch.
    editor->selectedClipartTag = 0;
    harness->down({390, 600});
    EXPECT_EQ(editor->draggedClipartTag(0), 2001);
    EXPECT_EQ(editor->selectedClipartTag, 2001);
    EXPECT_EQ(editor->clipartPreview->getTexture(), second->getTexture());
    harness->move({390, 640});
    // The gem's centre goes to the finger. It lay at (400, 600) and was taken at (390, 600); had
    // that distance been kept, it would now be at (400, 640).
    EXPECT_EQ(second->getPosition(), Vec2(390, 640));
    EXPECT_EQ(first->getPosition(), Vec2(380, 600));
    harness->up({390, 640});
}

// ---- cliparts

TEST_F(Painting, ADraggedClipartRidesAboveTheOthersUntilTheFingerLifts) {
    openEditorOn(3);
    Sprite* first = addDiamond(1);
    Sprite* second = addDiamond(2);
    first->setPosition(330, 520);
    second->setPosition(440, 700);
    editor->selectedClipartTag = 0;
    harness->down({330, 520});
    EXPECT_EQ(editor->draggedClipartTag(0), 2000);
    EXPECT_EQ(editor->selectedClipartTag, 2000);
    EXPECT_EQ(editor->clipartPreview->getTexture(), first->getTexture());
    harness->move({360, 560});
    EXPECT_EQ(first->getPosition(), Vec2(360, 560));
    // Order 6 puts the dragged gem above the resting ones at 5. The lift has to restore 5, or the
    // gem would stay on top after its drag.
    EXPECT_EQ(first->getLocalZOrder(), 6);
    EXPECT_EQ(second->getLocalZOrder(), 5);
    harness->move({400, 600});
    EXPECT_EQ(first->getPosition(), Vec2(400, 600));
    harness->up({400, 600});
    EXPECT_EQ(first->getLocalZOrder(), 5);
    // The drag ends with the touch, and 0 means no gem is held, but the selection outlives it so
    // that the clipart buttons still have a gem to act on.
    EXPECT_EQ(editor->draggedClipartTag(0), 0);
    EXPECT_EQ(editor->selectedClipartTag, 2000);
}

// ---- two fingers

// Where a second finger comes down while the first drags a gem.
struct SecondFingerCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and made of
    // letters, digits or underscores.
    const char* name;
    Vec2 down;
};

class SecondFinger : public Painting, public ::testing::WithParamInterface<SecondFingerCase> {};

TEST_P(SecondFinger, NeitherTakesNorDropsTheGemTheFirstFingerHolds) {
    const SecondFingerCase c = GetParam();
    openEditorOn(3);
    Sprite* gem = addDiamond(1);
    gem->setPosition(330, 520);
    harness->down({330, 520}, 1);
    harness->move({350, 540}, 1);
    ASSERT_EQ(gem->getPosition(), Vec2(350, 540));

    // In the onTheSameGem case this is (350, 540), where the first finger has just moved the gem,
    // so the touch really falls on it.
    harness->down(c.down, 2);
    harness->move(c.down + Vec2(30, 40), 2);
    EXPECT_EQ(gem->getPosition(), Vec2(350, 540));
    harness->up(c.down + Vec2(30, 40), 2);
    // Still 6, because the second finger's lift must not end the first finger's drag.
    EXPECT_EQ(gem->getLocalZOrder(), 6);
    harness->move({370, 560}, 1);
    EXPECT_EQ(gem->getPosition(), Vec2(370, 560));
    harness->up({370, 560}, 1);
    EXPECT_EQ(gem->getLocalZOrder(), 5);
}

INSTANTIATE_TEST_SUITE_P(Fingers, SecondFinger,
                         ::testing::Values(SecondFingerCase{"onBareNail", {440, 700}},
                                           SecondFingerCase{"onTheSameGem", {350, 540}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Painting, AReplayedSecondFingerIsATouchOfItsOwn) {
    openEditorOn(3);
    Sprite* gem = addDiamond(1);
    gem->setPosition(330, 520);
    // Commands without a touch number act on the default finger; the 2 before the coordinates
    // names another one. The word and joins a command to the frame of the one before it. The
    // script ends with the default finger still down, so the gem is still raised afterwards.
    const ReplayParseResult script = parseReplayScript(
        "down 330 520\n"
        "move 350 540\n"
        "and down 2 440 700   # in the same frame\n"
        "move 2 470 740\n"
        "and move 360 550\n"
        "up 2 470 740\n"
        "drag 2 440 700 460 720 3\n"
        "move 370 560\n");
    ASSERT_FALSE(script.error) << *script.error;
    // playReplay returns how many commands it played, so equality means that the script ran to its
    // end.
    EXPECT_EQ(playReplay(*harness, script.commands), script.commands.size());
    EXPECT_EQ(gem->getPosition(), Vec2(370, 560));
    EXPECT_EQ(gem->getLocalZOrder(), 6);
    EXPECT_EQ(editor->draggedClipartTag(0), 2000);
    // A second script lifts the finger the first one left down, so touch state has to last between
    // two playReplay calls.
    playReplay(*harness, parseReplayScript("up 370 560\n").commands);
    EXPECT_EQ(gem->getLocalZOrder(), 5);
}

TEST_F(Painting, AHeldClipartButtonKeepsWorkingWhileAnotherFingerTaps) {
    openEditorOn(3);
    Sprite* gem = addDiamond(1);
    const Vec2 grow = pressPoint(editor->clipartButtons[2]);
    harness->down(grow, 1);
    harness->frames(3);
    harness->tap({440, 700}, 2);
    // Read after the tap, because the gem also grows during the tap's own frames. From here five
    // frames add 5 * 0.05 = 0.25.
    const float scale = gem->getScale();
    harness->frames(5);
    EXPECT_NEAR(gem->getScale(), scale + 5 * 0.05f, 1e-4f);
    harness->up(grow, 1);
    const float held = gem->getScale();
    harness->frames(5);
    EXPECT_FLOAT_EQ(gem->getScale(), held);
}

TEST_F(Painting, AGemHeldWhileAnotherFingerOpensPolishFollowsItsFingerAndGoesBackAmongTheOthers) {
    openEditorOn(3);
    Sprite* gem = addDiamond(1);
    gem->setPosition(330, 520);
    harness->down({330, 520}, 1);
    harness->move({360, 560}, 1);
    ASSERT_EQ(gem->getLocalZOrder(), 6);
    // Opening the polish category leaves no tool chosen, so the first finger's drag must not
    // depend on toolMode: it has to keep following and still put the gem back at order 5.
    harness->tap(pressPoint(editor->mainButtons[1]), 2);
    ASSERT_EQ(editor->openCategory, 1001);
    ASSERT_EQ(editor->toolMode, MainPlayarea::kNoTool);
    harness->move({380, 580}, 1);
    EXPECT_EQ(gem->getPosition(), Vec2(380, 580));
    harness->up({380, 580}, 1);
    EXPECT_EQ(gem->getLocalZOrder(), 5);
}

// One button held down: the scale the gem starts from, the scale it must end at, and its turn per
// frame. Starting scales near a limit show that scaling stops there.
struct HoldCase {
    int button;
    float startScale;
    float endScale;
    float degreesPerFrame;
};

class HeldClipartButton : public Painting, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(HeldClipartButton, WorksOncePerFrameWithinItsBoundsUntilTheFingerLifts) {
    const HoldCase c = GetParam();
    openEditorOn(3);
    Sprite* gem = addDiamond(1);
    gem->setScale(c.startScale);
    const Vec2 button = pressPoint(editor->clipartButtons[c.button]);
    harness->down(button);
    EXPECT_EQ(effectCount("10_tool_select.mp3"), 2u);  // the diamond, the button
    // Two frames pass first, so that the turn is measured from a hold already under way. At -2
    // degrees a frame, the next ten give -20.
    harness->frames(2);
    const float turned = gem->getRotation();
    harness->frames(10);
    EXPECT_FLOAT_EQ(gem->getRotation(), turned + 10 * c.degreesPerFrame);
    EXPECT_NEAR(gem->getScale(), c.endScale, 1e-5f);
    harness->up(button);
    const float rotation = gem->getRotation();
    harness->frames(5);
    EXPECT_FLOAT_EQ(gem->getRotation(), rotation);
    EXPECT_NEAR(gem->getScale(), c.endScale, 1e-5f);
}

// One step of 0.05 takes 3.98 to 4.03 and 0.32 to 0.27, and the remaining frames must change
// nothing: a last step may overshoot the limit, but no second one follows. Button 3 neither scales
// nor turns the gem.
INSTANTIATE_TEST_SUITE_P(Buttons, HeldClipartButton,
                         ::testing::Values(HoldCase{2, 3.98f, 4.03f, 0}, HoldCase{4, 0.32f, 0.27f, 0},
                                           HoldCase{1, 1.0f, 1.0f, -2}, HoldCase{5, 1.0f, 1.0f, 2},
                                           HoldCase{3, 1.0f, 1.0f, 0}));

struct EditCase {
    const char* name;
    int button;
    int frames;  // held this long
    bool edits;
};

class ClipartButtonEdit : public Painting, public ::testing::WithParamInterface<EditCase> {};

TEST_P(ClipartButtonEdit, MarksTheNailEditedSoThatLeavingKeepsTheChange) {
    const EditCase c = GetParam();
    openHandsView();
    openNail(3);
    HandsFixture::addDiamond(1);
    closeNail();
    harness->wait(kPulse);
    openNail(3);
    Sprite* gem = clipart(2000);
    ASSERT_NE(gem, nullptr);
    // Taking the gem is no change; it brings the clipart buttons in.
    harness->tap(gem->getPosition());
    harness->wait(0.55);
    // The flag is unset on this visit although the one before saved a gem, so a true value later
    // can be put down to the button.
    ASSERT_FALSE(storedFlag("NailEditedd_1_3"));

    const Vec2 button = pressPoint(editor->clipartButtons[c.button]);
    harness->down(button);
    harness->frames(c.frames);
    harness->up(button);
    EXPECT_EQ(storedFlag("NailEditedd_1_3"), c.edits);
    const bool shown = gem->isVisible();
    const float rotation = gem->getRotation();
    const float scale = gem->getScale();
    // Ties the table to what happened: an editing case must have hidden, turned or scaled the gem,
    // and the preview case must have left it alone. Exact comparison works because an untouched
    // gem holds exactly 0 and 1.
    EXPECT_EQ(shown && rotation == 0 && scale == 1, !c.edits);

    closeNail();
    harness->wait(kPulse);
    openNail(3);
    Sprite* again = clipart(2000);
    if (!shown) {
        // Kept hidden while a step may bring it back.
        EXPECT_TRUE(again == nullptr || !again->isVisible());
        EXPECT_TRUE(editor->record(1, 3).clipartNames.empty());
        return;
    }
    ASSERT_NE(again, nullptr);
    // The gem must return with the turn and scale read just before the close, not with those saved
    // on the first visit.
    EXPECT_FLOAT_EQ(again->getRotation(), rotation);
    EXPECT_FLOAT_EQ(again->getScale(), scale);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ClipartButtonEdit,
                         ::testing::Values(EditCase{"turnLeft", 1, 10, true}, EditCase{"grow", 2, 10, true},
                                           EditCase{"preview", 3, 10, false}, EditCase{"shrink", 4, 10, true},
                                           EditCase{"turnRight", 5, 10, true},
                                           EditCase{"delete", 6, 1, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Painting, ACancelledTouchStopsAHeldClipartButton) {
    openEditorOn(3);
    Sprite* gem = addDiamond(1);
    const Vec2 grow = pressPoint(editor->clipartButtons[2]);
    harness->down(grow);
    harness->frames(5);
    ASSERT_GT(gem->getScale(), 1.1f);
    cancelTouch(grow);
    // Read after the cancel. Were the hold still running, ten frames would add 0.5 to the scale.
    const float scale = gem->getScale();
    harness->frames(10);
    EXPECT_FLOAT_EQ(gem->getScale(), scale);

    // A new touch with the id of one in progress cancels the old one too.
    const Vec2 turn = pressPoint(editor->clipartButtons[5]);
    harness->down(turn);
    harness->frames(3);
    ASSERT_GT(gem->getRotation(), 0.0f);
    // Takes the default touch id again while the turn button's touch, which was not lifted, still
    // uses it.
    harness->down({600, 300});
    const float rotation = gem->getRotation();
    harness->frames(10);
    EXPECT_FLOAT_EQ(gem->getRotation(), rotation);
    harness->up({600, 300});
}

TEST_F(Painting, ButtonSixHidesTheSelectedClipartAndSlidesTheColumnOut) {
    openEditorOn(3);
    Sprite* keep = addDiamond(1);
    Sprite* gone = addDiamond(2);
    // The gem added last is the selected one, so the button acts on the second and leaves the
    // first.
    harness->tap(pressPoint(editor->clipartButtons[6]));
    EXPECT_FALSE(gone->isVisible());
    EXPECT_EQ(gone->getPosition(), Vec2(987897, 78979));
    EXPECT_TRUE(keep->isVisible());
    harness->wait(0.55);
    EXPECT_EQ(editor->clipartPanel->getPosition(), Vec2(-180.98f, 550));
    for (int i = 1; i <= 6; ++i) EXPECT_FLOAT_EQ(editor->clipartButtons[i]->getPositionX(), -180.98f);

    // A reference to the editor's own record, so it shows what Take_Photo_Nail writes on the next
    // line.
    const DesignRecord& r = editor->record(1, 3);
    editor->Take_Photo_Nail();
    EXPECT_EQ(r.clipartNames, std::vector<std::string>{"Main_Diamond_1.png"});
}

// ---- capture

TEST_F(Painting, ANailOpenedAndLeftAgainWithoutAChangeKeepsItsPicturesToTheByte) {
    openHandsView();
    openNail(3);
    openTool(1);
    choose(editor->polish1Items[4]);
    harness->drag(kStrokeFrom, kStrokeTo, 8);
    openTool(1);
    closeNail();
    // The pixels are copied out here, so they remain as a reference when later visits replace the
    // textures.
    const Picture colour = readTexture(editor->colourPicture(true, 3).get());
    const Picture design = readTexture(editor->designPicture(true, 3).get());
    ASSERT_TRUE(near(colour.at(inPicture(kPainted).x, inPicture(kPainted).y), kBrush4, 20));

    // Comparing every visit with the first capture, not the one before, makes a small loss in each
    // capture add up and show.
    for (int visit = 1; visit <= 3; ++visit) {
        SCOPED_TRACE(visit);
        harness->wait(kPulse);
        openNail(3);
        // The pattern the nail has already: the nail counts as edited, and leaving captures it anew.
        openTool(5);
        choose(editor->patternItems[1]);
        openTool(5);
        const engine::Texture* before = editor->designPicture(true, 3).get();
        closeNail();
        // A different texture proves that a new capture took place; without it, unchanged pixels
        // would say nothing.
        ASSERT_NE(editor->designPicture(true, 3).get(), before);
        EXPECT_EQ(changedPixels(readTexture(editor->colourPicture(true, 3).get()), colour), 0u);
        EXPECT_EQ(changedPixels(readTexture(editor->designPicture(true, 3).get()), design), 0u);
    }
}

TEST_F(Painting, AnEmptyNailGivesEmptyListsTheBareNailAndATransparentGemPicture) {
    openEditorOn(4);
    // Lists left from an earlier capture of this nail go.
    DesignRecord& stale = editor->record(1, 4);
    stale.printNames = {"Main_Print_2.png"};
    stale.printPositions = {{1, 2}};
    stale.printColours = {{1, 2, 3}};
    const RefPtr<Texture> design = editor->Take_Photo_Nail();
    const RefPtr<Texture> gems = editor->Take_Photo_Diamond();
    const DesignRecord& r = editor->record(1, 4);
    EXPECT_TRUE(r.printNames.empty() && r.printPositions.empty() && r.printColours.empty());
    EXPECT_TRUE(r.clipartNames.empty() && r.clipartPositions.empty() && r.clipartRotations.empty() &&
                r.clipartScales.empty());
    ASSERT_TRUE(gems);
    const Picture g = readTexture(gems);
    // The gems picture is far larger than the nail's 240 by 400. In it a gem's position is also
    // its pixel position, with no inPicture step.
    EXPECT_EQ(g.width, 768);
    EXPECT_EQ(g.height, 1024);
    EXPECT_EQ(g.countAlphaAbove(0), 0u);
    ASSERT_TRUE(design);
    EXPECT_EQ(editor->designPicture(true, 4), design);
    const Picture d = readTexture(design);
    EXPECT_TRUE(near(d.at(120, 200), kBareNail, 6));
    EXPECT_EQ(d.at(5, 395).a, 0);
}

TEST_F(Painting, HiddenPrintsAndClipartsAreNeitherSavedNorDrawnAndTwoCapturesAgree) {
    openEditorOn(3);
    editor->touchMethod_PrintButton(editor->printShapeItems[5]);
    editor->touchMethod_PrintButton(editor->printColourItems[2]);
    harness->tap({382, 600});
    harness->tap({382, 700});
    editor->getChildByTag(301)->setVisible(false);  // hidden where it lies
    Sprite* shown = addDiamond(1);
    Sprite* hidden = addDiamond(3);
    shown->setPosition(300, 500);
    hidden->setPosition(450, 700);
    hidden->setVisible(false);

    const RefPtr<Texture> design = editor->Take_Photo_Nail();
    const RefPtr<Texture> gems = editor->Take_Photo_Diamond();
    const DesignRecord& r = editor->record(1, 3);
    EXPECT_EQ(r.printNames, std::vector<std::string>{"Main_Print_5.png"});
    EXPECT_EQ(r.printPositions, std::vector<Vec2>{Vec2(382, 600)});
    ASSERT_EQ(r.printColours.size(), 1u);
    EXPECT_EQ(r.printColours[0], (Rgb{228, 2, 112}));
    EXPECT_EQ(r.clipartNames, std::vector<std::string>{"Main_Diamond_1.png"});
    EXPECT_EQ(r.clipartPositions, std::vector<Vec2>{Vec2(300, 500)});
    EXPECT_TRUE(harness->logContains("Main_Print_5.png"));

    // The ring of print 5 lies 30 units left of its centre; its hole shows the nail.
    const Picture d = readTexture(design);
    const Vec2 ringShown = inPicture({352, 600});
    const Vec2 ringHidden = inPicture({352, 700});
    // The print colour has green 2 and the bare nail about 206, so green tells them apart: below
    // 60 is print, above 180 is nail. The hidden print's ring would have lain at (352, 700).
    EXPECT_LT(d.at(ringShown.x, ringShown.y).g, 60);
    EXPECT_GT(d.at(ringHidden.x, ringHidden.y).g, 180);
    EXPECT_GT(d.at(inPicture({382, 600}).x, inPicture({382, 600}).y).g, 180);
    const Picture g = readTexture(gems);
    EXPECT_TRUE(near(g.at(300, 500), {242, 249, 255, 255}, 12));
    EXPECT_EQ(g.at(450, 700).a, 0);

    // Twice: the same lists, not doubled.
    const DesignRecord first = r;
    // first is a copy while r refers to the live record, so the checks compare the lists before
    // and after this second capture.
    editor->Take_Photo_Nail();
    EXPECT_EQ(r.printNames, first.printNames);
    EXPECT_EQ(r.printPositions, first.printPositions);
    EXPECT_EQ(r.clipartNames, first.clipartNames);
    EXPECT_EQ(r.clipartScales, first.clipartScales);
}

struct ShareCase {
    const char* name;
    int shapeItem;  // 0: the print category is not opened
    bool colourPanelBack;
    bool shapeMenuBack;
};

class Share : public Painting, public ::testing::WithParamInterface<ShareCase> {};

// ShareHide marks the open print panel with tag 5, and ShareShow shows the marked one and takes
// the mark away. The brush, clipart, menu and tool bar parts come back whatever was open.
TEST_P(Share, HideLeavesOnlyTheSharePanelAndShowBringsBackWhatWasOpen) {
    const ShareCase c = GetParam();
    openEditorOn(3);
    if (c.shapeItem != 0) {
        openTool(4);
        press(editor->printShapeItems[c.shapeItem]);
    }
    editor->ShareHide();
    char line[64];
    // The float has to go through the same widening: -180.98f is inexact and prints as
    // -180.979996, so a text with -180.98 would not match.
    std::snprintf(line, sizeof line, "PaintPanel %f", static_cast<double>(-180.98f));
    EXPECT_TRUE(harness->logContains(line));
    EXPECT_TRUE(editor->sharePanel->isVisible());
    for (Node* n : std::initializer_list<Node*>{
             editor->brushPanel, editor->brushSizeMenu, editor->clipartPanel, editor->mainMenu,
             editor->toolBar, editor->subPanel, editor->polishPanel1, editor->patternPanel,
             editor->polymerPanel, editor->printShapeMenu, editor->printColourPanel}) {
        EXPECT_FALSE(n->isVisible());
    }
    for (int i = 1; i <= 6; ++i) EXPECT_FALSE(editor->clipartButtons[i]->isVisible());
    // Tag 5 marks the one to bring back.
    EXPECT_EQ(editor->printColourPanel->getTag() == 5, c.colourPanelBack);
    EXPECT_EQ(editor->printShapeMenu->getTag() == 5, c.shapeMenuBack);

    editor->ShareShow();
    EXPECT_FALSE(editor->sharePanel->isVisible());
    for (Node* n :
         std::initializer_list<Node*>{editor->brushPanel, editor->brushSizeMenu, editor->clipartPanel,
                                      editor->mainMenu, editor->toolBar, editor->subPanel}) {
        EXPECT_TRUE(n->isVisible());
    }
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(editor->clipartButtons[i]->isVisible());
    EXPECT_FLOAT_EQ(editor->brushPanel->getPositionX(), -180.98f);  // shown, still out of sight
    EXPECT_EQ(editor->printColourPanel->isVisible(), c.colourPanelBack);
    EXPECT_EQ(editor->printShapeMenu->isVisible(), c.shapeMenuBack);
    EXPECT_NE(editor->printColourPanel->getTag(), 5);
    EXPECT_NE(editor->printShapeMenu->getTag(), 5);
    EXPECT_FALSE(editor->polishPanel1->isVisible());
    EXPECT_FALSE(editor->diamondPanel->isVisible());
}

// Shape item 7 leads on to the colour panel. Item 1, the eraser, leaves the shape menu open. With
// no category opened, neither may come back.
INSTANTIATE_TEST_SUITE_P(Panels, Share,
                         ::testing::Values(ShareCase{"colourPanel", 7, true, false},
                                           ShareCase{"shapeMenu", 1, false, true},
                                           ShareCase{"noCategory", 0, false, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- memory

TEST_F(Painting, EditingTheSameNailAgainAndAgainKeepsMemoryFlatAndEveryShownPictureAlive) {
    openHandsView();
    // One visit: open, paint, leave. The gem is added on the first visit alone; later visits must
    // carry it over from the record.
    const auto editAndLeave = [this](bool addGem) {
        tapNail(true, 3);
        ASSERT_TRUE(view->isEditorOpen());
        if (addGem) {
            editor->touchMethod_Diamond1Button(editor->diamondItems[1]);
            clipart(2000)->setPosition(300, 500);
        }
        chooseBrush(1, 4);
        harness->drag(kStrokeFrom, kStrokeTo, 2);
        choose(view->handSwitchButton);
        ASSERT_FALSE(view->isEditorOpen());
    };
    editAndLeave(true);
    for (int k = 0; k < 2; ++k) editAndLeave(false);
    // The baseline comes after three visits, when things made once are in place. Ten more visits
    // would then expose even one texture or node kept per visit.
    const size_t textures = Texture::getLiveCount();
    const size_t editorChildren = editor->getChildrenCount();
    const size_t viewChildren = view->getChildrenCount();
    for (int k = 0; k < 10; ++k) editAndLeave(false);
    EXPECT_EQ(Texture::getLiveCount(), textures);
    EXPECT_EQ(editor->getChildrenCount(), editorChildren);
    EXPECT_EQ(view->getChildrenCount(), viewChildren);
    // Still one: leaving saves the restored gem again, and the lists must be replaced, not
    // extended.
    EXPECT_EQ(editor->record(1, 3).clipartNames.size(), 1u);

    // What the hand shows and what the record keeps are alive and right.
    EXPECT_EQ(nail(true, 3)->getTexture(), editor->designPicture(true, 3));
    const Vec2 p = inPicture(kPainted);
    EXPECT_TRUE(near(readTexture(editor->designPicture(true, 3)).at(p.x, p.y), kBrush4, 20));
    EXPECT_TRUE(near(readTexture(editor->colourPicture(true, 3)).at(p.x, p.y), kBrush4, 20));
    auto* gems = dynamic_cast<Sprite*>(view->leftShineSprites[3]->getChildByTag(1));
    ASSERT_NE(gems, nullptr);
    EXPECT_TRUE(near(readTexture(gems->getTexture()).at(300, 500), {242, 249, 255, 255}, 12));
    harness->frames(1);
    EXPECT_TRUE(near(harness->pixelAt(nail(true, 3)->nodeToWorld(p)), kBrush4, 30));

    tapNail(true, 3);
    harness->frames(1);
    EXPECT_TRUE(near(harness->pixelAt(kPainted), kBrush4, 30));
    // The gem is back where the first visit put it, after twelve visits that did not move it.
    EXPECT_EQ(clipart(2000)->getPosition(), Vec2(300, 500));
}

}  // namespace
}  // namespace glimmora::test
