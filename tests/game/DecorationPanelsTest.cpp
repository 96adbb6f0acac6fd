/*
 * Drives the hands view through its category buttons and thumbnails and checks what a tap changes
 * at once, what waits for the sub-panel's slide, and what must stay untouched. A test opens the
 * hands view first, then a category, then taps thumbnails from that category's strip. Results are
 * read from the view's sprites and strips, the editor's records, the stored flags, and globals
 * such as Left_Nail_No and Background_No. Hand switches in between show that a choice belongs to
 * the hand it was made on. Sprite pointers saved before a step tell a kept nail from a rebuilt
 * one.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "HandsFixture.h"
#include "MenuPanel.h"

namespace glimmora::test {
namespace {

using DecorationPanels = HandsFixture;

// The two resting places of the sub-panel, 256 units apart in height. The tests compare them
// exactly, so a slide has to end on these very coordinates.
const engine::Vec2 kSubPanelUp{384, 160};
const engine::Vec2 kSubPanelDown{384, -96};

TEST_F(DecorationPanels, CategoryButtonTogglesItsStripAndTurnsAwayTapsWhileTheSubPanelSlides) {
    openHandsView();
    // The skin-colour panel open and the ring hints blinking: a category closes both.
    choose(view->handColourButton);
    // The button's opacity doubles as the panel's state: 254 while the skin-colour panel is open
    // and 255 once it is closed.
    ASSERT_EQ(view->handColourButton->getOpacity(), 254);
    openCategory(3);
    choose(view->ringThumbs[4]);
    ASSERT_TRUE(view->ringHints[1]->isVisible());

    press(view->categoryButtons[2]);
    EXPECT_EQ(view->handColourButton->getOpacity(), 255);
    EXPECT_FALSE(view->skinColourPanel->isVisible());
    EXPECT_FALSE(view->skinSwatches[7]->isVisible());
    EXPECT_FALSE(view->ringHints[1]->isVisible());
    EXPECT_EQ(view->ringHints[1]->getRunningActionCount(), 0u);
    EXPECT_FALSE(view->ringStrip->isVisible());
    // The tag is 1000 plus the category number, so button 2 gives 1002, and 0 stands for no open
    // category. It changes on the tap, before the slide has finished.
    EXPECT_EQ(view->openCategoryTag, 1002);
    EXPECT_TRUE(shows(view->categoryButtons[2]->getNormalImage(), "Game2_MainButton_select2.png"));
    EXPECT_TRUE(shows(view->categoryButtons[3]->getNormalImage(), "Game2_MainButton_3.png"));
    EXPECT_TRUE(view->nailShapeStrip->isEnabled());
    EXPECT_FALSE(view->nailShapeStrip->isVisible());  // shows 0.4 s after the tap
    EXPECT_EQ(effectCount("1_menu_item_click.mp3"), 2u);

    // Still sliding: the same button and another one are turned away.
    press(view->categoryButtons[2]);
    press(view->categoryButtons[5]);
    EXPECT_EQ(view->openCategoryTag, 1002);
    EXPECT_EQ(effectCount("9_close.mp3"), 0u);
    // Still 2: a refused tap makes no sound, besides leaving the tag and the strips as they were.
    EXPECT_EQ(effectCount("1_menu_item_click.mp3"), 2u);
    EXPECT_FALSE(view->tattooStrip->isEnabled());

    harness->wait(0.4);
    EXPECT_TRUE(view->nailShapeStrip->isVisible());
    EXPECT_EQ(view->subPanel->getPosition(), kSubPanelUp);
    EXPECT_EQ(view->subPanel->getRunningActionCount(), 0u);

    // The open category's own button closes it.
    press(view->categoryButtons[2]);
    EXPECT_EQ(effectCount("9_close.mp3"), 1u);
    EXPECT_EQ(view->openCategoryTag, 0);
    EXPECT_FALSE(view->nailShapeStrip->isVisible());
    EXPECT_FALSE(view->nailShapeStrip->isEnabled());
    EXPECT_TRUE(shows(view->categoryButtons[2]->getNormalImage(), "Game2_MainButton_2.png"));
    press(view->categoryButtons[4]);  // within the 0.2 s slide down
    // The tag was already 0 before this tap, so the tag alone cannot be what refuses it; the
    // running slide has to.
    EXPECT_EQ(view->openCategoryTag, 0);
    harness->wait(0.25);
    EXPECT_EQ(view->subPanel->getPosition(), kSubPanelDown);

    openCategory(4);
    EXPECT_EQ(view->openCategoryTag, 1004);
    EXPECT_TRUE(view->braceletStrip->isVisible());
    // These five and the bracelet strip are the six category strips. A closed one must be disabled
    // as well as hidden.
    for (MenuPanel* other : {view->backgroundStrip, view->nailShapeStrip, view->ringStrip, view->tattooStrip,
                             view->readyDesignStrip}) {
        EXPECT_FALSE(other->isVisible());
        EXPECT_FALSE(other->isEnabled());
    }
}

// Here the second button is pressed only after the first panel has come to rest, so the tap is
// accepted, unlike a tap during a slide. The old strip vanishes and the tag changes immediately,
// while the new strip waits for the panel to go down and come up again.
TEST_F(DecorationPanels, SwitchingCategoriesSlidesDownAndUpAndShowsOnlyTheNewStrip) {
    openHandsView();
    openCategory(1);
    ASSERT_TRUE(view->backgroundStrip->isVisible());
    press(view->categoryButtons[6]);
    EXPECT_FALSE(view->backgroundStrip->isVisible());
    EXPECT_EQ(view->openCategoryTag, 1006);
    // After 0.15 s the panel must be below its upper position, which fails if the strips were
    // merely swapped in place. The further 0.35 s makes 0.5 s in all, enough for both slides.
    harness->wait(0.15);
    EXPECT_LT(view->subPanel->getPositionY(), kSubPanelUp.y);  // on its way down first
    harness->wait(0.35);
    EXPECT_TRUE(view->readyDesignStrip->isVisible());
    EXPECT_EQ(view->subPanel->getPosition(), kSubPanelUp);
    EXPECT_TRUE(shows(view->categoryButtons[1]->getNormalImage(), "Game2_MainButton_1.png"));
    EXPECT_TRUE(shows(view->categoryButtons[6]->getNormalImage(), "Game2_MainButton_select6.png"));
}

TEST_F(DecorationPanels, BackgroundThumbnailChangesTheBackgroundButOnlySoundsWhileANailIsOpen) {
    openHandsView();
    openCategory(1);
    choose(view->backgroundThumbs[7]);
    EXPECT_TRUE(shows(view->backgroundSprite, "Game_Bg_7.png"));
    EXPECT_EQ(Background_No, 7);
    // The editor builds its own background from it.
    openNail(3);
    EXPECT_TRUE(shows(editor->backgroundSprite, "Game_Bg_7.png"));

    // Counted beforehand because choosing thumbnail 7 may already have played this sound; only the
    // difference of one matters.
    const size_t sounds = effectCount("10_tool_select.mp3");
    // Calling the handler directly tests its own check for an open nail, whether or not a tap
    // could reach the thumbnail behind the editor.
    view->touchMethod_BgButton(view->backgroundThumbs[9]);
    EXPECT_EQ(effectCount("10_tool_select.mp3"), sounds + 1);
    EXPECT_EQ(Background_No, 7);
    EXPECT_TRUE(shows(view->backgroundSprite, "Game_Bg_7.png"));
}

// A background is decoded over the frames after its tap, not in the tap's frame, and shows once whole:
// every one the same picture a plain load gives. Two tapped one after the other: the last one shows.
TEST_F(DecorationPanels, BackgroundsComeAFewFramesAfterTheTapAsAPlainLoadGivesThem) {
    openHandsView();
    openCategory(1);
    engine::Textures* textures = engine::Textures::getInstance();
    for (int n = 2; n <= 14; ++n) {
        const std::string name = game::numbered("Game_Bg_%d.png", n);
        SCOPED_TRACE(name);
        view->touchMethod_BgButton(view->backgroundThumbs[n]);
        EXPECT_EQ(Background_No, n);
        // Asked before a frame has run, so a picture found here would have been decoded inside the
        // handler. Background_No, by contrast, is already set.
        EXPECT_FALSE(textures->find(name)) << "decoded in the tap's frame";
        harness->frames(8);
        ASSERT_TRUE(shows(view->backgroundSprite, name));
        const Picture sliced = readTexture(view->backgroundSprite->getTexture().get());
        // The shown pixels are read first, then the entry is removed so that load() has to decode
        // the file again. Without the removal the comparison could be of one texture with itself.
        textures->remove(name);
        const engine::RefPtr<engine::Texture> loaded = textures->load(name);
        const Picture plain = readTexture(loaded.get());
        EXPECT_TRUE(sliced.pixels == plain.pixels);
    }
    view->touchMethod_BgButton(view->backgroundThumbs[3]);
    // One frame between the taps is fewer than the eight allowed for a background to appear, so
    // the second choice arrives before the first has had its full time. A late result for 3 must
    // not replace 5.
    harness->frames(1);
    view->touchMethod_BgButton(view->backgroundThumbs[5]);
    harness->frames(8);
    EXPECT_EQ(Background_No, 5);
    EXPECT_TRUE(shows(view->backgroundSprite, "Game_Bg_5.png"));
}

TEST_F(DecorationPanels, NailShapeWithoutEditsReshapesTheShownHandAndForgetsItsDesigns) {
    openHandsView();
    // A remembered design the editor would rebuild.
    editor->record(1, 2).printNames = {"Main_Print_3.png"};
    editor->record(1, 2).printPositions = {{380, 560}};
    editor->record(1, 2).printColours = {{228, 2, 112}};
    editor->record(1, 2).patternNumber = 4;
    editor->record(0, 2).patternNumber = 4;
    // The key holds the hand and then the finger, with 1 for the left hand, as in record(1, 2).
    // The loop below reads it back through nailCreateKey(1, f) and expects it cleared.
    engine::SettingsStore::getInstance()->setBool("NailCreate_1_2", true);
    // Kept to show by pointer that the right hand's nail is not rebuilt, which a check of its
    // picture alone would miss.
    engine::Sprite* rightNail = nail(false, 1);

    openCategory(2);
    choose(view->nailShapeThumbs[4]);
    // The record and the stored flag filled in above do not bring up the question; reshaping goes
    // ahead without it.
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(Left_Nail_No, 4);
    EXPECT_EQ(Right_Nail_No, 1);
    for (int f = 1; f <= 5; ++f) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(shows(nail(true, f), "BigNail_4.png"));
        EXPECT_TRUE(shows(shine(true, f), "Nail_Shining_4.png"));
        EXPECT_TRUE(nail(true, f)->isVisible());
        EXPECT_TRUE(shine(true, f)->isVisible());
        EXPECT_EQ(nail(true, f)->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
        EXPECT_EQ(shine(true, f)->getPosition(), nail(true, f)->getPosition());
        EXPECT_TRUE(shows(nail(false, f), "BigNail_1.png"));
        // A forgotten record has pattern number 1, not 0. Finger 2 goes from 4 back to 1, while
        // the right hand's record keeps its 4.
        EXPECT_EQ(editor->record(1, f).patternNumber, 1);
        EXPECT_FALSE(storedFlag(game::nailCreateKey(1, f)));
    }
    EXPECT_FALSE(view->leftReadyMadeSprite->isVisible());
    EXPECT_EQ(view->leftReadyMadeSprite->getOpacity(), 0);
    EXPECT_TRUE(editor->record(1, 2).printNames.empty());
    EXPECT_TRUE(editor->record(1, 2).printColours.empty());
    EXPECT_EQ(editor->record(0, 2).patternNumber, 4);
    EXPECT_EQ(nail(false, 1), rightNail);
}

TEST_F(DecorationPanels, NailShapeWithAnEditedNailAsksAndNoKeepsShapePicturesAndRecords) {
    openHandsView();
    openNail(2);
    paint(3);
    stamp(3, 4, {{380, 560}});
    closeNail();
    ASSERT_TRUE(isAnyLeftNailEdited);
    // One edited nail and one untouched nail are remembered, because answering no must keep both
    // sprites and not build equal-looking new ones.
    engine::Sprite* designed = nail(true, 2);
    engine::Sprite* plain = nail(true, 4);
    const size_t clicks = effectCount("6_bottom_icon_click.mp3");

    openCategory(2);
    choose(view->nailShapeThumbs[6]);
    ASSERT_TRUE(dialogShown());
    // The dialog carries the pending choice: kind 1 is the nail-shape question and the value is
    // the wanted shape, here 6. Left_Nail_No stays 1 until the answer is yes.
    EXPECT_EQ(view->dialogKind, 1);
    EXPECT_EQ(view->dialogValue, 6);
    EXPECT_EQ(view->dialogLabel->getText(),
              "Are you sure you want to \n choose another kind of nail? \n All change will be lost.");
    EXPECT_EQ(effectCount("6_bottom_icon_click.mp3"), clicks + 1);
    EXPECT_EQ(Left_Nail_No, 1);
    EXPECT_EQ(nail(true, 2), designed);

    answer(false);
    EXPECT_EQ(effectCount("13_popup_close.mp3"), 1u);
    EXPECT_EQ(Left_Nail_No, 1);
    EXPECT_TRUE(isAnyLeftNailEdited);
    EXPECT_EQ(nail(true, 2), designed);
    EXPECT_EQ(nail(true, 4), plain);
    EXPECT_TRUE(shows(plain, "BigNail_1.png"));
    EXPECT_TRUE(storedFlag("NailCreate_1_2"));
    EXPECT_EQ(editor->record(1, 2).printNames.size(), 1u);

    // The same thumbnail must ask again after a no, so the refused choice may leave nothing behind
    // that blocks it.
    choose(view->nailShapeThumbs[6]);
    answer(true);
    EXPECT_EQ(Left_Nail_No, 6);
    EXPECT_FALSE(isAnyLeftNailEdited);
    for (int f = 1; f <= 5; ++f) EXPECT_TRUE(shows(nail(true, f), "BigNail_6.png"));
    EXPECT_TRUE(editor->record(1, 2).printNames.empty());
    EXPECT_FALSE(storedFlag("NailCreate_1_2"));
    // The gems went with the old shine.
    EXPECT_EQ(shine(true, 2)->getChildByTag(1), nullptr);
}

TEST_F(DecorationPanels, NailShapeOnAReadyMadeDesignAsksFirstAndYesTakesTheDesignOff) {
    openHandsView();
    openCategory(6);
    choose(view->readyDesignThumbs[5]);
    // No nail has been edited, so the question that follows comes from the ready-made design
    // alone.
    ASSERT_FALSE(isAnyLeftNailEdited);
    openCategory(2);
    choose(view->nailShapeThumbs[4]);
    ASSERT_TRUE(dialogShown());
    EXPECT_EQ(view->dialogKind, 1);
    EXPECT_EQ(view->dialogValue, 4);
    EXPECT_EQ(Left_Nail_No, 1);
    EXPECT_TRUE(view->leftReadyMadeSprite->isVisible());

    answer(false);
    EXPECT_EQ(Left_Nail_No, 1);
    EXPECT_TRUE(view->leftReadyMadeSprite->isVisible());
    EXPECT_TRUE(shows(view->leftReadyMadeSprite, "Ready_Match_5.png"));
    // After a no the nails are still hidden under the design and still have shape 1. A yes has to
    // do both things: show them again and change them to shape 4.
    for (int f = 1; f <= 5; ++f) {
        EXPECT_FALSE(nail(true, f)->isVisible());
        EXPECT_TRUE(shows(nail(true, f), "BigNail_1.png"));
    }

    choose(view->nailShapeThumbs[4]);
    answer(true);
    EXPECT_EQ(Left_Nail_No, 4);
    EXPECT_FALSE(view->leftReadyMadeSprite->isVisible());
    for (int f = 1; f <= 5; ++f) {
        EXPECT_TRUE(nail(true, f)->isVisible());
        EXPECT_TRUE(shows(nail(true, f), "BigNail_4.png"));
    }

    // The other hand carries no design and is reshaped at once.
    switchHand();
    choose(view->nailShapeThumbs[7]);
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(Right_Nail_No, 7);
}

// Two properties of the ready-made sprite are kept apart: visibility says whether its hand carries
// a design, and opacity says whether that hand is on show. A hidden hand with a design is
// therefore visible with opacity 0, and switching back only has to raise the opacity while the
// nails stay hidden.
TEST_F(DecorationPanels, ReadyMadeDesignCoversOnlyItsHandAndComesBackWithIt) {
    openHandsView();
    openCategory(6);
    choose(view->readyDesignThumbs[5]);
    EXPECT_TRUE(view->leftReadyMadeSprite->isVisible());
    EXPECT_EQ(view->leftReadyMadeSprite->getOpacity(), 255);
    EXPECT_TRUE(shows(view->leftReadyMadeSprite, "Ready_Match_5.png"));
    for (int f = 1; f <= 5; ++f) {
        EXPECT_FALSE(nail(true, f)->isVisible());
        EXPECT_FALSE(shine(true, f)->isVisible());
    }

    switchHand();
    ASSERT_FALSE(isLeftOrRightHand);
    EXPECT_FALSE(view->rightReadyMadeSprite->isVisible());
    EXPECT_EQ(view->leftReadyMadeSprite->getOpacity(), 0);
    EXPECT_TRUE(view->leftReadyMadeSprite->isVisible());  // still carries the design
    for (int f = 1; f <= 5; ++f) {
        EXPECT_TRUE(nail(false, f)->isVisible());
        EXPECT_TRUE(shine(false, f)->isVisible());
        EXPECT_FALSE(nail(true, f)->isVisible());
    }

    switchHand();
    ASSERT_TRUE(isLeftOrRightHand);
    EXPECT_EQ(view->leftReadyMadeSprite->getOpacity(), 255);
    EXPECT_TRUE(shows(view->leftReadyMadeSprite, "Ready_Match_5.png"));
    EXPECT_EQ(view->rightReadyMadeSprite->getOpacity(), 0);
    for (int f = 1; f <= 5; ++f) {
        EXPECT_FALSE(nail(true, f)->isVisible());
        EXPECT_FALSE(shine(true, f)->isVisible());
        // Coming back to this hand shows its rings again but not its nails, so the two cannot be
        // restored by one rule.
        EXPECT_TRUE(view->leftRingSprites[f]->isVisible());
    }

    // Item 1 takes the design off and brings back the very same nails.
    engine::Sprite* covered = nail(true, 3);
    choose(view->readyDesignThumbs[1]);
    EXPECT_FALSE(view->leftReadyMadeSprite->isVisible());
    EXPECT_EQ(nail(true, 3), covered);
    for (int f = 1; f <= 5; ++f) {
        EXPECT_TRUE(nail(true, f)->isVisible());
        EXPECT_TRUE(shine(true, f)->isVisible());
    }
}

// Bracelets and tattoos: item n on the shown hand; item 1 puts the starting picture back.
struct Accessory {
    // Also used as the test name's suffix, where googletest accepts only letters, digits and
    // underscores and requires it to be unique within the suite.
    const char* name;
    int category;
    // Members are named by pointer-to-member because the cases are built without a view; the test
    // applies them to its own view. This one points to a whole array of kThumbSlots items, not to
    // its first element.
    engine::ImageMenuItem* (FullView::*thumbs)[FullView::kThumbSlots];
    engine::Sprite* FullView::*left;
    engine::Sprite* FullView::*right;
    const char* picture;  // with %d
};

// Test names show the case's name, not its bytes.
void PrintTo(const Accessory& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface is mixed in, instead of deriving from TestWithParam, because HandsFixture
// already brings the googletest base class and a second copy would be ambiguous.
class AccessoryStrip : public HandsFixture, public ::testing::WithParamInterface<Accessory> {};

// Different numbers on the two hands make a mix-up visible: the left takes 6, the right takes 9
// and then 1, and the left must still have 6 before it is reset itself.
TEST_P(AccessoryStrip, ItemsDressTheShownHandOnlyAndItemOneTakesTheirsOff) {
    const Accessory& a = GetParam();
    openHandsView();
    // The parentheses are needed: indexing binds tighter than ->*, so the member array has to be
    // picked before the index is applied.
    const auto thumb = [&](int i) { return (view->*a.thumbs)[i]; };
    engine::Sprite* left = view->*a.left;
    engine::Sprite* right = view->*a.right;
    openCategory(a.category);
    choose(thumb(6));
    EXPECT_TRUE(shows(left, game::numbered(a.picture, 6)));
    EXPECT_TRUE(shows(right, game::numbered(a.picture, 1)));

    switchHand();
    EXPECT_EQ(left->getOpacity(), 0);
    EXPECT_EQ(right->getOpacity(), 255);
    choose(thumb(9));
    EXPECT_TRUE(shows(right, game::numbered(a.picture, 9)));
    choose(thumb(1));
    EXPECT_TRUE(shows(right, game::numbered(a.picture, 1)));
    EXPECT_TRUE(shows(left, game::numbered(a.picture, 6)));

    switchHand();
    choose(thumb(1));
    EXPECT_TRUE(shows(left, game::numbered(a.picture, 1)));
    // Item 1 changes the picture and leaves the sprite showing at full opacity, unlike item 1 of
    // the ready-made designs, which hides its sprite.
    EXPECT_TRUE(left->isVisible());
    EXPECT_EQ(left->getOpacity(), 255);
}

INSTANTIATE_TEST_SUITE_P(
    DecorationPanels, AccessoryStrip,
    ::testing::Values(Accessory{"Bracelet", 4, &FullView::braceletThumbs, &FullView::leftBraceletSprite,
                                &FullView::rightBraceletSprite, "Main_bracelet_%d.png"},
                      Accessory{"Tattoo", 5, &FullView::tattooThumbs, &FullView::leftTattooSprite,
                                &FullView::rightTattooSprite, "Main_Tatoos_%d.png"}),
    [](const ::testing::TestParamInfo<Accessory>& p) { return std::string(p.param.name); });

TEST_F(DecorationPanels, RingThumbnailOnlyChoosesTheRingAndStartsTheHints) {
    openHandsView();
    openCategory(3);
    choose(view->ringThumbs[7]);
    // The tap only stores the number 7; all five fingers keep ring picture 1 while their hints
    // blink.
    EXPECT_EQ(view->selectedRingNumber, 7);
    for (int f = 1; f <= 5; ++f) {
        EXPECT_TRUE(shows(view->leftRingSprites[f], "Main_Ring_1.png"));
        EXPECT_EQ(view->leftRingSprites[f]->getTag(), 1);
        EXPECT_TRUE(view->ringHints[f]->isVisible());
        // Exactly one action per hint: none would mean that it does not blink, and two that a
        // second blink was started on top of the first.
        EXPECT_EQ(view->ringHints[f]->getRunningActionCount(), 1u);
    }
}

}  // namespace
}  // namespace glimmora::test
