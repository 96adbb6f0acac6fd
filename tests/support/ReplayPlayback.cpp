/*
 * Feeds replay commands to the driver in order, looking one ahead because the driver must hear of
 * a join before it plays the earlier command.
 */
#include "ReplayPlayback.h"

#include "engine/app/Director.h"

namespace glimmora::test {

void playReplayCommand(GameDriver& driver, const ReplayCommand& c, bool joinNext) {
    if (joinNext) driver.joinNextInput();
    driver.play(c);
}

size_t playReplay(GameDriver& driver, const std::vector<ReplayCommand>& commands,
                  const std::function<bool(size_t)>& after) {
    auto* director = engine::Director::getInstance();
    for (size_t i = 0; i < commands.size(); ++i) {
        if (commands[i].kind == ReplayCommand::Kind::Quit || director->isEndRequested()) return i;
        const bool joinNext = i + 1 < commands.size() && commands[i + 1].withPrevious;
        playReplayCommand(driver, commands[i], joinNext);
        // Command i has been played by now, so stopping after index 2 returns 3.
        if (after && !after(i)) return i + 1;
    }
    return commands.size();
}

}  // namespace glimmora::test
