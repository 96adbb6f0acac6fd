// The album: saving a look (the main thread's part: drawing the thumbnail and reading every picture
// back; encoding and writing run on the album's worker), opening a saved look into a new hands view,
// and the album screen's frame with 100 looks while a finger scrolls it. Each has a reference taken in
// the same run: a frame of the hands view, a fresh hands view built and drawn, a frame of the title.
//   LP_NUM_THREADS=2 taskset -c 0-1 build/bench/album_bench
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AlbumScreen.h"
#include "AlbumStore.h"
#include "GameBench.h"
#include "Look.h"
#include "MainScreen.h"
#include "engine/render/Redraw.h"

namespace {

using bench::Game;
using engine::Vec2;

// Five nails painted, each with a gem of its own, then copied to the other hand: fifteen pictures.
FullView* dressedHands(Game& game) {
    FullView* hands = game.toHands();
    if (!hands) return nullptr;
    for (int f = 1; f <= 5; ++f) {
        game.tap(Game::centreOf(hands->leftNailSprites[f]));
        game.wait(0.6);
        MainPlayarea* editor = hands->editorLayer;
        game.tap(Game::centreOf(editor->mainButtons[1]));
        game.wait(0.6);
        game.tap(Game::centreOf(editor->polish1Items[f]));
        game.wait(0.3);
        game.touch(engine::TouchPhase::Began, Vec2(330, 480));
        game.frames(1);
        for (int k = 1; k <= 10; ++k) {
            game.touch(engine::TouchPhase::Moved, Vec2(330.0f + 11 * k, 480.0f + 16 * k));
            game.frames(1);
        }
        game.touch(engine::TouchPhase::Ended, Vec2(440, 640));
        game.frames(1);
        game.tap(Game::centreOf(editor->mainButtons[6]));
        game.wait(0.6);
        game.tap(Game::centreOf(editor->diamondItems[f]));
        game.wait(0.3);
        game.tap(Game::centreOf(hands->handSwitchButton));
        game.wait(0.5);
    }
    game.tap(Game::centreOf(hands->applyButton));
    game.wait(0.3);
    game.tap(Game::centreOf(hands->dialogYesItem));
    game.wait(0.5);
    return hands;
}

// Saves the look on show and waits until it is in the album; its id.
int64_t saveAndWait(Game& game, FullView* hands) {
    hands->touchMethod_SaveLookButton();
    game.frames(1);
    AlbumStore* album = AlbumStore::getInstance();
    album->waitForPending();
    game.frames(15);  // the outcome reported, the button's pulse over
    const auto entries = album->entries();
    return entries.empty() ? 0 : entries.front().id;
}

size_t picturesOf(int64_t id) {
    std::string error;
    const auto entry = AlbumStore::getInstance()->entry(id);
    const auto look = entry ? lookFromText(entry->look, error) : std::nullopt;
    return look ? look->pictures.size() : 0;
}

// Main-thread CPU of one save: the tap's work and the flush that reads the pictures back.
void saveLook(benchmark::State& state) {
    Game game;
    FullView* hands = game.ok() ? dressedHands(game) : nullptr;
    if (!hands) {
        state.SkipWithError("no headless GL view on this machine");
        return;
    }
    std::vector<double> reference;
    for (int i = 0; i < 30; ++i) {
        engine::requestRedraw();  // an idle view is not drawn again: this one is, in full
        const double start = bench::threadCpuSeconds();
        bench::timedFrame();
        reference.push_back(bench::threadCpuSeconds() - start);
    }
    AlbumStore* album = AlbumStore::getInstance();
    for (auto _ : state) {
        const double start = bench::threadCpuSeconds();
        hands->touchMethod_SaveLookButton();
        Game::renderer()->flush();
        glFinish();
        state.SetIterationTime(bench::threadCpuSeconds() - start);
        album->waitForPending();
        game.frames(15);
        for (const AlbumStore::Entry& e : album->entries()) album->remove(e.id);
        album->waitForPending();
    }
    state.counters["pictures"] = static_cast<double>(picturesOf(saveAndWait(game, hands)));
    state.counters["hands_frame_ms"] = bench::median(reference) * 1e3;
}

// Wall time of opening a look: its row read, its pictures decoded (on a few threads) while the hands view
// is built, and its first frame drawn; the reference is a fresh hands view built and drawn.
void openLook(benchmark::State& state) {
    Game game;
    FullView* hands = game.ok() ? dressedHands(game) : nullptr;
    if (!hands) {
        state.SkipWithError("no headless GL view on this machine");
        return;
    }
    const int64_t id = saveAndWait(game, hands);
    const bool fresh = state.range(0) == 0;
    for (auto _ : state) {
        const double start = bench::wallSeconds();
        engine::RefPtr<engine::Scene> scene =
            fresh ? FullView::createScene() : FullView::createSceneWithLook(id);
        Game::director()->replaceScene(scene);
        bench::timedFrame();
        state.SetIterationTime(bench::wallSeconds() - start);
    }
    state.counters["pictures"] = fresh ? 0.0 : static_cast<double>(picturesOf(id));
}

// Wall time of a frame of the album with 100 looks while a finger drags it up and down; the reference
// is a frame of the title screen.
void albumScroll(benchmark::State& state) {
    Game game;
    FullView* hands = game.ok() ? game.toHands() : nullptr;
    if (!hands) {
        state.SkipWithError("no headless GL view on this machine");
        return;
    }
    const int64_t first = saveAndWait(game, hands);
    AlbumStore* album = AlbumStore::getInstance();
    {
        // The other 99 as copies of the first, row and thumbnail.
        const std::string dir = engine::Files::getInstance()->getWritableDirectory();
        sqlite3* db = nullptr;
        sqlite3_open((dir + "album.sqlite").c_str(), &db);
        for (int64_t id = first + 1; id < first + AlbumStore::kMostLooks; ++id) {
            const std::string sql = "INSERT INTO looks (id, pictures, look) SELECT " + std::to_string(id) +
                                    ", pictures, look FROM looks WHERE id = " + std::to_string(first);
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
            std::filesystem::copy_file(album->thumbnailPath(first), album->thumbnailPath(id));
        }
        sqlite3_close(db);
    }
    const bool onAlbum = state.range(0) != 0;
    Game::director()->replaceScene(onAlbum ? AlbumScreen::createScene() : MainScreen::createScene());
    game.wait(1.0);
    auto* screen = Game::layer<AlbumScreen>();
    if (onAlbum && (!screen || screen->items().size() != static_cast<size_t>(AlbumStore::kMostLooks))) {
        state.SkipWithError("the album did not show its 100 looks");
        return;
    }
    // A finger down, then moving 40 units a frame, turning at each end.
    float y = 100;
    float step = 40;
    game.touch(engine::TouchPhase::Began, Vec2(384, y));
    game.frames(1);
    for (auto _ : state) {
        y += step;
        if (y > 900 || y < 100) {
            step = -step;
            y += 2 * step;
        }
        game.touch(engine::TouchPhase::Moved, Vec2(384, y));
        state.SetIterationTime(bench::timedFrame());
    }
    game.touch(engine::TouchPhase::Ended, Vec2(384, y));
    game.frames(1);
    if (screen) {
        size_t loaded = 0;
        for (const auto& item : screen->items()) loaded += item.loaded ? 1 : 0;
        state.counters["thumbnails_held"] = static_cast<double>(loaded);
        state.counters["scrolled_to"] = screen->getScroll();
    }
}

}  // namespace

BENCHMARK(saveLook)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(openLook)
    ->ArgNames({"saved_look"})
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(albumScroll)
    ->ArgNames({"album"})
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
