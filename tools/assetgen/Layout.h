// Where the game shows each picture, in design units (768 x 1024, origin bottom left, degrees
// clockwise). The art is drawn to fit these numbers, and the asset tests check the fit.
#pragma once

#include <array>

#include "EditorLayout.h"
#include "HandLayout.h"
#include "HandsViewLayout.h"

namespace glimmora::layout {

inline constexpr double kDesignWidth = 768;
inline constexpr double kDesignHeight = 1024;

// Title screen.
inline constexpr Vec2 kTitlePart1{384.05, 929.34};  // anchor (0.5, 1)
inline constexpr std::array<Vec2, 3> kTitleParts234{{{223.91, 746.06}, {475.91, 746.5}, {644.05, 745.63}}};
inline constexpr Vec2 kRightPumpkin{696.03, 823};  // anchor (0.5, 0)
inline constexpr Vec2 kLeftPumpkin{74.13, 823.44};
inline constexpr Vec2 kCharacter{174.84, 29.79};
inline constexpr Vec2 kTitlePanel{383, 74.72};
inline constexpr Vec2 kPlayButton{587.64, 485.63};
inline constexpr Vec2 kMoreButton{677.55, 163.17};

}  // namespace glimmora::layout
