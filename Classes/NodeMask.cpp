#include "NodeMask.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

using engine::Node;
using engine::RefPtr;
using engine::RenderTexture;
using engine::Sprite;

bool NodeMask::initWithObject(RefPtr<Node> objectNode, RefPtr<Sprite> maskPicture) {
    ENGINE_ASSERT(objectNode.get() != nullptr, "Invalid sprite for object");
    ENGINE_ASSERT(maskPicture.get() != nullptr, "Invalid sprite for mask");
    // A missing part is skipped when drawing: no object draws nothing, no mask cuts nothing.
    object = std::move(objectNode);
    setMask(std::move(maskPicture));

    const engine::Size window = engine::Director::getInstance()->getDesignSize();
    masked = RenderTexture::create(static_cast<int>(window.width), static_cast<int>(window.height));
    if (!masked) return true;
    masked->getSprite()->setBlendFunc(engine::BlendFunc::straightAlpha());
    masked->setPosition(window.width * 0.5f, window.height * 0.5f);
    addChild(masked);
    return true;
}

RefPtr<NodeMask> NodeMask::createMaskForObject(RefPtr<Node> objectNode, RefPtr<Sprite> maskPicture) {
    RefPtr<NodeMask> node(new NodeMask());
    node->initWithObject(std::move(objectNode), std::move(maskPicture));
    return node;
}

void NodeMask::mask() {
    maskWithoutClear();
}

void NodeMask::maskWithoutClear() {
    if (!masked) return;
    masked->begin();
    masked->drawNode(object.get());
    cutMask();
}

void NodeMask::maskWithClear(float r, float g, float b, float a) {
    if (!masked) return;
    masked->clearAndBegin(r, g, b, a);
    masked->drawNode(object.get());
    cutMask();
}

void NodeMask::reDrawMask() {
    if (!masked) return;
    masked->begin();
    cutMask();
}

// Only alpha is written: each pixel keeps its colour and its alpha is scaled by (1 - mask alpha).
void NodeMask::cutMask() {
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    if (renderer) renderer->setColorMask(engine::ColorMask{false, false, false, true});
    masked->drawNode(mask_.get());
    if (renderer) renderer->setColorMask(engine::ColorMask{});
    masked->end();
}

void NodeMask::setObject(RefPtr<Node> objectNode) {
    object = std::move(objectNode);
}

void NodeMask::setMask(RefPtr<Sprite> maskPicture) {
    mask_ = std::move(maskPicture);
    if (mask_) mask_->setBlendFunc({engine::blend::kZero, engine::blend::kOneMinusSrcAlpha});
}

void NodeMask::setMasked(RefPtr<RenderTexture> texture) {
    if (texture.get() == masked.get()) return;
    masked = std::move(texture);
}
