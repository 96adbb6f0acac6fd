#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Texture.h"

namespace engine {

// One corner of a quad. position: in the current target's units (design units for the frame, pixels
// for a render texture), already through the node's transform. texCoord (0, 0) is the texture's first
// row in memory. color: premultiplied, multiplied with the texel.
struct QuadVertex {
    Vec2 position;
    Vec2 texCoord;
    Rgba color;
};

struct Quad {
    QuadVertex bottomLeft, bottomRight, topLeft, topRight;
};

// The channels drawing writes; all of them by default.
struct ColorMask {
    bool red = true;
    bool green = true;
    bool blue = true;
    bool alpha = true;
    constexpr bool operator==(const ColorMask&) const = default;
};

// A rectangle of whole frame pixels, from the frame's bottom left (GL's window coordinates).
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

// Queued draw commands, batched by texture, blend function and colour mask. Everything is drawn in
// the order it was queued, render-texture work included, when the queue is flushed: at the start and
// end of each frame, and whenever flush() is called.
class Renderer {
  public:
    // With the view's context current.
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The director brackets each frame's scene visit with these, the view's context current.
    // beginFrame draws what was queued between frames (render-texture work from touch handlers), then
    // clears the frame; endFrame draws the frame and runs the callbacks of finished picture saves.
    // designSize: the frame's size in design units; an empty size means its pixels.
    void beginFrame(const Size& designSize);
    void endFrame();

    // ---- queued drawing
    // A null texture draws the vertex colour alone (solid shapes).
    void drawQuad(Texture* texture, const BlendFunc& blend, const Quad& quad);
    void drawQuads(Texture* texture, const BlendFunc& blend, const Quad* quads, size_t count);
    // A state change in the command stream: quads queued after it write only the channels that are on.
    void setColorMask(const ColorMask& mask);
    const ColorMask& getColorMask() const { return queuedMask_; }
    // A state change in the command stream: quads queued after it for the current target land only
    // inside the rectangle (the target's units; the pixels it touches, its edges rounded outward) until
    // clearClip(). Each target has its own: a render texture begun meanwhile starts unclipped, and the
    // clip is back once it ends. A frame starts unclipped; clears fill the whole target regardless.
    void setClip(const Rect& area);
    void clearClip();
    // The current target's clip, if it has one.
    bool getClip(Rect& area) const;
    // The immediate render: draws everything queued so far, now.
    void flush();

    // ---- redrawing only what changed (docs/rendering.md, "Redrawing only what changed")
    // While on (the default), each frame redraws only the pixels whose drawing differs from the frame on
    // show, over the kept frame: the damage. Off, every frame is drawn whole. Takes effect at the next
    // frame; either way the frame's pixels are the same, byte for byte.
    void setDamageTracking(bool on);
    bool isDamageTracking() const { return trackingWanted_; }
    // The next frame is drawn whole: what the frame held is gone (a new or resized frame) or not worth
    // comparing with (another scene).
    void redrawFully();
    // What the last finished frame redrew, in disjoint rectangles: the whole frame for a full redraw,
    // nothing when nothing changed.
    const std::vector<PixelRect>& getLastDamage() const { return lastDamage_; }
    // Whether the last finished frame redrew only its damage.
    bool lastFrameWasPartial() const { return lastFramePartial_; }
    // Pixels the last finished frame redrew (the damage's area).
    double getDamagedPixels() const { return lastDamagedPixels_; }

    // Queues a mark: getMarkedDrawCalls / getMarkedQuads then give the last frame's counts up to it.
    void markCounts();
    unsigned getMarkedDrawCalls() const { return markedDrawCalls_; }
    unsigned getMarkedQuads() const { return markedQuads_; }

    // Straight alpha; the frame is cleared to it at each beginFrame (colour only: nothing uses depth or
    // stencil), unless an opaque picture covers it all. Opaque black by default.
    void setClearColor(const RgbaF& color);

    // ---- what is worth drawing
    // The current target's area in its own units: the design area for the frame, pixels for a render
    // texture.
    Rect getVisibleArea() const;
    // Whether anything inside the rectangle (in the current target's units) can land on the target, its
    // clip included.
    bool mayShow(const Rect& area) const;
    // Work queued and not drawn yet (render-texture drawing between frames, for instance).
    bool hasQueuedWork() const { return !commands_.empty(); }
    // For a frame that is not drawn again: draws queued work and runs finished picture saves, as
    // endFrame would, and keeps the last frame's counts.
    void keepFrame();

    // ---- render targets (render textures drive these)
    // Later quads go into the target, a render texture's texture, in its own pixels.
    void pushRenderTarget(Texture* target);
    void popRenderTarget();
    // Render textures pushed and not yet popped.
    size_t getRenderTargetDepth() const { return targets_.size(); }
    Texture* getCurrentRenderTarget() const { return targets_.empty() ? nullptr : targets_.back().get(); }
    // Clears the current target (the frame or a render texture) to a premultiplied colour, all channels.
    void clearRenderTarget(const RgbaF& premultiplied);
    // Reads a render texture once everything queued before has been drawn into it. The callback runs
    // inside that flush, on this thread, with GL's rows (bottom row first), premultiplied; empty
    // pixels when the target could not be read.
    using PixelsCallback = std::function<void(std::vector<uint8_t> rgba, int width, int height)>;
    void readRenderTarget(Texture* target, PixelsCallback onPixels);
    // The same for the texels of one box (x, y from the first row in memory, whole numbers), clipped to
    // the target.
    void readRenderTarget(Texture* target, const Rect& texels, PixelsCallback onPixels);

