/*
 * Keeps a view's frame and design sizes, maps points between the two, and queues input until it is
 * taken. A new size is stored only when both sides are finite and positive, and then asks for a
 * redraw, so the scale divisions get no zero from these setters. Default views come from the
 * registered factory; when that is missing or gives nothing, a plain view with a fixed size and no
 * context takes its place.
 */
#include "engine/view/View.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/Redraw.h"

namespace engine {
namespace {

// Read when a window view makes its context, so a change does not touch a context already made.
View::ContextAttrs gContextAttrs;
View::ViewFactory gViewFactory;

// Infinity would pass the comparisons on its own, hence the finite test.
bool isPositiveSize(float width, float height) {
    return std::isfinite(width) && std::isfinite(height) && width > 0.0f && height > 0.0f;
}

}  // namespace

void View::setContextAttrs(const ContextAttrs& attrs) {
    gContextAttrs = attrs;
}

View::ContextAttrs View::getContextAttrs() {
    return gContextAttrs;
}

RefPtr<View> View::withoutContext(const std::string& name, float widthPx, float heightPx) {
    if (!isPositiveSize(widthPx, heightPx)) {
        ENGINE_LOGE("view", "view \"%s\": frame size %gx%g is not positive", name.c_str(),
                    static_cast<double>(widthPx), static_cast<double>(heightPx));
        return nullptr;
    }
    RefPtr<View> view(new View(name));
    view->setFrameSize(widthPx, heightPx);
    return view;
}

void View::setDefaultViewFactory(ViewFactory factory) {
    gViewFactory = std::move(factory);
}

// Never returns null: the fallback size is positive, so withoutContext does not refuse it.
RefPtr<View> View::createDefault(const std::string& name) {
    if (gViewFactory) {
        if (RefPtr<View> view = gViewFactory(name)) return view;
        ENGINE_LOGE("view", "view \"%s\": the platform could not make a view; drawing nothing", name.c_str());
    } else {
        ENGINE_LOGE("view", "view \"%s\": no platform view factory; drawing nothing", name.c_str());
    }
    return withoutContext(name, 768.0f, 1024.0f);
}

void View::setFrameSize(float widthPx, float heightPx) {
    if (!isPositiveSize(widthPx, heightPx)) {
        ENGINE_LOGE("view", "setFrameSize: %gx%g is not positive; ignored", static_cast<double>(widthPx),
                    static_cast<double>(heightPx));
        return;
    }
    frameSize_ = Size(widthPx, heightPx);
    requestRedraw();
}

void View::setDesignSize(float width, float height) {
    if (!isPositiveSize(width, height)) {
        ENGINE_LOGE("view", "setDesignSize: %gx%g is not positive; ignored", static_cast<double>(width),
                    static_cast<double>(height));
        return;
    }
    designSize_ = Size(width, height);
    requestRedraw();
}

// With no design size set, design units are frame pixels and both scales are 1.
Size View::getDesignSize() const {
    return hasDesignSize() ? designSize_ : frameSize_;
}

// Exact fit: each axis is stretched on its own.
float View::getScaleX() const {
    return hasDesignSize() ? frameSize_.width / designSize_.width : 1.0f;
}

float View::getScaleY() const {
    return hasDesignSize() ? frameSize_.height / designSize_.height : 1.0f;
}

// View y runs down from the top, design y up from the bottom. With a 1536x1024 frame and a 768x512
// design both scales are 2, so view (300, 200) becomes (150, 512 - 100) = (150, 412).
Vec2 View::viewToDesign(const Vec2& viewPoint) const {
    const Size design = getDesignSize();
    return {viewPoint.x / getScaleX(), design.height - viewPoint.y / getScaleY()};
}

// The inverse of viewToDesign: with the same sizes, (150, 412) goes back to (300, 200).
Vec2 View::designToView(const Vec2& designPoint) const {
    const Size design = getDesignSize();
    return {designPoint.x * getScaleX(), (design.height - designPoint.y) * getScaleY()};
}

bool View::renewContext() {
    ENGINE_LOGE("view", "view \"%s\" has no GL context of its own to renew", viewName_.c_str());
    return false;
}

// The point is kept in frame pixels, not design units. Events stay in the order they were queued.
void View::queueTouch(TouchPhase phase, int touchId, const Vec2& viewPoint) {
    InputEvent event;
    event.kind = InputEvent::Kind::Touch;
    event.phase = phase;
    event.touchId = touchId;
    event.viewPoint = viewPoint;
    input_.push_back(event);
}

void View::queueKey(int keyCode, bool pressed) {
    InputEvent event;
    event.kind = pressed ? InputEvent::Kind::KeyPressed : InputEvent::Kind::KeyReleased;
    event.keyCode = keyCode;
    input_.push_back(event);
}

void View::queueQuit() {
    InputEvent event;
    event.kind = InputEvent::Kind::Quit;
    input_.push_back(event);
}

void View::queueBackground() {
    InputEvent event;
    event.kind = InputEvent::Kind::Background;
    input_.push_back(event);
}

void View::queueForeground() {
    InputEvent event;
    event.kind = InputEvent::Kind::Foreground;
    input_.push_back(event);
}

// Looks through the whole queue and takes nothing out.
bool View::isForegroundQueued() const {
    return std::any_of(input_.begin(), input_.end(),
                       [](const InputEvent& e) { return e.kind == InputEvent::Kind::Foreground; });
}

// Leaves an empty queue behind, so no event is handed out twice.
std::deque<InputEvent> View::takeQueuedInput() {
    return std::exchange(input_, {});
}

}  // namespace engine
