// What the editor does under the finger: brush strokes, prints and the eraser, picking and dragging
// cliparts, and the held clipart buttons.
#include <cmath>

#include "EditorLayout.h"
#include "GameState.h"
#include "MainPlayarea.h"
#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Renderer.h"
#include "engine/store/SettingsStore.h"

using namespace engine;

namespace {

namespace layout = glimmora::layout;

constexpr const char* kClipartOperationKey = "ClipartsOperationMethod";

}  // namespace

void MainPlayarea::showClipartPanel() {
    moveClipartColumn(game::point(layout::kClipartPanelShown), 0.5, true);
}

void MainPlayarea::hideClipartPanel() {
    moveClipartColumn(
        Vec2(static_cast<float>(layout::kParkedLeftX), static_cast<float>(layout::kClipartPanelShown.y)), 0.5,
        true);
}

// Open exactly at x = 0, as the hands view counts it; parked elsewhere, far off the screen, or leaving.
bool MainPlayarea::isParked() const {
    return leaving || getPositionX() != 0.0f;
}

bool MainPlayarea::onTouchBegan(Touch* touch) {
    // A parked editor takes no touch: those over the hands view are not for it.
    if (isParked()) return false;
    touchPoint = game::touchPointIn(this, touch);

    // The history's buttons; a finger on either is no part of a tap of several fingers.
    if (game::boxContains(undoButton, touchPoint) || game::boxContains(redoButton, touchPoint)) {
        fingerTaps.spoil();
        if (game::boxContains(undoButton, touchPoint))
            undo();
        else
            redo();
        return false;
    }

    for (int i = 1; i <= 6; ++i) {
        if (!game::boxContains(clipartButtons[i], touchPoint)) continue;
        game::playEffect("10_tool_select.mp3");
        fingerTaps.spoil();
        if (i == 1 || i == 2 || i == 4 || i == 5) {
            clipartOperation = i;
            clipartOperationTouch = touch->getId();
            clipartOperationBefore = lookOf(selectedClipartTag);
            schedule([this](float) { ClipartsOperationMethod(); }, kClipartOperationKey);
            break;
        }
        if (i == 6) {
            Node* clipart = getChildByTag(selectedClipartTag);
            if (clipart && clipart->isVisible()) Nail_Edited();
            if (clipart) {
                const PieceLook before = lookOf(selectedClipartTag);
                clipart->setPosition(game::point(layout::kDeletedClipart));
                clipart->setVisible(false);
                if (before.visible) recordPieces(before, lookOf(selectedClipartTag));
            }
            hideClipartPanel();
        }
    }

    if (toolMode == kPrintTool && game::boxContains(shineSprite, touchPoint)) {
        // The touch is dropped here, so its lift never comes: no tap of several fingers.
        fingerTaps.spoil();
        if (printShape == 0) {
            if (Node* print = topPieceAt(touchPoint, kFirstPrintTag, nextPrintTag)) {
                Nail_Edited();
                const PieceLook before = lookOf(print->getTag());
                print->setPosition(game::point(layout::kErasedPrint));
                print->setVisible(false);
                recordPieces(before, lookOf(print->getTag()));
            }
            return false;
        }
        ENGINE_LOGD(game::kLogTag, "SelectedColor %d", selectedItem);
        const std::string name = game::numbered("Main_Print_%d.png", printShape);
        auto print = Sprite::create(name);
        print->setPosition(touchPoint);
        const int colour = selectedItem >= 0 && selectedItem < kPrintColourSlots ? selectedItem : 0;
        print->setColor(printColours[colour]);
        print->setTag(nextPrintTag);
        addChild(print, 3);
        auto* store = SettingsStore::getInstance();
        store->setString(game::stampKey(nextPrintTag), name);
        store->flush();
        Nail_Edited();
        recordPieces(absentLook(nextPrintTag), lookOf(nextPrintTag));
        ++nextPrintTag;
        return false;
    }

    TouchState& state = touches[touch->getId()];
    state = TouchState{};
    fingerTaps.down(touch->getId(), touchPoint, Director::getInstance()->getTotalTime());
    if (!isDraggingMode()) return true;

    if (auto* clipart = dynamic_cast<Sprite*>(topPieceAt(touchPoint, kFirstClipartTag, nextClipartTag))) {
        state.draggedClipartTag = clipart->getTag();
        state.pieceBefore = lookOf(clipart->getTag());
        selectedClipartTag = clipart->getTag();
        clipartPreview->setTexture(clipart->getTexture());
        showClipartPanel();
    }
    return true;
}

