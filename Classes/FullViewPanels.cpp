// The hands view's category bar, its six thumbnail strips and what each thumbnail changes.
#include "BottomBar.h"
#include "EditorLayout.h"
#include "FullView.h"
#include "GameState.h"
#include "HandsViewLayout.h"
#include "MainPlayarea.h"
#include "MenuPanel.h"
#include "engine/actions/Actions.h"
#include "engine/render/Textures.h"

using namespace engine;

namespace {

namespace layout = glimmora::layout;

using Callback = void (FullView::*)(MenuItem*);

// One row describes one strip. The first two fields point at the view's own members, so the
// building loop in Create_Panel_View can fill them without knowing which strip it is making.
struct StripRecipe {
    ImageMenuItem** items;
    MenuPanel** strip;
    int count;
    std::string (*picture)(int i);
    int tagBase;
    layout::Vec2 position;
    const layout::RowLayout& rows;
    Callback callback;
};

std::string bgThumb(int i) {
    return game::numbered("thumb_bg_%d.png", i);
}
std::string nailThumb(int i) {
    return game::numbered("Thumb_BigNail_%d.png", i);
}
// Thumbnail 1 shows the "no image" button, but its tag still yields number 1, and a ring chosen
// that way is set from Main_Ring_1.png like the others.
std::string ringThumb(int i) {
    return i == 1 ? "No_Image_Button.png" : game::numbered("thumb_ring_%d.png", i);
}
std::string braceletThumb(int i) {
    return i == 1 ? "No_Image_Button.png" : game::numbered("thumb_bracelet_%d.png", i);
}
std::string tattooThumb(int i) {
    return i == 1 ? "No_Image_Button.png" : game::numbered("thumb_tatoos_%d.png", i);
}
// Here number 1 loads no picture when tapped: touchMethod_PatternButton takes it as the wish to
// remove the stickers.
std::string readyThumb(int i) {
    return i == 1 ? "No_Image_Button.png" : game::numbered("thumb_ready_Pattern_%d.png", i);
}

}  // namespace

// The order is fixed by the category buttons: touchMethod_MainButton and stripForSnapshot index
// this list with the tag minus 1001, so 1001 is the backgrounds and 1003 the rings. Moving an
// entry would open the wrong strip.
std::vector<MenuPanel*> FullView::thumbnailStrips() const {
    return {backgroundStrip, nailShapeStrip, ringStrip, braceletStrip, tattooStrip, readyDesignStrip};
}

void FullView::Create_Panel_View() {
    const BottomBar bottom = BottomBar::build(
        this, "Game2_MainButton_%d.png", 6, static_cast<float>(layout::kCategoryButtonGap),
        [this](MenuItem* s) { touchMethod_MainButton(s); }, categoryButtons);
    subPanel = bottom.subPanel;
    mainBar = bottom.bar;
    shareFrame = bottom.shareFrame;
    categoryMenu = bottom.buttonRow;

    const StripRecipe recipes[] = {
        {backgroundThumbs, &backgroundStrip, 14, bgThumb, 2000, layout::kBackgroundStrip,
         layout::kBackgroundRows, &FullView::touchMethod_BgButton},
        {nailShapeThumbs, &nailShapeStrip, 10, nailThumb, 3000, layout::kStrip, layout::kNailShapeRows,
         &FullView::touchMethod_NailButton},
        {ringThumbs, &ringStrip, 14, ringThumb, 4000, layout::kStrip, layout::kDecorationRows,
         &FullView::touchMethod_RingButton},
        {braceletThumbs, &braceletStrip, 14, braceletThumb, 5000, layout::kStrip, layout::kDecorationRows,
         &FullView::touchMethod_BreceletButton},
        {tattooThumbs, &tattooStrip, 14, tattooThumb, 6000, layout::kStrip, layout::kDecorationRows,
         &FullView::touchMethod_TattooButton},
        {readyDesignThumbs, &readyDesignStrip, 14, readyThumb, 7000, layout::kStrip, layout::kDecorationRows,
         &FullView::touchMethod_PatternButton},
    };
    for (const StripRecipe& recipe : recipes) {
        std::vector<RefPtr<MenuItem>> items;
        // Thumbnails count from 1, as their picture files and tags do, so slot 0 of the member
        // array stays unused and the array needs one slot more than the count.
        for (int i = 1; i <= recipe.count; ++i) {
            const std::string picture = recipe.picture(i);
            // The callback is copied because the recipes are local: a lambda holding a reference
            // to the recipe would outlive it and read dead memory at the first tap.
            const Callback callback = recipe.callback;
            auto item = ImageMenuItem::create(picture, picture,
                                              [this, callback](MenuItem* s) { (this->*callback)(s); });
            // The handlers subtract the same base to get the number back, for example 4000 + 7 =
            // 4007 for ring 7. Bases and handlers must change together.
            item->setTag(recipe.tagBase + i);
            recipe.items[i] = item;
            items.push_back(item);
        }
        auto panel = MenuPanel::createWithArray(items);
        addChild(panel, 10);
        panel->setPosition(game::point(recipe.position));
        MenuPanel::SetMyPos(items, recipe.rows);
        panel->setVisible(false);
        panel->setEnabled(false);
        *recipe.strip = panel;
    }
}

