// The confirmation dialog of the four choices that overwrite designs, and what yes does for each.
#include "EditorLayout.h"
#include "FullView.h"
#include "GameState.h"
#include "MainPlayarea.h"
#include "engine/base/Random.h"
#include "engine/store/SettingsStore.h"
#include "mHelper.h"

using namespace engine;

namespace {

namespace layout = glimmora::layout;

// The background and the popup are built with tag 0, so a tap on either reaches the same handler
// as the answers but matches neither of these two tags.
constexpr int kYesTag = 121212;
constexpr int kNoTag = 121213;

// A kind outside 1 to 4 gives null, and Open_Alert_View then leaves the label's former text alone.
// The kinds here must stay in step with the switch in Alert_View_Touch_Method, which picks the
// action that yes performs.
const char* messageOf(int kind) {
    switch (kind) {
        case 1:
            return "Are you sure you want to \n choose another kind of nail? \n All change will be lost.";
        case 2:
            return "If you want to design your own nails, \n these nail stickers will be lost.";
        case 3:
            return "Are you sure to apply these \n designs to both hands ?";
        case 4:
            return "Are you sure to apply these \n designs to all nails ?";
        default:
            return nullptr;
    }
}

}  // namespace

// The label is no menu, so setDialogShown has to handle it apart from this list.
std::vector<Menu*> FullView::dialogMenus() const {
    return {dialogBackgroundMenu, dialogPopupMenu, dialogYesMenu, dialogNoMenu};
}

void FullView::Create_Alert_View() {
    // The item and the menu are references to the view's own pointers, so one call fills both
    // members. The four buttons share a handler, which tells them apart by tag.
    const auto make = [this](const char* picture, Vec2 at, int tag, ImageMenuItem*& item, Menu*& menu) {
        menu = game::addDialogItem(
            this, picture, at, tag, [this](MenuItem* s) { Alert_View_Touch_Method(s); }, &item);
    };
    make("Alert_Bg.png", game::point(layout::kDialogBackground), 0, dialogBackgroundItem,
         dialogBackgroundMenu);
    make("Alert_Popup.png", game::point(layout::kDialogPopup), 0, dialogPopupItem, dialogPopupMenu);
    make("Alert_Yes.png", game::point(layout::kDialogYes), kYesTag, dialogYesItem, dialogYesMenu);
    make("Alert_No.png", game::point(layout::kDialogNo), kNoTag, dialogNoItem, dialogNoMenu);

    // The first message is a placeholder until Open_Alert_View sets the one for its kind.
    auto label =
        Label::create(messageOf(1), "font64.ttf", 40, Size(), HorizontalAlign::Left, VerticalAlign::Top);
    label->setColor(Rgb{0, 0, 0});
    label->setPosition(game::point(layout::kDialogLabel));
    addChild(label, game::kDialogZ);
    dialogLabel = label;
    // This comes last because it reaches through the four menus and the label, which must all
    // exist by then.
    setDialogShown(false);
}

// Visibility and enabling change together, so a hidden dialog takes no menu taps. isDialogShown
// relies on this too, as it reads the yes menu alone to answer for the whole dialog.
void FullView::setDialogShown(bool shown) {
    for (Menu* menu : dialogMenus()) {
        menu->setVisible(shown);
        menu->setEnabled(shown);
    }
    dialogLabel->setVisible(shown);
}

bool FullView::isDialogShown() const {
    return dialogYesMenu->isVisible();
}

// The kind picks both the message and what yes does. The value waits in dialogValue until the
// answer: a nail shape for kind 1, a finger for kind 2. Kinds 3 and 4 get a value as well, but
// their branches don't read it.
void FullView::Open_Alert_View(int kind, int value) {
    game::playEffect("6_bottom_icon_click.mp3");
    dialogKind = kind;
    dialogValue = value;
    setDialogShown(true);
    // The test keeps the two lowest bits, so it passes for one number in four: 8 leaves 0 and
    // calls for the ad, while 9 leaves 1 and doesn't.
    if ((random32() & 3u) == 0) mHelper::showFullScreenAd();
    if (const char* message = messageOf(kind)) {
        dialogLabel->setText(message);
        // Kind 2's sizes stay for the kinds opened after it.
        if (kind == 2) {
            dialogLabel->setBitmapFontSize(37);
            dialogLabel->setSystemFontSize(40);
        }
    }
}

void FullView::Alert_View_Touch_Method(MenuItem* sender) {
    // Answered already, the question waiting to go with the editor, or gone: a touch that began on it
    // then answers nothing.
    if (editorSwitching || !isDialogShown()) return;
    const int tag = sender->getTag();
    if (tag == kNoTag) {
        game::playEffect("13_popup_close.mp3");
        setDialogShown(false);
        // Asked from the editor, which stays open: its buttons show their own pictures again.
        if (dialogKind == 4 && isEditorOpen()) showEditorButtons(isLeftOrRightHand);
        return;
    }
    // A tap on the background or the popup ends here with the question still open.
    if (tag != kYesTag) return;
    game::playEffect("13_popup_close.mp3");
    // Copying to every nail makes the nail's pictures in this frame; the question goes with the editor
    // in the next, so that this frame draws neither screen whole.
    if (dialogKind != 4) setDialogShown(false);
    switch (dialogKind) {
        case 1:
            // These are the same two steps that touchMethod_NailButton takes when there is nothing
            // to ask about. The value is the shape taken from the thumbnail's tag, so a tap on tag
            // 3004 arrives here as 4.
            Change_Nail_Type(dialogValue);
            if (isLeftOrRightHand)
                editorLayer->RemoveDataLeftHand();
            else
                editorLayer->RemoveDataRightHand();
            break;
        case 2:
            giveUpReadyMade(dialogValue);
            break;
        case 3:
            applyToBothHands();
            break;
        case 4:
            applyToAllNails();
            break;
        default:
            break;
    }
}

