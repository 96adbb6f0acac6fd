// The nail editor opening a nail: resetAll and then change_Nail, the mask drawn included, on the
// headless view. CPU time per call, for a bare nail and for one with three prints and two cliparts.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "FullView.h"
#include "GameState.h"
#include "MainPlayarea.h"
#include "engine/app/Director.h"
#include "engine/audio/SoundEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/render/Textures.h"
#include "engine/store/SettingsStore.h"
#include "engine/view/HeadlessView.h"

namespace {

// A hands view running on a 768x1024 headless view, its editor open on nail 3 of the left hand.
class OpenEditor {
  public:
    OpenEditor() {
        engine::setLogToStderr(false);
        dir_ = std::filesystem::temp_directory_path() / ("glimmora-editor-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        auto* files = engine::Files::getInstance();
        files->setAssetDirectory(GLIMMORA_ASSET_DIR);
        files->setWritableDirectory(dir_.string());
        engine::SoundEngine::setUseDummyDevice(true);
        view_ = engine::HeadlessView::create("bench", 768, 1024);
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

}  // namespace

BENCHMARK(resetAndLoad)->ArgNames({"saved_design"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
