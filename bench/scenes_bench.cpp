// The game's own scenes, headless at 768x1024: per frame the wall time to glFinish, the CPU time of
// the main thread and of the whole process, draw calls, quads, the pixels filled (quad areas clipped to
// their target) and what those pixels cost to fill by themselves, all linear and blended and in the
// frame's own mix. Every frame is drawn in full in sceneFrames (damage tracking off); animatedFrames
// draws the scenes that move with the tracking on and off (idle frames are measured on their own below).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "GameBench.h"
#include "NodeMask.h"
#include "engine/events/InputDispatcher.h"
#include "engine/scene/RenderTexture.h"

// Every allocation of the program is counted, so a frame's own can be reported.
namespace {
std::atomic<unsigned long> gAllocations{0};
}  // namespace

// The replacements pair malloc with free; the compiler cannot see that every new here is this one.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using bench::Game;
using engine::TouchPhase;
using engine::Vec2;

struct SceneCase {
    const char* name;
    // Brings a booted game to the scene; false when it did not get there.
    bool (*reach)(Game& game);
    // Runs before each measured frame (a finger that keeps moving); may be null.
    void (*perFrame)(Game& game, int frame);
};

bool title(Game& game) {
    game.toTitle();
    return true;
}

bool handsAtRest(Game& game) {
    return game.toHands() != nullptr;
}

template <int Strip>
bool handsWithStrip(Game& game) {
    FullView* hands = game.toHands();
    if (!hands) return false;
    game.tap(Game::centreOf(hands->categoryButtons[Strip]));
    game.wait(1.5);
    return hands->openCategoryTag == 1000 + Strip;
}

bool handsWithSettings(Game& game) {
    FullView* hands = game.toHands();
    if (!hands) return false;
    game.tap(Game::centreOf(hands->settingsButton));
    game.wait(1.5);
    return hands->isSettingsOpen;
}

bool handsWithDialog(Game& game) {
    FullView* hands = game.toHands();
    if (!hands) return false;
    game.tap(Game::centreOf(hands->applyButton));
    game.wait(1.0);
    return hands->dialogKind == 3;
}

template <int Tool>
bool editorWithTool(Game& game) {
    MainPlayarea* editor = game.toEditor();
    if (!editor) return false;
    game.tap(Game::centreOf(editor->mainButtons[Tool]));
    game.wait(1.5);
    return editor->openCategory == 1000 + Tool;
}

// With brush 1 (simple), 2 (opacity) or 3 (glitter) chosen and a finger down on the nail.
bool editorBrushingWith(Game& game, int brush) {
    MainPlayarea* editor = game.toEditor();
    if (!editor) return false;
    game.tap(Game::centreOf(editor->mainButtons[brush]));
    game.wait(1.0);
    engine::ImageMenuItem* const* colours[] = {editor->polish1Items, editor->polish2Items,
                                               editor->polish3Items};
    game.tap(Game::centreOf(colours[brush - 1][2]));
    game.wait(1.0);
    if (editor->toolMode != brush) return false;
    game.touch(TouchPhase::Began, Game::centreOf(editor->nailSprite));
    game.frames(1);
    return true;
}

bool editorBrushing(Game& game) {
    return editorBrushingWith(game, MainPlayarea::kSimpleBrush);
}

void keepBrushing(Game& game, int frame) {
    MainPlayarea* editor = Game::layer<FullView>()->editorLayer;
    const Vec2 nail = Game::centreOf(editor->nailSprite);
    const float dx = static_cast<float>(frame % 8) * 10.0f - 40.0f;
    game.touch(TouchPhase::Moved, nail + Vec2(dx, (frame % 2 ? 30.0f : -30.0f)));
}

// The same scene with the editor's mask blended over the whole window, as before its underlay.
template <bool (*Reach)(Game&)>
bool withWholeWindowMask(Game& game) {
    NodeMask::setUnderlayEnabled(false);
    return Reach(game);
}

