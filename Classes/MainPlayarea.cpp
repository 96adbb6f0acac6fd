#include "MainPlayarea.h"

#include "EditorLayout.h"
#include "FullView.h"
#include "GameState.h"
#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/store/SettingsStore.h"

using namespace engine;

void DesignRecord::clearLists() {
    printNames.clear();
    printPositions.clear();
    printColours.clear();
    printFlipped.clear();
    clipartNames.clear();
    clipartPositions.clear();
    clipartRotations.clear();
    clipartScales.clear();
    clipartFlipped.clear();
}

RefPtr<Scene> MainPlayarea::createScene() {
    return game::sceneWith<MainPlayarea>();
}

RefPtr<MainPlayarea> MainPlayarea::create() {
    RefPtr<MainPlayarea> layer(new MainPlayarea());
    if (!layer->init()) return nullptr;
    return layer;
}

MainPlayarea::~MainPlayarea() {
    releaseMask();
    for (auto& hand : records) {
        for (DesignRecord& r : hand) r.clearLists();
    }
}

bool MainPlayarea::init() {
    namespace layout = glimmora::layout;
    if (!Layer::init()) return false;

    brushScale = 1.0f;
    nextPrintTag = kFirstPrintTag;
    nextClipartTag = kFirstClipartTag;
    clipartMaxScale = 4.0f;
    clipartMinScale = 0.3f;
    for (int hand : {0, 1}) {
        for (int f = 1; f <= 5; ++f) records[hand][f].patternNumber = 1;
    }

    const Size win = Director::getInstance()->getDesignSize();
    auto canvas = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (canvas) {
        canvas->setPosition(win.width / 2, win.height / 2);
        addChild(canvas, 3);
        paintCanvas = canvas;
    }

    change_Nail();

    auto glitter = ParticleSystem::create("paint.plist");
    if (glitter) {
        glitter->setPosition(game::point(layout::kGlitterParked));
        addChild(glitter, 6);
        glitterParticles = glitter;
    }

    // Entry 0 (no colour chosen yet) and the entries past the table tint black; a bare Rgb is white.
    for (Rgb& c : printColours) c = Rgb{0, 0, 0};
    for (int i = 1; i <= 14; ++i) {
        const layout::Rgb8& c = layout::kPrintColours[static_cast<size_t>(i)];
        printColours[i] =
            Rgb{static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b)};
    }

    Create_Panel_View();
    buildBrushPanel();
    buildClipartPanel();
    buildHistoryButtons();

    // Touches also reach the hands view below, which handles the side buttons.
    touchListener = game::listenToTouches(this, game::Claim::PassOn);

    game::listenToKeys(this);
    return true;
}

// The brush panel and the six brush sizes, parked off the left edge until a polish is chosen.
void MainPlayarea::buildBrushPanel() {
    namespace layout = glimmora::layout;
    brushPanel = game::addSprite(this, "Paint_Panel_1.png", game::point(layout::kBrushPanel), 12);

    std::vector<RefPtr<MenuItem>> items;
    for (int i = 1; i <= 6; ++i) {
        auto item = ImageMenuItem::create("Paint_Panel_Thumb.png", "Paint_Panel_Thumb.png",
                                          [this](MenuItem* sender) { touchMethod_PaintButtonMenu(sender); });
        item->setTag(256 + i);
        auto size = Sprite::create("Paint_Panel_Thumb.png");
        const Size box = item->getContentSize();
        size->setPosition(box.width / 2, box.height / 2);
        size->setColor(Rgb{0, 0, 0});
        size->setScale(kBrushScales[i]);
        item->addChild(size);
        brushSizeItems[i] = item;
        items.push_back(item);
    }
    auto menu = Menu::fromItems(items);
    addChild(menu, 12);
    menu->setPosition(game::point(layout::kBrushSizeMenu));
    menu->arrangeInColumn(static_cast<float>(layout::kBrushSizeGap));
    brushSizeMenu = menu;

    const Vec2 parked(static_cast<float>(layout::kParkedLeftX), static_cast<float>(layout::kBrushPanel.y));
    brushPanel->setPosition(parked);
    brushSizeMenu->setPosition(parked);
}

// The clipart column: six buttons that turn, grow, shrink and delete the selected clipart, and a
// preview of it on button 3; parked off the left edge until a clipart is added.
void MainPlayarea::buildClipartPanel() {
    namespace layout = glimmora::layout;
    clipartPanel = game::addSprite(this, "Paint_Panel_1.png", game::point(layout::kClipartPanel), 12);

    for (int i = 1; i <= 6; ++i) {
        auto button = Sprite::create(game::numbered("Clipart_Panel_%d.png", i));
        addChild(button, 12);
        if (i == 3) {
            auto preview = Sprite::create("Main_Diamond_11.png");
            const Size box = button->getContentSize();
            preview->setPosition(box.width / 2, box.height / 2);
            preview->setScale(static_cast<float>(layout::kClipartPreviewScale));
            button->addChild(preview);
            clipartPreview = preview;
        }
        clipartButtons[i] = button;
    }
    for (int i = 1; i <= 6; ++i) clipartButtons[i]->setPosition(game::point(layout::clipartButton(i)));

    const float parkedX = static_cast<float>(layout::kParkedLeftX);
    clipartPanel->setPosition(parkedX, static_cast<float>(layout::kClipartPanel.y));
    for (int i = 1; i <= 6; ++i) clipartButtons[i]->setPositionX(parkedX);
}

void MainPlayarea::moveBrushColumn(const Vec2& to, double seconds) {
    brushPanel->runAction(MoveTo::create(seconds, to));
    brushSizeMenu->runAction(MoveTo::create(seconds, to));
}

// The buttons go to the panel's x and keep their own heights; stopFirst cancels slides under way.
void MainPlayarea::moveClipartColumn(const Vec2& panelTo, double seconds, bool stopFirst) {
    if (stopFirst) clipartPanel->stopAllActions();
    clipartPanel->runAction(MoveTo::create(seconds, panelTo));
    for (int i = 1; i <= 6; ++i) {
        if (stopFirst) clipartButtons[i]->stopAllActions();
        clipartButtons[i]->runAction(
            MoveTo::create(seconds, Vec2(panelTo.x, clipartButtons[i]->getPositionY())));
    }
}

void MainPlayarea::setTouchOn() {
    touchListener->setEnabled(true);
}

void MainPlayarea::setTouchOff() {
    touchListener->setEnabled(false);
}

void MainPlayarea::Nail_Edited() {
    if (isLeftOrRightHand)
        isAnyLeftNailEdited = true;
    else
        isAnyRightNailEdited = true;
    auto* store = SettingsStore::getInstance();
    store->setBool(game::nailEditedKey(game::handIndex(isLeftOrRightHand), LastFinger), true);
    store->flush();
}

// The back key belongs to the hands view; the shortcuts act on the open nail, but not under the view's
// question, which holds every touch back from it too.
void MainPlayarea::onKeyReleased(int keyCode) {
    if (const auto* view = dynamic_cast<const FullView*>(getParent()); view && view->isDialogShown()) return;
    if (keyCode == kKeyUndo) undo();
    if (keyCode == kKeyRedo) redo();
}
