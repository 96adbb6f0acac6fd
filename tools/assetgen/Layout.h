// Where the game shows each picture, in design units (768 x 1024, origin bottom left, degrees
// clockwise). The art is drawn to fit these numbers, and the asset tests check the fit. The tables the
// game reads as well (hands, title screen) live beside its code in Classes/; the numbers below move
// there as their screens are built.
#pragma once

#include <array>

#include "HandLayout.h"
#include "TitleLayout.h"

namespace glimmora::layout {

inline constexpr double kDesignWidth = 768;
inline constexpr double kDesignHeight = 1024;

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
