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
    EXPECT_EQ(a.printNames, b.printNames);
    EXPECT_EQ(a.printPositions, b.printPositions);
    EXPECT_EQ(a.printColours, b.printColours);
    EXPECT_EQ(a.clipartNames, b.clipartNames);
    EXPECT_EQ(a.clipartPositions, b.clipartPositions);
    EXPECT_EQ(a.clipartRotations, b.clipartRotations);
    EXPECT_EQ(a.clipartScales, b.clipartScales);
}

TEST_F(ApplyDesigns, BothHandsReplacesTheOtherHandsRecordsAndARunBackChangesNothing) {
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
        expectSame(editor->record(1, f), right[static_cast<size_t>(f - 1)]);
        expectSame(editor->record(0, f), right[static_cast<size_t>(f - 1)]);
        EXPECT_EQ(editor->colourPicture(true, f), editor->colourPicture(false, f));
    }
    EXPECT_EQ(editor->colourPicture(true, 3), rightColour);
    EXPECT_EQ(editor->designPicture(true, 3), leftDesign);  // design pictures are not copied

    isLeftOrRightHand = true;
    editor->ApplyToBoth();
    for (int f = 1; f <= 5; ++f) {
        expectSame(editor->record(0, f), right[static_cast<size_t>(f - 1)]);
        expectSame(editor->record(1, f), right[static_cast<size_t>(f - 1)]);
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

}  // namespace
}  // namespace glimmora::test
