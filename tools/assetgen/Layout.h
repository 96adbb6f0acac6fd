// Where the game shows each picture, in design units (768 x 1024, origin bottom left, degrees
// clockwise). The art is drawn to fit these numbers, and the asset tests check the fit.
#pragma once

#include <array>

namespace glimmora::layout {

struct Vec2 {
    double x;
    double y;
};

inline constexpr double kDesignWidth = 768;
inline constexpr double kDesignHeight = 1024;

struct FingerPlacement {
    Vec2 nail;  // middle of the nail's root edge (anchor 0.5, 0)
    double nailScale;
    double nailRotation;
    Vec2 ring;
    double ringScale;
    double ringRotation;
};

// Fingers 1 (thumb) to 5 (little finger).
inline constexpr std::array<FingerPlacement, 5> kLeftFingers{{
    {{597.65, 380.72}, 0.2, 60, {482.84, 329.3}, 1.13, 30},
    {{600.14, 741.12}, 0.23, 35, {478.85, 572.4}, 1.0, 0},
    {{532.76, 839.96}, 0.23, 26, {397.48, 609.34}, 1.0, -4.5},
    {{426.43, 840.46}, 0.23, 28, {323.11, 632.8}, 0.9, -8.7},
    {{284.66, 779.06}, 0.18, 18, {233.25, 628.81}, 0.81, -20},
}};
inline constexpr std::array<FingerPlacement, 5> kRightFingers{{
    {{205.79, 370.73}, 0.2, -60, {297.14, 332.3}, 1.1, -29},
    {{202.8, 732.14}, 0.24, -35, {333.09, 548.94}, 1.0, -6},
    {{270.69, 829.48}, 0.23, -27, {405.96, 603.35}, 1.0, 0},
    {{376.01, 830.48}, 0.24, -28, {476.85, 627.81}, 0.9, 6},
    {{517.78, 769.08}, 0.18, -18, {566.7, 631.3}, 0.81, 20},
}};

// Centres (default anchor) of the hand-view pictures; the right hand's are flipped horizontally.
inline constexpr Vec2 kLeftHand{120.43, 346.27};
inline constexpr Vec2 kRightHand{682.51, 336.29};
inline constexpr Vec2 kLeftReadyMade{489.83, 652.27};
inline constexpr Vec2 kRightReadyMade{313.12, 639.29};
inline constexpr Vec2 kLeftBracelet{116.44, 224.97};
inline constexpr Vec2 kRightBracelet{673.52, 221.48};
inline constexpr Vec2 kLeftTattoo{275.18, 401.68};
inline constexpr Vec2 kRightTattoo{515.78, 406.67};

inline constexpr std::array<Vec2, 5> kLeftNailHints{
    {{680.51, 390.2}, {597.65, 880.89}, {630.59, 803.02}, {402.97, 896.87}, {249.22, 817.5}}};
inline constexpr std::array<Vec2, 5> kLeftRingHints{
    {{522.27, 566.91}, {556.22, 351.76}, {435.91, 666.25}, {286.66, 675.23}, {201.3, 639.29}}};

// Side buttons and the left column panel of the hands view.
inline constexpr Vec2 kHandSwitchButton{715.48, 655.9};
inline constexpr Vec2 kApplyButton{715.48, 550.05};
inline constexpr Vec2 kHandColourButton{715.48, 762.49};
inline constexpr Vec2 kSkinPanel{69.02, 556.43};
inline constexpr double kSwatchX = 67.52;
inline constexpr double kSwatchTopY = 745;
inline constexpr double kSwatchStep = 62;

// Nail editor: the enlarged nail stands on this point (anchor 0.5, 0); the finger is centred here.
inline constexpr Vec2 kEditorNailBase{382.54, 413.23};
inline constexpr Vec2 kEditorFinger{382.5, 294.86};

// Bottom bar and strips.
inline constexpr Vec2 kMainBar{388, 59.22};
inline constexpr Vec2 kSubPanelUp{384, 160};
inline constexpr Vec2 kStrip{355, 282};

// Title screen.
inline constexpr Vec2 kTitlePart1{384.05, 929.34};  // anchor (0.5, 1)
inline constexpr std::array<Vec2, 3> kTitleParts234{{{223.91, 746.06}, {475.91, 746.5}, {644.05, 745.63}}};
inline constexpr Vec2 kRightPumpkin{696.03, 823};  // anchor (0.5, 0)
inline constexpr Vec2 kLeftPumpkin{74.13, 823.44};
inline constexpr Vec2 kCharacter{174.84, 29.79};
inline constexpr Vec2 kTitlePanel{383, 74.72};
inline constexpr Vec2 kPlayButton{587.64, 485.63};
inline constexpr Vec2 kMoreButton{677.55, 163.17};

// Tints of the print colour items; entry k + 1 belongs to colour thumbnail k.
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
