#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/InputEvent.h"
#include "engine/view/HostedView.h"

namespace glimmora::android {

// A motion event's actions, with the numbers Android gives them.
enum class TouchAction : int {
    Down = 0,
    Up = 1,
    Move = 2,
    Cancel = 3,
    PointerDown = 5,
    PointerUp = 6,
};

// The game as an app's GL surface view and activity drive it: one call for each of their events
// (GameSurface's natives). Everything runs on the GL thread except create and destroy, which the
// activity calls, and touches and the back key, which may come on any thread and are handed to the game
// at the start of the next frame.
class GameRunner {
  public:
    static GameRunner& instance();

    // Assets from a directory or from an archive (an APK, the assets under "assets/"); the game's
    // files in writableDir. Makes the application object (the start hook); the game launches on the
    // first surface. A game already made is destroyed first. False (and an error line) when the asset
    // source cannot be read.
    bool create(const std::string& assetSource, const std::string& writableDir);
    // A new GL context is current on the calling thread: the first one, or one in place of a lost one,
    // which every GL object of the game's went with; they are made again, render textures with what the
    // last pause copied out of them.
    void surfaceCreated();
    // The surface's size in pixels. The first one after the first surface launches the game.
    void surfaceChanged(int width, int height);
    // One frame at the given time (nanoseconds of a monotonic clock): the game advances by the time
    // since the last frame, at most kMaxFrameSeconds, and by one frame interval on the first frame after
    // a launch, a pause or a new surface. While paused, or while the game has stopped its frame loop,
    // the game does not advance: the frame already drawn is shown again, or drawn again as the game
    // stands when it is gone (a new context or size).
    void drawFrame(int64_t frameTimeNanos);
    // One pointer of a motion event: its action, its id and where it is, in surface pixels from the top
    // left. A move comes once for each pointer.
    void touch(int action, int pointerId, float x, float y);
    void backPressed();
    // The activity's pause and resume: the background and foreground hooks. On pause the settings store
    // is made durable and the render textures' content copied out, as the context may go after it.
    void pause();
    void resume();
    // The game and every engine service go; the GL objects are let go with the context, not deleted.
    void destroy();

    bool isCreated() const { return created_; }
    bool isLaunched() const { return launched_; }
    bool isPaused() const { return paused_; }
    engine::HostedView* view() const { return view_.get(); }

    static constexpr double kMaxFrameSeconds = 0.1;

  private:
    GameRunner() = default;
    void launch(int width, int height);
    void handInput();
    bool ready(const char* call) const;

    engine::RefPtr<engine::HostedView> view_;
    bool created_ = false;
    bool surfaceSeen_ = false;
    bool launched_ = false;
    bool paused_ = false;
    bool backgrounded_ = false;
    std::optional<int64_t> lastFrameNanos_;

    // Input from any thread, waiting for the next frame.
    std::mutex inputMutex_;
    std::vector<engine::InputEvent> input_;
};

}  // namespace glimmora::android
