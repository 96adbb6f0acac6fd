/*
 * Converts points between a view's frame, measured in pixels with y growing downwards, and design
 * coordinates with y growing upwards, and holds input events until they are taken. A view comes
 * from the registered factory or, failing that, from createWithoutContext with a fixed size. The
 * size setters share one check for finite, positive numbers, because the scale getters divide by
 * the design size. Touches are queued with their raw view point, so converting one uses the sizes
 * in force at that moment.
 */
#include "engine/GLView.h"

#include <cmath>
#include <utility>

#include "engine/Log.h"

namespace engine {
namespace {

GLView::ContextAttrs gContextAttrs;
GLView::ViewFactory gViewFactory;

// The finite test is needed for infinity, which would pass the comparison with zero.
bool isPositiveSize(float width, float height) {
    return std::isfinite(width) && std::isfinite(height) && width > 0.0f && height > 0.0f;
}

}  // namespace

void GLView::setGLContextAttrs(const ContextAttrs& attrs) {
    gContextAttrs = attrs;
}

GLView::ContextAttrs GLView::getGLContextAttrs() {
    return gContextAttrs;
}

RefPtr<GLView> GLView::createWithoutContext(const std::string& name, float widthPx, float heightPx) {
    if (!isPositiveSize(widthPx, heightPx)) {
        ENGINE_LOGE("glview", "view \"%s\": frame size %gx%g is not positive", name.c_str(),
                    static_cast<double>(widthPx), static_cast<double>(heightPx));
        return nullptr;
    }
    // The size was checked before this point because setFrameSize only logs and ignores a bad one,
    // which would leave a view without the size asked for.
    RefPtr<GLView> view(new GLView(name));
    view->setFrameSize(widthPx, heightPx);
    return view;
}

void GLView::setDefaultViewFactory(ViewFactory factory) {
    gViewFactory = std::move(factory);
}

// A missing factory and a factory that returns null both end in the same 768 by 1024 view without
// a context, so the caller gets a view in either case.
RefPtr<GLView> GLView::createDefault(const std::string& name) {
    if (gViewFactory) {
        if (RefPtr<GLView> view = gViewFactory(name)) return view;
        ENGINE_LOGE("glview", "view \"%s\": the platform could not make a view; drawing nothing",
                    name.c_str());
    } else {
        ENGINE_LOGE("glview", "view \"%s\": no platform view factory; drawing nothing", name.c_str());
    }
    return createWithoutContext(name, 768.0f, 1024.0f);
}

void GLView::setFrameSize(float widthPx, float heightPx) {
    if (!isPositiveSize(widthPx, heightPx)) {
        ENGINE_LOGE("glview", "setFrameSize: %gx%g is not positive; ignored", static_cast<double>(widthPx),
                    static_cast<double>(heightPx));
        return;
    }
    frameSize_ = Size(widthPx, heightPx);
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!isPositiveSize(width, height)) {
        ENGINE_LOGE("glview", "setDesignResolutionSize: %gx%g is not positive; ignored",
                    static_cast<double>(width), static_cast<double>(height));
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
}

// Without a design resolution the frame size stands in for it, which agrees with the scale of 1
// that the getters below then return.
Size GLView::getDesignResolutionSize() const {
    return hasDesignResolution() ? designSize_ : frameSize_;
}

// Exact fit: each axis is stretched on its own.
float GLView::getScaleX() const {
    return hasDesignResolution() ? frameSize_.width / designSize_.width : 1.0f;
}

float GLView::getScaleY() const {
    return hasDesignResolution() ? frameSize_.height / designSize_.height : 1.0f;
}

// The y axis flips here. With a 1536x2048 frame and a 768x1024 design both scales are 2, so view
// point (100, 48) becomes (50, 1024 - 24) = (50, 1000).
Vec2 GLView::viewToDesign(const Vec2& viewPoint) const {
    const Size design = getDesignResolutionSize();
    return {viewPoint.x / getScaleX(), design.height - viewPoint.y / getScaleY()};
}

// Exact inverse of viewToDesign: the flip comes before the scaling here, so (50, 1000) in the same
// setup goes back to (100, 24 * 2) = (100, 48).
Vec2 GLView::designToView(const Vec2& designPoint) const {
    const Size design = getDesignResolutionSize();
    return {designPoint.x * getScaleX(), (design.height - designPoint.y) * getScaleY()};
}

// Touches, keys and quit go to the back of one queue, so their order relative to each other is
// kept.
void GLView::queueTouch(TouchPhase phase, int touchId, const Vec2& viewPoint) {
    InputEvent event;
    event.kind = InputEvent::Kind::Touch;
    event.phase = phase;
    event.touchId = touchId;
    event.viewPoint = viewPoint;
    input_.push_back(event);
}

void GLView::queueKey(int keyCode, bool pressed) {
    InputEvent event;
    event.kind = pressed ? InputEvent::Kind::KeyPressed : InputEvent::Kind::KeyReleased;
    event.keyCode = keyCode;
    input_.push_back(event);
}

void GLView::queueQuit() {
    InputEvent event;
    event.kind = InputEvent::Kind::Quit;
    input_.push_back(event);
}

// The queue is left empty, so events that arrive while the caller works through this batch wait
// for the next call.
std::deque<InputEvent> GLView::takeQueuedInput() {
    return std::exchange(input_, {});
}

}  // namespace engine
