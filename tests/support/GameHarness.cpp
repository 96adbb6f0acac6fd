#include "GameHarness.h"

#include <cstdlib>
#include <filesystem>

#include "GameDelegate.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/HeadlessView.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/SoundEngine.h"
#include "engine/Textures.h"

namespace glimmora::test {
namespace {

std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "glimmora-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "glimmora-test-fallback";
    return pattern;
}

}  // namespace

GameHarness::GameHarness(HarnessOptions options)
    : options_(options), writableDir_(makeTempDir()), log_(std::make_shared<std::vector<LogLine>>()) {
    engine::setLogToStderr(std::getenv("GLIMMORA_TEST_LOG") != nullptr);
    auto lines = log_;
    logSink_ =
        engine::addLogSink([lines](engine::LogLevel, const std::string& tag, const std::string& message) {
            lines->push_back({tag, message});
        });
}

GameHarness::~GameHarness() {
    shutdown();
    engine::removeLogSink(logSink_);
    engine::setLogToStderr(true);
    std::error_code ignored;
    std::filesystem::remove_all(writableDir_, ignored);
}

bool GameHarness::launch() {
    auto* files = engine::Files::getInstance();
    files->setAssetDirectory(GLIMMORA_ASSET_DIR);
    files->setWritablePath(writableDir_);
    engine::seedRandom(options_.seed);
    engine::SoundEngine::setUseDummyDevice(true);

    const HarnessOptions o = options_;
    engine::View::setDefaultViewFactory([o](const std::string& name) -> engine::RefPtr<engine::View> {
        if (o.withGL) {
            if (auto view = engine::HeadlessView::create(name, o.width, o.height)) return view;
        }
        return engine::View::createWithoutContext(name, static_cast<float>(o.width),
                                                  static_cast<float>(o.height));
    });

    app_ = std::make_unique<GameDelegate>();
    app_->setHost(&host_);
    app_->initGLContextAttrs();
    return app_->applicationDidFinishLaunching();
}

void GameHarness::shutdown() {
    if (!app_) return;
    engine::Director::destroyInstance();
    engine::Textures::destroyInstance();
    engine::SoundEngine::destroyInstance();
    engine::SettingsStore::destroyInstance();
    engine::Files::destroyInstance();
    engine::View::setDefaultViewFactory(nullptr);
    app_->setHost(nullptr);
    app_.reset();
}

bool GameHarness::logContains(const std::string& message) const {
    return logCount(message) > 0;
}

size_t GameHarness::logCount(const std::string& message) const {
    size_t n = 0;
    for (const auto& line : *log_) {
        n += (line.message == message || line.tag + ": " + line.message == message) ? 1 : 0;
    }
    return n;
}

engine::Rgba GameHarness::pixelAt(const engine::Vec2& designPoint) {
    auto* director = engine::Director::getInstance();
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> pixels = director->getView()->readPixels(width, height);
    const engine::Vec2 view = director->designToView(designPoint);
    const int x = static_cast<int>(view.x);
    const int y = static_cast<int>(view.y);
    if (pixels.empty() || x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

}  // namespace glimmora::test
