/*
 * Turns scripted input into events on the director's view and moves game time on in fixed frames.
 * Touches are mapped to view coordinates by queueTouch, while keys and app switches are queued as
 * they are. Each input then ends in inputFrame, which runs one frame unless joinNextInput merged
 * it with the next input. play maps a parsed command onto these methods. Without a view the events
 * are dropped, but the frames still run.
 */
#include "GameDriver.h"

#include <cmath>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/events/Listener.h"
#include "engine/render/Image.h"
#include "engine/view/View.h"

namespace glimmora {

using engine::Director;
using engine::TouchPhase;

// Each step is given the same interval whatever the real clock says; real-time pacing is left to
// the hook. The end request is checked before every step, so fewer than count frames may run.
void GameDriver::frames(long long count) {
    auto* director = Director::getInstance();
    for (long long i = 0; i < count && !director->isEndRequested(); ++i) {
        director->step(static_cast<float>(director->getFrameInterval()));
        if (frameHook_) frameHook_();
    }
}

void GameDriver::wait(double seconds) {
    const double count = seconds / Director::getInstance()->getFrameInterval();
    // Written as a negation so that NaN, which fails every comparison, also returns here. At 60
    // frames a second, 0.02 s gives 1.2 and runs one frame, while 0.005 s gives 0.3 and runs none.
    if (!(count >= 0.5)) return;  // nothing to wait, or not a number
    // The cap keeps llround's argument within long long even for an infinite wait.
    frames(count < 1e15 ? std::llround(count) : static_cast<long long>(1e15));
}

void GameDriver::queueTouch(int phase, const engine::Vec2& point, int finger) {
    auto* director = Director::getInstance();
    if (engine::View* view = director->getView())
        view->queueTouch(static_cast<TouchPhase>(phase), finger - 1, director->designToView(point));
}

void GameDriver::inputFrame() {
    // The flag holds for one input: the next one finds it cleared and runs the frame that delivers
    // both.
    if (joinNext_) {
        joinNext_ = false;
        return;
    }
    frames(1);
}

void GameDriver::down(const engine::Vec2& point, int finger) {
    queueTouch(static_cast<int>(TouchPhase::Began), point, finger);
    inputFrame();
}
void GameDriver::move(const engine::Vec2& point, int finger) {
    queueTouch(static_cast<int>(TouchPhase::Moved), point, finger);
    inputFrame();
}
void GameDriver::up(const engine::Vec2& point, int finger) {
    queueTouch(static_cast<int>(TouchPhase::Ended), point, finger);
    inputFrame();
}

void GameDriver::tap(const engine::Vec2& point, int finger) {
    queueTouch(static_cast<int>(TouchPhase::Began), point, finger);
    // Run even when joinNextInput was called, so press and release never share a frame; only the
    // release can be joined.
    frames(1);
    up(point, finger);
}

void GameDriver::drag(const engine::Vec2& from, const engine::Vec2& to, int moves, int finger) {
    queueTouch(static_cast<int>(TouchPhase::Began), from, finger);
    frames(1);
    for (int i = 1; i <= moves; ++i) {
        // Goes from 1/moves up to 1: x from 0 to 100 in 4 moves gives 25, 50, 75 and 100. Zero
        // moves skips the loop, so nothing is divided by zero.
        const float t = static_cast<float>(i) / static_cast<float>(moves);
        queueTouch(static_cast<int>(TouchPhase::Moved), from + (to - from) * t, finger);
        frames(1);
    }
    up(to, finger);
}

void GameDriver::keyBack() {
    key(engine::kKeyBack);
}

void GameDriver::key(int code) {
    if (engine::View* view = Director::getInstance()->getView()) {
        view->queueKey(code, true);
        view->queueKey(code, false);
    }
    inputFrame();
}

void GameDriver::background() {
    if (engine::View* view = Director::getInstance()->getView()) view->queueBackground();
    inputFrame();
}

void GameDriver::foreground() {
    if (engine::View* view = Director::getInstance()->getView()) view->queueForeground();
    inputFrame();
}

bool GameDriver::loseContext() {
    auto* director = Director::getInstance();
    engine::View* view = director->getView();
    if (!view || !view->hasContext()) {
        ENGINE_LOGE("player", "lose-context: the view has no GL context to lose");
        return false;
    }
    // Has to come before renewContext, while the old context still exists.
    director->prepareContextLoss();
    if (!view->renewContext()) return false;
    director->onContextLost();
    // What the old context showed, drawn in the new one, without a frame passing.
    director->drawScene();
    return true;
}

bool GameDriver::shot(const std::string& path) {
    engine::View* view = Director::getInstance()->getView();
    // A missing view yields an empty image and so ends in the same error as a view without pixels.
    const engine::Image image = view ? view->readPixels() : engine::Image{};
    if (image.pixels.empty()) {
        ENGINE_LOGE("player", "cannot take screenshot %s: the view has no pixels", path.c_str());
        return false;
    }
    return engine::savePng(path, image.pixels, image.width, image.height);
}

// True means the command was handled here, not that it succeeded: the result of loseContext is not
// passed on.
bool GameDriver::play(const ReplayCommand& c) {
    const engine::Vec2 p(c.x, c.y);
    switch (c.kind) {
        case ReplayCommand::Kind::Wait:
            wait(c.seconds);
            return true;
        case ReplayCommand::Kind::Tap:
            tap(p, c.finger);
            return true;
        case ReplayCommand::Kind::Down:
            down(p, c.finger);
            return true;
        case ReplayCommand::Kind::Move:
            move(p, c.finger);
            return true;
        case ReplayCommand::Kind::Up:
            up(p, c.finger);
            return true;
        case ReplayCommand::Kind::Drag:
            drag(p, engine::Vec2(c.x2, c.y2), c.steps, c.finger);
            return true;
        case ReplayCommand::Kind::KeyBack:
            keyBack();
            return true;
        case ReplayCommand::Kind::KeyUndo:
            key(engine::kKeyUndo);
            return true;
        case ReplayCommand::Kind::KeyRedo:
            key(engine::kKeyRedo);
            return true;
        case ReplayCommand::Kind::Background:
            background();
            return true;
        case ReplayCommand::Kind::Foreground:
            foreground();
            return true;
        case ReplayCommand::Kind::LoseContext:
            loseContext();
            return true;
        case ReplayCommand::Kind::Shot:
        case ReplayCommand::Kind::Quit:
            return false;
    }
    return false;
}

}  // namespace glimmora
