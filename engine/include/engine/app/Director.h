#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Redraw.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneHost.h"
#include "engine/view/View.h"

namespace engine {

class ActionManager;
class InputDispatcher;
class Renderer;
class Scheduler;
class StatsCorner;

// The scene director. One frame = input, scheduler, actions, pending scene swap, draw.
// Actions are stepped right after the scheduled callbacks. Whatever a touch or a callback starts in
// a frame shows its start state in that frame and counts its time from the next one, so "after 0.5 s"
// means 30 frames after the frame that asked.
class Director : public SceneHost {
  public:
    static Director* getInstance();
    // The singleton if it exists, without creating one (teardown paths use this).
    static Director* existingInstance();
    // Drops the singleton with its scene, scheduler, actions and listeners (tests start afresh).
    static void destroyInstance();

    void setView(RefPtr<View> view);
    View* getView() const { return view_.get(); }

    Size getDesignSize() const override;
    // View pixels (origin top left) <-> design units (origin bottom left).
    Vec2 viewToDesign(const Vec2& viewPoint) const;
    Vec2 designToView(const Vec2& glPoint) const;

    void runFirstScene(RefPtr<Scene> scene);
    // Replaces at once, without transition; the old scene is released with everything in it.
    // Called from inside a frame, the swap happens right after the update phase of that frame.
    void replaceScene(RefPtr<Scene> scene);
    Scene* getRunningScene() const override { return runningScene_.get(); }

    // Non-positive or non-finite intervals are refused with an error line.
    void setFrameInterval(double seconds);
    double getFrameInterval() const { return frameInterval_; }
    void stopFrameLoop() { frameLoopRunning_ = false; }
    void startFrameLoop() { frameLoopRunning_ = true; }
    bool isFrameLoopRunning() const { return frameLoopRunning_; }
    // While on, a corner shows the previous frame's time, draw calls and sprites drawn.
    void setStatsShown(bool on) {
        if (on != statsShown_) requestRedraw();
        statsShown_ = on;
    }
    bool isStatsShown() const { return statsShown_; }
    struct FrameStats {
        double seconds = 0.0;  // wall time of the frame's step
        unsigned drawCalls = 0;
        unsigned sprites = 0;  // quads drawn: sprites, particles, skeleton parts
    };
    // The last finished frame; the statistics corner's own drawing is left out.
    const FrameStats& getLastFrameStats() const { return lastFrameStats_; }
    // What the corner showed in the last frame; empty while the statistics are off.
    std::string getStatsText() const;

    // Sees each frame's input as it is drained, just before it is dispatched, and an empty list for a
    // frame without input (a recorder counts frames by it).
    using InputObserver = std::function<void(const std::deque<InputEvent>& events)>;
    void setInputObserver(InputObserver observer) { inputObserver_ = std::move(observer); }

    // Advances one frame of dt seconds (runs even when the animation loop is stopped: tests drive it).
    // The game clock advances first, so callbacks of the frame see the frame's end time.
    void step(float dt);
    // One frame of the animation interval, only while animating (the players' loop body), or while a
    // foreground event waits in the view's queue (the frame that brings a backgrounded app back). The
    // view's background and foreground events call the application's onBackground and onForeground.
    void mainLoop();
    // Game clock: seconds advanced so far, accumulated in double precision.
    double getTotalTime() const { return totalTime_; }
    unsigned getTotalFrames() const { return totalFrames_; }

    // Requests the end of the run (players leave their loop).
    void end() { endRequested_ = true; }
    bool isEndRequested() const { return endRequested_; }

    Scheduler* getScheduler() const override { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    InputDispatcher* getDispatcher() const { return dispatcher_.get(); }
    // Present once a view with a GL context is set.
    Renderer* getRenderer() const override { return renderer_.get(); }

    // Draws the running scene now (the frame's draw phase), whether or not anything changed.
    void drawScene();
    void prepareAhead();

    // ---- GL context loss (a phone's GL view loses its context when the app pauses)
    // The last thing before the view's context may go: draws what is queued and copies what every
    // render texture holds (the paint canvas, each nail's design) to the CPU, for onContextLost.
    // Drawing again in the same context lets the copies go: the context stayed after all.
    void prepareContextLoss();
    // The view's context was replaced by a new one (its "surface created" came again): every GL object
    // of the old one is gone. The renderer builds its programs and buffers again, render textures are
    // uploaded with what prepareContextLoss kept (transparent, with a warning, where it was not
    // called), pictures of assets read themselves again on their next draw, and the next step draws.
    void onContextLost();
    // How many times onContextLost was called (a recorder notes each).
    unsigned getContextLossCount() const { return contextLosses_; }

    // While on (the default), a step in which nothing visible changed draws nothing: the view keeps the
    // last frame, which is exactly what drawing it again would give. Input, a scene swap, render-texture
    // work, the statistics corner and any change to a node that shows all make the step draw.
    void setIdleFrameSkip(bool on);
    // While on (the default), a frame that is drawn redraws only what changed since the frame on show,
    // over the kept frame; off, every drawn frame is drawn whole. The pixels are the same either way
    // (docs/rendering.md). Kept for renderers made later (a new view).
    void setDamageTracking(bool on);
    bool isDamageTracking() const { return damageTracking_; }
    // Frames drawn so far that redrew only what changed, and how many whole frames' worth of pixels all
    // drawn frames redrew.
    unsigned getPartialFrames() const { return partialFrames_; }
    double getRedrawnScreens() const { return redrawnScreens_; }
    // False when the last step kept the previous frame.
    bool wasLastFrameDrawn() const { return lastFrameDrawn_; }
    // Frames drawn so far (kept frames left out).
    unsigned getDrawnFrames() const { return drawnFrames_; }
    // Of the steps so far, drawn or kept: the slowest one's time from its start to its frame shown,
    // which it was (counting from 0), and how many took longer than the frame interval.
    double getSlowestFrameSeconds() const { return slowestFrameSeconds_; }
    unsigned getSlowestFrame() const { return slowestFrame_; }
    unsigned getFramesOverInterval() const { return framesOverInterval_; }
    // Nodes ask for the next step to draw by themselves when something they show changes; code that
    // changes what is drawn in another way calls requestRedraw() (render/Redraw.h).

    void resumeNode(Node* node) override;
    void pauseNode(Node* node) override;
    void forgetNode(Node* node) override;

  private:
    void makeSpareIfFrameAllows();
    Director();
    ~Director() override;
    void shutdown();
    void dispatchInput(const std::deque<InputEvent>& events);
    void swapPendingScene();
    void ensureRenderer();

    RefPtr<View> view_;
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<InputDispatcher> dispatcher_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<StatsCorner> statsCorner_;
    InputObserver inputObserver_;
    FrameStats lastFrameStats_;
    double frameInterval_ = 1.0 / 60.0;
    double totalTime_ = 0.0;
    unsigned totalFrames_ = 0;
    bool frameLoopRunning_ = true;
    bool statsShown_ = false;
    bool inFrame_ = false;
    bool endRequested_ = false;
    bool idleFrameSkip_ = true;
    bool damageTracking_ = true;
    uint64_t drawnFrameGeneration_ = 0;
    bool lastFrameDrawn_ = false;
    unsigned drawnFrames_ = 0;
    double slowestFrameSeconds_ = 0.0;
    unsigned slowestFrame_ = 0;
    unsigned framesOverInterval_ = 0;
    unsigned partialFrames_ = 0;
    double redrawnScreens_ = 0.0;
    unsigned contextLosses_ = 0;
};

}  // namespace engine
