/*
 * Builds the hands view: a layer holding both hands with their nails, shines, rings and overlays,
 * the buttons and hints around them, and the nail editor parked as a child. init() makes all of it
 * once; switching hands afterwards only shows, hides and moves what is there. handMembers()
 * presents either hand in one form, so that building and switching share their code. Arrays by
 * finger, hint or swatch are filled from 1, while the layout tables count from 0.
 */
#include "FullView.h"

#include "GameState.h"
#include "MainPlayarea.h"
#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/app/MessageBox.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

namespace layout = glimmora::layout;

// One second in and one second out, without end. Each call makes a new action, so each hint has
// its own.
RefPtr<RepeatForever> blinkForever() {
    return RepeatForever::create(Sequence::create({FadeIn::create(1.0), FadeOut::create(1.0)}));
}

}  // namespace

RefPtr<Scene> FullView::createScene() {
    return game::sceneWith<FullView>();
}

RefPtr<FullView> FullView::create() {
    RefPtr<FullView> layer(new FullView());
    // On failure the RefPtr lets go of the half-built layer as it leaves scope, and the caller
    // gets null.
    if (!layer->init()) return nullptr;
    return layer;
}

bool FullView::init() {
    if (!Layer::init()) return false;
    ENGINE_LOGD(game::kLogTag, "Full A1");
    buildEditor();
    ENGINE_LOGD(game::kLogTag, "Full A2");

    const Size win = Director::getInstance()->getDesignSize();
    // Background, hands, nails, rings and tattoos all go in at z 0, so the order of adding is what
    // stacks them: the background has to come before the hands, and each hand before its nails.
    auto bg = Sprite::create(game::numbered("Game_Bg_%d.png", Background_No));
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg, 0);
    if (isIphone5) bg->setPosition(win.width / 2, win.height / 2 + layout::kTallBackgroundLift);
    backgroundSprite = bg;

    buildHand(true);
    ENGINE_LOGD(game::kLogTag, "Full A2");
    buildHand(false);
    // The view opens on the left hand. Only the parts buildHand() made are hidden here;
    // buildDecorations() and buildRings() hide their own right-hand parts.
    rightHandSprite->setVisible(false);
    for (int f = 1; f <= 5; ++f) {
        rightNailSprites[f]->setVisible(false);
        rightShineSprites[f]->setVisible(false);
    }

    buildDecorations();
    buildRings();
    buildSideButtons();
    buildAlbumButtons();
    buildHints();

    isSettingsOpen = false;
    buildSettingsMenu();
    Create_Panel_View();
    Create_Alert_View();

    // The greeting comes a second after the build, and the nail hints, transparent until then,
    // start to blink with it.
    scheduleOnce([this](float) { Open_MessageBox(); }, 1.0f, "Open_MessageBox");

    if (isIphone5) {
        // Scaling about the bottom edge's middle squeezes the whole view towards the bottom.
        setAnchorPoint(Vec2(0.5f, 0.0f));
        setScaleY(static_cast<float>(layout::kTallSqueeze));
    }

    // The touch listener is kept because setTouchOn() and setTouchOff() switch it later.
    touchListener = game::listenToTouches(this);
    game::listenToKeys(this);
    return true;
}

void FullView::buildEditor() {
    auto editor = MainPlayarea::create();
    // Without an editor the view is still built, and editorLayer is not set here.
    if (!editor) return;
    // Z 100 puts the editor over the hands and their ornaments, at 0 to 5, but under the side
    // buttons and hints at 150.
    addChild(editor, 100);
    editor->setPosition(game::point(layout::kEditorParked));
    editorLayer = editor;
}

// The fields are filled by place, so both lists must keep the same order. The hand is passed so
// that it can be written through: when buildHand() assigns members.hand, it sets leftHandSprite or
// rightHandSprite itself. The arrays are shared in the same way.
FullView::HandMembers FullView::handMembers(bool left) {
    if (left) {
        return {leftHandSprite,      leftNailSprites,    leftShineSprites, leftRingSprites,
                leftReadyMadeSprite, leftBraceletSprite, leftTattooSprite};
    }
    return {rightHandSprite,      rightNailSprites,    rightShineSprites, rightRingSprites,
            rightReadyMadeSprite, rightBraceletSprite, rightTattooSprite};
}

