#include "NodeMask.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

using engine::AffineTransform;
using engine::BlendFunc;
using engine::Node;
using engine::Rect;
using engine::RefPtr;
using engine::Renderer;
using engine::RenderTexture;
using engine::Size;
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

    makeUnderlay();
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
    opaque_ = objectCoversPicture();
    holed_ = false;
    cutMask();
}

void NodeMask::maskWithClear(float r, float g, float b, float a) {
    if (!masked) return;
    masked->clearAndBegin(r, g, b, a);
    masked->drawNode(object.get());
    opaque_ = objectCoversPicture();
    holed_ = false;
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
    // The cut reaches no further than the mask's box (in the picture's pixels, its parent's space).
    if (mask_) {
        const Rect box = mask_->getBoundingBox();
        hole_ = holed_ ? hole_.united(box) : box;
        holed_ = true;
    }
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
    opaque_ = false;
}

// ---- the underlay

namespace {

bool gUnderlayEnabled = true;

// Neither turned nor skewed: rectangles map to rectangles, edges to edges.
bool upright(const AffineTransform& t) {
    return t.b == 0.0f && t.c == 0.0f;
}

bool contains(const Rect& outer, const Rect& inner) {
    return outer.getMinX() <= inner.getMinX() && outer.getMinY() <= inner.getMinY() &&
           outer.getMaxX() >= inner.getMaxX() && outer.getMaxY() >= inner.getMaxY();
}

// A sprite that writes its own colour over every pixel of its box.
bool coversOpaquely(const Node* node) {
    const auto* sprite = dynamic_cast<const Sprite*>(node);
    if (!sprite || !sprite->isVisible() || !sprite->getTexture()) return false;
    const engine::Texture& texture = *sprite->getTexture();
    return texture.isOpaque() && !texture.isRenderTarget() &&
           sprite->getBlendFunc() == BlendFunc::premultiplied() && sprite->getDisplayedOpacity() == 255 &&
           upright(sprite->getNodeToParentTransform());
}

}  // namespace

// Below the object: the mask's picture drawn unblended over the whole target, then the clip to the
// holes' neighbourhood, which the mask node ends once it has drawn. Outside that area the picture is
// opaque, so what the mask would have blended there is the picture itself, whatever lies under it;
// inside, the object overwrites the underlay and everything goes on as without it.
class NodeMask::Underlay : public Node {
  public:
    static RefPtr<Underlay> create(NodeMask* owner) {
        RefPtr<Underlay> node(new Underlay());
        node->owner_ = owner;
        node->setDrawing(Drawing::ContentBox);
        return node;
    }

    // The mask node that made this one, until it goes.
    NodeMask* owner_ = nullptr;
    // The mask's picture as the mask's own sprite shows it, drawn unblended.
    RefPtr<Sprite> picture_;

    void draw(Renderer* renderer, const AffineTransform& transform) override {
        if (!renderer || !owner_ || !owner_->masked || !picture_ || !upright(transform)) return;
        Rect area;
        if (!owner_->clipArea(this, area)) return;
        // The transforms the mask node's walk multiplies, in its order: the same quad to the bit.
        const AffineTransform shown =
            transform * owner_->getNodeToParentTransform() * owner_->masked->getNodeToParentTransform();
        // Where the picture does not reach (the top of a tall screen, whose view is squeezed), the
        // object shows as it is: drawn here in full, with nothing else between here and the mask
        // reaching there.
        AffineTransform toParent;
        owner_->pictureToParent(toParent);
        const Size size = owner_->masked->getContentSize();
        const Rect picture = (transform * toParent).applyToRect(Rect(0, 0, size.width, size.height));
        if (!contains(picture, renderer->getVisibleArea())) {
            if (!owner_->onlyObjectBeyondPicture(this)) return;
            owner_->object->visit(renderer, transform);
        }
        picture_->visit(renderer, shown);
        renderer->setClip(transform.applyToRect(area));
        owner_->clipOpened_ = true;
    }

  private:
    Underlay() = default;
};

NodeMask::NodeMask() {
    setDrawing(Drawing::Nothing);
}

NodeMask::~NodeMask() {
    if (underlay_) underlay_->owner_ = nullptr;
}

void NodeMask::setUnderlayEnabled(bool enabled) {
    gUnderlayEnabled = enabled;
}

bool NodeMask::isUnderlayEnabled() {
    return gUnderlayEnabled;
}

Node* NodeMask::getUnderlay() const {
    return underlay_.get();
}

void NodeMask::makeUnderlay() {
    underlay_ = Underlay::create(this);
    underlay_->setContentSize(masked->getContentSize());
    const Sprite* shown = masked->getSprite();
    underlay_->picture_ = Sprite::fromTexture(masked->getTexture());
    if (!underlay_->picture_) return;
    // Placed in the render texture node as its own sprite is.
    underlay_->picture_->setFlippedY(shown->isFlippedY());
    underlay_->picture_->setAnchorPoint(shown->getAnchorPoint());
    underlay_->picture_->setPosition(shown->getPosition());
    underlay_->picture_->setBlendFunc(BlendFunc::opaque());
}

