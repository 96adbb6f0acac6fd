/*
 * Drives the nail editor through real presses, taps and drags, or through direct calls to its
 * handlers, then reads back nodes, records, stored settings, log lines and rendered pixels. Global
 * flags such as LastFinger and isLeftOrRightHand pick the nail, so a test sets them before it
 * calls a method that depends on them. A nail is opened by a reset followed by a load, and that
 * order matters because loading adds to what is already there. Panels slide in and out over time,
 * so many checks wait a measured number of seconds first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "EditorLayout.h"
#include "HandsFixture.h"
#include "NodeMask.h"

namespace glimmora::test {
namespace {

using engine::Menu;
using engine::Node;
using engine::RefPtr;
using engine::Rgb;
using engine::Sprite;
using engine::Vec2;

// X of the tool columns while they wait beyond the left edge; a column in use stands at x 69. The
// tests compare this value directly, so it must match the editor's own parking position.
constexpr float kParkedX = -180.98f;

bool sameRgb(const Rgb& a, const Rgb& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

std::string stored(const std::string& key) {
    return engine::SettingsStore::getInstance()->getString(key, "");
}

class NailEditor : public HandsFixture {
  protected:
    // The panels that the main buttons open, gathered so that a loop can check them alike. The
    // print colour panel is left out because it opens from a print shape and not from a main
    // button, so tests check it separately.
    std::vector<Menu*> categoryPanels() const {
        return {editor->polishPanel1, editor->polishPanel2, editor->polishPanel3,  editor->printShapeMenu,
                editor->patternPanel, editor->diamondPanel, editor->diamond2Panel, editor->polymerPanel};
    }
    // Opens nail f of the left hand as a tap does: the reset, then the load.
    void load(int finger) {
        // The finger and the hand are set first, since the load takes the record of the nail they
        // name. The reset must come before change_Nail: without it the saved prints and cliparts
        // are added after those on stage, under higher tags.
        LastFinger = finger;
        isLeftOrRightHand = true;
        editor->setPosition(0, 0);
        editor->resetAll();
        editor->change_Nail();
        harness->frames(1);
    }
    // A saved design of three tinted prints and two turned, scaled cliparts.
    static void fillRecord(DesignRecord& r) {
        // The lists run in parallel: index k in the names, positions and colours describes one
        // print, and likewise for the cliparts. Print 1, for example, is Main_Print_7.png at (400,
        // 620) in (0, 214, 146). The pattern number is left as it was, so a test that needs one
        // sets it itself.
        r.printNames = {"Main_Print_5.png", "Main_Print_7.png", "Main_Print_3.png"};
        r.printPositions = {{350, 500}, {400, 620}, {380, 700}};
        r.printColours = {{228, 2, 112}, {0, 214, 146}, {4, 4, 225}};
        r.clipartNames = {"Main_Diamond_2.png", "Main_Polymer_4.png"};
        r.clipartPositions = {{333.16f, 481.96f}, {405.99f, 623.74f}};
        r.clipartRotations = {30, -45};
        r.clipartScales = {1.5f, 0.6f};
    }
};

TEST_F(NailEditor, AFreshEditorIsInClipartModeWithItsToolsParkedAndTheNailStandingOnItsBase) {
    openHandsView();
    EXPECT_EQ(editor->toolMode, MainPlayarea::kClipartMode);
    EXPECT_EQ(editor->selectedItem, 0);
    EXPECT_FLOAT_EQ(editor->brushScale, 1.0f);
    EXPECT_EQ(editor->nextPrintTag, 300);
    EXPECT_EQ(editor->nextClipartTag, 2000);
    EXPECT_EQ(editor->openCategory, 0);
    EXPECT_FLOAT_EQ(editor->clipartMaxScale, 4.0f);
    EXPECT_FLOAT_EQ(editor->clipartMinScale, 0.3f);
    // Hand 0 is the right and hand 1 the left, and fingers run from 1 to 5. Pattern 1 is the
    // starting value of a record, not 0, and Main_Pattern_1.png is what the pattern sprite shows
    // for it.
    for (int hand : {0, 1}) {
        for (int f = 1; f <= 5; ++f) EXPECT_EQ(editor->record(hand, f).patternNumber, 1);
    }
    for (Node* n :
         std::initializer_list<Node*>{editor->brushPanel, editor->brushSizeMenu, editor->clipartPanel})
        EXPECT_FLOAT_EQ(n->getPositionX(), kParkedX);
    // The button array is used from index 1. The column steps down by 70, so button 1 stands at
    // 720.74 and button 6 at 720.74 - 350 = 370.74.
    for (int i = 1; i <= 6; ++i) {
        EXPECT_FLOAT_EQ(editor->clipartButtons[i]->getPositionX(), kParkedX);
        EXPECT_FLOAT_EQ(editor->clipartButtons[i]->getPositionY(),
                        720.74f - 70.0f * static_cast<float>(i - 1));
    }
    // Visibility and enabling are checked apart because they change at different moments: an
    // opening panel is enabled while its slide is still running and becomes visible after it.
    for (Menu* panel : categoryPanels()) {
        EXPECT_FALSE(panel->isVisible());
        EXPECT_FALSE(panel->isEnabled());
    }
    EXPECT_FALSE(editor->printColourPanel->isVisible());
    // Below the bottom edge; an open category brings this panel up to y 160.
    EXPECT_EQ(editor->subPanel->getPosition(), Vec2(384, -96));
    EXPECT_FALSE(editor->sharePanel->isVisible());

    // Print colours 0 and 1 are black, 2 to 14 from the table.
    EXPECT_TRUE(sameRgb(editor->printColours[0], Rgb{0, 0, 0}));
    EXPECT_TRUE(sameRgb(editor->printColours[1], Rgb{0, 0, 0}));
    EXPECT_TRUE(sameRgb(editor->printColours[2], Rgb{228, 2, 112}));
    EXPECT_TRUE(sameRgb(editor->printColours[14], Rgb{228, 155, 0}));
    // The first entry past the table is black again.
    EXPECT_TRUE(sameRgb(editor->printColours[15], Rgb{0, 0, 0}));

    // The working nodes of the nail.
    for (Sprite* s : {editor->nailSprite, editor->nailStencil, editor->shineSprite, editor->patternSprite}) {
        EXPECT_EQ(s->getPosition(), kEditorNailBase);
        // Anchored at the bottom middle, so nail pictures of different heights would all stand on
        // the same base point.
        EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.0f));
    }
    EXPECT_EQ(editor->fingerSprite->getPosition(), Vec2(383, 295));
    // These orders decide what the mask cuts. Paint, pattern and prints lie at 3, under the mask
    // at 4, so they show only through its hole. The finger and the cliparts lie at 5, over the
    // mask, so a clipart may reach past the nail's edge.
    EXPECT_EQ(editor->nailStencil->getLocalZOrder(), 1);
    EXPECT_EQ(editor->nailSprite->getLocalZOrder(), 2);
    EXPECT_EQ(editor->paintCanvas->getLocalZOrder(), 3);
    EXPECT_EQ(editor->patternSprite->getLocalZOrder(), 3);
    EXPECT_EQ(editor->fingerSprite->getLocalZOrder(), 5);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->getParent(), editor);
    EXPECT_EQ(mask->getLocalZOrder(), 4);
    EXPECT_EQ(editor->paintCanvas->getPosition(), Vec2(384, 512));
    EXPECT_EQ(editor->glitterParticles->getLocalZOrder(), 6);
    EXPECT_TRUE(shows(editor->patternSprite, "Main_Pattern_1.png"));
    EXPECT_TRUE(shows(editor->nailSprite, "BigNail_1.png"));
}

TEST_F(NailEditor, NailEditedMarksTheNailOfTheHandOnlyAndTheBackKeyDoesNothingInTheEditor) {
    openHandsView();
    // Both flags are lowered first so that a raised one can only come from the call below.
    isAnyLeftNailEdited = false;
    isAnyRightNailEdited = false;
    // False means the right hand, which keys and records number 0. With finger 3 the key is
    // therefore NailEditedd_0_3, and the left hand's NailEditedd_1_3 must stay unset.
    isLeftOrRightHand = false;
    LastFinger = 3;
    editor->Nail_Edited();
    EXPECT_TRUE(storedFlag("NailEditedd_0_3"));
    EXPECT_FALSE(storedFlag("NailEditedd_1_3"));
    EXPECT_TRUE(isAnyRightNailEdited);
    EXPECT_FALSE(isAnyLeftNailEdited);

    // The child count would grow if the back key put a dialog or another layer on the editor.
    const size_t children = editor->getChildrenCount();
    editor->onKeyReleased(engine::kKeyBack);
    EXPECT_EQ(editor->getChildrenCount(), children);
    EXPECT_EQ(editor->toolMode, MainPlayarea::kClipartMode);
}

TEST_F(NailEditor, AnEmptyRecordGivesTheBareNailAndAClearCanvasWhateverCameBefore) {
    openHandsView();
    tapNail(true, 3);
    // Leave something behind: paint on the canvas, a pattern, a clipart, and a colour picture that
    // must not show while the nail's flag is false.
    editor->paintCanvas->clear(1, 0, 0, 1);
    editor->touchMethod_PatternButton(editor->patternItems[4]);
    editor->touchMethod_Diamond1Button(editor->diamondItems[2]);
    editor->colourPicture(true, 4) = picture("Main_Pattern_2.png");
    // Shows that there is paint to remove; otherwise the zero count after the load would prove
    // nothing.
    EXPECT_GT(readCanvas(editor->paintCanvas).countAlphaAbove(0), 0u);

    // Finger 4 is loaded after work on finger 3. Its own record is empty, so whatever still showed
    // would have to be left over from the other nail or come from the picture set above.
    load(4);
    EXPECT_TRUE(shows(editor->nailSprite, "BigNail_1.png"));
    EXPECT_FALSE(editor->nailSprite->isFlippedY());
    EXPECT_TRUE(shows(editor->patternSprite, "Main_Pattern_1.png"));
    EXPECT_TRUE(editor->patternSprite->isVisible());
    EXPECT_EQ(editor->getChildByTag(300), nullptr);
    EXPECT_EQ(editor->getChildByTag(2000), nullptr);
    EXPECT_EQ(editor->nextPrintTag, 300);
    EXPECT_EQ(editor->nextClipartTag, 2000);
    EXPECT_EQ(readCanvas(editor->paintCanvas).countAlphaAbove(0), 0u);
    EXPECT_TRUE(harness->logContains("Left 1"));

    // The right hand reads its own nail shape.
    Right_Nail_No = 4;
    // The steps of load() are written out here because load() itself switches to the left hand.
    isLeftOrRightHand = false;
    LastFinger = 2;
    editor->resetAll();
    editor->change_Nail();
    EXPECT_TRUE(shows(editor->nailSprite, "BigNail_4.png"));
    EXPECT_TRUE(shows(editor->shineSprite, "Nail_Shining_4.png"));
    EXPECT_TRUE(harness->logContains("Right 4"));
}

TEST_F(NailEditor, ASavedRecordComesBackUnderFreshTagsWithItsTransformsAndSavesTheSameAgain) {
    openHandsView();
    fillRecord(editor->record(1, 3));
    editor->record(1, 3).patternNumber = 5;
    // Earlier nodes and tags in use, which the reset must clear away first.
    load(2);
    // Two cliparts take tags 2000 and 2001 and move the counter to 2002. If the reset left the
    // counter alone, the saved cliparts would come back from 2002 instead of 2000.
    editor->touchMethod_Diamond1Button(editor->diamondItems[1]);
    editor->touchMethod_Diamond1Button(editor->diamondItems[1]);
    EXPECT_EQ(editor->nextClipartTag, 2002);

    load(3);
    // A reference to the live record, so after the save further down it shows what was written.
    // That is why the values expected then come from a separately filled copy.
    const DesignRecord& r = editor->record(1, 3);
    EXPECT_TRUE(shows(editor->patternSprite, "Main_Pattern_5.png"));
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        auto* print = dynamic_cast<Sprite*>(editor->getChildByTag(300 + k));
        ASSERT_NE(print, nullptr);
        EXPECT_TRUE(shows(print, r.printNames[static_cast<size_t>(k)]));
        EXPECT_EQ(print->getPosition(), r.printPositions[static_cast<size_t>(k)]);
        EXPECT_TRUE(sameRgb(print->getColor(), r.printColours[static_cast<size_t>(k)]));
        EXPECT_EQ(print->getLocalZOrder(), 3);
        // The file name is also stored under a key made from the node's new tag, so a restored
        // print has the same kind of entry as a freshly placed one.
        EXPECT_EQ(stored(game::stampKey(300 + k)), r.printNames[static_cast<size_t>(k)]);
        EXPECT_TRUE(harness->logContains("Name " + r.printNames[static_cast<size_t>(k)]));
    }
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        auto* clipart = dynamic_cast<Sprite*>(editor->getChildByTag(2000 + k));
        ASSERT_NE(clipart, nullptr);
        EXPECT_TRUE(shows(clipart, r.clipartNames[static_cast<size_t>(k)]));
        EXPECT_EQ(clipart->getPosition(), r.clipartPositions[static_cast<size_t>(k)]);
        EXPECT_FLOAT_EQ(clipart->getRotation(), r.clipartRotations[static_cast<size_t>(k)]);
        EXPECT_FLOAT_EQ(clipart->getScale(), r.clipartScales[static_cast<size_t>(k)]);
        EXPECT_EQ(clipart->getLocalZOrder(), 5);
        EXPECT_EQ(stored(game::clipartKey(2000 + k)), r.clipartNames[static_cast<size_t>(k)]);
    }
    EXPECT_EQ(editor->getChildByTag(303), nullptr);
    EXPECT_EQ(editor->getChildByTag(2002), nullptr);
    EXPECT_EQ(editor->nextPrintTag, 303);
    EXPECT_EQ(editor->nextClipartTag, 2002);
    EXPECT_EQ(editor->toolMode, MainPlayarea::kClipartMode);

    // Saved again at once: the same three prints and two cliparts.
    DesignRecord expected;
    fillRecord(expected);
    // The save has to replace the lists and not append to them: three prints must still be three,
    // not six. Comparing whole vectors checks the order too, so print k keeps its place.
    editor->Take_Photo_Nail();
    EXPECT_EQ(r.printNames, expected.printNames);
    EXPECT_EQ(r.printPositions, expected.printPositions);
    ASSERT_EQ(r.printColours.size(), 3u);
    for (size_t k = 0; k < 3; ++k) EXPECT_TRUE(sameRgb(r.printColours[k], expected.printColours[k]));
    EXPECT_EQ(r.clipartNames, expected.clipartNames);
    EXPECT_EQ(r.clipartPositions, expected.clipartPositions);
    EXPECT_EQ(r.clipartRotations, expected.clipartRotations);
    EXPECT_EQ(r.clipartScales, expected.clipartScales);

    // Without a reset, a second load adds the saved ones after those already there.
    editor->change_Nail();
    // Three more prints move the counter from 303 to 306, and two more cliparts move it from 2002
    // to 2004. The node under tag 300 stays, which is why opening a nail needs the reset first.
    EXPECT_EQ(editor->nextPrintTag, 306);
    EXPECT_EQ(editor->nextClipartTag, 2004);
    EXPECT_NE(editor->getChildByTag(300), nullptr);
}

TEST_F(NailEditor, EachLoadMakesANewMaskAndReleasesThePreviousOne) {
    openHandsView();
    // Holding the old mask keeps it alive for the checks after the load. It also keeps its address
    // in use, so the new mask cannot be given the same one and the pointers can be compared.
    RefPtr<NodeMask> first(mask);
    ASSERT_TRUE(first);
    load(1);
    EXPECT_NE(mask, first.get());
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(first->getOwnerCount(), 1);  // only this test holds it now
    EXPECT_EQ(mask->getParent(), editor);

    // The mask shows the background with a hole where the nail is: paint shows only inside it.
    harness->frames(1);
    // The colour outside is sampled before painting, since it comes from the background picture.
    // The canvas is then filled blue from edge to edge, so any change at this point would mean
    // that paint got past the mask.
    const engine::Rgba outsideBefore = harness->pixelAt(kOutsideOutline);
    editor->paintCanvas->clear(0, 0, 1, 1);
    harness->frames(1);
    EXPECT_TRUE(near(harness->pixelAt(kInsideNail), {0, 0, 255, 255}, 40));
    EXPECT_TRUE(near(harness->pixelAt(kOutsideOutline), outsideBefore, 3));
}

// A window size and whether the game should treat it as tall. 768 by 1024 has a height of about
// 1.33 widths, 720 by 1280 about 1.78.
struct TallCase {
    int width;
    int height;
    bool tall;
};

class NailEditorScreens : public NailEditor, public ::testing::WithParamInterface<TallCase> {};

TEST_P(NailEditorScreens, ATallScreenLiftsTheBackgroundAndLeavesTheMaskOverTheNail) {
    const TallCase c = GetParam();
    openHandsView({.width = c.width, .height = c.height});
    ASSERT_EQ(isIphone5, c.tall);
    load(3);
    // On a tall screen the background alone moves, up by 110 from 512 to 622. The mask stays
    // unscaled at the origin and the nail parts stay on their base, so hole and nail keep lining
    // up.
    EXPECT_EQ(editor->backgroundSprite->getPosition(), Vec2(384, c.tall ? 622 : 512));
    EXPECT_FLOAT_EQ(mask->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(mask->getScaleX(), 1.0f);
    EXPECT_EQ(mask->getPosition(), Vec2(0, 0));
    for (Sprite* s : {editor->nailSprite, editor->nailStencil, editor->shineSprite, editor->patternSprite})
        EXPECT_EQ(s->getPosition(), kEditorNailBase);
    EXPECT_EQ(editor->fingerSprite->getPosition(), Vec2(383, 295));
}

// Compares a frame from before the brushing with one from after it, point by point, and uses the
// nail's outline to tell where paint belongs. The nail is then closed and the picture kept for the
// hand is held to the same outline, so the two results must agree.
TEST_P(NailEditorScreens, PaintShowsExactlyOnTheNailAndTheHandGetsWhatTheEditorShowed) {
    const TallCase c = GetParam();
    openHandsView({.width = c.width, .height = c.height});
    tapNail(true, 3);
    ASSERT_TRUE(view->isEditorOpen());
    openTool(1);
    choose(editor->polish1Items[4]);
    harness->frames(1);
    // Taken once the panel is open and the colour chosen, so that on the sampled points the two
    // frames should differ by the strokes alone.
    const enginetest::Frame before = harness->frame();
    // Brushed all over the nail's box and beyond it. Points are the editor's own: a tall screen
    // squeezes the hands view and the editor in it.
    const auto onScreen = [&](const Vec2& p) { return editor->nodeToWorld(p); };
    // Strokes lie 12 apart, from y 380 up to 896, and run past both sides of the nail. Paint is
    // thus offered outside the outline as well, which the outside check relies on.
    for (float y = 380; y <= 900; y += 12) harness->drag(onScreen({240, y}), onScreen({525, y}), 5);
    harness->frames(1);
    const enginetest::Frame after = harness->frame();
    const Picture outline = readTexture(editor->nailStencil->getTexture());
    // The outline picture's bottom left corner in editor units: the base is its bottom middle and
    // the picture is 240 wide. Subtracting the corner turns an editor point into a picture
    // position, so the base itself becomes (120, 0).
    const Vec2 corner = kEditorNailBase - Vec2(120, 0);
    // The outline's alpha around an editor point: 255 well inside, 0 well outside, else the edge.
    const auto side = [&](const Vec2& p) {
        int lowest = 255;
        int highest = 0;
        for (float dx : {-4.0f, 0.0f, 4.0f}) {
            for (float dy : {-4.0f, 0.0f, 4.0f}) {
                const int a = outline.at(p.x - corner.x + dx, p.y - corner.y + dy).a;
                lowest = std::min(lowest, a);
                highest = std::max(highest, a);
            }
        }
        return lowest == 255 ? 1 : highest == 0 ? -1 : 0;
    };
    // The finger and the shine lie over the nail; where either is nearly opaque, paint cannot show.
    const Picture finger = readTexture(editor->fingerSprite->getTexture());
    const Picture shine = readTexture(editor->shineSprite->getTexture());
    // Each sprite has its own position and anchor, so the point goes to the screen and from there
    // into each sprite's own space. The larger of the two alphas decides: a finger at 0 and a
    // shine at 200 count as covered.
    const auto covered = [&](const Vec2& p) {
        const Vec2 f = editor->fingerSprite->worldToNode(onScreen(p));
        const Vec2 s = editor->shineSprite->worldToNode(onScreen(p));
        return std::max(finger.at(f.x, f.y).a, shine.at(s.x, s.y).a) > 128;
    };
    // The sum of the three channel differences, alpha left out. From (10, 20, 30) to (40, 50, 60)
    // it is 90, which passes the limit of 60 for painted; outside the nail a total of 3 is
    // allowed.
    const auto apart = [](const engine::Rgba& a, const engine::Rgba& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    size_t inside = 0;
    size_t outside = 0;
    for (float y = 385; y <= 895; y += 10) {
        for (float x = 250; x <= 515; x += 10) {
            const Vec2 p(x, y);
            const int where = side(p);
            if (where == 0) continue;
            const int changed = apart(before.at(onScreen(p)), after.at(onScreen(p)));
            if (where > 0) {
                // Cover matters only inside. Outside the outline the picture must stay the same
                // whatever lies on top, so those points are all checked.
                if (covered(p)) continue;
                ++inside;
                EXPECT_GT(changed, 60) << "unpainted inside the nail at " << x << ", " << y;
            } else {
                ++outside;
                EXPECT_LE(changed, 3) << "painted outside the nail at " << x << ", " << y;
            }
        }
    }
    // The grid has 52 rows of 27 points, 1404 in all, and many may be skipped as edge or covered.
    // These minimums keep the test from passing with hardly any points compared.
    EXPECT_GT(inside, 300u);
    EXPECT_GT(outside, 300u);

    // Closing the nail comes before the picture is read, as this checks what the hand receives.
    // Points are not skipped for cover here: the paint must be in the design even where the finger
    // or shine hid it on screen. No screen mapping is needed either, so both window sizes use the
    // same coordinates.
    closeNail();
    const Picture design = readTexture(editor->designPicture(true, 3).get());
    for (float y = 415; y <= 810; y += 10) {
        for (float x = 265; x <= 500; x += 10) {
            const int where = side({x, y});
            if (where == 0) continue;
            const engine::Rgba shown = design.at(x - corner.x, y - corner.y);
            if (where > 0)
                EXPECT_TRUE(near(shown, kBrush4, 20)) << x << ", " << y;
            else
                EXPECT_EQ(shown.a, 0) << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, NailEditorScreens,
                         ::testing::Values(TallCase{768, 1024, false}, TallCase{720, 1280, true}));

// An erased print is hidden and moved far away but keeps its node and tag. The reset therefore has
// to go through the whole range of used tags and not just the prints still in sight.
TEST_F(NailEditor, ResetRemovesEveryPrintErasedOrNotAndClosesTheTools) {
    openHandsView();
    tapNail(true, 3);
    openTool(4);
    press(editor->printShapeItems[5]);  // shape 5: the colour panel comes in
    harness->wait(0.25);
    press(editor->printColourItems[3]);
    const Vec2 spots[5] = {{300, 480}, {380, 480}, {460, 480}, {300, 640}, {460, 640}};
    // The five taps take tags 300 to 304 in order, so spots[2] belongs to tag 302, the print
    // erased below.
    for (const Vec2& p : spots) harness->tap(p);
    ASSERT_EQ(editor->nextPrintTag, 305);
    EXPECT_TRUE(sameRgb(dynamic_cast<Sprite*>(editor->getChildByTag(304))->getColor(), {75, 0, 225}));
    EXPECT_TRUE(harness->logContains("SelectedColor 3"));
    // Shape 0 is what the first item of the shape menu sets; writing it directly avoids reopening
    // that menu.
    editor->printShape = 0;  // the eraser
    harness->tap(spots[2]);
    Node* erased = editor->getChildByTag(302);
    ASSERT_NE(erased, nullptr);
    EXPECT_FALSE(erased->isVisible());
    EXPECT_EQ(erased->getPosition(), Vec2(89897, 78978));
    // Called directly because the open category is the prints. These two choices, scale 0.4 and
    // item 6, are the ones that must outlive the reset.
    editor->touchMethod_PaintButtonMenu(editor->brushSizeItems[2]);
    editor->touchMethod_NailPolish1Button(editor->polish1Items[6]);
    harness->wait(0.6);

    editor->resetAll();
    for (int tag = 300; tag <= 304; ++tag) EXPECT_EQ(editor->getChildByTag(tag), nullptr) << tag;
    EXPECT_EQ(editor->nextPrintTag, 300);
    EXPECT_EQ(editor->nextClipartTag, 2000);
    EXPECT_EQ(editor->openCategory, 0);
    // The reset by itself leaves no tool active. After a reset and a load together the editor is
    // in clipart mode, as the saved record test checks.
    EXPECT_EQ(editor->toolMode, MainPlayarea::kNoTool);
    // What the reset keeps.
    EXPECT_EQ(editor->selectedItem, 6);
    EXPECT_FLOAT_EQ(editor->brushScale, 0.4f);
    harness->frames(2);
    EXPECT_FLOAT_EQ(editor->brushPanel->getPositionX(), kParkedX);
    EXPECT_FLOAT_EQ(editor->brushSizeMenu->getPositionX(), kParkedX);
    for (Menu* panel : categoryPanels()) {
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(panel->getPosition(), Vec2(355, 282));
    }
    EXPECT_FALSE(editor->printColourPanel->isVisible());
    EXPECT_TRUE(editor->mainButtons[4]->getNormalImage() != nullptr);
    EXPECT_TRUE(shows(dynamic_cast<Sprite*>(editor->mainButtons[4]->getNormalImage()), "MainButton_4.png"));
}

TEST_F(NailEditor, RemovingTheLeftHandsDataLeavesTheRightHandAndThePicturesAlone) {
    openHandsView();
    auto* settings = engine::SettingsStore::getInstance();
    // One texture is put in twenty places, two pictures for each of ten nails, so a slot that was
    // emptied or replaced would no longer compare equal to it.
    RefPtr<engine::Texture> colour = picture("Main_Pattern_2.png");
    for (int hand : {0, 1}) {
        for (int f = 1; f <= 5; ++f) {
            fillRecord(editor->record(hand, f));
            editor->record(hand, f).patternNumber = 4;
            editor->colourPicture(hand == 1, f) = colour;
            editor->designPicture(hand == 1, f) = colour;
            // Both flags are raised for each nail, so the checks can tell which one the removal
            // lowers: the create flag goes, the edited flag stays.
            settings->setBool(game::nailCreateKey(hand, f), true);
            settings->setBool(game::nailEditedKey(hand, f), true);
        }
    }
    isLeftOrRightHand = true;
    editor->RemoveDataLeftHand();
    for (int f = 1; f <= 5; ++f) {
        SCOPED_TRACE(f);
        const DesignRecord& left = editor->record(1, f);
        EXPECT_TRUE(left.printNames.empty() && left.printPositions.empty() && left.printColours.empty());
        EXPECT_TRUE(left.clipartNames.empty() && left.clipartPositions.empty() &&
                    left.clipartRotations.empty() && left.clipartScales.empty());
        // Back to pattern 1, the value a fresh record has, and not to 0.
        EXPECT_EQ(left.patternNumber, 1);
        EXPECT_FALSE(storedFlag(game::nailCreateKey(1, f)));
        EXPECT_TRUE(storedFlag(game::nailEditedKey(1, f)));
        EXPECT_EQ(editor->colourPicture(true, f), colour);
        EXPECT_EQ(editor->designPicture(true, f), colour);

        const DesignRecord& right = editor->record(0, f);
        EXPECT_EQ(right.printNames.size(), 3u);
        EXPECT_EQ(right.clipartScales.size(), 2u);
        EXPECT_EQ(right.patternNumber, 4);
        EXPECT_TRUE(storedFlag(game::nailCreateKey(0, f)));
        EXPECT_EQ(editor->colourPicture(false, f), colour);
    }

    isLeftOrRightHand = false;
    editor->RemoveDataRightHand();
    for (int f = 1; f <= 5; ++f) {
        EXPECT_TRUE(editor->record(0, f).printNames.empty());
        EXPECT_EQ(editor->record(0, f).patternNumber, 1);
        EXPECT_FALSE(storedFlag(game::nailCreateKey(0, f)));
        EXPECT_TRUE(storedFlag(game::nailEditedKey(0, f)));
    }
}

// ---- tool panels

TEST_F(NailEditor, MainButtonOneOpensItsPanelAfterTheSlideAndASecondPressClosesIt) {
    openHandsView();
    tapNail(true, 3);
    harness->tap(pressPoint(editor->mainButtons[1]));
    EXPECT_EQ(effectCount("1_menu_item_click.mp3"), 1u);
    EXPECT_TRUE(harness->logContains("BUTTON 1001"));
    // The category number is 1000 plus the number of the main button, and 0 means that none is
    // open.
    EXPECT_EQ(editor->openCategory, 1001);
    EXPECT_EQ(editor->toolMode, MainPlayarea::kNoTool);
    EXPECT_TRUE(
        shows(dynamic_cast<Sprite*>(editor->mainButtons[1]->getNormalImage()), "MainButton_select1.png"));
    // At 0.3 s the sub panel is still rising, so the category panel is enabled but hidden. By 0.45
    // s in total the slide is over and the panel shows.
    harness->wait(0.3);
    EXPECT_FALSE(editor->polishPanel1->isVisible());
    EXPECT_TRUE(editor->polishPanel1->isEnabled());
    harness->wait(0.15);
    EXPECT_TRUE(editor->polishPanel1->isVisible());
    EXPECT_EQ(editor->subPanel->getPosition(), Vec2(384, 160));

    // The brush column is still on its 0.5 s way out: the brush works, the sizes stay away.
    press(editor->polish1Items[4]);
    EXPECT_EQ(editor->toolMode, MainPlayarea::kSimpleBrush);
    EXPECT_EQ(editor->selectedItem, 4);
    EXPECT_EQ(effectCount("10_tool_select.mp3"), 1u);
    harness->wait(0.55);
    EXPECT_FLOAT_EQ(editor->brushPanel->getPositionX(), kParkedX);
    // The earlier press met a column that was still moving, so it chose the brush without bringing
    // the column in. Now that the column rests at its parked place, the same kind of press sends
    // it and the sizes to x 69.
    press(editor->polish1Items[5]);
    EXPECT_EQ(editor->selectedItem, 5);
    harness->wait(0.55);
    EXPECT_EQ(editor->brushPanel->getPosition(), Vec2(69, 538));
    EXPECT_EQ(editor->brushSizeMenu->getPosition(), Vec2(69, 538));

    // A second press on the open category's button closes it. The panel, the tool and the chosen
    // item go at once, while the sub panel and the brush column need the wait below to slide away.
    harness->tap(pressPoint(editor->mainButtons[1]));
    EXPECT_EQ(effectCount("9_close.mp3"), 1u);
    EXPECT_FALSE(editor->polishPanel1->isVisible());
    EXPECT_EQ(editor->toolMode, MainPlayarea::kNoTool);
    EXPECT_EQ(editor->selectedItem, 0);
    EXPECT_EQ(editor->openCategory, 0);
    harness->wait(0.55);
    EXPECT_EQ(editor->subPanel->getPosition(), Vec2(384, -96));
    EXPECT_FLOAT_EQ(editor->brushPanel->getPositionX(), kParkedX);
    EXPECT_TRUE(shows(dynamic_cast<Sprite*>(editor->mainButtons[1]->getNormalImage()), "MainButton_1.png"));
}

TEST_F(NailEditor, PressesWhileTheSubPanelSlidesAreIgnored) {
    openHandsView();
    tapNail(true, 3);
    harness->tap(pressPoint(editor->mainButtons[2]));
    // Had this press counted, the category would now be 1003 and the third polish panel would
    // appear in place of the second.
    harness->tap(pressPoint(editor->mainButtons[3]));  // the sub panel is still on its way
    EXPECT_EQ(editor->openCategory, 1002);
    harness->wait(0.45);
    EXPECT_TRUE(editor->polishPanel2->isVisible());
    EXPECT_FALSE(editor->polishPanel3->isVisible());
}

// One choice of tool and the state it should lead to. The name becomes the end of the test's name,
// so each must be unique and made of characters that Google Test accepts there.
struct ToolCase {
    const char* name;
    int mainButton;
    int item;  // 0: none chosen
    int toolMode;
    int selectedItem;
};

class NailEditorTools : public NailEditor, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(NailEditorTools, ACategoryAndAThumbnailSetTheToolModeAndTheSelectedItem) {
    const ToolCase c = GetParam();
    openHandsView();
    tapNail(true, 3);
    openTool(c.mainButton);
    // Holds the thumbnail arrays for main buttons 1 to 3 alone, so a case with an item must use
    // one of those. Button 3 with item 5 reads items[2][5], the fifth thumbnail of the third
    // polish panel. The cases for buttons 6 and 8 have item 0 and skip the lookup.
    const std::vector<engine::ImageMenuItem**> items = {editor->polish1Items, editor->polish2Items,
                                                        editor->polish3Items};
    if (c.item != 0) press(items[static_cast<size_t>(c.mainButton - 1)][c.item]);
    EXPECT_EQ(editor->toolMode, c.toolMode);
    EXPECT_EQ(editor->selectedItem, c.selectedItem);
}

INSTANTIATE_TEST_SUITE_P(Tools, NailEditorTools,
                         ::testing::Values(ToolCase{"glitter5", 3, 5, MainPlayarea::kGlitterBrush, 5},
                                           ToolCase{"opacity14", 2, 14, MainPlayarea::kOpacityBrush, 14},
                                           ToolCase{"polishOnly", 1, 0, MainPlayarea::kNoTool, 0},
                                           ToolCase{"diamonds", 6, 0, MainPlayarea::kClipartMode, 0},
                                           ToolCase{"polymers", 8, 0, MainPlayarea::kClipartMode, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(NailEditor, PrintShapesTheEraserAndTheColourPanelTakeTurns) {
    openHandsView();
    tapNail(true, 3);
    // A value other than 0 is planted so that the 0 seen next must come from opening the category.
    editor->selectedItem = 9;
    openTool(4);
    EXPECT_EQ(editor->selectedItem, 0);  // the print category starts black
    EXPECT_TRUE(editor->printShapeMenu->isVisible());

    // The first item is the eraser. It needs no colour, so the shape menu stays; item 7 below does
    // need one and swaps the menu for the colour panel until a colour is picked.
    press(editor->printShapeItems[1]);
    EXPECT_EQ(editor->toolMode, MainPlayarea::kPrintTool);
    EXPECT_EQ(editor->printShape, 0);
    EXPECT_TRUE(editor->printShapeMenu->isVisible());
    EXPECT_FALSE(editor->printColourPanel->isVisible());

    harness->wait(0.25);
    press(editor->printShapeItems[7]);
    EXPECT_EQ(editor->printShape, 7);
    EXPECT_FALSE(editor->printShapeMenu->isVisible());
    EXPECT_TRUE(editor->printColourPanel->isVisible());
    EXPECT_TRUE(editor->printColourPanel->isEnabled());

    harness->wait(0.25);
    press(editor->printColourItems[1]);
    EXPECT_EQ(editor->selectedItem, 1);
    EXPECT_EQ(editor->printShape, 7);
    EXPECT_TRUE(editor->printShapeMenu->isVisible());
    EXPECT_FALSE(editor->printColourPanel->isVisible());

    // Another main button closes the colour panel as well.
    harness->wait(0.25);
    press(editor->printShapeItems[3]);
    ASSERT_TRUE(editor->printColourPanel->isVisible());
    harness->tap(pressPoint(editor->mainButtons[5]));
    EXPECT_FALSE(editor->printColourPanel->isVisible());
    EXPECT_FALSE(editor->printColourPanel->isEnabled());
}

TEST_F(NailEditor, APatternThumbnailReplacesThePatternAndMarksTheNailEdited) {
    openHandsView();
    tapNail(true, 2);
    openTool(5);
    press(editor->patternItems[3]);
    EXPECT_TRUE(shows(editor->patternSprite, "Main_Pattern_3.png"));
    EXPECT_EQ(editor->record(1, 2).patternNumber, 3);
    EXPECT_TRUE(harness->logContains("Tag patteb 3"));
    EXPECT_TRUE(storedFlag("NailEditedd_1_2"));
    EXPECT_EQ(editor->toolMode, MainPlayarea::kNoTool);

    // The flag is lowered again to show that going back to the first pattern counts as an edit
    // too.
    engine::SettingsStore::getInstance()->setBool("NailEditedd_1_2", false);
    harness->wait(0.25);
    press(editor->patternItems[1]);
    EXPECT_EQ(editor->record(1, 2).patternNumber, 1);
    EXPECT_TRUE(shows(editor->patternSprite, "Main_Pattern_1.png"));
    EXPECT_TRUE(storedFlag("NailEditedd_1_2"));
}

TEST_F(NailEditor, FiveDiamondsInARowGetTagsFromTwoThousandEachRecordedAndPlaced) {
    openHandsView();
    tapNail(true, 3);
    openTool(6);
    // The places a diamond may land on. Which one it gets is left open, so the test asks only that
    // the position is one of these, and two diamonds may share a place.
    const std::set<std::pair<float, float>> spots = {
        {333.16f, 481.96f}, {380.51f, 804.02f}, {441.98f, 542.04f}, {327.21f, 584.83f}, {405.99f, 623.74f}};
    for (int i = 1; i <= 5; ++i) {
        // Presses items 3 to 7, so tag 2000 + k holds Main_Diamond_(k + 3).png: tag 2000 the third
        // picture and tag 2004 the seventh, which is also the one selected and previewed at the
        // end.
        press(editor->diamondItems[i + 2]);
        harness->wait(0.25);
    }
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        auto* clipart = dynamic_cast<Sprite*>(editor->getChildByTag(2000 + k));
        ASSERT_NE(clipart, nullptr);
        const std::string name = game::numbered("Main_Diamond_%d.png", k + 3);
        EXPECT_TRUE(shows(clipart, name));
        EXPECT_EQ(stored(game::clipartKey(2000 + k)), name);
        EXPECT_EQ(spots.count({clipart->getPositionX(), clipart->getPositionY()}), 1u);
        EXPECT_EQ(clipart->getLocalZOrder(), 5);
        EXPECT_FLOAT_EQ(clipart->getScale(), 1.0f);
        EXPECT_TRUE(harness->logContains(game::numbered("Tag %d ", k + 3)));
    }
    EXPECT_EQ(editor->nextClipartTag, 2005);
    EXPECT_EQ(editor->selectedClipartTag, 2004);
    EXPECT_EQ(editor->clipartPreview->getTexture(), picture("Main_Diamond_7.png"));
    EXPECT_TRUE(storedFlag("NailEditedd_1_3"));
    harness->wait(0.5);
    EXPECT_EQ(editor->clipartPanel->getPosition(), Vec2(69, 550));
    for (int i = 1; i <= 6; ++i) EXPECT_FLOAT_EQ(editor->clipartButtons[i]->getPositionX(), 69);

    // Polymers sit lower at the second spot.
    const std::set<std::pair<float, float>> polymerSpots = {
        {333.16f, 481.96f}, {380.51f, 700.0f}, {441.98f, 542.04f}, {327.21f, 584.83f}, {405.99f, 623.74f}};
    size_t lower = 0;
    // Repeated because a single polymer may land on any of the five places, while the check after
    // the loop needs the second one at least once. If all places were equally likely, twenty tries
    // would miss it about once in 87 runs, as 0.8 to the power 20 is about 0.0115.
    for (int k = 0; k < 20; ++k) {
        editor->touchMethod_PolymerButton(editor->polymerItems[2]);
        // The counter points at the next free tag, so the clipart just added is one below it:
        // after the five diamonds the first polymer has tag 2005 and the counter stands at 2006.
        auto* polymer = dynamic_cast<Sprite*>(editor->getChildByTag(editor->nextClipartTag - 1));
        ASSERT_NE(polymer, nullptr);
        EXPECT_TRUE(shows(polymer, "Main_Polymer_2.png"));
        EXPECT_EQ(polymerSpots.count({polymer->getPositionX(), polymer->getPositionY()}), 1u);
        lower += polymer->getPosition() == Vec2(380.51f, 700.0f) ? 1 : 0;
    }
    EXPECT_GT(lower, 0u);

    // A polish category sends the clipart column away.
    openTool(1);
    harness->wait(0.1);
    // The parked column rests at y 548.05, a little below the 550 it has when in use, so both
    // coordinates are checked.
    EXPECT_EQ(editor->clipartPanel->getPosition(), Vec2(kParkedX, 548.05f));
    EXPECT_FLOAT_EQ(editor->clipartButtons[4]->getPositionX(), kParkedX);
}

TEST_F(NailEditor, BrushSizeItemsSetTheBrushScale) {
    openHandsView();
    tapNail(true, 3);
    openTool(1);
    press(editor->polish1Items[2]);
    // Longer than the 0.5 s slide of the brush column, so the size items are in place before they
    // are pressed.
    harness->wait(0.6);
    // The sizes have come in from the left edge, where a finger can reach them.
    ASSERT_EQ(editor->brushSizeMenu->getPosition(), Vec2(69, 538));
    // Items count from 1 and this array from 0, so item 2 gives scales[1], which is 0.4. Item 6
    // gives 1.0, the scale a fresh editor starts with.
    const float scales[] = {0.32f, 0.4f, 0.55f, 0.7f, 0.85f, 1.0f};
    for (int i = 1; i <= 6; ++i) {
        press(editor->brushSizeItems[i]);
        EXPECT_FLOAT_EQ(editor->brushScale, scales[i - 1]) << i;
        EXPECT_TRUE(harness->logContains(std::to_string(i)));
        harness->wait(0.25);
    }
}

}  // namespace
}  // namespace glimmora::test