// The hand, then its nails and the shines over them. The right hand is the left one mirrored; its
// nails keep their own pictures unflipped.
void FullView::buildHand(bool left) {
    const int nailShape = game::handVariables(left).nailShape;
    const layout::HandPlacement placement = layout::handPlacement(left);
    const HandMembers members = handMembers(left);
    Sprite** nails = members.nails;
    Sprite** shines = members.shines;

    auto hand = Sprite::create(game::numbered("MainHand_%d.png", Skin_No));
    hand->setPosition(game::point(placement.hand));
    if (!left) hand->setFlippedX(true);
    addChild(hand, 0);
    members.hand = hand;

    for (int f = 1; f <= 5; ++f) {
        const layout::FingerPlacement& row = placement.fingers[static_cast<size_t>(f - 1)];
        auto nail = Sprite::create(game::numbered("BigNail_%d.png", nailShape));
        // Anchored at the middle of its bottom edge, the nail scales and turns about its base,
        // which is the point the layout gives.
        nail->setAnchorPoint(Vec2(0.5f, 0.0f));
        addChild(nail, 0);
        nail->setScale(static_cast<float>(row.nailScale));
        nail->setRotation(static_cast<float>(row.nailRotation));
        nail->setPosition(game::point(row.nail));
        nails[f] = nail;
    }
    // The shines copy place, scale and rotation from the nails, so the nails have to be made
    // first. At z 3 they lie over the nails and under the ready-made overlays at 5.
    for (int f = 1; f <= 5; ++f) {
        auto shine = Sprite::create(game::numbered("Nail_Shining_%d.png", nailShape));
        shine->setPosition(nails[f]->getPosition());
        shine->setScale(nails[f]->getScale());
        shine->setAnchorPoint(Vec2(0.5f, 0.0f));
        shine->setRotation(nails[f]->getRotation());
        addChild(shine, 3);
        shines[f] = shine;
    }
}

// Ready-made overlays, bracelets and tattoos; the right hand's start transparent.
void FullView::buildDecorations() {
    const auto make = [this](const char* picture, const layout::Vec2& at, int z, bool right) {
        auto sprite = Sprite::create(picture);
        sprite->setPosition(game::point(at));
        addChild(sprite, z);
        if (right) {
            sprite->setFlippedX(true);
            sprite->setOpacity(0);
        }
        // The plain pointer outlives the local reference because the layer holds the sprite as its
        // child.
        return sprite.get();
    };
    leftReadyMadeSprite = make("Ready_Match_2.png", layout::kLeftReadyMade, 5, false);
    // An overlay has two separate switches: visibility says whether its hand wears a ready-made
    // design, opacity whether that hand is the one shown. showHand() relies on this, so neither
    // should stand in for the other.
    leftReadyMadeSprite->setVisible(false);
    rightReadyMadeSprite = make("Ready_Match_2.png", layout::kRightReadyMade, 5, true);
    rightReadyMadeSprite->setVisible(false);
    leftBraceletSprite = make("Main_bracelet_1.png", layout::kLeftBracelet, 5, false);
    rightBraceletSprite = make("Main_bracelet_1.png", layout::kRightBracelet, 5, true);
    leftTattooSprite = make("Main_Tatoos_1.png", layout::kLeftTattoo, 0, false);
    rightTattooSprite = make("Main_Tatoos_1.png", layout::kRightTattoo, 0, true);
}

void FullView::buildRings() {
    for (int f = 1; f <= 5; ++f) {
        const layout::FingerPlacement& row = layout::kLeftFingers[static_cast<size_t>(f - 1)];
        auto ring = Sprite::create("Main_Ring_1.png");
        ring->setTag(1);
        addChild(ring, 0);
        ring->setScale(static_cast<float>(row.ringScale));
        ring->setPosition(game::point(row.ring));
        ring->setRotation(static_cast<float>(row.ringRotation));
        leftRingSprites[f] = ring;
    }
    selectedRingNumber = 1;
    for (int f = 1; f <= 5; ++f) {
        const layout::FingerPlacement& row = layout::kRightFingers[static_cast<size_t>(f - 1)];
        auto ring = Sprite::create("Main_Ring_1.png");
        addChild(ring, 0);
        ring->setTag(1);
        ring->setFlippedX(true);
        // The right hand's rings are hidden by visibility, not by opacity as its bracelet is, to
        // match the way showHand() switches them.
        ring->setVisible(false);
        ring->setScale(static_cast<float>(row.ringScale));
        ring->setPosition(game::point(row.ring));
        ring->setRotation(static_cast<float>(row.ringRotation));
        rightRingSprites[f] = ring;
    }
}

void FullView::buildSideButtons() {
    const auto make = [this](const std::string& picture, const layout::Vec2& at, int z) {
        return game::addSprite(this, picture, game::point(at), z);
    };
    handSwitchButton = make("Right_Hand_Button.png", layout::kHandSwitchButton, 150);
    applyButton = make("Apply_To_Both_Button.png", layout::kApplyButton, 150);
    handColourButton = make("Hand_Color_Button.png", layout::kHandColourButton, 150);
    handColourButton->setOpacity(255);

    skinColourPanel = make("Paint_Panel_1.png", layout::kSkinPanel, 150);
    skinColourPanel->setVisible(false);
    // The swatches are siblings of the panel, not its children, so hiding or showing the panel
    // leaves them as they are; each needs its own call. Their z of 200 keeps them over the panel
    // at 150.
    for (int i = 1; i <= layout::kSkinSwatches; ++i) {
        skinSwatches[i] = make(game::numbered("Skin_Color_Button_%d.png", i), layout::skinSwatch(i), 200);
        skinSwatches[i]->setVisible(false);
    }
}

