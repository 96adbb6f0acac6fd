// Undo and redo in the editor: recording each change as a step of the open nail's history, applying
// steps back and forth, and keeping the editor's state for a nail that is left and opened again.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "EditorLayout.h"
#include "GameState.h"
#include "MainPlayarea.h"
#include "engine/app/Director.h"
#include "engine/render/Renderer.h"
#include "engine/store/SettingsStore.h"

using namespace engine;

namespace {

namespace layout = glimmora::layout;

constexpr const char* kHistorySound = "5_arrow.mp3";

// The clipart tags begin where the print tags end, so the first clipart tag is already outside the
// range.
bool isPrintTag(int tag) {
    return tag >= MainPlayarea::kFirstPrintTag && tag < MainPlayarea::kFirstClipartTag;
}

// Carries out the drawing queued so far, so that a later read of the canvas finds it there.
void flushRenderer() {
    if (Renderer* renderer = Director::getInstance()->getRenderer()) renderer->flush();
}

}  // namespace

void MainPlayarea::buildHistoryButtons() {
    undoButton = game::addSprite(this, "Undo_Button.png", game::point(layout::kUndoButton), 12);
    redoButton = game::addSprite(this, "Redo_Button.png", game::point(layout::kRedoButton), 12);
    // Comes after both buttons exist, because the update does nothing while either is null.
    updateHistoryButtons();
}

// Null means that no nail from 1 to 5 is open, and each caller tests for it. The fingers index the
// row directly, from 1. The pointer leads into this object's own array, so the caller must not
// delete it.
EditHistory* MainPlayarea::openHistory() {
    if (LastFinger < 1 || LastFinger > 5) return nullptr;
    return &histories[game::handIndex(isLeftOrRightHand)][LastFinger];
}

// To be called whenever the steps or the open nail change. It only sets the look of the buttons:
// undo and redo check for themselves whether there is a step.
void MainPlayarea::updateHistoryButtons() {
    if (!undoButton || !redoButton) return;
    const EditHistory* h = openHistory();
    const auto dim = [](Sprite* button, bool can) {
        button->setOpacity(can ? 255 : static_cast<uint8_t>(layout::kHistoryButtonDimmed));
    };
    dim(undoButton, h && h->canUndo());
    dim(redoButton, h && h->canRedo());
}

void MainPlayarea::clearHistories(int hand) {
    for (int f = 1; f <= 5; ++f) histories[hand][f].clear();
    updateHistoryButtons();
}

// ---- the canvas's pixels

MainPlayarea::PixelBox MainPlayarea::nailPixels() const {
    // Without a stencil or a canvas the box is empty, which callers take as nothing to read or
    // write.
    if (!nailStencil || !paintCanvas) return {};
    const Rect box = nailStencil->getBoundingBox();
    const Size canvas = paintCanvas->getContentSize();
    // The edges are rounded outwards, so that pixels the nail only partly covers belong to the
    // box: edges at 10.4 and 50.2 give x0 = 10 and x1 = 51, a width of 41.
    const int x0 = std::clamp(static_cast<int>(std::floor(box.getMinX())), 0, static_cast<int>(canvas.width));
    const int y0 =
        std::clamp(static_cast<int>(std::floor(box.getMinY())), 0, static_cast<int>(canvas.height));
    // The lower bound is x0, not 0, so the width can't be negative. On a canvas 500 wide, a
    // stencil from 510 to 600 gives x0 = 500 and x1 = 500, an empty box.
    const int x1 = std::clamp(static_cast<int>(std::ceil(box.getMaxX())), x0, static_cast<int>(canvas.width));
    const int y1 =
        std::clamp(static_cast<int>(std::ceil(box.getMaxY())), y0, static_cast<int>(canvas.height));
    return {x0, y0, x1 - x0, y1 - y0};
}

// Gives four bytes a pixel, or an empty vector when there is no canvas or the box is empty.
// writeCanvas takes the same layout back.
std::vector<uint8_t> MainPlayarea::readCanvas(const PixelBox& box) {
    if (!paintCanvas || box.isEmpty()) return {};
    return paintCanvas->readTexels(box.x, box.y, box.width, box.height);
}