// Where pieces overlap, the finger takes the one it sees: the last drawn.
Node* MainPlayarea::topPieceAt(const Vec2& point, int firstTag, int endTag) const {
    const std::vector<Node*>& order = getDrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Node* piece = *it;
        const int tag = piece->getTag();
        if (tag < firstTag || tag >= endTag || !piece->isVisible() || isHeld(tag)) continue;
        if (game::boxContains(piece, point)) return piece;
    }
    return nullptr;
}

int MainPlayarea::draggedClipartTag(int touchId) const {
    const auto found = touches.find(touchId);
    return found == touches.end() ? 0 : found->second.draggedClipartTag;
}

bool MainPlayarea::isHeld(int clipartTag) const {
    for (const auto& [id, state] : touches) {
        if (state.draggedClipartTag == clipartTag) return true;
    }
    return false;
}

void MainPlayarea::onTouchMoved(Touch* touch) {
    // A touch taken while open goes on when another finger has left the nail: it changes nothing.
    if (isParked()) return;
    touchPoint = game::touchPointIn(this, touch);
    // Fingers that may yet make a tap of two or three neither paint nor drag.
    fingerTaps.moved(touch->getId(), touchPoint);
    if (fingerTaps.mayBeTap(Director::getInstance()->getTotalTime())) return;
    const auto state = touches.find(touch->getId());
    if (state != touches.end() && touch->getLocationInView() != touch->getPreviousLocationInView())
        state->second.moved = true;
    // A touch that took a clipart moves it, whatever tool another finger chooses meanwhile.
    const int dragged = draggedClipartTag(touch->getId());
    if (dragged != 0) {
        Nail_Edited();
        if (Node* clipart = getChildByTag(dragged)) {
            clipart->setPosition(touchPoint);
            clipart->setLocalZOrder(6);
        }
        return;
    }
    if (selectedItem != 0) {
        Nail_Edited();
        const bool painted =
            paintStroke(touchPoint, game::viewPointIn(this, touch->getPreviousLocationInView()));
        if (painted && state != touches.end()) state->second.painted = true;
    }
}

// The brush of the polish tool chosen, or null for any other tool. One dab is moved along a path:
// drawing it queues its quad as it stands, so each dab lands where it was put, and a stroke does not
// make a sprite per unit of path.
RefPtr<Sprite> MainPlayarea::makeDab() const {
    const char* brush = toolMode == kSimpleBrush    ? "SimpleBrush_%d.png"
                        : toolMode == kOpacityBrush ? "OpacityBrush_%d.png"
                        : toolMode == kGlitterBrush ? "GlitterBrush_%d.png"
                                                    : nullptr;
    if (!brush || !paintCanvas) return nullptr;
    RefPtr<Sprite> dab = Sprite::create(game::numbered(brush, selectedItem));
    if (toolMode == kOpacityBrush) dab->setOpacity(22);
    return dab;
}

// Draws the dab at p, between a begin and an end of the canvas, if it lies far enough from the last
// dab; true when it did.
bool MainPlayarea::dabAt(Sprite* dab, const Vec2& p) {
    bool drawn = false;
    if (toolMode == kSimpleBrush) {
        dab->setScale(brushScale);
        const float spacing = dab->getContentSize().width / 10 * brushScale;
        if (p.distance(lastDabPoint) > spacing) {
            lastDabPoint = p;
            dab->setPosition(p);
            paintCanvas->drawNode(dab);
            notePainted(dab->getBoundingBox());
            drawn = true;
        }
    } else if (toolMode == kOpacityBrush) {
        const float spacing = dab->getContentSize().width / 5 * brushScale;
        if (p.distance(lastDabPoint) > spacing) {
            lastDabPoint = p;
            dab->setPosition(p);
            dab->setRotation(static_cast<float>(random32() % 360));
            dab->setScale(brushScale * 3);
            paintCanvas->drawNode(dab);
            notePainted(dab->getBoundingBox());
            drawn = true;
        }
    } else {
        const float dx = static_cast<float>(random32() % 5);
        const float dy = static_cast<float>(random32() % 5);
        const Vec2 q(p.x + dx, p.y + dy);
        dab->setScale(brushScale);
        const float spacing = dab->getContentSize().width / 2 * brushScale;
        if (q.distance(lastDabPoint) > spacing) {
            lastDabPoint = q;
            dab->setPosition(q);
            dab->setRotation(static_cast<float>(random32() % 360));
            paintCanvas->drawNode(dab);
            notePainted(dab->getBoundingBox());
            drawn = true;
        }
        if (glitterParticles) glitterParticles->setPosition(touchPoint);
    }
    return drawn;
}

