/*
 * Lays the saved looks out as grid cells, one for each row the store returns, and keeps one scroll
 * value that drawing, picture loading and hit tests share. A task run every frame reads thumbnails
 * near the screen and drops those far from it. One finger is followed at a time: a short move ends
 * as a tap, which leaves, asks to delete or opens a look, and a longer one drags the grid. A
 * confirmed deletion removes its cell at once and hands the rest to the store's worker, while a
 * second task reports how such work ended.
 */
#include "AlbumScreen.h"

#include <algorithm>
#include <cmath>

#include "AlbumLayout.h"
#include "AlbumStore.h"
#include "AlbumToast.h"
#include "FullView.h"
#include "GameState.h"
#include "HandsViewLayout.h"
#include "MainScreen.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/events/InputDispatcher.h"
#include "engine/render/Image.h"

using namespace engine;

namespace {

namespace layout = glimmora::layout;

constexpr const char* kTag = "album";
constexpr const char* kThumbnailsKey = "album thumbnails";
constexpr const char* kOpenLookKey = "open look";
constexpr const char* kWatchKey = "album outcomes";
// answerDialog tells the two buttons apart by these tags. The backdrop and the popup carry 0, so a
// tap on them leaves the question open.
constexpr int kYesTag = 121212;
constexpr int kNoTag = 121213;
// Thumbnails this many rows beyond the screen stay loaded; further ones let their pictures go.
constexpr int kRowsKept = 2;

// With three to a row, items 0 to 2 give row 0 and item 7 gives row 2.
int rowOf(size_t k) {
    return static_cast<int>(k) / layout::kAlbumColumns;
}

// A thumbnail file as a picture; the placeholder (and an error line) when it cannot be read.
RefPtr<Texture> readThumbnail(int64_t id) {
    std::string error;
    const std::string path = AlbumStore::getInstance()->thumbnailPath(id);
    std::optional<Image> image = readPng(path, error);
    if (image && image->width == layout::kAlbumThumbWidth && image->height == layout::kAlbumThumbHeight) {
        // The files hold straight alpha, as shrinkToThumbnail in the store leaves it, so the
        // colours are multiplied back before they become a texture.
        premultiplyAlpha(image->pixels);
        if (RefPtr<Texture> t = Texture::fromPixels(std::move(image->pixels), image->width, image->height))
            return t;
    } else if (image) {
        // Only a picture of the wrong size gets here; for an unreadable file the message readPng
        // left is the one logged.
        error = "it is " + std::to_string(image->width) + "x" + std::to_string(image->height);
    }
    ENGINE_LOGE(kTag, "the thumbnail of look %lld cannot be shown (%s: %s)", static_cast<long long>(id),
                path.c_str(), error.c_str());
    return Sprite::create("Album_Missing.png")->getTexture();
}

}  // namespace

RefPtr<Scene> AlbumScreen::createScene() {
    return game::sceneWith<AlbumScreen>();
}

// The layer does not own the hands view, which must therefore outlive it. A null view means the
// album is a scene of its own, and leave chooses its way out by that.
RefPtr<AlbumScreen> AlbumScreen::create(FullView* over) {
    RefPtr<AlbumScreen> layer(new AlbumScreen());
    layer->over_ = over;
    if (!layer->init()) return nullptr;
    return layer;
}

// The album is created before the view is touched, so if that fails the hands view stays visible
// and listening. It is added as the view's sibling: as its child it would be hidden along with it.
// leave undoes both the hiding and the pausing.
void AlbumScreen::openOver(FullView* view) {
    Node* scene = view ? view->getParent() : nullptr;
    if (!scene) return;
    auto album = create(view);
    if (!album) return;
    // Hidden, the hands view costs no drawing; paused, it answers no touch and no key meanwhile.
    view->setVisible(false);
    Director::getInstance()->getDispatcher()->pauseListenersOf(view, true);
    scene->addChild(album, 10);
}