void MainPlayarea::writeCanvas(const PixelBox& box, std::vector<uint8_t> rgba) {
    const size_t size = static_cast<size_t>(box.width) * static_cast<size_t>(box.height) * 4;
    // The buffer must fill the box exactly: 20 by 10 pixels need 800 bytes. With any other size,
    // such as the empty result of a failed read, the canvas stays as it is.
    if (!paintCanvas || box.isEmpty() || rgba.size() != size) return;
    // The rows lie bottom first, so the picture stands upside down in a texture: flipped, it lies as
    // it was read, texel on pixel, written over what is there.
    auto patch = Sprite::fromTexture(Texture::fromPixels(std::move(rgba), box.width, box.height));
    if (!patch) return;
    patch->setFlippedY(true);
    patch->setAnchorPoint(Vec2(0, 0));
    patch->setPosition(static_cast<float>(box.x), static_cast<float>(box.y));
    // The pixels replace those on the canvas instead of blending with them. Blended, the
    // transparent pixels of an earlier state would leave the newer paint showing, and undo
    // couldn't take paint away.
    patch->setBlendFunc(BlendFunc::opaque());
    paintCanvas->begin();
    paintCanvas->drawNode(patch);
    paintCanvas->end();
    flushRenderer();
}

// ---- recording

void MainPlayarea::copyCanvasTo(RenderTexture* target, const PixelBox& box) {
    // The copy is drawn from texture to texture, so starting a stroke needs no read of pixels into
    // memory. closePaintStep reads them later, and just for the part that was painted.
    auto source = Sprite::fromTexture(paintCanvas->getTexture());
    if (!source) return;
    // A render texture's picture is upside down: flipped, it stands as the canvas shows it.
    source->setFlippedY(true);
    source->setAnchorPoint(Vec2(0, 0));
    // Shifts the canvas so that the box's corner falls on the target's origin: with a box at (120,
    // 40), canvas pixel (130, 45) lands on (10, 5).
    source->setPosition(static_cast<float>(-box.x), static_cast<float>(-box.y));
    // The target may still hold the picture of an earlier stroke and isn't cleared. An opaque copy
    // overwrites it, transparent pixels included.
    source->setBlendFunc(BlendFunc::opaque());
    target->begin();
    target->drawNode(source);
    target->end();
}

void MainPlayarea::beginPaintStep() {
    // While a step is open further calls do nothing, so the picture from before the first dab is
    // kept and all paint up to the close makes one step.
    if (paintInProgress.open || !openHistory() || !paintCanvas) return;
    paintInProgress = PaintInProgress{};
    const PixelBox nail = nailPixels();
    if (nail.isEmpty()) return;
    const Size kept = paintBefore ? paintBefore->getContentSize() : Size();
    // The texture is used again from stroke to stroke and made anew only when the nail's box has
    // another size.
    if (!paintBefore || static_cast<int>(kept.width) != nail.width ||
        static_cast<int>(kept.height) != nail.height)
        paintBefore = RenderTexture::create(nail.width, nail.height);
    if (!paintBefore) return;
    copyCanvasTo(paintBefore, nail);
    paintInProgress.nail = nail;
    // Set last: after any return above, no step is open, and notePainted and closePaintStep then
    // do nothing.
    paintInProgress.open = true;
}

void MainPlayarea::notePainted(const Rect& box) {
    if (!paintInProgress.open) return;
    PaintInProgress& p = paintInProgress;
    // The first box is taken as it is. Joined with the zeros of a fresh state, it would stretch to
    // the canvas's origin.
    if (!p.touched) {
        p.minX = box.getMinX();
        p.minY = box.getMinY();
        p.maxX = box.getMaxX();
        p.maxY = box.getMaxY();
        p.touched = true;
        return;
    }
    // The box grows to hold all dabs: 10 to 20 followed by 15 to 40 gives 10 to 40.
    p.minX = std::min(p.minX, box.getMinX());
    p.minY = std::min(p.minY, box.getMinY());
    p.maxX = std::max(p.maxX, box.getMaxX());
    p.maxY = std::max(p.maxY, box.getMaxY());
}

