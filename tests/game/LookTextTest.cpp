// A look as the album's row holds it: read back as it was written, and a row this game could not have
// written (damaged or altered) refused with a reason, never taken for a look.
#include <gtest/gtest.h>

#include <string>

#include "Look.h"

namespace glimmora::test {
namespace {

// Builds a look with one saved picture, one ready-made asset and one nail carrying a print and a
// clipart. The fractions, such as 200.25 and -33.5, are exact in binary, so they can be compared
// for equality after the trip through text. The refusals below search for pieces of this look's
// text, so changing a value here means changing the row that names it.
Look sampleLook() {
    Look look;
    for (LookHand& hand : look.hands) hand.ringNumbers.fill(1);
    look.background = 4;
    look.skin = 3;
    look.rightNailShape = 7;
    look.leftShown = false;
    look.anyLeftEdited = true;
    look.pictures.push_back({768, 1024, 200, 300, 240, 400, 200.25f, 300.5f, 239.5f, 399.75f});
    LookHand& left = look.hands[1];
    left.readyMadeShown = true;
    left.readyMade = {LookPicture::Kind::Asset, "Ready_Match_5.png", -1};
    left.ringNumbers[2] = 3;
    LookNail& nail = left.nails[1];
    // Index 0 refers to the single entry pushed into pictures above.
    nail.nail = {{LookPicture::Kind::Saved, "", 0}, true, true};
    nail.hasGems = true;
    nail.gemsMirrored = true;
    nail.created = true;
    nail.record.patternNumber = 6;
    nail.record.printNames = {"Main_Print_3.png"};
    nail.record.printPositions = {{385.5f, 560.25f}};
    nail.record.printColours = {{10, 20, 30}};
    nail.record.printFlipped = {true};
    nail.record.clipartNames = {"Main_Diamond_2.png"};
    nail.record.clipartPositions = {{300, 600}};
    nail.record.clipartRotations = {-33.5f};
    nail.record.clipartScales = {1.25f};
    nail.record.clipartFlipped = {false};
    return look;
}

// Comparing the two texts covers each field that is written, but a field missing from both would
// go unnoticed. The last three checks therefore read values from the look itself.
TEST(LookText, ALookReadsBackAsItWasWritten) {
    const Look look = sampleLook();
    std::string error;
    const std::optional<Look> back = lookFromText(lookToText(look), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(lookToText(*back), lookToText(look));
    EXPECT_EQ(back->pictures[0].drawnX, 200.25f);
    EXPECT_EQ(back->hands[1].nails[1].record.clipartRotations[0], -33.5f);
    EXPECT_FALSE(back->leftShown);
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct Refusal {
    const char* name;
    const char* from;  // a piece of the sample's text
    const char* to;    // what it becomes
    const char* reason;
};

class RefusedLook : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedLook, IsNotTakenForALook) {
    const Refusal& r = GetParam();
    std::string text = lookToText(sampleLook());
    const size_t at = text.find(r.from);
    // Guards against a row that damages nothing: if the text format or the sample changes and the
    // piece is no longer found, the test stops here.
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, std::string(r.from).size(), r.to);
    std::string error;
    EXPECT_FALSE(lookFromText(text, error));
    EXPECT_NE(error.find(r.reason), std::string::npos) << error;
}

// Each row damages one thing in an otherwise valid text. Saved index 1 is refused because the
// sample holds one picture, and an area 900 wide cannot fit in a picture 768 wide.
INSTANTIATE_TEST_SUITE_P(
    Damaged, RefusedLook,
    ::testing::Values(
        Refusal{"NotText", "{", "<", "not a look's text"},
        Refusal{"AnotherVersion", "\"version\":1", "\"version\":2", "version out of range"},
        Refusal{"BackgroundOutOfRange", "\"background\":4", "\"background\":99", "background out of range"},
        Refusal{"AFolderInAName", "Ready_Match_5.png", "../../settings.sqlite", "not a picture name"},
        Refusal{"ASavedPictureThatIsNotThere", "\"saved\":0", "\"saved\":1", "saved out of range"},
        Refusal{"AnAreaPastTheEdge", "\"areaWidth\":240", "\"areaWidth\":900", "areaWidth out of range"},
        Refusal{"AFarPosition", "\"x\":385.5", "\"x\":1e30", "x out of range"},
        Refusal{"ATintOutOfRange", "[10,20,30]", "[10,20,300]", "tint out of range"},
        Refusal{"AFlagThatIsNot", "\"leftShown\":false", "\"leftShown\":0", "no flag leftShown"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace glimmora::test