    // ---- context loss
    // Before the context may go (the app pauses): draws what is queued, then copies what every render
    // texture holds to the CPU (4 bytes a pixel of each one's drawn area). The copies go at the next
    // flush if the context stays after all. The bytes kept.
    size_t keepRenderTargets();
    // The context this renderer drew with is gone and a new one is current: its programs and buffers
    // are made again, and every render texture's kept copy is uploaded (one with none kept comes
    // back transparent, with a warning). Pictures of assets read themselves again on their next draw;
    // queued work stays queued.
    void useNewContext();

    // Draw calls issued during the last finished frame, the work flushed at its start included.
    unsigned getDrawCallCount() const { return lastFrameDrawCalls_; }
    // Quads (sprites, particles, skeleton parts) drawn during the last finished frame, counted likewise.
    unsigned getQuadCount() const { return lastFrameQuads_; }
    // The same two counts for the frame in progress, up to the last flush.
    unsigned getDrawCallsSoFar() const { return drawCalls_; }
    unsigned getQuadsSoFar() const { return quadsDrawn_; }
    // Whether the last finished frame left out its clear: an opaque picture covered the whole frame
    // (what was queued under it for the frame was left out as well).
    bool lastFrameSkippedClear() const { return lastFrameSkippedClear_; }

    // Measuring (benchmarks): while on, the pixels each quad covers, clipped to its target, are added up.
    void setMeasureFill(bool on) { measureFill_ = on; }
    // Pixels filled during the last finished frame (with measuring on), render-texture work included.
    double getFilledPixels() const { return lastFrameFilled_; }
    // The same pixels by how they were drawn: sampled nearest (texel for pixel, and solid colour) or
    // linear, with blending or without. The four add up to getFilledPixels().
    struct FillMix {
        double nearestOpaque = 0.0;
        double nearestBlended = 0.0;
        double linearOpaque = 0.0;
        double linearBlended = 0.0;
    };
    const FillMix& getFillMix() const { return lastFrameMix_; }

  private:
    struct Command;
    struct GLState;
    struct Tracking;
    void track(std::vector<Command>& commands, const std::vector<Quad>& quads);
    void cullToDamage(std::vector<Command>& commands, std::vector<Quad>& quads, size_t firstItem,
                      size_t depth);
    struct Clip {
        bool on = false;
        Rect area;
        bool operator==(const Clip&) const = default;
    };
    // The current target's area, cut to its clip.
    Rect getDrawableArea() const;
    void queueClipIfChanged(const Clip& clip);
    void queueQuad(Texture* texture, const BlendFunc& blend, const Quad& quad);
    void queueRead(Texture* target, const Rect* texels, PixelsCallback onPixels);
    double filledPixels(const Quad& quad) const;
    // Pixels per design unit of the current target: the frame may be scaled, render textures never are.
    std::pair<double, double> pixelsPerUnit() const;
    bool laysTexelsOnPixels(const Texture& texture, const Quad& quad) const;
    bool coversTarget(const Quad& quad) const;
    void dropHiddenWork();
    void queueMaskIfChanged(const ColorMask& mask);
    void captureFrameTarget(const Size& designSize);
    void makeGLObjects();
    void warmUpPrograms();
    bool useProgram(bool tinted);
    void bindTarget(Texture* target);
    void applyMask(const ColorMask& mask);

    std::vector<Command> commands_;
    std::vector<Quad> quads_;
    // Emptied buffers kept for the next flush, so frames do not allocate.
    std::vector<Command> spareCommands_;
    std::vector<Quad> spareQuads_;
    std::vector<PixelsCallback> readCallbacks_;
    std::vector<RefPtr<Texture>> targets_;          // as queued
    std::vector<RefPtr<Texture>> executedTargets_;  // as drawn so far
    ColorMask queuedMask_;
    ColorMask executedMask_;
    // One per target, the frame's first: as queued, and as drawn so far.
    std::vector<Clip> queuedClips_{Clip{}};
    std::vector<Clip> executedClips_{Clip{}};
    RgbaF clearColor_{0.0f, 0.0f, 0.0f, 1.0f};
    std::unique_ptr<GLState> gl_;
    std::unique_ptr<Tracking> tracking_;
    std::vector<PixelRect> lastDamage_;
    double lastDamagedPixels_ = 0.0;
    bool lastFramePartial_ = false;
    bool trackingWanted_ = true;
    bool endingFrame_ = false;
    unsigned markedDrawCalls_ = 0;
    unsigned markedQuads_ = 0;
    unsigned drawCalls_ = 0;
    unsigned lastFrameDrawCalls_ = 0;
    unsigned quadsDrawn_ = 0;
    unsigned lastFrameQuads_ = 0;
    double filled_ = 0.0;
    double lastFrameFilled_ = 0.0;
    FillMix mix_;
    FillMix lastFrameMix_;
    bool measureFill_ = false;
    bool skippedClear_ = false;
    bool lastFrameSkippedClear_ = false;
    bool inFrame_ = false;
    uint64_t keptFrom_ = 0;  // the context whose render textures were last kept, while the copies live
};

}  // namespace engine
