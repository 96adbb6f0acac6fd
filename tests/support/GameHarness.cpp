/*
 * Runs the game inside a test and turns its log into test results. launch boots a new GameDelegate
 * through boot_, after which frame and pixelAt read the view of the engine's global Director. The
 * log, the host and the writable directory outlive each launch, so a relaunch finds the files of
 * the run before, and errors add up until the destructor judges them.
 */
#include "GameHarness.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "GameDelegate.h"
#include "engine/view/View.h"

namespace glimmora::test {
namespace {

std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "glimmora-test-XXXXXX").string();
    // mkdtemp writes the unique name over the six X's in place, so pattern holds the real path
    // once it succeeds.
    if (!mkdtemp(pattern.data())) return "glimmora-test-fallback";
    return pattern;
}

}  // namespace

GameHarness::GameHarness(HarnessOptions options) : options_(options), writableDir_(makeTempDir()) {
    engine::setLogToStderr(std::getenv("GLIMMORA_TEST_LOG") != nullptr);
}

GameHarness::~GameHarness() {
    // The game goes down first, so that error lines logged on its way out are judged too. An
    // expected error needs just one matching line; an allowed one needs none.
    shutdown();
    for (const std::string& line : unexpectedErrors()) ADD_FAILURE() << "unexpected error line: " << line;
    const std::vector<std::string> errors = log_.errors();
    for (const std::string& text : expectedErrors_) {
        const bool came = std::any_of(errors.begin(), errors.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
        if (!came) ADD_FAILURE() << "expected an error line with \"" << text << "\"; none came";
    }
    engine::setLogToStderr(true);
    std::error_code ignored;
    std::filesystem::remove_all(writableDir_, ignored);
}

bool GameHarness::launch() {
    shutdown();
    BootOptions boot;
    boot.assetDir = assetDir_;
    boot.writableDir = writableDir_;
    boot.seed = options_.seed;
    boot.width = options_.width;
    boot.height = options_.height;
    boot.view = options_.withGL ? BootView::HeadlessOrBare : BootView::Bare;
    boot.dummyAudio = true;
    app_ = std::make_unique<GameDelegate>();
    return boot_.launch(*app_, &host_, boot);
}

void GameHarness::shutdown() {
    // boot_ was given a reference to *app_ at launch, so it shuts down before the delegate is
    // destroyed.
    boot_.shutDown();
    app_.reset();
}

void GameHarness::expectError(const std::string& text) {
    expectedErrors_.push_back(text);
}

void GameHarness::allowError(const std::string& text) {
    allowedErrors_.push_back(text);
}

std::vector<std::string> GameHarness::unexpectedErrors() const {
    std::vector<std::string> found;
    for (const std::string& line : log_.errors()) {
        bool expected = false;
        // A text found anywhere in the line excuses it, whichever of the two lists holds it.
        for (const auto* texts : {&expectedErrors_, &allowedErrors_}) {
            for (const std::string& text : *texts)
                expected = expected || line.find(text) != std::string::npos;
        }
        if (!expected) found.push_back(line);
    }
    return found;
}

const std::deque<GameHarness::LogLine>& GameHarness::logLines() const {
    if (const size_t dropped = log_.droppedLines())
        ADD_FAILURE() << "the harness kept only the latest " << enginetest::LogCapture::kKeptLines
                      << " log lines; " << dropped << " older ones are gone";
    return log_.lines();
}

bool GameHarness::logContains(const std::string& message) const {
    return logCount(message) > 0;
}

size_t GameHarness::logCount(const std::string& message) const {
    size_t n = 0;
    for (const auto& line : logLines()) {
        // Whole strings are compared here, not parts as in unexpectedErrors, and a line counts
        // once even if both forms match.
        n += (line.message == message || line.text() == message) ? 1 : 0;
    }
    return n;
}

enginetest::Frame GameHarness::frame() {
    engine::View* view = engine::Director::getInstance()->getView();
    if (!view) {
        ADD_FAILURE() << "no view to read a frame from";
        return {};
    }
    return enginetest::Frame::read(*view);
}

engine::Rgba GameHarness::pixelAt(const engine::Vec2& designPoint) {
    return frame().at(designPoint);
}

}  // namespace glimmora::test
