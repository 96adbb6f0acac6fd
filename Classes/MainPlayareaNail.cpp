// Loading a nail from its design record, resetting the editor, forgetting a hand's designs.
#include "EditorLayout.h"
#include "GameState.h"
#include "HandsViewLayout.h"
#include "MainPlayarea.h"
#include "MenuPanel.h"
#include "NodeMask.h"
#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/store/SettingsStore.h"

using namespace engine;

namespace {

// The game-wide pointer holds one reference to the shown mask node, so it lives until the next nail
// replaces it.
void holdMask(NodeMask* node) {
    // The new node is retained before the old one is released: if both are the same node, it would
    // otherwise lose its last reference. Null is allowed and just lets the old mask go.
    if (node) node->retain();
    if (mask) mask->release();
    mask = node;
}

}  // namespace

void MainPlayarea::removeWorkingNodes() {
    // Fetched from the mask up front, because it is a child of the editor in its own right and
    // removing the mask alone would leave it behind.
    Node* underlay = mask ? mask->getUnderlay() : nullptr;
    for (Node* node : std::initializer_list<Node*>{backgroundSprite, nailSprite, nailStencil, mask, underlay,
                                                   shineSprite, fingerSprite, patternSprite}) {
        // The mask is game-wide and may belong to another parent, so only the editor's own
        // children are removed. The mask itself stays alive through the reference in holdMask.
        if (node && node->getParent() == this) removeChild(node, true);
    }
    // The removed nodes may be gone by now, and other methods test these pointers for null.
    backgroundSprite = nailSprite = nailStencil = shineSprite = fingerSprite = patternSprite = nullptr;
}

