/*
 * Provides a view with no window: it creates its own OpenGL ES 2.0 context on a surfaceless EGL
 * display and draws into an offscreen frame. The display is shared by the process, while each view
 * owns one context and one frame, kept together in Context. Creation runs from the display to the
 * context to the frame, and destroy undoes the last two in reverse. Drawing, resizing and reading
 * first make the context current, for EGL and for the renderer's own bookkeeping. Once the context
 * is gone, most calls return early or fall back to the base view.
 */
#include "engine/view/HeadlessView.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>
#include <optional>

#include "engine/base/DriverTime.h"
#include "engine/base/Log.h"
#include "render/GLContext.h"
#include "view/OffscreenFrame.h"

namespace engine {
namespace {

constexpr const char* kTag = "view";
constexpr const char* kKind = "headless view";

// Matches whole space-separated words, since one extension name can be the start of another:
// "EGL_EXT_platform" is not found in "EGL_EXT_platform_base", because an underscore follows the
// match. A null list, which eglQueryString returns on failure, contains nothing.
bool hasWord(const char* list, const char* word) {
    if (!list) return false;
    const size_t length = std::strlen(word);
    for (const char* p = list; (p = std::strstr(p, word)) != nullptr; p += length) {
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
    }
    return false;
}

// One surfaceless display for the process. It is never terminated: that would end every view's context.
EGLDisplay surfacelessDisplay(std::string& error) {
    static EGLDisplay display = EGL_NO_DISPLAY;
    static std::string failure;
    static bool tried = false;
    // The outcome of the first call is kept, good or bad. Later callers get the same display or
    // the same failure text without asking EGL again.
    if (tried) {
        error = failure;
        return display;
    }
    tried = true;
    const DriverTime inDriver;
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasWord(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        failure = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
    } else if (auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
                   eglGetProcAddress("eglGetPlatformDisplayEXT"));
               !getPlatformDisplay) {
        failure = "EGL has no eglGetPlatformDisplayEXT";
    } else {
        // getPlatformDisplay was declared in the condition above and is still in scope in this
        // branch, where it is known to be non-null.
        EGLDisplay candidate =
            getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0;
        EGLint minor = 0;
        if (candidate == EGL_NO_DISPLAY || !eglInitialize(candidate, &major, &minor)) {
            failure = "cannot initialise the surfaceless EGL display (error 0x" +
                      std::to_string(eglGetError()) + ")";
        } else if (!hasWord(eglQueryString(candidate, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
            failure = "the EGL display cannot make a context current without a surface";
        } else {
            // Stored only after every check has passed, so a caller needs to test for nothing but
            // EGL_NO_DISPLAY.
            display = candidate;
        }
    }
    error = failure;
    return display;
}

}  // namespace

// One view's EGL context with the frame that lives in it. A context of EGL_NO_CONTEXT means there
// is nothing to use or destroy.
struct HeadlessView::Context {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    render::ContextId id = render::kNoContext;
    render::OffscreenFrame frame;

