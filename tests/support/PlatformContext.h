#pragma once

#include <memory>
#include <string>

namespace enginetest {

// A GL context as a platform makes one for the engine to draw into: OpenGL ES 2.0 on EGL's surfaceless
// display, with a pixel buffer of the given size standing in for a window's surface, current on the
// thread that made it. The engine knows nothing of it.
class PlatformContext {
  public:
    // Null (the reason in error) when the machine has no such context.
    static std::unique_ptr<PlatformContext> make(int width, int height, std::string& error);
    ~PlatformContext();
    PlatformContext(const PlatformContext&) = delete;
    PlatformContext& operator=(const PlatformContext&) = delete;

    // Current again on the calling thread.
    bool makeCurrent();
    // The surface's pixels, top row first, as it shows them (alpha 255); what the default framebuffer
    // holds, read with this context current.
    std::string readSurface(int& width, int& height);

    struct Egl;

  private:
    PlatformContext() = default;
    std::unique_ptr<Egl> egl_;
};

}  // namespace enginetest
