// Turning the edited nail into pictures and its design record, and hiding the tools for a snapshot.
#include <cmath>

#include "EditorLayout.h"
#include "GameState.h"
#include "MainPlayarea.h"
#include "MenuPanel.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/store/SettingsStore.h"

using namespace engine;

namespace {

namespace layout = glimmora::layout;

// Captures are made at the design size, whatever the window.
constexpr int kCaptureWidth = static_cast<int>(layout::kDesignWidth);
constexpr int kCaptureHeight = static_cast<int>(layout::kDesignHeight);

}  // namespace

// Closing the nail makes its captures in one frame: three at the design size (the design, the gems,
// the colour) and four of the nail's (a cut and a picture for the design and for the colour). Their
// storage is made ahead while the nail is edited.
void MainPlayarea::prepareCaptures() {
    RenderTexture::prepareAhead(kCaptureWidth, kCaptureHeight, 3);
    const int nailShape = game::handVariables(isLeftOrRightHand).nailShape;
    const Size box = Sprite::create(game::numbered("BigNail_%d.png", nailShape))->getContentSize();
    RenderTexture::prepareAhead(static_cast<int>(box.width), static_cast<int>(box.height), 4);
}

RefPtr<RenderTexture> MainPlayarea::beginCapture() {
    auto canvas = RenderTexture::create(kCaptureWidth, kCaptureHeight);
    if (!canvas) return nullptr;
    // The nail stands off the pixel grid. The capture moves what it draws so that the nail's lower left
    // corner lands on the whole pixel below it, and cuts there: a captured nail shown again lies texel
    // for pixel and comes back as it was.
    const Vec2 corner = nailSprite->getBoundingBox().origin;
    captureShift = Vec2(std::floor(corner.x), std::floor(corner.y)) - corner;
    canvas->setPosition(kCaptureWidth / 2.0f, kCaptureHeight / 2.0f);
    addChild(canvas, 50);
    captureCanvas = canvas;
    canvas->begin();
    return canvas;
}

void MainPlayarea::drawIntoCapture(Node* node) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (node && renderer) node->visit(renderer, AffineTransform::translation(captureShift.x, captureShift.y));
}

// Cuts what the capture canvas holds to the hand's nail shape and puts the nail sprite under it; the
// helper nodes go.
RefPtr<Texture> MainPlayarea::cutCaptureToNail() {
    RefPtr<RenderTexture> canvas(captureCanvas);
    auto capture = Sprite::fromTexture(canvas->getTexture());
    capture->setPosition(game::point(layout::kCaptureSprite));
    capture->setFlippedY(true);
    addChild(capture, 50);

    const int nailShape = game::handVariables(isLeftOrRightHand).nailShape;
    auto shape = Sprite::create(game::numbered("BigNail_%d.png", nailShape));
    const Vec2 corner = nailSprite->getBoundingBox().origin + captureShift;
    const Size box = shape->getContentSize();
    shape->setPosition(corner.x + box.width / 2, corner.y + box.height / 2);
    addChild(shape, 50);

    RefPtr<Sprite> layers = maskedSpriteWithSprite(capture, shape, 0, 0, true);
    RefPtr<Texture> picture;
    if (layers) picture = putNailUnder(layers);

    // The picture lives on through whoever shows or records it, so nothing is left parked.
    removeChild(capture, true);
    removeChild(shape, true);
    removeChild(canvas, true);
    captureCanvas = nullptr;
    return picture;
}

// The nail's picture has its outline already: cut again, its soft edge would fade on every capture.
RefPtr<Texture> MainPlayarea::putNailUnder(Sprite* layers) {
    const Size size = layers->getContentSize();
    auto target = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!target) return layers->getTexture();
    const Vec2 corner = nailSprite->getBoundingBox().origin;
    target->begin();
    if (Renderer* renderer = Director::getInstance()->getRenderer())
        nailSprite->visit(renderer, AffineTransform::translation(-corner.x, -corner.y));
    layers->setPosition(size.width / 2, size.height / 2);
    target->drawNode(layers);
    target->end();
    return target->getTexture();
}

