#pragma once

#include <memory>
#include <string>

#include "engine/view/View.h"

namespace engine {

// A view drawing into the GL context its host made and keeps current on the calling thread, such as
// an Android app's GL view: no EGL surface, context or window of its own, no swap (the host swaps after
// each draw). The game draws into a frame of the surface's size that each swap, and each kept frame,
// copies onto the host's framebuffer, so a frame the director keeps still reaches the screen; that frame
// of its own is the one kept from frame to frame (the host's back buffer need not keep anything).
// Everything is called on the host's GL thread, its context current.
class HostedView : public View {
  public:
    // Null (and an error line) when no context is current or it cannot draw.
    static RefPtr<HostedView> create(const std::string& name, int widthPx, int heightPx);
    ~HostedView() override;

    bool hasContext() const override;
    bool isOnScreen() const override { return hasContext(); }
    void makeCurrent() override;
    void swapBuffers() override;
    void keepFrame() override;
    bool keepsFrame() const override;
    uint64_t getFrameGeneration() const override;
    // The surface's new size (surface changed).
    void setFrameSize(float widthPx, float heightPx) override;
    bool useDepthStencil() override;
    Image readPixels() override;
    // The host made a new context (its surface created again) and made it current: the old one and
    // everything in it are gone. Follow with Director::onContextLost.
    bool renewContext() override;

  private:
    explicit HostedView(const std::string& name);
    bool adoptCurrentContext(int widthPx, int heightPx);
    void present();

    struct Surface;
    std::unique_ptr<Surface> surface_;
};

}  // namespace engine
