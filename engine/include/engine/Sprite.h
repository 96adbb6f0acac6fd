#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

// A textured quad. Content size = the texture's size; anchor (0.5, 0.5) by default.
class Sprite : public Node {
public:
    // Through the texture cache; a missing picture gives the magenta placeholder (never null).
    static RefPtr<Sprite> create(const std::string& pictureName);
    static RefPtr<Sprite> createWithTexture(Texture* texture);

    // Replaces the picture, and with it the content size.
    virtual void setTexture(Texture* texture);
    void setTexture(const std::string& pictureName);
    Texture* getTexture() const { return texture_.get(); }
    void setDisplayFrame(const std::string& pictureName) override { setTexture(pictureName); }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void setBlendFunc(const BlendFunc& blendFunc) { blendFunc_ = blendFunc; }
    const BlendFunc& getBlendFunc() const { return blendFunc_; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Sprite();
    bool initWithTexture(Texture* texture);

    RefPtr<Texture> texture_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendFunc blendFunc_ = BlendFunc::premultiplied();
};

}  // namespace engine
