#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/events/InputEvent.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

// Surface the game draws on. This base knows sizes and the exact-fit mapping and queues input;
// the headless (EGL) and windowed (SDL) views add a real context.
class View : public Ref {
  public:
    struct ContextAttrs {
        int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
    };
    // Class-wide, set before any view exists.
    static void setContextAttrs(const ContextAttrs& attrs);
    static ContextAttrs getContextAttrs();

    // A view without a GL context: sizes, mapping and input only (used where nothing is drawn).
    static RefPtr<View> withoutContext(const std::string& name, float widthPx, float heightPx);

    // The platform decides what kind of view the game gets; the game only names it.
    using ViewFactory = std::function<RefPtr<View>(const std::string& name)>;
    static void setDefaultViewFactory(ViewFactory factory);
    // Through the factory; without one (or when it fails), a context-less 768x1024 view and an error line.
    static RefPtr<View> createDefault(const std::string& name);

    const std::string& getViewName() const { return viewName_; }

    // Window size in pixels.
    const Size& getFrameSize() const { return frameSize_; }
    virtual void setFrameSize(float widthPx, float heightPx);

    void setDesignSize(float width, float height);
    // Before a design resolution is set this is the frame size.
    Size getDesignSize() const;
    bool hasDesignSize() const { return designSize_.width > 0 && designSize_.height > 0; }
    // Pixels per design unit in X and Y.
    float getScaleX() const;
    float getScaleY() const;

    // View pixels (origin top left) <-> design units (origin bottom left).
    Vec2 viewToDesign(const Vec2& viewPoint) const;
    Vec2 designToView(const Vec2& designPoint) const;

    // ---- context
    virtual bool hasContext() const { return false; }
    // Whether someone looks at what it draws (a window), as opposed to an offscreen frame.
    virtual bool isOnScreen() const { return false; }
    virtual void makeCurrent() {}
    virtual void swapBuffers() {}
    // Instead of swapBuffers, for a step that drew nothing: the frame already shown stays.
    virtual void keepFrame() {}
    // Attaches the depth and stencil buffers the context attributes ask for. The frame has colour only
    // until then, which is all sprites need. False when there is no context or the driver refuses.
    virtual bool useDepthStencil() { return false; }
    // Destroys the GL context and makes a new one in its place, as a phone's GL view does when the app
    // pauses: every GL object of the old one is gone, and the director's onContextLost brings them
    // back. The frame keeps its size. False (and an error line) when there is no context to renew or
    // a new one cannot be made.
    virtual bool renewContext();
    // Whether what the frame held after the last swap is still there for the next frame to draw over (the
    // views that draw into a frame of their own keep it), so that a frame may redraw only what changed.
    virtual bool keepsFrame() const { return false; }
    // Changes whenever what the frame held is lost: a new or resized frame, a new context.
    virtual uint64_t getFrameGeneration() const { return 0; }
    // While on, what each frame redrew is tinted where the frame is shown (the window, the host's
    // surface, a read-back), never in the kept frame itself. For the eye (the player's --show-damage).
    void setDamageShown(bool on) { damageShown_ = on; }
    bool isDamageShown() const { return damageShown_; }
    // What the frame on show redrew, in frame pixels from the bottom left; the director sets it after
    // each step (nothing for a kept frame).
    void setShownDamage(const std::vector<PixelRect>& damage) { shownDamage_ = damage; }
    const std::vector<PixelRect>& getShownDamage() const { return shownDamage_; }

    // Moves platform events into the queue (windowed views poll SDL here).
    virtual void pollEvents() {}
    // The frame as a screen shows it: top row first, the composited colours, alpha 255. Empty when
    // there is no context.
    virtual Image readPixels() { return {}; }

    // ---- input queue, drained by the director at the start of each frame
    void queueTouch(TouchPhase phase, int touchId, const Vec2& viewPoint);
    void queueKey(int keyCode, bool pressed);
    void queueQuit();
    void queueBackground();
    void queueForeground();
    // Whether a foreground event waits in the queue (a stopped frame loop runs a frame to deliver it).
    bool isForegroundQueued() const;
    std::deque<InputEvent> takeQueuedInput();

  protected:
    explicit View(std::string name) : viewName_(std::move(name)) {}

    std::string viewName_;
    Size frameSize_;
    Size designSize_;
    std::deque<InputEvent> input_;
    std::vector<PixelRect> shownDamage_;
    bool damageShown_ = false;
};

}  // namespace engine
