// Where the title screen puts its pictures, in design units (768 x 1024, origin bottom left). The title
// screen places its sprites by it and the asset generator draws the art to fit it, so the numbers
// stand in this one place.
#pragma once

#include <array>

#include "LayoutTypes.h"

namespace glimmora::layout {

// The game's name in four pieces: the tiara hangs from its top edge, the three words stand on their
// bottom edge.
inline constexpr Vec2 kTitlePart1{384.05, 929.34};
inline constexpr Vec2 kTitlePart1Anchor{0.5, 1};
inline constexpr std::array<Vec2, 3> kTitleParts234{{{223.91, 746.06}, {475.91, 746.5}, {644.05, 745.63}}};
inline constexpr Vec2 kTitleWordAnchor{0.5, 0};

// The pumpkins stand on their bottom edge and slide in from beyond the sides to these places.
inline constexpr Vec2 kRightPumpkin{696.03, 823};
inline constexpr Vec2 kLeftPumpkin{74.13, 823.44};
inline constexpr Vec2 kPumpkinAnchor{0.5, 0};
inline constexpr double kRightPumpkinStartX = 920;
inline constexpr double kLeftPumpkinStartX = -150;

// The character's skeleton origin.
inline constexpr Vec2 kCharacter{174.84, 29.79};
inline constexpr Vec2 kTitlePanel{383, 74.72};

// Play slides in from the right; its word sits this far below the middle of the play pumpkin, on the
// band the pumpkin's picture has for it.
inline constexpr Vec2 kPlayButton{587.64, 485.63};
inline constexpr double kPlayButtonStartX = 950;
inline constexpr double kPlayWordDrop = 20;

// More rises from below the screen.
inline constexpr Vec2 kMoreButton{677.55, 163.17};
inline constexpr double kMoreButtonStartY = -150;

// A tall screen lifts the title and the pumpkins, squeezes the screen to this height towards its
// bottom edge and stretches the background back over it.
inline constexpr double kTallTitleLift = 70;
inline constexpr double kTallTitleSqueeze = 0.85;
inline constexpr double kTallTitleBackgroundScaleY = 1.32;

}  // namespace glimmora::layout
