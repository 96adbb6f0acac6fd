#include "engine/app/Director.h"

#include <chrono>
#include <cmath>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/StatsCorner.h"
#include "engine/actions/ActionManager.h"
#include "engine/app/Application.h"
#include "engine/base/DriverTime.h"
#include "engine/base/Log.h"
#include "engine/events/InputDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/render/Textures.h"
#include "engine/scene/Scheduler.h"

namespace engine {
namespace {
// About a millisecond of uploading on a software renderer.
constexpr size_t kUploadAheadBytes = size_t{4} << 20;
// Of a picture's file, decoded a frame: about 3 ms of a full-screen background on one core.
constexpr size_t kSliceBytes = size_t{48} << 10;
Director* gDirector = nullptr;
// Taken while the program starts up (static initialisation), the origin of the first-frame time.
const std::chrono::steady_clock::time_point gProcessStart = std::chrono::steady_clock::now();
bool gFirstFrameReported = false;
}  // namespace

void Director::setIdleFrameSkip(bool on) {
    idleFrameSkip_ = on;
    requestRedraw();
}

Director* Director::getInstance() {
    if (!gDirector) gDirector = new Director();
    return gDirector;
}

Director* Director::existingInstance() {
    return gDirector;
}

void Director::destroyInstance() {
    Director* director = gDirector;
    if (!director) return;
    director->shutdown();
    // Nodes that die while the members go (e.g. held only by an action) must not reach back into us.
    gDirector = nullptr;
    director->stopHosting();
    ActionManager::setCurrent(nullptr);
    InputDispatcher::setCurrent(nullptr);
    delete director;
    setLogClock(nullptr);
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      dispatcher_(std::make_unique<InputDispatcher>()) {
#if defined(__GLIBC__)
    // Pictures, render textures and the driver's copies of them are megabytes each and come and go
    // with every visit to a nail. Once the first such block is freed, glibc raises its mapping
    // threshold above it and serves the next ones from the heap, which fragments and keeps growing.
    // A fixed threshold gives every large block its own mapping, handed back when it is freed.
    static const bool largeBlocksMapped = mallopt(M_MMAP_THRESHOLD, 512 * 1024) == 1;
    (void)largeBlocksMapped;
#endif
    ActionManager::setCurrent(actionManager_.get());
    InputDispatcher::setCurrent(dispatcher_.get());
    setLogClock([] { return gDirector ? gDirector->getTotalTime() : 0.0; });
    requestRedraw();
}

Director::~Director() = default;

// Runs while the director is still reachable, so the scenes' nodes can unregister themselves.
void Director::shutdown() {
    if (RefPtr<Scene> pending = std::move(nextScene_)) pending->cleanup();
    if (RefPtr<Scene> running = std::move(runningScene_)) {
        running->onExit();
        running->cleanup();
    }
    dispatcher_->removeAllListeners();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    if (renderer_ && view_ && view_->hasContext()) view_->makeCurrent();
    statsCorner_.reset();
    renderer_.reset();
    view_.reset();
}

void Director::setView(RefPtr<View> view) {
    if (view_.get() == view.get()) return;
    if (renderer_ && view_ && view_->hasContext()) view_->makeCurrent();
    statsCorner_.reset();  // its texture lives in the old view's context
    renderer_.reset();
    view_ = std::move(view);
    requestRedraw();
    // Render textures may be built before the first frame, so the renderer exists as soon as it can.
    ensureRenderer();
}

void Director::ensureRenderer() {
    if (renderer_ || !view_ || !view_->hasContext()) return;
    view_->makeCurrent();
    renderer_ = std::make_unique<Renderer>();
    renderer_->setDamageTracking(damageTracking_);
}

void Director::setDamageTracking(bool on) {
    damageTracking_ = on;
    if (renderer_) renderer_->setDamageTracking(on);
    requestRedraw();
}

void Director::resumeNode(Node* node) {
    scheduler_->resumeTarget(node);
    actionManager_->resumeTarget(node);
    dispatcher_->resumeListenersOf(node);
}

void Director::pauseNode(Node* node) {
    scheduler_->pauseTarget(node);
    actionManager_->pauseTarget(node);
    dispatcher_->pauseListenersOf(node);
}

void Director::forgetNode(Node* node) {
    actionManager_->removeActionsOf(node);
    scheduler_->unscheduleAllForTarget(node);
    dispatcher_->removeListenersOf(node);
}

Size Director::getDesignSize() const {
    return view_ ? view_->getDesignSize() : Size();
}

Vec2 Director::viewToDesign(const Vec2& viewPoint) const {
    return view_ ? view_->viewToDesign(viewPoint) : viewPoint;
}

Vec2 Director::designToView(const Vec2& glPoint) const {
    return view_ ? view_->designToView(glPoint) : glPoint;
}

void Director::setFrameInterval(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) {
        ENGINE_LOGE("director", "setFrameInterval: %f is not a positive interval; keeping %f", seconds,
                    frameInterval_);
        return;
    }
    frameInterval_ = seconds;
}

void Director::runFirstScene(RefPtr<Scene> scene) {
    if (!scene) {
        ENGINE_LOGE("director", "runFirstScene: null scene ignored");
        return;
    }
    if (runningScene_ || nextScene_) {
        ENGINE_LOGW("director", "runFirstScene: a scene already runs; replacing it");
    }
    replaceScene(scene);
}

void Director::replaceScene(RefPtr<Scene> scene) {
    if (!scene) {
        ENGINE_LOGE("director", "replaceScene: null scene ignored");
        return;
    }
    if (scene.get() == runningScene_.get() && !nextScene_) return;
    nextScene_ = std::move(scene);
    // Inside a frame the caller may be a callback of the old scene: it must outlive the call.
    if (!inFrame_) swapPendingScene();
}

void Director::swapPendingScene() {
    if (!nextScene_) return;
    RefPtr<Scene> next = std::move(nextScene_);
    if (next.get() == runningScene_.get()) return;
    if (RefPtr<Scene> old = std::move(runningScene_)) {
        old->onExit();
        old->cleanup();
    }  // the old scene is released here, with everything only it held
    runningScene_ = next;
    requestRedraw();
    // Another scene shares little with the frame on show: drawn whole.
    if (renderer_) renderer_->redrawFully();
    next->onEnter();
}

void Director::step(float dt) {
    if (inFrame_) {
        ENGINE_LOGE("director", "step: called from inside a frame; ignored");
        return;
    }
    if (!std::isfinite(dt) || dt < 0.0f) {
        ENGINE_LOGE("director", "step: bad frame time %f, using 0", static_cast<double>(dt));
        dt = 0.0f;
    }
    const auto started = std::chrono::steady_clock::now();
    inFrame_ = true;
    totalTime_ += static_cast<double>(dt);

    if (view_) {
        // What input starts is timed from this frame on, like what callbacks start.
        scheduler_->setHoldNewUntilNextUpdate(true);
        actionManager_->setHoldNewUntilNextUpdate(true);
        // The one poll of the frame: whatever it brings is observed and dispatched together.
        view_->pollEvents();
        const std::deque<InputEvent> events = view_->takeQueuedInput();
        if (inputObserver_) inputObserver_(events);
        if (!events.empty()) requestRedraw();
        dispatchInput(events);
        scheduler_->setHoldNewUntilNextUpdate(false);
        actionManager_->setHoldNewUntilNextUpdate(false);
    } else if (inputObserver_) {
        inputObserver_({});
    }
    scheduler_->update(dt);
    actionManager_->update(dt);
    swapPendingScene();
    prepareAhead();
    if (idleFrameSkip_ && !isRedrawRequested() && !statsShown_ && renderer_ && !renderer_->hasQueuedWork() &&
        view_ && view_->hasContext()) {
        // Nothing changed: the frame on the view is what a redraw would give.
        view_->makeCurrent();
        renderer_->keepFrame();
        // Nothing was redrawn.
        if (!view_->getShownDamage().empty()) view_->setShownDamage({});
        view_->keepFrame();
        lastFrameDrawn_ = false;
    } else {
        drawScene();
    }
    makeSpareIfFrameAllows();

    inFrame_ = false;
    lastFrameStats_.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (lastFrameStats_.seconds > slowestFrameSeconds_) {
        slowestFrameSeconds_ = lastFrameStats_.seconds;
        slowestFrame_ = totalFrames_;
    }
    if (lastFrameStats_.seconds > frameInterval_) ++framesOverInterval_;
    ++totalFrames_;
}

void Director::prepareAhead() {
    Textures* textures = Textures::getInstance();
    const bool sliced = textures->hasSlicedLoads();
    const bool uploads = textures->hasPrefetchedToUpload();
    const bool context = view_ && view_->hasContext();
    if (context && (sliced || uploads)) view_->makeCurrent();
    // Pictures loaded in slices call back into the scene: before its frame is drawn.
    if (sliced) textures->stepSlicedLoads(kSliceBytes);
    if (!context) return;
    // Pictures decoded ahead go up a few a frame, so that the screen they are for does not upload them
    // all in its first.
    if (uploads) textures->uploadPrefetched(kUploadAheadBytes);
}

void Director::makeSpareIfFrameAllows() {
    // A render texture's storage is made ahead for the next that needs one, after a frame that was
    // kept or drawn in part: not on top of one that drew a screen whole.
    if (!view_ || !view_->hasContext() || !renderer_ || !Texture::isSpareRenderTargetWanted()) return;
    if (lastFrameDrawn_ && !renderer_->lastFrameWasPartial()) return;
    view_->makeCurrent();
    Texture::makeSpareRenderTargetAhead();
}

void Director::mainLoop() {
    // A stopped loop (the app in the background) still brings the app back: the frame that delivers
    // the foreground event runs.
    if (frameLoopRunning_ || (view_ && view_->isForegroundQueued())) step(static_cast<float>(frameInterval_));
}

void Director::dispatchInput(const std::deque<InputEvent>& events) {
    // Listeners may replace the view; hold on to the one whose events these are.
    RefPtr<View> view = view_;
    for (const InputEvent& event : events) {
        switch (event.kind) {
            case InputEvent::Kind::Touch:
                dispatcher_->dispatchTouch(event.phase, event.touchId, event.viewPoint,
                                           view->viewToDesign(event.viewPoint));
                break;
            case InputEvent::Kind::KeyPressed:
                dispatcher_->dispatchKey(event.keyCode, true);
                break;
            case InputEvent::Kind::KeyReleased:
                dispatcher_->dispatchKey(event.keyCode, false);
                break;
            case InputEvent::Kind::Quit:
                end();
                break;
            case InputEvent::Kind::Background:
                if (Application* app = Application::existingInstance()) app->onBackground();
                break;
            case InputEvent::Kind::Foreground:
                if (Application* app = Application::existingInstance()) app->onForeground();
                break;
        }
    }
}

void Director::drawScene() {
    if (!view_ || !view_->hasContext()) return;
    ensureRenderer();
    view_->makeCurrent();
    // Changes made while drawing (none are expected) ask for the next frame again.
    clearRedrawRequest();
    // A frame that lost what it held (made anew, resized, a new context) is drawn whole.
    if (!view_->keepsFrame() || view_->getFrameGeneration() != drawnFrameGeneration_)
        renderer_->redrawFully();
    drawnFrameGeneration_ = view_->getFrameGeneration();
    renderer_->beginFrame(view_->getDesignSize());
    if (runningScene_) runningScene_->visit(renderer_.get(), AffineTransform::identity());
    if (statsShown_) {
        // Counted up to a mark before the corner is queued, so the corner does not count itself (and the
        // frame is still drawn in one go, its damage known).
        renderer_->markCounts();
        if (!statsCorner_) statsCorner_ = std::make_unique<StatsCorner>();
        statsCorner_->draw(renderer_.get(), lastFrameStats_);
        renderer_->endFrame();
        lastFrameStats_.drawCalls = renderer_->getMarkedDrawCalls();
        lastFrameStats_.sprites = renderer_->getMarkedQuads();
    } else {
        renderer_->endFrame();
        lastFrameStats_.drawCalls = renderer_->getDrawCallCount();
        lastFrameStats_.sprites = renderer_->getQuadCount();
    }
    if (renderer_->lastFrameWasPartial()) ++partialFrames_;
    const Size frame = view_->getFrameSize();
    if (frame.width > 0 && frame.height > 0)
        redrawnScreens_ += renderer_->getDamagedPixels() / (static_cast<double>(frame.width) * frame.height);
    if (view_->isDamageShown()) view_->setShownDamage(renderer_->getLastDamage());
    view_->swapBuffers();
    lastFrameDrawn_ = true;
    ++drawnFrames_;
    if (!gFirstFrameReported) {
        gFirstFrameReported = true;
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gProcessStart)
                .count();
        // The driver's share: its display, context and shader compilation; ours is the rest.
        const double driver = DriverTime::totalMs();
        ENGINE_LOGI("director",
                    "first frame drawn %.1f ms after the process started (driver %.1f ms, ours %.1f ms)", ms,
                    driver, ms - driver);
    }
}

void Director::prepareContextLoss() {
    if (!renderer_ || !view_ || !view_->hasContext()) return;
    view_->makeCurrent();
    renderer_->keepRenderTargets();
}

void Director::onContextLost() {
    ++contextLosses_;
    requestRedraw();
    if (!view_ || !view_->hasContext()) return;
    view_->makeCurrent();
    if (renderer_) {
        renderer_->useNewContext();
    } else {
        ensureRenderer();
    }
}

std::string Director::getStatsText() const {
    return statsShown_ && statsCorner_ ? statsCorner_->text() : std::string();
}

}  // namespace engine
