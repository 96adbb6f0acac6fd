#include "engine/view/HostedView.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include "engine/base/Log.h"
#include "render/GLContext.h"
#include "render/GLProgram.h"
#include "view/OffscreenFrame.h"

namespace engine {
namespace {

constexpr const char* kTag = "view";

constexpr const char* kCopyVertexShader = R"(
attribute vec2 a_position;
varying vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position, 0.0, 1.0);
    v_texCoord = a_position * 0.5 + 0.5;
}
)";

}  // namespace

struct HostedView::Surface {
    EGLContext context = EGL_NO_CONTEXT;  // the host's, only to tell whether it is still current
    render::ContextId id = render::kNoContext;
    render::OffscreenFrame frame;
    GLuint copyProgram = 0;
    GLint hostFramebuffer = 0;

    bool ours() const { return context != EGL_NO_CONTEXT && eglGetCurrentContext() == context; }
    // Names of a context that is gone are forgotten, never deleted.
    void release() {
        if (ours()) {
            render::setCurrentContext(id);
            frame.destroy();
            if (copyProgram) glDeleteProgram(copyProgram);
        } else {
            frame.forget();
        }
        copyProgram = 0;
        render::contextDestroyed(id);
        id = render::kNoContext;
        context = EGL_NO_CONTEXT;
    }
};

HostedView::HostedView(const std::string& name) : View(name), surface_(std::make_unique<Surface>()) {}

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
    view->View::setFrameSize(static_cast<float>(widthPx), static_cast<float>(heightPx));
    ENGINE_LOGI(kTag, "hosted view \"%s\": %dx%d in the host's context, %s, %s", name.c_str(), widthPx,
                heightPx, reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return view;
}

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
    s.copyProgram = render::buildProgram(kCopyVertexShader, render::kTextureOnlyFragmentShader,
                                         {{0, "a_position"}}, error);
    if (!s.copyProgram || !s.frame.create(widthPx, heightPx, getContextAttrs(), error)) {
        ENGINE_LOGE(kTag, "hosted view \"%s\": %s", viewName_.c_str(), error.c_str());
        s.release();
        return false;
    }
    return true;
}

bool HostedView::hasContext() const {
    return surface_->id != render::kNoContext;
}

void HostedView::makeCurrent() {
    if (!hasContext()) return;
    render::setCurrentContext(surface_->id);
    surface_->frame.bind();
}

void HostedView::present() {
    Surface& s = *surface_;
    render::setCurrentContext(s.id);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(s.hostFramebuffer));
    glViewport(0, 0, s.frame.width(), s.frame.height());
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(s.copyProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, s.frame.colorTexture());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    static const GLfloat corners[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(0);
    s.frame.bind();
}

void HostedView::swapBuffers() {
    if (hasContext()) present();
}

void HostedView::keepFrame() {
    // The host swaps after every draw whatever we did, and its back buffer need not keep anything.
    if (hasContext()) present();
}

void HostedView::setFrameSize(float widthPx, float heightPx) {
    const int width = static_cast<int>(widthPx);
    const int height = static_cast<int>(heightPx);
    if (!hasContext() || width <= 0 || height <= 0) {
        View::setFrameSize(widthPx, heightPx);
        return;
    }
    render::setCurrentContext(surface_->id);
    std::string error;
    if (!surface_->frame.create(width, height, getContextAttrs(), error)) {
        ENGINE_LOGE(kTag, "hosted view \"%s\": cannot resize to %dx%d: %s", viewName_.c_str(), width, height,
                    error.c_str());
        return;
    }
    View::setFrameSize(static_cast<float>(width), static_cast<float>(height));
}

bool HostedView::useDepthStencil() {
    if (!hasContext()) return false;
    makeCurrent();
    std::string error;
    if (surface_->frame.attachDepthStencil(error)) return true;
    ENGINE_LOGE(kTag, "hosted view \"%s\": %s", viewName_.c_str(), error.c_str());
    return false;
}

Image HostedView::readPixels() {
    if (!hasContext()) return {};
    makeCurrent();
    return surface_->frame.read();
}

bool HostedView::renewContext() {
    const int width =
        surface_->frame.width() > 0 ? surface_->frame.width() : static_cast<int>(frameSize_.width);
    const int height =
        surface_->frame.height() > 0 ? surface_->frame.height() : static_cast<int>(frameSize_.height);
    // The host destroyed the old context: nothing of it is deleted here.
    surface_->frame.forget();
    surface_->copyProgram = 0;
    surface_->context = EGL_NO_CONTEXT;
    surface_->release();
    if (!adoptCurrentContext(width, height)) return false;
    ENGINE_LOGI(kTag, "hosted view \"%s\": drawing in the host's new context", viewName_.c_str());
    return true;
}

}  // namespace engine
