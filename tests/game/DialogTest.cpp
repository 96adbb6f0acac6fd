/*
 * Drives the question dialog of the hands view through taps and checks what a yes or a no does to
 * nails, rings, stored flags and design records. A test builds a state on the left hand, opens one
 * of four questions, whose number is read back from dialogKind, and answers it. A yes is checked
 * against the widgets, the stored flags and the editor's records together, since a design lives in
 * all three. A no is checked by comparing text snapshots of the state taken before and after. Hand
 * index 1 means left and 0 means right in flag keys and records, while the nail and shine helpers
 * take true for left.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>
#include <string>
#include <vector>

#include "HandsFixture.h"
#include "engine/base/Random.h"

namespace glimmora::test {
namespace {

// Adds one ready design to the shared fixture. The helper leaves the editor closed again, so a
// test that calls it goes on from the hand and not from the nail.
class Dialog : public HandsFixture {
  protected:
    // A designed left nail: prints and a gem on finger 2, put onto the hand.
    void designLeftNail(bool withPaint) {
        openNail(2);
        // Without paint the nail gets its prints and gem but no new polish, so a test can choose
        // whether the design has a painted layer of its own.
        if (withPaint) paint(3);
        stamp(3, 4, {{360, 560}, {410, 610}});
        addDiamond(2);
        closeNail();
    }
};

// The label is compared as a whole string, so the spaces on both sides of each line break count
// too.
constexpr const char* kBothMessage = "Are you sure to apply these \n designs to both hands ?";
constexpr const char* kAllMessage = "Are you sure to apply these \n designs to all nails ?";

// Compares field by field and exactly, positions and scales included, with no tolerance. A
// mirrored record therefore has to give the very same numbers to count as equal.
bool sameRecord(const DesignRecord& a, const DesignRecord& b) {
    return a.patternNumber == b.patternNumber && a.colourFlipped == b.colourFlipped &&
           a.patternFlipped == b.patternFlipped && a.printNames == b.printNames &&
           a.printPositions == b.printPositions && a.printColours == b.printColours &&
           a.printFlipped == b.printFlipped && a.clipartNames == b.clipartNames &&
           a.clipartPositions == b.clipartPositions && a.clipartRotations == b.clipartRotations &&
           a.clipartScales == b.clipartScales && a.clipartFlipped == b.clipartFlipped;
}

// Short text of a record for failure messages and for stateOf. It leaves out colours, flips,
// rotations, scales and gem positions, so two records with equal text can still differ for
// sameRecord.
std::string describe(const DesignRecord& r) {
    std::string s = "pattern " + std::to_string(r.patternNumber) + " prints";
    // Positions are read with the index of the names, so a record must hold at least as many print
    // positions as print names.
    for (size_t k = 0; k < r.printNames.size(); ++k) {
        char line[96];
        // One decimal is kept, so 360.04 and 360.00 read the same. A longer line is cut to the 95
        // characters that fit before the closing zero.
        std::snprintf(line, sizeof line, " %s@%.1f,%.1f", r.printNames[k].c_str(),
                      static_cast<double>(r.printPositions[k].x), static_cast<double>(r.printPositions[k].y));
        s += line;
    }
    s += " cliparts";
    for (const auto& name : r.clipartNames) s += " " + name;
    return s;
}

TEST_F(Dialog, AnAdvertisementIsAskedForExactlyWhenTheDrawIsAMultipleOfFour) {
    openHandsView();
    int asked = 0;
    int notAsked = 0;
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        // The seed is set twice: the first time to look at the number the dialog is going to draw,
        // the second time to rewind the generator so that the dialog draws that same number.
        engine::seedRandom(seed);
        const uint32_t draw = engine::random32();
        engine::seedRandom(seed);
        const size_t ads = harness->host().count("showFullAd");
        const size_t clicks = effectCount("6_bottom_icon_click.mp3");
        // The dialog opens while the touch begins, before anything else of the frame draws.
        choose(view->applyButton);
        ASSERT_TRUE(dialogShown());
        EXPECT_EQ(effectCount("6_bottom_icon_click.mp3"), clicks + 1);
        // A draw of 8 leaves no remainder, so the advertisement count must go up by one; a draw of
        // 9 leaves 1 and the count must stay.
        const bool expected = (draw % 4) == 0;
        EXPECT_EQ(harness->host().count("showFullAd"), ads + (expected ? 1 : 0)) << "draw " << draw;
        (expected ? asked : notAsked) += 1;
        // The dialog has to be closed before the next seed, or the next press of the apply button
        // would meet an open question.
        answer(false);
    }
    // Both outcomes must turn up among the sixteen seeds, otherwise the loop would have proved
    // just one side of the rule.
    EXPECT_GT(asked, 0);
    EXPECT_GT(notAsked, 0);
    // The log counts from the start of the test, so this also catches an advertisement asked for
    // outside the presses measured in the loop.
    EXPECT_EQ(harness->logCount("host: showFullAd"), static_cast<size_t>(asked));
}

TEST_F(Dialog, BothHandsCopiesTheShownHandMirroredWithItsRingsBraceletTattooAndFlags) {
    openHandsView();
    designLeftNail(true);
    // A second design with a print and no gem added here, on another finger, so that the copy is
    // checked on more than one designed nail and on three plain ones.
    openNail(4);
    stamp(5, 6, {{380, 520}});
    closeNail();
    openCategory(3);
    choose(view->ringThumbs[5]);
    // Choosing a ring picture is not enough: the ring goes onto the finger that is tapped next,
    // and the sprite's tag then holds the number of the chosen ring.
    harness->tap(pressPoint(view->leftRingSprites[3]));
    ASSERT_EQ(view->leftRingSprites[3]->getTag(), 5);
    openCategory(4);
    choose(view->braceletThumbs[3]);
    openCategory(5);
    choose(view->tattooThumbs[4]);

    choose(view->applyButton);
    EXPECT_EQ(view->dialogKind, 3);
    EXPECT_EQ(view->dialogValue, 4);
    EXPECT_EQ(view->dialogLabel->getText(), kBothMessage);
    answer(true);

    EXPECT_FALSE(isLeftOrRightHand);
    EXPECT_TRUE(view->rightHandSprite->isVisible());
    EXPECT_FALSE(view->leftHandSprite->isVisible());
    EXPECT_TRUE(shows(view->handSwitchButton, "Left_Hand_Button.png"));
    EXPECT_TRUE(view->handColourButton->isVisible());
    EXPECT_EQ(Right_Nail_No, Left_Nail_No);
    EXPECT_TRUE(isAnyRightNailEdited);
    // Same texture object on both hands, not merely an equal picture; the next check then pins
    // down which picture it is.
    EXPECT_EQ(view->rightBraceletSprite->getTexture(), view->leftBraceletSprite->getTexture());
    EXPECT_TRUE(shows(view->rightBraceletSprite, "Main_bracelet_3.png"));
    EXPECT_TRUE(shows(view->rightTattooSprite, "Main_Tatoos_4.png"));
    EXPECT_EQ(view->rightBraceletSprite->getOpacity(), 255);
    // The hand that is left behind keeps its tattoo sprite but fades it to nothing, so opacity and
    // not visibility tells which hand's tattoo shows.
    EXPECT_EQ(view->leftTattooSprite->getOpacity(), 0);
    EXPECT_FALSE(view->rightReadyMadeSprite->isVisible());
    for (int f = 1; f <= 5; ++f) {
        SCOPED_TRACE(f);
        const bool designed = f == 2 || f == 4;
        engine::Sprite* left = nail(true, f);
        engine::Sprite* right = nail(false, f);
        EXPECT_EQ(storedFlag(game::nailCreateKey(0, f)), designed);
        EXPECT_EQ(storedFlag(game::nailCreateKey(1, f)), designed);
        // The right nail shares the left nail's texture and is mirrored by its sprite's X flip.
        // The Y flip is set for designed nails alone, here fingers 2 and 4.
        EXPECT_EQ(right->getTexture(), left->getTexture());
        EXPECT_TRUE(right->isFlippedX());
        EXPECT_EQ(right->isFlippedY(), designed);
        EXPECT_TRUE(right->isVisible());
        EXPECT_FALSE(left->isVisible());
        EXPECT_EQ(right->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
        EXPECT_TRUE(shows(shine(false, f), game::numbered("Nail_Shining_%d.png", Left_Nail_No)));
        EXPECT_EQ(shine(false, f)->getPosition(), right->getPosition());
        EXPECT_EQ(shine(false, f)->getRotation(), right->getRotation());
        EXPECT_TRUE(shine(false, f)->isVisible());
        // The gems hang as child 1 under the shine sprite. A nail without a design has no such
        // child, and the cast of a null pointer stays null, which is what the two assertions below
        // compare with.
        auto* leftGems = dynamic_cast<engine::Sprite*>(shine(true, f)->getChildByTag(1));
        auto* rightGems = dynamic_cast<engine::Sprite*>(shine(false, f)->getChildByTag(1));
        // Asserted rather than expected, because the block below reads through both pointers on
        // designed nails.
        ASSERT_EQ(leftGems != nullptr, designed);
        ASSERT_EQ(rightGems != nullptr, designed);
        if (designed) {
            EXPECT_EQ(rightGems->getTexture(), leftGems->getTexture());
            EXPECT_TRUE(rightGems->isFlippedY());
            EXPECT_TRUE(rightGems->isFlippedX());
        }
        EXPECT_EQ(view->rightRingSprites[f]->getTag(), view->leftRingSprites[f]->getTag());
        EXPECT_EQ(view->rightRingSprites[f]->getTexture(), view->leftRingSprites[f]->getTexture());
        EXPECT_TRUE(view->rightRingSprites[f]->isVisible());
        // The right record must equal the left one after mirroring; comparing the two directly
        // would be wrong, since the copy is meant for the opposite hand.
        EXPECT_TRUE(sameRecord(editor->record(0, f), mirrored(editor->record(1, f))))
            << describe(editor->record(0, f)) << " / " << describe(editor->record(1, f));
        // Equal pointers mean a shared polish layer. Two nails without one would compare equal as
        // well, which is why finger 2 is checked for a real picture after the loop.
        EXPECT_EQ(editor->colourPicture(false, f), editor->colourPicture(true, f));
    }
    EXPECT_TRUE(shows(view->rightRingSprites[3], "Main_Ring_5.png"));
    EXPECT_EQ(editor->record(0, 2).printNames.size(), 2u);
    EXPECT_EQ(editor->record(0, 2).clipartNames.size(), 1u);
    ASSERT_NE(editor->colourPicture(false, 2), nullptr);

    // The copied nail opens in the editor from its copied record.
    openNail(2);
    EXPECT_EQ(editor->nailSprite->getTexture(), editor->colourPicture(false, 2).get());
    // Prints are tagged from 300 and gems from 2000, so 301 is the second of the two copied prints
    // and 2000 the single gem.
    EXPECT_NE(editor->getChildByTag(301), nullptr);
    EXPECT_NE(editor->getChildByTag(2000), nullptr);
}

TEST_F(Dialog, BothHandsCarriesAReadyMadeDesignAcross) {
    openHandsView();
    openCategory(6);
    choose(view->readyDesignThumbs[5]);
    choose(view->applyButton);
    answer(true);
    EXPECT_FALSE(isLeftOrRightHand);
    EXPECT_TRUE(view->rightReadyMadeSprite->isVisible());
    // Both ready-made sprites can be visible at once; the one on the shown hand has opacity 255
    // and the other 0. Switching hands below has to swap the two values.
    EXPECT_EQ(view->rightReadyMadeSprite->getOpacity(), 255);
    EXPECT_TRUE(shows(view->rightReadyMadeSprite, "Ready_Match_5.png"));
    EXPECT_EQ(view->leftReadyMadeSprite->getOpacity(), 0);
    for (int f = 1; f <= 5; ++f) {
        // A ready-made design takes the place of the single nails, so nails and shines must be
        // hidden while the rings stay on top.
        EXPECT_FALSE(nail(false, f)->isVisible());
        EXPECT_FALSE(shine(false, f)->isVisible());
        EXPECT_TRUE(view->rightRingSprites[f]->isVisible());
    }
    switchHand();
    EXPECT_TRUE(view->leftReadyMadeSprite->isVisible());
    EXPECT_EQ(view->leftReadyMadeSprite->getOpacity(), 255);
    EXPECT_EQ(view->rightReadyMadeSprite->getOpacity(), 0);
}

TEST_F(Dialog, AllNailsPutsTheEditedDesignOnEveryNailOfTheHandAndRecordsOnlyVisiblePrints) {
    openHandsView();
    openNail(2);
    paint(5);
    const engine::Vec2 prints[] = {{340, 520}, {420, 540}, {360, 620}, {420, 640}};
    stamp(3, 4, {prints[0], prints[1], prints[2], prints[3]});
    // Four prints took the tags 300 to 303, so the next free one is 304.
    ASSERT_EQ(editor->nextPrintTag, 304);
    choose(editor->printColourItems[1]);  // back to the shapes
    choose(editor->printShapeItems[1]);   // the eraser, on the second print
    harness->tap(prints[1]);
    // Erasing hides the print and leaves it in the editor with its tag. The copy must therefore
    // look at visibility, not at the number of children or at the next tag.
    ASSERT_FALSE(editor->getChildByTag(301)->isVisible());
    addDiamond(4);
    // A marker written straight into the right hand's record of finger 3. It must survive, which
    // shows that the copy stays on the hand being edited.
    editor->record(0, 3).printNames = {"Main_Print_2.png"};
    editor->record(0, 3).printPositions = {{1, 2}};
    editor->record(0, 3).printColours = {{1, 2, 3}};

    choose(view->applyButton);
    EXPECT_TRUE(view->isEditorOpen());
    EXPECT_TRUE(shows(view->applyButton, "Apply_To_Both_Button.png"));
    // The same button asks about all nails when the editor is open and about both hands when it is
    // closed.
    EXPECT_EQ(view->dialogKind, 4);
    EXPECT_EQ(view->dialogLabel->getText(), kAllMessage);
    answer(true);

    EXPECT_EQ(editor->getPosition(), engine::Vec2(97987, 897987));
    EXPECT_TRUE(view->handColourButton->isVisible());
    engine::Texture* design = nail(true, 2)->getTexture();
    engine::Texture* gems = dynamic_cast<engine::Sprite*>(shine(true, 2)->getChildByTag(1))->getTexture();
    // The nail on the hand shows a finished picture of the whole design, which must be a different
    // texture from the editor's polish layer.
    ASSERT_NE(design, view->editorLayer->colourPicture(true, 2).get());
    for (int f = 1; f <= 5; ++f) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(storedFlag(game::nailCreateKey(1, f)));
        EXPECT_FALSE(storedFlag(game::nailCreateKey(0, f)));
        EXPECT_EQ(nail(true, f)->getTexture(), design);
        EXPECT_TRUE(nail(true, f)->isFlippedY());
        EXPECT_TRUE(nail(true, f)->isVisible());
        auto* gem = dynamic_cast<engine::Sprite*>(shine(true, f)->getChildByTag(1));
        ASSERT_NE(gem, nullptr);
        EXPECT_EQ(gem->getTexture(), gems);
        // Finger 2 already goes through the same steps as the others, so a count above one would
        // mean gems piled up instead of being replaced.
        EXPECT_EQ(shine(true, f)->getChildrenCount(), 1u);
        const DesignRecord& r = editor->record(1, f);
        ASSERT_EQ(r.printNames,
                  (std::vector<std::string>{"Main_Print_3.png", "Main_Print_3.png", "Main_Print_3.png"}));
        // Of the four prints the second was erased, so positions 0, 2 and 3 remain in their old
        // order, and the names and colours shrink to three with them.
        EXPECT_EQ(r.printPositions, (std::vector<engine::Vec2>{prints[0], prints[2], prints[3]}));
        EXPECT_EQ(r.printColours.size(), 3u);
        EXPECT_EQ(r.clipartNames, std::vector<std::string>{"Main_Diamond_4.png"});
        EXPECT_EQ(editor->colourPicture(true, f), editor->colourPicture(true, 2));
        EXPECT_TRUE(editor->record(0, f).clipartNames.empty());
    }
    EXPECT_EQ(editor->record(0, 3).printNames, std::vector<std::string>{"Main_Print_2.png"});

    // Another finger opens with the same polish layer, prints and gem.
    openNail(5);
    EXPECT_EQ(editor->nailSprite->getTexture(), editor->colourPicture(true, 2).get());
    for (int t = 300; t < 303; ++t) EXPECT_TRUE(editor->getChildByTag(t)->isVisible());
    // Reopening numbers the prints afresh without a gap: the third stamp had tag 302 before, and
    // now has 301 because the erased one is gone. The next free tag is 303 accordingly.
    EXPECT_EQ(editor->getChildByTag(301)->getPosition(), prints[2]);
    EXPECT_EQ(editor->nextPrintTag, 303);
    EXPECT_EQ(editor->nextClipartTag, 2001);
}

TEST_F(Dialog, GivingUpAReadyMadeDesignOpensTheNailAndItsFontSizesStayForLaterKinds) {
    openHandsView();
    openCategory(6);
    choose(view->readyDesignThumbs[4]);
    harness->tap(pressPoint(nail(true, 3)));
    ASSERT_TRUE(dialogShown());
    EXPECT_FALSE(view->isEditorOpen());
    EXPECT_EQ(view->dialogKind, 2);
    // For this question the value carries the tapped finger, which is how a yes knows which nail
    // to open; LastFinger confirms it below.
    EXPECT_EQ(view->dialogValue, 3);
    EXPECT_EQ(view->dialogLabel->getText(),
              "If you want to design your own nails, \n these nail stickers will be lost.");
    EXPECT_EQ(view->dialogLabel->getBitmapFontSize(), 37.0f);
    EXPECT_EQ(view->dialogLabel->getSystemFontSize(), 40.0f);
    answer(true);

    EXPECT_TRUE(view->isEditorOpen());
    EXPECT_EQ(LastFinger, 3);
    EXPECT_TRUE(isLeftOrRightHand);
    EXPECT_FALSE(view->leftReadyMadeSprite->isVisible());
    for (int f = 1; f <= 5; ++f) {
        EXPECT_TRUE(nail(true, f)->isVisible());
        EXPECT_TRUE(shine(true, f)->isVisible());
        EXPECT_FALSE(view->nailHints[f]->isVisible());
    }
    EXPECT_TRUE(shows(view->handSwitchButton, "Left_Hand_Button.png"));
    EXPECT_TRUE(shows(view->applyButton, "Apply_To_All_Button.png"));

    harness->wait(0.3);
    choose(view->applyButton);
    EXPECT_EQ(view->dialogLabel->getText(), kAllMessage);
    // This question is opened after the ready-made one and still has its sizes of 37 and 40, since
    // they stay on the label that both share.
    EXPECT_EQ(view->dialogLabel->getBitmapFontSize(), 37.0f);
    EXPECT_EQ(view->dialogLabel->getSystemFontSize(), 40.0f);
}

TEST_F(Dialog, AfterGivingUpAReadyMadeDesignNothingOfTheHandsViewBlinksOrAnswersOverTheNail) {
    openHandsView();
    openCategory(6);
    choose(view->readyDesignThumbs[4]);
    openCategory(3);
    choose(view->ringThumbs[5]);  // the ring hints blink
    harness->wait(0.5);
    // The hints must really be blinking before the nail opens, or finding them hidden afterwards
    // would prove nothing.
    ASSERT_TRUE(view->ringHints[1]->isVisible());
    ASSERT_GT(view->ringHints[1]->getOpacity(), 0);
    harness->tap(pressPoint(nail(true, 3)));
    answer(true);
    ASSERT_TRUE(view->isEditorOpen());

    // Time for a blink still running to bring a hint back before the check.
    harness->wait(0.5);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_FALSE(view->ringHints[i]->isVisible()) << i;
        EXPECT_FALSE(view->nailHints[i]->isVisible()) << i;
    }
    EXPECT_FALSE(view->handColourButton->isVisible());
    // Where the skin button and a swatch were, taps do nothing to the hand.
    choose(view->handColourButton);
    EXPECT_FALSE(view->skinColourPanel->isVisible());
    EXPECT_EQ(view->handColourButton->getOpacity(), 255);
    choose(view->skinSwatches[3]);
    EXPECT_EQ(Skin_No, 1);
    EXPECT_TRUE(shows(view->leftHandSprite, "MainHand_1.png"));

    // Back on the hand, the skin button is there again.
    closeNail();
    EXPECT_TRUE(view->handColourButton->isVisible());
    choose(view->handColourButton);
    EXPECT_TRUE(view->skinColourPanel->isVisible());
}

// Yes to every nail makes the nail's pictures in its frame, under the question; the question goes with
// the editor in the next frame, so that neither frame draws more than one screen whole.
TEST_F(Dialog, AllNailsCopiesInTheFrameOfTheYesAndLeavesTheQuestionWithTheEditorInTheNext) {
    openHandsView();
    openNail(3);
    paint(2);
    choose(view->applyButton);
    ASSERT_TRUE(dialogShown());
    auto* renderer = engine::Director::getInstance()->getRenderer();
    // Press and release are sent apart instead of as one tap, so that the state can be looked at
    // right after the release, before another frame runs.
    harness->down(pressPoint(view->dialogYesItem));
    harness->up(pressPoint(view->dialogYesItem));
    // The edited nail is finger 3, so a flag on finger 1 can come only from the copy to the other
    // nails.
    EXPECT_TRUE(storedFlag("NailCreate_1_1")) << "copied";
    EXPECT_TRUE(view->isDialogShown()) << "the question still shows";
    EXPECT_TRUE(view->isEditorOpen());
    EXPECT_TRUE(renderer->lastFrameWasPartial());
    // Counted after the first yes has made its sound, so an unchanged count means that the second
    // tap was not taken as another answer.
    const size_t closes = effectCount("13_popup_close.mp3");
    harness->tap(pressPoint(view->dialogYesItem));  // a second yes in the next frame answers nothing
    EXPECT_FALSE(view->isDialogShown());
    EXPECT_FALSE(view->isEditorOpen());
    EXPECT_EQ(effectCount("13_popup_close.mp3"), closes);
}

TEST_F(Dialog, AllNailsIsAskedNoMoreOnceTheBackKeyHasClosedTheNail) {
    openHandsView();
    openNail(3);
    stamp(4, 5, {{380, 560}});
    choose(view->applyButton);
    ASSERT_TRUE(dialogShown());
    harness->keyBack();
    harness->frames(1);  // an edited nail's editor goes in the frame after its pictures
    EXPECT_FALSE(view->isEditorOpen());
    EXPECT_FALSE(dialogShown());
    EXPECT_TRUE(storedFlag("NailCreate_1_3"));
    engine::Texture* designed = nail(true, 3)->getTexture();

    // Where yes was, a tap finds nothing to copy.
    harness->tap(pressPoint(view->dialogYesItem));
    harness->wait(0.5);
    // No close sound in the whole test: the back key removed the question without answering it,
    // and the later tap reached no yes button.
    EXPECT_EQ(effectCount("13_popup_close.mp3"), 0u);
    for (int f = 1; f <= 5; ++f) {
        SCOPED_TRACE(f);
        // Flag, texture and record must all agree that finger 3 alone has the design. A copy made
        // by mistake would show on the other four.
        EXPECT_EQ(storedFlag(game::nailCreateKey(1, f)), f == 3);
        EXPECT_EQ(nail(true, f)->getTexture() == designed, f == 3);
        EXPECT_EQ(editor->record(1, f).printNames.empty(), f != 3);
    }
    EXPECT_FALSE(view->isEditorOpen());
}

// Everything a yes could change, as lines that diff well.
std::vector<std::string> stateOf(const FullView* view, MainPlayarea* editor) {
    std::vector<std::string> lines;
    const auto add = [&](const std::string& s) { lines.push_back(s); };
    char buf[160];
    // The editor's position is part of the line because closing the editor moves it away, so an
    // editor opened or closed by mistake changes the text.
    std::snprintf(buf, sizeof buf, "shapes %d %d hand %d finger %d edited %d %d bg %d editor %.0f,%.0f",
                  Left_Nail_No, Right_Nail_No, isLeftOrRightHand, LastFinger, isAnyLeftNailEdited,
                  isAnyRightNailEdited, Background_No, static_cast<double>(editor->getPositionX()),
                  static_cast<double>(editor->getPositionY()));
    add(buf);
    for (int hand = 0; hand <= 1; ++hand) {
        const bool left = hand == 1;
        const FullView& v = *view;
        for (const engine::Sprite* s : {left ? v.leftHandSprite : v.rightHandSprite,
                                        left ? v.leftReadyMadeSprite : v.rightReadyMadeSprite,
                                        left ? v.leftBraceletSprite : v.rightBraceletSprite,
                                        left ? v.leftTattooSprite : v.rightTattooSprite}) {
            std::snprintf(buf, sizeof buf, "%p tex %p vis %d op %d", static_cast<const void*>(s),
                          static_cast<const void*>(s->getTexture()), s->isVisible(), s->getOpacity());
            add(buf);
        }
        for (int f = 1; f <= 5; ++f) {
            const engine::Sprite* nail = (left ? v.leftNailSprites : v.rightNailSprites)[f];
            const engine::Sprite* shine = (left ? v.leftShineSprites : v.rightShineSprites)[f];
            const engine::Sprite* ring = (left ? v.leftRingSprites : v.rightRingSprites)[f];
            std::snprintf(buf, sizeof buf, "%d/%d nail %p %p %d shine %p %d gems %p ring %d %p %d", hand, f,
                          static_cast<const void*>(nail), static_cast<const void*>(nail->getTexture()),
                          nail->isVisible(), static_cast<const void*>(shine), shine->isVisible(),
                          static_cast<const void*>(shine->getChildByTag(1)), ring->getTag(),
                          static_cast<const void*>(ring->getTexture()), ring->isVisible());
            add(buf);
            // The stored flags and the polish layer are kept apart from the sprites, so a no that
            // touched them without changing the picture is caught as well.
            std::snprintf(buf, sizeof buf, "%d/%d created %d edited %d colour %p", hand, f,
                          storedFlag(game::nailCreateKey(hand, f)), storedFlag(game::nailEditedKey(hand, f)),
                          static_cast<const void*>(editor->colourPicture(left, f).get()));
            add(buf);
            add(describe(editor->record(hand, f)));
        }
    }
    return lines;
}

// One way of opening the dialog: kind is the number expected in dialogKind and also selects the
// steps that lead there.
struct Opening {
    const char* name;
    int kind;
};

// Test names show the case's name, not its bytes.
void PrintTo(const Opening& c, std::ostream* os) {
    *os << c.name;
}

class DialogNo : public Dialog, public ::testing::WithParamInterface<Opening> {};

TEST_P(DialogNo, LeavesEveryNailFlagAndRecordAsItWas) {
    const int kind = GetParam().kind;
    openHandsView();
    // Finger 2 has a design in each case, so a no has something to lose and not just empty nails
    // to leave alone.
    designLeftNail(false);
    if (kind == 2) {
        openCategory(6);
        choose(view->readyDesignThumbs[4]);
    }
    if (kind == 1) openCategory(2);
    if (kind == 4) openNail(4);
    // Taken after the preparation and right before the dialog opens, so the only things between
    // the two snapshots are the question, the no and the wait.
    const std::vector<std::string> before = stateOf(view, editor);

    switch (kind) {
        case 1:
            choose(view->nailShapeThumbs[7]);
            break;
        case 2:
            harness->tap(pressPoint(nail(true, 3)));
            break;
        // Kinds 3 and 4 share this press; what differs is that kind 4 opened nail 4 beforehand.
        default:
            choose(view->applyButton);
            break;
    }
    // Makes sure that the intended question came up; without it a press that opened nothing would
    // pass as a harmless no.
    ASSERT_EQ(view->dialogKind, kind);
    answer(false);
    // Gives delayed actions time to run, so that a change arriving some frames after the no is
    // still seen.
    harness->wait(0.5);
    EXPECT_EQ(stateOf(view, editor), before);
    EXPECT_EQ(view->isEditorOpen(), kind == 4);
}

INSTANTIATE_TEST_SUITE_P(Dialog, DialogNo,
                         ::testing::Values(Opening{"NewNailShape", 1}, Opening{"GiveUpReadyMade", 2},
                                           Opening{"BothHands", 3}, Opening{"AllNails", 4}),
                         [](const ::testing::TestParamInfo<Opening>& p) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the list and made of letters, digits or underscores.
                             return std::string(p.param.name);
                         });

TEST_F(Dialog, BackgroundAndPopupTakeTheTapAndDoNothing) {
    openHandsView();
    choose(view->applyButton);
    // The sound count is taken with the question already open; together with the open dialog it
    // shows that neither tap was treated as an answer.
    const size_t closes = effectCount("13_popup_close.mp3");
    choose(view->dialogPopupItem);
    harness->tap({30, 980});  // on the background only
    EXPECT_TRUE(dialogShown());
    EXPECT_EQ(effectCount("13_popup_close.mp3"), closes);
    EXPECT_TRUE(isLeftOrRightHand);
}

}  // namespace
}  // namespace glimmora::test