bool NodeMask::objectCoversPicture() const {
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    if (!object || !masked || !renderer || !(renderer->getColorMask() == engine::ColorMask{})) return false;
    Rect clip;
    if (renderer->getClip(clip)) return false;
    const engine::Size size = masked->getTexture()->getContentSize();
    // Drawn as if the picture were the object's parent's space.
    return coversOpaquely(object.get()) &&
           contains(object->getBoundingBox(), Rect(0, 0, size.width, size.height));
}

bool NodeMask::pictureToParent(AffineTransform& transform) const {
    const Sprite* shown = masked->getSprite();
    transform =
        getNodeToParentTransform() * masked->getNodeToParentTransform() * shown->getNodeToParentTransform();
    return upright(transform);
}

bool NodeMask::getClipArea(Rect& area) const {
    return underlay_ && underlay_->getParent() && clipArea(underlay_.get(), area);
}

bool NodeMask::clipArea(const Node* underlay, Rect& area) const {
    if (!gUnderlayEnabled || !opaque_ || !masked || !underlay) return false;
    // At the parent's origin, so that the parent's units are the underlay's.
    const AffineTransform placed = underlay->getNodeToParentTransform();
    if (placed.a != 1.0f || placed.b != 0.0f || placed.c != 0.0f || placed.d != 1.0f || placed.tx != 0.0f ||
        placed.ty != 0.0f)
        return false;
    Node* parent = getParent();
    const Sprite* shown = masked->getSprite();
    if (!parent || underlay->getParent() != parent || !isVisible() || masked->getParent() != this ||
        !masked->isVisible() || !shown || shown->getParent() != masked.get() || !shown->isVisible())
        return false;
    // The mask is drawn after the underlay, and so is the object, which must cover the area opaquely.
    if (getLocalZOrder() <= underlay->getLocalZOrder() || !object || object->getParent() != parent ||
        object->getLocalZOrder() <= underlay->getLocalZOrder() ||
        object->getLocalZOrder() >= getLocalZOrder() || !coversOpaquely(object.get()))
        return false;
    // The shown sprite writes the picture as it is, and the whole of it.
    const BlendFunc blend = shown->getBlendFunc();
    const engine::Rgb colour = shown->getDisplayedColor();
    if (!(blend == BlendFunc::straightAlpha() || blend == BlendFunc::premultiplied()) ||
        shown->getDisplayedOpacity() != 255 || colour.r != 255 || colour.g != 255 || colour.b != 255 ||
        shown->getTexture() != masked->getTexture())
        return false;
    const engine::Texture& picture = *masked->getTexture();
    const Rect whole(0, 0, static_cast<float>(picture.getWidth()), static_cast<float>(picture.getHeight()));
    Rect content;
    if (!picture.getContentTexels(content) || !contains(content, whole)) return false;
    AffineTransform toParent;
    if (!pictureToParent(toParent)) return false;
    // Two pixels round the cut: filtering a scaled frame reaches one pixel into it.
    Rect around = holed_ ? hole_ : Rect();
    around = Rect(around.getMinX() - 2, around.getMinY() - 2, around.size.width + 4, around.size.height + 4);
    const Rect inParent = toParent.applyToRect(around);
    const float left = std::floor(inParent.getMinX());
    const float bottom = std::floor(inParent.getMinY());
    area = Rect(left, bottom, std::ceil(inParent.getMaxX()) - left, std::ceil(inParent.getMaxY()) - bottom);
    return contains(object->getBoundingBox(), area);
}

bool NodeMask::onlyObjectBeyondPicture(const Node* underlay) const {
    AffineTransform toParent;
    if (!pictureToParent(toParent)) return false;
    const engine::Size size = masked->getContentSize();
    const Rect picture = toParent.applyToRect(Rect(0, 0, size.width, size.height));
    const std::vector<Node*>& order = getParent()->getDrawOrder();
    const auto from = std::find(order.begin(), order.end(), underlay);
    const auto to = std::find(order.begin(), order.end(), this);
    if (from == order.end() || to == order.end() || from > to) return false;
    for (auto it = from + 1; it != to; ++it) {
        const Node* layer = *it;
        if (layer == object.get() || !layer->isVisible()) continue;
        Rect area;
        bool empty = false;
        if (!layer->getSubtreeArea(area, empty)) return false;
        if (!empty && !contains(picture, layer->getNodeToParentTransform().applyToRect(area))) return false;
    }
    return true;
}

void NodeMask::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    Node::visit(renderer, parentTransform);
    if (!clipOpened_) return;
    clipOpened_ = false;
    if (renderer) renderer->clearClip();
}
