#include "GameDriver.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Listener.h"
#include "engine/Log.h"
#include "engine/View.h"

namespace glimmora {

using engine::Director;
using engine::TouchPhase;

void GameDriver::frames(int count) {
    auto* director = Director::getInstance();
    for (int i = 0; i < count && !director->isEndRequested(); ++i) {
        director->step(static_cast<float>(director->getAnimationInterval()));
        if (frameHook_) frameHook_();
    }
}

void GameDriver::wait(double seconds) {
    frames(static_cast<int>(std::llround(seconds / Director::getInstance()->getAnimationInterval())));
}

void GameDriver::touch(int phase, const engine::Vec2& point) {
    auto* director = Director::getInstance();
    engine::View* view = director->getView();
    if (!view) return;
    view->queueTouch(static_cast<TouchPhase>(phase), 0, director->designToView(point));
    frames(1);
}

void GameDriver::down(const engine::Vec2& point) {
    touch(static_cast<int>(TouchPhase::Began), point);
}
void GameDriver::move(const engine::Vec2& point) {
    touch(static_cast<int>(TouchPhase::Moved), point);
}
void GameDriver::up(const engine::Vec2& point) {
    touch(static_cast<int>(TouchPhase::Ended), point);
}

void GameDriver::tap(const engine::Vec2& point) {
    down(point);
    up(point);
}

void GameDriver::drag(const engine::Vec2& from, const engine::Vec2& to, int moves) {
    down(from);
    for (int i = 1; i <= moves; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(moves);
        move(from + (to - from) * t);
    }
    up(to);
}

void GameDriver::keyBack() {
    engine::View* view = Director::getInstance()->getView();
    if (!view) return;
    view->queueKey(engine::kKeyBack, true);
    view->queueKey(engine::kKeyBack, false);
    frames(1);
}

bool GameDriver::shot(const std::string& path) {
    engine::View* view = Director::getInstance()->getView();
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> pixels = view ? view->readPixels(width, height) : std::vector<uint8_t>{};
    if (pixels.empty()) {
        ENGINE_LOGE("player", "cannot take screenshot %s: the view has no pixels", path.c_str());
        return false;
    }
    return engine::savePng(path, pixels, width, height);
}

}  // namespace glimmora
