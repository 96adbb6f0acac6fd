/*
 * Draws one texture as a tinted quad, mirrored on request, in a node sized to the texture. Each
 * way of giving a sprite its picture ends in the setTexture() that takes a texture, which also
 * sets the content size. The setters call markRedraw() only when a value really changes. draw()
 * builds the premultiplied colour and the four corners, and hands them to the renderer.
 */
#include "engine/Sprite.h"

#include <typeinfo>

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Textures.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

RefPtr<Sprite> Sprite::create(const std::string& pictureName) {
    RefPtr<Sprite> sprite(new Sprite());
    sprite->initWithTexture(Textures::getInstance()->addImage(pictureName));
    return sprite;
}

RefPtr<Sprite> Sprite::createWithTexture(RefPtr<Texture> texture) {
    if (!texture) {
        ENGINE_LOGE("sprite", "createWithTexture: no texture");
        return nullptr;
    }
    RefPtr<Sprite> sprite(new Sprite());
    sprite->initWithTexture(std::move(texture));
    return sprite;
}

RefPtr<Sprite> Sprite::create() {
    return RefPtr<Sprite>(new Sprite());
}

bool Sprite::initWithTexture(RefPtr<Texture> texture) {
    const bool ok = texture != nullptr;
    setTexture(std::move(texture));
    return ok;
}

void Sprite::setTexture(RefPtr<Texture> texture) {
    // No texture gives the sprite a size of zero, and draw() then returns early.
    setContentSize(texture ? texture->getContentSize() : Size());
    // Compared before the move below, which leaves the parameter empty.
    if (texture.get() != texture_.get()) markRedraw();
    texture_ = std::move(texture);
}

void Sprite::setFlippedX(bool flipped) {
    if (flippedX_ == flipped) return;
    flippedX_ = flipped;
    markRedraw();
}

void Sprite::setFlippedY(bool flipped) {
    if (flippedY_ == flipped) return;
    flippedY_ = flipped;
    markRedraw();
}

void Sprite::setBlendFunc(const BlendFunc& blendFunc) {
    if (blendFunc_ == blendFunc) return;
    blendFunc_ = blendFunc;
    markRedraw();
}

void Sprite::setTexture(const std::string& pictureName) {
    setTexture(Textures::getInstance()->addImage(pictureName));
}

bool Sprite::getDrawnArea(Rect& area) const {
    // typeid compares the exact dynamic type, so a class derived from Sprite or Label, which may
    // draw elsewhere, gets Node's answer instead.
    const std::type_info& type = typeid(*this);
    if (type != typeid(Sprite) && type != typeid(Label)) return Node::getDrawnArea(area);
    area = Rect(Vec2(), getContentSize());
    return true;
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer || !texture_) return;
    const Size& size = getContentSize();
    const Rgb tint = getDisplayedColor();
    const unsigned opacity = getDisplayedOpacity();
    const auto premultiply = [opacity](uint8_t channel) {
        // Adding 127 rounds to the nearest value: a channel of 255 at opacity 128 gives (32640 +
        // 127) / 255 = 128, the opacity itself.
        return static_cast<uint8_t>((channel * opacity + 127) / 255);
    };
    const Rgba color{premultiply(tint.r), premultiply(tint.g), premultiply(tint.b),
                     static_cast<uint8_t>(opacity)};
    // Texture row 0 is the picture's top for loaded pictures, so v = 0 goes to the top edge.
    const float left = flippedX_ ? 1.0f : 0.0f;
    // Flipping swaps only the texture coordinates: with flippedX_ left is 1 and right is 0, while
    // the corners stay in place.
    const float right = 1.0f - left;
    const float top = flippedY_ ? 1.0f : 0.0f;
    const float bottom = 1.0f - top;
    Quad quad;
    quad.bottomLeft = {transform.apply(Vec2(0.0f, 0.0f)), Vec2(left, bottom), color};
    quad.bottomRight = {transform.apply(Vec2(size.width, 0.0f)), Vec2(right, bottom), color};
    quad.topLeft = {transform.apply(Vec2(0.0f, size.height)), Vec2(left, top), color};
    quad.topRight = {transform.apply(Vec2(size.width, size.height)), Vec2(right, top), color};
    renderer->drawQuad(texture_.get(), blendFunc_, quad);
}

}  // namespace engine
