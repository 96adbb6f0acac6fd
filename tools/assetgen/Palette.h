// The game's colours, so that every picture speaks the same palette.
#pragma once

#include <array>

#include "Canvas.h"

namespace glimmora::assetgen::palette {

// Interface: candy pink and lilac with gold accents.
inline const Colour kPink = rgb(255, 105, 180);
inline const Colour kRose = rgb(255, 160, 200);
inline const Colour kLilac = rgb(178, 130, 230);
inline const Colour kPlum = rgb(110, 40, 120);
inline const Colour kDeepPlum = rgb(70, 20, 80);
inline const Colour kCream = rgb(255, 246, 250);
inline const Colour kGold = rgb(255, 200, 70);
inline const Colour kMint = rgb(90, 210, 170);
inline const Colour kSky = rgb(110, 180, 255);
inline const Colour kWhite = rgb(255, 255, 255);
inline const Colour kInk = rgb(60, 30, 70);

// Polish colours 1 to 14, shared by the brushes and their thumbnails (index 0 unused).
inline const std::array<Colour, 15> kPolish{
    rgb(0, 0, 0),      rgb(230, 30, 60),   rgb(255, 105, 170), rgb(255, 170, 200), rgb(250, 120, 60),
    rgb(255, 205, 40), rgb(150, 220, 60),  rgb(30, 190, 150),  rgb(60, 170, 240),  rgb(40, 70, 200),
    rgb(150, 80, 220), rgb(210, 150, 255), rgb(245, 245, 250), rgb(40, 35, 45),    rgb(200, 160, 90),
};

// Skin colours 1 to 7 (index 0 unused).
inline const std::array<Colour, 8> kSkin{
    rgb(0, 0, 0),       rgb(255, 228, 212), rgb(248, 208, 180), rgb(236, 188, 150),
    rgb(214, 160, 118), rgb(180, 124, 86),  rgb(140, 92, 62),   rgb(100, 66, 46),
};

}  // namespace glimmora::assetgen::palette
