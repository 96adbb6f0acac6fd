// Where the hands view puts its decorations, hints, side buttons, skin-colour panel, strips, settings
// menu and dialog, in design units (768 x 1024, origin bottom left). The game places its sprites by
// these numbers and the asset generator draws the pictures to fit them; the finger table itself is in
// HandLayout.h.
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
inline constexpr Vec2 kSkinPanel{69, 556};  // on whole units, as the editor's columns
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

// The gems picture of a nail sits on the nail's shine, centred across it at this height.
inline constexpr double kGemsOnShineY = 100;

// The category buttons' row (the bar itself is in EditorLayout.h) and the thumbnail strips: the
// background strip stands apart, the others share the editor's strip position.
inline constexpr double kCategoryButtonGap = 15;
inline constexpr Vec2 kBackgroundStrip{455, 282};
inline constexpr RowLayout kBackgroundRows{-360, -40, 20, 0};
inline constexpr RowLayout kNailShapeRows{-180, -40, 30, 0};
// Rings, bracelets, tattoos and ready-made designs.
inline constexpr RowLayout kDecorationRows{-260, -40, 20, 0};

// The settings button, as an offset from the window centre where its menu keeps it; a tall screen
// raises it. The four buttons under it unfold by this step each.
inline constexpr Vec2 kSettingsButton{-320, 355};
inline constexpr double kTallSettingsButtonY = 435;
inline constexpr double kSettingsUnfoldStep = 110;

// The confirmation dialog.
inline constexpr Vec2 kDialogBackground{384, 512};
inline constexpr Vec2 kDialogPopup{384, 512};
inline constexpr Vec2 kDialogYes{229, 392};
inline constexpr Vec2 kDialogNo{539, 392};
inline constexpr Vec2 kDialogLabel{384, 527};

// Far outside the screen: where the editor waits from the build, and where closing a nail sends it
// (it counts as open exactly at x = 0). A placed ring sends the ring hints to this height, off the
// screen until the hands are laid out again.
inline constexpr Vec2 kEditorParked{55555, 555555};
inline constexpr Vec2 kEditorClosed{97987, 897987};
inline constexpr double kRingHintsAwayY = 45645644;

}  // namespace glimmora::layout