const SceneCase kScenes[] = {
    {"title", title, nullptr},
    {"hands at rest", handsAtRest, nullptr},
    {"hands, backgrounds strip", handsWithStrip<1>, nullptr},
    {"hands, nail shapes strip", handsWithStrip<2>, nullptr},
    {"hands, rings strip", handsWithStrip<3>, nullptr},
    {"hands, bracelets strip", handsWithStrip<4>, nullptr},
    {"hands, tattoos strip", handsWithStrip<5>, nullptr},
    {"hands, ready designs strip", handsWithStrip<6>, nullptr},
    {"hands, settings unfolded", handsWithSettings, nullptr},
    {"hands, dialog up", handsWithDialog, nullptr},
    {"editor, polish 1", editorWithTool<1>, nullptr},
    {"editor, polish 2", editorWithTool<2>, nullptr},
    {"editor, polish 3", editorWithTool<3>, nullptr},
    {"editor, prints", editorWithTool<4>, nullptr},
    {"editor, patterns", editorWithTool<5>, nullptr},
    {"editor, gems 1", editorWithTool<6>, nullptr},
    {"editor, gems 2", editorWithTool<7>, nullptr},
    {"editor, polymer", editorWithTool<8>, nullptr},
    {"editor, brush stroke", editorBrushing, keepBrushing},
    {"editor, polish 1, mask over the window", withWholeWindowMask<editorWithTool<1>>, nullptr},
    {"editor, brush stroke, mask over the window", withWholeWindowMask<editorBrushing>, keepBrushing},
};

// Every frame drawn, with damage tracking on or off; 20 frames to warm up, then one whose fill is
// measured on its own (measuring costs time). The pixels that frame filled.
// Each drawn frame's wall time to glFinish, its main-thread and whole-process CPU, and its allocations.
struct FrameSamples {
    std::vector<double> wall, mainCpu, processCpu, allocations;

    explicit FrameSamples(size_t frames) {
        for (std::vector<double>* v : {&wall, &mainCpu, &processCpu, &allocations}) v->reserve(frames);
    }
    void drawOne() {
        const unsigned long allocated = gAllocations.load();
        const double cpu0 = bench::threadCpuSeconds();
        const double all0 = bench::processCpuSeconds();
        wall.push_back(bench::timedFrame());
        mainCpu.push_back(bench::threadCpuSeconds() - cpu0);
        processCpu.push_back(bench::processCpuSeconds() - all0);
        allocations.push_back(static_cast<double>(gAllocations.load() - allocated));
    }
};

double warmUp(Game& game, const SceneCase& scene, bool tracking) {
    auto* renderer = Game::renderer();
    Game::director()->setIdleFrameSkip(false);
    Game::director()->setDamageTracking(tracking);
    for (int i = 0; i < 20; ++i) {
        if (scene.perFrame) scene.perFrame(game, i);
        bench::timedFrame();
    }
    renderer->setMeasureFill(true);
    if (scene.perFrame) scene.perFrame(game, 0);
    bench::timedFrame();
    renderer->setMeasureFill(false);
    return renderer->getFilledPixels();
}

