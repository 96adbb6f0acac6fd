/*
 * Shows a view in an SDL window. Drawing goes into an offscreen frame of the view's own size;
 * swapBuffers copies that frame, fitted and centred, onto the window and swaps, while keepFrame
 * does so only when the window needs it. pollEvents turns SDL events into the view's queued input,
 * mapping positions back through the same fitted rectangle. The window, its context and the frame
 * are torn down in reverse order of their making, and the context can be replaced while the window
 * stays open.
 */
#include "engine/view/WindowView.h"

#include <algorithm>
#include <cmath>

#include <GLES2/gl2.h>
#include <SDL.h>

#include "engine/base/DriverTime.h"
#include "engine/base/Log.h"
#include "engine/events/Listener.h"
#include "render/GLContext.h"
#include "view/OffscreenFrame.h"

namespace engine {
namespace {

constexpr const char* kTag = "view";
constexpr const char* kKind = "window view";

bool isBackKey(SDL_Keycode key) {
    return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}

// Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo; 0 for any other key.
int shortcutOf(const SDL_Keysym& key) {
    // Ctrl is needed for each shortcut, so a plain z or y gives 0.
    if ((key.mod & KMOD_CTRL) == 0) return 0;
    if (key.sym == SDLK_z) return (key.mod & KMOD_SHIFT) != 0 ? kKeyRedo : kKeyUndo;
    if (key.sym == SDLK_y) return kKeyRedo;
    return 0;
}

// The largest rectangle of the frame's shape centred in an area (the rest stays black).
Rect fitFrame(const Size& frame, float areaWidth, float areaHeight) {
    // An empty side has no shape to keep and could divide by zero, so the whole area is given
    // back.
    if (frame.width <= 0 || frame.height <= 0 || areaWidth <= 0 || areaHeight <= 0) {
        return Rect(0, 0, areaWidth, areaHeight);
    }
    // The tighter axis decides. A 768x1024 frame in a 1200x512 area has ratios 1.5625 and 0.5, so
    // it is shown at 384x512 with its left edge at (1200 - 384) / 2 = 408.
    const float scale = std::min(areaWidth / frame.width, areaHeight / frame.height);
    const float w = frame.width * scale;
    const float h = frame.height * scale;
    return Rect((areaWidth - w) * 0.5f, (areaHeight - h) * 0.5f, w, h);
}

}  // namespace

// The window size must be in the units of SDL's mouse events, which on a high-DPI screen can
// differ from the drawable's pixels.
void WindowInput::handle(const SDL_Event& event, View& view, int windowWidth, int windowHeight) {
    const Size frame = view.getFrameSize();
    // The picture keeps its shape inside the window, so map through the same fitted rectangle.
    const Rect shown = fitFrame(frame, static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    // Takes off the bar, then undoes the scale. With a 768x1024 frame in a 1200x512 window, (600,
    // 256) becomes ((600 - 408) * 2, 256 * 2) = (384, 512), the frame's centre. Nothing is
    // clamped: a point on the left bar gets a negative x.
    const auto toFrame = [&](int x, int y) {
        const float sx = shown.size.width > 0 ? frame.width / shown.size.width : 1.0f;
        const float sy = shown.size.height > 0 ? frame.height / shown.size.height : 1.0f;
        return Vec2((static_cast<float>(x) - shown.origin.x) * sx,
                    (static_cast<float>(y) - shown.origin.y) * sy);
    };
    // A finger's place comes as a fraction of the window.
    const auto fingerAt = [&](const SDL_TouchFingerEvent& f) {
        // The fraction is first turned into a whole window position, so 0.5 of a 1200 wide window
        // is 600, and then mapped as a mouse position is.
        return toFrame(static_cast<int>(std::lround(f.x * static_cast<float>(windowWidth))),
                       static_cast<int>(std::lround(f.y * static_cast<float>(windowHeight))));
    };
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL makes up from touches are skipped, since the finger events
            // report the same touch. The mouse always uses touch id 0.
            if (event.button.button != SDL_BUTTON_LEFT || pressed_ || event.button.which == SDL_TOUCH_MOUSEID)
                break;
            pressed_ = true;
            view.queueTouch(TouchPhase::Began, 0, toFrame(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            // Moves count only while the button is held, so hovering queues nothing.
            if (pressed_ && event.motion.which != SDL_TOUCH_MOUSEID)
                view.queueTouch(TouchPhase::Moved, 0, toFrame(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release is passed on only if its press was, which keeps each Ended paired with a
            // Began.
            if (event.button.button != SDL_BUTTON_LEFT || !pressed_ ||
                event.button.which == SDL_TOUCH_MOUSEID)
                break;
            pressed_ = false;
            view.queueTouch(TouchPhase::Ended, 0, toFrame(event.button.x, event.button.y));
            break;
        case SDL_FINGERDOWN: {
            // Touches that SDL makes up from the mouse would repeat the click already queued as
            // touch 0. A finger that is already held does not begin again.
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID || fingers_.count(event.tfinger.fingerId)) break;
            const auto taken = [this](int id) {
                for (const auto& held : fingers_) {
                    if (held.second == id) return true;
                }
                return false;
            };
            // Takes the lowest free id from 1 up, as 0 is the mouse's. With fingers 1 and 2 down,
            // lifting 1 lets the next finger have 1 again.
            int id = 1;
            while (id < kMostTouches && taken(id)) ++id;
            // All ids are in use: the finger is left out of the map, so its later motion and
            // release are ignored as well.
            if (id == kMostTouches) break;
            fingers_[event.tfinger.fingerId] = id;
            view.queueTouch(TouchPhase::Began, id, fingerAt(event.tfinger));
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const auto held = fingers_.find(event.tfinger.fingerId);
            // A finger that was never given an id.
            if (held == fingers_.end()) break;
            const bool up = event.type == SDL_FINGERUP;
            view.queueTouch(up ? TouchPhase::Ended : TouchPhase::Moved, held->second,
                            fingerAt(event.tfinger));
            // Erased only after the Ended touch has read its id; this frees the id for another
            // finger.
            if (up) fingers_.erase(held);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Repeats of a held back key fail this test and then get 0 from shortcutOf, so they
            // queue nothing.
            if (event.key.repeat == 0 && isBackKey(event.key.keysym.sym)) {
                view.queueKey(kKeyBack, event.type == SDL_KEYDOWN);
            } else if (const int shortcut = shortcutOf(event.key.keysym);
                       shortcut != 0 && event.type == SDL_KEYDOWN) {
                // Each press is one whole shortcut, repeats included, as in desktop programs: the
                // letter's release may come after Ctrl's.
                view.queueKey(shortcut, true);
                view.queueKey(shortcut, false);
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) view.queueQuit();
            // Minimised and restored, the game goes to the background and comes back, as on a phone.
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimized_) {
                // The flag pairs the two events: a restore that follows a maximise, not a
                // minimise, queues no Foreground.
                minimized_ = true;
                view.queueBackground();
            } else if (event.window.event == SDL_WINDOWEVENT_RESTORED && minimized_) {
                minimized_ = false;
                view.queueForeground();
            }
            break;
        case SDL_QUIT:
            view.queueQuit();
            break;
        default:
            break;
    }
}

// Owns the SDL window, its context and the frame drawn in that context. The frame's GL objects
// must go before the context, and the context before the window.
struct WindowView::Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // The engine's own name for the context, replaced each time one is made.
    render::ContextId id = render::kNoContext;
    render::OffscreenFrame frame;
    // Set only once SDL video has started, so destroy quits the subsystem once for one successful
    // start.
    bool videoStarted = false;
    // The window does not show the frame as it should: set for a new context and when the system
    // exposes or resizes the window, cleared by swapBuffers.
    bool presentPending = true;
    bool presentFailed = false;  // said once, until a present works again
    bool tintShown = false;      // the window shows a frame's damage tinted

    // SDL's switch is skipped when the context is already current, but the engine's record of the
    // current context is set either way.
    void makeCurrent() {
        if (!context) return;
        if (SDL_GL_GetCurrentContext() != context) SDL_GL_MakeCurrent(window, context);
        render::setCurrentContext(id);
    }
    // The context is made current first because the frame deletes its GL objects in it. It is then
    // released, deleted, and reported as gone under its id. The window stays open.
    void destroyContext() {
        if (!context) return;
        makeCurrent();
        frame.destroy();
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
        render::contextDestroyed(id);
        context = nullptr;
    }
    // May run more than once: each step is guarded and clears what it released. A failed init
    // calls it, and the destructor then calls it again.
    void destroy() {
        destroyContext();
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }
};

WindowView::WindowView(const std::string& name) : View(name), window_(std::make_unique<Window>()) {}

WindowView::~WindowView() {
    window_->destroy();
}

// Returns null on failure, with the reason logged; the half-made view is released with whatever it
// had opened.
RefPtr<WindowView> WindowView::create(const std::string& name, int widthPx, int heightPx,
                                      const std::string& title) {
    if (widthPx <= 0 || heightPx <= 0) {
        ENGINE_LOGE(kTag, "window view \"%s\": frame size %dx%d is not positive", name.c_str(), widthPx,
                    heightPx);
        return nullptr;
    }
    RefPtr<WindowView> view(new WindowView(name));
    if (!view->init(widthPx, heightPx, title)) return nullptr;
    return view;
}

bool WindowView::init(int widthPx, int heightPx, const std::string& title) {
    Window& w = *window_;
    // SDL's GLX path refuses an ES context under Xvfb; EGL gives one.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ENGINE_LOGE(kTag, "window view \"%s\": cannot start SDL video: %s", viewName_.c_str(),
                    SDL_GetError());
        return false;
    }
    w.videoStarted = true;
    const ContextAttrs attrs = getContextAttrs();
    // The attributes must be set before the window is created, because SDL chooses the window's
    // pixel format from them then.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    // Depth and stencil live in the frame's framebuffer; the window only shows the result.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The window fits the screen, with the frame's shape; the frame keeps its own size.
    int windowWidth = widthPx;
    int windowHeight = heightPx;
    SDL_Rect usable;
    // Without usable bounds the window asks for the frame's own size. Otherwise it may take 95% of
    // the screen and is never enlarged: a 2000x1900 frame on 1920x1000 gets min(1, 0.912, 0.5) =
    // 0.5, a 1000x950 window. The floor of 1 keeps a very thin frame from rounding to no width at
    // all.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const float scale =
            std::min({1.0f, 0.95f * static_cast<float>(usable.w) / static_cast<float>(widthPx),
                      0.95f * static_cast<float>(usable.h) / static_cast<float>(heightPx)});
        windowWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(widthPx) * scale)));
        windowHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(heightPx) * scale)));
    }
    {
        // With EGL forced, the window loads the driver and initialises its display.
        const DriverTime inDriver;
        w.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    windowWidth, windowHeight,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    }
    if (!w.window) {
        ENGINE_LOGE(kTag, "window view \"%s\": cannot open a window: %s", viewName_.c_str(), SDL_GetError());
        // Comes after the log line, as closing things down could replace SDL's error text.
        w.destroy();
        return false;
    }
    if (!makeContext(widthPx, heightPx)) {
        w.destroy();
        return false;
    }
    // Calls the base directly: the frame was just made at this size, and the override would make
    // it again.
    View::setFrameSize(static_cast<float>(widthPx), static_cast<float>(heightPx));
    ENGINE_LOGI(kTag, "window view \"%s\": %dx%d, colour (depth %d and stencil %d on demand), %s, %s",
                viewName_.c_str(), widthPx, heightPx, attrs.depthBits, attrs.stencilBits,
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

// Used for the first context and for a renewed one. On failure no context is left, but the window
// stays for the caller to deal with.
bool WindowView::makeContext(int widthPx, int heightPx) {
    Window& w = *window_;
    {
        const DriverTime inDriver;
        w.context = SDL_GL_CreateContext(w.window);
    }
    if (!w.context) {
        ENGINE_LOGE(kTag, "window view \"%s\": cannot create an OpenGL ES 2.0 context: %s", viewName_.c_str(),
                    SDL_GetError());
        return false;
    }
    w.id = render::newContextId();
    // The swap interval and the frame's GL objects both belong to the current context, so this has
    // to come first.
    w.makeCurrent();
    // The player paces frames by the real clock.
    SDL_GL_SetSwapInterval(0);
    std::string error;
    if (!w.frame.create(widthPx, heightPx, getContextAttrs(), error)) {
        ENGINE_LOGE(kTag, "window view \"%s\": %s", viewName_.c_str(), error.c_str());
        w.destroyContext();
        return false;
    }
    // The new frame has not been shown yet, so even a frame that redraws nothing must be
    // presented.
    w.presentPending = true;
    return true;
}

// What the old frame held is lost. If the new context cannot be made, the view stays without one,
// and drawing calls such as makeCurrent and swapBuffers then do nothing.
bool WindowView::renewContext() {
    if (!hasContext()) return View::renewContext();
    // Read before destroyContext, which destroys the frame these come from.
    const int width = window_->frame.width();
    const int height = window_->frame.height();
    window_->destroyContext();
    if (!makeContext(width, height)) return false;
    ENGINE_LOGI(kTag, "window view \"%s\": its GL context destroyed and made anew", viewName_.c_str());
    return true;
}

bool WindowView::hasContext() const {
    return window_->context != nullptr;
}

// Binds the frame too, so that drawing lands in it and not in the window's own framebuffer.
void WindowView::makeCurrent() {
    if (!hasContext()) return;
    window_->makeCurrent();
    window_->frame.bind();
}

// Presents the frame even when nothing changed; keepFrame is the call that can skip it. A failed
// copy still swaps and clears presentPending, so it is not retried until something asks for
// another present.
void WindowView::swapBuffers() {
    if (!hasContext()) return;
    Window& w = *window_;
    w.makeCurrent();
    // The drawable's size in pixels, not the window's size used for input. The fit depends only on
    // proportions, so the two agree as long as both have the same shape.
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(w.window, &drawableWidth, &drawableHeight);
    glViewport(0, 0, drawableWidth, drawableHeight);
    // The frame is the kept one; the window's back buffer is drawn whole each time, bars included, so
    // whether it survives a swap does not matter.
    const Rect shown =
        fitFrame(getFrameSize(), static_cast<float>(drawableWidth), static_cast<float>(drawableHeight));
    std::string error;
    const bool presented = w.frame.present(
        0, static_cast<GLint>(std::lround(shown.origin.x)), static_cast<GLint>(std::lround(shown.origin.y)),
        static_cast<GLsizei>(std::lround(shown.size.width)),
        static_cast<GLsizei>(std::lround(shown.size.height)), true,
        isDamageShown() ? getShownDamage() : std::vector<PixelRect>{}, error);
    // Logs the first of a run of failures only; a present that works lets the next failure be
    // logged again.
    if (!presented && !w.presentFailed) {
        ENGINE_LOGE(kTag, "window view \"%s\": the frame cannot be shown: %s", viewName_.c_str(),
                    error.c_str());
    }
    w.presentFailed = !presented;
    // Remembered so that keepFrame presents once more and wipes the tint off the window when there
    // is no more damage to show.
    w.tintShown = isDamageShown() && !getShownDamage().empty();
    SDL_GL_SwapWindow(w.window);
    // Drawing after the swap must go to the frame again, whether or not the copy worked.
    w.frame.bind();
    w.presentPending = false;
}

void WindowView::keepFrame() {
    // The window keeps what it showed unless the system asked for it again.
    // A tint of the last frame's damage goes once a frame redraws nothing.
    if (window_->presentPending || window_->tintShown) swapBuffers();
}

void WindowView::pollEvents() {
    if (!window_->window) return;
    int windowWidth = 0;
    int windowHeight = 0;
    // One size serves the whole batch of events below.
    SDL_GetWindowSize(window_->window, &windowWidth, &windowHeight);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // After these events the window may have lost its picture or need it at another size, so
        // the next keepFrame copies the frame again. They still go on to the input handler, which
        // turns a restore into Foreground.
        if (event.type == SDL_WINDOWEVENT &&
            (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
             event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
             event.window.event == SDL_WINDOWEVENT_RESTORED)) {
            window_->presentPending = true;
        }
        input_.handle(event, *this, windowWidth, windowHeight);
    }
}

