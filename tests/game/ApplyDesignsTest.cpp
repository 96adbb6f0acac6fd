#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HandsFixture.h"
#include "engine/render/Texture.h"

namespace glimmora::test {
namespace {

using engine::RefPtr;
using engine::Texture;
using engine::Vec2;

using ApplyDesigns = HandsFixture;

RefPtr<Texture> solid(uint8_t shade) {
    return Texture::fromPixels(std::vector<uint8_t>(4 * 4 * 4, shade), 4, 4);
}

DesignRecord designWith(int pattern, std::vector<std::string> prints, std::vector<std::string> cliparts) {
    DesignRecord r;
    r.patternNumber = pattern;
    float x = 300;
    for (auto& name : prints) {
        r.printNames.push_back(name);
        r.printPositions.push_back({x += 10, 500});
        r.printColours.push_back({static_cast<uint8_t>(static_cast<int>(x) % 256), 2, 3});
    }
    for (auto& name : cliparts) {
        r.clipartNames.push_back(name);
        r.clipartPositions.push_back({x += 10, 600});
        r.clipartRotations.push_back(x / 10);
        r.clipartScales.push_back(0.5f);
    }
    return r;
}

void expectSame(const DesignRecord& a, const DesignRecord& b) {
    EXPECT_EQ(a.patternNumber, b.patternNumber);
    EXPECT_EQ(a.colourFlipped, b.colourFlipped);
    EXPECT_EQ(a.patternFlipped, b.patternFlipped);
    EXPECT_EQ(a.printNames, b.printNames);
    EXPECT_EQ(a.printPositions, b.printPositions);
    EXPECT_EQ(a.printColours, b.printColours);
    EXPECT_EQ(a.printFlipped, b.printFlipped);
    EXPECT_EQ(a.clipartNames, b.clipartNames);
    EXPECT_EQ(a.clipartPositions, b.clipartPositions);
    EXPECT_EQ(a.clipartRotations, b.clipartRotations);
    EXPECT_EQ(a.clipartScales, b.clipartScales);
    EXPECT_EQ(a.clipartFlipped, b.clipartFlipped);
}

TEST_F(ApplyDesigns, BothHandsReplacesTheOtherHandsRecordsByTheirMirrorImageAndARunBackMirrorsThemBack) {
    openHandsView();
    // The right hand is shown; the left hand holds more than the right one, which must not survive.
    const RefPtr<Texture> rightColour = solid(40);
    const RefPtr<Texture> leftDesign = solid(90);
    for (int f = 1; f <= 5; ++f) {
        editor->record(0, f) =
            designWith(f, std::vector<std::string>(static_cast<size_t>(f % 2), "Main_Print_2.png"),
                       {"Main_Diamond_1.png"});
        editor->record(1, f) = designWith(9, {"Main_Print_5.png", "Main_Print_6.png", "Main_Print_7.png"},
                                          {"Main_Polymer_1.png", "Main_Polymer_2.png"});
    }
    editor->colourPicture(false, 3) = rightColour;
    editor->designPicture(true, 3) = leftDesign;
    std::vector<DesignRecord> right;
    for (int f = 1; f <= 5; ++f) right.push_back(editor->record(0, f));

    isLeftOrRightHand = false;
    editor->ApplyToBoth();
    for (int f = 1; f <= 5; ++f) {
        SCOPED_TRACE(f);
        expectSame(editor->record(1, f), mirrored(right[static_cast<size_t>(f - 1)]));
        expectSame(editor->record(0, f), right[static_cast<size_t>(f - 1)]);
        EXPECT_EQ(editor->colourPicture(true, f), editor->colourPicture(false, f));
    }
    EXPECT_EQ(editor->colourPicture(true, 3), rightColour);
    EXPECT_EQ(editor->designPicture(true, 3), leftDesign);  // design pictures are not copied

    // Back again: the mirror of the mirror, which is where the pieces were.
    isLeftOrRightHand = true;
    editor->ApplyToBoth();
    for (int f = 1; f <= 5; ++f) {
        SCOPED_TRACE(f);
        const DesignRecord& was = right[static_cast<size_t>(f - 1)];
        const DesignRecord& now = editor->record(0, f);
        expectSame(now, mirrored(editor->record(1, f)));
        EXPECT_EQ(now.clipartFlipped, std::vector<bool>(was.clipartNames.size(), false));
        EXPECT_EQ(now.clipartRotations, was.clipartRotations);
        ASSERT_EQ(now.clipartPositions.size(), was.clipartPositions.size());
        for (size_t k = 0; k < now.clipartPositions.size(); ++k)
            EXPECT_NEAR(now.clipartPositions[k].x, was.clipartPositions[k].x, 1e-3f);
        EXPECT_FALSE(now.colourFlipped);
    }
    EXPECT_EQ(editor->colourPicture(false, 3), rightColour);
}

TEST_F(ApplyDesigns, AllNailsRecordsTheEditorsVisiblePiecesInTagOrderAndLeavesTheOtherHand) {
    openHandsView();
    openNail(4);
    // Pattern 3 and two gems, the first of them turned, scaled and then taken off again.
    openTool(5);
    choose(editor->patternItems[3]);
    addDiamond(1);
    choose(editor->diamondItems[6]);
    ASSERT_EQ(editor->nextClipartTag, 2002);
    editor->getChildByTag(2001)->setRotation(30);
    editor->getChildByTag(2001)->setScale(0.75f);
    editor->getChildByTag(2000)->setVisible(false);
    editor->record(0, 4) = designWith(2, {"Main_Print_2.png"}, {});
    const DesignRecord right = editor->record(0, 4);

    editor->ApplyToAll();
    const engine::Node* gem = editor->getChildByTag(2001);
    for (int f = 1; f <= 5; ++f) {
        SCOPED_TRACE(f);
        const DesignRecord& r = editor->record(1, f);
        EXPECT_EQ(r.patternNumber, 3);
        EXPECT_TRUE(r.printNames.empty());
        EXPECT_EQ(r.clipartNames, std::vector<std::string>{"Main_Diamond_6.png"});
        EXPECT_EQ(r.clipartPositions, std::vector<Vec2>{gem->getPosition()});
        EXPECT_EQ(r.clipartRotations, std::vector<float>{30});
        EXPECT_EQ(r.clipartScales, std::vector<float>{0.75f});
        EXPECT_EQ(editor->colourPicture(true, f), editor->colourPicture(true, 4));
    }
    expectSame(editor->record(0, 4), right);
    // Run twice: the lists are emptied first, not doubled.
    editor->ApplyToAll();
    EXPECT_EQ(editor->record(1, 2).clipartNames.size(), 1u);
}

// A stroke over the left half of the nail and a gem on its right, in the editor.
constexpr Vec2 kStroke{308, 560};
constexpr Vec2 kGem{430, 520};

// Where an editor point lies in a nail picture (the nail's box from its lower left corner).
Vec2 inPicture(const Vec2& p) {
    return {p.x - (kEditorNailBase.x - 120.0f), p.y - kEditorNailBase.y};
}

TEST_F(ApplyDesigns, BothHandsMirrorsTheNailItsGemAndItsRecordAndTheNailStaysSoWhenOpenedAndLeft) {
    openHandsView();
    openNail(3);
    openTool(1);
    choose(editor->polish1Items[4]);
    harness->drag({300, 520}, {340, 720}, 10);
    openTool(1);
    addDiamond(1);
    engine::Node* gem = editor->getChildByTag(2000);
    ASSERT_NE(gem, nullptr);
    harness->drag(gem->getPosition(), kGem, 6);
    ASSERT_EQ(gem->getPosition(), kGem);
    closeNail();
    const Picture left = readTexture(editor->designPicture(true, 3).get());

    choose(view->applyButton);
    answer(true);
    ASSERT_FALSE(isLeftOrRightHand);
    harness->frames(1);
    // On the right hand the stroke lies on the nail's right half, and the gem is mirrored with it.
    engine::Sprite* nail = this->nail(false, 3);
    const Vec2 stroke = inPicture(kStroke);
    const auto onNail = [&](const Vec2& p) { return harness->pixelAt(nail->nodeToWorld(p)); };
    EXPECT_TRUE(near(onNail({240 - stroke.x, stroke.y}), kBrush4, 40));
    EXPECT_FALSE(near(onNail(stroke), kBrush4, 40));
    auto* gems = dynamic_cast<engine::Sprite*>(shine(false, 3)->getChildByTag(1));
    ASSERT_NE(gems, nullptr);
    EXPECT_TRUE(gems->isFlippedX());
    // Where the gem picture shows the mirrored gem on the shine: its middle is the design area's.
    const Vec2 gemOnShine(2 * (120 + kEditorNailBase.x - 384) - 120 - (kGem.x - 384), 100 + kGem.y - 512);
    EXPECT_NEAR(gems->getPositionX() - (kGem.x - 384), gemOnShine.x, 1e-3f);
    const engine::Rgba gemShown = harness->pixelAt(shine(false, 3)->nodeToWorld(gemOnShine));

    // Both back at once: the left hand shows its own design again, nothing of it flipped.
    choose(view->applyButton);
    answer(true);
    ASSERT_TRUE(isLeftOrRightHand);
    EXPECT_FALSE(this->nail(true, 3)->isFlippedX());
    auto* gemsBack = dynamic_cast<engine::Sprite*>(shine(true, 3)->getChildByTag(1));
    ASSERT_NE(gemsBack, nullptr);
    EXPECT_FALSE(gemsBack->isFlippedX());
    EXPECT_NEAR(gemsBack->getPositionX(), 120, 1e-3f);
    ASSERT_EQ(editor->record(1, 3).clipartPositions.size(), 1u);
    EXPECT_NEAR(editor->record(1, 3).clipartPositions[0].x, kGem.x, 1e-3f);
    EXPECT_EQ(editor->record(1, 3).clipartFlipped, std::vector<bool>{false});
    choose(view->applyButton);
    answer(true);
    ASSERT_FALSE(isLeftOrRightHand);

    // The editor shows the nail as the hand does.
    openNail(3);
    engine::Node* copied = editor->getChildByTag(2000);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getPosition(), mirroredOnNail(kGem));
    EXPECT_TRUE(dynamic_cast<engine::Sprite*>(copied)->isFlippedX());
    harness->frames(1);
    EXPECT_TRUE(near(harness->pixelAt(mirroredOnNail(kStroke)), kBrush4, 40));
    EXPECT_FALSE(near(harness->pixelAt(kStroke), kBrush4, 40));

    // Left with no change but a marking one: the stroke and the gem stay mirrored.
    openTool(5);
    choose(editor->patternItems[1]);
    openTool(5);
    closeNail();
    EXPECT_EQ(changedPixels(readTexture(editor->designPicture(false, 3).get()), mirroredPicture(left)), 0u);
    EXPECT_EQ(editor->record(0, 3).clipartPositions, std::vector<Vec2>{mirroredOnNail(kGem)});
    harness->frames(1);
    nail = this->nail(false, 3);
    EXPECT_TRUE(near(onNail({240 - stroke.x, stroke.y}), kBrush4, 40));
    EXPECT_TRUE(near(harness->pixelAt(shine(false, 3)->nodeToWorld(gemOnShine)), gemShown, 24));
}

}  // namespace
}  // namespace glimmora::test
