#include "engine/scene/Sprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Textures.h"

namespace engine {

Sprite::Sprite() {
    setDrawing(Drawing::ContentBox);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

RefPtr<Sprite> Sprite::create(const std::string& pictureName) {
    RefPtr<Sprite> sprite(new Sprite());
    sprite->initWithTexture(Textures::getInstance()->load(pictureName));
    return sprite;
}

RefPtr<Sprite> Sprite::fromTexture(RefPtr<Texture> texture) {
    if (!texture) {
        ENGINE_LOGE("sprite", "fromTexture: no texture");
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
    setContentSize(texture ? texture->getContentSize() : Size());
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
    setTexture(Textures::getInstance()->load(pictureName));
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer || !texture_) return;
    const Size& size = getContentSize();
    const Rgb tint = getDisplayedColor();
    const unsigned opacity = getDisplayedOpacity();
    const auto premultiply = [opacity](uint8_t channel) {
        return static_cast<uint8_t>((channel * opacity + 127) / 255);
    };
    const Rgba color{premultiply(tint.r), premultiply(tint.g), premultiply(tint.b),
                     static_cast<uint8_t>(opacity)};
    // Under blends where a clear source changes nothing, only the part of the picture that is not
    // clear is drawn; one texel of margin keeps what filtering brings in from its edge. Texture
    // coordinates follow the rows as they lie in memory (v = row / height), as the content area does.
    float u0 = 0.0f, u1 = 1.0f, v0 = 0.0f, v1 = 1.0f;
    const bool clearIsNothing = blendFunc_.dst == blend::kOne || blendFunc_.dst == blend::kOneMinusSrcAlpha ||
                                blendFunc_.dst == blend::kOneMinusSrcColor;
    Rect texels;
    if (clearIsNothing) {
        if (!texture_->getContentTexels(texels)) return;
        const float tw = static_cast<float>(texture_->getWidth());
        const float th = static_cast<float>(texture_->getHeight());
        u0 = std::max(0.0f, (texels.getMinX() - 1.0f) / tw);
        u1 = std::min(1.0f, (texels.getMaxX() + 1.0f) / tw);
        v0 = std::max(0.0f, (texels.getMinY() - 1.0f) / th);
        v1 = std::min(1.0f, (texels.getMaxY() + 1.0f) / th);
    }
    // Texture coordinate (u, v) lands at node point (x, y): x from u, mirrored when flipped in X; v = 0 is
    // the top edge unless flipped in Y.
    const auto nodeX = [&](float u) { return (flippedX_ ? 1.0f - u : u) * size.width; };
    const auto nodeY = [&](float v) { return (flippedY_ ? v : 1.0f - v) * size.height; };
    const float uLeft = flippedX_ ? u1 : u0;
    const float uRight = flippedX_ ? u0 : u1;
    const float vBottom = flippedY_ ? v0 : v1;
    const float vTop = flippedY_ ? v1 : v0;
    const float left = nodeX(uLeft), right = nodeX(uRight), bottom = nodeY(vBottom), top = nodeY(vTop);
    Quad quad;
    quad.bottomLeft = {transform.apply(Vec2(left, bottom)), Vec2(uLeft, vBottom), color};
    quad.bottomRight = {transform.apply(Vec2(right, bottom)), Vec2(uRight, vBottom), color};
    quad.topLeft = {transform.apply(Vec2(left, top)), Vec2(uLeft, vTop), color};
    quad.topRight = {transform.apply(Vec2(right, top)), Vec2(uRight, vTop), color};
    renderer->drawQuad(texture_.get(), blendFunc_, quad);
}

}  // namespace engine
