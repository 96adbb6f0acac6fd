#include "ReplayPlayback.h"

#include "engine/Director.h"

namespace glimmora::test {

void playReplayCommand(GameDriver& driver, const ReplayCommand& c, bool joinNext) {
    if (joinNext) driver.joinNextInput();
    const engine::Vec2 p(c.x, c.y);
    switch (c.kind) {
        case ReplayCommand::Kind::Wait:
            driver.wait(c.seconds);
            break;
        case ReplayCommand::Kind::Tap:
            driver.tap(p);
            break;
        case ReplayCommand::Kind::Down:
            driver.down(p);
            break;
        case ReplayCommand::Kind::Move:
            driver.move(p);
            break;
        case ReplayCommand::Kind::Up:
            driver.up(p);
            break;
        case ReplayCommand::Kind::Drag:
            driver.drag(p, engine::Vec2(c.x2, c.y2), c.steps);
            break;
        case ReplayCommand::Kind::KeyBack:
            driver.keyBack();
            break;
        case ReplayCommand::Kind::Shot:
        case ReplayCommand::Kind::Quit:
            break;
    }
}

size_t playReplay(GameDriver& driver, const std::vector<ReplayCommand>& commands,
                  const std::function<bool(size_t)>& after) {
    auto* director = engine::Director::getInstance();
    for (size_t i = 0; i < commands.size(); ++i) {
        if (commands[i].kind == ReplayCommand::Kind::Quit || director->isEndRequested()) return i;
        const bool joinNext = i + 1 < commands.size() && commands[i + 1].withPrevious;
        playReplayCommand(driver, commands[i], joinNext);
        if (after && !after(i)) return i + 1;
    }
    return commands.size();
}

}  // namespace glimmora::test
