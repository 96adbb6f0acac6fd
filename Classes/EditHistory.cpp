/*
 * Keeps one nail's undo and redo steps within a cap on their number and on memory. A step enters
 * by push(); the caller applies nextToUndo() or nextToRedo() and then calls markUndone() or
 * markRedone(), which moves it to the other list. Sizes are counted afresh after each such move,
 * and the oldest done steps are dropped when a cap is passed.
 */
#include "EditHistory.h"

#include <cstring>

// Runs follow the order of the bytes and may go on from one row into the next: three red pixels
// and two clear ones become {3, red}, {2, clear}.
PixelPatch PixelPatch::pack(int x, int y, int width, int height, const std::vector<uint8_t>& rgba) {
    PixelPatch patch;
    patch.x = x;
    patch.y = y;
    patch.width = width;
    patch.height = height;
    const size_t count = rgba.size() / 4;
    for (size_t i = 0; i < count; ++i) {
        uint32_t pixel = 0;
        // Copying avoids reading bytes through a wider pointer; unpack() copies back the same way,
        // so the machine's byte order does not matter.
        std::memcpy(&pixel, &rgba[i * 4], 4);
        if (!patch.runs_.empty() && patch.runs_.back().pixel == pixel) {
            ++patch.runs_.back().count;
        } else {
            patch.runs_.push_back({1, pixel});
        }
    }
    patch.runs_.shrink_to_fit();
    return patch;
}

std::vector<uint8_t> PixelPatch::unpack() const {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    size_t at = 0;
    for (const Run& run : runs_) {
        // The second test stops runs that would pass the end of the box; pixels no run reaches
        // stay zero, which is transparent.
        for (uint32_t k = 0; k < run.count && at + 4 <= rgba.size(); ++k, at += 4)
            std::memcpy(&rgba[at], &run.pixel, 4);
    }
    return rgba;
}

size_t EditStep::bytes() const {
    return sizeof(EditStep) + pixels.bytes() + (before.size() + after.size()) * sizeof(PieceLook);
}

size_t NailResume::bytes() const {
    size_t n = canvas.bytes() + pieces.size() * sizeof(Piece);
    for (const Piece& p : pieces) n += p.picture.capacity();
    // The nail's picture is shared with the hand, but only the history may keep an older one.
    if (nailPicture) n += static_cast<size_t>(nailPicture->getWidth()) * nailPicture->getHeight() * 4;
    return n;
}

void EditHistory::push(EditStep step) {
    undone_.clear();
    done_.push_back(std::move(step));
    trim();
}

void EditHistory::recount() {
    stepBytes_ = 0;
    for (const EditStep& s : done_) stepBytes_ += s.bytes();
    for (const EditStep& s : undone_) stepBytes_ += s.bytes();
}

void EditHistory::trim() {
    recount();
    // Undone steps count but are never dropped here: 48 done and 3 undone make 51, so one done
    // step goes. Dropping from the front is sound because undo works from the back. If the rest
    // alone is past the cap, the loop ends with nothing left to undo.
    while (!done_.empty() &&
           (done_.size() + undone_.size() > kMostSteps || stepBytes_ + resume.bytes() > kMostBytes)) {
        stepBytes_ -= done_.front().bytes();
        done_.pop_front();
    }
}

// The step's pixels changed sides as it was applied, and with them its size.
void EditHistory::markUndone() {
    // Call only when canUndo() holds, since back() of an empty list is undefined.
    undone_.push_back(std::move(done_.back()));
    done_.pop_back();
    recount();
}

void EditHistory::markRedone() {
    done_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    trim();
}

void EditHistory::clear() {
    done_.clear();
    undone_.clear();
    stepBytes_ = 0;
    resume = NailResume{};
}

size_t EditHistory::bytes() const {
    return stepBytes_ + resume.bytes();
}

void EditHistory::keepWithin() {
    trim();
}
