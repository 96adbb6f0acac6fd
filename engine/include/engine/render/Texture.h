#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class AssetSource;

// An RGBA8 picture with premultiplied alpha. Pixels stay on the CPU until a GL context is current
// for the first draw, so sizes are known (and layouts work) even without a context. A picture read
// from an asset lets go of them once uploaded and reads the asset again for a new context (the next
// test, a new view, a lost context); one made from pixels keeps them for that.
class Texture : public Ref {
  public:
    // rows: top row first, premultiplied alpha, width*height*4 bytes. Null (and an error line) when the
    // bytes do not make a picture of that size.
    static RefPtr<Texture> fromPixels(std::vector<uint8_t> rgba, int width, int height);
    // A render texture's picture of width x height holding `texels` (GL's rows, bottom row first,
    // premultiplied, as readRenderTarget gives them) in the area of areaWidth x areaHeight at (x, y), and
    // transparent elsewhere: a picture read back from a render target comes back texel for texel. `drawn`
    // is its content area (getContentTexels) as it was, so that sprites draw it exactly
    // as before. The texels wait on the CPU until the first draw uploads them, as those kept across a
    // context loss do. Null (and an error line) when the area or the bytes do not fit.
    static RefPtr<Texture> renderTargetWithTexels(int width, int height, int x, int y, int areaWidth,
                                                  int areaHeight, std::vector<uint8_t> texels,
                                                  const Rect& drawn);
    // The magenta stand-in for a missing or broken picture.
    static RefPtr<Texture> createPlaceholder();
    // A picture that is a rectangle of a larger one, its page (texels, top row first): it has the
    // rectangle's size, opacity and clear area, and is drawn from the page, so that pictures of one
    // page batch into one draw. Null (and an error line) when the page has no pixels on the CPU to
    // scan or the rectangle is not inside it.
    static RefPtr<Texture> regionOf(RefPtr<Texture> page, int x, int y, int width, int height);
    // The page a region is drawn from (null for a picture of its own) and where on it the region lies.
    Texture* getPage() const { return page_.get(); }
    int getPageX() const { return pageX_; }
    int getPageY() const { return pageY_; }
    // The widest or tallest picture that may be loaded: a fixed cap, lowered to the GL maximum texture
    // size while a context that allows less is current. A larger picture is refused before decoding.
    static int getMaxPictureSide();
    static constexpr int kPictureSideCap = 8192;

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    bool isPlaceholder() const { return placeholder_; }
    // Every pixel fully opaque, so it may be drawn without blending. Render textures never are.
    bool isOpaque() const { return opaque_; }
    // Where the picture may be other than fully transparent, in texels (x along a row, y down the rows
    // as they lie in memory); false when nothing is. Pictures know it from their pixels, render textures
    // from what has been drawn into them since they were last cleared to transparent.
    bool getContentTexels(Rect& texels) const {
        texels = content_;
        return !contentEmpty_;
    }
    // The renderer keeps a render texture's content area up to date as it queues work for it.
    void noteDrawnInto(const Rect& texels);
    void noteClearedTo(bool transparent);
    // A render texture's picture; row 0 of its GL texture is the picture's bottom row (upside down).
    bool isRenderTarget() const { return renderTarget_; }
    // The CPU copy (premultiplied, top row first); empty for render textures, whose pixels live in GL,
    // and for a picture read from an asset once it is uploaded.
    const std::vector<uint8_t>& getPixels() const { return pixels_; }
    // The asset a picture was read from ("" for one made from pixels).
    const std::string& getSourceName() const { return assetName_; }
    // A picture of an asset that drops its pixels once uploaded and reads them again from the source
    // when needed.
    static RefPtr<Texture> fromAsset(std::vector<uint8_t> rgba, int width, int height,
                                     std::shared_ptr<const AssetSource> source, const std::string& name);

    // Uploads the picture to the current context if it is not there yet; the GL name, 0 without a context.
    unsigned upload();

    // Frees the GL storage kept from render textures gone, for reuse by new ones of the same size (at
    // most a few). With the context current, before it ends.
    static void dropSpareRenderTargets();
    // After render textures of a size had to be made afresh (no spare of it), one spare of such a size
    // a call is made ahead, with the current context, for the next ones: a screen that makes several
    // at once (a nail's captures) then takes them ready. A spare is made from the second call after it
    // was wanted on, so that the frame that wanted it does not pay for it too. False when none is
    // wanted.
    static bool makeSpareRenderTargetAhead();
    static bool isSpareRenderTargetWanted();
    // Asks for spares of a size ahead, before any was made afresh: as many as make `count` with those
    // kept already, made one a frame like the others. For a screen that knows what it will take.
    static void wantSpareRenderTargets(int width, int height, size_t count);
    // Render textures given GL storage of their own (not a spare) since the start.
    static size_t getFreshRenderTargetCount();

    // Textures alive in the process, render textures' included: a cheap way to see pictures leak.
    static size_t getLiveCount();

    ~Texture() override;

  protected:
    Texture();
    friend class RenderTexture;
    friend class Renderer;

    // A render texture's picture: no CPU pixels, transparent on first use in a context.
    static RefPtr<Texture> createRenderTarget(int width, int height);

    // Across a context loss (the renderer drives these, with a context current).
    struct KeptPictures {
        size_t count = 0;
        size_t bytes = 0;
    };
    // Copies every render target of the current context to the CPU, to upload in the next one.
    static KeptPictures keepRenderTargets();
    // Uploads every kept copy into the current context and lets the copies go; the count of render
    // targets that lived in another context with nothing kept (they come back transparent).
    static KeptPictures restoreRenderTargets(size_t& lost);
    // The context survived: drawing goes on in it, so the copies are stale and go.
    static void dropKeptRenderTargets();

    // Render textures: the framebuffer drawing into this texture, made (and cleared) on first use in
    // the current context; 0 without a context or when the driver refuses it.
    unsigned getFramebuffer();
    bool makeFramebuffer();
    bool ownsGLObjects() const;

    // Never reused, unlike addresses: the renderer tells pictures apart from one frame to the next by it.
    uint64_t uniqueId_ = 0;
    std::vector<uint8_t> pixels_;
    // A render target's drawn area (texels, GL's rows) and its pixels, read before a context loss.
    std::vector<uint8_t> kept_;
    int keptX_ = 0, keptY_ = 0, keptWidth_ = 0, keptHeight_ = 0;
    std::string assetName_;
    std::shared_ptr<const AssetSource> source_;
    RefPtr<Texture> page_;
    int pageX_ = 0, pageY_ = 0;
    int width_ = 0;
    int height_ = 0;
    unsigned glName_ = 0;
    unsigned framebuffer_ = 0;
    uint64_t glContext_ = 0;
    bool placeholder_ = false;
    bool renderTarget_ = false;
    bool opaque_ = false;
    bool sampledNearest_ = false;  // the GL filters as the renderer last set them
    Rect content_;
    bool contentEmpty_ = true;
};

}  // namespace engine