void MainPlayarea::closePaintStep() {
    if (!paintInProgress.open) return;
    const PaintInProgress p = paintInProgress;
    // The state is reset before anything can return, so the step is closed even when nothing gets
    // recorded.
    paintInProgress = PaintInProgress{};
    // The step goes to the nail that is open now, so a stroke has to be closed before LastFinger
    // or the hand changes.
    EditHistory* h = openHistory();
    const PixelBox nail = p.nail;
    if (!h || !p.touched || !paintBefore) return;
    // A pixel a dab's box grazes may take paint: a whole pixel more on every side.
    const int x0 = std::max(nail.x, static_cast<int>(std::floor(p.minX)) - 1);
    const int y0 = std::max(nail.y, static_cast<int>(std::floor(p.minY)) - 1);
    const int x1 = std::min(nail.x + nail.width, static_cast<int>(std::ceil(p.maxX)) + 1);
    const int y1 = std::min(nail.y + nail.height, static_cast<int>(std::ceil(p.maxY)) + 1);
    // Paint off the nail never shows: no step.
    if (x1 <= x0 || y1 <= y0) return;
    // paintBefore begins at the nail's corner, so canvas coordinates are made relative to it: x0 =
    // 131 on a nail at 120 is read from 11.
    const std::vector<uint8_t> before = paintBefore->readTexels(x0 - nail.x, y0 - nail.y, x1 - x0, y1 - y0);
    if (before.size() != static_cast<size_t>(x1 - x0) * static_cast<size_t>(y1 - y0) * 4) return;
    EditStep step;
    step.kind = EditStep::Kind::Paint;
    // Only the pixels from before the stroke are stored. Those after it are still on the canvas,
    // and applyStep picks them up when the step is undone.
    step.pixels = PixelPatch::pack(x0, y0, x1 - x0, y1 - y0, before);
    h->push(std::move(step));
    updateHistoryButtons();
}

// Takes back the paint of the open step and records nothing. The whole nail is written back, not
// just the touched box, since paintBefore holds all of it.
void MainPlayarea::dropPaintStep() {
    if (!paintInProgress.open) return;
    const PaintInProgress p = paintInProgress;
    paintInProgress = PaintInProgress{};
    if (!p.touched || !paintBefore) return;
    writeCanvas(p.nail, paintBefore->readTexels(0, 0, p.nail.width, p.nail.height));
}

PieceLook MainPlayarea::lookOf(int tag) const {
    PieceLook look;
    look.tag = tag;
    const Node* node = getChildByTag(tag);
    // Without a node, only the tag is filled in and the other fields keep their defaults.
    if (!node) return look;
    look.visible = node->isVisible();
    look.position = node->getPosition();
    look.rotation = node->getRotation();
    look.scaleX = node->getScaleX();
    look.scaleY = node->getScaleY();
    look.z = node->getLocalZOrder();
    look.colour = node->getColor();
    const auto* sprite = dynamic_cast<const Sprite*>(node);
    look.flippedX = sprite && sprite->isFlippedX();
    return look;
}

PieceLook MainPlayarea::absentLook(int tag) const {
    // Everything but visibility and position comes from the node as it is, so a step between this
    // look and a shown one hides or shows the piece.
    PieceLook look = lookOf(tag);
    look.visible = false;
    look.position = game::point(isPrintTag(tag) ? layout::kErasedPrint : layout::kDeletedClipart);
    return look;
}

void MainPlayarea::applyLook(const PieceLook& look) {
    Node* node = getChildByTag(look.tag);
    // A step can only change a piece that is still a child. That is why erased and deleted pieces
    // stay in the editor, hidden, instead of being removed.
    if (!node) return;
    node->setVisible(look.visible);
    node->setPosition(look.position);
    node->setRotation(look.rotation);
    node->setScale(look.scaleX, look.scaleY);
    node->setLocalZOrder(look.z);
    node->setColor(look.colour);
    if (auto* sprite = dynamic_cast<Sprite*>(node)) sprite->setFlippedX(look.flippedX);
}

void MainPlayarea::recordPieces(const PieceLook& before, const PieceLook& after) {
    EditHistory* h = openHistory();
    // Equal looks mean that nothing changed, such as a drag that ended where it began, and an undo
    // of it would seem to do nothing.
    if (!h || before == after) return;
    EditStep step;
    step.kind = EditStep::Kind::Pieces;
    step.before.push_back(before);
    step.after.push_back(after);
    h->push(std::move(step));
    updateHistoryButtons();
}

void MainPlayarea::recordPattern(int before, bool flippedBefore) {
    EditHistory* h = openHistory();
    if (!h) return;
    // The new state is read from the record, so the call must come after the new pattern is saved
    // there, with the old values passed in.
    const DesignRecord& saved = record(game::handIndex(isLeftOrRightHand), LastFinger);
    if (saved.patternNumber == before && saved.patternFlipped == flippedBefore) return;
    EditStep step;
    step.kind = EditStep::Kind::Pattern;
    step.patternBefore = before;
    step.patternFlippedBefore = flippedBefore;
    step.patternAfter = saved.patternNumber;
    step.patternFlippedAfter = saved.patternFlipped;
    h->push(std::move(step));
    updateHistoryButtons();
}

