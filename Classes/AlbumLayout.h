// Where the album's buttons and screen put things, in design units (768 x 1024, origin bottom left).
// The game places its sprites by these numbers and the asset generator draws the pictures to fit them.
#pragma once

#include "LayoutTypes.h"

namespace glimmora::layout {

// The hands view: above the right-hand column of side buttons and beside it, clear of the hands, the
// nails, the hints and the corner.
inline constexpr Vec2 kSaveLookButton{715.48, 868.0};
inline constexpr Vec2 kAlbumButton{612.0, 966.0};
// The title screen: left of the play pumpkin, over the character's head.
inline constexpr Vec2 kTitleAlbumButton{150.0, 500.0};
// The confirmation a save shows for a moment, along the top between the settings and the album button.
inline constexpr Vec2 kAlbumToast{366.0, 962.0};
inline constexpr int kAlbumToastWidth = 384;
inline constexpr int kAlbumToastHeight = 88;

// The album screen: a grid of thumbnails under a title, newest first, three to a row.
inline constexpr int kAlbumColumns = 3;
inline constexpr int kAlbumThumbWidth = 192;  // the thumbnail files' size: the design area / 4
inline constexpr int kAlbumThumbHeight = 256;
inline constexpr int kAlbumFrameWidth = 212;  // the frame round a thumbnail
inline constexpr int kAlbumFrameHeight = 276;
inline constexpr double kAlbumFirstColumnX = 144;
inline constexpr double kAlbumColumnStep = 240;
inline constexpr double kAlbumFirstRowY = 760;  // the top row's centre, unscrolled
inline constexpr double kAlbumRowStep = 300;
inline constexpr double kAlbumGridTop = 910;  // thumbnails scroll under the title bar above this
// Each frame's delete button, at its top right corner.
inline constexpr Vec2 kAlbumDeleteOffset{88.0, 120.0};
inline constexpr Vec2 kAlbumBackButton{64.0, 965.0};
inline constexpr Vec2 kAlbumTitle{384.0, 965.0};
inline constexpr Vec2 kAlbumEmptyLine{384.0, 560.0};

}  // namespace glimmora::layout