void sceneFrames(benchmark::State& state) {
    const SceneCase& scene = kScenes[state.range(0)];
    state.SetLabel(scene.name);
    NodeMask::setUnderlayEnabled(true);
    Game game;
    if (!game.ok() || !scene.reach(game)) {
        state.SkipWithError("the scene was not reached");
        return;
    }
    auto* renderer = Game::renderer();
    // Whole frames: what every scene's full redraw costs.
    const double filled = warmUp(game, scene, false);
    const engine::Renderer::FillMix mix = renderer->getFillMix();
    const unsigned drawCalls = renderer->getDrawCallCount();
    const unsigned quads = renderer->getQuadCount();

    // The references are timed between the frames, one pass of each after each frame.
    bench::FillReference fairFill;
    bench::FillReference mixFill;
    const auto fairParts = bench::FillReference::fair(filled);
    const auto mixParts = bench::FillReference::mix(mix);
    for (int i = 0; i < 5; ++i) fairFill.secondsOnce(fairParts), mixFill.secondsOnce(mixParts);
    std::vector<double> fairTimes;
    std::vector<double> mixTimes;
    FrameSamples frames(static_cast<size_t>(state.max_iterations));
    const std::vector<double>& wall = frames.wall;
    int frame = 0;
    const unsigned long long commitsBefore = engine::SettingsStore::getInstance()->getCommitCount();
    for (auto _ : state) {
        if (scene.perFrame) scene.perFrame(game, ++frame);
        frames.drawOne();
        fairTimes.push_back(fairFill.secondsOnce(fairParts));
        mixTimes.push_back(mixFill.secondsOnce(mixParts));
    }
    const double fairSeconds = bench::median(fairTimes);
    const double mixSeconds = bench::median(mixTimes);
    const double commits =
        static_cast<double>(engine::SettingsStore::getInstance()->getCommitCount() - commitsBefore);
    const double frameMs = bench::median(wall) * 1e3;
    state.counters["frame_ms"] = frameMs;
    state.counters["main_cpu_ms"] = bench::median(frames.mainCpu) * 1e3;
    state.counters["all_cpu_ms"] = bench::median(frames.processCpu) * 1e3;
    state.counters["allocs"] = bench::median(frames.allocations);
    state.counters["draw_calls"] = drawCalls;
    state.counters["quads"] = quads;
    state.counters["fill_Mpx"] = filled / 1e6;
    state.counters["screens"] = filled / (bench::kWidth * bench::kHeight);
    // The shares of the fill sampled linear and drawn blended.
    state.counters["linear_share"] = filled > 0 ? (mix.linearOpaque + mix.linearBlended) / filled : 0.0;
    state.counters["blended_share"] = filled > 0 ? (mix.nearestBlended + mix.linearBlended) / filled : 0.0;
    state.counters["fair_fill_ms"] = fairSeconds * 1e3;
    state.counters["mix_fill_ms"] = mixSeconds * 1e3;
    state.counters["x_fair"] = fairSeconds > 0 ? frameMs / (fairSeconds * 1e3) : 0.0;
    state.counters["x_mix"] = mixSeconds > 0 ? frameMs / (mixSeconds * 1e3) : 0.0;
    state.counters["store_commits"] = wall.empty() ? 0.0 : commits / static_cast<double>(wall.size());
    NodeMask::setUnderlayEnabled(true);
}

BENCHMARK(sceneFrames)
    ->DenseRange(0, static_cast<int>(std::size(kScenes)) - 1)
    ->ArgName("scene")
    ->Iterations(200)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The scenes whose frames change in part, every frame drawn, with damage tracking on (argument 1) and
// off (0): the title (the character and the sparkles move), the hands view as it opens (its hints blink),
// a brush stroke in the editor (a finger moving on the nail every frame). damage_screens: the median
// damage per frame in whole screens (1 for a full redraw); fill_screens: the pixels the frame filled.
const SceneCase kAnimated[] = {
    {"title", title, nullptr},
    {"hands, hints blinking", handsAtRest, nullptr},
    {"editor, brush stroke", editorBrushing, keepBrushing},
};

void animatedFrames(benchmark::State& state) {
    const SceneCase& scene = kAnimated[state.range(0)];
    const bool tracking = state.range(1) != 0;
    state.SetLabel(std::string(scene.name) + (tracking ? ", damage tracked" : ", full redraws"));
    Game game;
    if (!game.ok() || !scene.reach(game)) {
        state.SkipWithError("the scene was not reached");
        return;
    }
    auto* renderer = Game::renderer();
    const double filled = warmUp(game, scene, tracking);

    FrameSamples frames(static_cast<size_t>(state.max_iterations));
    const std::vector<double>& wall = frames.wall;
    std::vector<double> damage;
    std::vector<double> drawCalls;
    std::vector<double> quads;
    unsigned partial = 0;
    int frame = 0;
    for (auto _ : state) {
        if (scene.perFrame) scene.perFrame(game, ++frame);
        frames.drawOne();
        damage.push_back(bench::damagedScreens());
        drawCalls.push_back(renderer->getDrawCallCount());
        quads.push_back(renderer->getQuadCount());
        partial += renderer->lastFrameWasPartial() ? 1 : 0;
    }
    double damageSum = 0;
    for (const double d : damage) damageSum += d;
    state.counters["frame_ms"] = bench::median(wall) * 1e3;
    state.counters["frame_p90_ms"] = [&] {
        std::vector<double> sorted = wall;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0.0 : sorted[sorted.size() * 9 / 10] * 1e3;
    }();
    state.counters["main_cpu_ms"] = bench::median(frames.mainCpu) * 1e3;
    state.counters["all_cpu_ms"] = bench::median(frames.processCpu) * 1e3;
    state.counters["damage_screens"] = bench::median(damage);
    state.counters["damage_mean"] = damage.empty() ? 0.0 : damageSum / static_cast<double>(damage.size());
    state.counters["partial_frames"] =
        static_cast<double>(partial) / static_cast<double>(std::max<size_t>(1, wall.size()));
    state.counters["fill_screens"] = filled / (bench::kWidth * bench::kHeight);
    state.counters["draw_calls"] = bench::median(drawCalls);
    state.counters["quads"] = bench::median(quads);
    state.counters["allocs"] = bench::median(frames.allocations);
}