void MainPlayarea::showPattern(int number, bool flipped) {
    patternSprite->setVisible(true);
    patternSprite->setTexture(game::numbered("Main_Pattern_%d.png", number));
    patternSprite->setFlippedX(flipped);
    // The record changes together with the sprite, because ApplyToAll and the next loading of the
    // nail read the pattern from there. A nail from 1 to 5 must be open.
    DesignRecord& saved = record(game::handIndex(isLeftOrRightHand), LastFinger);
    saved.patternNumber = number;
    saved.patternFlipped = flipped;
}

// ---- undo and redo

void MainPlayarea::settleTouches() {
    // Changes still under a finger become steps of their own, so that an undo which follows takes
    // back the latest change and not the one before it.
    closePaintStep();
    for (auto& [id, state] : touches) {
        if (state.draggedClipartTag == 0) continue;
        // Cliparts rest at order 5. It is set before the look is taken, or the step would record
        // the order used during the drag.
        if (Node* clipart = getChildByTag(state.draggedClipartTag)) clipart->setLocalZOrder(5);
        recordPieces(state.pieceBefore, lookOf(state.draggedClipartTag));
        // The touch lets go of the clipart, so moving on neither drags it nor records the same
        // change twice.
        state.draggedClipartTag = 0;
    }
    if (clipartOperationTouch != kNoTouch) {
        // Copied first, so that the recording doesn't depend on what stopping the operation does
        // to the member.
        const PieceLook before = clipartOperationBefore;
        stopClipartOperation();
        if (before.visible) recordPieces(before, lookOf(before.tag));
    }
}

void MainPlayarea::applyStep(EditStep& step, bool undoing) {
    switch (step.kind) {
        case EditStep::Kind::Paint: {
            const PixelPatch& p = step.pixels;
            const PixelBox box{p.x, p.y, p.width, p.height};
            // The canvas is read before it is overwritten, because the step swaps its pixels with
            // it. If the step holds A and the canvas B, undo shows A and keeps B, and redo shows B
            // and keeps A. The direction therefore doesn't matter here, but steps must be applied
            // strictly in order.
            std::vector<uint8_t> other = readCanvas(box);
            writeCanvas(box, step.pixels.unpack());
            step.pixels = PixelPatch::pack(p.x, p.y, p.width, p.height, other);
            break;
        }
        case EditStep::Kind::Pieces:
            // Looks are full states, not differences, so applying one gives the same result
            // whatever the piece looks like now.
            for (const PieceLook& look : undoing ? step.before : step.after) applyLook(look);
            break;
        case EditStep::Kind::Pattern:
            if (undoing)
                showPattern(step.patternBefore, step.patternFlippedBefore);
            else
                showPattern(step.patternAfter, step.patternFlippedAfter);
            break;
    }
}

bool MainPlayarea::undo() {
    EditHistory* h = openHistory();
    if (!h || isParked()) return false;
    // Comes before the canUndo test: a stroke or drag in progress may become the very first step,
    // which this call then undoes.
    settleTouches();
    if (!h->canUndo()) return false;
    // The step is applied while it is still the next to undo. Only then does the history move its
    // position.
    applyStep(h->nextToUndo(), true);
    h->markUndone();
    game::playEffect(kHistorySound);
    // A change like any other: leaving puts the nail as it now is on the hand.
    Nail_Edited();
    updateHistoryButtons();
    return true;
}

bool MainPlayarea::redo() {
    EditHistory* h = openHistory();
    if (!h || isParked()) return false;
    // Settling can add a step, so whether anything can be redone is asked afterwards.
    settleTouches();
    if (!h->canRedo()) return false;
    applyStep(h->nextToRedo(), false);
    h->markRedone();
    game::playEffect(kHistorySound);
    Nail_Edited();
    updateHistoryButtons();
    return true;
}

void MainPlayarea::onFingerTap(int fingers) {
    // The first finger of the tap may have painted already. Kept, that dab would become a step in
    // settleTouches, and undo would remove it instead of the change the user meant.
    dropPaintStep();
    if (fingers == 2) undo();
    if (fingers == 3) redo();
}