// The frame has whole pixels, so fractions are cut off: 768.9 makes a frame 768 wide.
void WindowView::setFrameSize(float widthPx, float heightPx) {
    const int width = static_cast<int>(widthPx);
    const int height = static_cast<int>(heightPx);
    // Without a context there is no frame to remake, so only the stored size changes. A zero or
    // negative size goes to the base as well, which logs and ignores it.
    if (!hasContext() || width <= 0 || height <= 0) {
        View::setFrameSize(widthPx, heightPx);
        return;
    }
    window_->makeCurrent();
    // Sets the view's size itself once the new frame exists; if the driver refuses, the old frame
    // and size both stay.
    window_->frame.resize(*this, kKind, viewName_, width, height);
}

// Adds depth and stencil to the frame, not to the window, which was created with neither.
bool WindowView::useDepthStencil() {
    if (!hasContext()) return false;
    makeCurrent();
    return window_->frame.useDepthStencil(kKind, viewName_);
}

// Reads the frame at its own size, whatever the window's, with damage tinted as in the window.
// Empty without a context.
Image WindowView::readPixels() {
    if (!hasContext()) return {};
    makeCurrent();
    return window_->frame.read(isDamageShown() ? getShownDamage() : std::vector<PixelRect>{});
}

bool WindowView::keepsFrame() const {
    return hasContext();
}

// Works without a context too, since the frame object lives as long as the view. A changed value
// means that what was drawn earlier is gone and must be drawn whole.
uint64_t WindowView::getFrameGeneration() const {
    return window_->frame.generation();
}

}  // namespace engine
