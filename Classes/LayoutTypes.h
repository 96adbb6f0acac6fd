// The point type of the layout tables, which the game and the asset generator both read; plain numbers,
// so that the generator builds without the engine.
#pragma once

namespace glimmora::layout {

struct Vec2 {
    double x;
    double y;
};

}  // namespace glimmora::layout
