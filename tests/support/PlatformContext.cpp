/*
 * Makes an off-screen OpenGL ES 2.0 context and reads back what was drawn on its surface. All
 * contexts share one EGL display, while each PlatformContext owns its own context and pixel buffer
 * and destroys them when it goes. make returns an object only once its context is current;
 * readSurface relies on that still being so, which makeCurrent restores after another context has
 * taken its place.
 */
#include "PlatformContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>
#include <utility>

namespace enginetest {
namespace {

// The surfaceless display, initialised once and never terminated (that would end every context on it).
EGLDisplay display(std::string& error) {
    // The initialiser runs once per process, on the first call. A failure is kept as well: later
    // calls do not try again, but each still fills in error.
    static EGLDisplay shared = [] {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) return EGL_NO_DISPLAY;
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0;
        EGLint minor = 0;
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) return EGL_NO_DISPLAY;
        return d;
    }();
    if (shared == EGL_NO_DISPLAY) error = "no surfaceless EGL display";
    return shared;
}

}  // namespace

struct PlatformContext::Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    int width = 0;
    int height = 0;
};

std::unique_ptr<PlatformContext> PlatformContext::make(int width, int height, std::string& error) {
    auto egl = std::make_unique<Egl>();
    egl->display = display(error);
    if (egl->display == EGL_NO_DISPLAY) return nullptr;
    // What an app's GL surface asks for by default: colour, no alpha, depth or stencil of its own.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed and match nothing, so the count is checked as well as the
    // result.
    if (!eglChooseConfig(egl->display, configAttributes, &config, 1, &count) || count == 0) {
        error = "no EGL config with a pixel buffer";
        return nullptr;
    }
    // eglCreateContext makes a context for the API bound on the calling thread, so the binding
    // comes first.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    egl->context = eglCreateContext(egl->display, config, EGL_NO_CONTEXT, contextAttributes);
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    egl->surface = eglCreatePbufferSurface(egl->display, config, surfaceAttributes);
    egl->width = width;
    egl->height = height;
    std::unique_ptr<PlatformContext> made(new PlatformContext());
    // The handles move into the object before they are checked, so on failure its destructor frees
    // whichever of the context and surface was made.
    made->egl_ = std::move(egl);
    if (made->egl_->context == EGL_NO_CONTEXT || made->egl_->surface == EGL_NO_SURFACE ||
        !made->makeCurrent()) {
        error = "cannot make an OpenGL ES 2.0 context with a pixel buffer current (EGL error " +
                std::to_string(eglGetError()) + ")";
        return nullptr;
    }
    return made;
}

PlatformContext::~PlatformContext() {
    if (!egl_) return;
    // EGL puts off destroying a context or surface that is still current, so ours is released
    // first. Another context that is current on this thread is left alone.
    if (eglGetCurrentContext() == egl_->context) {
        eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (egl_->surface != EGL_NO_SURFACE) eglDestroySurface(egl_->display, egl_->surface);
    if (egl_->context != EGL_NO_CONTEXT) eglDestroyContext(egl_->display, egl_->context);
}

bool PlatformContext::makeCurrent() {
    return eglMakeCurrent(egl_->display, egl_->surface, egl_->surface, egl_->context) == EGL_TRUE;
}

std::string PlatformContext::readSurface(int& width, int& height) {
    width = egl_->width;
    height = egl_->height;
    std::string rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, '\0');
    GLint previous = 0;
    // The caller may be drawing into a framebuffer of its own, so its binding is saved and put
    // back after the read.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    std::string flipped(rows.size(), '\0');
    const size_t stride = static_cast<size_t>(width) * 4;
    // GL returns the bottom row first. With a height of 3, output row 0 comes from row 2, row 1
    // from itself and row 2 from row 0.
    for (int y = 0; y < height; ++y) {
        std::memcpy(&flipped[static_cast<size_t>(y) * stride],
                    &rows[static_cast<size_t>(height - 1 - y) * stride], stride);
    }
    // Alpha is every fourth byte: 3, 7, 11 and so on. The config request names no alpha size, so
    // the chosen surface may still store alpha that varies.
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = static_cast<char>(255);
    return flipped;
}

}  // namespace enginetest