    bool current() const { return context != EGL_NO_CONTEXT && eglGetCurrentContext() == context; }
    void makeCurrent() {
        if (context == EGL_NO_CONTEXT) return;
        // The EGL switch is skipped when the context is already current, but the renderer is told
        // its id every time, as its record may name another context.
        if (!current()) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
        render::setCurrentContext(id);
    }
    // The order matters. GL deletes act on the current context, so this one is made current before
    // the frame goes. It is then released, because EGL puts off destroying a context that is still
    // current. Clearing the handle makes a second call, such as the destructor's after a failed
    // makeContext, do nothing.
    void destroy() {
        if (context == EGL_NO_CONTEXT) return;
        makeCurrent();
        frame.destroy();
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
        render::contextDestroyed(id);
        context = EGL_NO_CONTEXT;
    }
};

HeadlessView::HeadlessView(const std::string& name) : View(name), context_(std::make_unique<Context>()) {}

HeadlessView::~HeadlessView() {
    context_->destroy();
}

RefPtr<HeadlessView> HeadlessView::create(const std::string& name, int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0) {
        ENGINE_LOGE(kTag, "headless view \"%s\": frame size %dx%d is not positive", name.c_str(), widthPx,
                    heightPx);
        return nullptr;
    }
    RefPtr<HeadlessView> view(new HeadlessView(name));
    if (!view->init(widthPx, heightPx)) return nullptr;
    return view;
}

bool HeadlessView::init(int widthPx, int heightPx) {
    std::string error;
    context_->display = surfacelessDisplay(error);
    if (context_->display == EGL_NO_DISPLAY) {
        ENGINE_LOGE(kTag, "headless view \"%s\": %s", viewName_.c_str(), error.c_str());
        return false;
    }
    if (!makeContext(widthPx, heightPx)) return false;
    // The base version is called by name: this class's own setFrameSize would find a context and
    // rebuild the frame just made.
    View::setFrameSize(static_cast<float>(widthPx), static_cast<float>(heightPx));
    const ContextAttrs attrs = getContextAttrs();
    const std::string driver = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + ", " +
                               reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ENGINE_LOGI(kTag, "headless view \"%s\": %dx%d, colour (depth %d and stencil %d on demand), %s",
                viewName_.c_str(), widthPx, heightPx, attrs.depthBits, attrs.stencilBits, driver.c_str());
    return true;
}

// Creates the context and its frame, for init and again for renewContext. On failure whatever was
// made is destroyed, so hasContext is false afterwards.
bool HeadlessView::makeContext(int widthPx, int heightPx) {
    std::string error;
    Context& c = *context_;
    const ContextAttrs attrs = getContextAttrs();
    std::optional<DriverTime> inDriver(std::in_place);
    const EGLint configAttributes[] = {
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RED_SIZE,
        attrs.redBits,       EGL_GREEN_SIZE,     attrs.greenBits,  EGL_BLUE_SIZE,   attrs.blueBits,
        EGL_ALPHA_SIZE,      attrs.alphaBits,    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count has to be checked as well.
    if (!eglChooseConfig(c.display, configAttributes, &config, 1, &count) || count == 0) {
        // Drawing goes into our own framebuffer, so a context without a config does as well.
        config = EGL_NO_CONFIG_KHR;
    }
    // eglCreateContext makes a context for the API bound on this thread, so OpenGL ES is bound
    // first.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    c.context = eglCreateContext(c.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (c.context == EGL_NO_CONTEXT) {
        ENGINE_LOGE(kTag, "headless view \"%s\": cannot create an OpenGL ES 2.0 context (EGL error 0x%x)",
                    viewName_.c_str(), eglGetError());
        return false;
    }
    c.id = render::newContextId();
    // Called directly rather than through Context::makeCurrent, which would not report a failure.
    if (!eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, c.context)) {
        ENGINE_LOGE(kTag, "headless view \"%s\": cannot make the context current (EGL error 0x%x)",
                    viewName_.c_str(), eglGetError());
        c.destroy();
        return false;
    }
    // Ends the scope opened above before the frame is made; the optional exists so that this can
    // happen in the middle of the function.
    inDriver.reset();
    // The frame's GL objects are created next, so the renderer must already know which context
    // they belong to.
    render::setCurrentContext(c.id);
    if (!c.frame.create(widthPx, heightPx, attrs, error)) {
        ENGINE_LOGE(kTag, "headless view \"%s\": %s", viewName_.c_str(), error.c_str());
        c.destroy();
        return false;
    }
    return true;
}

// The new frame has the old one's pixel size and starts out cleared. If depth and stencil were in
// use they are attached again, because the frame remembers that wish through destroy.
bool HeadlessView::renewContext() {
    if (!hasContext()) return View::renewContext();
    const int width = context_->frame.width();
    const int height = context_->frame.height();
    context_->destroy();
    if (!makeContext(width, height)) return false;
    ENGINE_LOGI(kTag, "headless view \"%s\": its GL context destroyed and made anew", viewName_.c_str());
    return true;
}

bool HeadlessView::hasContext() const {
    return context_->context != EGL_NO_CONTEXT;
}

// Binding the frame is part of being current here: a context without a surface has no usable
// default framebuffer to draw to.
void HeadlessView::makeCurrent() {
    if (!hasContext()) return;
    context_->makeCurrent();
    context_->frame.bind();
}

void HeadlessView::swapBuffers() {
    // Nothing is shown; the frame is waited for. Only handed over (glFlush), it was still being drawn
    // while the next frame was prepared, and llvmpipe then left about half a core idle in runs no
    // clock paces (replays, tests): waiting is faster there.
    if (hasContext()) glFinish();
}

void HeadlessView::setFrameSize(float widthPx, float heightPx) {
    // Fractions are cut off, so 800.7 becomes 800 and 0.9 becomes 0, which takes the refusal path
    // below.
    const int width = static_cast<int>(widthPx);
    const int height = static_cast<int>(heightPx);
    if (!hasContext() || width <= 0 || height <= 0) {
        View::setFrameSize(widthPx, heightPx);  // logs a refusal
        return;
    }
    context_->makeCurrent();
    // The frame reports the new size to the base view itself, and only on success; after a failure
    // the old frame and size stay.
    context_->frame.resize(*this, kKind, viewName_, width, height);
}

// Without a context the request is refused and not remembered.
bool HeadlessView::useDepthStencil() {
    if (!hasContext()) return false;
    makeCurrent();
    return context_->frame.useDepthStencil(kKind, viewName_);
}

Image HeadlessView::readPixels() {
    if (!hasContext()) return {};
    makeCurrent();
    return context_->frame.read(isDamageShown() ? getShownDamage() : std::vector<PixelRect>{});
}

// Drawing stays in the view's own framebuffer, which swapBuffers neither clears nor exchanges, so
// the next frame can draw over the last.
bool HeadlessView::keepsFrame() const {
    return hasContext();
}

// The number changes whenever the frame is made anew, which tells a caller that earlier contents
// are gone.
uint64_t HeadlessView::getFrameGeneration() const {
    return context_->frame.generation();
}

}  // namespace engine