RefPtr<Sprite> MainPlayarea::maskedSpriteWithSprite(Sprite* texture, Sprite* maskSprite, float offsetX,
                                                    float offsetY, bool flag) {
    (void)flag;  // has no effect
    if (!texture || !maskSprite) return nullptr;
    const Vec2 texturePosition = texture->getPosition();
    const Vec2 maskPosition = maskSprite->getPosition();
    const Size t = texture->getContentSize();
    const Size m = maskSprite->getContentSize();

    texture->setPosition(t.width / 2 - maskPosition.x + m.width / 2 - offsetX,
                         t.height / 2 - maskPosition.y + m.height / 2 + offsetY);
    maskSprite->setPosition(m.width / 2, m.height / 2);
    auto target = RenderTexture::create(static_cast<int>(m.width), static_cast<int>(m.height));
    if (!target) {
        texture->setPosition(texturePosition);
        maskSprite->setPosition(maskPosition);
        return nullptr;
    }
    maskSprite->setBlendFunc(BlendFunc{blend::kOne, blend::kZero});
    texture->setBlendFunc(BlendFunc{blend::kDstAlpha, blend::kZero});
    target->begin();
    target->drawNode(maskSprite);
    target->drawNode(texture);
    target->end();

    auto result = Sprite::fromTexture(target->getTexture());
    result->setFlippedY(true);
    texture->setPosition(texturePosition);
    maskSprite->setPosition(maskPosition);
    result->setPosition(maskPosition);
    return result;
}

RefPtr<Texture> MainPlayarea::Take_Photo_Nail() {
    const int hand = game::handIndex(isLeftOrRightHand);
    DesignRecord& saved = record(hand, LastFinger);
    saved.clearLists();

    recordVisibleDesign(saved, true);

    RefPtr<RenderTexture> canvas = beginCapture();
    if (!canvas) return nullptr;
    drawIntoCapture(paintCanvas);
    drawIntoCapture(patternSprite);
    for (int tag = kFirstPrintTag; tag < nextPrintTag; ++tag) {
        Node* print = getChildByTag(tag);
        if (print && print->isVisible()) drawIntoCapture(print);
    }
    canvas->end();

    RefPtr<Texture> picture = cutCaptureToNail();
    designPicture(isLeftOrRightHand, LastFinger) = picture;
    return picture;
}

RefPtr<Texture> MainPlayarea::Take_Photo_Diamond() {
    auto gems = RenderTexture::create(kCaptureWidth, kCaptureHeight);
    if (!gems) return nullptr;
    gems->begin();
    for (int tag = kFirstClipartTag; tag < nextClipartTag; ++tag) {
        Node* clipart = getChildByTag(tag);
        if (clipart && clipart->isVisible()) gems->drawNode(clipart);
    }
    gems->end();
    // Only the picture is wanted: the hands view keeps it on the nail's shine.
    return gems->getTexture();
}

void MainPlayarea::Take_Photo_Color() {
    RefPtr<RenderTexture> canvas = beginCapture();
    if (!canvas) return;
    drawIntoCapture(paintCanvas);
    canvas->end();
    colourPicture(isLeftOrRightHand, LastFinger) = cutCaptureToNail();
    // The new picture holds the nail as it was shown, flipped or not.
    record(game::handIndex(isLeftOrRightHand), LastFinger).colourFlipped = false;
}

// ---- snapshot

void MainPlayarea::ShareHide() {
    ENGINE_LOGD(game::kLogTag, "PaintPanel %f", static_cast<double>(brushPanel->getPositionX()));
    for (Node* node : std::initializer_list<Node*>{brushPanel, brushSizeMenu, clipartPanel})
        node->setVisible(false);
    for (int i = 1; i <= 6; ++i) clipartButtons[i]->setVisible(false);
    for (Node* node :
         std::initializer_list<Node*>{polishPanel1, polishPanel2, polishPanel3, patternPanel, diamondPanel,
                                      diamond2Panel, polymerPanel, mainMenu, toolBar, subPanel}) {
        node->setVisible(false);
    }
    sharePanel->setVisible(true);
    // Tag 5 marks the print menu to bring back.
    if (printShapeMenu->isVisible()) {
        printShapeMenu->setVisible(false);
        printShapeMenu->setTag(5);
    } else if (printColourPanel->isVisible()) {
        printColourPanel->setVisible(false);
        printColourPanel->setTag(5);
    }
}

void MainPlayarea::ShareShow() {
    for (Node* node : std::initializer_list<Node*>{brushPanel, brushSizeMenu, clipartPanel})
        node->setVisible(true);
    for (int i = 1; i <= 6; ++i) clipartButtons[i]->setVisible(true);
    const std::vector<Menu*> panels = categoryMenus();
    if (openCategory == 1004) {
        if (printShapeMenu->getTag() == 5) {
            printShapeMenu->setVisible(true);
            printShapeMenu->setTag(0);
        } else if (printColourPanel->getTag() == 5) {
            printColourPanel->setVisible(true);
            printColourPanel->setTag(0);
        }
    } else if (openCategory >= 1001 && openCategory <= 1008) {
        panels[static_cast<size_t>(openCategory - 1001)]->setVisible(true);
    }
    for (Node* node : std::initializer_list<Node*>{mainMenu, toolBar, subPanel}) node->setVisible(true);
    sharePanel->setVisible(false);
}
