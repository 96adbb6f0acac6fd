// The view an app's GL view drives: the host makes the context (here an EGL pbuffer this test makes, as
// an Android GL view would make a window surface), keeps it current and swaps; the game draws into it.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <functional>

#include "RenderFixture.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/view/HostedView.h"

namespace rendertest {
namespace {

using engine::HostedView;
using engine::RefPtr;

// What the app's side holds: a display, a pbuffer surface and a context current on this thread.
class HostContext {
  public:
    bool make(int width, int height) {
        auto getDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getDisplay) return false;
        display_ = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) return false;
        const EGLint want[] = {EGL_RENDERABLE_TYPE,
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
        EGLint count = 0;
        if (!eglChooseConfig(display_, want, &config_, 1, &count) || count == 0) return false;
        const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, config_, size);
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, version);
        return surface_ != EGL_NO_SURFACE && context_ != EGL_NO_CONTEXT &&
               eglMakeCurrent(display_, surface_, surface_, context_);
    }
    void destroy() {
        if (display_ == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
        context_ = EGL_NO_CONTEXT;
        surface_ = EGL_NO_SURFACE;
    }
    ~HostContext() { destroy(); }

    // A pixel of what the host would show, counted from the bottom left.
    static Rgba shown(int x, int y) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        uint8_t p[4] = {0, 0, 0, 0};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }

  private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLConfig config_ = nullptr;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
};

class HostedViewTest : public RenderTest {
  protected:
    bool withView() const override { return false; }
    void TearDown() override {
        RenderTest::TearDown();
        host_.destroy();
    }
    // The host's context and the game's view in it, showing a red square on blue at (100, 100).
    // `beforeView` runs in the host's context before the view is made (to bind another framebuffer).
    void start(const std::function<void()>& beforeView = {}) {
        ASSERT_TRUE(host_.make(384, 512));
        if (beforeView) beforeView();
        view_ = HostedView::create("hosted", 384, 512);
        ASSERT_TRUE(view_);
        view_->setDesignSize(768, 1024);
        director()->setView(view_);
        writePicture("red.png", solidPicture(64, 64, kRed));
        engine::Scene* scene = runScene();
        renderer()->setClearColor({0, 0, 1, 1});
        auto square = engine::Sprite::create("red.png");
        square->setPosition(100, 100);
        scene->addChild(square);
        // A canvas with a stroke, to come back after a loss.
        canvas_ = engine::RenderTexture::create(64, 64);
        canvas_->setPosition(600, 800);
        scene->addChild(canvas_);
        auto dot = engine::Sprite::create("red.png");
        dot->setPosition(32, 32);
        dot->setScale(0.5f);
        canvas_->begin();
        canvas_->drawNode(dot);
        canvas_->end();
    }

    HostContext host_;
    RefPtr<HostedView> view_;
    RefPtr<engine::RenderTexture> canvas_;
};

TEST_F(HostedViewTest, NeedsTheHostsContextCurrent) {
    EXPECT_EQ(HostedView::create("early", 384, 512), nullptr);
    EXPECT_EQ(log.errorsMentioning("no GL context is current"), 1u);
}

TEST_F(HostedViewTest, EachFrameReachesTheHostsSurfaceKeptFramesIncluded) {
    start();
    stepFrames(1);
    EXPECT_THAT(Frame::read(*view_).at({100, 100}), IsColor(kRed, 0));
    EXPECT_THAT(HostContext::shown(50, 50), IsColor(kRed, 0));
    EXPECT_THAT(HostContext::shown(200, 50), IsColor(kBlue, 0));
    // The host's buffer after its swap holds anything; a kept frame is copied onto it again.
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    stepFrames(1);
    EXPECT_FALSE(director()->wasLastFrameDrawn());
    EXPECT_THAT(HostContext::shown(50, 50), IsColor(kRed, 0));
    EXPECT_TRUE(log.errors().empty()) << log.errors()[0];
}

