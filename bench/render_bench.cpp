// Frames of many sprites on the headless view: CPU time per frame and sprites per second.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Textures.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/view/HeadlessView.h"

namespace {

constexpr int kPictures = 4;

// A director on a 768x1024 headless view showing `count` sprites over four pictures. Grouped: the
// pictures are drawn one after another (z-order), so one draw call each; interleaved: every sprite
// changes the picture.
class SpriteScene {
  public:
    SpriteScene(int count, bool grouped) {
        engine::setLogToStderr(false);
        dir_ = std::filesystem::temp_directory_path() / ("glimmora-render-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        engine::Files::getInstance()->setAssetDirectory(dir_.string());
        for (int p = 0; p < kPictures; ++p) {
            std::vector<uint8_t> rgba(32 * 32 * 4, 255);
            for (size_t i = 0; i < rgba.size(); i += 4) rgba[i + static_cast<size_t>(p % 3)] = 40;
            engine::savePng((dir_ / name(p)).string(), rgba, 32, 32);
        }
        view_ = engine::HeadlessView::create("bench", 768, 1024);
        if (!view_) return;
        view_->setDesignSize(768, 1024);
        auto* director = engine::Director::getInstance();
        director->setView(view_);
        // The scene never changes: every frame is drawn anyway, or the benchmark times kept frames.
        director->setIdleFrameSkip(false);
        auto scene = engine::Scene::create();
        for (int i = 0; i < count; ++i) {
            auto sprite = engine::Sprite::create(name(i % kPictures));
            sprite->setPosition(static_cast<float>((i * 37) % 768), static_cast<float>((i * 53) % 1024));
            sprite->setRotation(static_cast<float>(i % 360));
            scene->addChild(sprite, grouped ? i % kPictures : 0);
        }
        director->runFirstScene(scene);
        expectedDrawCalls_ = grouped ? kPictures : static_cast<unsigned>(count);
    }

    ~SpriteScene() {
        engine::Director::destroyInstance();
        engine::Textures::destroyInstance();
        engine::Files::destroyInstance();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    bool ready() const { return view_ != nullptr; }
    unsigned expectedDrawCalls() const { return expectedDrawCalls_; }

    // One frame, waited for to the end so the driver's work counts too.
    unsigned frame() {
        engine::Director::getInstance()->step(1.0f / 60.0f);
        glFinish();
        return engine::Director::getInstance()->getRenderer()->getDrawCallCount();
    }

  private:
    static std::string name(int picture) { return "picture" + std::to_string(picture) + ".png"; }

    std::filesystem::path dir_;
    engine::RefPtr<engine::HeadlessView> view_;
    unsigned expectedDrawCalls_ = 0;
};

void spriteFrames(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SpriteScene scene(count, state.range(1) != 0);
    if (!scene.ready()) {
        state.SkipWithError("no headless GL view on this machine");
        return;
    }
    // Draw calls follow picture changes in draw order; a frame that batches otherwise measures nothing.
    const unsigned drawCalls = scene.frame();
    if (drawCalls != scene.expectedDrawCalls()) {
        state.SkipWithError(("draw calls " + std::to_string(drawCalls) + ", expected " +
                             std::to_string(scene.expectedDrawCalls()))
                                .c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(scene.frame());
    state.counters["draw_calls"] = static_cast<double>(drawCalls);
    state.counters["sprites_per_second"] = benchmark::Counter(
        static_cast<double>(count) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(spriteFrames)
    ->ArgNames({"sprites", "grouped"})
    ->Args({200, 1})
    ->Args({200, 0})
    ->Args({2000, 1})
    ->Args({2000, 0})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
