#pragma once

#include "engine/base/Types.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Input as the platform delivers it: touches in view pixels, origin top left. Background and
// Foreground are the app going out of sight and coming back (a window minimised and restored): the
// director calls the application's hooks for them.
struct InputEvent {
    enum class Kind { Touch, KeyPressed, KeyReleased, Quit, Background, Foreground };
    Kind kind = Kind::Touch;
    TouchPhase phase = TouchPhase::Began;
    int touchId = 0;
    Vec2 viewPoint;
    int keyCode = 0;
};

}  // namespace engine
