// Undo and redo in the nail editor, on the headless view with the game booted as the player boots it:
// the main thread's time for an undo and a redo of each kind of step; a 300-unit brush stroke with
// the history on against the same stroke on a nail that keeps no steps; the bytes one nail's history
// takes for 50 steps; and the process's memory over 200 visits to a nail with edits and undos.
// Every timing waits for the driver (glFinish), so the GPU's share counts as well.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <functional>
#include <string>
#include <vector>

#include "GameBench.h"
#include "GameState.h"
#include "engine/events/Touch.h"

namespace {

using engine::Vec2;

// Through the nail's box, 300 units long, in moves of 10 units as a finger gives them.
constexpr Vec2 kStrokeFrom{300, 450};
constexpr Vec2 kStrokeTo{460, 703.77f};
constexpr int kStrokeMoves = 30;

// The editor's own touch handlers, without a frame between moves: what painting costs the editor.
void strokeOn(MainPlayarea* editor, const Vec2& from, const Vec2& to, int moves) {
    auto* director = engine::Director::getInstance();
    const auto viewPoint = [director](const Vec2& p) { return director->designToView(p); };
    engine::RefPtr<engine::Touch> touch(new engine::Touch(0, viewPoint(from), from));
    // A stamp takes its touch no further.
    if (!editor->onTouchBegan(touch.get())) return;
    for (int i = 1; i <= moves; ++i) {
        const Vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves));
        touch->moveTo(viewPoint(p), p);
        editor->onTouchMoved(touch.get());
    }
    editor->onTouchEnded(touch.get());
}

// The editor open on nail 3 of the left hand; null (the benchmark skipped) without a GL view.
MainPlayarea* openEditor(bench::Game& game, benchmark::State& state) {
    MainPlayarea* editor = game.ok() ? game.toEditor() : nullptr;
    if (!editor) state.SkipWithError("no headless GL view on this machine");
    return editor;
}

void finish() {
    bench::Game::renderer()->flush();
    glFinish();
}

// A 300-unit stroke of the simple brush. history 0: the same stroke on a nail the editor keeps no
// steps for (no nail of a hand is named), which is the editor without undo; 1: on nail 3 of the left
// hand, whose history fills up to its cap and stays there. played 0: through the editor's handlers
// alone, no frame between moves; 1: as a finger gives it, through the view's input, one move a frame,
// every frame drawn in full: what painting the stroke costs the player.
void stroke300(benchmark::State& state) {
    bench::Game game;
    MainPlayarea* editor = openEditor(game, state);
    if (!editor) return;
    editor->touchMethod_NailPolish1Button(editor->polish1Items[4]);
    const bool history = state.range(0) != 0;
    const bool played = state.range(1) != 0;
    const int finger = LastFinger;
    int k = 0;
    for (auto _ : state) {
        LastFinger = history ? finger : 0;
        // Strokes a little apart, so each paints.
        const Vec2 shift(static_cast<float>(k++ % 7) * 4.0f, 0.0f);
        const Vec2 from = kStrokeFrom + shift;
        const Vec2 to = kStrokeTo + shift;
        if (!played) {
            strokeOn(editor, from, to, kStrokeMoves);
        } else {
            game.touch(engine::TouchPhase::Began, from);
            game.frames(1);
            for (int i = 1; i <= kStrokeMoves; ++i) {
                game.touch(engine::TouchPhase::Moved,
                           from + (to - from) * (static_cast<float>(i) / kStrokeMoves));
                game.frames(1);
            }
            game.touch(engine::TouchPhase::Ended, to);
            game.frames(1);
        }
        finish();
        LastFinger = finger;
    }
    state.counters["steps_kept"] = static_cast<double>(editor->history(1, finger).doneCount());
}

// One step of each kind, done once; then undo and redo in turn, each timed to the driver's end.
struct Kind {
    const char* name;
    std::function<void(MainPlayarea*)> step;
};

const Kind kKinds[] = {
    {"stroke",
     [](MainPlayarea* e) {
         e->touchMethod_NailPolish1Button(e->polish1Items[4]);
         strokeOn(e, kStrokeFrom, kStrokeTo, kStrokeMoves);
     }},
    {"glitter_stroke",
     [](MainPlayarea* e) {
         e->touchMethod_NailPolish3Button(e->polish3Items[5]);
         strokeOn(e, kStrokeTo, kStrokeFrom, kStrokeMoves);
     }},
    {"stamp",
     [](MainPlayarea* e) {
         e->touchMethod_PrintButton(e->printShapeItems[5]);
         e->touchMethod_PrintButton(e->printColourItems[3]);
         strokeOn(e, {380, 600}, {380, 600}, 0);
     }},
    {"pattern", [](MainPlayarea* e) { e->touchMethod_PatternButton(e->patternItems[4]); }},
    {"piece_added", [](MainPlayarea* e) { e->touchMethod_Diamond1Button(e->diamondItems[2]); }},
};

void undoRedo(benchmark::State& state) {
    const Kind& kind = kKinds[state.range(0)];
    state.SetLabel(kind.name);
    bench::Game game;
    MainPlayarea* editor = openEditor(game, state);
    if (!editor) return;
    kind.step(editor);
    finish();
    std::vector<double> undos, redos;
    for (auto _ : state) {
        double start = bench::wallSeconds();
        const bool undone = editor->undo();
        finish();
        undos.push_back(bench::wallSeconds() - start);
        start = bench::wallSeconds();
        const bool redone = editor->redo();
        finish();
        redos.push_back(bench::wallSeconds() - start);
        if (!undone || !redone) state.SkipWithError("nothing to undo or redo");
    }
    state.counters["undo_ms"] = bench::median(undos) * 1e3;
    state.counters["redo_ms"] = bench::median(redos) * 1e3;
}