// The app's surface is created again with a new context: after renewContext and onContextLost the
// next frame is the frame before, the canvas's stroke included.
TEST_F(HostedViewTest, ANewContextFromTheHostGivesTheFrameBeforeIt) {
    start();
    stepFrames(1);
    const Frame before = Frame::read(*view_);
    director()->prepareContextLoss();
    host_.destroy();
    ASSERT_TRUE(host_.make(384, 512));
    ASSERT_TRUE(view_->renewContext());
    director()->onContextLost();
    stepFrames(1);
    const Frame after = Frame::read(*view_);
    EXPECT_TRUE(after.pixels == before.pixels);
    EXPECT_THAT(after.at({600, 800}), IsColor(kRed, 0));
    EXPECT_THAT(HostContext::shown(50, 50), IsColor(kRed, 0));
    EXPECT_TRUE(log.errors().empty()) << log.errors()[0];
}

// A host framebuffer that cannot be drawn to (nothing attached): said once, the frame still drawn, and
// shown again once the host's framebuffer is whole.
TEST_F(HostedViewTest, AnIncompleteHostFramebufferIsSaidOnceAndTheFrameGoesOn) {
    // The host has bound a framebuffer with nothing attached when it makes the view.
    GLuint empty = 0;
    start([&] {
        glGenFramebuffers(1, &empty);
        glBindFramebuffer(GL_FRAMEBUFFER, empty);
    });
    director()->setIdleFrameSkip(false);
    stepFrames(3);
    EXPECT_EQ(log.errorsMentioning("the frame cannot be shown", "incomplete"), 1u);
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_THAT(Frame::read(*view_).at({100, 100}), IsColor(kRed, 0));
    // Made whole: shown again, and nothing more is said.
    GLuint color = 0;
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB565, 384, 512);
    glBindFramebuffer(GL_FRAMEBUFFER, empty);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    stepFrames(1);
    EXPECT_EQ(log.errors().size(), 1u);
    glBindFramebuffer(GL_FRAMEBUFFER, empty);
    uint8_t p[4] = {0, 0, 0, 0};
    glReadPixels(50, 50, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[2], 0);
    director()->setView(nullptr);
    view_ = nullptr;
    glDeleteRenderbuffers(1, &color);
    glDeleteFramebuffers(1, &empty);
}

// With the damage shown, what a frame redrew is tinted on the host's surface, never in the frame itself:
// the next frame draws over an untinted one, and a frame that redraws nothing shows no tint.
TEST_F(HostedViewTest, ShownDamageIsTintedOnTheHostsSurfaceOnly) {
    start();
    stepFrames(2);
    view_->setDamageShown(true);
    canvas_->setPosition(610, 800);  // the canvas moves: its old and new place are redrawn
    stepFrames(1);
    ASSERT_TRUE(renderer()->lastFrameWasPartial());
    const Rgba tinted = HostContext::shown(300, 400);   // in the canvas, design (600, 800)
    const Rgba untouched = HostContext::shown(50, 50);  // the square, not redrawn
    EXPECT_THAT(untouched, IsColor(kRed, 0));
    view_->setDamageShown(false);
    const Rgba inFrame = Frame::read(*view_).at({600, 800});
    EXPECT_THAT(inFrame, IsColor(kRed, 0));
    EXPECT_FALSE(tinted.r == inFrame.r && tinted.g == inFrame.g && tinted.b == inFrame.b);
    EXPECT_GT(tinted.b, inFrame.b);  // towards magenta
    // Nothing redrawn: the kept frame is shown without the tint.
    view_->setDamageShown(true);
    stepFrames(1);
    EXPECT_FALSE(director()->wasLastFrameDrawn());
    EXPECT_THAT(HostContext::shown(300, 400), IsColor(inFrame, 0));
    EXPECT_TRUE(log.errors().empty()) << log.errors()[0];
}

TEST_F(HostedViewTest, ASurfaceOfAnotherSizeResizesTheFrame) {
    start();
    view_->setFrameSize(192, 256);
    stepFrames(1);
    const Frame frame = Frame::read(*view_);
    EXPECT_EQ(frame.width, 192);
    EXPECT_EQ(frame.height, 256);
    EXPECT_THAT(frame.at({100, 100}), IsColor(kRed, 0));
}

}  // namespace
}  // namespace rendertest
