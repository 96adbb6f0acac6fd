// Copying designs: the nail on the editor to all five nails of its hand, one hand to the other.
#include "EditorLayout.h"
#include "GameState.h"
#include "MainPlayarea.h"
#include "engine/base/Log.h"
#include "engine/store/SettingsStore.h"

using namespace engine;

namespace {

// A null pointer and a node that is no sprite both make the cast yield null, so they count as not
// flipped.
bool isFlippedX(const Node* node) {
    const auto* sprite = dynamic_cast<const Sprite*>(node);
    return sprite && sprite->isFlippedX();
}

// The other hand is the mirror image of this one: a design goes over mirrored about the nail's centre
// line, each picture flipped.
Vec2 mirrored(const Vec2& p) {
    // Only x is reflected. With the nail's centre at x = 300, a piece at 330 goes to 2 * 300 - 330
    // = 270, and mirroring 270 gives 330 again.
    return Vec2(2 * static_cast<float>(glimmora::layout::kEditorNailBase.x) - p.x, p.y);
}

// The result has exactly count entries, however many flags there are. A missing flag means not
// flipped, so it turns into true: flags {true} with a count of 3 give {false, true, true}.
std::vector<bool> toggled(const std::vector<bool>& flags, size_t count) {
    std::vector<bool> out(count, true);
    for (size_t k = 0; k < count && k < flags.size(); ++k) out[k] = !flags[k];
    return out;
}

}  // namespace

// Appends to the lists without clearing them, so the caller empties the record first. Entry k of
// every print list describes the same print, and likewise for cliparts. Hidden pieces stay in the
// editor for undo but are no part of the design, so they are skipped.
void MainPlayarea::recordVisibleDesign(DesignRecord& into, bool logNames) const {
    auto* store = SettingsStore::getInstance();
    for (int tag = kFirstPrintTag; tag < nextPrintTag; ++tag) {
        Node* print = getChildByTag(tag);
        if (!print || !print->isVisible()) continue;
        // The picture's name is looked up by the piece's tag, under the key that was written when
        // the piece was added.
        const std::string name = store->getString(game::stampKey(tag), "");
        if (logNames) ENGINE_LOGD(game::kLogTag, "%s", name.c_str());
        into.printNames.push_back(name);
        into.printPositions.push_back(print->getPosition());
        into.printColours.push_back(print->getColor());
        into.printFlipped.push_back(isFlippedX(print));
    }
    for (int tag = kFirstClipartTag; tag < nextClipartTag; ++tag) {
        Node* clipart = getChildByTag(tag);
        if (!clipart || !clipart->isVisible()) continue;
        const std::string name = store->getString(game::clipartKey(tag), "");
        if (logNames) ENGINE_LOGD(game::kLogTag, "%s", name.c_str());
        into.clipartNames.push_back(name);
        into.clipartPositions.push_back(clipart->getPosition());
        into.clipartRotations.push_back(clipart->getRotation());
        into.clipartScales.push_back(clipart->getScale());
        into.clipartFlipped.push_back(isFlippedX(clipart));
    }
}

void MainPlayarea::ApplyToAll() {
    const int hand = game::handIndex(isLeftOrRightHand);
    const int source = LastFinger;
    if (source < 1 || source > 5) return;
    // The source nail is among the five. Its pattern fields are copied onto themselves, while its
    // lists are rebuilt from the pieces on screen, so changes not yet in its record reach all five
    // nails.
    for (int f = 1; f <= 5; ++f) {
        DesignRecord& target = record(hand, f);
        target.patternNumber = record(hand, source).patternNumber;
        target.patternFlipped = record(hand, source).patternFlipped;
        target.colourFlipped = record(hand, source).colourFlipped;
        colourPicture(isLeftOrRightHand, f) = colourPicture(isLeftOrRightHand, source);
        // Without this, the pieces recorded next would be added behind the nail's old ones.
        target.clearLists();
        recordVisibleDesign(target, false);
    }
    // Every nail of the hand has a new design, this one's included: their steps no longer fit.
    clearHistories(hand);
}

// Works from the saved records of all five nails, not from the pieces on screen as ApplyToAll
// does.
void MainPlayarea::ApplyToBoth() {
    const int from = game::handIndex(isLeftOrRightHand);
    const int to = 1 - from;
    for (int f = 1; f <= 5; ++f) {
        // Both hands use the same picture. No mirrored one is drawn: the toggled colourFlipped
        // below makes the other hand show it reversed.
        const RefPtr<Texture> colour = colourPicture(isLeftOrRightHand, f);
        colourPicture(!isLeftOrRightHand, f) = colour;
        // Lists are replaced, not merged; the design picture stays the destination's own.
        const DesignRecord& source = record(from, f);
        DesignRecord& target = record(to, f);
        target.patternNumber = source.patternNumber;
        target.patternFlipped = !source.patternFlipped;
        target.colourFlipped = !source.colourFlipped;
        target.printNames = source.printNames;
        target.printPositions.clear();
        for (const Vec2& p : source.printPositions) target.printPositions.push_back(mirrored(p));
        target.printColours = source.printColours;
        target.printFlipped = toggled(source.printFlipped, source.printNames.size());
        target.clipartNames = source.clipartNames;
        target.clipartPositions.clear();
        for (const Vec2& p : source.clipartPositions) target.clipartPositions.push_back(mirrored(p));
        target.clipartRotations.clear();
        // A reflection reverses the sense of turning, so a clipart turned by 30 degrees is turned
        // by -30 on the other hand.
        for (float r : source.clipartRotations) target.clipartRotations.push_back(-r);
        target.clipartScales = source.clipartScales;
        target.clipartFlipped = toggled(source.clipartFlipped, source.clipartNames.size());
    }
}
