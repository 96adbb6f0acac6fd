// Where the hands view puts each hand and, per finger, its nail and ring, in design units (768 x 1024,
// origin bottom left, degrees clockwise). The hands view places its sprites by it and the asset
// generator draws the hands to fit it, so the numbers stand in this one place.
#pragma once

#include <array>

#include "LayoutTypes.h"

namespace glimmora::layout {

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

// Centres (default anchor) of the hand-view pictures; the right hand's are flipped horizontally. On
// whole design units, so that the even-sized pictures lie texel for pixel and are sampled nearest.
inline constexpr Vec2 kLeftHand{120, 346};
inline constexpr Vec2 kRightHand{683, 336};

}  // namespace glimmora::layout