// The order matters: grid_ has to exist before buildGrid fills it, and the dialog's menus and
// label before setDialogShown goes through them.
bool AlbumScreen::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getDesignSize();
    auto bg = Sprite::create("MainScreen_Bg.png");
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg, 0);

    // Frames, thumbnails and delete buttons hang under this node, so scrolling moves one node and
    // their own positions stay unscrolled.
    auto grid = Node::create();
    addChild(grid, 1);
    grid_ = grid;

    // The bar over the top, which the grid scrolls under.
    auto bar = game::addSprite(this, "MainPanel.png", Vec2(win.width / 2, 0), 20);
    bar->setFlippedY(true);
    // The bar's upper edge lands 8 units above the top of the design area.
    bar->setPositionY(static_cast<float>(layout::kDesignHeight) - bar->getContentSize().height / 2 + 8);
    auto title =
        Label::create("My Album", "font64.ttf", 46, Size(), HorizontalAlign::Center, VerticalAlign::Center);
    title->setColor(Rgb{255, 255, 255});
    title->setPosition(game::point(layout::kAlbumTitle));
    addChild(title, 21);
    backButton_ = game::addSprite(this, "Album_Back.png", game::point(layout::kAlbumBackButton), 21);

    buildGrid();

    dialogMenus_ = {
        game::addDialogItem(this, "Alert_Bg.png", game::point(layout::kDialogBackground), 0,
                            [this](MenuItem* s) { answerDialog(s); }),
        game::addDialogItem(this, "Alert_Popup.png", game::point(layout::kDialogPopup), 0,
                            [this](MenuItem* s) { answerDialog(s); }),
        game::addDialogItem(
            this, "Alert_Yes.png", game::point(layout::kDialogYes), kYesTag,
            [this](MenuItem* s) { answerDialog(s); }, &dialogYesItem),
        game::addDialogItem(
            this, "Alert_No.png", game::point(layout::kDialogNo), kNoTag,
            [this](MenuItem* s) { answerDialog(s); }, &dialogNoItem),
    };
    // The index follows the order of the list above. isDialogShown reads the whole dialog's state
    // from this one menu, so it has to be set before the first touch or key arrives.
    dialogYesMenu = dialogMenus_[2];
    auto label = Label::create("Delete this look \n from your album?", "font64.ttf", 40, Size(),
                               HorizontalAlign::Left, VerticalAlign::Top);
    label->setColor(Rgb{0, 0, 0});
    label->setPosition(game::point(layout::kDialogLabel));
    addChild(label, game::kDialogZ);
    dialogLabel_ = label;
    setDialogShown(false);

    game::listenToTouches(this);
    game::listenToKeys(this);
    schedule([this](float) { loadVisibleThumbnails(); }, kThumbnailsKey);
    // Work posted before the album opened may still be queued or running, and its result is
    // reported here.
    if (AlbumStore::getInstance()->pendingCount() > 0) watchAlbum();
    return true;
}

// Cells keep the order of entries(), highest id first, which itemCentre turns into places. The
// pointers in an Item own nothing: they hold while the sprites are children of grid_, so a cell's
// sprites and its Item must go together. Thumbnails start hidden and without a picture until
// loadVisibleThumbnails reaches them.
void AlbumScreen::buildGrid() {
    for (const AlbumStore::Entry& entry : AlbumStore::getInstance()->entries()) {
        Item item;
        item.id = entry.id;
        item.frame = game::addSprite(grid_, "Album_Frame.png", Vec2(), 0);
        auto thumbnail = Sprite::create();
        thumbnail->setContentSize(Size(layout::kAlbumThumbWidth, layout::kAlbumThumbHeight));
        thumbnail->setVisible(false);
        grid_->addChild(thumbnail, 1);
        item.thumbnail = thumbnail;
        item.deleteButton = game::addSprite(grid_, "Album_Delete.png", Vec2(), 2);
        items_.push_back(item);
    }
    auto empty = Label::create("No looks yet: save one with the heart \n in the hands view", "font64.ttf", 32,
                               Size(), HorizontalAlign::Center, VerticalAlign::Center);
    empty->setColor(Rgb{120, 60, 140});
    empty->setPosition(game::point(layout::kAlbumEmptyLine));
    addChild(empty, 2);
    emptyLine_ = empty;
    placeItems();
}

// Item 4 is column 1 of row 1: x is 144 + 240 = 384 and y is 760 - 300 = 460 plus the scroll. A
// larger scroll moves the cells up and brings later rows into view.
Vec2 AlbumScreen::itemCentre(size_t k) const {
    const int column = static_cast<int>(k) % layout::kAlbumColumns;
    return Vec2(static_cast<float>(layout::kAlbumFirstColumnX + layout::kAlbumColumnStep * column),
                static_cast<float>(layout::kAlbumFirstRowY - layout::kAlbumRowStep * rowOf(k)) + scroll_);
}

void AlbumScreen::placeItems() {
    for (size_t k = 0; k < items_.size(); ++k) {
        const Vec2 at = itemCentre(k) - Vec2(0, scroll_);  // the grid node carries the scroll
        items_[k].frame->setPosition(at);
        items_[k].thumbnail->setPosition(at);
        items_[k].deleteButton->setPosition(at + game::point(layout::kAlbumDeleteOffset));
    }
    emptyLine_->setVisible(items_.empty());
    // A deletion can empty the last row and lower the limit, so the current scroll is clamped
    // again.
    scrollTo(scroll_);
}

