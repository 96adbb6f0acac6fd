#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

// Draws one node (the object) into a window-sized render texture and cuts holes into that picture
// wherever a second sprite (the mask) is opaque. The picture stays as drawn until it is masked again.
//
// Shown over the object and what lies on it, the picture hides all of that but in its holes. Blending
// it over the whole window costs a screen of fill; the underlay (getUnderlay(), put under the object
// by whoever shows the mask) saves it: while the picture is opaque but for its holes and the object an
// opaque sprite over them, the underlay draws the picture unblended below everything, then keeps what
// is drawn from there to the mask, the mask's own picture included, to the holes' neighbourhood. Where
// the picture does not reach the window's edge (a squeezed view), the object is drawn there too, once
// nothing else in between reaches past the picture. Every pixel comes out as it would without the
// underlay; where that cannot be shown from what the nodes hold, the underlay draws nothing and the
// mask draws as before.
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

    // The node to add to this one's parent, below the object (a lower z than the object's), at the
    // parent's origin; it goes with the mask node.
    engine::Node* getUnderlay() const;
    // Whether the next frame keeps the drawing between the underlay and the mask to the holes' area,
    // in the parent's units, as far as the nodes go (a target the picture does not cover is judged as
    // it is drawn); false when the mask is drawn over the whole window instead.
    bool getClipArea(engine::Rect& area) const;
    // On by default; benchmarks and tests turn it off to compare with the whole-window mask.
    static void setUnderlayEnabled(bool enabled);
    static bool isUnderlayEnabled();

    void visit(engine::Renderer* renderer, const engine::AffineTransform& parentTransform) override;
    ~NodeMask() override;

    virtual engine::RenderTexture* getMasked() const { return masked.get(); }
    // Holds another texture from now on; the child shown stays the one made at build.
    virtual void setMasked(engine::RefPtr<engine::RenderTexture> texture);

    // The mask sprite; named apart from mask(), the operation everyone calls.
    engine::RefPtr<engine::Sprite> mask_;
    engine::RefPtr<engine::Node> object;
    engine::RefPtr<engine::RenderTexture> masked;

  protected:
    NodeMask();

  private:
    class Underlay;
    void makeUnderlay();
    void cutMask();
    // After the object was drawn over the whole picture: whether it left the picture opaque.
    bool objectCoversPicture() const;
    // The area in the parent's units, for an underlay drawn with that parent.
    bool clipArea(const engine::Node* underlay, engine::Rect& area) const;
    // The picture's pixels to this node's parent's units.
    bool pictureToParent(engine::AffineTransform& transform) const;
    // Nothing drawn between the underlay and this node but the object reaches beyond the picture.
    bool onlyObjectBeyondPicture(const engine::Node* underlay) const;

    engine::RefPtr<Underlay> underlay_;
    // The picture is opaque everywhere but inside hole_ (its pixels), as far as this node drew it.
    bool opaque_ = false;
    bool holed_ = false;
    engine::Rect hole_;
    // The underlay kept the drawing to the holes' area in this frame; this node's visit ends it.
    bool clipOpened_ = false;
};
