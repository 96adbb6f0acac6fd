/*
 * Draws inside a GL context that belongs to a host application. The view adopts whichever context
 * is current at creation, renders into an offscreen frame of its own, and copies that frame to the
 * host's framebuffer on swapBuffers or keepFrame. It never makes an EGL context current or swaps
 * EGL buffers, so the host's context must be current whenever the view draws. When the host has
 * replaced its context, renewContext drops the old GL names and adopts the new one.
 */
#include "engine/view/HostedView.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include "engine/base/Log.h"
#include "render/GLContext.h"
#include "view/OffscreenFrame.h"

namespace engine {
namespace {

constexpr const char* kTag = "view";
constexpr const char* kKind = "hosted view";

}  // namespace

struct HostedView::Surface {
    EGLContext context = EGL_NO_CONTEXT;  // the host's, only to tell whether it is still current
    render::ContextId id = render::kNoContext;
    render::OffscreenFrame frame;
    GLint hostFramebuffer = 0;
    bool presentFailed = false;  // said once, until a present works again

    // Compares the handle with what EGL has current on this thread; GL objects may be deleted only
    // while this holds.
    bool ours() const { return context != EGL_NO_CONTEXT && eglGetCurrentContext() == context; }
    // Names of a context that is gone are forgotten, never deleted.
    void release() {
        if (ours()) {
            render::setCurrentContext(id);
            frame.destroy();
        } else {
            frame.forget();
        }
        render::contextDestroyed(id);
        id = render::kNoContext;
        context = EGL_NO_CONTEXT;
    }
};

HostedView::HostedView(const std::string& name) : View(name), surface_(std::make_unique<Surface>()) {}

// Deletes the frame's GL objects if the host's context is current here, and otherwise only drops
// their names.
HostedView::~HostedView() {
    surface_->release();
}

RefPtr<HostedView> HostedView::create(const std::string& name, int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0) {
        ENGINE_LOGE(kTag, "hosted view \"%s\": surface size %dx%d is not positive", name.c_str(), widthPx,
                    heightPx);
        return nullptr;
    }
    RefPtr<HostedView> view(new HostedView(name));
    if (!view->adoptCurrentContext(widthPx, heightPx)) return nullptr;
    // Calls the base version by name, since the override would rebuild the frame that
    // adoptCurrentContext has just created.
    view->View::setFrameSize(static_cast<float>(widthPx), static_cast<float>(heightPx));
    ENGINE_LOGI(kTag, "hosted view \"%s\": %dx%d in the host's context, %s, %s", name.c_str(), widthPx,
                heightPx, reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return view;
}

// Needs the host's context current on the calling thread. It gives that context a new renderer id,
// notes the host's framebuffer and creates the frame. The framebuffer must be queried before the
// frame is created, because creation binds another one.
bool HostedView::adoptCurrentContext(int widthPx, int heightPx) {
    Surface& s = *surface_;
    s.context = eglGetCurrentContext();
    if (s.context == EGL_NO_CONTEXT) {
        ENGINE_LOGE(kTag, "hosted view \"%s\": no GL context is current on this thread", viewName_.c_str());
        return false;
    }
    s.id = render::newContextId();
    render::setCurrentContext(s.id);
    // Whatever the host drew to; on Android the window surface's framebuffer, 0.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s.hostFramebuffer);
    std::string error;
    if (!s.frame.create(widthPx, heightPx, getContextAttrs(), error)) {
        ENGINE_LOGE(kTag, "hosted view \"%s\": %s", viewName_.c_str(), error.c_str());
        s.release();
        return false;
    }
    // A failure in a newly adopted context is thus logged again, even if one was logged in the old
    // context.
    s.presentFailed = false;
    return true;
}

// Goes by the renderer id, not by EGL, so it stays true after the host loses its context, until
// release clears the id.
bool HostedView::hasContext() const {
    return surface_->id != render::kNoContext;
}

// Tells the renderer which context is in use and binds the frame, but leaves EGL alone: the host
// must have made its context current.
void HostedView::makeCurrent() {
    if (!hasContext()) return;
    render::setCurrentContext(surface_->id);
    surface_->frame.bind();
}

void HostedView::present() {
    Surface& s = *surface_;
    render::setCurrentContext(s.id);
    std::string error;
    const bool shown =
        s.frame.present(static_cast<GLuint>(s.hostFramebuffer), 0, 0, s.frame.width(), s.frame.height(),
                        false, isDamageShown() ? getShownDamage() : std::vector<PixelRect>{}, error);
    if (!shown && !s.presentFailed) {
        ENGINE_LOGE(kTag, "hosted view \"%s\": the frame cannot be shown: %s", viewName_.c_str(),
                    error.c_str());
    }
    // Only the first failure in a row is logged: fail, fail, success, fail gives two messages.
    s.presentFailed = !shown;
}

// Only copies the frame to the host's framebuffer; putting it on the screen is the host's swap.
void HostedView::swapBuffers() {
    if (hasContext()) present();
}

void HostedView::keepFrame() {
    // The host swaps after every draw whatever we did, and its back buffer need not keep anything.
    if (hasContext()) present();
}

// The finished picture stays in the offscreen frame whatever happens to the host's back buffer.
bool HostedView::keepsFrame() const {
    return hasContext();
}

uint64_t HostedView::getFrameGeneration() const {
    return surface_->frame.generation();
}

void HostedView::setFrameSize(float widthPx, float heightPx) {
    const int width = static_cast<int>(widthPx);
    const int height = static_cast<int>(heightPx);
    // Without a context, or with a size that truncates to zero or less, the request goes to the
    // base view and no frame is touched.
    if (!hasContext() || width <= 0 || height <= 0) {
        View::setFrameSize(widthPx, heightPx);
        return;
    }
    render::setCurrentContext(surface_->id);
    surface_->frame.resize(*this, kKind, viewName_, width, height);
}

bool HostedView::useDepthStencil() {
    if (!hasContext()) return false;
    makeCurrent();
    return surface_->frame.useDepthStencil(kKind, viewName_);
}

Image HostedView::readPixels() {
    if (!hasContext()) return {};
    makeCurrent();
    return surface_->frame.read(isDamageShown() ? getShownDamage() : std::vector<PixelRect>{});
}

// To be called with the host's new context current. The size comes from the old frame, or from the
// view if no frame was ever made. If adoption fails the size is still known, so the call can be
// repeated.
bool HostedView::renewContext() {
    const int width =
        surface_->frame.width() > 0 ? surface_->frame.width() : static_cast<int>(frameSize_.width);
    const int height =
        surface_->frame.height() > 0 ? surface_->frame.height() : static_cast<int>(frameSize_.height);
    // The host destroyed the old context: nothing of it is deleted here.
    surface_->frame.forget();
    // EGL may give a new context the old handle. Clearing it makes ours() false, so release cannot
    // delete objects in the new context that share the old names.
    surface_->context = EGL_NO_CONTEXT;
    surface_->release();
    if (!adoptCurrentContext(width, height)) return false;
    ENGINE_LOGI(kTag, "hosted view \"%s\": drawing in the host's new context", viewName_.c_str());
    return true;
}

}  // namespace engine