// The nails and shines under the stickers were hidden, not removed, so making them visible brings
// back the sprites the hand already had. That has to happen before the chosen finger opens in the
// editor.
void FullView::giveUpReadyMade(int finger) {
    const bool left = isLeftOrRightHand;
    const HandMembers hand = handMembers(left);
    hand.readyMade->setVisible(false);
    for (int f = 1; f <= 5; ++f) {
        hand.nails[f]->setVisible(true);
        hand.shines[f]->setVisible(true);
    }
    openNailInEditor(left, finger);
}

void FullView::applyToBothHands() {
    // The source hand is read once, before the loop, because the calls inside it change which hand
    // is shown. The target is the other index: 0 gives 1 and 1 gives 0.
    const bool fromLeft = isLeftOrRightHand;
    const int from = game::handIndex(fromLeft);
    const int to = 1 - from;
    auto* store = SettingsStore::getInstance();
    handColourButton->setVisible(true);

    const HandMembers src = handMembers(fromLeft);
    const HandMembers dst = handMembers(!fromLeft);
    dst.bracelet->setTexture(src.bracelet->getTexture());
    dst.tattoo->setTexture(src.tattoo->getTexture());
    const game::HandVariables srcVariables = game::handVariables(fromLeft);
    const game::HandVariables dstVariables = game::handVariables(!fromLeft);
    dstVariables.nailShape = srcVariables.nailShape;
    dstVariables.anyNailEdited = srcVariables.anyNailEdited;
    const int shape = srcVariables.nailShape;
    // The other hand's designs are replaced, and their steps go; the copies below run while the shown
    // hand switches back and forth, so the hand is named here, once.
    editorLayer->clearHistories(to);

    for (int f = 1; f <= 5; ++f) {
        // A ring sprite's tag is the number of the ring it wears, which placeRing compares with
        // the selected one, so the tag has to travel with the texture.
        dst.rings[f]->setTag(src.rings[f]->getTag());
        dst.rings[f]->setTexture(src.rings[f]->getTexture());
        // This flag is set when a captured design is put on a nail. The copy inherits it, and it
        // decides below whether the new sprite is turned upright.
        const bool created = store->getBool(game::nailCreateKey(from, f), false);
        store->setBool(game::nailCreateKey(to, f), created);
        store->flush();
        editorLayer->ApplyToBoth();

        // The source nail mirrored; a captured design is upside down as well.
        auto nail = Sprite::fromTexture(src.nails[f]->getTexture());
        if (!nail) nail = Sprite::create();
        // The flip is relative to the source: a plain nail becomes mirrored, and one that is
        // already mirrored becomes plain again, so copying there and back restores the first
        // orientation.
        nail->setFlippedX(!src.nails[f]->isFlippedX());
        if (created) nail->setFlippedY(true);
        // The order matters. The shine takes its placement from the new nail, and replacing it
        // drops the old gems, so the gem copy can be added only afterwards.
        dst.nails[f] = replaceNail(dst.nails[f], nail);
        dst.shines[f] = replaceShine(dst.shines[f], dst.nails[f], shape);
        if (auto* gems = dynamic_cast<Sprite*>(src.shines[f]->getChildByTag(1))) {
            auto copy = Sprite::fromTexture(gems->getTexture());
            if (copy) {
                // The gems mirrored about the nail's centre line, as the editor's records are.
                const float line = dst.shines[f]->getContentSize().width / 2 +
                                   static_cast<float>(layout::kGemsMirrorLineOffset);
                // Mirroring about a vertical line turns x into twice the line minus x. With the
                // line at 50, gems at 40 land at 60, and gems at 50 stay put.
                copy->setPosition(2 * line - gems->getPositionX(), static_cast<float>(layout::kGemsOnShineY));
                copy->setTag(1);
                copy->setFlippedY(true);
                copy->setFlippedX(!gems->isFlippedX());
                dst.shines[f]->addChild(copy);
            }
        }
        if (fromLeft)
            Open_Right_Hand();
        else
            Open_Left_Hand();

        if (src.readyMade->isVisible()) {
            dst.readyMade->setTexture(src.readyMade->getTexture());
            for (int g = 1; g <= 5; ++g) {
                dst.nails[g]->setVisible(false);
                dst.shines[g]->setVisible(false);
            }
            dst.readyMade->setOpacity(255);
            src.readyMade->setOpacity(0);
            dst.readyMade->setVisible(true);
        } else {
            dst.readyMade->setVisible(false);
            dst.readyMade->setOpacity(0);
        }
    }
}

void FullView::applyToAllNails() {
    const bool left = isLeftOrRightHand;
    const int hand = game::handIndex(left);
    auto* store = SettingsStore::getInstance();
    handColourButton->setVisible(true);
    showAlbumButtons(true);
    // Both captures are taken once, while the editor is still in place, and the five nails share
    // the resulting textures.
    const RefPtr<Texture> design = editorLayer->Take_Photo_Nail();
    const RefPtr<Texture> gems = editorLayer->Take_Photo_Diamond();
    for (int f = 1; f <= 5; ++f) paintNail(left, f, design, gems);
    for (int f = 1; f <= 5; ++f) {
        store->setBool(game::nailCreateKey(hand, f), true);
        store->flush();
    }
    editorLayer->Take_Photo_Color();
    editorLayer->ApplyToAll();
    // The dialog is still up here. closeEditor hides it next frame because dialogKind is still 4,
    // and until then editorSwitching makes a second tap on yes do nothing.
    closeEditorNextFrame();
}
