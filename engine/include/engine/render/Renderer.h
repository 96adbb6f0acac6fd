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
    // The immediate render: draws everything queued so far, now.
    void flush();

    // Straight alpha; the frame is cleared to it at each beginFrame (colour only: nothing uses depth or
    // stencil), unless an opaque picture covers it all. Opaque black by default.
    void setClearColor(const RgbaF& color);

    // ---- what is worth drawing
    // The current target's area in its own units: the design area for the frame, pixels for a render
    // texture.
    Rect getVisibleArea() const;
    // Whether anything inside the rectangle (in the current target's units) can land on the target.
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
    // The same for the area of width x height texels at (x, y) (GL's rows, as the content area counts
    // them) alone, clipped to the texture; the callback gets the area's size.
    void readRenderTargetArea(Texture* target, int x, int y, int width, int height, PixelsCallback onPixels);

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

  private:
    struct Command;
    struct GLState;
    void queueQuad(Texture* texture, const BlendFunc& blend, const Quad& quad);
    double filledPixels(const Quad& quad) const;
    // Pixels per design unit of the current target: the frame may be scaled, render textures never are.
    std::pair<double, double> pixelsPerUnit() const;
    bool laysTexelsOnPixels(const Texture& texture, const Quad& quad) const;
    bool coversTarget(const Quad& quad) const;
    void dropHiddenWork();
    void queueMaskIfChanged(const ColorMask& mask);
    void captureFrameTarget(const Size& designSize);
    void makeGLObjects();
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
    RgbaF clearColor_{0.0f, 0.0f, 0.0f, 1.0f};
    std::unique_ptr<GLState> gl_;
    unsigned drawCalls_ = 0;
    unsigned lastFrameDrawCalls_ = 0;
    unsigned quadsDrawn_ = 0;
    unsigned lastFrameQuads_ = 0;
    double filled_ = 0.0;
    double lastFrameFilled_ = 0.0;
    bool measureFill_ = false;
    bool skippedClear_ = false;
    bool lastFrameSkippedClear_ = false;
    bool inFrame_ = false;
    uint64_t keptFrom_ = 0;  // the context whose render textures were last kept, while the copies live
};

}  // namespace engine