// Walks from the current point a back to the previous one b in steps of one unit, dabbing the brush
// wherever it is far enough from the last dab; one begin and end of the canvas, then one render.
bool MainPlayarea::paintStroke(const Vec2& a, const Vec2& b) {
    RefPtr<Sprite> dab = makeDab();
    if (!dab) return false;
    const float d = a.distance(b);
    // A finger that has not moved draws nothing.
    if (d <= 0) return false;
    beginPaintStep();
    paintCanvas->begin();
    bool drawn = false;
    for (int i = 0; static_cast<float>(i) <= d; ++i) {
        const float t = static_cast<float>(i) / d;
        drawn = dabAt(dab, a + (b - a) * t) || drawn;
    }
    paintCanvas->end();
    if (Renderer* renderer = Director::getInstance()->getRenderer()) renderer->flush();
    return drawn;
}

// A tap on the nail with a brush: one dab where the finger was, kept apart from the last as any.
void MainPlayarea::paintTap(const Vec2& at) {
    if (selectedItem == 0 || !game::boxContains(shineSprite, at)) return;
    RefPtr<Sprite> dab = makeDab();
    if (!dab) return;
    beginPaintStep();
    paintCanvas->begin();
    const bool drawn = dabAt(dab, at);
    paintCanvas->end();
    if (Renderer* renderer = Director::getInstance()->getRenderer()) renderer->flush();
    if (drawn) Nail_Edited();
    closePaintStep();
}

void MainPlayarea::onTouchEnded(Touch* touch) {
    touchPoint = game::touchPointIn(this, touch);
    ENGINE_LOGD(game::kLogTag, "Vec2(%0.2f,%0.2f)", static_cast<double>(touchPoint.x),
                static_cast<double>(touchPoint.y));
    // A finger lifted where it came down, without moving, has tapped.
    const auto state = touches.find(touch->getId());
    const bool tapped = state != touches.end() && !state->second.moved &&
                        state->second.draggedClipartTag == 0 &&
                        touch->getLocation() == touch->getStartLocation();
    // One of several fingers tapping together: an undo or redo in the making, no dab.
    const double now = Director::getInstance()->getTotalTime();
    const bool severalFingers = fingerTaps.mayBeTap(now);
    if (tapped && !isParked() && !severalFingers) paintTap(touchPoint);
    finishTouch(touch->getId(), !severalFingers);
    if (const int fingers = fingerTaps.up(touch->getId(), touchPoint, now); fingers != 0 && !isParked())
        onFingerTap(fingers);
}

// A cancelled touch stops a held clipart button as a lifted finger does.
void MainPlayarea::onTouchCancelled(Touch* touch) {
    touchPoint = game::touchPointIn(this, touch);
    fingerTaps.cancel(touch->getId());
    finishTouch(touch->getId());
}

// Only what this touch holds ends with it: its clipart goes back among the others, its button stops;
// what it changed becomes a step.
void MainPlayarea::finishTouch(int touchId, bool keepSteps) {
    if (glitterParticles) glitterParticles->setPosition(game::point(layout::kGlitterAway));
    if (touchId == clipartOperationTouch) {
        const PieceLook before = clipartOperationBefore;
        stopClipartOperation();
        if (before.visible) recordPieces(before, lookOf(before.tag));
    }
    const auto state = touches.find(touchId);
    if (const int dragged = draggedClipartTag(touchId)) {
        if (Node* clipart = getChildByTag(dragged)) clipart->setLocalZOrder(5);
        if (keepSteps)
            recordPieces(state->second.pieceBefore, lookOf(dragged));
        else
            applyLook(state->second.pieceBefore);
    }
    if (keepSteps && state != touches.end() && state->second.painted) closePaintStep();
    touches.erase(touchId);
}

void MainPlayarea::stopClipartOperation() {
    unschedule(kClipartOperationKey);
    clipartOperationTouch = kNoTouch;
}

void MainPlayarea::ClipartsOperationMethod() {
    if (isParked()) return;
    Node* clipart = getChildByTag(selectedClipartTag);
    if (!clipart) return;
    const float rotation = clipart->getRotation();
    const float scale = clipart->getScale();
    switch (clipartOperation) {
        case 1:
            clipart->setRotation(rotation - 2);
            break;
        case 2:
            if (scale < clipartMaxScale)
                clipart->setScale(static_cast<float>(static_cast<double>(scale) + 0.05));
            break;
        case 4:
            if (scale > clipartMinScale)
                clipart->setScale(static_cast<float>(static_cast<double>(scale) - 0.05));
            break;
        case 5:
            clipart->setRotation(rotation + 2);
            break;
        default:
            break;
    }
    // A deleted clipart is hidden and no longer part of the nail.
    const bool changed = clipart->getRotation() != rotation || clipart->getScale() != scale;
    if (changed && clipart->isVisible()) Nail_Edited();
}
