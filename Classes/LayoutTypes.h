// The point type of the layout tables, which the game and the asset generator both read, and the design
// area every table is in; plain numbers, so that the generator builds without the engine.
#pragma once

namespace glimmora::layout {

struct Vec2 {
    double x;
    double y;
};

// A thumbnail strip's two rows: where its first item starts, relative to the strip, and the gaps
// between neighbouring items across and between the rows.
struct RowLayout {
    double startX;
    double startY;
    double gapX;
    double gapY;
};

// The design area the tables are laid out in: 768 x 1024 with the origin at the bottom left.
inline constexpr double kDesignWidth = 768;
inline constexpr double kDesignHeight = 1024;

struct Extent {
    double width;
    double height;
};

// The design area for a window: 768 across when it is narrower than high, else 1024, and 768 high when
// it is wider than high, else 1024 (so a square window gets 1024 x 1024). The design resolution, the
// screen-shape threshold and the title screen's fit scale all divide by it.
constexpr Extent designAreaFor(double windowWidth, double windowHeight) {
    return {windowWidth < windowHeight ? kDesignWidth : kDesignHeight,
            windowWidth > windowHeight ? kDesignWidth : kDesignHeight};
}

}  // namespace glimmora::layout