// An opacity of 254 marks the skin colours as open and 255 as closed, a difference too small to
// see. With the panel closed this does nothing, so callers needn't check first.
void FullView::closeSkinPanel() {
    if (handColourButton->getOpacity() != 254) return;
    handColourButton->setOpacity(255);
    setSkinPanelShown(false);
}

void FullView::touchMethod_MainButton(MenuItem* sender) {
    if (isEditorOpen()) return;
    // Taps are ignored while the panel slides. Otherwise a second set of moves would run against
    // the first, and openCategoryTag could disagree with what is on screen.
    if (subPanel->getRunningActionCount() > 0) return;
    closeSkinPanel();
    game::runButtonPulse(sender);
    for (int i = 1; i <= 6; ++i)
        categoryButtons[i]->setNormalImage(game::numbered("Game2_MainButton_%d.png", i));
    // Stopping the actions cancels a delayed Show still waiting on a strip. Without that, a strip
    // hidden here could appear later over another one.
    for (MenuPanel* strip : thumbnailStrips()) {
        strip->setEnabled(false);
        strip->stopAllActions();
        strip->setVisible(false);
    }
    // The panel goes down first in either case. If another category was tapped, the sequence below
    // waits out these 0.2 seconds and then brings it up, so it is in place at 0.4, just when the
    // new strip shows.
    subPanel->runAction(MoveTo::create(0.2, game::point(layout::kSubPanelDown)));
    Close_Ring_Hint();

    const int tag = sender->getTag();
    // A second tap on the open category closes it. Resetting the tag to 0 lets the next tap on the
    // same button open it again.
    if (tag == openCategoryTag) {
        game::playEffect("9_close.mp3");
        openCategoryTag = 0;
        return;
    }
    // The selected picture's number comes from the tag, so 1003 shows
    // Game2_MainButton_select3.png. It must follow the loop above, which puts the plain pictures
    // back on all six buttons.
    static_cast<ImageMenuItem*>(sender)->setNormalImage(
        game::numbered("Game2_MainButton_select%d.png", tag - 1000));
    game::playEffect("1_menu_item_click.mp3");
    if (tag >= 1001 && tag <= 1006) {
        MenuPanel* strip = thumbnailStrips()[static_cast<size_t>(tag - 1001)];
        strip->setEnabled(true);
        strip->runAction(Sequence::create({Delay::create(0.4), Show::create()}));
    }
    subPanel->runAction(
        Sequence::create({Delay::create(0.2), MoveTo::create(0.2, game::point(layout::kSubPanelUp))}));
    // stripForSnapshot reads this as well, to know which strip to bring back after a picture.
    openCategoryTag = tag;
}

void FullView::touchMethod_BgButton(MenuItem* sender) {
    // Sounds even while a nail is open.
    game::playEffect("10_tool_select.mp3");
    if (isEditorOpen()) return;
    game::runButtonPulse(sender);
    const int n = sender->getTag() - 2000;
    // The number is stored before loading starts, because the callback compares against it. If 3
    // is tapped and then 5, picture 3 arrives to find 5 stored and is dropped.
    Background_No = n;
    // A background is a big picture: decoded over the next frames, so the tap's frame stays short, and
    // shown once whole unless another was chosen meanwhile.
    RefPtr<FullView> view(this);
    // The callback holds a counted reference, so the view still exists when the picture arrives,
    // even if the scene has been replaced in the meantime.
    engine::Textures::getInstance()->loadInSlices(game::numbered("Game_Bg_%d.png", n),
                                                  [view, n](const RefPtr<engine::Texture>& picture) {
                                                      if (Background_No == n)
                                                          view->backgroundSprite->setTexture(picture);
                                                  });
}

void FullView::touchMethod_NailButton(MenuItem* sender) {
    if (isEditorOpen()) return;
    game::playEffect("10_tool_select.mp3");
    game::runButtonPulse(sender);
    const int n = sender->getTag() - 3000;
    // A new shape takes off a ready-made design as well as edits, so either asks first.
    if (game::handVariables(isLeftOrRightHand).anyNailEdited ||
        handMembers(isLeftOrRightHand).readyMade->isVisible()) {
        // The shape goes along as the dialog's value, and nothing on the hand changes until yes is
        // tapped.
        Open_Alert_View(1, n);
        return;
    }
    Change_Nail_Type(n);
    if (isLeftOrRightHand)
        editorLayer->RemoveDataLeftHand();
    else
        editorLayer->RemoveDataRightHand();
}