// Works on the nail that LastFinger and isLeftOrRightHand name, so both are set before the call.
// Prints and cliparts of an earlier nail are not removed here but in resetAll.
void MainPlayarea::change_Nail() {
    namespace layout = glimmora::layout;
    const int hand = game::handIndex(isLeftOrRightHand);
    const int finger = LastFinger;
    const int nailShape = game::handVariables(isLeftOrRightHand).nailShape;
    const Size win = Director::getInstance()->getDesignSize();
    const Vec2 nailBase = game::point(layout::kEditorNailBase);
    const Vec2 anchor(0.5f, 0.0f);
    auto* store = SettingsStore::getInstance();

    removeWorkingNodes();
    if (paintCanvas) paintCanvas->clear(0, 0, 0, 0);
    prepareCaptures();

    auto bg = Sprite::create(game::numbered("Game_Bg_%d.png", Background_No));
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg);
    backgroundSprite = bg;

    // A captured colour picture is upside down, as render textures are.
    const bool created =
        finger >= 1 && finger <= 5 && store->getBool(game::nailCreateKey(hand, finger), false);
    RefPtr<Sprite> nail;
    if (created && colourPicture(isLeftOrRightHand, finger)) {
        nail = Sprite::fromTexture(colourPicture(isLeftOrRightHand, finger));
        nail->setFlippedY(true);
        // Lets a picture shared by both hands, as ApplyToBoth leaves it, appear mirrored on one of
        // them.
        nail->setFlippedX(record(hand, finger).colourFlipped);
    } else {
        nail = Sprite::create(game::numbered("BigNail_%d.png", nailShape));
    }
    nail->setPosition(nailBase);
    nail->setAnchorPoint(anchor);
    // The order from back to front is underlay -1, background, stencil 1, nail 2, pattern and
    // prints 3, mask 4, then finger, shine and cliparts at 5. Prints thus lie under the mask, and
    // cliparts above it.
    addChild(nail, 2);
    nailSprite = nail;

    // The stencil has the plain nail shape even when a captured picture is shown. The mask is cut
    // from it, and nailPixels takes the canvas area from its box.
    auto stencil = Sprite::create(game::numbered("BigNail_%d.png", nailShape));
    stencil->setPosition(nailBase);
    stencil->setAnchorPoint(anchor);
    addChild(stencil, 1);
    nailStencil = stencil;

    const Vec2 tallBackground(win.width / 2,
                              win.height / 2 + static_cast<float>(layout::kTallBackgroundLift));
    if (isIphone5) backgroundSprite->setPosition(tallBackground);

    auto maskNode = NodeMask::createMaskForObject(backgroundSprite, nailStencil);
    holdMask(maskNode);
    addChild(maskNode, 4);
    maskNode->setPosition(0, 0);
    maskNode->mask();
    // Under the background: the mask then blends only round the nail, not over the whole window.
    if (Node* underlay = maskNode->getUnderlay()) addChild(underlay, -1);

    // The mask stays as drawn, over the nail and the lifted background: stretched or moved, its hole
    // would miss the nail.
    if (isIphone5) backgroundSprite->setPosition(tallBackground);

    auto finger_ = Sprite::create(game::numbered("MainFinger_%d.png", Skin_No));
    finger_->setPosition(game::point(layout::kEditorFinger));
    addChild(finger_, 5);
    fingerSprite = finger_;

    auto shine = Sprite::create(game::numbered("Nail_Shining_%d.png", nailShape));
    ENGINE_LOGD(game::kLogTag, isLeftOrRightHand ? "Left %d" : "Right %d", nailShape);
    shine->setPosition(nailBase);
    shine->setAnchorPoint(anchor);
    addChild(shine, 5);
    shineSprite = shine;

    const bool validNail = finger >= 1 && finger <= 5;
    // Stands in when no nail from 1 to 5 is open. It lives to the end of the method, so the
    // reference below stays valid.
    const DesignRecord empty;
    const DesignRecord& saved = validNail ? record(hand, finger) : empty;
    auto pattern = Sprite::create(game::numbered("Main_Pattern_%d.png", validNail ? saved.patternNumber : 1));
    pattern->setPosition(nailBase);
    pattern->setAnchorPoint(anchor);
    pattern->setFlippedX(saved.patternFlipped);
    pattern->setVisible(true);
    addChild(pattern, 3);
    patternSprite = pattern;

    // A nail with steps gets back what the editor held for them.
    paintInProgress = PaintInProgress{};
    // Needs the nail sprite and stencil set above. Either the history or the record supplies the
    // pieces: using both would put each piece there twice.
    if (!resumeFromHistory()) {
        addSavedPrints(saved);
        addSavedCliparts(saved);
    }
    updateHistoryButtons();
    toolMode = kClipartMode;
}

// Entry k of each list describes print k. Positions and colours must be as long as the names,
// while a missing flip flag means not flipped.
void MainPlayarea::addSavedPrints(const DesignRecord& saved) {
    auto* store = SettingsStore::getInstance();
    for (size_t k = 0; k < saved.printNames.size(); ++k) {
        ENGINE_LOGD(game::kLogTag, "Name %s", saved.printNames[k].c_str());
        auto print = Sprite::create(saved.printNames[k]);
        print->setPosition(saved.printPositions[k]);
        print->setColor(saved.printColours[k]);
        print->setFlippedX(k < saved.printFlipped.size() && saved.printFlipped[k]);
        print->setTag(nextPrintTag);
        // recordVisibleDesign and keepForHistory later find the picture's name here by the tag, so
        // each piece on the nail needs its entry.
        store->setString(game::stampKey(nextPrintTag), saved.printNames[k]);
        store->flush();
        addChild(print, 3);
        ++nextPrintTag;
    }
}

void MainPlayarea::addSavedCliparts(const DesignRecord& saved) {
    auto* store = SettingsStore::getInstance();
    for (size_t k = 0; k < saved.clipartNames.size(); ++k) {
        ENGINE_LOGD(game::kLogTag, "Name %s", saved.clipartNames[k].c_str());
        auto clipart = Sprite::create(saved.clipartNames[k]);
        clipart->setPosition(saved.clipartPositions[k]);
        clipart->setTag(nextClipartTag);
        store->setString(game::clipartKey(nextClipartTag), saved.clipartNames[k]);
        store->flush();
        // Beyond what a print has, a clipart carries a turn and one scale for both directions.
        clipart->setRotation(saved.clipartRotations[k]);
        clipart->setScale(saved.clipartScales[k]);
        clipart->setFlippedX(k < saved.clipartFlipped.size() && saved.clipartFlipped[k]);
        addChild(clipart, 5);
        ++nextClipartTag;
    }
}

