// Undo and redo for one nail: the changes made in the editor, each holding what it changed, oldest
// first. Plain data; the editor reads and applies it (MainPlayareaHistory.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/Texture.h"

// Pixels of a box of the paint canvas, premultiplied, as they lie in the canvas (the box's bottom row
// first), packed as runs of equal pixels: paint is mostly flat colour or nothing at all.
struct PixelPatch {
    int x = 0, y = 0, width = 0, height = 0;

    static PixelPatch pack(int x, int y, int width, int height, const std::vector<uint8_t>& rgba);
    std::vector<uint8_t> unpack() const;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    size_t bytes() const { return runs_.size() * sizeof(Run); }

  private:
    struct Run {
        uint32_t count;
        uint32_t pixel;
    };
    std::vector<Run> runs_;
};

// How a print or a clipart lies on the nail; a hidden one is erased or deleted.
struct PieceLook {
    int tag = 0;
    bool visible = false;
    engine::Vec2 position;
    float rotation = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    int z = 0;
    engine::Rgb colour;
    bool flippedX = false;
    bool operator==(const PieceLook&) const = default;
};

// One step: a brush stroke, a stamp, an erase, a pattern, a piece added, moved, turned, grown, shrunk
// or deleted.
struct EditStep {
    enum class Kind { Paint, Pieces, Pattern };
    Kind kind = Kind::Paint;
    // Paint: the pixels the step did not leave: those before it while it is done, after it while undone.
    PixelPatch pixels;
    // Pieces: each piece the step changed, as it was before and after.
    std::vector<PieceLook> before, after;
    // Pattern: the pattern number and its mirror flag, before and after.
    int patternBefore = 0, patternAfter = 0;
    bool patternFlippedBefore = false, patternFlippedAfter = false;

    size_t bytes() const;
};

// What the editor held when it left the nail, to give back when the nail opens again, so that the
// steps still fit what is on the editor: the paint canvas is not baked into the nail's picture.
struct NailResume {
    struct Piece {
        PieceLook look;
        std::string picture;
        bool print = false;
    };
    bool kept = false;
    engine::RefPtr<engine::Texture> nailPicture;
    bool nailFlippedX = false, nailFlippedY = false;
    PixelPatch canvas;
    std::vector<Piece> pieces;  // in tag order
    int nextPrintTag = 0, nextClipartTag = 0;

    size_t bytes() const;
};

class EditHistory {
  public:
    // The oldest steps go first past either cap.
    static constexpr size_t kMostSteps = 50;
    static constexpr size_t kMostBytes = size_t{15} << 19;  // 7.5 MB

    // A new change: the steps that could have been redone go.
    void push(EditStep step);
    bool canUndo() const { return !done_.empty(); }
    bool canRedo() const { return !undone_.empty(); }
    bool isEmpty() const { return done_.empty() && undone_.empty(); }
    // The step undo or redo would take; the caller applies it, then moves it across.
    EditStep& nextToUndo() { return done_.back(); }
    EditStep& nextToRedo() { return undone_.back(); }
    void markUndone();
    void markRedone();
    void clear();

    size_t doneCount() const { return done_.size(); }
    size_t undoneCount() const { return undone_.size(); }
    // The steps and the kept editor state.
    size_t bytes() const;
    // Every step, done and undone, to rename the pieces they name.
    template <typename F>
    void forEachStep(F f) {
        for (EditStep& s : done_) f(s);
        for (EditStep& s : undone_) f(s);
    }

    NailResume resume;

    // After the kept editor state changed: the oldest steps go while the whole is past the cap.
    void keepWithin();

  private:
    void trim();
    void recount();
    std::deque<EditStep> done_;     // oldest first
    std::vector<EditStep> undone_;  // the next to redo last
    size_t stepBytes_ = 0;
};
