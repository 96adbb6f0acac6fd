// The layout tables against the game's description. The expected numbers are typed in here from the
// description, not read from the tables, so a picture moved in a table fails here even though every
// screen that reads the table still agrees with it. Where a large picture would stand a fraction of a
// unit off whole pixels at 768x1024 (and so be sampled linear in every frame), the table rounds the
// description's number; those rows give the rounded number and the described one beside it.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "EditorLayout.h"
#include "HandLayout.h"
#include "HandsViewLayout.h"
#include "LayoutTypes.h"
#include "TitleLayout.h"

namespace glimmora::test {
namespace {

using layout::Vec2;

// Compared as the engine gets them, so that a point computed from a rule compares like a typed one.
void expectAt(const std::string& what, const Vec2& table, const Vec2& described) {
    // After the cast the comparison is exact, with no tolerance. A stepped value such as 720.74 -
    // 350 may differ from a typed 370.74 in the last bits of a double, and the cast removes that
    // difference. Both checks are EXPECT, so a point wrong in x still has its y reported and the
    // remaining rows still run.
    EXPECT_EQ(static_cast<float>(table.x), static_cast<float>(described.x)) << what << ": x";
    EXPECT_EQ(static_cast<float>(table.y), static_cast<float>(described.y)) << what << ": y";
}

// The text in what is the only thing that tells rows apart in a failure message, so keep it
// distinct. The two points have the same type, and the compiler will not notice if they are
// swapped: the table's constant goes first, the typed number second.
struct PointCase {
    const char* what;
    Vec2 table;
    Vec2 described;
};

// Nothing walks through the layout header, so a new constant is unchecked until it gets a row
// here. Title parts 2 to 4 sit in an array counted from 0, which puts part 4 at index 2. The
// anchors are fractions, not positions. Points such as (55555, 555555) lie far outside the
// 768x1024 design area and are checked as strictly as the visible ones.
TEST(LayoutTables, EveryPointIsWhereTheDescriptionPutsIt) {
    const PointCase cases[] = {
        // Title screen.
        {"title part 1", layout::kTitlePart1, {384.05, 929.34}},
        {"title part 1 anchor", layout::kTitlePart1Anchor, {0.5, 1}},
        {"title part 2", layout::kTitleParts234[0], {223.91, 746.06}},
        {"title part 3", layout::kTitleParts234[1], {475.91, 746.5}},
        {"title part 4", layout::kTitleParts234[2], {644.05, 745.63}},
        {"title word anchor", layout::kTitleWordAnchor, {0.5, 0}},
        {"right pumpkin", layout::kRightPumpkin, {696.03, 823}},
        {"left pumpkin", layout::kLeftPumpkin, {74.13, 823.44}},
        {"pumpkin anchor", layout::kPumpkinAnchor, {0.5, 0}},
        {"character", layout::kCharacter, {174.84, 29.79}},
        {"title panel", layout::kTitlePanel, {383, 74.72}},
        {"play button", layout::kPlayButton, {587.64, 485.63}},
        {"more button", layout::kMoreButton, {677.55, 163.17}},
        // Hands view.
        {"left hand", layout::kLeftHand, {120, 346}},    // 120.43, 346.27
        {"right hand", layout::kRightHand, {683, 336}},  // 682.51, 336.29
        {"left ready-made", layout::kLeftReadyMade, {489.83, 652.27}},
        {"right ready-made", layout::kRightReadyMade, {313.12, 639.29}},
        {"left bracelet", layout::kLeftBracelet, {116.44, 224.97}},
        {"right bracelet", layout::kRightBracelet, {673.52, 221.48}},
        {"left tattoo", layout::kLeftTattoo, {275.18, 401.68}},
        {"right tattoo", layout::kRightTattoo, {515.78, 406.67}},
        {"hand-switch button", layout::kHandSwitchButton, {715.48, 655.9}},
        {"apply button", layout::kApplyButton, {715.48, 550.05}},
        {"hand-colour button", layout::kHandColourButton, {715.48, 762.49}},
        {"skin-colour panel", layout::kSkinPanel, {69, 556}},  // 69.02, 556.43
        {"background strip", layout::kBackgroundStrip, {455, 282}},
        {"settings button", layout::kSettingsButton, {-320, 355}},
        {"dialog background", layout::kDialogBackground, {384, 512}},
        {"dialog popup", layout::kDialogPopup, {384, 512}},
        {"dialog yes", layout::kDialogYes, {229, 392}},
        {"dialog no", layout::kDialogNo, {539, 392}},
        {"dialog message", layout::kDialogLabel, {384, 527}},
        {"editor at the build", layout::kEditorParked, {55555, 555555}},
        {"editor after a nail", layout::kEditorClosed, {97987, 897987}},
        // The bar both screens share, and the nail editor.
        {"main bar", layout::kMainBar, {388, 59}},    // 388, 59.22
        {"main menu", layout::kMainMenu, {384, 61}},  // 384, 61.22, as the bar
        {"sub panel up", layout::kSubPanelUp, {384, 160}},
        {"sub panel down", layout::kSubPanelDown, {384, -96}},  // 384, -95.55
        {"strip", layout::kStrip, {355, 282}},
        {"editor nail base", layout::kEditorNailBase, {382.54, 413.23}},
        {"editor finger", layout::kEditorFinger, {383, 295}},  // 382.5, 294.86
        {"capture sprite", layout::kCaptureSprite, {384, 542}},
        {"brush panel", layout::kBrushPanel, {69.02, 518.05}},
        {"brush size menu", layout::kBrushSizeMenu, {97.58, 518.05}},
        {"brush column shown", layout::kBrushPanelShown, {69, 538}},  // 69.02, 538.05
        {"clipart panel", layout::kClipartPanel, {69.02, 518.05}},
        {"clipart column shown", layout::kClipartPanelShown, {69, 550}},  // 69.02, 550.05
        {"clipart column sent away", layout::kClipartPanelAway, {-180.98, 548.05}},
        {"glitter at the build", layout::kGlitterParked, {23424, 234234240}},
        {"glitter after a touch", layout::kGlitterAway, {809890, 9889}},
        {"deleted clipart", layout::kDeletedClipart, {987897, 78979}},
        {"erased print", layout::kErasedPrint, {89897, 78978}},
    };
    for (const PointCase& c : cases) expectAt(c.what, c.table, c.described);
}

// Holds one coordinate, gap or factor where PointCase holds a pair. A rule that moves a thing
// along one axis belongs here.
struct NumberCase {
    const char* what;
    double table;
    double described;
};

// Values are compared as floats, as the points are, so the precision depends on the size of the
// number. Near 45645644 neighbouring floats are 4 apart, and a change of 1 there would pass, while
// 0.85 or 1.32 is held to about seven digits. The -180.98 of kParkedLeftX is also the x of
// kClipartPanelAway in the point table; the two are checked separately, so moving one means
// looking at the other.
TEST(LayoutTables, EveryOffsetGapAndScaleIsTheDescribedOne) {
    const NumberCase cases[] = {
        {"right pumpkin start x", layout::kRightPumpkinStartX, 920},
        {"left pumpkin start x", layout::kLeftPumpkinStartX, -150},
        {"play button start x", layout::kPlayButtonStartX, 950},
        {"play word drop", layout::kPlayWordDrop, 20},
        {"more button start y", layout::kMoreButtonStartY, -150},
        {"tall title lift", layout::kTallTitleLift, 70},
        {"tall title squeeze", layout::kTallTitleSqueeze, 0.85},
        {"tall title background", layout::kTallTitleBackgroundScaleY, 1.32},
        {"tall hands view background lift", layout::kTallBackgroundLift, 110},
        {"tall hands view squeeze", layout::kTallSqueeze, 0.9},
        {"gems on the shine", layout::kGemsOnShineY, 100},
        {"category button gap", layout::kCategoryButtonGap, 15},
        {"tall settings button y", layout::kTallSettingsButtonY, 435},
        {"settings unfold step", layout::kSettingsUnfoldStep, 110},
        {"ring hints sent away", layout::kRingHintsAwayY, 45645644},
        {"tool button gap", layout::kToolButtonGap, 2},
        {"polish thumbnail lift", layout::kPolishThumbLift, 14},
        {"sparkle thumbnail lift", layout::kSparkleThumbLift, 24},
        {"polish item rotation", layout::kPolishItemRotation, 20},
        {"brush size gap", layout::kBrushSizeGap, 14},
        {"parked on the left", layout::kParkedLeftX, -180.98},
        {"clipart preview scale", layout::kClipartPreviewScale, 0.6},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(static_cast<float>(c.table), static_cast<float>(c.described)) << c.what;
    }
}

// The expected rows below are filled by position, so the order of these fields matters: nail
// point, scale, rotation, then the same for the ring. Exchanging a scale and a rotation would
// still compile, as both are doubles. Having a struct of its own keeps the expected rows
// independent of the field order in layout::FingerPlacement.
struct FingerRow {
    Vec2 nail;
    double nailScale;
    double nailRotation;
    Vec2 ring;
    double ringScale;
    double ringRotation;
};

// The right hand is not a mirror image of the left, so both are typed out in full. Finger 1, for
// example, has a ring scale of 1.13 and a rotation of 30 on the left, but 1.1 and -29 on the
// right. Deriving one hand from the other would fail here.
TEST(LayoutTables, EachFingersNailAndRingAreTheDescribedOnes) {
    struct HandCase {
        const char* hand;
        // A reference to the real table, so no copy is made, and the array type demands exactly
        // five fingers at compile time.
        const std::array<layout::FingerPlacement, 5>& table;
        std::array<FingerRow, 5> described;
    };
    const HandCase hands[] = {
        {"left",
         layout::kLeftFingers,
         {{{{597.65, 380.72}, 0.2, 60, {482.84, 329.3}, 1.13, 30},
           {{600.14, 741.12}, 0.23, 35, {478.85, 572.4}, 1.0, 0},
           {{532.76, 839.96}, 0.23, 26, {397.48, 609.34}, 1.0, -4.5},
           {{426.43, 840.46}, 0.23, 28, {323.11, 632.8}, 0.9, -8.7},
           {{284.66, 779.06}, 0.18, 18, {233.25, 628.81}, 0.81, -20}}}},
        {"right",
         layout::kRightFingers,
         {{{{205.79, 370.73}, 0.2, -60, {297.14, 332.3}, 1.1, -29},
           {{202.8, 732.14}, 0.24, -35, {333.09, 548.94}, 1.0, -6},
           {{270.69, 829.48}, 0.23, -27, {405.96, 603.35}, 1.0, 0},
           {{376.01, 830.48}, 0.24, -28, {476.85, 627.81}, 0.9, 6},
           {{517.78, 769.08}, 0.18, -18, {566.7, 631.3}, 0.81, 20}}}},
    };
    for (const HandCase& h : hands) {
        for (size_t i = 0; i < 5; ++i) {
            // Fingers are counted from 1 in the message and from 0 in the arrays, so "left finger
            // 2" is index 1.
            const std::string finger = std::string(h.hand) + " finger " + std::to_string(i + 1);
            const layout::FingerPlacement& got = h.table[i];
            const FingerRow& want = h.described[i];
            expectAt(finger + " nail", got.nail, want.nail);
            expectAt(finger + " ring", got.ring, want.ring);
            // Scales and rotations are compared without the cast to float that the points get. A
            // table value that had passed through a float, such as 0.2f, would not equal the 0.2
            // typed here.
            EXPECT_EQ(got.nailScale, want.nailScale) << finger;
            EXPECT_EQ(got.nailRotation, want.nailRotation) << finger;
            EXPECT_EQ(got.ringScale, want.ringScale) << finger;
            EXPECT_EQ(got.ringRotation, want.ringRotation) << finger;
        }
    }
}

// The order inside each array counts: two spots exchanged in a table fail at both places. The
// diamond and polymer spots agree except at the second, which is 804.02 high for the diamonds and
// 700 for the polymers, so the two tables cannot be merged.
TEST(LayoutTables, HintsAndClipartSpotsAreTheDescribedOnes) {
    struct SpotsCase {
        const char* what;
        const std::array<Vec2, 5>& table;
        std::array<Vec2, 5> described;
    };
    const SpotsCase cases[] = {
        {"left nail hint",
         layout::kLeftNailHints,
         {{{680.51, 390.2}, {597.65, 880.89}, {630.59, 803.02}, {402.97, 896.87}, {249.22, 817.5}}}},
        {"right nail hint",
         layout::kRightNailHints,
         {{{214.78, 375.72}, {234.75, 775.57}, {527.26, 848.95}, {325.6, 881.89}, {199.3, 882.39}}}},
        {"left ring hint",
         layout::kLeftRingHints,
         {{{522.27, 566.91}, {556.22, 351.76}, {435.91, 666.25}, {286.66, 675.23}, {201.3, 639.29}}}},
        {"right ring hint",
         layout::kRightRingHints,
         {{{599.65, 638.79}, {335.58, 342.78}, {481.84, 684.72}, {352.05, 643.78}, {268.19, 552.93}}}},
        {"diamond spot",
         layout::kDiamondSpots,
         {{{333.16, 481.96}, {380.51, 804.02}, {441.98, 542.04}, {327.21, 584.83}, {405.99, 623.74}}}},
        {"polymer spot",
         layout::kPolymerSpots,
         {{{333.16, 481.96}, {380.51, 700}, {441.98, 542.04}, {327.21, 584.83}, {405.99, 623.74}}}},
    };
    for (const SpotsCase& c : cases) {
        // The std::string in the middle of the sum is needed because two plain character pointers
        // cannot be added.
        for (size_t i = 0; i < 5; ++i)
            expectAt(c.what + std::string(" ") + std::to_string(i + 1), c.table[i], c.described[i]);
    }
}

// Both functions count from 1, while the typed heights are arrays counted from 0, hence the i - 1.
// Swatches step down by 62, so the seventh stands at 745 - 6 * 62 = 373. Clipart buttons step down
// by 70, so the sixth stands at 720.74 - 5 * 70 = 370.74. The heights are typed one by one so that
// a wrong step shows at each button it moves.
TEST(LayoutTables, ColumnsStepDownFromTheDescribedTops) {
    const double swatchHeights[] = {745, 683, 621, 559, 497, 435, 373};
    // The loop below runs to a literal 7, not to this constant. If a swatch is added, this check
    // fails first and the loop still stays inside the typed heights; extend both together.
    EXPECT_EQ(layout::kSkinSwatches, 7);
    for (int i = 1; i <= 7; ++i) {
        expectAt("skin swatch " + std::to_string(i), layout::skinSwatch(i), {67.52, swatchHeights[i - 1]});
    }
    const double clipartHeights[] = {720.74, 650.74, 580.74, 510.74, 440.74, 370.74};
    for (int i = 1; i <= 6; ++i) {
        expectAt("clipart button " + std::to_string(i), layout::clipartButton(i),
                 {69.02, clipartHeights[i - 1]});
    }
}

// The gaps are the space between items, separate from the start of the row. Polish panel 2 is the
// one row set with a vertical gap, 20, and the print colours are the one that starts at -280 in y
// instead of -40. Decorations and editor panels hold equal numbers in two constants, so either can
// be moved without the other, and each has its own row here.
TEST(LayoutTables, StripRowsAreTheDescribedStartsAndGaps) {
    struct RowsCase {
        const char* what;
        // Both sides use the layout's own type, so the literals below follow the field order of
        // RowLayout and must be rearranged if that order changes.
        layout::RowLayout table;
        layout::RowLayout described;
    };
    const RowsCase cases[] = {
        {"backgrounds", layout::kBackgroundRows, {-360, -40, 20, 0}},
        {"nail shapes", layout::kNailShapeRows, {-180, -40, 30, 0}},
        {"rings, bracelets, tattoos and ready-made designs", layout::kDecorationRows, {-260, -40, 20, 0}},
        {"editor panels", layout::kPanelRows, {-260, -40, 20, 0}},
        {"polish panel 2", layout::kSparklePanelRows, {-260, -40, 20, 20}},
        {"print colours", layout::kPrintColourRows, {-280, -280, 20, 0}},
    };
    for (const RowsCase& c : cases) {
        EXPECT_EQ(c.table.startX, c.described.startX) << c.what;
        EXPECT_EQ(c.table.startY, c.described.startY) << c.what;
        EXPECT_EQ(c.table.gapX, c.described.gapX) << c.what;
        EXPECT_EQ(c.table.gapY, c.described.gapY) << c.what;
    }
}

// A tint is found by its index, so the order is part of what is checked. The first two entries are
// both black, and neither can be dropped as a duplicate without shifting the 13 tints after them.
// Failures name the index counted from 0, unlike the finger and swatch messages.
TEST(LayoutTables, PrintColoursAreTheDescribedTints) {
    const layout::Rgb8 described[15] = {{0, 0, 0},     {0, 0, 0},     {228, 2, 112}, {75, 0, 225},
                                        {0, 214, 146}, {219, 211, 0}, {219, 0, 219}, {4, 4, 225},
                                        {228, 132, 0}, {3, 146, 219}, {187, 224, 0}, {240, 73, 0},
                                        {194, 0, 228}, {0, 217, 54},  {228, 155, 0}};
    for (size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(layout::kPrintColours[i].r, described[i].r) << "colour " << i;
        EXPECT_EQ(layout::kPrintColours[i].g, described[i].g) << "colour " << i;
        EXPECT_EQ(layout::kPrintColours[i].b, described[i].b) << "colour " << i;
    }
}

// In these rows the area depends on which window side is longer, not on its size or exact
// proportions: 720x1280 and 320x480 both give 768x1024. Landscape swaps the two sides. A square
// window takes the longer side twice, so 1000x1000 gives 1024x1024. The launch test expects the
// same areas from the running game.
TEST(LayoutTables, TheDesignAreaFollowsTheWindowsShape) {
    // The two base constants are checked by themselves as well, because code may read them without
    // going through designAreaFor.
    EXPECT_EQ(layout::kDesignWidth, 768);
    EXPECT_EQ(layout::kDesignHeight, 1024);
    struct AreaCase {
        double windowWidth;
        double windowHeight;
        double width;
        double height;
    };
    const AreaCase cases[] = {
        {720, 1280, 768, 1024},    // portrait
        {768, 1024, 768, 1024},    // portrait at the design size
        {320, 480, 768, 1024},     // portrait below it
        {1280, 720, 1024, 768},    // landscape
        {1920, 1080, 1024, 768},   // landscape above it
        {1000, 1000, 1024, 1024},  // square
    };
    for (const AreaCase& c : cases) {
        const layout::Extent area = layout::designAreaFor(c.windowWidth, c.windowHeight);
        EXPECT_EQ(area.width, c.width) << c.windowWidth << " x " << c.windowHeight;
        EXPECT_EQ(area.height, c.height) << c.windowWidth << " x " << c.windowHeight;
    }
}

}  // namespace
}  // namespace glimmora::test
