// The hands view's touches and back key: buttons, the skin colours, rings, opening a nail in the
// editor and putting the edited design back on the hand.
#include "FullView.h"
#include "GameState.h"
#include "HandsViewLayout.h"
#include "MainPlayarea.h"
#include "MainScreen.h"
#include "MenuPanel.h"
#include "engine/app/Director.h"
#include "engine/audio/SoundEngine.h"
#include "engine/store/SettingsStore.h"

using namespace engine;

namespace {

namespace layout = glimmora::layout;

// Opening and closing share one key, so closeEditor can cancel whichever of the two is still
// waiting for the next frame.
constexpr const char* kSwitchEditorKey = "editor in or out";

bool idle(const Node* node) {
    return node->getRunningActionCount() == 0;
}

// Of the nails whose box holds the point, the one whose middle lies nearest it; 0 when none does.
int nearestNail(Sprite* const* nails, const Vec2& point) {
    // Fingers count from 1, which leaves 0 free to mean that no nail was hit.
    int nearest = 0;
    float best = 0;
    for (int f = 1; f <= 5; ++f) {
        if (!game::boxContains(nails[f], point)) continue;
        const Size size = nails[f]->getContentSize();
        // The middle is carried into the parent's space, so rotation, scale and anchor all count.
        // The point must be in that space too, as touchPointIn is asked for here.
        const Vec2 middle = nails[f]->getNodeToParentTransform().apply(Vec2(size.width / 2, size.height / 2));
        const float distance = middle.distance(point);
        // Boxes of neighbouring nails can overlap. If nail 2 lies 30 away and nail 3 lies 18, nail
        // 3 wins; on a tie the lower number stays.
        if (nearest == 0 || distance < best) {
            nearest = f;
            best = distance;
        }
    }
    return nearest;
}

}  // namespace

bool FullView::isEditorOpen() const {
    // The place of the layer is the open flag: exactly 0 when open, the parked point when closed.
    // The exact comparison works because x is assigned and not computed. During the frame in which
    // an opening waits, this still says closed.
    return editorLayer && editorLayer->getPositionX() == 0.0f;
}

void FullView::closeEditor() {
    // A switch still waiting is cancelled first. Otherwise an opening under way would move the
    // editor back in after it had been closed.
    unschedule(kSwitchEditorKey);
    editorSwitching = false;
    // The question about copying this nail goes with it.
    if (dialogKind == 4 && isDialogShown()) setDialogShown(false);
    if (!editorLayer) return;
    editorLayer->leaving = false;
    editorLayer->setPosition(game::point(layout::kEditorClosed));
}

// The editor stays in place for the rest of this frame. Until the next one, editorSwitching keeps
// touches, the back key and dialog answers from acting on an editor that is already leaving.
void FullView::closeEditorNextFrame() {
    if (!editorLayer) return;
    editorLayer->leaving = true;
    editorSwitching = true;
    scheduleOnce([this](float) { closeEditor(); }, 0.0f, kSwitchEditorKey);
}

void FullView::showHandsViewButtons(bool leftHand) {
    applyButton->setTexture("Apply_To_Both_Button.png");
    // In the hands view the button shows the hand it leads to, so the left hand gets the right
    // hand's picture. showEditorButtons uses the two pictures the other way round.
    handSwitchButton->setTexture(leftHand ? "Right_Hand_Button.png" : "Left_Hand_Button.png");
}

void FullView::showEditorButtons(bool leftHand) {
    handSwitchButton->setTexture(leftHand ? "Left_Hand_Button.png" : "Right_Hand_Button.png");
    applyButton->setTexture("Apply_To_All_Button.png");
}

void FullView::setSkinPanelShown(bool shown) {
    skinColourPanel->setVisible(shown);
    for (int i = 1; i <= 7; ++i) skinSwatches[i]->setVisible(shown);
}