BENCHMARK(animatedFrames)
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->ArgNames({"scene", "tracking"})
    ->Iterations(200)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The fill reference checked against what it claims: its time follows its pixels (one, two and four
// screens of each kind; twice the pixels should take twice the time), and none of it is left out as
// hidden, which opaque screens stacked on one another would be (`stacked_ms`, the old reference's way,
// against `ms` for the same pixels side by side). Argument: the screens, then
// the kind (0 nearest opaque, 1 nearest blended, 2 linear opaque, 3 linear blended).
void fillReference(benchmark::State& state) {
    Game game;
    if (!game.ok()) {
        state.SkipWithError("the game did not start");
        return;
    }
    game.frames(2);
    const double screens = static_cast<double>(state.range(0));
    const int kind = static_cast<int>(state.range(1));
    const double pixels = screens * bench::kWidth * bench::kHeight;
    const bench::FillReference::Part part{pixels, kind < 2, kind % 2 == 1};
    // Interleaved, so that a busy machine slows both alike.
    bench::FillReference sideBySide;
    bench::FillReference stackedFill;
    double seconds = 0.0;
    double stacked = 0.0;
    for (auto _ : state) {
        std::vector<double> times;
        std::vector<double> stackedTimes;
        for (int i = 0; i < 55; ++i) {
            const double t = sideBySide.secondsOnce({part});
            const double u = stackedFill.secondsOnce({part}, true);
            if (i >= 5) times.push_back(t), stackedTimes.push_back(u);
        }
        seconds = bench::median(times);
        stacked = bench::median(stackedTimes);
    }
    state.counters["ms"] = seconds * 1e3;
    state.counters["stacked_ms"] = stacked * 1e3;
    state.counters["ms_per_screen"] = seconds * 1e3 / screens;
    state.counters["screens_used"] = sideBySide.screensUsed();
}

BENCHMARK(fillReference)
    ->ArgsProduct({{1, 2, 4}, {0, 1, 2, 3}})
    ->ArgNames({"screens", "kind"})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The hands view with nothing moving (the welcome hints closed by a visit to a nail): the frames are
// kept, not drawn.
void idleHandsView(benchmark::State& state) {
    Game game;
    FullView* hands = game.ok() ? game.toHands() : nullptr;
    if (hands) {
        game.tap(Game::centreOf(hands->leftNailSprites[2]));
        game.wait(1.0);
        game.director()->getView()->queueKey(6, true);
        game.director()->getView()->queueKey(6, false);
        game.wait(1.5);
    }
    if (!hands || hands->isEditorOpen()) {
        state.SkipWithError("the hands view was not reached");
        return;
    }
    const unsigned drawnBefore = Game::director()->getDrawnFrames();
    std::vector<double> processCpu;
    std::vector<double> mainCpu;
    for (auto _ : state) {
        const double all0 = bench::processCpuSeconds();
        const double cpu0 = bench::threadCpuSeconds();
        Game::director()->step(1.0f / 60.0f);
        mainCpu.push_back(bench::threadCpuSeconds() - cpu0);
        processCpu.push_back(bench::processCpuSeconds() - all0);
    }
    state.counters["all_cpu_ms"] = bench::median(processCpu) * 1e3;
    state.counters["main_cpu_ms"] = bench::median(mainCpu) * 1e3;
    state.counters["drawn_frames"] = Game::director()->getDrawnFrames() - drawnBefore;
}

BENCHMARK(idleHandsView)
    ->Iterations(300)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

// One move event of the finger across 300 design units with each brush (argument: 1 simple, 2 opacity,
// 3 glitter): what its handler costs on the main thread (the dabs are queued; drawing them is left to
// the frame and timed apart).
void brushMoveEvent(benchmark::State& state) {
    Game game;
    if (!game.ok() || !editorBrushingWith(game, static_cast<int>(state.range(0)))) {
        state.SkipWithError("the editor with a brush was not reached");
        return;
    }
    MainPlayarea* editor = Game::layer<FullView>()->editorLayer;
    const Vec2 nail = Game::centreOf(editor->nailSprite);
    auto* director = Game::director();
    std::vector<double> handler;
    std::vector<double> drawing;
    int i = 0;
    for (auto _ : state) {
        const Vec2 to = nail + Vec2(++i % 2 ? 150.0f : -150.0f, 0.0f);
        const double cpu0 = bench::threadCpuSeconds();
        director->getDispatcher()->dispatchTouch(TouchPhase::Moved, 0, director->designToView(to), to);
        handler.push_back(bench::threadCpuSeconds() - cpu0);
        state.PauseTiming();
        const double wall0 = bench::wallSeconds();
        Game::renderer()->flush();
        glFinish();
        drawing.push_back(bench::wallSeconds() - wall0);
        state.ResumeTiming();
    }
    state.counters["handler_cpu_ms"] = bench::median(handler) * 1e3;
    state.counters["dabs_drawn_ms"] = bench::median(drawing) * 1e3;
}

BENCHMARK(brushMoveEvent)->DenseRange(1, 3)->Iterations(200)->Unit(benchmark::kMicrosecond);

// Opening a nail: the editor's reset and the loading of the nail's design.
void openNail(benchmark::State& state) {
    Game game;
    MainPlayarea* editor = game.ok() ? game.toEditor() : nullptr;
    if (!editor) {
        state.SkipWithError("the editor was not reached");
        return;
    }
    std::vector<double> mainCpu;
    std::vector<double> wall;
    for (auto _ : state) {
        const double cpu0 = bench::threadCpuSeconds();
        const double wall0 = bench::wallSeconds();
        editor->resetAll();
        editor->change_Nail();
        mainCpu.push_back(bench::threadCpuSeconds() - cpu0);
        Game::renderer()->flush();
        glFinish();
        wall.push_back(bench::wallSeconds() - wall0);
    }
    state.counters["main_cpu_ms"] = bench::median(mainCpu) * 1e3;
    state.counters["with_drawing_ms"] = bench::median(wall) * 1e3;
}

BENCHMARK(openNail)->Iterations(100)->Unit(benchmark::kMillisecond);

// Leaving a painted nail: the captures of the design, the gems and the colour.
void zoomOutCapture(benchmark::State& state) {
    Game game;
    if (!game.ok() || !editorBrushing(game)) {
        state.SkipWithError("the editor with a brush was not reached");
        return;
    }
    MainPlayarea* editor = Game::layer<FullView>()->editorLayer;
    for (int i = 0; i < 10; ++i) keepBrushing(game, i), game.frames(1);
    std::vector<double> mainCpu;
    std::vector<double> wall;
    for (auto _ : state) {
        const double cpu0 = bench::threadCpuSeconds();
        const double wall0 = bench::wallSeconds();
        benchmark::DoNotOptimize(editor->Take_Photo_Nail());
        benchmark::DoNotOptimize(editor->Take_Photo_Diamond());
        editor->Take_Photo_Color();
        Game::renderer()->flush();
        mainCpu.push_back(bench::threadCpuSeconds() - cpu0);
        glFinish();
        wall.push_back(bench::wallSeconds() - wall0);
    }
    state.counters["main_cpu_ms"] = bench::median(mainCpu) * 1e3;
    state.counters["to_finish_ms"] = bench::median(wall) * 1e3;
}

BENCHMARK(zoomOutCapture)->Iterations(50)->Unit(benchmark::kMillisecond);

// Sharing from the settings: the frame that handles the tap (hiding the buttons, drawing the view into
// a picture, asking for it to be saved) against a plain frame of the same view, and a frame's read-back.
void share(benchmark::State& state) {
    Game game;
    if (!game.ok() || !handsWithSettings(game)) {
        state.SkipWithError("the settings were not reached");
        return;
    }
    FullView* hands = Game::layer<FullView>();
    auto* director = Game::director();
    director->setIdleFrameSkip(false);
    std::vector<double> shareCpu;
    std::vector<double> plainCpu;
    std::vector<double> readBack;
    std::vector<double> pictureRead;
    // The share's own read-back, on its own: a 768x1024 render texture read as the share reads it.
    auto sample = engine::RenderTexture::create(768, 1024);
    for (auto _ : state) {
        const Vec2 at = Game::centreOf(hands->shareButton);
        game.touch(TouchPhase::Began, at);
        game.frames(1);
        double cpu0 = bench::threadCpuSeconds();
        game.frames(1);
        plainCpu.push_back(bench::threadCpuSeconds() - cpu0);
        game.touch(TouchPhase::Ended, at);
        cpu0 = bench::threadCpuSeconds();
        game.frames(1);
        shareCpu.push_back(bench::threadCpuSeconds() - cpu0);
        state.PauseTiming();
        engine::RenderTexture::waitForPendingSaves();
        const double wall0 = bench::wallSeconds();
        benchmark::DoNotOptimize(director->getView()->readPixels());
        readBack.push_back(bench::wallSeconds() - wall0);
        sample->clearAndBegin(0.2f, 0.4f, 0.6f, 1);
        sample->end();
        Game::renderer()->flush();
        glFinish();
        cpu0 = bench::threadCpuSeconds();
        Game::renderer()->readRenderTarget(sample->getTexture(), [](std::vector<uint8_t> rgba, int, int) {
            benchmark::DoNotOptimize(rgba.data());
        });
        Game::renderer()->flush();
        pictureRead.push_back(bench::threadCpuSeconds() - cpu0);
        state.ResumeTiming();
    }
    const double extra = bench::median(shareCpu) - bench::median(plainCpu);
    state.counters["share_frame_cpu_ms"] = bench::median(shareCpu) * 1e3;
    state.counters["plain_frame_cpu_ms"] = bench::median(plainCpu) * 1e3;
    state.counters["share_extra_cpu_ms"] = extra * 1e3;
    state.counters["read_back_ms"] = bench::median(readBack) * 1e3;
    state.counters["picture_read_cpu_ms"] = bench::median(pictureRead) * 1e3;
    state.counters["beyond_read_cpu_ms"] = (extra - bench::median(pictureRead)) * 1e3;
}

BENCHMARK(share)->Iterations(30)->Unit(benchmark::kMillisecond);

// Resident memory over 200 visits to a nail: open it, paint a stroke, leave (the design is captured).
void nailVisits(benchmark::State& state) {
    Game game;
    FullView* hands = game.ok() ? game.toHands() : nullptr;
    if (!hands) {
        state.SkipWithError("the hands view was not reached");
        return;
    }
    auto visit = [&](int i) {
        game.tap(Game::centreOf(hands->leftNailSprites[1 + i % 5]));
        game.wait(0.6);
        MainPlayarea* editor = hands->editorLayer;
        if (editor->toolMode != MainPlayarea::kSimpleBrush) {
            game.tap(Game::centreOf(editor->mainButtons[1]));
            game.wait(0.6);
            game.tap(Game::centreOf(editor->polish1Items[2]));
            game.wait(0.6);
        }
        const Vec2 nail = Game::centreOf(editor->nailSprite);
        game.touch(TouchPhase::Began, nail + Vec2(-30, -40));
        game.frames(1);
        game.touch(TouchPhase::Moved, nail + Vec2(30, 40));
        game.frames(1);
        game.touch(TouchPhase::Ended, nail + Vec2(30, 40));
        game.frames(1);
        game.director()->getView()->queueKey(6, true);
        game.director()->getView()->queueKey(6, false);
        game.wait(0.6);
    };
    for (int i = 0; i < 20; ++i) visit(i);  // warm-up
    const double before = bench::residentBytes();
    int visits = 0;
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) visit(visits++);
    }
    const double after = bench::residentBytes();
    state.counters["rss_after_warmup_MB"] = before / 1e6;
    state.counters["rss_after_200_MB"] = after / 1e6;
    state.counters["growth_MB"] = (after - before) / 1e6;
}

BENCHMARK(nailVisits)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
