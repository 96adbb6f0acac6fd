// The nail editor opening a nail: resetAll and then change_Nail, the mask drawn included, on the
// headless view. CPU time per call, for a bare nail and for one with three prints and two cliparts.
// And the editor's frames with the mask drawn through its underlay and blended over the whole window,
// alternately: wall time to glFinish and the pixels filled, at rest and while a brush stroke goes on,
// on the design screen and on a tall one.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "FullView.h"
#include "GameState.h"
#include "MainPlayarea.h"
#include "NodeMask.h"
#include "engine/app/Director.h"
#include "engine/audio/SoundEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/render/Textures.h"
#include "engine/store/SettingsStore.h"
#include "engine/view/HeadlessView.h"

namespace {

// A hands view running on a headless view (768x1024 unless told), its editor open on nail 3 of the left
// hand. A tall screen squeezes the hands view and lifts the backgrounds, as the game does on one.
class OpenEditor {
  public:
    explicit OpenEditor(int width = 768, int height = 1024, bool tall = false) {
        engine::setLogToStderr(false);
        dir_ = std::filesystem::temp_directory_path() / ("glimmora-editor-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        auto* files = engine::Files::getInstance();
        files->setAssetDirectory(GLIMMORA_ASSET_DIR);
        files->setWritableDirectory(dir_.string());
        engine::SoundEngine::setUseDummyDevice(true);
        isIphone5 = tall;
        view_ = engine::HeadlessView::create("bench", width, height);
        if (!view_) return;
        view_->setDesignSize(768, 1024);
        auto* director = engine::Director::getInstance();
        director->setView(view_);
        director->runFirstScene(FullView::createScene());
        for (const auto& child : director->getRunningScene()->getChildren()) {
            if (auto* hands = dynamic_cast<FullView*>(child.get())) editor_ = hands->editorLayer;
        }
        if (!editor_) return;
        isLeftOrRightHand = true;
        LastFinger = 3;
        editor_->setPosition(0, 0);
        step();
    }

    ~OpenEditor() {
        isIphone5 = false;
        engine::Director::destroyInstance();
        engine::Textures::destroyInstance();
        engine::SoundEngine::destroyInstance();
        engine::SettingsStore::destroyInstance();
        engine::Files::destroyInstance();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    MainPlayarea* editor() const { return editor_; }

    // Draws what the load queued and waits for the driver, so its work counts too.
    void finish() {
        engine::Director::getInstance()->getRenderer()->flush();
        glFinish();
    }
    // A frame lets the reset's panel moves run out, as they do between two taps.
    void step() { engine::Director::getInstance()->step(1.0f / 60.0f); }

  private:
    std::filesystem::path dir_;
    engine::RefPtr<engine::HeadlessView> view_;
    MainPlayarea* editor_ = nullptr;
};

void resetAndLoad(benchmark::State& state) {
    OpenEditor stage;
    MainPlayarea* editor = stage.editor();
    if (!editor) {
        state.SkipWithError("no headless GL view on this machine");
        return;
    }
    if (state.range(0) != 0) {
        DesignRecord& r = editor->record(1, 3);
        r.printNames = {"Main_Print_5.png", "Main_Print_7.png", "Main_Print_3.png"};
        r.printPositions = {{350, 500}, {400, 620}, {380, 700}};
        r.printColours = {{228, 2, 112}, {0, 214, 146}, {4, 4, 225}};
        r.clipartNames = {"Main_Diamond_2.png", "Main_Polymer_4.png"};
        r.clipartPositions = {{333.16f, 481.96f}, {405.99f, 623.74f}};
        r.clipartRotations = {30, -45};
        r.clipartScales = {1.5f, 0.6f};
    }
    for (auto _ : state) {
        editor->resetAll();
        editor->change_Nail();
        stage.finish();
        state.PauseTiming();
        stage.step();
        state.ResumeTiming();
    }
    state.counters["prints"] = static_cast<double>(editor->nextPrintTag - MainPlayarea::kFirstPrintTag);
    state.counters["cliparts"] = static_cast<double>(editor->nextClipartTag - MainPlayarea::kFirstClipartTag);
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Args: tall (0 768x1024, 1 a tall 720x1280), stroke (1: a finger brushing the nail, a move each
// frame). Frames alternate between the mask drawn through its underlay and the mask blended over the
// whole window, as before it, so both meet the same machine: frame_ms and whole_window_ms are their
// medians, screens and whole_window_screens the pixels each fills.
void editorFrame(benchmark::State& state) {
    const bool tall = state.range(0) != 0;
    OpenEditor stage(tall ? 720 : 768, tall ? 1280 : 1024, tall);
    MainPlayarea* editor = stage.editor();
    if (!editor) {
        state.SkipWithError("no headless GL view on this machine");
        return;
    }
    auto* director = engine::Director::getInstance();
    engine::Renderer* renderer = director->getRenderer();
    director->setIdleFrameSkip(false);
    const bool stroke = state.range(1) != 0;
    const engine::Vec2 nail = editor->nailSprite->getBoundingBox().origin + engine::Vec2(120, 200);
    const auto touch = [&](engine::TouchPhase phase, const engine::Vec2& at) {
        director->getView()->queueTouch(phase, 0, director->designToView(at));
    };
    if (stroke) {
        editor->touchMethod_NailPolish1Button(editor->polish1Items[2]);
        for (int i = 0; i < 70; ++i) stage.step();
        touch(engine::TouchPhase::Began, nail);
        stage.step();
    }
    int frame = 0;
    const auto next = [&] {
        if (!stroke) return;
        ++frame;
        const float dx = static_cast<float>(frame % 8) * 10.0f - 40.0f;
        touch(engine::TouchPhase::Moved, nail + engine::Vec2(dx, frame % 2 ? 30.0f : -30.0f));
    };
    for (int i = 0; i < 20; ++i) {
        next();
        stage.step();
    }
    const engine::Size frameSize = director->getView()->getFrameSize();
    const double screen = static_cast<double>(frameSize.width) * frameSize.height;
    double screens[2] = {0, 0};
    for (int underlay = 0; underlay < 2; ++underlay) {
        NodeMask::setUnderlayEnabled(underlay != 0);
        stage.finish();
        renderer->setMeasureFill(true);
        next();
        stage.step();
        renderer->setMeasureFill(false);
        screens[underlay] = renderer->getFilledPixels() / screen;
    }
    std::vector<double> wall[2];
    for (auto _ : state) {
        for (int underlay = 1; underlay >= 0; --underlay) {
            NodeMask::setUnderlayEnabled(underlay != 0);
            next();
            stage.finish();
            const auto started = std::chrono::steady_clock::now();
            stage.step();
            stage.finish();
            wall[underlay].push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                    .count());
        }
    }
    NodeMask::setUnderlayEnabled(true);
    state.counters["frame_ms"] = median(wall[1]);
    state.counters["whole_window_ms"] = median(wall[0]);
    state.counters["screens"] = screens[1];
    state.counters["whole_window_screens"] = screens[0];
}

}  // namespace

BENCHMARK(editorFrame)
    ->ArgNames({"tall", "stroke"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(200)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(resetAndLoad)->ArgNames({"saved_design"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
