// What a lost GL context costs: keeping what the render textures hold on the CPU before it goes
// (time and memory), making the new one, uploading the kept pictures again, and the first frame in
// it, which reads every picture of the scene from its asset again.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GameBench.h"
#include "GameState.h"

namespace {

using bench::Game;
using engine::TouchPhase;
using engine::Vec2;

// The index nail open, painted over with strokes and given a gem.
MainPlayarea* paintedNail(Game& game) {
    MainPlayarea* editor = game.toEditor();
    if (!editor) return nullptr;
    game.tap(Vec2(62, 61));  // polish
    game.wait(0.6);
    game.tap(Vec2(295, 242));  // a colour
    game.wait(0.6);
    const Vec2 nail = Game::centreOf(editor->nailSprite);
    for (int stroke = 0; stroke < 4; ++stroke) {
        game.touch(TouchPhase::Began, nail + Vec2(-60.0f + 40.0f * stroke, -90));
        game.frames(1);
        for (int i = 0; i < 12; ++i) {
            game.touch(TouchPhase::Moved, nail + Vec2(-60.0f + 40.0f * stroke, -90.0f + 15.0f * i));
            game.frames(1);
        }
        game.touch(TouchPhase::Ended, nail + Vec2(-60.0f + 40.0f * stroke, 90));
        game.frames(1);
    }
    game.tap(Vec2(522, 61));  // gems
    game.wait(0.6);
    game.tap(Vec2(195, 242));  // a gem, onto the nail
    game.wait(0.6);
    return editor;
}

// state.range(0): 0 the editor mid-design; 1 the same with all ten nails' designs captured (design,
// gems and colour pictures for each, as the hands view holds them).
void contextLoss(benchmark::State& state) {
    Game game;
    MainPlayarea* editor = game.ok() ? paintedNail(game) : nullptr;
    if (!editor) {
        state.SkipWithError("the editor was not reached");
        return;
    }
    std::vector<engine::RefPtr<engine::Texture>> held;
    if (state.range(0) == 1) {
        const bool hand = isLeftOrRightHand;
        const int finger = LastFinger;
        for (const bool left : {true, false}) {
            for (int f = 1; f <= 5; ++f) {
                isLeftOrRightHand = left;
                LastFinger = f;
                held.push_back(editor->Take_Photo_Nail());
                held.push_back(editor->Take_Photo_Diamond());
                editor->Take_Photo_Color();
            }
        }
        isLeftOrRightHand = hand;
        LastFinger = finger;
    }
    auto* director = Game::director();
    engine::View* view = director->getView();
    game.frames(2);
    // How many render textures were kept, as the renderer says.
    double keptCount = 0;
    const int sink =
        engine::addLogSink([&](engine::LogLevel, const std::string& tag, const std::string& message) {
            if (tag == "renderer" && message.rfind("kept ", 0) == 0)
                keptCount = std::atof(message.c_str() + 5);
        });
    std::vector<double> keep, renew, restore, firstFrame, plainFrame, keptMb, rssKeptMb;
    for (auto _ : state) {
        view->makeCurrent();
        Game::renderer()->flush();
        glFinish();
        director->setIdleFrameSkip(false);
        plainFrame.push_back(bench::timedFrame());
        director->setIdleFrameSkip(true);
        const double rss0 = bench::residentBytes();
        double t0 = bench::wallSeconds();
        const size_t bytes = Game::renderer()->keepRenderTargets();
        keep.push_back(bench::wallSeconds() - t0);
        keptMb.push_back(static_cast<double>(bytes) / (1024.0 * 1024.0));
        rssKeptMb.push_back((bench::residentBytes() - rss0) / (1024.0 * 1024.0));
        t0 = bench::wallSeconds();
        if (!view->renewContext()) {
            state.SkipWithError("the context could not be renewed");
            engine::removeLogSink(sink);
            return;
        }
        renew.push_back(bench::wallSeconds() - t0);
        t0 = bench::wallSeconds();
        director->onContextLost();
        glFinish();
        restore.push_back(bench::wallSeconds() - t0);
        t0 = bench::wallSeconds();
        director->drawScene();
        glFinish();
        firstFrame.push_back(bench::wallSeconds() - t0);
    }
    engine::removeLogSink(sink);
    state.counters["kept"] = keptCount;
    state.counters["kept_MB"] = bench::median(keptMb);
    state.counters["rss_while_kept_MB"] = bench::median(rssKeptMb);
    state.counters["keep_ms"] = bench::median(keep) * 1e3;
    state.counters["renew_ms"] = bench::median(renew) * 1e3;
    state.counters["restore_ms"] = bench::median(restore) * 1e3;
    state.counters["first_frame_ms"] = bench::median(firstFrame) * 1e3;
    state.counters["plain_frame_ms"] = bench::median(plainFrame) * 1e3;
}

}  // namespace

BENCHMARK(contextLoss)
    ->ArgNames({"ten_designs"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