void FullView::buildHints() {
    // Nails and rings get a set each from the same five pictures. They start at opacity 0, so
    // nothing shows before a blink begins.
    for (Sprite** hints : {nailHints, ringHints}) {
        for (int i = 1; i <= 5; ++i) {
            auto hint = Sprite::create(game::numbered("Nail_Hint_%d.png", i));
            addChild(hint, 150);
            hint->setOpacity(0);
            hints[i] = hint;
        }
    }
    placeHints(true);
}

// Both hands share the same hint sprites, so they have to be moved whenever the shown hand
// changes. The sprites must already exist: buildHints() calls this last.
void FullView::placeHints(bool left) {
    const layout::HandPlacement placement = layout::handPlacement(left);
    for (int i = 1; i <= 5; ++i) {
        nailHints[i]->setPosition(game::point(placement.nailHints[static_cast<size_t>(i - 1)]));
        ringHints[i]->setPosition(game::point(placement.ringHints[static_cast<size_t>(i - 1)]));
    }
}

// ---- welcome and hints

void FullView::Open_MessageBox() {
    // The short greeting is the title, the instruction the text under it.
    engine::showMessageBox(
        "Tap a nail to zoom in ,then you can design each one in your own way,or unify all "
        "of them with \"Apply To All\"!",
        "Welcome To Glimmora");
    Open_Nail_Hint();
}

void FullView::Open_Nail_Hint() {
    for (int i = 1; i <= 5; ++i) nailHints[i]->runAction(blinkForever());
}

void FullView::Close_Nail_Hint() {
    // Hidden by visibility because the endless fades go on setting the opacity and would soon undo
    // a value set here.
    for (int i = 1; i <= 5; ++i) nailHints[i]->setVisible(false);
}

void FullView::Open_Ring_Hint() {
    for (int i = 1; i <= 5; ++i) {
        ringHints[i]->setVisible(true);
        ringHints[i]->runAction(blinkForever());
    }
}

void FullView::Close_Ring_Hint() {
    for (int i = 1; i <= 5; ++i) {
        // The blink is stopped first, or its next step would write over the opacity set below.
        ringHints[i]->stopAllActions();
        ringHints[i]->setOpacity(255);
        ringHints[i]->setVisible(false);
    }
}

// ---- shown hand

void FullView::Open_Left_Hand() {
    placeHints(true);
    isLeftOrRightHand = true;
    // The button pictures the hand it leads to, not the one on screen: the right while the left is
    // shown. The flag is true for the left hand.
    handSwitchButton->setTexture("Right_Hand_Button.png");
    showHand(true);
}

void FullView::Open_Right_Hand() {
    placeHints(false);
    isLeftOrRightHand = false;
    handSwitchButton->setTexture("Left_Hand_Button.png");
    showHand(false);
}

// Overlays, bracelets and tattoos switch by opacity; hands, nails, shines and rings by visibility.
// A hand with a ready-made design keeps its nails hidden under the overlay.
void FullView::showHand(bool left) {
    const HandMembers shown = handMembers(left);
    const HandMembers hidden = handMembers(!left);
    for (Sprite* s : {shown.readyMade, shown.bracelet, shown.tattoo}) s->setOpacity(255);
    for (Sprite* s : {hidden.readyMade, hidden.bracelet, hidden.tattoo}) s->setOpacity(0);
    // Read from visibility, since the opacity was set to 255 just above whether or not the hand
    // wears a design.
    const bool covered = shown.readyMade->isVisible();

    hidden.hand->setVisible(false);
    for (int f = 1; f <= 5; ++f) {
        hidden.nails[f]->setVisible(false);
        hidden.shines[f]->setVisible(false);
        hidden.rings[f]->setVisible(false);
    }
    shown.hand->setVisible(true);
    for (int f = 1; f <= 5; ++f) {
        // A covered hand's nails are left alone, not hidden. They stay hidden on a return to that
        // hand because they were hidden when it was switched away; code that turns an overlay on
        // while its hand is shown has to hide the nails itself.
        if (!covered) {
            shown.nails[f]->setVisible(true);
            shown.shines[f]->setVisible(true);
        }
        shown.rings[f]->setVisible(true);
    }
}

void FullView::setTouchOn() {
    // Valid only once init() has set the listener, which it does near its end.
    touchListener->setEnabled(true);
}

void FullView::setTouchOff() {
    // This stops touches on this layer's own listener only; the keys are listened to separately.
    touchListener->setEnabled(false);
}