// Ten looks end in row 3, whose bottom edge is 760 - 900 - 138 = -278, so the grid may rise 298 to
// bring that edge to 20. Nine looks end at 22, already high enough, and the result is 0.
float AlbumScreen::getMostScroll() const {
    if (items_.empty()) return 0.0f;
    // The last row's bottom edge may come up to just above the screen's.
    const int lastRow = rowOf(items_.size() - 1);
    const double lowestBottom =
        layout::kAlbumFirstRowY - layout::kAlbumRowStep * lastRow - layout::kAlbumFrameHeight / 2.0;
    return static_cast<float>(std::max(0.0, 20.0 - lowestBottom));
}

// Each change of scroll_ goes through here, which keeps it between 0 and getMostScroll() and the
// grid node in step with it.
void AlbumScreen::scrollTo(float scroll) {
    scroll_ = std::clamp(scroll, 0.0f, getMostScroll());
    grid_->setPosition(0, scroll_);
}

// Thumbnails on or near the screen are read, a few a frame; those far off let their pictures go, so
// that the album holds a few screens' worth whatever its size.
void AlbumScreen::loadVisibleThumbnails() {
    const float half = layout::kAlbumFrameHeight / 2.0f;
    const float rowStep = static_cast<float>(layout::kAlbumRowStep);
    int budget = kThumbnailsPerFrame;
    for (size_t k = 0; k < items_.size(); ++k) {
        Item& item = items_[k];
        const float y = itemCentre(k).y;
        // Unscrolled, rows 0 to 4 count as near (row 4 is centred at -440) and row 5 at -740 does
        // not: its top edge, -602, lies below the limit of -600.
        const bool near = y - half < static_cast<float>(layout::kDesignHeight) + rowStep * kRowsKept &&
                          y + half > -rowStep * kRowsKept;
        const bool onScreen = y - half < static_cast<float>(layout::kDesignHeight) && y + half > 0;
        // Cells off the screen may not take the last read of a frame. The loop runs from the top
        // row down, so rows above the screen would otherwise use up all three reads before a
        // visible cell got its turn.
        if (near && !item.loaded && (onScreen || budget > 1) && budget > 0) {
            --budget;
            item.thumbnail->setTexture(readThumbnail(item.id));
            item.thumbnail->setContentSize(Size(layout::kAlbumThumbWidth, layout::kAlbumThumbHeight));
            item.thumbnail->setVisible(true);
            // Set for the placeholder too, so an unreadable file is not read and logged again each
            // frame; it is tried again only after the cell has been far off the screen.
            item.loaded = true;
        } else if (!near && item.loaded) {
            item.thumbnail->setTexture(RefPtr<Texture>());
            item.thumbnail->setVisible(false);
            item.loaded = false;
        }
    }
}

bool AlbumScreen::isDialogShown() const {
    return dialogYesMenu->isVisible();
}

// Visibility is what isDialogShown reads, while the enabled state goes with it so that a hidden
// dialog's buttons do not answer.
void AlbumScreen::setDialogShown(bool shown) {
    for (Menu* menu : dialogMenus_) {
        menu->setVisible(shown);
        menu->setEnabled(shown);
    }
    dialogLabel_->setVisible(shown);
}

// Further fingers are refused while one is followed, and so is any touch while the dialog is up or
// a look is opening.
bool AlbumScreen::onTouchBegan(Touch* touch) {
    if (opening_ || isDialogShown() || touchId_ >= 0) return false;
    touchId_ = touch->getId();
    touchStart_ = game::touchPointIn(this, touch);
    scrollAtStart_ = scroll_;
    dragging_ = false;
    return true;
}

void AlbumScreen::onTouchMoved(Touch* touch) {
    if (touch->getId() != touchId_) return;
    const Vec2 at = game::touchPointIn(this, touch);
    // A move of 12 units is still a tap. At 15 units straight up the drag begins, and the scroll
    // becomes its starting value plus the full 15. Once set, dragging_ stays set, so coming back
    // to the start does not make a tap.
    if (!dragging_ && at.distance(touchStart_) > kDragThreshold) dragging_ = true;
    if (dragging_) scrollTo(scrollAtStart_ + (at.y - touchStart_.y));
}