// 50 steps as a player makes them (strokes of the three brushes at several sizes across the nail, as
// long as the tour's, stamps, patterns, pieces), then 50 strokes that each cover the whole nail: the
// bytes of the history, and how many steps the cap keeps.
void historyBytes(benchmark::State& state) {
    bench::Game game;
    MainPlayarea* editor = openEditor(game, state);
    if (!editor) return;
    const int finger = LastFinger;
    size_t mixed = 0, heavy = 0;
    for (auto _ : state) {
        editor->history(1, finger).clear();
        for (int k = 0; k < 50; ++k) {
            const float x = 290.0f + static_cast<float>(k % 9) * 18.0f;
            switch (k % 10) {
                case 0:
                    editor->touchMethod_PrintButton(editor->printShapeItems[2 + k % 12]);
                    editor->touchMethod_PrintButton(editor->printColourItems[2 + k % 12]);
                    strokeOn(editor, {x, 520}, {x, 520}, 0);
                    break;
                case 5:
                    editor->touchMethod_PatternButton(editor->patternItems[2 + k % 12]);
                    break;
                case 7:
                    editor->touchMethod_Diamond1Button(editor->diamondItems[1 + k % 14]);
                    break;
                default:
                    if (k % 3 == 0) editor->touchMethod_NailPolish1Button(editor->polish1Items[1 + k % 14]);
                    if (k % 3 == 1) editor->touchMethod_NailPolish2Button(editor->polish2Items[1 + k % 14]);
                    if (k % 3 == 2) editor->touchMethod_NailPolish3Button(editor->polish3Items[1 + k % 14]);
                    editor->brushScale = MainPlayarea::kBrushScales[1 + k % 6];
                    strokeOn(editor, {x - 40, 470}, {x + 60, 650}, 21);
                    break;
            }
        }
        finish();
        mixed = editor->history(1, finger).bytes();
        state.counters["mixed_steps_kept"] = static_cast<double>(editor->history(1, finger).doneCount());
        // The worst: every stroke over the whole nail, side to side and top to bottom.
        editor->touchMethod_NailPolish2Button(editor->polish2Items[3]);
        editor->brushScale = 1.0f;
        for (int k = 0; k < 50; ++k) {
            for (float y = 420; y < 810; y += 60) strokeOn(editor, {262, y}, {503, y + 30}, 24);
        }
        finish();
        heavy = editor->history(1, finger).bytes();
    }
    state.counters["mixed_50_steps_MB"] = static_cast<double>(mixed) / (1 << 20);
    state.counters["whole_nail_strokes_MB"] = static_cast<double>(heavy) / (1 << 20);
    state.counters["whole_nail_steps_kept"] = static_cast<double>(editor->history(1, finger).doneCount());
    state.counters["cap_MB"] = static_cast<double>(EditHistory::kMostBytes) / (1 << 20);
}

// 200 visits to one nail, each with a stroke, a gem, a stamp, three undos and a redo; the resident
// memory, the live pictures and the history after visit 50 (the history is full by then) and 200.
void visits(benchmark::State& state) {
    bench::Game game;
    MainPlayarea* editor = openEditor(game, state);
    FullView* hands = bench::Game::layer<FullView>();
    if (!editor || !hands) return;
    const int finger = LastFinger;
    const auto visit = [&](int k) {
        if (!hands->isEditorOpen()) {
            game.tap(bench::Game::centreOf(hands->leftNailSprites[finger]));
            game.frames(6);
        }
        editor->touchMethod_NailPolish1Button(editor->polish1Items[1 + k % 14]);
        strokeOn(editor, kStrokeFrom, kStrokeTo, kStrokeMoves);
        editor->touchMethod_Diamond1Button(editor->diamondItems[1 + k % 14]);
        editor->touchMethod_PrintButton(editor->printShapeItems[3]);
        strokeOn(editor, {380, 600}, {380, 600}, 0);
        // The stamp and the gem undone, the stroke undone and redone: the nail keeps its pieces.
        editor->undo();
        editor->undo();
        editor->undo();
        editor->redo();
        game.tap(bench::Game::centreOf(hands->handSwitchButton));
        game.frames(20);
    };
    double rss50 = 0, rss200 = 0, heap50 = 0, heap200 = 0;
    const auto heap = [] { return static_cast<double>(mallinfo2().uordblks); };
    size_t pictures50 = 0, pictures200 = 0, bytes50 = 0, bytes200 = 0;
    for (auto _ : state) {
        for (int k = 1; k <= 200; ++k) {
            visit(k);
            if (k == 50) {
                rss50 = bench::residentBytes();
                heap50 = heap();
                pictures50 = engine::Texture::getLiveCount();
                bytes50 = editor->history(1, finger).bytes();
            }
        }
        rss200 = bench::residentBytes();
        heap200 = heap();
        pictures200 = engine::Texture::getLiveCount();
        bytes200 = editor->history(1, finger).bytes();
    }
    state.counters["rss_after_50_MB"] = rss50 / (1 << 20);
    state.counters["rss_after_200_MB"] = rss200 / (1 << 20);
    state.counters["heap_after_50_MB"] = heap50 / (1 << 20);
    state.counters["heap_after_200_MB"] = heap200 / (1 << 20);
    state.counters["pictures_after_50"] = static_cast<double>(pictures50);
    state.counters["pictures_after_200"] = static_cast<double>(pictures200);
    state.counters["history_after_50_MB"] = static_cast<double>(bytes50) / (1 << 20);
    state.counters["history_after_200_MB"] = static_cast<double>(bytes200) / (1 << 20);
}

}  // namespace

BENCHMARK(stroke300)
    ->ArgNames({"history", "played"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(undoRedo)->ArgNames({"kind"})->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(historyBytes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(visits)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
