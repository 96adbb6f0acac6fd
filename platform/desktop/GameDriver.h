#pragma once

#include <functional>
#include <string>

#include "ReplayScript.h"
#include "engine/base/Types.h"

namespace glimmora {

// Drives the running game the way fingers would: points in design units are turned into view
// pixels and queued on the view, so each goes through the whole touch path; time moves in frames
// of the director's animation interval. Finger n (from 1) is touch id n - 1: finger 1 is the one a
// mouse gives.
class GameDriver {
  public:
    void frames(long long count);
    // Advances by the nearest whole number of frames.
    void wait(double seconds);

    void down(const engine::Vec2& point, int finger = 1);
    void move(const engine::Vec2& point, int finger = 1);
    void up(const engine::Vec2& point, int finger = 1);
    void tap(const engine::Vec2& point, int finger = 1);
    void drag(const engine::Vec2& from, const engine::Vec2& to, int moves = 10, int finger = 1);
    void keyBack();
    // A key pressed and released (kKeyBack, kKeyUndo, kKeyRedo), followed by its frame.
    void key(int code);
    // The app goes to the background or comes back, as when the window is minimised and restored;
    // each followed by one frame, like an input.
    void background();
    void foreground();
    // The GL context destroyed and made anew, as a phone's GL view does on pause; no frame passes, and
    // the view shows the frame it showed. False (and an error line) when there is no context to lose.
    bool loseContext();
    // The next input's last frame is left to the input after it, so both arrive in one frame.
    void joinNextInput() { joinNext_ = true; }

    // Plays a script's wait or input; false for the commands the caller acts on itself (shot, quit).
    bool play(const ReplayCommand& command);

    // Runs after every frame (a window paces itself there).
    void setFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }

    // Saves the current frame as a PNG; false (and an error line) when it can't.
    bool shot(const std::string& path);

  private:
    void queueTouch(int phase, const engine::Vec2& point, int finger);
    // The frame after an input, unless the next input joins it.
    void inputFrame();
    std::function<void()> frameHook_;
    bool joinNext_ = false;
};

}  // namespace glimmora
