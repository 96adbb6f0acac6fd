#include "GameRunner.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "GameDelegate.h"
#include "StartHook.h"
#include "engine/app/Director.h"
#include "engine/app/Services.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/Listener.h"
#include "engine/platform/Files.h"
#include "engine/render/Redraw.h"
#include "engine/store/SettingsStore.h"

namespace glimmora::android {
namespace {

constexpr const char* kTag = "surface";

// The same seed as the desktop player's, so a run on the phone repeats as one there does.
constexpr uint32_t kSeed = 1;

// A directory, or any other file as an archive with the assets under "assets/" (the app's APK).
bool useAssetSource(const std::string& source) {
    std::error_code ec;
    if (std::filesystem::is_directory(source, ec)) {
        engine::Files::getInstance()->setAssetDirectory(source);
        return true;
    }
    if (!std::filesystem::exists(source, ec)) {
        ENGINE_LOGE(kTag, "assets: %s is neither a folder nor an archive", source.c_str());
        return false;
    }
    return engine::Files::getInstance()->setAssetArchive(source);
}

std::optional<engine::TouchPhase> phaseOf(int action) {
    switch (static_cast<TouchAction>(action)) {
        case TouchAction::Down:
        case TouchAction::PointerDown:
            return engine::TouchPhase::Began;
        case TouchAction::Move:
            return engine::TouchPhase::Moved;
        case TouchAction::Up:
        case TouchAction::PointerUp:
            return engine::TouchPhase::Ended;
        case TouchAction::Cancel:
            return engine::TouchPhase::Cancelled;
    }
    return std::nullopt;
}

}  // namespace

GameRunner& GameRunner::instance() {
    // Never destroyed: the engine's singletons may be gone before static objects are.
    static GameRunner* const runner = new GameRunner();
    return *runner;
}

bool GameRunner::ready(const char* call) const {
    if (created_) return true;
    ENGINE_LOGE(kTag, "%s before create: ignored", call);
    return false;
}

bool GameRunner::create(const std::string& assetSource, const std::string& writableDir) {
    if (created_) {
        ENGINE_LOGW(kTag, "create while a game exists: the old one is destroyed first");
        destroy();
    }
    if (!useAssetSource(assetSource)) return false;
    engine::Files::getInstance()->setWritableDirectory(writableDir);
    engine::seedRandom(kSeed);
    glimmora_start();
    created_ = true;
    ENGINE_LOGI(kTag, "created: assets from %s, files in %s", assetSource.c_str(), writableDir.c_str());
    return true;
}

void GameRunner::surfaceCreated() {
    if (!ready("surfaceCreated")) return;
    lastFrameNanos_.reset();
    if (!view_) {
        // The game launches once the surface's size is known.
        surfaceSeen_ = true;
        return;
    }
    ENGINE_LOGI(kTag, "a new GL context: the game's GL objects are made again");
    if (view_->renewContext()) engine::Director::getInstance()->onContextLost();
}

void GameRunner::surfaceChanged(int width, int height) {
    if (!ready("surfaceChanged")) return;
    if (width <= 0 || height <= 0) {
        ENGINE_LOGE(kTag, "surface of %dx%d pixels: ignored", width, height);
        return;
    }
    if (!surfaceSeen_) {
        ENGINE_LOGE(kTag, "surfaceChanged before surfaceCreated: ignored");
        return;
    }
    if (!launched_) {
        launch(width, height);
        return;
    }
    if (view_) view_->setFrameSize(static_cast<float>(width), static_cast<float>(height));
}

void GameRunner::launch(int width, int height) {
    GameDelegate* app = startedGame();
    if (!app) return;
    engine::View::setDefaultViewFactory(
        [this, width, height](const std::string& name) -> engine::RefPtr<engine::View> {
            view_ = engine::HostedView::create(name, width, height);
            return view_;
        });
    launched_ = true;
    app->chooseContextAttrs();
    if (!app->onLaunch()) ENGINE_LOGE(kTag, "the game's launch reported failure");
    // Paused before the first surface came: the game starts in the background.
    if (paused_ && !backgrounded_) {
        app->onBackground();
        backgrounded_ = true;
    }
}

void GameRunner::handInput() {
    std::vector<engine::InputEvent> events;
    {
        std::lock_guard<std::mutex> lock(inputMutex_);
        events.swap(input_);
    }
    for (const engine::InputEvent& event : events) {
        switch (event.kind) {
            case engine::InputEvent::Kind::Touch:
                view_->queueTouch(event.phase, event.touchId, event.viewPoint);
                break;
            case engine::InputEvent::Kind::KeyPressed:
            case engine::InputEvent::Kind::KeyReleased:
                view_->queueKey(event.keyCode, event.kind == engine::InputEvent::Kind::KeyPressed);
                break;
            case engine::InputEvent::Kind::Quit:
            case engine::InputEvent::Kind::Background:
            case engine::InputEvent::Kind::Foreground:
                break;  // never queued here: pause and resume call the hooks themselves
        }
    }
}

void GameRunner::drawFrame(int64_t frameTimeNanos) {
    if (!launched_ || !view_ || !view_->hasContext()) return;
    auto* director = engine::Director::getInstance();
    if (paused_ || !director->isFrameLoopRunning()) {
        // The game stands still; only a frame that is gone (a new context or size) is drawn again.
        if (engine::isRedrawRequested()) {
            director->drawScene();
        } else {
            view_->keepFrame();
        }
        return;
    }
    double seconds = director->getFrameInterval();
    if (lastFrameNanos_) {
        seconds =
            std::clamp(static_cast<double>(frameTimeNanos - *lastFrameNanos_) * 1e-9, 0.0, kMaxFrameSeconds);
    }
    lastFrameNanos_ = frameTimeNanos;
    handInput();
    director->step(static_cast<float>(seconds));
}

void GameRunner::touch(int action, int pointerId, float x, float y) {
    const std::optional<engine::TouchPhase> phase = phaseOf(action);
    if (!phase) {
        ENGINE_LOGW(kTag, "touch action %d is not one the game takes: ignored", action);
        return;
    }
    engine::InputEvent event;
    event.kind = engine::InputEvent::Kind::Touch;
    event.phase = *phase;
    event.touchId = pointerId;
    event.viewPoint = engine::Vec2(x, y);
    std::lock_guard<std::mutex> lock(inputMutex_);
    input_.push_back(event);
}

void GameRunner::backPressed() {
    // The game acts on the key's release; the app's back event is both at once.
    engine::InputEvent pressed;
    pressed.kind = engine::InputEvent::Kind::KeyPressed;
    pressed.keyCode = engine::kKeyBack;
    engine::InputEvent released = pressed;
    released.kind = engine::InputEvent::Kind::KeyReleased;
    std::lock_guard<std::mutex> lock(inputMutex_);
    input_.push_back(pressed);
    input_.push_back(released);
}

void GameRunner::pause() {
    if (!ready("pause") || paused_) return;
    paused_ = true;
    lastFrameNanos_.reset();
    if (launched_ && !backgrounded_) {
        if (GameDelegate* app = startedGame()) app->onBackground();
        backgrounded_ = true;
    }
    if (!launched_) return;
    // The process may be ended any time after a pause, without another word.
    engine::SettingsStore::getInstance()->flush();
    // The context may go once the pause returns: what the render textures hold is copied out now.
    if (view_ && view_->hasContext()) engine::Director::getInstance()->prepareContextLoss();
}

void GameRunner::resume() {
    if (!ready("resume") || !paused_) return;
    paused_ = false;
    lastFrameNanos_.reset();
    if (backgrounded_) {
        if (GameDelegate* app = startedGame()) app->onForeground();
        backgrounded_ = false;
    }
}

void GameRunner::destroy() {
    if (!created_) return;
    if (launched_) engine::SettingsStore::getInstance()->flush();
    // Where the context is gone or not current (the UI thread), its objects go with it, undeleted.
    view_.reset();
    engine::shutDownServices();
    endGame();
    {
        std::lock_guard<std::mutex> lock(inputMutex_);
        input_.clear();
    }
    created_ = surfaceSeen_ = launched_ = paused_ = backgrounded_ = false;
    lastFrameNanos_.reset();
    ENGINE_LOGI(kTag, "destroyed");
}

}  // namespace glimmora::android