std::vector<Menu*> MainPlayarea::categoryMenus() const {
    return {polishPanel1, polishPanel2, polishPanel3,  printShapeMenu,
            patternPanel, diamondPanel, diamond2Panel, polymerPanel};
}

void MainPlayarea::hideMenu(Menu* menu) {
    menu->setEnabled(false);
    // Stopped before hiding, so that a running action can't move the menu or show it again
    // afterwards.
    menu->stopAllActions();
    menu->setVisible(false);
}

void MainPlayarea::releaseMask() {
    // A mask that another parent shows is left alone.
    if (mask && mask->getParent() == this) holdMask(nullptr);
}

// Removes the pieces without recording anything, so keepForHistory or recordVisibleDesign must run
// earlier if they are to be kept: both read the nodes.
void MainPlayarea::resetAll() {
    namespace layout = glimmora::layout;
    const float parkedX = static_cast<float>(layout::kParkedLeftX);
    moveBrushColumn(Vec2(parkedX, static_cast<float>(layout::kBrushPanel.y)), 0);
    toolMode = kNoTool;

    std::vector<Menu*> panels = categoryMenus();
    for (Menu* panel : panels) panel->setEnabled(false);
    // An older slide still running would compete with the move started next.
    for (Menu* panel : panels) panel->stopAllActions();
    // The panel is hidden only once it has arrived, as the actions of a sequence run one after the
    // other.
    for (Menu* panel : panels)
        panel->runAction(
            Sequence::create({MoveTo::create(0.01, game::point(layout::kStrip)), Hide::create()}));

    subPanel->runAction(MoveTo::create(0.01, game::point(layout::kSubPanelDown)));
    if (printColourPanel->isVisible()) hideMenu(printColourPanel);
    for (int i = 1; i <= 8; ++i) mainButtons[i]->setNormalImage(game::numbered("MainButton_%d.png", i));

    moveClipartColumn(Vec2(parkedX, static_cast<float>(layout::kClipartPanel.y)), 0.01, false);

    // Tags without a node are passed over. The loops run up to the counters, so these are set back
    // only after the removal.
    for (int tag = kFirstPrintTag; tag < nextPrintTag; ++tag) {
        if (Node* print = getChildByTag(tag)) removeChild(print, true);
    }
    for (int tag = kFirstClipartTag; tag < nextClipartTag; ++tag) {
        if (Node* clipart = getChildByTag(tag)) removeChild(clipart, true);
    }
    nextPrintTag = kFirstPrintTag;
    nextClipartTag = kFirstClipartTag;
    // The cliparts are gone: no touch drags one or holds a button on one any more.
    for (auto& [id, state] : touches) state.draggedClipartTag = 0;
    stopClipartOperation();
    openCategory = 0;
}

void MainPlayarea::removeDataOf(int hand) {
    auto* store = SettingsStore::getInstance();
    // The shown hand's row; callers only call this for the hand on screen.
    const int shown = game::handIndex(isLeftOrRightHand);
    for (int f = 1; f <= 5; ++f) {
        record(shown, f).clearLists();
        store->setBool(game::nailCreateKey(hand, f), false);
        store->flush();
    }
    for (int f = 1; f <= 5; ++f) {
        // Pattern 1 is also what change_Nail shows when no nail is open.
        record(hand, f).patternNumber = 1;
        record(hand, f).patternFlipped = false;
    }
    // With steps left, resumeFromHistory would bring the old pieces and paint back when the nail
    // is next opened.
    clearHistories(hand);
}

void MainPlayarea::RemoveDataLeftHand() {
    removeDataOf(1);
}

void MainPlayarea::RemoveDataRightHand() {
    removeDataOf(0);
}