void AlbumScreen::onTouchEnded(Touch* touch) {
    if (touch->getId() != touchId_) return;
    // The last position counts towards the threshold as well. This must come before touchId_ is
    // cleared, since onTouchMoved ignores any other touch.
    onTouchMoved(touch);
    touchId_ = -1;
    // Comes last because a tap may leave the album and detach this layer.
    if (!dragging_) tapAt(game::touchPointIn(this, touch));
}

void AlbumScreen::onTouchCancelled(Touch* touch) {
    if (touch->getId() == touchId_) touchId_ = -1;
}

void AlbumScreen::tapAt(const Vec2& point) {
    if (game::boxContains(backButton_, point)) {
        game::playEffect("tap.mp3");
        leave();
        return;
    }
    // Nothing under the title bar is taken.
    if (point.y > layout::kAlbumGridTop) return;
    // The back button is a child of this layer, but the cells are children of the scrolled grid,
    // so the point is taken back by the scroll before it is compared with them.
    const Vec2 inGrid = point - Vec2(0, scroll_);
    // Delete buttons are tried before the frames: a button's centre lies inside its own frame, so
    // the frame would otherwise take the tap and open the look.
    for (size_t k = 0; k < items_.size(); ++k) {
        if (game::boxContains(items_[k].deleteButton, inGrid)) {
            askToDelete(k);
            return;
        }
    }
    for (size_t k = 0; k < items_.size(); ++k) {
        if (game::boxContains(items_[k].frame, inGrid)) {
            openLook(items_[k].id);
            return;
        }
    }
}

// The id is remembered rather than k, and answerDialog looks the cell up again by it.
void AlbumScreen::askToDelete(size_t k) {
    game::playEffect("6_bottom_icon_click.mp3");
    deleting_ = items_[k].id;
    setDialogShown(true);
}

void AlbumScreen::answerDialog(MenuItem* sender) {
    const int tag = sender->getTag();
    if (tag != kYesTag && tag != kNoTag) return;
    game::playEffect("13_popup_close.mp3");
    setDialogShown(false);
    if (tag == kNoTag) return;
    const auto at =
        std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.id == deleting_; });
    if (at == items_.end()) return;
    // The sprites are removed while the Item still points to them; erasing the Item first would
    // lose the pointers.
    for (Sprite* s : {at->frame, at->thumbnail, at->deleteButton}) grid_->removeChild(s, true);
    items_.erase(at);
    // This only queues the deletion, so the grid closes the gap without waiting for the database,
    // and the watch started below reports the result.
    AlbumStore::getInstance()->remove(deleting_);
    placeItems();
    watchAlbum();
}

// Tells the player what became of the album's work while it is under way.
void AlbumScreen::watchAlbum() {
    // One watch covers however many deletions are under way. It stops itself once reportOutcomes
    // returns false, and the next deletion starts it again.
    if (isScheduled(kWatchKey)) return;
    schedule(
        [this](float) {
            if (!AlbumToast::reportOutcomes(this)) unschedule(kWatchKey);
        },
        kWatchKey);
}

void AlbumScreen::openLook(int64_t id) {
    game::playEffect("2_1_menu_toggle_click_close.mp3");
    RefPtr<Scene> scene = FullView::createSceneWithLook(id);
    if (!scene) {
        AlbumToast::show(this, "This look cannot be opened");
        return;
    }
    // Built in this frame and shown in the next, as a nail's editor is: no frame both builds the hands
    // view and draws it whole.
    opening_ = true;
    // The lambda holds a reference to the scene, which keeps it alive until the next frame.
    // opening_ is not cleared again, because this album gives way to that scene.
    scheduleOnce([scene](float) { Director::getInstance()->replaceScene(scene); }, 0.0f, kOpenLookKey);
}

void AlbumScreen::onKeyReleased(int keyCode) {
    if (keyCode != kKeyBack || opening_) return;
    // The back key closes the question first, as a tap on "No" would.
    if (isDialogShown()) {
        game::playEffect("13_popup_close.mp3");
        setDialogShown(false);
        return;
    }
    game::playEffect("tap.mp3");
    leave();
}

// Without a view below, the whole scene is replaced by the title screen. Otherwise the view gets
// back its visibility and its listeners, the two things openOver took from it, before this layer
// goes.
void AlbumScreen::leave() {
    if (!over_) {
        Director::getInstance()->replaceScene(MainScreen::createScene());
        return;
    }
    FullView* view = over_;
    view->setVisible(true);
    Director::getInstance()->getDispatcher()->resumeListenersOf(view, true);
    // Detaching may drop the last reference to this layer while its own methods are still running.
    RefPtr<AlbumScreen> self(this);  // goes when this call ends
    detach();
}
