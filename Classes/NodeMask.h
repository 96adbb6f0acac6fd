#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

// Draws one node (the object) into a window-sized render texture and cuts holes into that picture
// wherever a second sprite (the mask) is opaque. The picture stays as drawn until it is masked again.
class NodeMask : public engine::Node {
  public:
    static engine::RefPtr<NodeMask> createMaskForObject(engine::RefPtr<engine::Node> objectNode,
                                                        engine::RefPtr<engine::Sprite> maskPicture);
    bool initWithObject(engine::RefPtr<engine::Node> objectNode, engine::RefPtr<engine::Sprite> maskPicture);

    void mask();
    // Draws the object over what the texture holds, then cuts the mask out of it.
    void maskWithoutClear();
    // The same after clearing the texture to a straight-alpha colour.
    void maskWithClear(float r, float g, float b, float a);
    // Cuts the mask again into what the texture holds, without drawing the object.
    void reDrawMask();

    void setObject(engine::RefPtr<engine::Node> objectNode);
    // Also gives the sprite the cutting blend function.
    void setMask(engine::RefPtr<engine::Sprite> maskPicture);
    engine::Sprite* maskSprite() const { return mask_.get(); }

    virtual engine::RenderTexture* getMasked() const { return masked.get(); }
    // Holds another texture from now on; the child shown stays the one made at build.
    virtual void setMasked(engine::RefPtr<engine::RenderTexture> texture);

    // The mask sprite; named apart from mask(), the operation everyone calls.
    engine::RefPtr<engine::Sprite> mask_;
    engine::RefPtr<engine::Node> object;
    engine::RefPtr<engine::RenderTexture> masked;

  protected:
    NodeMask() { setDrawing(Drawing::Nothing); }

  private:
    void cutMask();
};
