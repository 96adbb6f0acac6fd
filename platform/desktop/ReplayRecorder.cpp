#include "ReplayRecorder.h"

#include "ReplayScript.h"
#include "engine/Director.h"
#include "engine/Listener.h"
#include "engine/View.h"

namespace glimmora {

ReplayRecorder::~ReplayRecorder() {
    if (file_) std::fclose(file_);
}

bool ReplayRecorder::open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) return false;
    std::fputs("# recorded by glimmora --record\n", file_);
    return true;
}

void ReplayRecorder::writeWait() {
    if (framesSinceInput_ <= 0) return;
    ReplayCommand wait;
    wait.kind = ReplayCommand::Kind::Wait;
    wait.seconds =
        static_cast<double>(framesSinceInput_) * engine::Director::getInstance()->getAnimationInterval();
    std::fprintf(file_, "%s\n", formatReplayCommand(wait).c_str());
    framesSinceInput_ = 0;
}

void ReplayRecorder::capture(engine::View& view) {
    if (!file_) return;
    auto events = view.takeQueuedInput();
    auto* director = engine::Director::getInstance();
    for (const engine::InputEvent& e : events) {
        ReplayCommand c;
        if (e.kind == engine::InputEvent::Kind::Touch) {
            const engine::Vec2 p = director->viewToDesign(e.viewPoint);
            c.x = p.x;
            c.y = p.y;
            switch (e.phase) {
                case engine::TouchPhase::Began:
                    c.kind = ReplayCommand::Kind::Down;
                    break;
                case engine::TouchPhase::Moved:
                    c.kind = ReplayCommand::Kind::Move;
                    break;
                case engine::TouchPhase::Ended:
                case engine::TouchPhase::Cancelled:
                    c.kind = ReplayCommand::Kind::Up;
                    break;
            }
        } else if (e.kind == engine::InputEvent::Kind::KeyReleased && e.keyCode == engine::kKeyBack) {
            c.kind = ReplayCommand::Kind::KeyBack;
        } else {
            continue;
        }
        writeWait();
        std::fprintf(file_, "%s\n", formatReplayCommand(c).c_str());
    }
    std::fflush(file_);
    // Hand the input back so this frame still gets it.
    for (const engine::InputEvent& e : events) {
        switch (e.kind) {
            case engine::InputEvent::Kind::Touch:
                view.queueTouch(e.phase, e.touchId, e.viewPoint);
                break;
            case engine::InputEvent::Kind::KeyPressed:
                view.queueKey(e.keyCode, true);
                break;
            case engine::InputEvent::Kind::KeyReleased:
                view.queueKey(e.keyCode, false);
                break;
            case engine::InputEvent::Kind::Quit:
                view.queueQuit();
                break;
        }
    }
}

}  // namespace glimmora
