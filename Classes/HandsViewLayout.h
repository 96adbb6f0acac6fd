// Where the hands view puts its decorations, hints, side buttons and the skin-colour panel, in design
// units (768 x 1024, origin bottom left). The game places its sprites by these numbers and the asset
// generator draws the pictures to fit them; the finger table itself is in HandLayout.h.
#pragma once

#include <array>

#include "HandLayout.h"

namespace glimmora::layout {

// Centres of the per-hand decorations; the right hand's pictures are flipped horizontally.
inline constexpr Vec2 kLeftReadyMade{489.83, 652.27};
inline constexpr Vec2 kRightReadyMade{313.12, 639.29};
inline constexpr Vec2 kLeftBracelet{116.44, 224.97};
inline constexpr Vec2 kRightBracelet{673.52, 221.48};
inline constexpr Vec2 kLeftTattoo{275.18, 401.68};
inline constexpr Vec2 kRightTattoo{515.78, 406.67};

// Hints 1 to 5 that invite a tap on a nail, and that show where a chosen ring can go.
inline constexpr std::array<Vec2, 5> kLeftNailHints{
    {{680.51, 390.2}, {597.65, 880.89}, {630.59, 803.02}, {402.97, 896.87}, {249.22, 817.5}}};
inline constexpr std::array<Vec2, 5> kRightNailHints{
    {{214.78, 375.72}, {234.75, 775.57}, {527.26, 848.95}, {325.6, 881.89}, {199.3, 882.39}}};
inline constexpr std::array<Vec2, 5> kLeftRingHints{
    {{522.27, 566.91}, {556.22, 351.76}, {435.91, 666.25}, {286.66, 675.23}, {201.3, 639.29}}};
inline constexpr std::array<Vec2, 5> kRightRingHints{
    {{599.65, 638.79}, {335.58, 342.78}, {481.84, 684.72}, {352.05, 643.78}, {268.19, 552.93}}};

// Side buttons and the skin-colour column on the left edge.
inline constexpr Vec2 kHandSwitchButton{715.48, 655.9};
inline constexpr Vec2 kApplyButton{715.48, 550.05};
inline constexpr Vec2 kHandColourButton{715.48, 762.49};
inline constexpr Vec2 kSkinPanel{69.02, 556.43};
inline constexpr int kSkinSwatches = 7;
inline constexpr double kSwatchX = 67.52;
inline constexpr double kSwatchTopY = 745;
inline constexpr double kSwatchStep = 62;

// Swatch i (1 to 7), top to bottom.
constexpr Vec2 skinSwatch(int i) {
    return {kSwatchX, kSwatchTopY - kSwatchStep * (i - 1)};
}

// A tall screen shows the background this much higher and squeezes the view to this height.
inline constexpr double kTallBackgroundLift = 110;
inline constexpr double kTallSqueeze = 0.9;

// One hand's numbers together, so that code for either hand is written once.
struct HandPlacement {
    const std::array<FingerPlacement, 5>& fingers;
    const Vec2& hand;
    const Vec2& readyMade;
    const Vec2& bracelet;
    const Vec2& tattoo;
    const std::array<Vec2, 5>& nailHints;
    const std::array<Vec2, 5>& ringHints;
};

constexpr HandPlacement handPlacement(bool left) {
    if (left) {
        return {kLeftFingers, kLeftHand,      kLeftReadyMade, kLeftBracelet,
                kLeftTattoo,  kLeftNailHints, kLeftRingHints};
    }
    return {kRightFingers, kRightHand,      kRightReadyMade, kRightBracelet,
            kRightTattoo,  kRightNailHints, kRightRingHints};
}

}  // namespace glimmora::layout
