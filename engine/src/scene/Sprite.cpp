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
    const float tw = static_cast<float>(texture_->getWidth());
    const float th = static_cast<float>(texture_->getHeight());
    float x0 = 0.0f, x1 = tw, y0 = 0.0f, y1 = th;  // the texels drawn
    const bool clearIsNothing = blendFunc_.dst == blend::kOne || blendFunc_.dst == blend::kOneMinusSrcAlpha ||
                                blendFunc_.dst == blend::kOneMinusSrcColor;
    Rect texels;
    if (clearIsNothing) {
        if (!texture_->getContentTexels(texels)) return;
        x0 = std::max(0.0f, texels.getMinX() - 1.0f);
        x1 = std::min(tw, texels.getMaxX() + 1.0f);
        y0 = std::max(0.0f, texels.getMinY() - 1.0f);
        y1 = std::min(th, texels.getMaxY() + 1.0f);
    }
    const float u0 = x0 / tw, u1 = x1 / tw, v0 = y0 / th, v1 = y1 / th;
    // Texture coordinate (u, v) lands at node point (x, y): x from u, mirrored when flipped in X; v = 0 is
    // the top edge unless flipped in Y.
    const auto nodeX = [&](float u) { return (flippedX_ ? 1.0f - u : u) * size.width; };
    const auto nodeY = [&](float v) { return (flippedY_ ? v : 1.0f - v) * size.height; };
    const float uLeft = flippedX_ ? u1 : u0;
    const float uRight = flippedX_ ? u0 : u1;
    const float vBottom = flippedY_ ? v0 : v1;
    const float vTop = flippedY_ ? v1 : v0;
    const float left = nodeX(uLeft), right = nodeX(uRight), bottom = nodeY(vBottom), top = nodeY(vTop);
    // A region of a page is drawn from the page: its texels shifted to where it lies there. The margin
    // above stays inside the region; the page repeats each region's edge texels around it.
    Texture* drawn = texture_.get();
    Vec2 texBL(uLeft, vBottom), texBR(uRight, vBottom), texTL(uLeft, vTop), texTR(uRight, vTop);
    if (Texture* page = texture_->getPage()) {
        const float pw = static_cast<float>(page->getWidth());
        const float ph = static_cast<float>(page->getHeight());
        const float px = static_cast<float>(texture_->getPageX());
        const float py = static_cast<float>(texture_->getPageY());
        const float pLeft = (px + (flippedX_ ? x1 : x0)) / pw, pRight = (px + (flippedX_ ? x0 : x1)) / pw;
        const float pBottom = (py + (flippedY_ ? y0 : y1)) / ph, pTop = (py + (flippedY_ ? y1 : y0)) / ph;
        texBL = Vec2(pLeft, pBottom);
        texBR = Vec2(pRight, pBottom);
        texTL = Vec2(pLeft, pTop);
        texTR = Vec2(pRight, pTop);
        drawn = page;
    }
    Quad quad;
    quad.bottomLeft = {transform.apply(Vec2(left, bottom)), texBL, color};
    quad.bottomRight = {transform.apply(Vec2(right, bottom)), texBR, color};
    quad.topLeft = {transform.apply(Vec2(left, top)), texTL, color};
    quad.topRight = {transform.apply(Vec2(right, top)), texTR, color};
    renderer->drawQuad(drawn, blendFunc_, quad);
}

}  // namespace engine
