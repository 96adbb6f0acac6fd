// Copying designs: the nail on the editor to all five nails of its hand, one hand to the other.
#include "GameState.h"
#include "MainPlayarea.h"
#include "engine/base/Log.h"
#include "engine/store/SettingsStore.h"

using namespace engine;

void MainPlayarea::recordVisibleDesign(DesignRecord& into, bool logNames) const {
    auto* store = SettingsStore::getInstance();
    for (int tag = kFirstPrintTag; tag < nextPrintTag; ++tag) {
        Node* print = getChildByTag(tag);
        if (!print || !print->isVisible()) continue;
        const std::string name = store->getString(game::stampKey(tag), "");
        if (logNames) ENGINE_LOGD(game::kLogTag, "%s", name.c_str());
        into.printNames.push_back(name);
        into.printPositions.push_back(print->getPosition());
        into.printColours.push_back(print->getColor());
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
    }
}

void MainPlayarea::ApplyToAll() {
    const int hand = game::handIndex(isLeftOrRightHand);
    const int source = LastFinger;
    if (source < 1 || source > 5) return;
    for (int f = 1; f <= 5; ++f) {
        DesignRecord& target = record(hand, f);
        target.patternNumber = record(hand, source).patternNumber;
        colourPicture(isLeftOrRightHand, f) = colourPicture(isLeftOrRightHand, source);
        target.clearLists();
        recordVisibleDesign(target, false);
    }
}

void MainPlayarea::ApplyToBoth() {
    const int from = game::handIndex(isLeftOrRightHand);
    const int to = 1 - from;
    for (int f = 1; f <= 5; ++f) {
        const RefPtr<Texture> colour = colourPicture(isLeftOrRightHand, f);
        colourPicture(!isLeftOrRightHand, f) = colour;
        // Lists are replaced, not merged; the design picture stays the destination's own.
        const DesignRecord& source = record(from, f);
        DesignRecord& target = record(to, f);
        target.patternNumber = source.patternNumber;
        target.printNames = source.printNames;
        target.printPositions = source.printPositions;
        target.printColours = source.printColours;
        target.clipartNames = source.clipartNames;
        target.clipartPositions = source.clipartPositions;
        target.clipartRotations = source.clipartRotations;
        target.clipartScales = source.clipartScales;
    }
}
