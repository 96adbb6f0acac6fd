#pragma once

#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class Renderer;

// A textured quad. Content size = the texture's size; anchor (0.5, 0.5) by default. It draws with its
// displayed colour (tint) and opacity, as the node computes them, premultiplied into the vertices.
class Sprite : public Node {
  public:
    // Through the texture cache; a missing picture gives the magenta placeholder (never null).
    static RefPtr<Sprite> create(const std::string& pictureName);
    // Null (and an error line) without a texture.
    static RefPtr<Sprite> fromTexture(RefPtr<Texture> texture);
    // No picture yet (content size zero, draws nothing) until setTexture.
    static RefPtr<Sprite> create();

    // Replaces the picture, and with it the content size. Null leaves the sprite empty.
    virtual void setTexture(RefPtr<Texture> texture);
    void setTexture(const std::string& pictureName);
    const RefPtr<Texture>& getTexture() const { return texture_; }
    // Frame animations name the picture to show.
    void setDisplayFrame(const std::string& pictureName) override { setTexture(pictureName); }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // Default: one, one minus source alpha (textures are premultiplied).
    void setBlendFunc(const BlendFunc& blendFunc);
    const BlendFunc& getBlendFunc() const { return blendFunc_; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;
    // The content box (for sprites and labels; a subclass drawing in its own way is unbounded).

  protected:
    Sprite();
    bool initWithTexture(RefPtr<Texture> texture);

    RefPtr<Texture> texture_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendFunc blendFunc_ = BlendFunc::premultiplied();
};

}  // namespace engine