bool FullView::onTouchBegan(Touch* touch) {
    if (editorSwitching) return false;
    touchPoint = game::touchPointIn(this, touch);

    // A pulse still running on the button blocks it, so a quick double tap doesn't switch hands
    // twice. With the editor open the same button means "back to the hand".
    if (game::boxContains(handSwitchButton, touchPoint) && idle(handSwitchButton)) {
        game::runButtonPulse(handSwitchButton);
        if (!isEditorOpen()) {
            if (isLeftOrRightHand) {
                game::playEffect("3_swipe_right.mp3");
                Open_Right_Hand();
            } else {
                game::playEffect("4_swipe_left.mp3");
                Open_Left_Hand();
            }
        } else {
            game::playEffect("5_arrow.mp3");
            zoomOut();
        }
        return false;
    }

    if (game::boxContains(applyButton, touchPoint) && idle(applyButton)) {
        game::runButtonPulse(applyButton);
        game::playEffect("5_arrow.mp3");
        if (!isEditorOpen()) {
            Open_Alert_View(3, 4);
        } else {
            // The buttons take their hands view pictures while the question is up; answering no
            // calls showEditorButtons to undo this.
            showHandsViewButtons(isLeftOrRightHand);
            Open_Alert_View(4, 4);
        }
        return false;
    }

    if (takeAlbumTouch(touchPoint)) return false;

    if (handColourButton->isVisible()) {
        if (game::boxContains(handColourButton, touchPoint) && idle(handColourButton)) {
            game::playEffect("10_tool_select.mp3");
            game::runButtonPulse(handColourButton);
            // The button's opacity is the panel's open flag.
            if (handColourButton->getOpacity() == 255) {
                handColourButton->setOpacity(254);
                setSkinPanelShown(true);
                // The settings' buttons would lie over the swatches.
                if (isSettingsOpen) foldSettings();
            } else if (handColourButton->getOpacity() == 254) {
                handColourButton->setOpacity(255);
                setSkinPanelShown(false);
            }
            return false;
        }
        for (int i = 1; i <= 7; ++i) {
            if (!game::boxContains(skinSwatches[i], touchPoint) || !skinSwatches[i]->isVisible()) continue;
            game::playEffect("10_tool_select.mp3");
            game::runButtonPulse(skinSwatches[i]);
            // The skin is one choice for both hands, so both sprites change though one hand is
            // being viewed.
            Skin_No = i;
            const std::string hand = game::numbered("MainHand_%d.png", Skin_No);
            leftHandSprite->setTexture(hand);
            rightHandSprite->setTexture(hand);
            return false;
        }
    }

    if (isEditorOpen()) return false;

    // Rings go on only while their strip is showing. The visibility test then skips ring sprites
    // that are hidden.
    if (ringStrip && ringStrip->isVisible()) {
        for (int f = 1; f <= 5; ++f) {
            for (Sprite* ring : {leftRingSprites[f], rightRingSprites[f]}) {
                if (!game::boxContains(ring, touchPoint) || !ring->isVisible()) continue;
                placeRing(ring);
                return true;
            }
        }
    }
    return true;
}

void FullView::placeRing(Sprite* ring) {
    Close_Ring_Hint();
    // The hints are also moved away, on top of being closed.
    for (int i = 1; i <= 5; ++i) ringHints[i]->setPositionY(static_cast<float>(layout::kRingHintsAwayY));
    // The tag records the ring being worn, so placing the same ring again makes no sound.
    if (ring->getTag() != selectedRingNumber) {
        ring->setTag(selectedRingNumber);
        game::playEffect("2_1_menu_toggle_click_close.mp3");
    }
    ring->setTexture(game::numbered("Main_Ring_%d.png", selectedRingNumber));
}

void FullView::onTouchMoved(Touch* touch) {
    touchPoint = game::touchPointIn(this, touch);
}

// The nail scan: one tap opens one nail at most, the nearest of those under the finger.
void FullView::onTouchEnded(Touch* touch) {
    touchPoint = game::touchPointIn(this, touch);
    // The second test covers the frame between choosing a nail and the editor's arrival, when
    // isEditorOpen is still false and another finger could open a second nail.
    if (isEditorOpen() || editorSwitching) return;
    const bool left = isLeftOrRightHand;
    const HandMembers hand = handMembers(left);
    const int f = nearestNail(hand.nails, touchPoint);
    if (f == 0) return;
    if (!left) Close_Nail_Hint();
    if (handColourButton->getOpacity() == 254) {
        handColourButton->setOpacity(255);
        setSkinPanelShown(false);
    }
    game::playEffect("2_1_menu_toggle_click_close.mp3");
    if (hand.readyMade->isVisible()) {
        // The finger travels as the dialog's value, and giveUpReadyMade opens that nail once yes
        // is tapped.
        Open_Alert_View(2, f);
        return;
    }
    openNailInEditor(left, f);
    auto* store = SettingsStore::getInstance();
    // The flag starts false for this visit. zoomOut looks at it on the way back and leaves the
    // nail's picture alone if it is still false.
    store->setBool(game::nailEditedKey(game::handIndex(left), f), false);
    store->flush();
}