// ---- across visits

// The pieces kept are those on the nail and the hidden ones a step may bring back; they take fresh
// tags in their order, and the steps follow, so tags stay low however often the nail is opened.
void MainPlayarea::keepForHistory() {
    // Settled before the history is tested, because this may give the nail its first step.
    settleTouches();
    EditHistory* h = openHistory();
    if (!h || h->isEmpty() || !nailSprite) return;
    // The tags that steps refer to. A hidden piece not among them can't come back and is left out.
    std::set<int> named;
    h->forEachStep([&](EditStep& s) {
        for (const PieceLook& l : s.before) named.insert(l.tag);
        for (const PieceLook& l : s.after) named.insert(l.tag);
    });
    NailResume resume;
    resume.kept = true;
    resume.nailPicture = nailSprite->getTexture();
    resume.nailFlippedX = nailSprite->isFlippedX();
    resume.nailFlippedY = nailSprite->isFlippedY();
    const PixelBox box = nailPixels();
    resume.canvas = PixelPatch::pack(box.x, box.y, box.width, box.height, readCanvas(box));
    auto* store = SettingsStore::getInstance();
    std::map<int, int> renamed;
    int nextPrint = kFirstPrintTag;
    int nextClipart = kFirstClipartTag;
    const auto keep = [&](int tag, bool print, int& next) {
        const Node* node = getChildByTag(tag);
        if (!node || (!node->isVisible() && !named.count(tag))) return;
        NailResume::Piece piece;
        piece.print = print;
        piece.look = lookOf(tag);
        // If the second of three prints is dropped, the third takes the second tag. The map
        // remembers old against new for the steps below.
        piece.look.tag = renamed[tag] = next++;
        // The name is read under the old tag, the one the store still uses. resumeFromHistory
        // writes it under the new tag.
        piece.picture = store->getString(print ? game::stampKey(tag) : game::clipartKey(tag), "");
        resume.pieces.push_back(std::move(piece));
    };
    for (int tag = kFirstPrintTag; tag < nextPrintTag; ++tag) keep(tag, true, nextPrint);
    for (int tag = kFirstClipartTag; tag < nextClipartTag; ++tag) keep(tag, false, nextClipart);
    resume.nextPrintTag = nextPrint;
    resume.nextClipartTag = nextClipart;
    h->forEachStep([&](EditStep& s) {
        // Done once all pieces have their new tags. Each look goes through the map a single time,
        // so it doesn't matter that a new tag may equal another piece's old one.
        for (PieceLook& l : s.before) l.tag = renamed[l.tag];
        for (PieceLook& l : s.after) l.tag = renamed[l.tag];
    });
    h->resume = std::move(resume);
    h->keepWithin();
}

// Opening a nail with steps: the editor takes back what it held when the nail was left, in place of
// the saved pieces, and the nail's older picture under the paint, so that every step applies as it did.
bool MainPlayarea::resumeFromHistory() {
    EditHistory* h = openHistory();
    // False tells change_Nail to build the pieces from the saved record instead.
    if (!h || h->isEmpty() || !h->resume.kept || !nailSprite) return false;
    const NailResume& resume = h->resume;
    if (resume.nailPicture) nailSprite->setTexture(resume.nailPicture);
    nailSprite->setFlippedX(resume.nailFlippedX);
    nailSprite->setFlippedY(resume.nailFlippedY);
    const PixelPatch& canvas = resume.canvas;
    // Paint steps hold pixels that belong with this exact state of the canvas, so it must be back
    // before any of them is applied.
    writeCanvas({canvas.x, canvas.y, canvas.width, canvas.height}, canvas.unpack());
    auto* store = SettingsStore::getInstance();
    for (const NailResume::Piece& piece : resume.pieces) {
        auto sprite = Sprite::create(piece.picture);
        sprite->setTag(piece.look.tag);
        // applyLook finds the piece among the children by its tag, so the tag and the parent have
        // to be set first.
        addChild(sprite, piece.look.z);
        applyLook(piece.look);
        store->setString(piece.print ? game::stampKey(piece.look.tag) : game::clipartKey(piece.look.tag),
                         piece.picture);
    }
    store->flush();
    // New pieces get tags beyond the restored ones, so no two pieces share a tag.
    nextPrintTag = resume.nextPrintTag;
    nextClipartTag = resume.nextClipartTag;
    return true;
}
