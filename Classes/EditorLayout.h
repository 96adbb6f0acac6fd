// Where the nail editor puts the enlarged nail and its tools, and the bar along the bottom edge that
// the hands view shares, in design units (768 x 1024, origin bottom left). Read by the editor, the hands
// view and the asset generator, which draws the pictures to fit.
#pragma once

#include <array>

#include "HandLayout.h"

namespace glimmora::layout {

// The enlarged nail stands on this point (anchor 0.5, 0); the finger is centred here, on a whole unit
// so that its picture lies texel for pixel.
inline constexpr Vec2 kEditorNailBase{382.54, 413.23};
inline constexpr Vec2 kEditorFinger{383, 295};

// A design copied to the other hand is mirrored about the nail's centre line. A gem picture, as wide
// as the design area, lies centred on its shine, so there that line runs this far off the middle.
inline constexpr double kGemsMirrorLineOffset = kEditorNailBase.x - kDesignWidth / 2;

// A capture is as large as the design area; its picture is read back centred on this point and cut by
// the nail shape where the nail stands.
inline constexpr Vec2 kCaptureSprite{384, 542};

// Tool bar, the sub panel behind an open category (down: parked below the screen), the strips. The
// panels stand on whole units (their pictures are even-sized), so they are sampled nearest.
inline constexpr Vec2 kMainBar{388, 59};
inline constexpr Vec2 kMainMenu{384, 61};
inline constexpr Vec2 kSubPanelUp{384, 160};
inline constexpr Vec2 kSubPanelDown{384, -96};
inline constexpr Vec2 kStrip{355, 282};
inline constexpr double kToolButtonGap = 2;

// The category panels' rows (the print colour panel keeps its creation's place, the window centre),
// and the thumbnails on the polish items: this far above the item's centre, the items turned this far.
inline constexpr RowLayout kPanelRows{-260, -40, 20, 0};
inline constexpr RowLayout kSparklePanelRows{-260, -40, 20, 20};
inline constexpr RowLayout kPrintColourRows{-280, -280, 20, 0};
inline constexpr double kPolishThumbLift = 14;
inline constexpr double kSparkleThumbLift = 24;
inline constexpr double kPolishItemRotation = 20;

// Where a new clipart appears, by a random draw modulo 5; polymers sit lower at draw 1.
inline constexpr std::array<Vec2, 5> kDiamondSpots{
    {{333.16, 481.96}, {380.51, 804.02}, {441.98, 542.04}, {327.21, 584.83}, {405.99, 623.74}}};
inline constexpr std::array<Vec2, 5> kPolymerSpots{
    {{333.16, 481.96}, {380.51, 700}, {441.98, 542.04}, {327.21, 584.83}, {405.99, 623.74}}};

// The brush-size and clipart columns on the left edge, shown and parked off the left edge. Shown, they
// stand on whole units, as the panels above.
inline constexpr Vec2 kBrushPanel{69.02, 518.05};
inline constexpr Vec2 kBrushSizeMenu{97.58, 518.05};
inline constexpr Vec2 kBrushPanelShown{69, 538};
inline constexpr double kBrushSizeGap = 14;
inline constexpr double kParkedLeftX = -180.98;
inline constexpr Vec2 kClipartPanel{69.02, 518.05};
inline constexpr Vec2 kClipartPanelShown{69, 550};
// Where a category of polishes, prints or patterns sends the clipart panel.
inline constexpr Vec2 kClipartPanelAway{-180.98, 548.05};
inline constexpr double kClipartButtonX = 69.02;
inline constexpr double kClipartButtonTopY = 720.74;
inline constexpr double kClipartButtonStep = 70;

// Clipart button i (1 to 6), top to bottom; button 3 shows the selected clipart at this scale.
constexpr Vec2 clipartButton(int i) {
    return {kClipartButtonX, kClipartButtonTopY - kClipartButtonStep * (i - 1)};
}
inline constexpr double kClipartPreviewScale = 0.6;

// Undo and redo side by side in the top right corner, above the hands view's right-hand column and
// clear of the nail, the new cliparts' places, the strips and the settings button; shown dimmed while
// there is nothing to undo or redo.
inline constexpr Vec2 kUndoButton{612.48, 965};
inline constexpr Vec2 kRedoButton{715.48, 965};
inline constexpr int kHistoryButtonDimmed = 90;  // opacity

// Far outside the screen: the glitter while no glitter brush paints (from the build, and after each
// touch), a deleted clipart and an erased print.
inline constexpr Vec2 kGlitterParked{23424, 234234240};
inline constexpr Vec2 kGlitterAway{809890, 9889};
inline constexpr Vec2 kDeletedClipart{987897, 78979};
inline constexpr Vec2 kErasedPrint{89897, 78978};

// Tints of new prints by colour index (1 to 14; 0 stays black too).
struct Rgb8 {
    int r;
    int g;
    int b;
};
inline constexpr std::array<Rgb8, 15> kPrintColours{{{0, 0, 0},
                                                     {0, 0, 0},
                                                     {228, 2, 112},
                                                     {75, 0, 225},
                                                     {0, 214, 146},
                                                     {219, 211, 0},
                                                     {219, 0, 219},
                                                     {4, 4, 225},
                                                     {228, 132, 0},
                                                     {3, 146, 219},
                                                     {187, 224, 0},
                                                     {240, 73, 0},
                                                     {194, 0, 228},
                                                     {0, 217, 54},
                                                     {228, 155, 0}}};

}  // namespace glimmora::layout