// Nothing of the hands view blinks or answers over the open nail: the hints go, and the skin button
// with them (its swatches answer only while it shows).
void FullView::openNailInEditor(bool leftHand, int finger) {
    Close_Nail_Hint();
    Close_Ring_Hint();
    handColourButton->setVisible(false);
    showAlbumButtons(false);
    // zoomOut has no finger passed to it and reads it from here, together with the hand.
    LastFinger = finger;
    isLeftOrRightHand = leftHand;
    openEditor();
    showEditorButtons(leftHand);
}

void FullView::openEditor() {
    if (!editorLayer) return;
    // Built while still parked, so that it takes no touch before it shows.
    editorLayer->resetAll();
    editorLayer->change_Nail();
    editorSwitching = true;
    // The move waits for the next frame, and editorSwitching turns touches away until the editor
    // has reached its place.
    scheduleOnce(
        [this](float) {
            editorSwitching = false;
            editorLayer->setPosition(0, 0);
        },
        0.0f, kSwitchEditorKey);
}

// Puts the captured design on nail f of the hand, in place of the sprite there, and the gems on its
// shine. Both pictures are upside down, as captures are.
void FullView::paintNail(bool leftHand, int f, const RefPtr<Texture>& design, const RefPtr<Texture>& gems) {
    const HandMembers hand = handMembers(leftHand);
    Sprite** nails = hand.nails;
    Sprite* shine = hand.shines[f];
    // A missing capture becomes an empty sprite, so the nail still keeps its place in the hand's
    // array and later replacements have something to copy from.
    auto nail = design ? Sprite::fromTexture(design) : Sprite::create();
    nail->setFlippedY(true);
    nails[f] = replaceNail(nails[f], nail);

    // The shine itself stays. Tag 1 marks its gems, and the previous ones are removed first so
    // that repeated edits don't pile them up.
    if (Node* previous = shine->getChildByTag(1)) shine->removeChild(previous, true);
    auto gemSprite = gems ? Sprite::fromTexture(gems) : Sprite::create();
    gemSprite->setPosition(shine->getContentSize().width / 2, static_cast<float>(layout::kGemsOnShineY));
    gemSprite->setTag(1);
    gemSprite->setFlippedY(true);
    shine->addChild(gemSprite);
}

void FullView::zoomOut() {
    const bool left = isLeftOrRightHand;
    const int f = LastFinger;
    handColourButton->setVisible(true);
    showAlbumButtons(true);
    showHandsViewButtons(left);
    auto* store = SettingsStore::getInstance();
    const int hand = game::handIndex(left);
    // This runs before the two ways out split, so it happens whether or not the nail was edited.
    editorLayer->keepForHistory();
    // A finger outside 1 to 5, or a nail not marked as edited, closes the editor at once and
    // leaves the hand as it was. An edited nail goes on to be captured, painted and flagged.
    if (f < 1 || f > 5 || !store->getBool(game::nailEditedKey(hand, f), false)) {
        closeEditor();
        return;
    }
    // Both captures come from the editor layer, so they are taken before anything closes it.
    const RefPtr<Texture> design = editorLayer->Take_Photo_Nail();
    const RefPtr<Texture> gems = editorLayer->Take_Photo_Diamond();
    paintNail(left, f, design, gems);
    store->setBool(game::nailCreateKey(hand, f), true);
    store->flush();
    editorLayer->Take_Photo_Color();
    closeEditorNextFrame();
}

void FullView::onKeyReleased(int keyCode) {
    // The key is ignored during a switch, or a second press could run zoomOut again on an editor
    // that is already closing.
    if (keyCode != kKeyBack || editorSwitching) return;
    // With the editor open, back returns to the hand and keeps the design just as the on-screen
    // button does. From the hand it leaves for the main screen.
    if (isEditorOpen()) {
        game::playEffect("tap.mp3");
        zoomOut();
        return;
    }
    SoundEngine::getInstance()->stopAllEffects();
    Director::getInstance()->replaceScene(MainScreen::createScene());
}