void FullView::touchMethod_RingButton(MenuItem* sender) {
    if (isEditorOpen()) return;
    // Choosing a ring only remembers its number. It reaches a finger when onTouchBegan finds a
    // touch on one of the ring sprites and calls placeRing.
    Open_Ring_Hint();
    game::playEffect("10_tool_select.mp3");
    game::runButtonPulse(sender);
    selectedRingNumber = sender->getTag() - 4000;
}

void FullView::touchMethod_BreceletButton(MenuItem* sender) {
    if (isEditorOpen()) return;
    game::playEffect("10_tool_select.mp3");
    game::runButtonPulse(sender);
    const int n = sender->getTag() - 5000;
    handMembers(isLeftOrRightHand).bracelet->setTexture(game::numbered("Main_bracelet_%d.png", n));
}

void FullView::touchMethod_TattooButton(MenuItem* sender) {
    if (isEditorOpen()) return;
    game::runButtonPulse(sender);
    game::playEffect("10_tool_select.mp3");
    const int n = sender->getTag() - 6000;
    handMembers(isLeftOrRightHand).tattoo->setTexture(game::numbered("Main_Tatoos_%d.png", n));
}

void FullView::touchMethod_PatternButton(MenuItem* sender) {
    if (isEditorOpen()) return;
    game::playEffect("10_tool_select.mp3");
    game::runButtonPulse(sender);
    const int n = sender->getTag() - 7000;
    const HandMembers hand = handMembers(isLeftOrRightHand);
    Sprite* overlay = hand.readyMade;
    Sprite** nails = hand.nails;
    Sprite** shines = hand.shines;
    // Number 1 uncovers the hand and 2 to 14 cover it. The nails and shines are merely hidden
    // under a sticker, so choosing 1 shows the same sprites again.
    const bool covered = n >= 2;
    if (!covered) overlay->setVisible(false);
    for (int f = 1; f <= 5; ++f) {
        nails[f]->setVisible(!covered);
        shines[f]->setVisible(!covered);
    }
    if (covered) {
        // The stickers take the place of the hand's own designs, and of their steps.
        editorLayer->clearHistories(game::handIndex(isLeftOrRightHand));
        // Change_Nail_Type leaves the overlay at opacity 0, so visibility alone would not bring it
        // back after a change of shape.
        overlay->setOpacity(255);
        overlay->setVisible(true);
        overlay->setTexture(game::numbered("Ready_Match_%d.png", n));
    }
}

// Works on the hand being shown and leaves the editor's data alone, so both callers follow it with
// the Remove call for that hand.
void FullView::Change_Nail_Type(int shape) {
    const HandMembers hand = handMembers(isLeftOrRightHand);
    const game::HandVariables variables = game::handVariables(isLeftOrRightHand);
    hand.readyMade->setOpacity(0);
    hand.readyMade->setVisible(false);
    for (int f = 1; f <= 5; ++f) {
        // The variables are assigned through a const struct, so its members refer to the hand's
        // real state. Clearing anyNailEdited means the next shape is applied without a question,
        // unless stickers are on the hand.
        variables.nailShape = shape;
        hand.nails[f] = replaceNail(hand.nails[f], Sprite::create(game::numbered("BigNail_%d.png", shape)));
        hand.shines[f] = replaceShine(hand.shines[f], hand.nails[f], shape);
        variables.anyNailEdited = false;
    }
}

// The new nail takes the old one's rotation, position and scale, anchored on its root edge.
Sprite* FullView::replaceNail(Sprite* old, RefPtr<Sprite> nail) {
    // The placement is read before the removal, since removing the old sprite may destroy it.
    const float rotation = old->getRotation();
    const Vec2 position = old->getPosition();
    const float scaleX = old->getScaleX(), scaleY = old->getScaleY();
    removeChild(old, true);
    nail->setRotation(rotation);
    nail->setPosition(position);
    nail->setScale(scaleX, scaleY);
    // With the anchor at the middle of the bottom edge, a picture of another height grows away
    // from the root instead of shifting the nail.
    nail->setAnchorPoint(Vec2(0.5f, 0.0f));
    addChild(nail, 0);
    // The old pointer is no longer usable, so callers must store this one in the hand's array.
    return nail;
}

// A fresh shine of the shape over the nail; the old one goes with its gems.
Sprite* FullView::replaceShine(Sprite* old, const Sprite* nail, int shape) {
    removeChild(old, true);
    // The nail has to be in its final place already, because everything but the picture and the
    // anchor is copied from it. The shine is added at level 3, above the nail's 0.
    auto shine = Sprite::create(game::numbered("Nail_Shining_%d.png", shape));
    shine->setPosition(nail->getPosition());
    shine->setScale(nail->getScaleX(), nail->getScaleY());
    shine->setAnchorPoint(Vec2(0.5f, 0.0f));
    shine->setRotation(nail->getRotation());
    addChild(shine, 3);
    return shine;
}
