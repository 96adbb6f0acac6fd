// Where the nail editor puts the enlarged nail and its tools, in design units (768 x 1024, origin
// bottom left). Read by the editor and by the asset generator, which draws the pictures to fit.
#pragma once

#include <array>

#include "HandLayout.h"

namespace glimmora::layout {

// The enlarged nail stands on this point (anchor 0.5, 0); the finger is centred here.
inline constexpr Vec2 kEditorNailBase{382.54, 413.23};
inline constexpr Vec2 kEditorFinger{382.5, 294.86};

// Tool bar, the sub panel behind an open category (down: parked below the screen), the strips.
inline constexpr Vec2 kMainBar{388, 59.22};
inline constexpr Vec2 kMainMenu{384, 61.22};
inline constexpr Vec2 kSubPanelUp{384, 160};
inline constexpr Vec2 kSubPanelDown{384, -95.55};
inline constexpr Vec2 kStrip{355, 282};

// The brush-size and clipart columns on the left edge, shown and parked off the left edge.
inline constexpr Vec2 kBrushPanel{69.02, 518.05};
inline constexpr Vec2 kBrushSizeMenu{97.58, 518.05};
inline constexpr Vec2 kBrushPanelShown{69.02, 538.05};
inline constexpr double kParkedLeftX = -180.98;
inline constexpr Vec2 kClipartPanel{69.02, 518.05};
inline constexpr Vec2 kClipartPanelShown{69.02, 550.05};
// Where a category of polishes, prints or patterns sends the clipart panel.
inline constexpr Vec2 kClipartPanelAway{-180.98, 548.05};
inline constexpr double kClipartButtonX = 69.02;
inline constexpr double kClipartButtonTopY = 720.74;
inline constexpr double kClipartButtonStep = 70;

// Clipart button i (1 to 6), top to bottom.
constexpr Vec2 clipartButton(int i) {
    return {kClipartButtonX, kClipartButtonTopY - kClipartButtonStep * (i - 1)};
}

// A tall screen lifts the background and stretches and lowers the mask over it.
inline constexpr double kTallMaskScaleY = 1.135;
inline constexpr double kTallMaskDrop = -20;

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
